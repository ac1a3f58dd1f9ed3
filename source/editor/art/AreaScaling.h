#pragma once

#include <juce_graphics/juce_graphics.h>

namespace hardware
{
// Fills an RGB image so that its every pixel is the average of the part of
// `source` under it, when `area` of the source (in source pixels) is
// stretched over the whole destination. Pixels whose centre lies outside the
// source are black. Made for the window's background: a few milliseconds for
// a full-window photograph, where the framework's general transformed
// drawing resamples at a fraction of that speed. The destination may be a
// clipped part of a larger image, so a live resize reuses one allocation.
void scaleArea (const juce::Image& source, juce::Rectangle<float> area, const juce::Image& destination);
} // namespace hardware
