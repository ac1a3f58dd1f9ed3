#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What a screen reader finds in the editor besides the controls themselves:
// named groups, the meters as read-only values, and the preset display.

// A named group (a module, a selector's row of keys): it draws nothing and
// lets the mouse through to its controls, which lie inside it.
class ControlGroup : public juce::Component
{
public:
    ControlGroup (const juce::String& title, juce::Rectangle<int> area);

    // Moves a control into the group, keeping where it sits in the parent.
    void adopt (juce::Component& control);

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

// A meter as a read-only value ("-12 dB", "no signal"), at the meter's place.
// It draws nothing: the editor paints the meters. Its text changes only when
// refresh is called, which the editor does at a calm rate, and a change is
// told to assistive technology once.
class MeterReading : public juce::Component
{
public:
    MeterReading (const juce::String& title, std::function<juce::String()> text);

    void refresh();
    const juce::String& text() const { return currentText; }

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    std::function<juce::String()> readText;
    juce::String currentText;
};

// The preset box: it reads as the preset's name, with "modified" where the
// panel shows its mark, or as the message it shows for a few seconds.
class PresetDisplay : public juce::ComboBox
{
public:
    std::function<juce::String()> spokenText;

    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};

// The canvas that carries every control: not an element of its own for a
// screen reader, only the place its children sit.
class ControlCanvas : public juce::Component
{
public:
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;
};
