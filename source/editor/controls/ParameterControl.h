#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

// What every control that moves a parameter shares, whatever it looks like:
// a right-click asks for the parameter's menu instead of moving the control,
// and keys go to the editor's keyboard handling before the framework's own.
// The component's name is its parameter's ID.
class ParameterControlOwner
{
public:
    virtual ~ParameterControlOwner() = default;
    virtual void showParameterMenu (juce::Component& control) = 0;
    virtual bool controlKeyPressed (juce::Component& control, const juce::KeyPress&) = 0;

    // The parameter a control moves, or none.
    virtual juce::RangedAudioParameter* parameterOf (juce::Component& control) const = 0;

    // Sets a control's parameter as one change gesture, so that a host
    // writing automation records it.
    virtual void setAsGesture (juce::RangedAudioParameter&, float normalisedValue) = 0;

    // Around what the user does with a control, for the undo history: a
    // press to its release, a wheel turn (those with one burst key join).
    virtual void beginUserStep() = 0;
    virtual void endUserStep (const juce::String& burstKey) = 0;
};

template <typename Control>
class ParameterControl : public Control
{
public:
    using Control::Control;

    void mouseDown (const juce::MouseEvent& e) override
    {
        auto* owner = this->template findParentComponentOfClass<ParameterControlOwner>();
        if (! e.mods.isPopupMenu())
        {
            if (owner != nullptr && ! std::exchange (userStepOpen, true))
                owner->beginUserStep();
            Control::mouseDown (e);
        }
        else if (owner != nullptr)
        {
            owner->showParameterMenu (*this);
        }
    }

    // The button that opened the menu never drags or clicks the control.
    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! e.mods.isPopupMenu())
            Control::mouseDrag (e);
    }

    // The step a press began ends with its release, whatever buttons the
    // release reports.
    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! e.mods.isPopupMenu())
            Control::mouseUp (e);
        if (std::exchange (userStepOpen, false))
            if (auto* owner = this->template findParentComponentOfClass<ParameterControlOwner>())
                owner->endUserStep ({});
    }

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override
    {
        auto* owner = this->template findParentComponentOfClass<ParameterControlOwner>();
        if (owner != nullptr)
            owner->beginUserStep();
        Control::mouseWheelMove (e, wheel);
        if (owner != nullptr)
            owner->endUserStep (this->getComponentID() + " wheel");
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (auto* owner = this->template findParentComponentOfClass<ParameterControlOwner>())
            if (owner->controlKeyPressed (*this, key))
                return true;
        return Control::keyPressed (key);
    }

private:
    bool userStepOpen = false;
};

// One arrow-key step of a knob, as a share of its travel; Shift is finer.
inline constexpr float knobStep = 0.01f, fineKnobStep = 0.001f;

// A slider for assistive technology, whatever it looks like: named after its
// parameter, reading the value as the host shows it ("38.0 %"), and set, or
// stepped by the keyboard's step, as one change gesture.
std::unique_ptr<juce::AccessibilityHandler> makeParameterSliderHandler (juce::Component& control);

// A knob or a stepped selector: a parameter control that reads as a slider.
template <typename Control>
class ValueControl : public ParameterControl<Control>
{
public:
    using ParameterControl<Control>::ParameterControl;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override
    {
        return makeParameterSliderHandler (*this);
    }
};

// A key of the panel that acts rather than moves a parameter (NEW, SAVE,
// the compare and history keys): Space presses it from the keyboard, as it
// presses the parameters' keys, and so does Return.
class PanelKey : public juce::TextButton
{
public:
    using juce::TextButton::TextButton;

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (key == juce::KeyPress (juce::KeyPress::spaceKey) || key == juce::KeyPress (juce::KeyPress::returnKey))
        {
            triggerClick();
            return true;
        }
        return juce::TextButton::keyPressed (key);
    }
};
