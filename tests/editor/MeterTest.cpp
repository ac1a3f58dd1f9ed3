/*
 * Checks the meters from the arithmetic up to what reaches the screen. The first tests compare
 * segment counts, needle angles and painted pixels with fixed values. The others write levels into
 * the processor, as the audio side would, and let the editor's timer pick them up. They then check
 * how the shown value moves and, through the counting editor, how often and where the window
 * repaints.
 */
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
