#pragma once

#include <juce_graphics/juce_graphics.h>

namespace hardware
{
// An RGB image of width x height whose every pixel is the average of the
// part of `source` under it, when `area` of the source (in source pixels) is
// stretched over the whole result. Pixels whose centre lies outside the
// source are black. Made for the window's background: a few milliseconds for a
// full-window photograph, where the framework's general transformed drawing
// resamples at a fraction of that speed.
juce::Image scaleArea (const juce::Image& source, juce::Rectangle<float> area, int width, int height);
} // namespace hardware
