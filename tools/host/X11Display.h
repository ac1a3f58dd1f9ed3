#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The X11 side of showing a plug-in window without a desktop.
namespace x11
{
// A virtual frame buffer started for this process when no display is set;
// it is stopped again when the object is destroyed.
class HeadlessDisplay
{
public:
    HeadlessDisplay();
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
