/*
 * Drives SettingsHistory through a real VoiceProcessor and its preset library, and checks undo,
 * redo and the two comparison slots. Changes made inside history.record(), or between beginStep()
 * and endStep(), count as the user's; processor calls made outside them stand for the host and
 * leave no step. Results are judged by comparing saved states byte for byte, by reading single
 * parameters and by looking at the preset identity. Time comes from a number in the fixture, so
 * the joining of wheel steps does not depend on how fast a test runs.
 */
#include "HardwareEditor.h"
#include "Processor.h"
#include "history/SettingsHistory.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

namespace
{
using Slot = SettingsHistory::Slot;

// The result is in the parameter's own units, so it compares directly with the plain value given
// to set(). The id must name an existing parameter, since the pointer is read without a check.
float raw (VoiceProcessor& processor, const char* id)
{
    return processor.parameters.getRawParameterValue (id)->load();
}

// Tests compare these blocks with ==, which looks at the size and the bytes, so one check covers
// whatever the processor saves and no list of parameters has to be kept here.
juce::MemoryBlock savedState (VoiceProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

void restore (VoiceProcessor& processor, const juce::MemoryBlock& state)
{
    processor.setStateInformation (state.getData(), (int) state.getSize());
}

// Counts the change gestures around each parameter's changes, as a host
// writing automation sees them.
struct GestureWatch : juce::AudioProcessorListener
{
    // Listening lasts as long as the object, so the scope around it decides what is counted. The
    // processor must outlive it, because the destructor still calls it.
    explicit GestureWatch (VoiceProcessor& p) : processor (p) { processor.addListener (this); }
    ~GestureWatch() override { processor.removeListener (this); }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        // The lookup is by index, so an open gesture on one parameter does not excuse a change to
        // another.
        if (open.count (index) == 0)
            ++outsideGesture;
        ++changes;
    }
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override { open.insert (index); }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override { open.erase (index); }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    VoiceProcessor& processor;
    std::set<int> open;
    int changes = 0, outsideGesture = 0;
};

// Members are built in the order they are declared: processor comes first because history and
// library both refer to it, and folder comes before the library that uses it. GoogleTest makes a
// new fixture for each test, so steps and slots do not carry over.
struct UndoHistory : testing::Test
{
    VoiceProcessor processor;
    SettingsHistory& history = SettingsHistory::of (processor);
    // createTempFile only picks an unused name and creates nothing. Here the name serves as a
    // folder, which the destructor removes with its contents.
    juce::File folder = juce::File::createTempFile ("history-presets");
    VoicePresetLibrary library { processor, folder };
    double now = 0.0;

    // From here on the history's time moves only when a test adds to now.
    UndoHistory() { history.clock = [this] { return now; }; }
    ~UndoHistory() override { folder.deleteRecursively(); }

    // Stands for the user moving one control. Calling processor.set() alone changes the value
    // without making a step.
    void set (const char* id, float plain) { history.record ([&] { processor.set (id, plain); }); }
};
} // namespace

TEST_F (UndoHistory, TheHistoryBelongsToTheProcessorAndIsMadeOnce)
{
    EXPECT_EQ (&SettingsHistory::of (processor), &history);
    EXPECT_EQ (processor.companion.get(), &history);
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (history.activeSlot(), Slot::a);
}

// Each user action is one step that undo takes back whole, with its preset
// identity, and redo does again.
TEST_F (UndoHistory, EachKindOfActionIsOneStepThatUndoAndRedoTakeWhole)
{
    // The file keeps air at 250. Program 0 is loaded afterwards as the starting point, also
    // outside record(), so the history is still empty when the cases begin.
    const auto presetFile = folder.getChildFile ("Bright.qxpreset");
    processor.set ("air", 250.0f);
    ASSERT_TRUE (library.save (presetFile).wasOk());
    processor.setCurrentProgram (0);
    history.record ([] {}); // nothing changed: no step
    ASSERT_FALSE (history.canUndo());

    // The cases share one history and run in order, each starting where the redo of the one before
    // ended. That is why the copy reads "Copy B to A": the slot switch ahead of it left B active.
    // Reordering the rows can change the expected names.
    const struct
    {
        const char* what;
        std::function<void()> action;
        const char* stepName;
    } cases[] {
        { "a knob", [&] { processor.set ("drive", 70.0f); }, "Preamp drive" },
        { "a switch", [&] { processor.set ("tapeOn", 0.0f); }, "Tape enabled" },
        { "a selector", [&] { processor.set ("topFreq", 6.0f); }, "Top frequency" },
        { "a program", [&] { processor.setCurrentProgram (2); }, "Load Forward Lead" },
        { "a preset file", [&] { ASSERT_TRUE (library.load (presetFile).wasOk()); }, "Load Bright" },
        { "a new preset", [&] { library.newPreset(); }, "Load Untitled" },
        { "a slot switch", [&] { history.switchTo (Slot::b); }, "Switch to B" },
        { "a copy", [&] { history.copyToOther(); }, "Copy B to A" },
    };

    for (const auto& c : cases)
    {
        const auto beforeState = savedState (processor);
        const auto beforeIdentity = processor.presetIdentity();
        const auto beforeSlot = history.activeSlot();

        // The slot and copy actions call the history again from inside record(). The step must
        // carry the inner call's name, and a single undo must still take it back.
        history.record (c.action);
        const auto afterState = savedState (processor);
        const auto afterIdentity = processor.presetIdentity();
        EXPECT_EQ (history.undoName(), c.stepName) << c.what;

        history.undo();
        EXPECT_EQ (savedState (processor), beforeState) << c.what;
        EXPECT_EQ (processor.presetIdentity().name, beforeIdentity.name) << c.what;
        EXPECT_EQ (processor.presetIdentity().signature, beforeIdentity.signature) << c.what;
        EXPECT_EQ (history.activeSlot(), beforeSlot) << c.what;
        // Stops here when nothing can be redone, as the checks after redo() would then only look
        // at the undone state.
        ASSERT_TRUE (history.canRedo()) << c.what;

        history.redo();
        EXPECT_EQ (savedState (processor), afterState) << c.what;
        EXPECT_EQ (processor.presetIdentity().origin, afterIdentity.origin) << c.what;
        EXPECT_FALSE (history.canRedo()) << c.what;
    }
}

TEST_F (UndoHistory, TheHostsAutomationAndProgramChangesAreNoSteps)
{
    set ("drive", 60.0f);
    processor.set ("comp", 80.0f);  // automation: between steps
    processor.setCurrentProgram (3); // a host's program change
    // Neither of the two calls above put a step on top, so the drive move is still the next one to
    // undo.
    EXPECT_EQ (history.undoName(), "Preamp drive");

    // Undo takes back only what the user moved.
    const auto compression = raw (processor, "comp");
    // The step took drive from 35 to 60, so undo writes 35 back whatever the program change made
    // of it, and comp stays at the value read just before.
    history.undo();
    EXPECT_FLOAT_EQ (raw (processor, "drive"), 35.0f);
    EXPECT_FLOAT_EQ (raw (processor, "comp"), compression);
    EXPECT_FALSE (history.canUndo());
}

TEST_F (UndoHistory, AHostsRestoreClearsTheHistoryAndStartsTheComparisonOver)
{
    processor.set ("output", -6.0f);
    const auto session = savedState (processor);

    set ("drive", 60.0f);
    history.switchTo (Slot::b);
    set ("tape", 80.0f);
    history.undo();
    // Undoing only the tape move leaves steps on both sides and B active, so each of the three
    // checks after the restore sees a real change.
    ASSERT_TRUE (history.canUndo() && history.canRedo());

    restore (processor, session);
    EXPECT_FALSE (history.canUndo());
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (history.activeSlot(), Slot::a);
    history.switchTo (Slot::b); // B starts as a copy of the restored settings
    EXPECT_EQ (savedState (processor), session);

    // A restore in the middle of a drag leaves no step behind.
    history.beginStep();
    // Gives the open step a change to hold. A step without one is dropped anyway, and the check
    // below would then pass without the restore.
    processor.set ("drive", 90.0f);
    restore (processor, session);
    history.endStep();
    EXPECT_FALSE (history.canUndo());

    // A preset file is the user's and is a step, not a restore.
    const auto file = folder.getChildFile ("Kept.qxpreset");
    ASSERT_TRUE (library.save (file).wasOk());
    // Moves the settings away from the file just saved, because a load that changed nothing would
    // make no step.
    processor.set ("drive", 10.0f);
    history.record ([&] { library.load (file); });
    EXPECT_TRUE (history.canUndo());
}

TEST_F (UndoHistory, WheelStepsOnOneControlJoinUntilAPause)
{
    const auto wheel = [this] (const char* id, float plain)
    {
        // The second argument is a key: records that share it join into one step while they follow
        // each other closely, and a different key starts a new step.
        history.record ([&] { processor.set (id, plain); }, juce::String (id) + " wheel");
        now += 100.0;
    };

    for (float v : { 40.0f, 45.0f, 50.0f })
        wheel ("drive", v);
    wheel ("tape", 50.0f);    // another control: a new step
    // wheel() has already added 100, so the gap before the next turn is burstMs + 100, past the
    // limit.
    now += SettingsHistory::burstMs;
    wheel ("tape", 60.0f);    // after a pause: a new step

    // Five turns made three steps: tape from 60 back to 50, tape from 50 back to 35, and the whole
    // drive run from 50 back to 35 without stopping at 45 or 40.
    history.undo();
    EXPECT_FLOAT_EQ (raw (processor, "tape"), 50.0f);
    history.undo();
    EXPECT_FLOAT_EQ (raw (processor, "tape"), 35.0f);
    history.undo();
    EXPECT_FLOAT_EQ (raw (processor, "drive"), 35.0f);
    EXPECT_FALSE (history.canUndo());
}

TEST_F (UndoHistory, TheHistoryKeepsTheLatestHundredStepsAndANewStepEndsRedo)
{
    // With N for maximumSteps, hpf takes the values 1 to N + 20. The N steps kept lead to 21 and
    // above, so undoing them all ends at 20.
    for (int i = 0; i < SettingsHistory::maximumSteps + 20; ++i)
        set ("hpf", (float) (i + 1));

    int undone = 0;
    while (history.canUndo())
    {
        history.undo();
        ++undone;
    }
    EXPECT_EQ (undone, SettingsHistory::maximumSteps);
    EXPECT_FLOAT_EQ (raw (processor, "hpf"), 20.0f); // the 20 oldest steps are gone

    // One redo out of many leaves others waiting, so the new drive step has something to discard.
    history.redo();
    set ("drive", 10.0f);
    EXPECT_FALSE (history.canRedo());
    EXPECT_EQ (history.redoName(), "");
}

// Switching sets every parameter that differs inside its own gesture, and
// each slot keeps the identity it came from, modified mark and all.
TEST_F (UndoHistory, SwitchingSlotsMovesEveryDifferingParameterInAGestureAndKeepsEachSlotsPreset)
{
    // The program sets the identity and the drive change then departs from it, which gives slot A
    // both a name and a modified mark to carry through the switches.
    processor.setCurrentProgram (1);
    processor.set ("drive", 20.0f); // Clean Detail, modified
    const auto stateA = savedState (processor);
    history.copyToOther();
    history.switchTo (Slot::b);
    EXPECT_EQ (savedState (processor), stateA);

    history.record ([&] { processor.setCurrentProgram (3); });
    const auto stateB = savedState (processor);

    {
        // The watch lives only in this block, so it counts the switch back to A and not the later
        // one to B.
        GestureWatch watch (processor);
        history.switchTo (Slot::a);
        // Guards the next check, which would also pass if the switch had changed nothing.
        EXPECT_GT (watch.changes, 5);
        EXPECT_EQ (watch.outsideGesture, 0);
    }
    EXPECT_EQ (savedState (processor), stateA);
    EXPECT_EQ (library.name(), "Clean Detail");
    EXPECT_TRUE (library.modified());
    EXPECT_EQ (history.slotIdentity (Slot::b).name, "Crush / Stress");

    history.switchTo (Slot::b);
    EXPECT_EQ (savedState (processor), stateB);
    EXPECT_EQ (library.name(), "Crush / Stress");
    EXPECT_FALSE (library.modified());
    EXPECT_EQ (history.slotIdentity (Slot::a).name, "Clean Detail");
}

// Nothing of the slots or the history is in the saved state: round trips
// through the slots and the history change none of its bytes.
TEST_F (UndoHistory, RoundTripsThroughTheSlotsAndTheHistoryLeaveTheSavedStateByteForByte)
{
    processor.setCurrentProgram (2);
    processor.set ("air", 120.0f);
    const auto saved = savedState (processor);

    // What follows up to the switch back happens in B and must not reach what A saves.
    history.switchTo (Slot::b);
    set ("drive", 90.0f);
    history.record ([&] { processor.setCurrentProgram (1); });
    history.switchTo (Slot::a);
    EXPECT_EQ (savedState (processor), saved);

    history.switchTo (Slot::b);
    history.switchTo (Slot::a);
    EXPECT_EQ (savedState (processor), saved);

    // Three undos and three redos cancel out, whatever steps they cross, so the bytes must be the
    // first ones again.
    history.copyToOther();
    history.undo();
    history.undo();
    history.undo();
    history.redo();
    history.redo();
    history.redo();
    EXPECT_EQ (savedState (processor), saved);

    // And the same bytes restore into a fresh instance exactly.
    VoiceProcessor fresh;
    // The second processor has a history and slots of its own, so equal bytes show that the state
    // needs nothing held by the first.
    restore (fresh, saved);
    EXPECT_EQ (savedState (fresh), saved);
}
