/*
 * Draws the live meters over the faceplate and sets their scales. drawMeter() finds a meter's area
 * in the layout, skips it when the clip misses it, and hands it to the needle, ladder or bar
 * drawing. Those turn the value into an angle or a segment count through needleAngle(),
 * ladderSegments() and barSegments(), so scale and clamping live there and not in the drawing.
 */
#include "Faceplate.h"

#include "../art/ArtResources.h"
#include "../look/HardwareFonts.h"

#include <cmath>

namespace hardware
{
namespace
{
const juce::Colour redSegment { 0xfff16c4b };

juce::Rectangle<int> meterArea (const juce::var& meters, const char* key)
{
    const auto& entry = meters[key];
    return world (entry["center"], entry["size"]);
}

void drawNeedleMeter (juce::Graphics& g, juce::Rectangle<float> r, float value)
{
    const auto inner = juce::Rectangle<float> (r.getX() + 2.0f, r.getY() + 2.0f,
                                               juce::jmax (r.getWidth() - 4.0f, 0.0f), juce::jmax (r.getHeight() - 4.0f, 0.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffd2b877), inner.getTopLeft(),
                                             juce::Colour (0xffeee0b0), inner.getBottomRight(), false));
    g.fillRoundedRectangle (inner, 2.0f);

    const auto cx = r.getX() + 0.5f * r.getWidth();
    // The pivot sits 24 pixels above the bottom edge, which leaves room for the printed reading
    // below it.
    const auto py = r.getBottom() - 24.0f;
    const auto radius = 0.48f * r.getHeight();
    // Angles run clockwise from vertical, and y grows downwards, hence the minus: angle 0 is
    // straight above the pivot.
    const auto at = [cx, py] (float angle, float rho) { return juce::Point<float> (cx + rho * std::sin (angle), py - rho * std::cos (angle)); };

    g.setColour (juce::Colour (0xff3e352a));
    g.setFont (hardwareFont (9.5f));
    for (int mark : { 0, 3, 6, 9, 12, 18, 24 })
    {
        // Marks and needle share needleAngle(), so they line up: 12 dB gives 1.12 - 1.12 = 0,
        // upright.
        const auto a = needleAngle ((float) mark);
        g.drawLine ({ at (a, radius - 6.0f), at (a, radius) }, 1.2f);
        const auto label = at (a, radius + 10.0f);
        g.drawText (juce::String (mark), juce::Rectangle<float> (label.x - 10.0f, label.y - 6.0f, 20.0f, 12.0f),
                    juce::Justification::centred, true);
    }

    g.setColour (juce::Colour (0xff28231c));
    g.drawLine ({ { cx, py }, at (needleAngle (value), radius - 2.0f) }, 2.0f);
    g.fillEllipse (cx - 3.0f, py - 3.0f, 6.0f, 6.0f);

    g.setColour (juce::Colour (0xff29251f));
    g.setFont (hardwareFont (16.0f));
    // The printed value is not clamped: at 30 dB the needle rests on 24 while the text reads 30.0.
    g.drawText ("GR  " + juce::String (value, 1) + " dB", juce::Rectangle<float> (r.getX(), r.getBottom() - 21.0f, r.getWidth(), 19.0f),
                juce::Justification::centred, true);

    // The faint sheen goes on last so that it lies over needle and text.
    g.setGradientFill (juce::ColourGradient (juce::Colours::white.withAlpha (0.13f), inner.getTopLeft(),
                                             juce::Colours::transparentWhite, inner.getBottomRight(), false));
    g.fillRoundedRectangle (inner, 2.0f);
}

void drawLadderMeter (juce::Graphics& g, juce::Rectangle<float> r, float value)
{
    g.setColour (gold);
    for (int i = 0; i < ladderSegments (value); ++i)
        g.fillRect (r.getX() + 2.0f, r.getBottom() - 7.0f - (float) i * r.getHeight() / 9.0f, r.getWidth() - 4.0f, 5.0f);
}

void drawBarMeter (juce::Graphics& g, juce::Rectangle<float> r, float value)
{
    const auto pitch = (r.getWidth() - 12.0f) / 22.0f;
    for (int i = 0; i < barSegments (value); ++i)
    {
        // The last two of 22 segments are red; the first of them lights above about -4.1 dBFS.
        g.setColour (i < 20 ? gold : redSegment);
        g.fillRect (r.getX() + 6.0f + (float) i * pitch, r.getY() + 7.0f, 0.66f * pitch, 8.0f);
    }
}
} // namespace

juce::Rectangle<int> compressorPanel()
{
    // Read from the embedded document on the first call and kept for the process.
    static const auto panel = regionRectangle (embeddedLayoutDocument()["regions"], "compPanel");
    return panel;
}

int ladderSegments (float reductionDb)
{
    // Each segment covers 2.25 dB, so 9 dB lights four.
    return juce::jlimit (0, 8, juce::roundToInt (reductionDb / 18.0f * 8.0f));
}

int barSegments (float peak)
{
    // The floor keeps the logarithm finite for silence. A peak of 0.5 is about -6 dB, f is 0.90,
    // and 20 segments light.
    const auto level = 20.0f * std::log10 (juce::jmax (peak, 1.0e-12f));
    const auto f = juce::jlimit (0.0f, 1.0f, (level + 60.0f) / 60.0f);
    return juce::jmax (0, juce::roundToInt (f * 22.0f));
}

float needleAngle (float reductionDb)
{
    return 1.12f - juce::jlimit (0.0f, 24.0f, reductionDb) * 2.24f / 24.0f;
}

void drawMeter (juce::Graphics& g, const juce::var& meters, const char* key, float value, bool reduction)
{
    const auto area = meterArea (meters, key);
    if (! g.clipRegionIntersects (area))
        return;

    // The compressor's key is tested first, so the reduction flag only chooses between ladder and
    // bars.
    if (juce::String (key) == "compReduction")
        drawNeedleMeter (g, area.toFloat(), value);
    else if (reduction)
        drawLadderMeter (g, area.toFloat(), value);
    else
        drawBarMeter (g, area.toFloat(), value);
}
} // namespace hardware
