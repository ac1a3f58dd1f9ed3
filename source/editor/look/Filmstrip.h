#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace hardware
{
constexpr int filmstripFrames = 61;

// The frame of a 61-frame filmstrip that shows proportion p (0..1): the
// nearest frame, halves to even, clamped to the strip.
int filmstripFrame (float proportion);

// Draws that frame of the named strip over the whole of `target`; nothing
// when there is no such art.
void drawFilmstripFrame (juce::Graphics&, const juce::String& stripName, float proportion, juce::Rectangle<int> target);
} // namespace hardware
