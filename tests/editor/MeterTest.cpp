#include "EditorTestSupport.h"

using namespace editorTest;

TEST (Meters, SegmentsAndNeedleAtTheStatedValues)
{
    const auto decibels = [] (float db) { return juce::Decibels::decibelsToGain (db, -200.0f); };
    // The values fit 60 dB spread over 22 segments and rounded: -58.5 dB lies 1.5 above the
    // bottom, which is 0.55 of a segment and lights one, while -58.7 gives 0.48 and lights none.
    // Peaks above 1 fill the bar, and zero or negative ones, which have no logarithm, leave it
    // dark.
    const struct { float peak; int segments; } bars[] {
        { 1.0f, 22 }, { 4.0f, 22 }, { 0.5f, 20 },
        { decibels (-4.0f), 21 }, { decibels (-4.2f), 20 }, // the first red segment lights above about -4.09 dBFS
        { decibels (-58.7f), 0 }, { decibels (-58.5f), 1 },
        { 0.0f, 0 }, { -1.0f, 0 },
    };
    for (auto& row : bars)
        EXPECT_EQ (hardware::barSegments (row.peak), row.segments) << row.peak;

    // Eight segments cover 18 dB, 2.25 each. 1.125 is exactly half a segment and goes to 0, while
    // 3.375 is one and a half and goes to 2, so halves go to the even number.
    const struct { float db; int segments; } ladder[] {
        { 0.0f, 0 }, { 1.125f, 0 }, { 1.2f, 1 }, { 3.375f, 2 }, { 18.0f, 8 }, { 40.0f, 8 }, { -3.0f, 0 },
    };
    for (auto& row : ladder)
        EXPECT_EQ (hardware::ladderSegments (row.db), row.segments) << row.db;

    // The angle runs evenly from 1.12 at 0 dB through upright at 12 to -1.12 at 24, and stops at
    // both ends.
    const struct { float db; float angle; } needle[] {
        { 0.0f, 1.12f }, { -1.0f, 1.12f }, { 12.0f, 0.0f }, { 24.0f, -1.12f }, { 30.0f, -1.12f },
    };
    for (auto& row : needle)
        EXPECT_NEAR (hardware::needleAngle (row.db), row.angle, 1.0e-6f) << row.db;
}

TEST (Meters, BarsLightGoldThenRed)
{
    const juce::var meters = juce::JSON::parse (R"({ "inputPeak": { "center": [-5.1, -3.7], "size": [3.3, 0.22] } })");
    const auto area = hardware::world (meters["inputPeak"]["center"], meters["inputPeak"]["size"]);
    // Six pixels at each end of the area are left free of segments.
    const auto pitch = (float) (area.getWidth() - 12) / 22.0f;

    juce::Image canvas (juce::Image::RGB, 2000, 1280, true);
    {
        juce::Graphics g (canvas);
        hardware::drawMeter (g, meters, "inputPeak", 1.0f, false);
    }
    const auto segmentColour = [&] (int i)
    {
        // Samples a third of the way into a segment, clear of the gap to its neighbour.
        return canvas.getPixelAt (juce::roundToInt ((float) area.getX() + 6.0f + ((float) i + 0.33f) * pitch), area.getY() + 11);
    };
    EXPECT_EQ (segmentColour (0), hardware::gold);
    EXPECT_EQ (segmentColour (19), hardware::gold);
    EXPECT_EQ (segmentColour (20), juce::Colour (0xfff16c4b));
    EXPECT_EQ (segmentColour (21), juce::Colour (0xfff16c4b));

    // A clip region away from the meter draws nothing.
    juce::Image untouched (juce::Image::RGB, 2000, 1280, true);
    {
        // The image starts out black and the clip region ends far from the meter, so a gold pixel
        // would mean that the clip was ignored.
        juce::Graphics g (untouched);
        g.reduceClipRegion (0, 0, 100, 100);
        hardware::drawMeter (g, meters, "inputPeak", 1.0f, false);
    }
    EXPECT_EQ (untouched.getPixelAt (area.getCentreX(), area.getCentreY()), juce::Colours::black);
}

TEST_F (OnScreen, NothingRepaintsWhileNothingChanges)
{
    ASSERT_GT (counting->paints, 0);
    EXPECT_EQ (paintsOver (500), 0);

    // A change of one meter repaints that meter's area only.
    processor.compReduction = 6.0f;
    EXPECT_TRUE (repaintFollows());
    const auto needle = hardware::world (editor->layout["meters"]["compReduction"]["center"],
                                         editor->layout["meters"]["compReduction"]["size"]);
    const auto scale = (float) editor->getWidth() / 1864.0f;
    // Follows the canvas's path to the screen: shifted by its offset of 68 and 100, then scaled to
    // the window. Rounding outwards keeps partly covered edge pixels inside.
    const auto needleOnScreen = (needle.expanded (3).toFloat().translated (-68.0f, -100.0f) * scale).getSmallestIntegerContainer();
    EXPECT_TRUE (needleOnScreen.contains (counting->lastClip)) << counting->lastClip.toString();
    EXPECT_EQ (paintsOver (300), 0);
}

TEST_F (OnScreen, PeaksRiseAtOnceAndFallByTheRelease)
{
    processor.inputPeak = 0.5f;
    editor->timerCallback();
    EXPECT_FLOAT_EQ (editor->shownInputPeak, 0.5f);

    // From here on the loop's own calls are the only ticks, so the number of release steps is
    // exact.
    editor->stopTimer();
    processor.inputPeak = 0.0f;
    for (int tick = 1; tick <= 30; ++tick)
    {
        editor->timerCallback();
        // Each tick keeps 88 percent: 0.5 falls to 0.44, and after 30 ticks about 2.2 percent of
        // the start is left.
        EXPECT_NEAR (editor->shownInputPeak, 0.5f * std::pow (0.88f, (float) tick), 1.0e-6f);
    }
    EXPECT_NEAR (editor->shownInputPeak / 0.5f, 0.022f, 0.001f);

    processor.dsReduction = 4.0f;
    editor->timerCallback();
    EXPECT_FLOAT_EQ (editor->shownDsReduction, 4.0f);
}

TEST_F (OnScreen, AModelChangeRepaintsTheWholeOptoPanel)
{
    setPlain ("compMode", 1.0f);
    EXPECT_TRUE (repaintFollows());

    // The Opto photograph covers the compressor panel region, one pixel more
    // on three sides than the module's controls.
    const auto scale = (float) editor->getWidth() / 1864.0f;
    const auto panel = (hardware::compressorPanel().toFloat().translated (-68.0f, -100.0f) * scale).getSmallestIntegerContainer();
    // The repainted area may be larger than the panel but must not leave out any of it, or part of
    // the previous model's picture would remain.
    EXPECT_TRUE (counting->lastClip.contains (panel)) << counting->lastClip.toString() << " " << panel.toString();
}

namespace
{
// The editor painted as its window would be at a content scale, only where
// `areas` (editor pixels) ask.
juce::Image paintAtScale (VoiceEditor& editor, float scale, const juce::RectangleList<int>& areas)
{
    juce::Image image (juce::Image::RGB, juce::roundToInt ((float) editor.getWidth() * scale),
                       juce::roundToInt ((float) editor.getHeight() * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.reduceClipRegion (areas);
    editor.paintEntireComponent (g, true);
    return image;
}
} // namespace

using MeterLayers = EditorFixture;

// Each meter is painted on a layer of its own, over a copy of the faceplate
// under it. Through sizes and content scales in turn, the meters moving each
// time, a repaint of the layers alone, before anything else is painted at the
// new size or scale, must give the pixels of the meters drawn on the whole
// faceplate: no old background, no old value, nothing of the layer's edge.
TEST_F (MeterLayers, ShowTheCurrentValuesOnTheCurrentFaceplate)
{
    const struct { int width; float scale; float peak; float reduction; } states[] {
        { 1600, 1.0f, 0.5f, 7.5f }, { 1864, 1.0f, 0.9f, 3.0f }, { 1100, 2.0f, 0.2f, 16.0f },
        { 1100, 1.5f, 1.2f, 11.0f }, { 1500, 1.25f, 0.05f, 22.0f }, { 1300, 1.1f, 0.3f, 9.0f }, { 1600, 1.0f, 0.7f, 1.5f },
    };
    editor->stopTimer();
    const auto meters = editor->layout["meters"];
    for (const auto& state : states)
    {
        SCOPED_TRACE (juce::String (state.width) + " wide at " + juce::String (state.scale));
        editor->setSize (state.width, juce::roundToInt (state.width * 1080.0 / 1864.0));
        processor.inputPeak = processor.outputPeak = state.peak;
        processor.compReduction = state.reduction;
        processor.dsReduction = state.reduction / 2.0f;
        editor->timerCallback();

        juce::RectangleList<int> layerAreas;
        for (auto& layer : editor->meterLayers)
            layerAreas.add (layer->getBounds());
        const auto layersAlone = paintAtScale (*editor, state.scale, layerAreas);

        // The faceplate without the layers, the meters drawn on it directly.
        for (auto& layer : editor->meterLayers)
            layer->setVisible (false);
        auto onFaceplate = paintAtScale (*editor, state.scale, editor->getLocalBounds());
        for (auto& layer : editor->meterLayers)
        {
            layer->setVisible (true);
            juce::Graphics g (onFaceplate);
            g.addTransform (juce::AffineTransform::scale (state.scale));
            g.reduceClipRegion (layer->getBounds());
            g.addTransform (editor->canvas.getTransform());
            hardware::drawMeter (g, meters, layer->key, layer->shown, layer->reduction);
        }

        // Where a fractional scale puts a layer's edge inside a screen pixel,
        // that pixel is blended from the editor's paint and the layer's,
        // which may round one step apart; everything else is exact.
        const bool edgesOnWholePixels = state.scale == 1.0f || state.scale == 2.0f;
        for (auto& layer : editor->meterLayers)
        {
            const auto area = (layer->getBounds().toFloat() * state.scale).getSmallestIntegerContainer();
            const auto inside = area.reduced (1);
            int differingInside = 0, largestStep = 0;
            for (int y = area.getY(); y < area.getBottom(); ++y)
                for (int x = area.getX(); x < area.getRight(); ++x)
                {
                    const auto a = layersAlone.getPixelAt (x, y), b = onFaceplate.getPixelAt (x, y);
                    if (a == b)
                        continue;
                    differingInside += inside.contains (x, y) ? 1 : 0;
                    largestStep = std::max ({ largestStep, std::abs (a.getRed() - b.getRed()),
                                              std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()) });
                }
            EXPECT_EQ (differingInside, 0) << layer->key;
            EXPECT_LE (largestStep, edgesOnWholePixels ? 0 : 1) << layer->key;
        }
    }
}
