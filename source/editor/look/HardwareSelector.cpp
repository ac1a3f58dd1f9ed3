/*
 * Turns vertical drags and wheel turns into whole steps for onStep, measuring a drag from
 * lastDrag, which mouseDown() sets and a delivered step moves.
 */
#include "HardwareSelector.h"

#include "../art/ArtResources.h"
#include "Filmstrip.h"

void HardwareSelector::paintButton (juce::Graphics& g, bool, bool)
{
    hardware::drawFilmstripFrame (g, "knob_" + id + ".jpg", position, getLocalBounds());
}

void HardwareSelector::mouseDown (const juce::MouseEvent& e)
{
    dragged = false;
    lastDrag = e.position;
    juce::Button::mouseDown (e);
}

void HardwareSelector::mouseDrag (const juce::MouseEvent& e)
{
    // Only a whole step moves the reference point, so slow drags accumulate.
    const auto steps = (int) ((lastDrag.y - e.position.y) / pixelsPerStep);

    if (steps != 0 && onStep)
    {
        onStep (steps);
        // The reference jumps to the pointer: 30 pixels up gives (int) 2.5 = 2 steps, and the next
        // drag counts from there.
        lastDrag = e.position;
        dragged = true;
    }

    juce::Button::mouseDrag (e);
}

void HardwareSelector::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (onStep && wheel.deltaY != 0.0f)
        onStep (wheel.deltaY > 0.0f ? 1 : -1);
}
