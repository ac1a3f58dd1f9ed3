/*
 * Turns one scale entry of the layout into number labels ready to paint or measure. Each value is
 * mapped to a position on the sweep, then to an angle, and the angle and label radius give the
 * centre of a box sized from the hardware font. The printed text is chosen apart from the
 * position, so a replaced number stays where the stored value sits.
 */
#include "ScaleLabels.h"

#include "../look/HardwareFonts.h"

#include <cmath>

namespace hardware
{
namespace
{
// Whole numbers print without decimals, anything else with exactly one, so
// that 2.0004 reads 2 while 2.01 reads 2.0 and 0.8 reads 0.8.
juce::String numberText (float shown)
{
    const auto whole = std::round (shown);

    // "%.0f" prints any whole number in full, where an int could overflow;
    // adding 0 turns a rounded -0 into 0.
    if (std::abs (shown - whole) < 0.001f)
        return juce::String::formatted ("%.0f", (double) (whole + 0.0f));

    return juce::String (shown, 1);
}
} // namespace

std::vector<ScaleLabel> scaleLabels (const juce::var& scale, float extra)
{
    const auto cx = (float) arrayNumber (scale["center"], 0), cy = (float) arrayNumber (scale["center"], 1);
    const auto lo = (float) arrayNumber (scale["range"], 0), hi = (float) arrayNumber (scale["range"], 1);
    const auto labelRadius = (float) scale["label_radius"];
    const bool detents = scale["detents"];
    const bool kiloHertz = scale["unit"].toString() == "kHz";
    const auto font = hardwareFont (canvasLength ((float) scale["font_size"]));

    std::vector<ScaleLabel> labels;
    const auto* values = scale["values"].getArray();
    if (values == nullptr)
        return labels;

    const auto count = values->size();
    labels.reserve ((size_t) count);

    for (int k = 0; k < count; ++k)
    {
        const auto value = (float) (*values)[k];
        // Detented values are spread evenly by index, so five of them sit at 0, 0.25, 0.5, 0.75
        // and 1. Otherwise the value's place in the range counts: 5 in a range of 0 to 10 gives
        // 0.5, an angle of 0, straight up.
        const auto t = detents ? (float) k / (float) (count - 1) : (value - lo) / (hi - lo);
        const auto angle = t * scaleSweep + scaleStart;

        // The extra value is printed as given, without the kilohertz division that turns 2500 into
        // 2.5.
        const auto shown = (extra >= 0.0f && detents && k == 0) ? extra
                         : kiloHertz                            ? value / 1000.0f
                                                                : value;
        auto text = numberText (shown);

        const auto width = font.getStringWidthFloat (text) + 2.0f;
        const auto height = font.getHeight() * 1.16f;
        // Layout y grows upwards and canvas y downwards, hence the subtracted cosine.
        const juce::Point<float> centre { canvasX (labelRadius * std::sin (angle) + cx),
                                          canvasLength ((float) originFromTop - cy - labelRadius * std::cos (angle)) };

        labels.push_back ({ { centre.x - width / 2.0f, centre.y - height / 2.0f, width, height },
                            centre,
                            angle,
                            std::move (text) });
    }

    return labels;
}
} // namespace hardware
