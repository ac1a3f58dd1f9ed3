#include "EngineHarness.h"
#include "support/Signals.h"

#include <complex>
#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;

// Largest reduction over the last 100 ms of a steady second (after the onset has released).
float settledReduction (double sampleRate, float split, float frequency, float amplitude, float amount)
{
    voice::DeEsser deEsser;
    deEsser.prepare (sampleRate);
    deEsser.setSplitFrequency (split);
    const auto x = signals::sine (frequency, sampleRate, (int) sampleRate, amplitude);
    float reduction = 0.0f;
    for (size_t i = 0; i < x.size(); ++i)
    {
        const float r = deEsser.process (x[i], x[i], amount, 0.0f).reductionDb;
        if (i >= x.size() - (size_t) sampleRate / 10)
            reduction = std::max (reduction, r);
    }
    return reduction;
}

// Share in dB of a sine's power above a one-pole split.
double bandShareDb (double frequency, double split, double sampleRate)
{
    const double q = std::exp (-2.0 * signals::pi * split / sampleRate);
    const auto z = std::polar (1.0, -2.0 * signals::pi * frequency / sampleRate);
    return signals::decibels (std::abs (1.0 - (1.0 - q) / (1.0 - q * z)));
}

float settledBoost (float levelDb, float amount, float character)
{
    voice::AirBand air;
    air.prepare (rate);
    for (int i = 0; i < 48000; ++i)
        air.update (levelDb, amount, character);
    return air.boostDb();
}
} // namespace

TEST (DeEsser, ReductionFollowsTheShareOfPowerAboveTheSplit)
{
    const double shareAt48k = bandShareDb (20000.0, 5500.0, 48000.0); // about -3.7 dB
    struct Case { const char* what; double rate; float split, frequency, amplitude, amount; double expected, tolerance; };
    const Case cases[] {
        // At 192 kHz a 30 kHz sine lies well above a 3.5 kHz split: share about 0 dB, so 1.5 * 0.35 * (0 + 4.9 + 6).
        { "sibilant with share near 0 dB at 35 %", 192000, 3500, 30000, 0.5f, 0.35f, 5.72, 0.3 },
        // The followers' ripple on a steady sine lifts the measured share a little above the analytic one.
        { "sibilant at 48 kHz at 35 %", 48000, 5500, 20000, 0.5f, 0.35f, 1.5 * 0.35 * (shareAt48k + 10.9), 0.5 },
        { "sibilant at 100 % is limited to 16 dB", 48000, 5500, 20000, 0.5f, 1.0f, 16.0, 1.0e-3 },
        { "low tone", 48000, 5500, 200, 0.5f, 1.0f, 0.0, 0.01 },
        { "sibilant below -60 dB", 48000, 5500, 20000, 0.0005f, 1.0f, 0.0, 0.0 },
        { "switched off", 48000, 5500, 20000, 0.5f, 0.0f, 0.0, 0.0 },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (settledReduction (c.rate, c.split, c.frequency, c.amplitude, c.amount), c.expected, c.tolerance) << c.what;
}

TEST (DeEsser, SplitBandKeepsTheLowsBroadbandLowersEverything)
{
    const auto low = signals::sine (300.0, rate, 24000, 0.1f);
    const auto high = signals::sine (16000.0, rate, 24000, 0.4f);
    std::vector<float> input (low.size());
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = low[i] + high[i];

    auto settings = allStagesOff();
    settings.dsOn = true;
    settings.ds = 100.0f;

    auto levelsDb = [&] (float mode)
    {
        settings.dsMode = mode;
        EngineHarness h;
        const auto out = h.runMono (input, settings);
        return std::pair {
            signals::decibels (signals::amplitudeAt (out, 300.0, rate, 12000, 24000) / 0.1),
            signals::decibels (signals::amplitudeAt (out, 16000.0, rate, 12000, 24000) / 0.4)
        };
    };

    // Split band: only the part above the one-pole split is reduced.
    const auto [splitLow, splitHigh] = levelsDb (0.0f);
    EXPECT_NEAR (splitLow, 0.0, 0.5);
    EXPECT_LT (splitHigh, -5.0);

    // Broadband: everything by the full reduction.
    const auto [broadLow, broadHigh] = levelsDb (1.0f);
    EXPECT_NEAR (broadLow, -16.0, 0.2);
    EXPECT_NEAR (broadHigh, -16.0, 0.2);
}

TEST (AirBand, BoostDependsOnLevelCharacterAndAmount)
{
    struct Case { const char* what; float levelDb, amount, character, expectedDb; };
    const Case cases[] {
        { "quiet, 100 %, Open", -50, 1, 0, 6 },
        { "quiet, 100 %, Silk", -50, 1, 1, 4 },
        { "quiet, 300 %, Silk", -50, 3, 1, 12 },
        { "quiet, 300 %, Open", -42, 3, 0, 18 },
        { "halfway between -42 and -18 dB", -30, 1, 0, 3 },
        { "loud", -18, 3, 0, 0 },
        { "switched off", -50, 0, 0, 0 },
    };

    for (const auto& c : cases)
        // The single-precision follower stalls a few thousandths of a dB short of large targets.
        EXPECT_NEAR (settledBoost (c.levelDb, c.amount, c.character), c.expectedDb, 2.0e-3) << c.what;
}

TEST (AirBand, ShelfLiftsTheHighsAndLeavesTheLows)
{
    for (float character : { 0.0f, 1.0f })
    {
        voice::AirBand air;
        air.prepare (rate);
        const auto lowTone = signals::sine (100.0, rate, 48000, 0.01f);
        const auto highTone = signals::sine (18000.0, rate, 48000, 0.01f);
        std::vector<float> low, high;
        for (size_t i = 0; i < lowTone.size(); ++i)
        {
            air.update (-50.0f, 1.0f, character);
            low.push_back (air.process (0, lowTone[i]));
            high.push_back (air.process (1, highTone[i]));
        }

        const double boost = 6.0 - 2.0 * character;
        EXPECT_NEAR (signals::decibels (signals::amplitudeAt (low, 100.0, rate, 24000, 48000) / 0.01), 0.0, 0.1);
        const double highDb = signals::decibels (signals::amplitudeAt (high, 18000.0, rate, 24000, 48000) / 0.01);
        EXPECT_GT (highDb, 0.5 * boost) << "character " << character;
        EXPECT_LT (highDb, boost + 0.01) << "character " << character;
    }
}

// At an amount of exactly zero, with nothing left to release, the de-esser and
// the air band leave out the arithmetic that cannot change their output. An
// amount of 1e-30 still runs all of it and rounds to the same output, so it is
// the reference: the outputs must agree while resting; once both are switched
// on, they show that the detectors and the shelf's low-pass kept running; once
// switched off again, that the rest waits for the reduction and boost to release.
TEST (DeEsserAirBand, RestingAtZeroAmountLandsWhereRunningWould)
{
    constexpr size_t length = 9600, switchOn = 2400, switchOff = 4800, block = 512;
    const auto left = signals::noise ((int) length, 0.02f, 1);
    const auto right = signals::noise ((int) length, 0.02f, 2);
    const std::vector<float> split (length, 0.0f), broadband (length, 1.0f), silk (length, 1.0f);

    // Runs both stages over the signal, amount `resting` but 1 from switchOn to switchOff.
    struct Result { std::vector<float> out[2], removed[2], levelDb; };
    const auto render = [&] (float resting, int channels, const std::vector<float>& mode)
    {
        voice::DeEsser deEsser;
        voice::AirBand air;
        deEsser.prepare (rate);
        deEsser.setSplitFrequency (5500.0f);
        air.prepare (rate);

        std::vector<float> amount (length, resting);
        std::fill (amount.begin() + switchOn, amount.begin() + switchOff, 1.0f);

        Result r { { left, right }, { std::vector<float> (length), std::vector<float> (length) }, std::vector<float> (length) };
        for (size_t start = 0; start < length; start += block)
        {
            const int n = (int) std::min (block, length - start);
            const auto at = [start, channels] (std::vector<float>* v, int c) { return v[channels > 1 ? c : 0].data() + start; };
            const voice::DeEsser::Signal signal { { at (r.out, 0), at (r.out, 1) }, { at (r.out, 0), at (r.out, 1) },
                                                  { at (r.removed, 0), at (r.removed, 1) }, r.levelDb.data() + start };
            deEsser.process (signal, amount.data() + start, mode.data() + start, n);
            float* const shelved[] { at (r.out, 0), at (r.out, 1) };
            air.process (shelved, channels, r.levelDb.data() + start, amount.data() + start, silk.data() + start, n);
        }
        return r;
    };

    for (int channels : { 1, 2 })
        for (const auto* mode : { &split, &broadband })
        {
            const auto rested = render (0.0f, channels, *mode);
            const auto ran = render (1.0e-30f, channels, *mode);
            using signals::largestDifference;
            const auto what = (channels > 1 ? "stereo, " : "mono, ") + std::string (mode == &split ? "split band" : "broadband");
            for (int c = 0; c < channels; ++c)
            {
                EXPECT_EQ (largestDifference (rested.out[c], ran.out[c], 0, switchOn), 0.0f) << what;
                EXPECT_EQ (largestDifference (rested.removed[c], ran.removed[c], 0, switchOn), 0.0f) << what;
                EXPECT_LT (largestDifference (rested.out[c], ran.out[c], switchOn, length), 1.0e-6f) << what;
            }
            EXPECT_EQ (largestDifference (rested.levelDb, ran.levelDb, 0, length), 0.0f) << what;
        }
}
