#include "MeasuredCurves.h"

#include <gtest/gtest.h>

#include <algorithm>

// The host compensates by the latency the plug-in reports; both the dry path
// and the oversampled saturation path have to arrive exactly that late, or
// every measured curve and every mix of the two paths would be off.
TEST (SaturationCurves, MeasuredLatencyEqualsTheReportedLatency)
{
    const auto tables = measure ("latency");
    const auto& table = tables.at ("latency");
    ASSERT_EQ (table.x.size(), 1u);
    EXPECT_GT (table.x[0], 0.0);
    EXPECT_EQ (table.curve ("dry path")[0], table.x[0]);
    EXPECT_EQ (table.curve ("saturation path")[0], table.x[0]);
}

// Warm is the asymmetric curve and the only one that makes even harmonics;
// at full drive each curve is bounded where its definition bounds it.
TEST (SaturationCurves, OnlyWarmMakesEvenHarmonicsAndFullDriveStaysWithinItsBound)
{
    const auto tables = measure ("saturation");
    const auto& harmonics = tables.at ("saturation-harmonics");

    for (const auto& heading : harmonics.headings)
    {
        const auto& levels = harmonics.curve (heading);
        const auto second = levels[1], fourth = levels[3];

        if (heading.startsWith ("Warm"))
        {
            EXPECT_GT (second, -70.0) << heading;
        }
        else
        {
            EXPECT_LT (second, -100.0) << heading;
            EXPECT_LT (fourth, -100.0) << heading;
        }

        EXPECT_GT (levels[2], -60.0) << heading << ": the third harmonic of a driven curve";
    }

    const auto& transfer = tables.at ("saturation-transfer");
    const std::vector<std::pair<const char*, double>> bounds { { "Bite 100%", 1.0 / 23.0 }, { "Clean 100%", 1.0 / 3.0 }, { "Tape 100%", 0.11 } };

    for (const auto& [heading, bound] : bounds)
    {
        const auto& output = transfer.curve (heading);
        const auto peak = std::max (*std::max_element (output.begin(), output.end()), -*std::min_element (output.begin(), output.end()));
        EXPECT_LE (peak, bound * 1.001) << heading;
        EXPECT_GE (peak, bound * 0.99) << heading << ": a full-scale input reaches the bound";
    }
}
