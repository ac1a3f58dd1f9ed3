#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The editor's palette and its one typeface, the compiled-in Figtree face.
namespace hardware
{
inline const juce::Colour cream { 0xffeee4d0 }; // legends, unlit key text, preset text
inline const juce::Colour gold { 0xffe5b96b };  // lit key text, lit meter segments
inline const juce::Colour dark { 0xff292824 };  // popup menu background

// Made once per process from the embedded font; shared by every editor.
juce::Typeface::Ptr hardwareTypeface();

// Figtree at this height (drawing units: canvas pixels on the canvas). Fonts
// are cached by height to 1/100 and kept for the life of the process; message
// thread only.
juce::Font hardwareFont (float height);
} // namespace hardware
