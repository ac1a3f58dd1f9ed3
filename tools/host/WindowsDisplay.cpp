#include "WindowsDisplay.h"

#include <windows.h>

namespace win32
{
juce::Image captureWindow (juce::ComponentPeer& window)
{
    const auto handle = static_cast<HWND> (window.getNativeHandle());
    RECT client {};
    if (handle == nullptr || ! GetClientRect (handle, &client))
        return {};

    const auto width = (int) (client.right - client.left), height = (int) (client.bottom - client.top);
    // The framework passes a component's repaints to the window when the
    // display reports a vertical blank, which Wine on a virtual X display
    // never does: the window would show its first paint only. Painting the
    // window and its children (the plug-in's among them) now brings it up to
    // date wherever it runs.
    RedrawWindow (handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);

    // The window's own surface holds its child windows too, whether or not
    // another window covers it.
    auto* screen = GetDC (handle);
    auto* memory = CreateCompatibleDC (screen);

    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof (format.bmiHeader);
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height; // rows from the top
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;

    void* bits = nullptr;
    auto* bitmap = CreateDIBSection (screen, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    juce::Image image;

    if (bitmap != nullptr)
    {
        auto* previous = SelectObject (memory, bitmap);

        if (BitBlt (memory, 0, 0, width, height, screen, 0, 0, SRCCOPY))
        {
            GdiFlush();
            image = juce::Image (juce::Image::RGB, width, height, false);
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            const auto* source = static_cast<const juce::uint8*> (bits);

            // Blue, green, red and an unused byte per pixel.
            for (int row = 0; row < height; ++row)
                for (int column = 0; column < width; ++column)
                {
                    const auto* pixel = source + 4 * ((size_t) row * (size_t) width + (size_t) column);
                    pixels.setPixelColour (column, row, juce::Colour (pixel[2], pixel[1], pixel[0]));
                }
        }

        SelectObject (memory, previous);
        DeleteObject (bitmap);
    }

    DeleteDC (memory);
    ReleaseDC (handle, screen);
    return image;
}
} // namespace win32
