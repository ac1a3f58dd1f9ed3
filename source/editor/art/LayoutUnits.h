#pragma once

// Layout units, in which the layout document places everything: origin at
// the canvas centre, x to the right, y upward. The canvas is 2000 x 1280
// pixels, y down, and 17.8 units wide.
namespace hardware
{
inline constexpr double canvasWidthPixels = 2000.0;
inline constexpr double canvasWidthUnits = 17.8;

// Where the layout origin lies, in units from the canvas's left and top edges.
inline constexpr double originFromLeft = 8.9;
inline constexpr double originFromTop = 5.696;

// The part of the canvas the window shows, in canvas pixels: the art around
// it is bleed for the seams. The window scales this width to its own.
inline constexpr float visibleCanvasLeft = 68.0f, visibleCanvasTop = 100.0f, visibleCanvasWidth = 1864.0f;

// A length in layout units as canvas pixels. Callers compute in float or in
// double as their pixel rounding was settled; either way the length is
// multiplied by the canvas width before it is divided, in that type.
template <typename Number>
constexpr Number canvasLength (Number layoutUnits)
{
    return layoutUnits * (Number) canvasWidthPixels / (Number) canvasWidthUnits;
}

// A layout position's canvas coordinates, in the type of the position.
template <typename Number>
constexpr Number canvasX (Number layoutX)
{
    return canvasLength (layoutX + (Number) originFromLeft);
}

template <typename Number>
constexpr Number canvasY (Number layoutY)
{
    return canvasLength ((Number) originFromTop - layoutY);
}
} // namespace hardware
