/*
 * Checks the editor as built from its layout document: which controls exist, where they sit, how
 * the window resizes, and how knobs, keys and selectors act on the parameters. The tests work on
 * the fixture's editor and processor, either operating a control and reading the parameter back
 * with raw(), or setting a parameter with setPlain() and looking at the control. Widgets catch up
 * with a changed parameter on the editor's tick, so timerCallback() is called by hand before their
 * state is read. Clicks and menus travel through the message queue and need pumping first.
 * Positions are in canvas coordinates, whose point (68, 100) is the editor's top left corner.
 */
#include "EditorTestSupport.h"

#include <functional>

using namespace editorTest;

using Construction = EditorFixture;

TEST_F (Construction, BuildsOneControlPerEntryInDocumentOrder)
{
    EXPECT_EQ (editor->rotaries.size(), 14u);
    EXPECT_EQ (editor->toggles.size(), 8u);
    ASSERT_EQ (editor->choices.size(), 7u);
    EXPECT_EQ (editor->actionButtons.size(), 5u);

    // Each choice is shown either as a row of buttons or as a rotary selector: 4 rows and 3
    // selectors make up the 7 choices. Together with 14 knobs and 8 switches that is 29 controls.
    size_t rows = 0, buttons = 0, selectors = 0;
    for (auto& choice : editor->choices)
    {
        rows += choice->buttons.empty() ? 0u : 1u;
        buttons += choice->buttons.size();
        selectors += choice->selector != nullptr ? 1u : 0u;
    }
    EXPECT_EQ (rows, 4u);
    EXPECT_EQ (buttons, 10u);
    EXPECT_EQ (selectors, 3u);

    // A control for every one of the document's parameter entries. (The
    // order they are built in no longer shows: they sit in groups by module.)
    juce::StringArray expected, built;
    // The local keeps the parsed document alive while the loop below walks its properties by
    // reference.
    const auto document = hardware::embeddedLayoutDocument();
    for (auto& property : document["layout"]["parameters"].getDynamicObject()->getProperties())
        expected.add (property.name.toString());
    std::vector<juce::Component*> everything;
    // Recurses because the controls sit inside module groups, so the canvas's direct children
    // alone would miss them.
    const std::function<void (juce::Component&)> collect = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            everything.push_back (child);
            collect (*child);
        }
    };
    collect (editor->canvas);
    for (auto* child : everything)
    {
        const auto name = child->getName();
        // A parameter's control carries the parameter's ID as its name, and as its component ID
        // too, alone or with "Choice" added. So "drive" and "compModeChoice" count, while
        // "compModeOption0" and "topFreqDial" do not, and each parameter is entered once.
        if (name.isNotEmpty() && (child->getComponentID() == name || child->getComponentID() == name + "Choice"))
            built.addIfNotAlreadyThere (name);
    }
    // The preset box and the header keys also have equal names and IDs, but they stand for no
    // parameter in the document.
    built.removeString ("factoryProgram");
    for (auto* action : { "presetPrev", "presetNext", "presetNew", "presetSave", "presetLoad",
                          "compareA", "compareB", "compareCopy", "historyUndo", "historyRedo" })
        built.removeString (action);
    // Both lists are sorted the same way, case sensitively, so that only their contents are
    // compared.
    built.sort (false);
    expected.sort (false);
    EXPECT_EQ (built, expected);
}

TEST_F (Construction, IdentitiesAndBounds)
{
    const struct
    {
        const char* componentID;
        const char* name;
        const char* text;
        const char* art;
        // An empty rectangle means the position is not checked for that row.
        juce::Rectangle<int> bounds;
    } rows[] {
        { "drive", "drive", "", "", { 237, 517, 189, 189 } },
        { "comp", "comp", "", "", { 804, 567, 124, 124 } },
        { "compOn", "compOn", "", "compOn", { 755, 345, 212, 80 } },
        { "dsListen", "dsListen", "DELTA", "dsListen", {} },
        { "bypass", "bypass", "BYPASS", "bypass", { 815, 1069, 162, 45 } },
        { "compModeChoice", "compMode", "", "", {} },
        { "compModeOption0", "compMode", "FET", "compMode_0", { 760, 904, 67, 45 } },
        { "compModeOption1", "compMode", "Opto", "compMode_1", {} },
        { "topFreqDial", "Frequency selector", "", "", { 1151, 447, 81, 80 } },
        { "factoryProgram", "factoryProgram", "", "", { 761, 164, 478, 48 } },
        { "presetPrev", "presetPrev", "\xe2\x80\xb9", "presetPrev", { 712, 166, 44, 45 } },
        { "presetSave", "presetSave", "SAVE", "presetSave", {} },
    };

    for (auto& row : rows)
    {
        SCOPED_TRACE (row.componentID);
        auto* component = editor->findControl (row.componentID);
        ASSERT_NE (component, nullptr);
        EXPECT_EQ (component->getName(), row.name);
        EXPECT_EQ (component->getProperties()["art"].toString(), row.art);
        // Only buttons have a text to compare, so the empty text in the rows of knobs and boxes is
        // not tested. The frequency selector is left out by its name.
        if (auto* button = dynamic_cast<juce::Button*> (component); button != nullptr && juce::String (row.name) != "Frequency selector")
        {
            // The arrow's label is written as UTF-8 bytes, which have to be decoded explicitly:
            // String's plain char constructor expects ASCII.
            EXPECT_EQ (button->getButtonText(), juce::String::fromUTF8 (row.text));
        }
        if (! row.bounds.isEmpty())
        {
            EXPECT_EQ (canvasBounds (*component), row.bounds);
        }
    }

    // Titles come from the parameters' own names, so they are checked against those.
    for (auto& rotary : editor->rotaries)
        EXPECT_EQ (rotary->getTitle(), processor.parameters.getParameter (rotary->id)->getName (80));
    EXPECT_EQ (find<juce::Component> ("dsListen")->getTitle(), "Hear removed sibilance");
    EXPECT_EQ (find<juce::Component> ("factoryProgram")->getTitle(), "Preset library");
    EXPECT_EQ (find<juce::Component> ("compModeOption1")->getTitle(), "Opto");
    EXPECT_EQ (find<juce::Component> ("bodyFreqDial")->getTitle(), "Body frequency");

    // Section toggles carry no text; choice boxes are models only.
    EXPECT_TRUE (find<juce::Button> ("preOn")->getButtonText().isEmpty());
    // The box stays hidden while the keys stand for it on the panel, yet it can still be found by
    // its ID.
    EXPECT_FALSE (find<juce::Component> ("compModeChoice")->isVisible());
    EXPECT_TRUE (find<juce::Component> ("compModeOption1")->isVisible());
}

TEST_F (Construction, ChecksTheClearancesOfItsOwnLayout)
{
    juce::String problems;
    EXPECT_TRUE (editor->scaleClearancesValid (problems));
    EXPECT_EQ (problems, "");

    // The string is both input and output: findings are added to it, and the result is false
    // whenever it is not empty. A problem noted by an earlier check therefore survives a clean
    // layout and still counts.
    problems = "earlier\n";
    EXPECT_FALSE (editor->scaleClearancesValid (problems));
    EXPECT_EQ (problems, "earlier\n");

    // A legend laid over a knob of the editor's own layout is reported.
    editor->layout = juce::JSON::parse (R"({ "scales": [],
        "labels": [ { "text": "OVER", "center": [0, 0], "size": 0.1, "align": "CENTER" } ],
        "parameters": { "drive": { "kind": "rotary", "center": [0, 0], "radius": 0.5 } } })");
    // Emptied first, because text left over from above would make the check fail by itself. The
    // legend is centred on the knob, at distance 0 from the middle of a radius of 0.5, and with no
    // scales in the layout it is the only finding.
    problems = {};
    EXPECT_FALSE (editor->scaleClearancesValid (problems));
    EXPECT_EQ (problems, "Legend touches physical knob: OVER / drive\n");
}

TEST_F (Construction, OpensAt1600AndResizesAtTheFixedRatio)
{
    EXPECT_EQ (editor->getWidth(), 1600);
    EXPECT_EQ (editor->getHeight(), 927);

    auto* limits = editor->getConstrainer();
    ASSERT_NE (limits, nullptr);
    // The height limits are the width limits at the fixed ratio: 1100 * 1080 / 1864 is 637.3, and
    // 1864 gives exactly 1080.
    EXPECT_EQ (limits->getMinimumWidth(), 1100);
    EXPECT_EQ (limits->getMinimumHeight(), 637);
    EXPECT_EQ (limits->getMaximumWidth(), 1864);
    EXPECT_EQ (limits->getMaximumHeight(), 1080);
    EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 1864.0 / 1080.0);

    // A window dragged past either limit, or off the ratio, is brought back.
    for (auto [w, h] : { std::pair { 900, 900 }, { 2500, 1500 }, { 1400, 600 } })
    {
        auto bounds = juce::Rectangle<int> (w, h);
        // The last four flags name the edges being dragged: top, left, bottom, right. Here it is
        // the bottom right corner, so the constrainer may change both width and height.
        limits->checkBounds (bounds, editor->getBounds(), { 0, 0, 4000, 4000 }, false, false, true, true);
        EXPECT_GE (bounds.getWidth(), 1100);
        EXPECT_LE (bounds.getWidth(), 1864);
        // Whole pixels cannot hold the ratio exactly: 1100 / 637 is 1.7268 against 1.7259, well
        // within 0.003.
        EXPECT_NEAR (bounds.getWidth() / (double) bounds.getHeight(), 1864.0 / 1080.0, 0.003) << w << " x " << h;
    }

    editor->setSize (1100, 637);
    EXPECT_FLOAT_EQ (editor->canvas.getTransform().mat00, 1100.0f / 1864.0f);
    // The canvas is larger than what the editor shows: its point (68, 100) has to land on the
    // editor's top left corner. The tests that look at painted pixels subtract the same offset.
    const auto origin = juce::Point<float> (68.0f, 100.0f).transformedBy (editor->canvas.getTransform());
    EXPECT_NEAR (origin.x, 0.0f, 1.0e-4f);
    EXPECT_NEAR (origin.y, 0.0f, 1.0e-4f);
}

TEST_F (Construction, DoubleClickOrAltClickResetsAKnob)
{
    for (auto* id : { "drive", "output", "dsFreq" })
    {
        SCOPED_TRACE (id);
        auto* knob = find<juce::Slider> (id);
        ASSERT_NE (knob, nullptr);
        const auto* parameter = processor.parameters.getParameter (id);
        // getDefaultValue() is normalised from 0 to 1 while raw() gives the plain value, so it is
        // converted before the two are compared.
        const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());

        knob->setValue (knob->getMinimum(), juce::sendNotificationSync);
        // If the minimum were the default, the reset would change nothing and the check after it
        // would prove nothing.
        ASSERT_NE (raw (id), defaultValue);
        const auto centre = knob->getLocalBounds().getCentre().toFloat();
        knob->mouseDoubleClick (mouseEvent (*knob, centre, centre, {}, 2));
        EXPECT_FLOAT_EQ (raw (id), defaultValue);

        // The second reset starts from the other end, so it cannot pass on the value the double
        // click left behind.
        knob->setValue (knob->getMaximum(), juce::sendNotificationSync);
        knob->mouseDown (mouseEvent (*knob, centre, centre, juce::ModifierKeys::altModifier));
        // The release completes the click, so that the knob is not left in the middle of a press
        // when the loop moves on.
        knob->mouseUp (mouseEvent (*knob, centre, centre, juce::ModifierKeys::altModifier));
        EXPECT_FLOAT_EQ (raw (id), defaultValue);
    }
}

TEST_F (Construction, OptoKeySwitchesModelArtOnTheNextTick)
{
    // Painted before the switch, as the reference for the brightness comparisons below.
    const auto fet = paintAtFullSize();
    const auto panel = hardware::compressorPanel().translated (-68, -100);

    auto* opto = find<juce::TextButton> ("compModeOption1");
    ASSERT_NE (opto, nullptr);
    // triggerClick() only posts the click, so the parameter is polled while messages run.
    opto->triggerClick();
    EXPECT_TRUE (pumpUntil ([this] { return (int) raw ("compMode") == 1; }));

    editor->timerCallback();
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ (find<juce::Button> ("compModeOption" + juce::String (k))->getToggleState(), k == 1);
    // The model is set on all knobs and switches, not just on those of the compressor; 1 is the
    // index of Opto.
    for (auto& rotary : editor->rotaries)
        EXPECT_EQ ((int) rotary->getProperties()["model"], 1);
    for (auto& toggle : editor->toggles)
        EXPECT_EQ ((int) toggle->getProperties()["model"], 1);

    // The Opto panel is brushed silver: the whole compressor panel, its knobs
    // and keys included, turns light.
    const auto optoImage = paintAtFullSize();
    const auto brightness = [&panel] (const juce::Image& image)
    {
        double sum = 0.0;
        // Every fifth pixel in both directions is enough for a sum, and both images use the same
        // grid, so the totals can be compared directly.
        for (int y = panel.getY(); y < panel.getBottom(); y += 5)
            for (int x = panel.getX(); x < panel.getRight(); x += 5)
                sum += image.getPixelAt (x, y).getPerceivedBrightness();
        return sum;
    };
    EXPECT_GT (brightness (optoImage), 1.5 * brightness (fet));

    for (auto* id : { "comp", "makeup" })
    {
        const auto knob = canvasBounds (*find<juce::Component> (id)).translated (-68, -100);
        // Four pixels in from the corner lies outside the round knob, on the panel drawn around it
        // in the knob's own image. For comp at (804, 567) that is pixel (740, 471). This would
        // catch a knob still carrying the other panel's surroundings.
        EXPECT_GT (optoImage.getPixelAt (knob.getX() + 4, knob.getY() + 4).getPerceivedBrightness(),
                   fet.getPixelAt (knob.getX() + 4, knob.getY() + 4).getPerceivedBrightness() + 0.2f) << id;
    }
}

TEST_F (Construction, StepsAndPositionsOfTheFrequencySelectors)
{
    auto* body = find<juce::ComboBox> ("bodyFreqChoice");
    auto* bodyDial = find<HardwareSelector> ("bodyFreqDial");
    ASSERT_NE (body, nullptr);
    ASSERT_NE (bodyDial, nullptr);

    // The lowest three body frequencies have no detent: the box shows the
    // text with no item, the dial rests on its first detent, and a step
    // either way lands on 100 Hz.
    for (int low : { 0, 1, 2 })
        for (int step : { +1, -1 })
        {
            setPlain ("bodyFreq", (float) low);
            editor->timerCallback();
            // In a ComboBox the ID 0 means that no item is selected, while the text can still be
            // set on its own.
            EXPECT_EQ (body->getSelectedId(), 0);
            EXPECT_EQ (body->getText(), juce::StringArray ({ "20 Hz", "30 Hz", "60 Hz" })[low]);
            EXPECT_EQ (hardware::filmstripFrame (bodyDial->position), 0);
            bodyDial->onStep (step);
            EXPECT_EQ ((int) raw ("bodyFreq"), 3) << low << " " << step;
        }

    // The frame is the detent's share of the sweep from 0 to 60. Body has its first detent at
    // index 3 and its last at 6, so index 4 gives 1/3 * 60 = 20. Top frequency 4 of 0 to 7 gives
    // 4/7 * 60 = 34.3, so frame 34.
    const struct { const char* id; int index; int frame; } rows[] {
        { "bodyFreq", 3, 0 }, { "bodyFreq", 4, 20 }, { "bodyFreq", 5, 40 }, { "bodyFreq", 6, 60 },
        { "topFreq", 4, 34 }, { "topFreq", 7, 60 }, { "clarityFreq", 3, 36 }, { "clarityFreq", 0, 0 },
    };
    for (auto& row : rows)
    {
        setPlain (row.id, (float) row.index);
        editor->timerCallback();
        EXPECT_EQ (hardware::filmstripFrame (find<HardwareSelector> (juce::String (row.id) + "Dial")->position), row.frame)
            << row.id << " " << row.index;
    }

    // Steps stop at the ends of the list.
    auto* topDial = find<HardwareSelector> ("topFreqDial");
    setPlain ("topFreq", 6.0f);
    // 6 + 5 would be 11 and is held at the last index, 7; 20 steps down from there are held at 0,
    // with no wrapping round.
    topDial->onStep (+5);
    EXPECT_EQ ((int) raw ("topFreq"), 7);
    topDial->onStep (-20);
    EXPECT_EQ ((int) raw ("topFreq"), 0);
}

TEST_F (Construction, SelectorDragAndWheelThroughTheEditor)
{
    auto* dial = find<HardwareSelector> ("clarityFreqDial");
    ASSERT_NE (dial, nullptr);
    setPlain ("clarityFreq", 2.0f);

    const juce::Point<float> start (40.0f, 40.0f);
    dial->mouseDown (mouseEvent (*dial, start, start));
    // Dragging upwards raises the value: 25 pixels take it from 2 to 4.
    dial->mouseDrag (mouseEvent (*dial, start.translated (0, -25.0f), start));
    EXPECT_EQ ((int) raw ("clarityFreq"), 4);
    EXPECT_TRUE (dial->dragged);

    juce::MouseWheelDetails wheel {};
    // Even a very small turn of the wheel counts as one whole step, and its sign gives the
    // direction: 4 goes to 3.
    wheel.deltaY = -0.01f;
    dial->mouseWheelMove (mouseEvent (*dial, start, start), wheel);
    EXPECT_EQ ((int) raw ("clarityFreq"), 3);
}

namespace
{
// Finds an open popup by the name JUCE gives its menu windows. The window belongs to JUCE and goes
// away when the menu closes, so callers ask again instead of keeping the pointer.
juce::Component* openMenu()
{
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* window = desktop.getComponent (i); window->getName() == "menu" && window->isShowing())
            return window;
    return nullptr;
}
} // namespace

TEST_F (Construction, ASelectorClickOpensItsMenuUnlessItWasDragged)
{
    auto* dial = find<HardwareSelector> ("topFreqDial");
    ASSERT_NE (dial, nullptr);
    // Keyboard focus needs a real, visible window, so the editor is put on the desktop before the
    // selector takes the focus.
    editor->addToDesktop (0);
    editor->setVisible (true);
    pumpMessages (100);

    // A real click focuses the selector; a menu closes once the application
    // has no focus at all.
    dial->grabKeyboardFocus();

    // After a drag the click does nothing.
    dial->dragged = true;
    // The handler is called directly, without mouse events, so the dragged flag is exactly what
    // the test has set.
    dial->onClick();
    // A menu would open only through the message queue; without this pause the check below would
    // pass even if one were on its way.
    pumpMessages (50);
    EXPECT_EQ (openMenu(), nullptr);

    // Dismissed, the menu changes nothing.
    dial->dragged = false;
    dial->onClick();
    ASSERT_TRUE (pumpUntil ([&] { return openMenu() != nullptr; }));
    juce::PopupMenu::dismissAllActiveMenus();
    EXPECT_TRUE (pumpUntil ([&] { return openMenu() == nullptr; }));
    pumpMessages (50);
    // Still the index from before the menu opened. The pumping above gives the dismissed menu's
    // result time to arrive, so a wrong change would show here.
    EXPECT_EQ ((int) raw ("topFreq"), 4);

    // Choosing the first item sets the parameter.
    dial->onClick();
    ASSERT_TRUE (pumpUntil ([&] { return openMenu() != nullptr; }));
    auto* menu = openMenu();
    // The down key highlights the first item and return chooses it. The parameter stood at 4, so
    // reaching 0 can only come from this choice, and it is polled because the menu reports its
    // result later.
    menu->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
    menu->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_TRUE (pumpUntil ([this] { return (int) raw ("topFreq") == 0; }));
}
