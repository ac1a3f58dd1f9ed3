/*
 * Paints the legends and scales of the embedded document into a transparent image and judges the
 * result by its pixels. Each test names an area in canvas coordinates, which editorArea converts
 * to image pixels with the same shift and scale that paint applies; the two must stay in step. The
 * areas are then read for ink colour, for inked width or for equality between two paintings. Since
 * the image starts out clear, alpha alone tells print from background.
 */
#include "ScaleTestSupport.h"

#include <editor/look/HardwareFonts.h>
#include <editor/scales/ScalePrint.h>

#include <gtest/gtest.h>

using namespace scaleTests;

namespace
{
// The editor at half its largest size.
constexpr int editorWidth = 932, editorHeight = 540;
// 932 / 1864 = 0.5, so one image pixel covers two canvas units each way.
constexpr float editorScale = (float) editorWidth / 1864.0f;

// The default index 3 selects 100 Hz, the body scale's own first number, so the other tests see
// the scale unaltered.
juce::Image paint (int compModel, int bodyFreqIndex = 3)
{
    juce::Image image (juce::Image::ARGB, editorWidth, editorHeight, true);
    juce::Graphics g (image);
    // The shift comes first and the scale second: canvas point (68, 100) lands on pixel (0, 0),
    // and (268, 300) on (100, 100).
    g.addTransform (juce::AffineTransform::translation (-68.0f, -100.0f).scaled (editorScale));
    hardware::paintLegendsAndScales (g, embeddedDocument()["layout"], compModel, bodyFreqIndex);
    return image;
}

juce::Rectangle<int> editorArea (juce::Rectangle<float> canvasArea)
{
    // Rounds outwards, so pixels that the area only partly touches are included.
    return canvasArea.translated (-68.0f, -100.0f).transformedBy (juce::AffineTransform::scale (editorScale)).getSmallestIntegerContainer();
}

// The canvas area of a legend of the embedded document's size and place.
juce::Rectangle<float> legendArea (double x, double y, double size, float width)
{
    // Repeats the layout's mapping to the canvas: the origin is at (8.9, 5.696) units and y is
    // flipped. The compressor title at (-1.19, 2.65) is centred at about (866.3, 342.3).
    const auto unit = 2000.0f / 17.8f;
    const auto height = (float) size * unit;
    return juce::Rectangle<float> (width, height * 1.2f).withCentre ({ (float) (x + 8.9) * unit, (float) (5.696 - y) * unit });
}

enum class Ink { none, cream, dark, mixed };

// Lets a failed comparison print a word instead of a number.
const char* nameOf (Ink ink)
{
    switch (ink)
    {
        case Ink::none:  return "none";
        case Ink::cream: return "cream";
        case Ink::dark:  return "dark";
        case Ink::mixed: return "mixed";
    }
    return "";
}

// The colour of the mostly covered pixels of an area.
Ink inkIn (const juce::Image& image, juce::Rectangle<float> canvasArea)
{
    // Pixels with alpha under 128 are left out, so faint antialiased edges do not count. Of the
    // rest, brightness above 0.75 is cream and anything else is dark.
    int creamPixels = 0, darkPixels = 0;
    const auto area = editorArea (canvasArea);

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            if (pixel.getAlpha() < 128)
                continue;
            (pixel.getBrightness() > 0.75f ? creamPixels : darkPixels) += 1;
        }

    // One pixel of each kind is enough for mixed, so an area must not reach into neighbouring
    // print of the other colour.
    if (creamPixels > 0 && darkPixels > 0)
        return Ink::mixed;
    // An area without print gives none, which matches neither colour, so a legend that was not
    // painted fails its case.
    return creamPixels > 0 ? Ink::cream : darkPixels > 0 ? Ink::dark : Ink::none;
}

// Leftmost to rightmost inked column of an area, in editor pixels.
int inkedWidth (const juce::Image& image, juce::Rectangle<float> canvasArea)
{
    const auto area = editorArea (canvasArea);
    // Starting with the edges crossed makes an empty area return minus its width, for instance
    // -111 for the title area, which cannot pass for a real title.
    int left = area.getRight(), right = area.getX() - 1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 64)
            {
                left = std::min (left, x);
                right = std::max (right, x);
            }

    return right - left + 1;
}

// Compares colour and alpha exactly, with no tolerance, and stops at the first difference.
bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<float> canvasArea)
{
    const auto area = editorArea (canvasArea);
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (ScalePrint, CompressorTitleFollowsTheModel)
{
    const auto titleArea = legendArea (-1.19, 2.65, 0.19, 220.0f);
    // The font is measured at canvas size, so the expected width is halved below to compare with
    // image pixels.
    const auto font = hardware::hardwareFont (0.19f * 2000.0f / 17.8f);

    const struct
    {
        int model;
        const char* title;
    } cases[] { { 0, "FET COMPRESSOR" }, { 1, "OPTO LEVELER" }, { 2, "SERIES COMP" } };

    for (const auto& c : cases)
    {
        const auto expectedWidth = font.getStringWidthFloat (c.title) * editorScale;
        EXPECT_NEAR (inkedWidth (paint (c.model), titleArea), expectedWidth, 3.0f) << c.title;
    }
}

TEST (ScalePrint, OptoDarkensOnlyTheCompressorPrint)
{
    // The last label of the comp scale, the 100 of the cases below.
    const auto compNumber = hardware::scaleLabels (embeddedScale ("comp"), -1.0f).back().bounds;
    const auto compression = legendArea (-1.19, -0.54, 0.115, 60.0f);
    const auto drive = legendArea (-5.95, 1.5437, 0.14, 40.0f);
    const auto tape = legendArea (-3.57, 2.65, 0.19, 40.0f);

    // Painted once each and kept as locals, because the cases hold references to them.
    const auto fet = paint (0), opto = paint (1), series = paint (2);

    // DRIVE staying cream under Opto and TAPE being dark under FET show that the change is tied to
    // the compressor's print, not to the whole panel.
    const struct
    {
        const char* what;
        const juce::Image& image;
        juce::Rectangle<float> area;
        Ink expected;
    } cases[] {
        { "COMPRESSION, FET", fet, compression, Ink::cream },
        { "COMPRESSION, Opto", opto, compression, Ink::dark },
        { "COMPRESSION, Series", series, compression, Ink::cream },
        { "comp scale's 100, FET", fet, compNumber, Ink::cream },
        { "comp scale's 100, Opto", opto, compNumber, Ink::dark },
        { "DRIVE, Opto", opto, drive, Ink::cream },
        { "TAPE, FET", fet, tape, Ink::dark },
    };

    for (const auto& c : cases)
        EXPECT_STREQ (nameOf (inkIn (c.image, c.area)), nameOf (c.expected)) << c.what;
}

TEST (ScalePrint, BodyFrequencyLowOptionsReadAtTheFirstDetent)
{
    // The box of the number 100, with 2 canvas units of margin for edges that spill over.
    const auto firstDetent = hardware::scaleLabels (embeddedScale ("bodyFreq"), -1.0f).front().bounds.expanded (2.0f);
    const auto at100Hz = paint (0, 3);

    EXPECT_FALSE (samePixels (paint (0, 0), at100Hz, firstDetent)) << "20 Hz";
    // Comparing two low options with each other shows that each prints its own number, not just
    // something other than 100.
    EXPECT_FALSE (samePixels (paint (0, 2), paint (0, 0), firstDetent)) << "60 Hz against 20 Hz";
    // 400 has its own place on the scale, so the first detent must match the 100 Hz painting pixel
    // for pixel.
    EXPECT_TRUE (samePixels (paint (0, 6), at100Hz, firstDetent)) << "400 Hz leaves 100 in place";
}
