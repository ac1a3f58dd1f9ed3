#include "EditorTestSupport.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

using namespace editorTest;

namespace
{
// A processor with its editor open on the screen, and the saved states of
// some of its factory programs for a host to restore.
struct OpenEditor
{
    explicit OpenEditor (std::initializer_list<int> programs)
    {
        processor.prepareToPlay (48000.0, 512);
        for (auto program : programs)
        {
            processor.setCurrentProgram (program);
            processor.getStateInformation (states.emplace_back());
        }
        window.reset (processor.createEditorIfNeeded());
        window->addToDesktop (0);
        window->setVisible (true);
    }

    void restore (size_t state)
    {
        processor.setStateInformation (states[state].getData(), (int) states[state].getSize());
    }

    VoiceProcessor processor;
    std::vector<juce::MemoryBlock> states;
    std::unique_ptr<juce::AudioProcessorEditor> window;
    VoiceEditor& editor() { return dynamic_cast<VoiceEditor&> (*window); }
};

// A host restoring the states in turn on a thread of its own, each round
// followed by `alsoEachRound`, while `userTurn` runs on the message thread:
// two seconds at least, and enough rounds however slowly a sanitizer build
// runs. The number of rounds the host made.
int whileTheHostRestores (OpenEditor& open, std::chrono::microseconds pause,
                          const std::function<void (int round)>& alsoEachRound,
                          const std::function<void (int turn)>& userTurn)
{
    std::atomic<bool> running { true };
    std::atomic<int> rounds { 0 };
    std::thread host ([&]
    {
        for (int i = 0; running; ++i)
        {
            open.restore ((size_t) i % open.states.size());
            alsoEachRound (i);
            rounds = i + 1;
            std::this_thread::sleep_for (pause);
        }
    });

    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int turn = 0; juce::Time::getMillisecondCounterHiRes() < start + 2000.0
                       || (rounds < 200 && juce::Time::getMillisecondCounterHiRes() < start + 60000.0); ++turn)
        userTurn (turn);
    running = false;
    host.join();
    return rounds;
}
} // namespace

// Hosts restore states on threads of their own (loading a project, undo,
// preset managers) while the editor is open and ticking on the message
// thread. The ThreadSanitizer build runs this with the other concurrent
// cases; there it fails on any read of the state tree by the editor and on
// any art decoded into the framework's image cache off the message thread.
TEST (EditorConcurrentState, HostThreadRestoresStatesAndChangesProgramsWhileTheEditorTicks)
{
    OpenEditor open ({ 0, 1, 2, 3 });
    auto& processor = open.processor;

    // The timer ticks at 30 Hz; ticking between messages as well makes a
    // read that overlaps a restore likely within a few seconds.
    const auto rounds = whileTheHostRestores (
        open, std::chrono::microseconds (300),
        [&] (int round) { processor.setCurrentProgram ((round + 1) % processor.getNumPrograms()); },
        [&] (int)
        {
            pumpMessages (1);
            open.editor().timerCallback();
        });

    // The display then shows the program the host chose last, unmodified.
    open.editor().timerCallback();
    EXPECT_GE (rounds, 200);
    EXPECT_EQ (open.editor().presetBox.getText(), processor.getProgramName (rounds % processor.getNumPrograms()));
}

// The compare slots and the history live on the message thread, while a host
// restores states on a thread of its own: the user undoes, redoes, switches
// and copies slots through the editor's keys meanwhile. Under
// ThreadSanitizer this fails on any access of theirs that races a restore.
TEST (EditorConcurrentState, HostThreadRestoresStatesWhileTheUserUndoesAndSwitchesSlots)
{
    OpenEditor open ({ 1, 2, 3 });
    auto& editor = open.editor();
    const auto press = [&editor] (const char* id)
    {
        for (auto& key : editor.headerKeys)
            if (key->getComponentID() == id)
                key->onClick();
    };

    const auto rounds = whileTheHostRestores (open, std::chrono::microseconds (500), [] (int) {}, [&] (int turn)
    {
        // A user's step, then the keys: A or B, copy, undo, redo.
        editor.setAsGesture (*open.processor.parameters.getParameter ("drive"), (float) (turn % 10) / 10.0f);
        press (turn % 2 == 0 ? "compareB" : "compareA");
        if (turn % 5 == 0)
            press ("compareCopy");
        press ("historyUndo");
        if (turn % 3 == 0)
            press ("historyRedo");
        pumpMessages (1);
    });

    // After a last restore nothing is left to take back, and the restored settings are A.
    open.restore (0);
    editor.timerCallback();
    EXPECT_GE (rounds, 200);
    EXPECT_FALSE (editor.history.canUndo());
    EXPECT_FALSE (editor.history.canRedo());
    EXPECT_EQ (editor.history.activeSlot(), SettingsHistory::Slot::a);
    EXPECT_EQ (editor.presetBox.getText(), open.processor.getProgramName (1));
}
