// The compare keys and the undo history as the user meets them: through the
// editor's controls, its keys and its accessibility, across closing and
// reopening the editor.
#include "EditorTestSupport.h"

#include <functional>

using namespace editorTest;

namespace
{
// Writes out the state as a host would when saving a session. Two of these blocks compare by size
// and bytes, so a test can say "everything is back" without listing parameters, and anything else
// getStateInformation writes is compared too.
juce::MemoryBlock savedState (VoiceProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    return state;
}

// The command modifier is Cmd on macOS and Ctrl elsewhere. The text character is left at 0, which
// JUCE's key comparison treats as matching any character, so only the key code and the modifiers
// count.
const juce::KeyPress undoKey ('z', juce::ModifierKeys::commandModifier, 0);
const juce::KeyPress redoKey ('z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress otherRedoKey ('y', juce::ModifierKeys::commandModifier, 0);

// Drives the editor by calling its controls' handlers directly, so most tests here need no window
// on the display. Each helper looks its control up by id at the moment of use, because reopen()
// destroys every component of the old editor and a kept pointer would dangle.
struct History : EditorFixture
{
    // Replaces the editor while the processor lives on. The old editor has to go first: assigning
    // the new one directly would construct it while the old one is still attached to the
    // processor.
    void reopen()
    {
        editor.reset();
        editor = std::make_unique<VoiceEditor> (processor);
    }

    // Presses a button and waits for its effect. A failed ASSERT leaves only this helper, not the
    // calling test, so a missing button also shows up in the checks that follow.
    void click (const char* id)
    {
        auto* button = find<juce::Button> (id);
        ASSERT_NE (button, nullptr) << id;
        button->triggerClick();
        pumpMessages (20); // the framework delivers the click as a message
    }

    // A whole gesture from press to release, started at the control's centre. The distance is in
    // the control's own pixels and must be greater than zero: at zero the loop's step would be
    // zero too and it would not end.
    void drag (const char* id, float upwards)
    {
        auto* control = find<juce::Component> (id);
        const auto centre = control->getLocalBounds().getCentre().toFloat();
        control->mouseDown (mouseEvent (*control, centre, centre));
        // Moves in quarters, starting with no movement: a drag of 60 reports 0, 15, 30, 45 and 60.
        // Screen y grows downwards, so going up means a negative offset.
        for (float y = 0; y <= upwards; y += upwards / 4)
            control->mouseDrag (mouseEvent (*control, centre.translated (0, -y), centre));
        control->mouseUp (mouseEvent (*control, centre.translated (0, -upwards), centre));
    }

    // One small upward notch at the control's top left corner. The braces zero the other wheel
    // fields, so no sideways, reversed or inertial movement comes with it.
    void wheel (const char* id)
    {
        auto* control = find<juce::Component> (id);
        juce::MouseWheelDetails notch {};
        notch.deltaY = 0.1f;
        control->mouseWheelMove (mouseEvent (*control, {}, {}), notch);
    }

    // A second click as the framework delivers it: the press, the double
    // click, the release; with Alt, a single click.
    void resetClick (const char* id, bool doubleClick)
    {
        // The same event serves press, double click and release, so the pointer does not move and
        // only a reset can change the value. The click count is 2 for a double click and 1 with
        // Alt.
        auto* control = find<juce::Component> (id);
        const auto centre = control->getLocalBounds().getCentre().toFloat();
        const auto modifiers = doubleClick ? juce::ModifierKeys() : juce::ModifierKeys (juce::ModifierKeys::altModifier);
        const auto event = mouseEvent (*control, centre, centre, modifiers, doubleClick ? 2 : 1);
        control->mouseDown (event);
        if (doubleClick)
            control->mouseDoubleClick (event);
        control->mouseUp (event);
    }

    // Hands the key straight to the control, whether or not it has the focus; returns whether the
    // control used it. The id must exist, as the lookup is not checked.
    bool press (const char* id, juce::KeyPress key) { return find<juce::Component> (id)->keyPressed (key); }

    juce::TextButton& key (const char* id) { return *find<juce::TextButton> (id); }
    // Reads the key's own "canAct" property. A key without the property counts as able to act, so
    // a check for false passes only once the editor has set it.
    bool canAct (const char* id) { return (bool) key (id).getProperties().getWithDefault ("canAct", true); }
};
} // namespace

// Each of these is one step: one undo brings back the settings from before
// it, one redo those after it, and the history survives the editor closing.
TEST_F (History, EachUserActionIsOneStepUndoneAndRedoneAcrossReopeningTheEditor)
{
    // The rows run in order on one processor, and each starts from the settings the row before
    // left. So "the next preset" depends on "a program" having chosen entry 3, and the copy reads
    // "Copy B to A" because the slot switch before it went to B. Insert or move rows with that in
    // mind.
    const struct
    {
        const char* what;
        std::function<void()> action;
        // The description the undo key must carry after the action, which names the step it would
        // take back.
        const char* undoes;
        // Runs before the action to move a value without making a step. A reset of a control that
        // already sits at its default would otherwise have nothing to change, and so nothing to
        // undo.
        std::function<void()> automationFirst = [] {};
    } steps[] {
        { "a whole knob drag", [&] { drag ("drive", 60.0f); }, "Preamp drive" },
        { "a burst of wheel steps", [&] { wheel ("tape"); wheel ("tape"); wheel ("tape"); }, "Tape amount" },
        { "a keyboard step", [&] { press ("comp", juce::KeyPress (juce::KeyPress::upKey)); }, "Compression" },
        { "a reset", [&] { press ("hpf", juce::KeyPress (juce::KeyPress::homeKey)); }, "High-pass", [&] { setPlain ("hpf", 200.0f); } },
        { "a double-click reset", [&] { resetClick ("output", true); }, "Output trim", [&] { setPlain ("output", -9.0f); } },
        { "an Alt-click reset", [&] { resetClick ("dsFreq", false); }, "Sibilance frequency", [&] { setPlain ("dsFreq", 8000.0f); } },
        { "a selector's key", [&] { click ("compModeOption1"); }, "Compressor mode" },
        { "a selector's dial", [&] { press ("topFreqDial", juce::KeyPress (juce::KeyPress::downKey)); }, "Top frequency" },
        { "a switch", [&] { click ("tapeOn"); }, "Tape enabled" },
        { "a switch from the keyboard", [&] { press ("dsOn", juce::KeyPress (juce::KeyPress::spaceKey)); }, "De-esser enabled" },
        { "a value from a screen reader", [&] { makeParameterSliderHandler (*find<juce::Component> ("mix"))->getValueInterface()->setValue (0.3); }, "Mix" },
        { "a program", [&] { editor->presetBox.setSelectedId (3, juce::sendNotificationSync); }, "Load Forward Lead" },
        { "the next preset", [&] { click ("presetNext"); }, "Load Crush / Stress" },
        { "a new preset", [&] { click ("presetNew"); }, "Load Untitled" },
        { "a slot switch", [&] { click ("compareB"); }, "Switch to B" },
        { "a copy", [&] { click ("compareCopy"); }, "Copy B to A", [&] { setPlain ("air", 20.0f); } },
    };

    for (const auto& step : steps)
    {
        // Must come before the state is saved: the automated value belongs to what undo has to
        // bring back. For the high-pass reset, undo must return to 200, not to the value before
        // the automation.
        step.automationFirst();
        const auto before = savedState (processor);
        const auto slotBefore = editor->history.activeSlot();
        step.action();
        // Calls the editor's timer by hand, so the keys are up to date for the checks below
        // without waiting for a tick.
        editor->timerCallback();
        const auto after = savedState (processor);
        EXPECT_TRUE (canAct ("historyUndo")) << step.what;
        EXPECT_FALSE (canAct ("historyRedo")) << step.what;
        EXPECT_EQ (key ("historyUndo").getDescription(), step.undoes) << step.what;

        // The undo is asked of an editor that did not see the action, so it can only work if the
        // history is kept outside the editor. It goes through the shortcut, the redo below through
        // the button, so both ways in are covered.
        reopen();
        ASSERT_TRUE (editor->keyPressed (undoKey)) << step.what;
        EXPECT_EQ (savedState (processor), before) << step.what;
        EXPECT_EQ (editor->history.activeSlot(), slotBefore) << step.what;
        EXPECT_TRUE (canAct ("historyRedo")) << step.what;

        // Closes the editor again between undo and redo, because the undone step must survive that
        // as well.
        reopen();
        click ("historyRedo");
        // Being back at the settings after the action also sets up the next row.
        EXPECT_EQ (savedState (processor), after) << step.what;
        EXPECT_FALSE (canAct ("historyRedo")) << step.what;
    }
}

// Separates what the user does from what the host does. Only the user's changes may be undone, and
// a restored session starts with nothing to undo or redo.
TEST_F (History, AutomationAndTheHostsProgramsAreNoStepsAndARestoreEmptiesTheHistory)
{
    const auto session = savedState (processor);
    setPlain ("drive", 80.0f);          // automation
    processor.setCurrentProgram (2);    // the host's program change
    editor->timerCallback();
    EXPECT_FALSE (canAct ("historyUndo"));
    EXPECT_EQ (key ("historyUndo").getDescription(), "nothing to undo");
    EXPECT_EQ (key ("historyRedo").getDescription(), "nothing to redo");

    // Makes two steps, the drag and the slot switch, then undoes the second. Now the drag can be
    // undone and the switch redone, so the restore below has something to empty in both
    // directions.
    drag ("drive", 40.0f);
    click ("compareB");
    ASSERT_TRUE (editor->keyPressed (undoKey));
    editor->timerCallback();
    ASSERT_TRUE (canAct ("historyUndo") && canAct ("historyRedo"));

    // Loads the state saved at the start of the test, as a host does when it opens a session.
    processor.setStateInformation (session.getData(), (int) session.getSize());
    editor->timerCallback();
    EXPECT_FALSE (canAct ("historyUndo"));
    EXPECT_FALSE (canAct ("historyRedo"));
    EXPECT_TRUE (key ("compareA").getToggleState());
    EXPECT_FALSE (editor->keyPressed (juce::KeyPress ('x', juce::ModifierKeys::commandModifier, 0))); // the host's

    // A new change after an undo ends what redo could do.
    drag ("drive", 40.0f);
    // Undoes the drag so that there is a step to redo; the key press on the knob then has to
    // discard it.
    editor->keyPressed (undoKey);
    editor->timerCallback();
    ASSERT_TRUE (canAct ("historyRedo"));
    press ("drive", juce::KeyPress (juce::KeyPress::upKey));
    editor->timerCallback();
    EXPECT_FALSE (canAct ("historyRedo"));

    // Ctrl+Shift+Z and Ctrl+Y both redo.
    for (const auto& redo : { redoKey, otherRedoKey })
    {
        // Each pass ends on the settings it started from, so the second redo shortcut meets the
        // same history as the first.
        const auto stepped = savedState (processor);
        editor->keyPressed (undoKey);
        // Without this check, an undo and a redo that both did nothing would pass the comparison
        // below.
        EXPECT_NE (savedState (processor), stepped);
        EXPECT_TRUE (editor->keyPressed (redo));
        EXPECT_EQ (savedState (processor), stepped);
    }
}

// Each slot keeps its preset and its modified mark; the display follows.
TEST_F (History, ThePresetDisplayFollowsTheSlots)
{
    // The synchronous notification loads the program before the call returns, so the drag that
    // follows changes the loaded program and marks slot A as modified.
    editor->presetBox.setSelectedId (2, juce::sendNotificationSync); // Clean Detail
    drag ("drive", 50.0f);
    click ("compareB");
    editor->presetBox.setSelectedId (4, juce::sendNotificationSync); // Crush / Stress
    editor->timerCallback();
    // No star here: nothing was changed in slot B after its program was loaded, and A's mark must
    // not carry over.
    EXPECT_EQ (editor->presetBox.getText(), "Crush / Stress");
    EXPECT_TRUE (key ("compareB").getToggleState());

    click ("compareA");
    editor->timerCallback();
    // Back in A, both the name and the star from the drag return.
    EXPECT_EQ (editor->presetBox.getText(), "Clean Detail *");
    EXPECT_TRUE (key ("compareA").getToggleState());
    EXPECT_FALSE (key ("compareB").getToggleState());
    // Slot A is active at this point, yet the readout over the B key must name the preset kept in
    // B. It gives the key's title followed by that preset.
    editor->readout.show (key ("compareB"), juce::Time::getMillisecondCounterHiRes());
    EXPECT_EQ (editor->readout.text(), "Settings B Crush / Stress");
}

// The keys read as what they do, with their state, and act from the
// accessibility interface as from the mouse.
TEST_F (History, TheKeysReadAsWhatTheyDoWithTheirState)
{
    // The framework makes the handlers of components on the screen.
    editor->addToDesktop (0);
    editor->setVisible (true);

    // The titles as they stand at the start, with slot A active; the copy key's title depends on
    // the active slot and is checked again after the switch. The slots are radio buttons because
    // one of the two is active at a time.
    const struct { const char* id; const char* title; juce::AccessibilityRole role; } keys[] {
        { "compareA", "Settings A", juce::AccessibilityRole::radioButton },
        { "compareB", "Settings B", juce::AccessibilityRole::radioButton },
        { "compareCopy", "Copy A to B", juce::AccessibilityRole::button },
        { "historyUndo", "Undo", juce::AccessibilityRole::button },
        { "historyRedo", "Redo", juce::AccessibilityRole::button },
    };
    for (const auto& k : keys)
    {
        auto* handler = key (k.id).getAccessibilityHandler();
        ASSERT_NE (handler, nullptr) << k.id;
        EXPECT_EQ (handler->getTitle(), k.title) << k.id;
        EXPECT_EQ (handler->getRole(), k.role) << k.id;
        EXPECT_TRUE (handler->getActions().contains (juce::AccessibilityActionType::press)) << k.id;
        // A key missing from the focus order could not be reached with Tab, even if a screen
        // reader could press it.
        EXPECT_TRUE (std::find (editor->focusOrder.begin(), editor->focusOrder.end(), &key (k.id)) != editor->focusOrder.end()) << k.id;
    }
    EXPECT_TRUE (key ("compareA").getAccessibilityHandler()->getCurrentState().isChecked());
    EXPECT_FALSE (key ("compareB").getAccessibilityHandler()->getCurrentState().isChecked());

    // Presses through the accessibility action alone. The pump lets a click sent as a message
    // arrive, and the timer call then refreshes the titles and descriptions.
    key ("compareB").getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
    pumpMessages (20);
    editor->timerCallback();
    EXPECT_TRUE (key ("compareB").getAccessibilityHandler()->getCurrentState().isChecked());
    EXPECT_EQ (key ("compareCopy").getAccessibilityHandler()->getTitle(), "Copy B to A");
    EXPECT_EQ (key ("historyUndo").getDescription(), "Switch to B");

    key ("historyUndo").getAccessibilityHandler()->getActions().invoke (juce::AccessibilityActionType::press);
    pumpMessages (20);
    editor->timerCallback();
    EXPECT_EQ (editor->history.activeSlot(), SettingsHistory::Slot::a);
    // The redo key names the step with the same words the undo key used for it.
    EXPECT_EQ (key ("historyRedo").getDescription(), "Switch to B");

    // From the keyboard: Space or Return on the focused key presses it.
    EXPECT_TRUE (static_cast<juce::Component&> (key ("historyRedo")).keyPressed (juce::KeyPress (juce::KeyPress::spaceKey)));
    pumpMessages (20);
    EXPECT_EQ (editor->history.activeSlot(), SettingsHistory::Slot::b);
    // The cast is needed because JUCE's Button makes keyPressed protected, while Component
    // declares it public; the call still reaches the button's own version.
    EXPECT_TRUE (static_cast<juce::Component&> (key ("compareA")).keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    pumpMessages (20);
    EXPECT_EQ (editor->history.activeSlot(), SettingsHistory::Slot::a);
}
