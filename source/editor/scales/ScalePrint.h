#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The print over the controls: every legend, then every calibrated scale,
// from the "labels" and "scales" arrays of the layout object.
namespace hardware
{
// canvasTransform maps the canvas to g's space; an editor passes it rather
// than adding it to g, so that only print in its repainted areas is drawn
// (callers whose g carries it already leave it out). compModel is the compressor
// model's index (0 FET, 1 Opto, 2 Series), which retitles the compressor and
// darkens its print on the light Opto panel; bodyFreqIndex is the body
// frequency selector's index, whose options below bodyFreqFirstDetentOption
// are printed at its first detent. Only legends, ticks and numbers that meet
// the clip region are drawn.
void paintLegendsAndScales (juce::Graphics& g, const juce::var& layout, int compModel, int bodyFreqIndex,
                            const juce::AffineTransform& canvasTransform = {});
} // namespace hardware
