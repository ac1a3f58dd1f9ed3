#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The Win32 side of showing a plug-in window. Windows always has a desktop
// (under Wine, the X display it is given), so only the capture is needed.
namespace win32
{
// What the screen shows in a top-level window's client area, child windows
// included.
juce::Image captureWindow (juce::ComponentPeer& window);
} // namespace win32
