/*
 * Checks hardware::scaleLabels from two sides: a table of scales with the texts and angles they
 * should give, then the geometry of the label boxes on the canvas. The scales come from the
 * embedded document or are built with the Scale helper of the shared header. Positions run from 0
 * to 1 along a sweep of 4.7 radians, centred so that 0.5 is angle 0, straight up.
 */
#include "ScaleTestSupport.h"

#include <editor/look/HardwareFonts.h>

#include <gtest/gtest.h>

using namespace scaleTests;

namespace
{
struct NumbersCase
{
    const char* what;
    juce::var scale;
    // -1 stands for no extra value, whereas 0 is a real one and replaces the first detent's
    // number.
    float extra;
    std::vector<const char*> texts;
    // Needs one entry per text, in the same order, because the checking loop reads both by label
    // number.
    std::vector<float> positions; // normalised 0..1 along the sweep
};

Scale withValues (std::vector<double> values, double lo, double hi)
{
    Scale scale;
    scale.values = std::move (values);
    scale.lo = lo;
    scale.hi = hi;
    return scale;
}
} // namespace

TEST (ScaleLabels, NumberTextsAndAngles)
{
    // With detents the range counts indices instead of values: four values over 0 to 3 put 120, at
    // index 1, a third of the way along. Without detents the value itself counts, so 2.01 in a
    // range of -10 to 10 sits at 12.01 / 20 = 0.6005.
    auto detented = withValues ({ 100, 120, 200, 400 }, 0, 3);
    detented.detents = true;

    const std::vector<NumbersCase> cases {
        { "whole numbers in their shortest form", withValues ({ -12, 0, 6, 18 }, -12, 18).toVar(), -1.0f,
          { "-12", "0", "6", "18" }, { 0.0f, 0.4f, 0.6f, 1.0f } },
        { "within 0.001 of a whole number, no decimals; else one", withValues ({ 2.0004, 2.01, 1.9996, -0.0004 }, -10, 10).toVar(), -1.0f,
          { "2", "2.0", "2", "0" }, { 0.60002f, 0.6005f, 0.59998f, 0.49998f } },
        { "kHz divides by 1000; values sit linearly in Hz", embeddedScale ("dsFreq"), -1.0f,
          { "3.5", "5", "6.5", "8", "9" }, { 0.0f, 3.0f / 11.0f, 6.0f / 11.0f, 9.0f / 11.0f, 1.0f } },
        { "detents sit evenly by index", embeddedScale ("clarityFreq"), -1.0f,
          { "0.8", "1.5", "2", "3", "4", "5" }, { 0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 1.0f } },
        { "topFreq's eight detents", embeddedScale ("topFreq"), -1.0f,
          { "3", "4", "5", "8", "10", "12", "16", "20" }, { 0, 1 / 7.0f, 2 / 7.0f, 3 / 7.0f, 4 / 7.0f, 5 / 7.0f, 6 / 7.0f, 1 } },
        { "no extra value", embeddedScale ("bodyFreq"), -1.0f, { "100", "120", "200", "400" }, { 0, 1 / 3.0f, 2 / 3.0f, 1 } },
        { "extra 20 replaces the first detent", embeddedScale ("bodyFreq"), 20.0f, { "20", "120", "200", "400" }, { 0, 1 / 3.0f, 2 / 3.0f, 1 } },
        { "extra 30", embeddedScale ("bodyFreq"), 30.0f, { "30", "120", "200", "400" }, { 0, 1 / 3.0f, 2 / 3.0f, 1 } },
        { "extra 60", detented.toVar(), 60.0f, { "60", "120", "200", "400" }, { 0, 1 / 3.0f, 2 / 3.0f, 1 } },
        { "extra 0 counts", detented.toVar(), 0.0f, { "0", "120", "200", "400" }, { 0, 1 / 3.0f, 2 / 3.0f, 1 } },
        { "extra ignored without detents", withValues ({ 0, 100 }, 0, 100).toVar(), 20.0f, { "0", "100" }, { 0, 1 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto labels = hardware::scaleLabels (c.scale, c.extra);
        // Ends the test on a wrong count, since the loop below would otherwise index past the
        // expected texts.
        ASSERT_EQ (labels.size(), c.texts.size());

        for (size_t i = 0; i < labels.size(); ++i)
        {
            EXPECT_EQ (labels[i].text, juce::String (c.texts[i])) << "number " << i;
            EXPECT_NEAR (labels[i].angle, c.positions[i] * 4.7f - 2.35f, 1e-5f) << "number " << i;
        }
    }
}

TEST (ScaleLabels, BoxesSitOnTheLabelRadiusAndFollowTheMeasuredText)
{
    const auto unit = 2000.0f / 17.8f;
    // The 0.1 has to equal the default fontSize of Scale, or the measured widths and heights below
    // would belong to another font size.
    const auto font = hardware::hardwareFont (0.1f * unit);

    // 0 at the start of the sweep (lower left), 50 straight up, 100 at the end (lower right).
    auto scale = withValues ({ 0, 50, 100 }, 0, 100);
    scale.x = 1.0;
    scale.y = -0.5;
    scale.labelRadius = 0.3;
    const auto labels = scale.labels();
    ASSERT_EQ (labels.size(), 3u);

    // Layout y grows upwards but canvas y grows downwards, so a y of -0.5 is added to the offset:
    // the knob lies at about (1112.4, 696.2).
    const juce::Point<float> knob { (1.0f + 8.9f) * unit, (5.696f + 0.5f) * unit };
    const auto radius = 0.3f * unit;

    EXPECT_NEAR (labels[1].angle, 0.0f, 1e-6f);
    EXPECT_NEAR (labels[1].centre.x, knob.x, 1e-3f);
    EXPECT_NEAR (labels[1].centre.y, knob.y - radius, 1e-3f);

    for (const auto& label : labels)
    {
        SCOPED_TRACE (label.text);
        EXPECT_NEAR (label.centre.getDistanceFrom (knob), radius, 1e-3f);
        // The box is 2 pixels wider than its text and stays centred on the label point.
        EXPECT_NEAR (label.bounds.getWidth(), font.getStringWidthFloat (label.text) + 2.0f, 1e-4f);
        EXPECT_NEAR (label.bounds.getHeight(), font.getHeight() * 1.16f, 1e-4f);
        EXPECT_NEAR (label.bounds.getCentreX(), label.centre.x, 1e-3f);
        EXPECT_NEAR (label.bounds.getCentreY(), label.centre.y, 1e-3f);
    }

    // Clockwise from straight up: the start lies lower left, the end lower right.
    EXPECT_LT (labels[0].centre.x, knob.x);
    // A larger y is lower on the canvas.
    EXPECT_GT (labels[0].centre.y, knob.y);
    EXPECT_GT (labels[2].centre.x, knob.x);
    EXPECT_GT (labels[2].centre.y, knob.y);
}
