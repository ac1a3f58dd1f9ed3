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

namespace
{
// Bursts and gaps of noise, and an amount rising over the whole run.
struct DetectorInput
{
    std::vector<float> level, amount;
};

DetectorInput detectorInput (int n, unsigned seed)
{
    DetectorInput in { signals::noise (n, 1.0f, seed), std::vector<float> ((size_t) n) };
    for (size_t i = 0; i < in.level.size(); ++i)
    {
        in.level[i] = std::abs (in.level[i]) * (i % 300 < 150 ? 1.0f : 0.02f);
        in.amount[i] = (float) i / (float) n;
    }
    return in;
}
} // namespace

// Three computers stepping together, each on a span of its own length, give
// exactly what each gives on its own.
TEST (Dynamics, ComputersRunTogetherGiveWhatEachGivesAlone)
{
    const int lengths[] { 64, 37, 64 };
    const DetectorInput inputs[] { detectorInput (1000, 5), detectorInput (1000, 5), detectorInput (1000, 6) };

    voice::Dynamics alone[3], together[3];
    const bool optical[] { false, true, true };
    std::vector<float> expected[3], actual[3];
    for (int k = 0; k < 3; ++k)
    {
        expected[k].resize (1000);
        actual[k].resize (1000);
    }

    // The second pass starts from the first's states.
    for (int pass = 0; pass < 2; ++pass)
    {
        for (int k = 0; k < 3; ++k)
        {
            const auto& in = inputs[k];
            for (int start = 0; start + lengths[k] <= 1000; start += lengths[k])
                alone[k].gains (&in.level[(size_t) start], &in.amount[(size_t) start], &expected[(size_t) k][(size_t) start], lengths[k], optical[k], rate);
        }

        int starts[3] {};
        while (true)
        {
            voice::Dynamics::Span spans[3];
            for (int k = 0; k < 3; ++k)
                if (starts[k] + lengths[k] <= 1000)
                {
                    const auto s = (size_t) starts[k];
                    spans[k] = { &inputs[k].level[s], &inputs[k].amount[s], &actual[(size_t) k][s], lengths[k] };
                    starts[k] += lengths[k];
                }
            if (spans[0].n + spans[1].n + spans[2].n == 0)
                break;
            voice::Dynamics::together ({ { { &together[0], spans[0] }, { &together[1], spans[1] }, { &together[2], spans[2] } } },
                                       rate);
        }

        for (int k = 0; k < 3; ++k)
            EXPECT_EQ (actual[k], expected[k]) << "computer " << k << ", pass " << pass;
    }
    EXPECT_LT (*std::min_element (actual[1].begin(), actual[1].begin() + 999), 0.9f); // it did compress
}

// The block form runs the series computer a span behind the others; its gains
// and its smallest wet gain are still exactly those of the sample form, for
// every model and blocks of any length.
TEST (Compressor, BlockFormGivesWhatTheSampleFormGives)
{
    // With a stretch switched off in the middle, where the block form leaves
    // out the work that cannot change its gains but must keep the states going.
    auto in = detectorInput (3000, 7);
    std::fill (in.amount.begin() + 1000, in.amount.begin() + 2000, 0.0f);
    const std::vector<float> makeup (in.level.size(), 4.0f);

    for (float model : { 0.0f, 1.0f, 2.0f, 1.5f })
        for (int block : { 1, 63, 64, 100, 512 })
        {
            voice::Compressor bySample, byBlock;
            bySample.prepare (512);
            byBlock.prepare (512);
            const std::vector<float> models (in.level.size(), model);
            std::vector<float> gains ((size_t) block);

            for (size_t start = 0; start + (size_t) block <= in.level.size(); start += (size_t) block)
            {
                // The right channel is quieter: the detector takes the larger.
                std::vector<float> right ((size_t) block);
                for (size_t i = 0; i < right.size(); ++i)
                    right[i] = -0.5f * in.level[start + i];

                const float smallestWet = byBlock.process (&in.level[start], right.data(), &in.amount[start], &makeup[start],
                                                           &models[start], gains.data(), block, rate);
                float expectedSmallest = 1.0f;
                for (size_t i = 0; i < (size_t) block; ++i)
                {
                    const auto r = bySample.process (in.level[start + i], right[i], in.amount[start + i], 4.0f, model, rate);
                    ASSERT_EQ (gains[i], r.gain) << "model " << model << ", block " << block << ", sample " << start + i;
                    expectedSmallest = std::min (expectedSmallest, r.wet);
                }
                ASSERT_EQ (smallestWet, expectedSmallest) << "model " << model << ", block " << block;
            }
        }
}
