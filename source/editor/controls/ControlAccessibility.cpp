/*
 * Describes the editor's controls, groups, meters and preset box to screen readers through the
 * framework's accessibility handlers. A parameter control is read and set through the
 * ParameterControlOwner above it, which is looked up anew on each query. Meters and the preset box
 * offer read-only text instead; a meter's text is a stored copy that changes only in refresh,
 * which also announces the change. Groups gather controls under a title without moving them on
 * screen, and the canvas takes itself out of what the reader sees.
 */
#include "ControlAccessibility.h"

#include "ParameterControl.h"

namespace
{
// Values here are the parameter's normalised 0 to 1, not its own units; the text methods carry the
// units. With no owner above the control, or no parameter for it, reads give 0 or empty text and
// writes do nothing.
class ParameterSliderValue : public juce::AccessibilityValueInterface
{
public:
    explicit ParameterSliderValue (juce::Component& controlToRead) : control (controlToRead) {}

    bool isReadOnly() const override { return false; }

    double getCurrentValue() const override
    {
        const auto* parameter = controlledParameter();
        return parameter != nullptr ? (double) parameter->getValue() : 0.0;
    }

    void setValue (double normalised) override
    {
        if (auto* owner = control.findParentComponentOfClass<ParameterControlOwner>())
            if (auto* parameter = owner->parameterOf (control))
                owner->setAsGesture (*parameter, (float) normalised);
    }

    // The host's own text and unit, with a plain minus sign: "-6.0 dB".
    juce::String getCurrentValueAsString() const override
    {
        const auto* parameter = controlledParameter();
        if (parameter == nullptr)
            return {};
        auto text = parameter->getCurrentValueAsText();
        // A parameter without a label is read without a trailing space.
        if (parameter->getLabel().isNotEmpty())
            text << " " << parameter->getLabel();
        return text;
    }

    void setValueAsString (const juce::String& text) override
    {
        // getValueForText gives a normalised value, which is what setValue expects.
        if (const auto* parameter = controlledParameter())
            setValue (parameter->getValueForText (text.upToLastOccurrenceOf (" " + parameter->getLabel(), false, false)));
    }

    AccessibleValueRange getRange() const override
    {
        // A knob steps as the arrow keys step it; a selector by one position.
        const auto* choice = dynamic_cast<juce::AudioParameterChoice*> (controlledParameter());
        const auto options = choice != nullptr ? choice->choices.size() : 0;
        // Five options give a step of 0.25, so the positions are 0, 0.25, 0.5, 0.75 and 1. The
        // test for more than one option also keeps the division away from zero; a choice with
        // fewer falls back to the knob's step.
        return { { 0.0, 1.0 }, options > 1 ? 1.0 / (options - 1) : (double) knobStep };
    }

private:
    juce::RangedAudioParameter* controlledParameter() const
    {
        // The search climbs through any number of parents, so the control need not be a direct
        // child of its owner.
        auto* owner = control.findParentComponentOfClass<ParameterControlOwner>();
        return owner != nullptr ? owner->parameterOf (control) : nullptr;
    }

    // The component owns its handler and the handler owns this object, so the reference stays
    // valid.
    juce::Component& control;
};

// The function runs on every query, so what it captures must live as long as the handler.
class ReadOnlyText : public juce::AccessibilityTextValueInterface
{
public:
    explicit ReadOnlyText (std::function<juce::String()> textToRead) : read (std::move (textToRead)) {}

    bool isReadOnly() const override { return true; }
    juce::String getCurrentValueAsString() const override { return read(); }
    void setValueAsString (const juce::String&) override {}

private:
    std::function<juce::String()> read;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> makeParameterSliderHandler (juce::Component& control)
{
    return std::make_unique<juce::AccessibilityHandler> (
        control, juce::AccessibilityRole::slider, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces { std::make_unique<ParameterSliderValue> (control) });
}

//==============================================================================
ControlGroup::ControlGroup (const juce::String& title, juce::Rectangle<int> area)
{
    setTitle (title);
    setBounds (area);
    // Clicks on the group's empty area fall through to what lies behind it, while its children
    // still receive theirs.
    setInterceptsMouseClicks (false, true);
    // A container for a screen reader's walk, not for the keyboard's: the
    // editor moves the keyboard focus itself.
    setFocusContainerType (FocusContainerType::focusContainer);
}

void ControlGroup::adopt (juce::Component& control)
{
    // Bounds and parent are read before addAndMakeVisible, which makes this group the parent. For
    // a group at (100, 50), a sibling control at (120, 80) ends up at (20, 30) and stays where it
    // was on screen. A control without a parent keeps its bounds, now relative to the group.
    const auto area = control.getBoundsInParent();
    const auto* parent = control.getParentComponent();
    addAndMakeVisible (control);
    control.setBounds (parent != nullptr ? getLocalArea (parent, area) : area);
}

std::unique_ptr<juce::AccessibilityHandler> ControlGroup::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
}

//==============================================================================
MeterReading::MeterReading (const juce::String& title, std::function<juce::String()> text)
    : readText (std::move (text))
{
    setTitle (title);
    setInterceptsMouseClicks (false, false);
    // The function is called during construction, so whatever it reads must already exist.
    // Starting from the current text also keeps the first refresh silent unless something changed.
    currentText = readText();
}

void MeterReading::refresh()
{
    auto latest = readText();
    if (latest == currentText)
        return;

    // Stored before the event is sent, so a reader that asks back at once gets the new text. It is
    // stored even when there is no handler to notify.
    currentText = std::move (latest);
    if (auto* handler = getAccessibilityHandler())
        handler->notifyAccessibilityEvent (juce::AccessibilityEvent::valueChanged);
}

std::unique_ptr<juce::AccessibilityHandler> MeterReading::createAccessibilityHandler()
{
    // The handler reads currentText rather than calling readText, so the reader hears the same
    // text that refresh last compared and announced.
    return std::make_unique<juce::AccessibilityHandler> (
        *this, juce::AccessibilityRole::progressBar, juce::AccessibilityActions{},
        juce::AccessibilityHandler::Interfaces { std::make_unique<ReadOnlyText> ([this] { return currentText; }) });
}

//==============================================================================
namespace
{
class PresetDisplayHandler : public juce::AccessibilityHandler
{
public:
    // Pressing and asking for the menu both open the popup. The spoken text is used when the box
    // has such a function, else the text it shows.
    explicit PresetDisplayHandler (PresetDisplay& box)
        : juce::AccessibilityHandler (box, juce::AccessibilityRole::comboBox,
                                      juce::AccessibilityActions()
                                          .addAction (juce::AccessibilityActionType::press, [&box] { box.showPopup(); })
                                          .addAction (juce::AccessibilityActionType::showMenu, [&box] { box.showPopup(); }),
                                      Interfaces { std::make_unique<ReadOnlyText> ([&box] { return box.spokenText ? box.spokenText() : box.getText(); }) }),
          display (box)
    {
    }

    juce::AccessibleState getCurrentState() const override
    {
        // The base state is extended, not replaced, so focus and the other flags the framework
        // sets are kept.
        auto state = juce::AccessibilityHandler::getCurrentState().withExpandable();
        return display.isPopupActive() ? state.withExpanded() : state.withCollapsed();
    }

private:
    PresetDisplay& display;
};
} // namespace

std::unique_ptr<juce::AccessibilityHandler> PresetDisplay::createAccessibilityHandler()
{
    return std::make_unique<PresetDisplayHandler> (*this);
}

std::unique_ptr<juce::AccessibilityHandler> ControlCanvas::createAccessibilityHandler()
{
    // An ignored component is left out of the accessibility tree, but its children still appear
    // there, under the nearest parent that is not ignored.
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::ignored);
}
