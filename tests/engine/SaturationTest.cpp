#include "EngineHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
enum Character { warm = 0, bite = 1, clean = 2 };
} // namespace

TEST (Preamp, ShapesLoudSignalsByCharacterAtFullDrive)
{
    voice::Preamp preamp;
    preamp.setDrive (1.0f);

    struct Case { float character, input, expected, tolerance; };
    const Case cases[] {
        { bite, 1.0f, std::tanh (23.0f) / 23.0f, 1.0e-7f },   // about 0.0435
        { warm, 0.0f, 0.0f, 0.0f },                           // the bias offset is removed
        { clean, 1.0f, std::tanh (3.0f) / 3.0f, 1.0e-7f },
        { bite, 1.0e-4f, 1.0e-4f, 1.0e-7f },                  // slope 1 at the origin
        { warm, 1.0e-4f, 1.0e-4f, 1.0e-7f },
        { clean, 1.0e-4f, 1.0e-4f, 1.0e-7f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (preamp.process (c.input, c.character), c.expected, c.tolerance)
            << "character " << c.character << " input " << c.input;
}

TEST (Preamp, WarmIsAsymmetricBiteAndCleanAreOdd)
{
    voice::Preamp preamp;
    preamp.setDrive (1.0f);

    EXPECT_GT (std::abs (std::abs (preamp.process (0.5f, warm)) - std::abs (preamp.process (-0.5f, warm))), 1.0e-3f);
    EXPECT_EQ (preamp.process (0.5f, bite), -preamp.process (-0.5f, bite));
    EXPECT_EQ (preamp.process (0.5f, clean), -preamp.process (-0.5f, clean));
}

TEST (Preamp, ZeroDrivePassesTheInputExactlyInEveryCharacter)
{
    voice::Preamp preamp;
    preamp.setDrive (0.0f);
    for (float character : { 0.0f, 0.5f, 1.0f, 1.5f, 2.0f })
        for (float x : { -1.7f, -0.3f, 0.0f, 0.25f, 0.9f })
            EXPECT_EQ (preamp.process (x, character), x);
}

TEST (Preamp, CharacterBetweenTwoCurvesCrossfadesThem)
{
    voice::Preamp preamp;
    preamp.setDrive (0.6f);
    const float x = 0.7f;
    const float w = preamp.process (x, warm), b = preamp.process (x, bite), c = preamp.process (x, clean);

    // Output is linear in the shaped value, so halfway between characters is halfway between outputs.
    EXPECT_NEAR (preamp.process (x, 0.5f), 0.5f * (w + b), 1.0e-6f);
    EXPECT_NEAR (preamp.process (x, 1.5f), 0.5f * (b + c), 1.0e-6f);
}

TEST (Tape, ZeroAmountPassesTheInputWhileTheStateRuns)
{
    voice::Tape tape;
    tape.prepare (192000.0);
    tape.setAmount (0.0f);
    for (float x : { 0.9f, -0.4f, 0.0f, 1.5f })
        EXPECT_EQ (tape.process (0, x), x);
}

TEST (Tape, QuietSignalsPassAtUnityGain)
{
    voice::Tape tape;
    tape.prepare (192000.0);
    tape.setAmount (1.0f);
    float y = 0.0f;
    for (int i = 0; i < 20000; ++i)
        y = tape.process (0, 0.001f);
    EXPECT_NEAR (y, 0.001f, 1.0e-7f);
}

TEST (Tape, FullAmountNeverExceedsItsCeiling)
{
    // 0.88 / G with G = 8: loud material is squashed whatever its level.
    voice::Tape tape;
    tape.prepare (192000.0);
    tape.setAmount (1.0f);
    float peak = 0.0f;
    for (int i = 0; i < 40000; ++i)
        peak = std::max (peak, std::abs (tape.process (0, 20.0f * (float) std::sin (0.01 * i))));
    EXPECT_GT (peak, 0.1f);
    EXPECT_LE (peak, 0.11f + 1.0e-6f); // single-precision rounding of 0.88 / 8
}

TEST (Tape, MemoryCoefficientIsASixteenKilohertzOnePole)
{
    // The memory follows a step by c = 1 - exp(-2 pi 16000 / 192000) per sample.
    voice::Tape tape;
    tape.prepare (192000.0);
    tape.setAmount (1.0f);
    const float first = tape.process (0, 1.0e-4f);
    // s = c * tanh(8e-4), l = (1 - p) * 0.88 s / 8, output = l.
    const double c = 1.0 - std::exp (-2.0 * juce::MathConstants<double>::pi * 16000.0 / 192000.0);
    const double p = std::exp (-2.0 * juce::MathConstants<double>::pi * 10000.0 / 192000.0);
    const double expected = (1.0 - p) * 0.88 * c * std::tanh (8.0e-4) / 8.0;
    EXPECT_NEAR (first, expected, 1.0e-5 * expected); // single-precision stages
}

// At amount 0 a run advances the memory over its last samples only; when the
// amount then rises, the output must be what a tape that followed every sample
// gives. The highest oversampled rate forgets slowest, so it is the hard case.
TEST (Tape, MemoryAfterARunAtZeroAmountMatchesOneThatFollowedEverySample)
{
    for (double oversampledRate : { 4 * 22050.0, 4 * 48000.0, 4 * 192000.0 })
    {
        voice::Tape skipping, following;
        skipping.prepare (oversampledRate);
        following.prepare (oversampledRate);
        skipping.setAmount (0.0f);
        following.setAmount (0.0f);

        auto left = signals::sine (997.0, oversampledRate, 4096, 1.5f);
        auto right = signals::sine (1499.0, oversampledRate, 4096, 0.8f);
        for (size_t i = 0; i < left.size(); ++i)
        {
            following.process (0, left[i]);
            following.process (1, right[i]);
        }
        skipping.process (left.data(), right.data(), (int) left.size());

        skipping.setAmount (0.6f);
        following.setAmount (0.6f);
        for (int c = 0; c < 2; ++c)
            for (float x : { 0.7f, -0.3f, 0.05f })
                EXPECT_NEAR (skipping.process (c, x), following.process (c, x), 1.0e-7f)
                    << "at " << oversampledRate << " Hz, channel " << c;
    }
}

// A settled run takes the memory's step as a polynomial expansion of tanh,
// and a long run is stepped as two halves per channel side by side (mono from
// 4 x 93 samples at this rate, stereo from 4 x 332); two runs in a row must
// give what the exact per-sample step gives, from quiet to fully saturated,
// in stereo and mono, for runs ending anywhere in a group of four.
TEST (Tape, SettledRunMatchesTheExactStep)
{
    constexpr double rate = 4 * 48000.0;
    for (int length : { 1, 2, 3, 1000, 1001, 1002, 1003, 2048, 2049, 2050, 2051 })
        for (float amount : { 0.05f, 0.35f, 1.0f })
            for (float level : { 0.01f, 0.5f, 4.0f })
                for (bool stereo : { true, false })
                {
                    voice::Tape expanded, exact;
                    expanded.prepare (rate);
                    exact.prepare (rate);
                    expanded.setAmount (amount);
                    exact.setAmount (amount);

                    auto left = signals::sine (997.0, rate, 2 * length, level);
                    auto right = signals::sine (2203.0, rate, 2 * length, 0.7f * level);
                    auto expect = [&] (int c, float x) { return exact.process (c, x); };

                    std::vector<float> wantLeft (left.size()), wantRight (right.size());
                    for (size_t i = 0; i < left.size(); ++i)
                    {
                        wantLeft[i] = expect (0, left[i]);
                        if (stereo)
                            wantRight[i] = expect (1, right[i]);
                    }
                    for (int start : { 0, length })
                        expanded.process (left.data() + start, stereo ? right.data() + start : nullptr, length);

                    float worst = signals::largestDifference (left, wantLeft, 0, left.size());
                    if (stereo)
                        worst = std::max (worst, signals::largestDifference (right, wantRight, 0, right.size()));
                    // The blend with the input rounds at the input's scale.
                    EXPECT_LT (worst, 2.0e-7f * std::max (1.0f, level)) << "length " << length << " amount " << amount << " level " << level << (stereo ? " stereo" : " mono");
                }
}
