#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The stepped selector knob of a switched frequency: drawn as a filmstrip
// frame at `position`, stepped by vertical drags (12 pixels a step) and by the
// wheel (one step a notch); a click without a drag opens the option menu.
class HardwareSelector : public juce::Button
{
public:
    explicit HardwareSelector (const juce::String& buttonName) : juce::Button (buttonName) {}

    void paintButton (juce::Graphics&, bool isHighlighted, bool isDown) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    juce::String id;
    float position = 0.0f;
    bool dragged = false;
    juce::Point<float> lastDrag;
    std::function<void (int)> onStep;

    static constexpr float pixelsPerStep = 12.0f;
};
