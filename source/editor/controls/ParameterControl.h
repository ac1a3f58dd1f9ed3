#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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
};

template <typename Control>
class ParameterControl : public Control
{
public:
    using Control::Control;

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! e.mods.isPopupMenu())
            Control::mouseDown (e);
        else if (auto* owner = this->template findParentComponentOfClass<ParameterControlOwner>())
            owner->showParameterMenu (*this);
    }

    // The button that opened the menu never drags or clicks the control.
    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (! e.mods.isPopupMenu())
            Control::mouseDrag (e);
    }

    void mouseUp (const juce::MouseEvent& e) override
    {
        if (! e.mods.isPopupMenu())
            Control::mouseUp (e);
    }

    bool keyPressed (const juce::KeyPress& key) override
    {
        if (auto* owner = this->template findParentComponentOfClass<ParameterControlOwner>())
            if (owner->controlKeyPressed (*this, key))
                return true;
        return Control::keyPressed (key);
    }
};
