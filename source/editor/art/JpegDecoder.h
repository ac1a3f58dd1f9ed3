#pragma once

#include <juce_graphics/juce_graphics.h>

namespace hardware
{
// Decodes a JPEG straight into an RGB image, reduced by 1, 2, 4 or 8 in the
// decoder itself (far cheaper than decoding in full and scaling down). An
// invalid image when the data is not a JPEG the decoder can read.
juce::Image decodeJpeg (const void* data, size_t size, int reduction);
} // namespace hardware
