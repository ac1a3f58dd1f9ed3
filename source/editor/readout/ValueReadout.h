#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The exact value of a control, on demand: a small plate in the hardware's
// colours that appears while a control is dragged, wheeled or stepped from the
// keyboard, and once the pointer has rested on it for half a second. It holds
// for a second after the gesture ends or the pointer leaves, then fades.
//
// It draws nothing and repaints nothing while hidden; while shown it repaints
// only its own area, and only when its text, place or fade changed.
class ValueReadout : private juce::MouseListener
{
public:
    struct Reading
    {
        juce::String name, value; // value with its unit, as the host shows it
        bool isEmpty() const { return name.isEmpty(); }
    };

    // `describe` gives the reading of a control, or an empty one for a
    // component that moves no parameter. The readout watches every mouse
    // event inside `editor`.
    ValueReadout (juce::Component& editor, std::function<Reading (juce::Component&)> describe);
    ~ValueReadout() override;

    // The editor's tick: the hover delay, readings changed by the host, the fade.
    void tick (double nowMs);

    // Shows the control's reading and starts the hold: a keyboard step, a
    // wheel turn, a press.
    void show (juce::Component& control, double nowMs);

    void paint (juce::Graphics&) const;

    bool isShowing() const { return shown; }
    juce::Component* shownControl() const { return control.getComponent(); }
    juce::String text() const { return reading.name + " " + reading.value; }
    juce::Rectangle<int> area() const { return bounds.getSmallestIntegerContainer(); }
    float opacity() const { return alpha; }

    // Where a plate of `size` goes for a control: above it, else below, else
    // beside it, always inside `window` and never over the control.
    static juce::Rectangle<float> place (juce::Rectangle<float> controlArea, juce::Point<float> size,
                                         juce::Rectangle<float> window, float gap);

    static constexpr double hoverDelayMs = 500.0, holdMs = 1000.0, fadeMs = 300.0;

private:
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    bool describes (juce::Component*) const;
    void update (double nowMs);
    void hide();
    juce::Font font() const;

    juce::Component& editor;
    std::function<Reading (juce::Component&)> describe;

    juce::Component::SafePointer<juce::Component> control, hovered;
    double hoverSince = 0.0, lastActive = 0.0;
    bool pressed = false, shown = false;
    Reading reading;
    juce::Rectangle<float> bounds;
    float alpha = 0.0f;
};
