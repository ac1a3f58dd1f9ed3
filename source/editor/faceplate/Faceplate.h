#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace hardware
{
// The compressor panel region of the embedded document, in canvas pixels: where
// the Opto panel photograph is drawn.
juce::Rectangle<int> compressorPanel();

// How many segments a meter lights: the de-esser ladder (8 over 0..18 dB) and
// the peak bars (22 over -60..0 dBFS, from a linear peak).
int ladderSegments (float reductionDb);
int barSegments (float peak);

// The needle's angle for a gain reduction in dB: 1.12 rad right of vertical at
// 0 dB to 1.12 rad left at 24 dB, clamped to the dial.
float needleAngle (float reductionDb);

// Draws the meter called `key` of the layout's `meters` at the value shown;
// nothing when the clip region misses it. The graphics context is in canvas
// pixels.
void drawMeter (juce::Graphics&, const juce::var& meters, const char* key, float value, bool reduction);
} // namespace hardware
