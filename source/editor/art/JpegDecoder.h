#pragma once

#include <juce_graphics/juce_graphics.h>

#include <atomic>

namespace hardware
{
// Decodes a JPEG straight into an RGB image, reduced by 1, 2, 4 or 8 in the
// decoder itself (far cheaper than decoding in full and scaling down). An
// invalid image when the data is not a JPEG the decoder can read, or when
// `cancelled` was set before the last row.
juce::Image decodeJpeg (const void* data, size_t size, int reduction, const std::atomic<bool>* cancelled = nullptr);

// Frame `frame` of `frameCount` equal frames side by side: the same pixels as
// that frame's columns of decodeJpeg's image. When the JPEG has restart
// markers at an interval that divides its rows of blocks, only the intervals
// under the frame are decoded, a small part of a long filmstrip; otherwise
// the whole image is decoded and the frame copied out.
juce::Image decodeJpegFrame (const void* data, size_t size, int reduction, int frame, int frameCount);

// Whether decodeJpegFrame can skip the other frames of this JPEG.
bool hasFrameRestarts (const void* data, size_t size);
} // namespace hardware
