// The value readout, the parameter menus and the keyboard, on a real window.
#include "EditorTestSupport.h"

using namespace editorTest;

namespace
{
// The clock the tests hand to the readout, in milliseconds. Times compared with the readout's hold
// and hover delays have to come from the same clock.
double now() { return juce::Time::getMillisecondCounterHiRes(); }

// A control's bounds in the editor's coordinates, through whatever parents and scaling lie
// between. Needed wherever a control is compared with the readout's area, the pointer or a painted
// pixel.
juce::Rectangle<int> onEditor (VoiceEditor& editor, juce::Component& control)
{
    return editor.getLocalArea (&control, control.getLocalBounds());
}

// Stands in for a host that offers its own menu for a parameter, with an
// item or, as some hosts do, empty.
struct HostMenu : juce::HostProvidedContextMenu
{
    // Holds a reference to the context's counter, because the menu object is handed over and may
    // be destroyed before the test reads the count. The context must outlive its menus.
    HostMenu (int& shownCount, bool withItem) : shown (shownCount), hasItem (withItem) {}
    // The menu's content, which tells a host with something to offer from one without. With no
    // item added the menu comes back empty, and the editor is then expected to open its own.
    juce::PopupMenu getEquivalentPopupMenu() const override
    {
        juce::PopupMenu menu;
        if (hasItem)
            menu.addItem (1, "Show automation");
        return menu;
    }
    // Only counts. No window opens, so a test has nothing to dismiss.
    void showNativeMenu (juce::Point<int>) const override { ++shown; }
    int& shown;
    bool hasItem;
};

// Records each request for a menu, so a test can check which parameter was asked about and how
// often a menu was shown.
struct HostContext : juce::AudioProcessorEditorHostContext
{
    std::unique_ptr<juce::HostProvidedContextMenu> getContextMenuForParameter (const juce::AudioProcessorParameter* parameter) const override
    {
        asked.push_back (parameter);
        return std::make_unique<HostMenu> (shown, offersItems);
    }
    // Mutable because JUCE's interface makes the request const. The pointers are kept for
    // comparing only.
    mutable std::vector<const juce::AudioProcessorParameter*> asked;
    mutable int shown = 0;
    // Read at each request, so a test sets it before the click.
    bool offersItems = true;
};

const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
} // namespace

TEST_F (OnScreen, ReadoutNamesTheParameterAndItsValueAsTheHostShowsIt)
{
    // The control and the parameter have separate ids, since several controls may serve one
    // parameter: "compModeOption1" reads out "compMode". Values are plain ones, 62 for 62 %, and a
    // choice is given by its index. The first text is split in two because a hex escape would
    // otherwise swallow the "3" after it.
    const struct { const char* control; const char* id; float value; const char* text; } cases[] {
        { "top", "top", -3.0f, "Top shelf \xe2\x88\x92" "3.0 dB" }, // a real minus sign
        { "dsFreq", "dsFreq", 6500.0f, "Sibilance frequency 6500 Hz" },
        { "mix", "mix", 62.0f, "Mix 62.0 %" },
        { "compModeOption1", "compMode", 1.0f, "Compressor mode Opto" },
        { "topFreqDial", "topFreq", 3.0f, "Top frequency 8 kHz" },
        { "compOn", "compOn", 0.0f, "Compressor enabled Off" },
    };
    for (auto& row : cases)
    {
        setPlain (row.id, row.value);
        auto* control = find<juce::Component> (row.control);
        ASSERT_NE (control, nullptr) << row.control;
        // Shows the readout at once, without the pointer and its delay.
        editor->readout.show (*control, now());
        EXPECT_EQ (editor->readout.text(), juce::String::fromUTF8 (row.text)) << row.control;
    }
}

// Tries every control that has a parameter, at a small and at the full window size. Those near the
// edges matter most, as the readout has the least room there.
TEST_F (OnScreen, ReadoutStaysInsideTheWindowAndOffItsControlAtEverySize)
{
    for (const auto width : { 1100, 1864 })
    {
        // Keeps the canvas's proportions: a width of 1100 gives a height of 637.
        editor->setSize (width, juce::roundToInt (width * 1080.0 / 1864.0));
        for (auto* control : editor->focusOrder)
        {
            // The focus order also holds keys without a parameter, such as undo and the compare
            // keys, which this test passes over.
            if (editor->parameterOf (*control) == nullptr)
                continue;
            editor->readout.show (*control, now());
            const auto area = editor->readout.area();
            EXPECT_TRUE (editor->getLocalBounds().contains (area)) << width << " " << control->getComponentID() << " " << area.toString();
            EXPECT_FALSE (area.intersects (onEditor (*editor, *control))) << width << " " << control->getComponentID();
        }
    }
}

// Follows one readout from the key press to its end, then checks that the editor is at rest.
TEST_F (OnScreen, ReadoutFadesAfterTheGestureAndThenNothingRepaints)
{
    auto* drive = find<VoiceEditor::Rotary> ("drive");
    ASSERT_NE (drive, nullptr);
    ASSERT_TRUE (drive->keyPressed (juce::KeyPress (juce::KeyPress::upKey)));
    const auto start = now();
    ASSERT_TRUE (editor->readout.isShowing());
    // Taken while the readout is fully shown, to compare with what the fade paints later.
    const auto shownArea = editor->readout.area();

    // Past the knob's own repaint, the fade repaints only the readout's area.
    ASSERT_TRUE (pumpUntil ([&] { return editor->readout.opacity() < 1.0f; }));
    // The readout must stay at full strength for the whole hold time before it starts to fade.
    EXPECT_GE (now() - start, ValueReadout::holdMs);
    EXPECT_TRUE (repaintFollows());
    // One pixel of slack on each side, for a clip rounded outwards to whole pixels. A larger clip
    // would mean that the fade repaints more of the panel than it needs to.
    EXPECT_TRUE (shownArea.expanded (1).contains (counting->lastClip)) << counting->lastClip.toString();

    EXPECT_TRUE (pumpUntil ([&] { return ! editor->readout.isShowing(); }));
    // Lets the repaint that clears the readout finish first, so it is not counted in the half
    // second that must stay free of paints.
    pumpMessages (100);
    EXPECT_EQ (paintsOver (500), 0);
}

// Sends the pointer through the window, so JUCE itself finds the control under it and reports the
// hover, unlike the tests that call show() directly.
TEST_F (OnScreen, ReadoutAppearsWhenThePointerRestsOnAControl)
{
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr);
    auto* mix = find<VoiceEditor::Rotary> ("mix");
    // Takes a position in the editor's coordinates, which are the window's own, as the editor is
    // the top component. No button is held, so this is a plain move.
    const auto pointAt = [&] (juce::Point<int> p)
    {
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p.toFloat(), {}, 0.0f, 0.0f,
                                juce::Time::currentTimeMillis());
    };

    pointAt (onEditor (*editor, *mix).getCentre());
    const auto rested = now();
    ASSERT_TRUE (pumpUntil ([&] { return editor->readout.isShowing(); }));
    // The time is read after the move was delivered, so the wait may have begun slightly earlier;
    // the 40 ms allow for that.
    EXPECT_GE (now() - rested, ValueReadout::hoverDelayMs - 40.0);
    EXPECT_EQ (editor->readout.shownControl(), mix);
    EXPECT_EQ (editor->readout.text(), "Mix 100.0 %");

    pointAt ({ 5, 5 }); // the bare panel
    EXPECT_TRUE (pumpUntil ([&] { return ! editor->readout.isShowing(); }));
}

// Tries a knob, a switch, a selector's key, a dial and the bypass. Each must ask the host about
// its own parameter, and the right button must not change any setting.
TEST_F (OnScreen, RightClickOpensTheHostMenuForTheControlsParameterAndMovesNothing)
{
    HostContext host;
    editor->setHostContext (&host);

    for (auto* id : { "drive", "compOn", "compModeOption0", "clarityFreqDial", "bypass" })
    {
        auto* control = find<juce::Component> (id);
        ASSERT_NE (control, nullptr) << id;
        // The whole parameter state as text, so a change to some other parameter would show as
        // well.
        const auto before = processor.parameters.copyState().createXml()->toString();
        const auto centre = control->getLocalBounds().getCentre().toFloat();
        control->mouseDown (mouseEvent (*control, centre, centre, rightButton));
        // An upward move of 80 pixels, which would turn a knob if the right button were treated
        // like the left.
        control->mouseDrag (mouseEvent (*control, centre.translated (0, -80), centre, rightButton));
        control->mouseUp (mouseEvent (*control, centre.translated (0, -80), centre, rightButton));
        // Button clicks arrive as messages, so a switch wrongly set off by the right button would
        // only change its value here, before the state is compared.
        pumpMessages (50);

        ASSERT_FALSE (host.asked.empty()) << id;
        EXPECT_EQ (host.asked.back(), editor->parameterOf (*control)) << id;
        EXPECT_EQ (processor.parameters.copyState().createXml()->toString(), before) << id;
    }
    // One menu for each of the five controls: neither the drag nor the release may open another.
    EXPECT_EQ (host.shown, 5);
    // The context is local to this test while the editor lives until the fixture goes, so the
    // editor must let go of it here.
    editor->setHostContext (nullptr);
}

TEST_F (OnScreen, WithoutAHostMenuOurOwnResetsToTheDefault)
{
    // No host context at all, and a host whose menu is empty.
    HostContext emptyHost;
    emptyHost.offersItems = false;
    // The casts give both entries one type, which the loop's initializer list needs.
    for (auto* host : { (juce::AudioProcessorEditorHostContext*) nullptr, (juce::AudioProcessorEditorHostContext*) &emptyHost })
    {
        editor->setHostContext (host);
        // A value away from the default of 35, so that the reset can be seen.
        setPlain ("drive", 80.0f);
        auto* drive = find<VoiceEditor::Rotary> ("drive");
        const auto centre = drive->getLocalBounds().getCentre().toFloat();
        drive->mouseDown (mouseEvent (*drive, centre, centre, rightButton));

        // The menu shows the value, then "Reset to default": the first item
        // that can be chosen.
        juce::Component* menu = nullptr;
        // The menu opens as a desktop window of its own, and the last component in the desktop's
        // list is the frontmost. Until the menu is there, that is the editor itself, which the
        // condition rules out.
        ASSERT_TRUE (pumpUntil ([&]
        {
            auto& desktop = juce::Desktop::getInstance();
            menu = desktop.getNumComponents() > 0 ? desktop.getComponent (desktop.getNumComponents() - 1) : nullptr;
            return menu != nullptr && menu != editor.get() && menu->isShowing();
        }));
        // Opening the menu must not reset anything by itself.
        EXPECT_FLOAT_EQ (raw ("drive"), 80.0f);
        menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // The choice takes effect through the message loop, so this waits for the value instead of
        // reading it at once.
        EXPECT_TRUE (pumpUntil ([&] { return raw ("drive") == 35.0f; }));
        // Only the editor is left when the count is back to 1. Without this wait, the second pass
        // could take the closing menu for its own.
        EXPECT_TRUE (pumpUntil ([&] { return juce::Desktop::getInstance().getNumComponents() == 1; }));
    }
    // The empty host is asked for its menu, but must not be told to show it.
    EXPECT_EQ (emptyHost.shown, 0);
    editor->setHostContext (nullptr);
}

TEST_F (OnScreen, TabWalksTheControlsInPanelOrderAndShowsTheMark)
{
    // The expected Tab order by component id, section by section across the panel. A control that
    // is added, removed or moved has to be changed here too.
    const juce::StringArray panelOrder {
        "compareA", "compareB", "compareCopy", "presetPrev", "factoryProgram", "presetNext", "historyUndo", "historyRedo",
        "presetNew", "presetSave", "presetLoad",
        "preOn", "drive", "preModeOption0", "preModeOption1", "preModeOption2",
        "tapeOn", "tape",
        "compOn", "comp", "makeup", "compModeOption0", "compModeOption1", "compModeOption2",
        "toneOn", "top", "topFreqDial", "clarity", "clarityFreqDial", "body", "bodyFreqDial", "hpf",
        "dsOn", "ds", "dsFreq", "dsModeOption0", "dsModeOption1", "dsListen",
        "airOn", "air", "airModeOption0", "airModeOption1",
        "bypass", "input", "mix", "output",
    };
    juce::StringArray order;
    for (auto* control : editor->focusOrder)
        order.add (control->getComponentID());
    EXPECT_EQ (order, panelOrder);

    // Through the window, as the keys arrive from the display.
    editor->grabKeyboardFocus();
    // Asks for the focus again on each try, since the window system may grant it late or refuse it
    // while the window is still appearing.
    ASSERT_TRUE (pumpUntil ([&] { editor->grabKeyboardFocus(); return editor->hasKeyboardFocus (true); }));
    auto* peer = editor->getPeer();
    // Returns whether anything in the window used the key; false leaves it to the host.
    const auto press = [&] (juce::KeyPress key) { return peer->handleKeyPress (key); };

    ASSERT_TRUE (press (juce::KeyPress (juce::KeyPress::tabKey)));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), editor->focusOrder.front());
    // Shift+Tab from the first control wraps round to the last.
    ASSERT_TRUE (press (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), editor->focusOrder.back());
    EXPECT_EQ (editor->markedControl.getComponent(), editor->focusOrder.back());

    // The mark is painted around the control: gold corners just outside it.
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds());
    // The mark's distance scales with the editor: 8 pixels at a width of 1864, 4 at 932, plus 2 in
    // both cases. The pixel tested lies one in from that area's top left corner, and its red value
    // alone is compared.
    const auto area = onEditor (*editor, *editor->focusOrder.back()).expanded (juce::roundToInt (8.0f * editor->getWidth() / 1864.0f) + 2);
    EXPECT_EQ (image.getPixelAt (area.getX() + 1, area.getY() + 1).getRed(), hardware::gold.getRed());

    // The arrow keys reach the focused knob (output, last in the order).
    ASSERT_TRUE (press (juce::KeyPress (juce::KeyPress::upKey)));
    // One percent is 0.36, and the tight tolerance accepts only 0.4, so the step has to land on a
    // tenth.
    EXPECT_NEAR (raw ("output"), 0.4f, 1.0e-4f); // 1 % of 36 dB
    EXPECT_FALSE (press (juce::KeyPress ('k'))); // not ours: the host's
}

TEST_F (OnScreen, KeysActOnTheFocusedControlsParameter)
{
    const auto shift = juce::ModifierKeys::shiftModifier;
    // Shift makes a step ten times finer, 0.1 instead of 1 for the drive, and Home returns to the
    // default. At the top of its range, 18, the shelf stays put but still uses the key. A dial
    // follows its own order: up from index 1 of "bodyFreq" gives 3. On a selector's key, Space
    // picks that key's option, while Home resets the parameter, so "dsModeOption1" goes to 0.
    const struct { const char* control; const char* id; float start; juce::KeyPress key; float expected; } cases[] {
        { "drive", "drive", 35.0f, juce::KeyPress (juce::KeyPress::upKey), 36.0f },
        { "drive", "drive", 35.0f, juce::KeyPress (juce::KeyPress::upKey, shift, 0), 35.1f },
        { "drive", "drive", 35.0f, juce::KeyPress (juce::KeyPress::leftKey), 34.0f },
        { "drive", "drive", 80.0f, juce::KeyPress (juce::KeyPress::homeKey), 35.0f },
        { "top", "top", 18.0f, juce::KeyPress (juce::KeyPress::rightKey), 18.0f },
        { "topFreqDial", "topFreq", 4.0f, juce::KeyPress (juce::KeyPress::upKey), 5.0f },
        { "bodyFreqDial", "bodyFreq", 1.0f, juce::KeyPress (juce::KeyPress::upKey), 3.0f },
        { "bodyFreqDial", "bodyFreq", 6.0f, juce::KeyPress (juce::KeyPress::homeKey), 4.0f },
        { "compOn", "compOn", 1.0f, juce::KeyPress (juce::KeyPress::spaceKey), 0.0f },
        { "bypass", "bypass", 0.0f, juce::KeyPress (juce::KeyPress::spaceKey), 1.0f },
        { "compModeOption1", "compMode", 2.0f, juce::KeyPress (juce::KeyPress::spaceKey), 1.0f },
        { "dsModeOption1", "dsMode", 1.0f, juce::KeyPress (juce::KeyPress::homeKey), 0.0f },
    };
    for (auto& row : cases)
    {
        setPlain (row.id, row.start);
        // Lets the controls take in the new starting value before the key acts on them.
        pumpMessages (20);
        auto* control = find<juce::Component> (row.control);
        ASSERT_NE (control, nullptr) << row.control;
        // True is expected in the row at the end of the range as well: a key that cannot move the
        // value further must not fall through to the host.
        EXPECT_TRUE (control->keyPressed (row.key)) << row.control << " " << row.key.getTextDescription();
        EXPECT_NEAR (raw (row.id), row.expected, 1.0e-4f) << row.control << " " << row.key.getTextDescription();
    }

    // Keys a control does not use stay unused, for the host.
    for (auto* id : { "drive", "compOn", "topFreqDial" })
        EXPECT_FALSE (find<juce::Component> (id)->keyPressed (juce::KeyPress ('q'))) << id;
}
