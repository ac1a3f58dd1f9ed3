#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The X11 side of showing a plug-in window without a desktop.
namespace x11
{
// A virtual frame buffer started for this process when no display is set (or
// one unfit for window tests); it is stopped again when the object is destroyed.
class HeadlessDisplay
{
public:
    // displayFitForTests: a display the environment names is replaced too
    // when it cannot hold the largest editor window at a content scale of 2
    // in 24-bit colour, as xvfb-run's default screen cannot; window tests
    // compare such captures. Tools keep the display they are given, which
    // their caller drives.
    explicit HeadlessDisplay (bool displayFitForTests = false);
    ~HeadlessDisplay();

    juce::Result status() const { return result; }

private:
    std::unique_ptr<juce::ChildProcess> server;
    juce::Result result = juce::Result::ok();
};

// Xlib ends the process on any protocol error by default; a host without a
// window manager meets some (atoms that do not exist, for example), so they
// are ignored, as a desktop host does.
void installQuietErrorHandler();

// What the screen shows in a top-level window, child windows included.
juce::Image captureWindow (juce::ComponentPeer& window);
} // namespace x11
