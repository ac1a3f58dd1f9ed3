#include "EngineHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;

float settle (voice::Dynamics& d, float level, float amount, bool optical, int samples)
{
    float g = 1.0f;
    for (int i = 0; i < samples; ++i)
        g = d.gain (level, amount, optical, rate);
    return g;
}

// Release time constant in use once the target has fallen to 0 in silence, read from
// the decay of the gain reduction over 100 samples.
double releaseTimeInSilence (voice::Dynamics& d, float amount)
{
    const float silentBelow = std::pow (10.0f, (-14.0f * amount - 18.0f - 4.0f) / 20.0f);
    while (std::sqrt (d.detectorLevel) >= silentBelow)
        d.gain (0.0f, amount, true, rate);

    d.gain (0.0f, amount, true, rate);
    const double start = d.gainReduction;
    for (int i = 0; i < 100; ++i)
        d.gain (0.0f, amount, true, rate);
    return -100.0 / (rate * std::log (d.gainReduction / start));
}
} // namespace

TEST (Dynamics, FetAtFullAmountSettlesAtSevenEighthsOfTheOvershoot)
{
    // 0 dBFS against a -36 dB threshold at 8:1: 31.5 dB of reduction.
    voice::Dynamics fet;
    const float g = settle (fet, 1.0f, 1.0f, false, 48000);
    EXPECT_NEAR (fet.gainReduction, 31.5f, 1.0e-3f);
    EXPECT_NEAR (g, std::pow (10.0f, -31.5f / 20.0f), 1.0e-5f);
}

TEST (Dynamics, SoftKneeIsQuadraticInsideItsWidth)
{
    struct Case { float overshoot, expected; };
    // FET at full amount: threshold -36 dB, slope 7/8, knee 5 dB.
    const Case cases[] {
        { 2.4f, 0.875f * (2.4f + 2.5f) * (2.4f + 2.5f) / 10.0f },
        { -2.4f, 0.875f * 0.1f * 0.1f / 10.0f },
        { -3.0f, 0.0f },
        { 3.0f, 0.875f * 3.0f },
    };

    for (const auto& c : cases)
    {
        voice::Dynamics fet;
        settle (fet, std::pow (10.0f, (-36.0f + c.overshoot) / 20.0f), 1.0f, false, 48000);
        EXPECT_NEAR (fet.gainReduction, c.expected, 2.0e-3f) << "overshoot " << c.overshoot;
    }
}

TEST (Dynamics, OpticalReleaseLengthensAfterSustainedReduction)
{
    // After seconds above 12 dB of reduction the release starts at 1.82 s.
    voice::Dynamics sustained;
    settle (sustained, 1.0f, 1.0f, true, 3 * (int) rate);
    ASSERT_GT (sustained.slowReduction, 12.0f);
    EXPECT_NEAR (releaseTimeInSilence (sustained, 1.0f), 1.82, 0.01);

    // After a short, moderate peak it is much shorter, near the 0.22 s floor.
    voice::Dynamics brief;
    settle (brief, std::pow (10.0f, -16.0f / 20.0f), 0.5f, true, (int) (0.003 * rate));
    ASSERT_GT (brief.gainReduction, 0.1f);
    const double t = releaseTimeInSilence (brief, 0.5f);
    EXPECT_GT (t, 0.22);
    EXPECT_LT (t, 0.4);
}

TEST (Compressor, ModelValuesSelectFetOptoAndSeries)
{
    // Reference gain computers fed exactly as the compressor feeds its own.
    auto reference = [] (float peak, float amount, int steps)
    {
        voice::Dynamics fet, opto, series;
        float gF = 1, gO = 1, gS = 1;
        for (int i = 0; i < steps; ++i)
        {
            gF = fet.gain (peak, amount, false, rate);
            gO = opto.gain (peak, amount, true, rate);
            gS = series.gain (peak * gF, 0.7f * amount, true, rate);
        }
        return std::array<float, 3> { gF, gO, gF * gS };
    };

    const float amount = 0.8f, level = 0.6f;
    const auto expected = reference (level, amount, 2000);

    for (int model = 0; model < 3; ++model)
    {
        voice::Compressor compressor;
        compressor.reset();
        voice::Compressor::Result r {};
        for (int i = 0; i < 2000; ++i)
            r = compressor.process (level, -0.3f * level, amount, 0.0f, (float) model, rate);

        const float g = expected[(size_t) model];
        EXPECT_FLOAT_EQ (r.gain, 1.0f + amount * (g - 1.0f)) << "model " << model;
        EXPECT_NEAR (r.reductionDb(), -20.0f * std::log10 (1.0f + amount * (g - 1.0f)), 1.0e-4f);
    }
}

TEST (Compressor, ZeroAmountIsTransparentWhateverTheMakeup)
{
    voice::Compressor compressor;
    compressor.reset();
    for (int i = 0; i < 1000; ++i)
    {
        const auto r = compressor.process (1.0f, 1.0f, 0.0f, 12.0f, 0.0f, rate);
        ASSERT_EQ (r.gain, 1.0f);
        ASSERT_EQ (r.reductionDb(), 0.0f);
    }
}

TEST (Compressor, FetThroughTheEngineReadsThirtyOneAndAHalfDecibels)
{
    auto settings = allStagesOff();
    settings.compOn = true;
    settings.compMode = 0.0f;
    settings.comp = 100.0f;

    EngineHarness h;
    const auto out = h.runMono (std::vector<float> (48000, 1.0f), settings);
    EXPECT_NEAR (h.engine.compReduction, 31.5f, 0.01f);
    EXPECT_NEAR (out.back(), std::pow (10.0f, -31.5f / 20.0f), 1.0e-4f);
}

TEST (Compressor, OffOrAtZeroLeavesTheSignalAndClearsTheMeter)
{
    for (bool switchedOn : { false, true })
    {
        auto settings = allStagesOff();
        settings.compOn = switchedOn;
        settings.comp = switchedOn ? 0.0f : 100.0f;
        settings.makeup = 12.0f;

        EngineHarness h;
        const auto input = signals::noise (9600, 0.9f);
        const auto out = h.runMono (input, settings);
        EXPECT_EQ (firstDifferenceFromDelayedInput (out, input, h.engine.latency(), 960), -1) << "compressor on: " << switchedOn;
        EXPECT_EQ (h.engine.compReduction, 0.0f);
    }
}

// The compressor runs its FET and optical computers together; that must give
// exactly what each gives on its own, over spans and a changing amount.
TEST (Dynamics, ComputersRunTogetherGiveWhatEachGivesAlone)
{
    const int n = 1000; // not a whole number of spans
    auto level = signals::noise (n, 1.0f, 5);
    std::vector<float> amount ((size_t) n);
    for (size_t i = 0; i < level.size(); ++i)
    {
        level[i] = std::abs (level[i]) * (i % 300 < 150 ? 1.0f : 0.02f); // bursts and gaps
        amount[i] = (float) i / (float) n;
    }

    voice::Dynamics fetAlone, opticalAlone, fetTogether, opticalTogether;
    std::vector<float> fetExpected ((size_t) n), opticalExpected ((size_t) n), fetActual ((size_t) n), opticalActual ((size_t) n);
    for (int pass = 0; pass < 2; ++pass) // the second pass starts from the first's states
    {
        fetAlone.gains (level.data(), amount.data(), fetExpected.data(), n, false, rate);
        opticalAlone.gains (level.data(), amount.data(), opticalExpected.data(), n, true, rate);
        voice::Dynamics::gainsTogether (fetTogether, opticalTogether, level.data(), amount.data(),
                                        fetActual.data(), opticalActual.data(), n, rate);
        EXPECT_EQ (fetActual, fetExpected) << "pass " << pass;
        EXPECT_EQ (opticalActual, opticalExpected) << "pass " << pass;
    }
    EXPECT_LT (*std::min_element (opticalActual.begin(), opticalActual.end()), 0.9f); // it did compress
}
