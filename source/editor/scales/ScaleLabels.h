#pragma once

#include "../art/ArtResources.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// The numbers of a calibrated scale, placed around their knob. Painting and
// the clearance check share them, so what is checked is what is printed.
namespace hardware
{
// Scale positions are angles in radians, clockwise from straight up: the
// normalised position t in 0..1 sits at t * scaleSweep + scaleStart, the same
// sweep as the knobs' rotary range and their filmstrip frames.
inline constexpr float scaleSweep = 4.7f;
inline constexpr float scaleStart = -2.35f;

// One labelled value of a scale, in canvas pixels.
struct ScaleLabel
{
    juce::Rectangle<float> bounds; // text box, centred on centre
    juce::Point<float> centre;
    float angle = 0.0f;            // scale angle of the value
    juce::String text;             // the printed number
};

// One record per element of the scale's "values", in order. An extra value of
// 0 or more replaces the number of a detented scale's first position (the low
// options of a selector share that detent); -1 means none. Message thread
// only: the boxes are measured with the hardware font.
std::vector<ScaleLabel> scaleLabels (const juce::var& scale, float extra);
} // namespace hardware

using hardware::ScaleLabel;
