#include "EditorTestSupport.h"

#include <array>
#include <atomic>
#include <chrono>
#include <thread>

using namespace editorTest;

// Hosts restore states on threads of their own (loading a project, undo,
// preset managers) while the editor is open and ticking on the message
// thread. The ThreadSanitizer build runs this with the other concurrent
// cases; there it fails on any read of the state tree by the editor and on
// any art decoded into the framework's image cache off the message thread.
TEST (EditorConcurrentState, HostThreadRestoresStatesAndChangesProgramsWhileTheEditorTicks)
{
    VoiceProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    std::array<juce::MemoryBlock, 4> programStates;
    for (int i = 0; i < (int) programStates.size(); ++i)
    {
        processor.setCurrentProgram (i);
        processor.getStateInformation (programStates[(size_t) i]);
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto& voiceEditor = dynamic_cast<VoiceEditor&> (*editor);
    editor->addToDesktop (0);
    editor->setVisible (true);

    std::atomic<bool> running { true };
    std::atomic<int> rounds { 0 };
    std::thread host ([&]
    {
        for (int i = 0; running; ++i)
        {
            const auto& state = programStates[(size_t) i % programStates.size()];
            processor.setStateInformation (state.getData(), (int) state.getSize());
            processor.setCurrentProgram ((i + 1) % processor.getNumPrograms());
            rounds = i + 1;
            std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    // The timer ticks at 30 Hz; ticking between messages as well makes a
    // read that overlaps a restore likely within a few seconds. Two seconds
    // at least, and enough rounds however slowly a sanitizer build runs.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    while (juce::Time::getMillisecondCounterHiRes() < start + 2000.0
           || (rounds < 200 && juce::Time::getMillisecondCounterHiRes() < start + 60000.0))
    {
        pumpMessages (1);
        voiceEditor.timerCallback();
    }
    running = false;
    host.join();

    // The display then shows the program the host chose last, unmodified.
    voiceEditor.timerCallback();
    EXPECT_GE (rounds.load(), 200);
    EXPECT_EQ (voiceEditor.presetBox.getText(), processor.getProgramName (rounds % processor.getNumPrograms()));
}

// The compare slots and the history live on the message thread, while a host
// restores states on a thread of its own: the user undoes, redoes, switches
// and copies slots through the editor's keys meanwhile. Under
// ThreadSanitizer this fails on any access of theirs that races a restore.
TEST (EditorConcurrentState, HostThreadRestoresStatesWhileTheUserUndoesAndSwitchesSlots)
{
    VoiceProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    std::array<juce::MemoryBlock, 3> states;
    for (int i = 0; i < (int) states.size(); ++i)
    {
        processor.setCurrentProgram (i + 1);
        processor.getStateInformation (states[(size_t) i]);
    }

    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
    auto& voiceEditor = dynamic_cast<VoiceEditor&> (*editor);
    editor->addToDesktop (0);
    editor->setVisible (true);

    std::atomic<bool> running { true };
    std::atomic<int> rounds { 0 };
    std::thread host ([&]
    {
        for (int i = 0; running; ++i)
        {
            const auto& state = states[(size_t) i % states.size()];
            processor.setStateInformation (state.getData(), (int) state.getSize());
            rounds = i + 1;
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    const auto press = [&voiceEditor] (const char* id)
    {
        for (auto& key : voiceEditor.headerKeys)
            if (key->getComponentID() == id)
                key->onClick();
    };
    const auto start = juce::Time::getMillisecondCounterHiRes();
    for (int i = 0; juce::Time::getMillisecondCounterHiRes() < start + 2000.0
                    || (rounds < 200 && juce::Time::getMillisecondCounterHiRes() < start + 60000.0); ++i)
    {
        // A user's step, then the keys: A, B, copy, undo, redo.
        voiceEditor.setAsGesture (*processor.parameters.getParameter ("drive"), (float) (i % 10) / 10.0f);
        press (i % 2 == 0 ? "compareB" : "compareA");
        if (i % 5 == 0)
            press ("compareCopy");
        press ("historyUndo");
        if (i % 3 == 0)
            press ("historyRedo");
        pumpMessages (1);
    }
    running = false;
    host.join();

    // After a last restore nothing is left to take back, and the restored settings are A.
    processor.setStateInformation (states[0].getData(), (int) states[0].getSize());
    voiceEditor.timerCallback();
    EXPECT_GE (rounds.load(), 200);
    EXPECT_FALSE (voiceEditor.history.canUndo());
    EXPECT_FALSE (voiceEditor.history.canRedo());
    EXPECT_EQ (voiceEditor.history.activeSlot(), SettingsHistory::Slot::a);
    EXPECT_EQ (voiceEditor.presetBox.getText(), processor.getProgramName (1));
}
