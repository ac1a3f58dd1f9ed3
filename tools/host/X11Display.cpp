#include "X11Display.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <unistd.h>

namespace x11
{
namespace
{
// Display numbers well away from :0, which the framework falls back to when no
// display is set: a process that needs no window must never attach to a
// virtual display that another process is about to stop.
constexpr int firstDisplayNumber = 100, displayNumbers = 400;

// The screen holds the largest window at a content scale of 2.
constexpr int screenWidth = 3840, screenHeight = 2200, screenDepth = 24;

bool givenDisplayFits()
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return false;
    const int screen = DefaultScreen (display);
    const bool fits = DisplayWidth (display, screen) >= screenWidth && DisplayHeight (display, screen) >= screenHeight
                   && DefaultDepth (display, screen) >= screenDepth;
    XCloseDisplay (display);
    return fits;
}
} // namespace

HeadlessDisplay::HeadlessDisplay (bool displayFitForTests)
{
    if (std::getenv ("DISPLAY") != nullptr && (! displayFitForTests || givenDisplayFits()))
        return;

    // Parallel processes start from different numbers; a number already taken
    // makes the server exit at once, and the next one is tried.
    const auto start = (int) (getpid() % displayNumbers);
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        const auto number = juce::String (firstDisplayNumber + (start + attempt) % displayNumbers);
        auto candidate = std::make_unique<juce::ChildProcess>();

        // -displayfd prints the number once the server accepts connections.
        const auto screen = juce::String (screenWidth) + "x" + juce::String (screenHeight) + "x" + juce::String (screenDepth);
        if (! candidate->start ({ "Xvfb", ":" + number, "-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp" },
                                juce::ChildProcess::wantStdOut))
        {
            result = juce::Result::fail ("no usable display is set and Xvfb could not be started");
            return;
        }

        juce::String reported;
        char c = 0;
        while (candidate->readProcessOutput (&c, 1) == 1 && c != '\n')
            reported << c;

        if (reported == number)
        {
            server = std::move (candidate);
            setenv ("DISPLAY", (":" + number).toRawUTF8(), 1);
            return;
        }
    }

    result = juce::Result::fail ("Xvfb found no free display");
}

HeadlessDisplay::~HeadlessDisplay()
{
    if (server != nullptr)
        server->kill();
}

void installQuietErrorHandler()
{
    XSetErrorHandler ([] (Display*, XErrorEvent*) { return 0; });
}

juce::Image captureWindow (juce::ComponentPeer& window)
{
    auto* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    const auto handle = (::Window) reinterpret_cast<juce::pointer_sized_uint> (window.getNativeHandle());
    XWindowAttributes attributes {};
    juce::Image image;

    if (XGetWindowAttributes (display, handle, &attributes) != 0)
    {
        // Without a compositor the screen holds the plug-in's child windows
        // too, which is what a user sees.
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates (display, handle, attributes.root, 0, 0, &x, &y, &child);

        if (auto* shot = XGetImage (display, attributes.root, x, y, (unsigned) attributes.width,
                                    (unsigned) attributes.height, AllPlanes, ZPixmap))
        {
            image = juce::Image (juce::Image::RGB, attributes.width, attributes.height, false);
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

            for (int row = 0; row < attributes.height; ++row)
                for (int column = 0; column < attributes.width; ++column)
                {
                    const auto pixel = XGetPixel (shot, column, row);
                    pixels.setPixelColour (column, row, juce::Colour ((juce::uint8) ((pixel & shot->red_mask) >> 16),
                                                                      (juce::uint8) ((pixel & shot->green_mask) >> 8),
                                                                      (juce::uint8) (pixel & shot->blue_mask)));
                }

            XDestroyImage (shot);
        }
    }

    XCloseDisplay (display);
    return image;
}
} // namespace x11
