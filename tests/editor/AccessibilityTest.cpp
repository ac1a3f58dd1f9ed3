// The editor as a screen reader finds it: the accessibility tree the
// platforms' readers walk (UI Automation on Windows, NSAccessibility on
// macOS), read and operated in process, on a real window.
#include "EditorTestSupport.h"

#include <functional>
#include <map>

using namespace editorTest;

namespace
{
using Role = juce::AccessibilityRole;

// The handler belongs to its component, so an Element is only a view of the tree and must not be
// used once that component has gone or has made a new handler.
struct Element
{
    juce::AccessibilityHandler* handler;
    juce::String group; // the title of the nearest enclosing group
};

// Depth first, in the order a reader moves through it.
std::vector<Element> walk (juce::AccessibilityHandler& root)
{
    std::vector<Element> elements;
    // The lambda is held in a named std::function so that it can call itself. It captures itself
    // and the vector by reference, which is fine because neither is used after walk() returns.
    const std::function<void (juce::AccessibilityHandler&, const juce::String&)> visit =
        [&] (juce::AccessibilityHandler& handler, const juce::String& group)
    {
        for (auto* child : handler.getChildren())
        {
            elements.push_back ({ child, group });
            // A group hands its own title down, while anything else passes on the group it sits
            // in. A choice's group is therefore listed under its module, such as "Preamp", but its
            // radio buttons are listed under the choice.
            visit (*child, child->getRole() == Role::group ? child->getTitle() : group);
        }
    };
    // The root itself is not recorded, and its direct children get an empty group.
    visit (root, {});
    return elements;
}

// Works by exclusion: headings of groups, meters and unnamed filler are left out, and whatever
// remains counts as a control. An element with another passive role would be taken for a stop of
// the Tab key and would upset the comparison with focusOrder below.
bool isInteractive (Role role)
{
    return role != Role::group && role != Role::progressBar && role != Role::ignored && role != Role::unspecified;
}

// A handler without a value interface gives an empty text, so an expectation on it fails with a
// readable message instead of a null access.
juce::String valueText (const juce::AccessibilityHandler& handler)
{
    const auto* value = handler.getValueInterface();
    return value != nullptr ? value->getCurrentValueAsString() : juce::String();
}

// Counts the change gestures a host would see.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    // Listening lasts exactly as long as the counter does, so the parameter has to outlive it. A
    // counter made inside a loop sees only the gestures of that round.
    explicit GestureCounter (juce::AudioProcessorParameter& watched) : parameter (watched) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override {}
    // Starts and ends are counted apart, so a gesture left open or closed twice shows as a
    // mismatch instead of cancelling out.
    void parameterGestureChanged (int, bool starting) override { (starting ? begun : ended) += 1; }
    juce::AudioProcessorParameter& parameter;
    int begun = 0, ended = 0;
};

// JUCE gives a component an accessibility handler only while it has a native window. These tests
// therefore build on the fixture that shows the editor, and elements() can use the editor's
// handler directly.
struct Accessible : OnScreen
{
    std::vector<Element> elements() { return walk (*editor->getAccessibilityHandler()); }

    // Returns the first match as a pointer into the caller's vector, which is why the vector is
    // passed in by reference: it has to stay alive and unchanged while the result is in use.
    Element* element (const juce::String& title, std::vector<Element>& all)
    {
        for (auto& e : all)
            if (e.handler->getTitle() == title)
                return &e;
        return nullptr;
    }

    juce::String hostText (const char* id)
    {
        auto* parameter = processor.parameters.getParameter (id);
        auto text = parameter->getCurrentValueAsText();
        // The unit follows after one space, so "35.0" with the label "%" reads "35.0 %". A
        // parameter without a label must not end in a stray space, or the comparison with the
        // spoken text would fail.
        if (parameter->getLabel().isNotEmpty())
            text << " " << parameter->getLabel();
        return text;
    }
};
} // namespace

TEST_F (Accessible, EveryParameterIsNamedReadAndOperatedAsItsKind)
{
    // Knobs and stepped selectors are sliders, switches toggle buttons, the
    // other choices groups of radio buttons; all named as hosts name them.
    const struct
    {
        const char* id;
        Role role;
        const char* group;
    } rows[] {
        { "preOn", Role::toggleButton, "Preamp" },         { "preMode", Role::group, "Preamp" },
        { "drive", Role::slider, "Preamp" },               { "tapeOn", Role::toggleButton, "Tape" },
        { "tape", Role::slider, "Tape" },                  { "compOn", Role::toggleButton, "Compressor" },
        { "compMode", Role::group, "Compressor" },         { "comp", Role::slider, "Compressor" },
        { "makeup", Role::slider, "Compressor" },          { "toneOn", Role::toggleButton, "Tone equaliser" },
        { "hpf", Role::slider, "Tone equaliser" },         { "body", Role::slider, "Tone equaliser" },
        { "clarity", Role::slider, "Tone equaliser" },     { "top", Role::slider, "Tone equaliser" },
        { "dsOn", Role::toggleButton, "De-esser" },        { "dsMode", Role::group, "De-esser" },
        { "ds", Role::slider, "De-esser" },                { "dsFreq", Role::slider, "De-esser" },
        { "airOn", Role::toggleButton, "Air band" },       { "airMode", Role::group, "Air band" },
        { "air", Role::slider, "Air band" },               { "input", Role::slider, "Input and output" },
        { "output", Role::slider, "Input and output" },    { "mix", Role::slider, "Input and output" },
        { "bypass", Role::toggleButton, "Input and output" }, { "dsListen", Role::toggleButton, "De-esser" },
        { "bodyFreq", Role::slider, "Tone equaliser" },    { "clarityFreq", Role::slider, "Tone equaliser" },
        { "topFreq", Role::slider, "Tone equaliser" },
    };
    // Forces the table to grow with the parameter list: a parameter added without a row stops the
    // test here instead of going unchecked.
    ASSERT_EQ (std::size (rows), (size_t) param::count);

    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.id);
        auto* parameter = processor.parameters.getParameter (row.id);
        const auto name = parameter->getName (80);
        // The tree is walked again for each row, so no handler pointer is carried over from before
        // the changes the previous row made.
        auto all = elements();
        auto* found = element (name, all);
        ASSERT_NE (found, nullptr);
        auto& handler = *found->handler;
        EXPECT_EQ (handler.getRole(), row.role);
        EXPECT_EQ (found->group, row.group);

        // Created after the lookup and before the control is touched, so it counts only what this
        // row's operation causes.
        GestureCounter gestures (*parameter);
        const auto expectOneGesture = [&gestures]
        {
            EXPECT_EQ (gestures.begun, 1);
            EXPECT_EQ (gestures.ended, 1);
        };
        if (row.role == Role::slider)
        {
            // The host's text and unit; one step (up, or down from the top)
            // is the arrow key's step, as one gesture; the text follows.
            EXPECT_EQ (valueText (handler), hostText (row.id));
            auto* value = handler.getValueInterface();
            const auto before = parameter->getValue();
            // Stepping away from the nearer end keeps the step from being clamped: a value at 0.35
            // goes up, one at 0.5 or 1.0 goes down.
            const auto direction = before < 0.5f ? 1.0 : -1.0;
            value->setValue (value->getCurrentValue() + direction * value->getRange().getInterval());
            EXPECT_NE (parameter->getValue(), before);
            // A choice moves by a whole item, whose normalised size depends on the length of its
            // list, so for those it is enough that the value changed.
            if (dynamic_cast<juce::AudioParameterChoice*> (parameter) == nullptr)
            {
                const auto& range = parameter->getNormalisableRange();
                // The parameter may snap the stepped value to its own interval, so the tolerance
                // is one interval as a share of the range, plus float rounding. An interval of 0.1
                // over a span of 100 would allow 0.001.
                EXPECT_NEAR (parameter->getValue(), before + (float) direction * knobStep,
                             range.interval / (range.end - range.start) + 1.0e-5f);
            }
            EXPECT_EQ (valueText (handler), hostText (row.id));
        }
        else if (row.role == Role::toggleButton)
        {
            // Checked exactly when the parameter is on, also when it moves from outside.
            const auto on = parameter->getValue() > 0.5f;
            EXPECT_EQ (handler.getCurrentState().isChecked(), on);
            // The press is carried out as a posted click, so the parameter can change only once
            // the messages have been pumped.
            ASSERT_TRUE (handler.getActions().invoke (juce::AccessibilityActionType::press));
            pumpMessages (20);
            EXPECT_EQ (parameter->getValue() > 0.5f, ! on);
            EXPECT_EQ (handler.getCurrentState().isChecked(), ! on);
            // Counted before the value is set back below, so that only the press through the
            // accessibility action is judged.
            expectOneGesture();
            // Puts the switch back where it was found, this time from the processor's side, so the
            // checked state has to follow a change the control did not make.
            processor.set (row.id, on ? 1.0f : 0.0f);
            pumpMessages (50);
            EXPECT_EQ (handler.getCurrentState().isChecked(), on);
        }
        else
        {
            // One radio button an option, the current one checked; pressing another selects it.
            const auto options = handler.getChildren();
            auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter);
            // Has to hold before going on: the loop uses one index for both lists, and the wrap
            // below divides by the number of options.
            ASSERT_EQ ((int) options.size(), choice->choices.size());
            for (int k = 0; k < (int) options.size(); ++k)
            {
                EXPECT_EQ (options[(size_t) k]->getRole(), Role::radioButton);
                EXPECT_EQ (options[(size_t) k]->getTitle(), choice->choices[k]);
                EXPECT_EQ (options[(size_t) k]->getCurrentState().isChecked(), k == choice->getIndex());
            }
            // The next option, wrapping at the end: with three options and the last one current,
            // (2 + 1) % 3 gives 0. With two or more options it is never the current one.
            const auto other = (choice->getIndex() + 1) % (int) options.size();
            options[(size_t) other]->getActions().invoke (juce::AccessibilityActionType::press);
            pumpMessages (20);
            EXPECT_EQ (choice->getIndex(), other);
            // Ticked by hand so that the buttons are compared after an update, without depending
            // on when the timer next fires.
            editor->timerCallback();
            EXPECT_TRUE (options[(size_t) other]->getCurrentState().isChecked());
            expectOneGesture();
        }
        // A slider's step was made by a direct call to its value interface, so the count is
        // complete here without any pumping.
        if (row.role == Role::slider)
            expectOneGesture();
    }
}

TEST_F (Accessible, ValuesFollowAutomationAndPrograms)
{
    // One walk serves the whole test: the handlers read their values when asked, so the same
    // references show each later change.
    auto all = elements();
    auto& drive = *element ("Preamp drive", all)->handler;
    auto& top = *element ("Top frequency", all)->handler;
    auto& tape = *element ("Tape enabled", all)->handler;

    EXPECT_EQ (valueText (drive), "35.0 %");
    processor.set ("drive", 38.0f);
    // The values are plain ones: 38 is per cent of drive, and 3 is the index of an item in the
    // list of top frequencies.
    processor.set ("topFreq", 3.0f);
    pumpMessages (50);
    editor->timerCallback();
    EXPECT_EQ (valueText (drive), "38.0 %");
    EXPECT_EQ (valueText (top), hostText ("topFreq"));

    processor.setCurrentProgram (3); // Crush Stress: drive 85 %
    pumpMessages (50);
    // No tick is forced after the program change, so the pumped messages alone have to bring the
    // readings up to date.
    EXPECT_EQ (valueText (drive), "85.0 %");
    EXPECT_TRUE (tape.getCurrentState().isChecked());
}

TEST_F (Accessible, PresetControlsSayWhatTheyDoAndTheDisplayReadsTheName)
{
    auto all = elements();
    // A and B exclude each other and so are radio buttons, while copying and the rest are one-off
    // actions.
    const struct { const char* title; Role role; } keys[] {
        { "Previous preset", Role::button }, { "Next preset", Role::button }, { "New preset", Role::button },
        { "Save preset", Role::button }, { "Load preset", Role::button },
        { "Settings A", Role::radioButton }, { "Settings B", Role::radioButton }, { "Copy A to B", Role::button },
        { "Undo", Role::button }, { "Redo", Role::button },
    };
    for (const auto& [title, role] : keys)
    {
        auto* button = element (title, all);
        ASSERT_NE (button, nullptr) << title;
        EXPECT_EQ (button->handler->getRole(), role) << title;
        EXPECT_EQ (button->group, "Presets, compare and history") << title;
    }

    auto& display = *element ("Preset library", all)->handler;
    EXPECT_EQ (valueText (display), "Warm Lead");
    processor.set ("drive", 60.0f);
    editor->timerCallback();
    // The suffix comes from comparing the settings with the preset, so a single moved parameter is
    // enough to add it.
    EXPECT_EQ (valueText (display), "Warm Lead, modified");

    element ("New preset", all)->handler->getActions().invoke (juce::AccessibilityActionType::press);
    pumpMessages (20);
    editor->timerCallback();
    // No ", modified" follows although drive was moved just before: a new preset takes the present
    // settings as its starting point.
    EXPECT_EQ (valueText (display), "Untitled");
}

TEST_F (Accessible, MetersAreNamedReadOnlyValuesInDecibels)
{
    const struct { const char* title; const char* group; const char* quiet; } meters[] {
        { "Input level", "Input and output", "no signal" },
        { "Output level", "Input and output", "no signal" },
        { "Compressor gain reduction", "Compressor", "no reduction" },
        { "De-esser reduction", "De-esser", "no reduction" },
    };
    auto all = elements();
    for (const auto& meter : meters)
    {
        auto* found = element (meter.title, all);
        ASSERT_NE (found, nullptr) << meter.title;
        EXPECT_EQ (found->group, meter.group);
        EXPECT_EQ (found->handler->getRole(), Role::progressBar);
        EXPECT_TRUE (found->handler->getValueInterface()->isReadOnly());
        EXPECT_EQ (valueText (*found->handler), meter.quiet);
    }

    // A calm rate: the readings change on every fifteenth tick, not on each.
    processor.inputPeak = 0.5f;
    processor.compReduction = 3.24f;
    editor->timerCallback();
    // Starts at 1 for the tick just made, so after the loop it holds the number of the tick that
    // changed the reading. The bound of 40 ends the loop if the reading never changes, and the
    // upper limit below then fails.
    int ticks = 1;
    for (; valueText (*element ("Input level", all)->handler) == "no signal" && ticks < 40; ++ticks)
        editor->timerCallback();
    // A change on the very first tick would leave the count at 1, so this catches a reading that
    // is refreshed at once.
    EXPECT_GE (ticks, 2);
    EXPECT_LE (ticks, 15);
    // A peak of 0.5 is 20 * log10 (0.5) = -6.02 dB, read out in whole decibels; the reduction of
    // 3.24 keeps one decimal.
    EXPECT_EQ (valueText (*element ("Input level", all)->handler), "-6 dB");
    EXPECT_EQ (valueText (*element ("Compressor gain reduction", all)->handler), "3.2 dB");
}

TEST_F (Accessible, ModulesInPanelOrderAndTheControlsInTheKeyboardsOrder)
{
    juce::StringArray modules;
    // Only the direct children of the editor's handler are listed, so the canvas that holds the
    // modules must not appear as an element of its own between them.
    for (auto* child : editor->getAccessibilityHandler()->getChildren())
        modules.add (child->getTitle());
    EXPECT_EQ (modules.joinIntoString (", "),
               "Presets, compare and history, Preamp, Tape, Compressor, Tone equaliser, De-esser, Air band, Input and output");

    // The reader meets the controls in the order Tab walks them, each with a
    // name of its own.
    std::vector<juce::Component*> read;
    // Titles have to be unique because element() stops at the first match: a second control of the
    // same name could never be found by it.
    juce::StringArray names;
    for (auto& e : elements())
        if (isInteractive (e.handler->getRole()))
        {
            read.push_back (&e.handler->getComponent());
            EXPECT_TRUE (e.handler->getTitle().isNotEmpty());
            EXPECT_FALSE (names.contains (e.handler->getTitle())) << e.handler->getTitle();
            names.add (e.handler->getTitle());
        }
    // Compares length, order and identity at once, so a control that Tab reaches but a reader does
    // not, or the reverse, fails as well.
    EXPECT_EQ (read, editor->focusOrder);
}

TEST_F (Accessible, EveryElementIsWhereItIsDrawnAtEverySizeAndScale)
{
    // Where the control is printed: its canvas rectangle through the canvas's
    // transform into the editor, and on to the screen, at content scale 2 too.
    for (const auto& [width, scale] : { std::pair { 1100, 1.0f }, { 1600, 1.0f }, { 1864, 1.0f }, { 1600, 2.0f } })
    {
        editor->setScaleFactor (scale);
        // The height follows from the fixed ratio: 1100 gives 637, 1600 gives 927 and 1864 gives
        // 1080.
        editor->setSize (width, juce::roundToInt (width * 1080.0 / 1864.0));
        for (auto& e : elements())
        {
            auto& component = e.handler->getComponent();
            // This rectangle is in the canvas's own coordinates, before the canvas is scaled, so
            // the next step has to apply the transform itself.
            const auto onCanvas = editor->canvas.getLocalArea (&component, component.getLocalBounds()).toFloat();
            const auto printed = editor->localAreaToGlobal (onCanvas.transformedBy (editor->canvas.getTransform()));
            const auto actual = component.getScreenBounds().toFloat();
            const auto where = e.handler->getTitle() + " at " + juce::String (width) + " x" + juce::String (scale);
            // Component bounds are whole pixels, while the printed rectangle is not rounded after
            // scaling. The allowance grows with the content scale, to 3 pixels at scale 2.
            EXPECT_NEAR (actual.getX(), printed.getX(), 1.5f * scale) << where;
            EXPECT_NEAR (actual.getRight(), printed.getRight(), 1.5f * scale) << where;
            EXPECT_NEAR (actual.getBottom(), printed.getBottom(), 1.5f * scale) << where;
            // Taking 2 pixels off each side lets rounding push an element at the rim slightly over
            // the editor's edge.
            EXPECT_TRUE (editor->getScreenBounds().contains (actual.getSmallestIntegerContainer().reduced (2))) << where;
        }
    }
}
