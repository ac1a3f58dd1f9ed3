/*
 * Checks the tone equaliser's frequency responses, its parameter glides and the conditions under
 * which it leaves the signal bit-identical. Tests first advance the smoothed settings with
 * updateChunk, then either read the resulting coefficients or run audio through process. Since a
 * reset equaliser starts from a boost and a raised high-pass rather than from flat, tests of
 * settled behaviour must let the glide finish first. One test goes through the whole engine to
 * cover the switched-off stage and its latency.
 */
#include "EngineHarness.h"
#include "support/Signals.h"

#include <complex>
#include <gtest/gtest.h>

namespace
{
using Section = voice::ToneEqualiser::Section;

// Runs 1,024,000 samples' worth of updates, over 20 seconds at the rates used here. With a 20 ms
// time constant nothing of the starting values remains, so the coefficients read afterwards belong
// to the target settings.
void settle (voice::ToneEqualiser& eq, const voice::Settings& s, double rate)
{
    for (int i = 0; i < 2000; ++i)
        eq.updateChunk (s, 512, rate);
}

// Magnitude in dB of the cascade at a frequency, from its coefficients.
double responseDb (const voice::ToneEqualiser& eq, double frequency, double rate)
{
    // This is z to the power -1 on the unit circle, so the polynomials below multiply by it where
    // a delay of one sample is meant.
    const auto z = std::polar (1.0, -2.0 * signals::pi * frequency / rate);
    std::complex<double> h = 1.0;
    for (int s = 0; s < voice::ToneEqualiser::numSections; ++s)
    {
        // At or below 0.5 Hz the high-pass counts as switched out, so its coefficients must not
        // enter the product.
        if (s == voice::ToneEqualiser::highPass && eq.smoothedGains().highPassHz <= 0.5f)
            continue;
        // The leading denominator coefficient is taken as 1; sections in series multiply their
        // complex responses.
        const auto& q = eq.section ((Section) s);
        h *= (q.b0 + q.b1 * z + q.b2 * z * z) / (1.0 + q.a1 * z + q.a2 * z * z);
    }
    return 20.0 * std::log10 (std::abs (h));
}

// Sets the high-pass to 0 explicitly and leaves the other settings at their defaults, so each case
// below changes one control against a neutral chain.
voice::Settings flat()
{
    voice::Settings s;
    s.hpf = 0.0f;
    return s;
}
} // namespace

TEST (ToneEqualiser, CascadeResponses)
{
    struct Case
    {
        const char* what;
        void (*adjust) (voice::Settings&);
        double rate, frequency, expectedDb, toleranceDb;
    };

    // The high-pass figures are those of a second-order Butterworth: an octave below the corner
    // the loss is 10 log10(1 + 2^4), about 12.3 dB. A shelf has half its decibel gain at its
    // corner, hence 6 dB for 12, and the 20 kHz shelf is measured at 0.42 * 44100 = 18522 Hz.
    // Clarity lifts by 0.65 * 6 = 3.9 dB.
    const Case cases[] {
        { "body +12 dB, lows", [] (voice::Settings& s) { s.body = 12; }, 48000, 10, 12.0, 0.2 },
        { "body +12 dB, well above 120 Hz", [] (voice::Settings& s) { s.body = 12; }, 48000, 5000, 0.0, 0.05 },
        { "clarity +6 dB cuts 250 Hz", [] (voice::Settings& s) { s.clarity = 6; }, 48000, 250, -6.0, 0.3 },
        { "clarity +6 dB lifts 3 kHz by 0.65 times", [] (voice::Settings& s) { s.clarity = 6; }, 48000, 3000, 3.9, 0.2 },
        { "clarity -6 dB mirrors", [] (voice::Settings& s) { s.clarity = -6; }, 48000, 250, 6.0, 0.3 },
        { "high-pass at 300 Hz is -3 dB there", [] (voice::Settings& s) { s.hpf = 300; }, 48000, 300, -3.0, 0.02 },
        { "high-pass at 300 Hz, an octave below", [] (voice::Settings& s) { s.hpf = 300; }, 48000, 150, -12.3, 0.3 },
        { "top shelf +12 dB at 20 kHz sits at 0.42 fs", [] (voice::Settings& s) { s.top = 12; s.topFreq = 20000; }, 44100, 18522, 6.0, 0.02 },
        { "top shelf +12 dB at 10 kHz, half gain at the corner", [] (voice::Settings& s) { s.top = 12; }, 48000, 10000, 6.0, 0.02 },
        { "top shelf -12 dB, highs", [] (voice::Settings& s) { s.top = -12; }, 48000, 20000, -11.0, 1.0 },
    };

    for (const auto& c : cases)
    {
        auto settings = flat();
        c.adjust (settings);
        voice::ToneEqualiser eq;
        eq.reset();
        settle (eq, settings, c.rate);
        EXPECT_NEAR (responseDb (eq, c.frequency, c.rate), c.expectedDb, c.toleranceDb) << c.what;
    }
}

TEST (ToneEqualiser, FlatSettingsPassTheSignalBitForBit)
{
    voice::ToneEqualiser eq;
    eq.reset();
    settle (eq, flat(), 48000.0);

    const auto left = signals::noise (4800, 0.5f, 1), right = signals::noise (4800, 0.5f, 2);
    auto outLeft = left, outRight = right;
    // Ramps held at 1 keep the equaliser fully in circuit, so equality shows that the sections
    // themselves are transparent and not that they were faded out.
    const std::vector<float> unity (left.size(), 1.0f);
    eq.process (outLeft.data(), outRight.data(), unity.data(), unity.data(), (int) left.size());
    EXPECT_EQ (outLeft, left);
    EXPECT_EQ (outRight, right);
}

TEST (ToneEqualiser, GlideFromTheInitialBoostDoesNotDependOnTheChunkLength)
{
    voice::ToneEqualiser small, large;
    small.reset();
    large.reset();
    EXPECT_EQ (small.smoothedGains().bodyDb, 1.0f);
    EXPECT_EQ (small.smoothedGains().clarityDb, 1.0f);
    EXPECT_EQ (small.smoothedGains().topDb, 1.5f);

    // Both loops cover 4096 samples, as 64 * 64 and as 8 * 512. A time constant of 0.02 * 48000 =
    // 960 samples leaves 1.5 * exp(-4.27), about 0.021 dB, for either chunk length.
    const voice::Settings defaults;
    for (int i = 0; i < 64; ++i)
        small.updateChunk (defaults, 64, 48000.0);
    for (int i = 0; i < 8; ++i)
        large.updateChunk (defaults, 512, 48000.0);

    // 4096 samples of a 20 ms time constant.
    const float expected = 1.5f * (float) std::exp (-4096.0 / 960.0);
    EXPECT_NEAR (small.smoothedGains().topDb, expected, 1.0e-4f);
    EXPECT_NEAR (large.smoothedGains().topDb, expected, 1.0e-4f);
}

TEST (ToneEqualiser, HighPassAtZeroSwitchesOutOnceBelowHalfAHertz)
{
    voice::ToneEqualiser eq;
    eq.reset();
    const auto settings = flat();
    int chunks = 0;
    // The chunk limit ends the loop even if the glide never gets below the threshold; the time
    // check then fails.
    while (eq.smoothedGains().highPassHz > 0.5f && chunks < 10000)
    {
        eq.updateChunk (settings, 64, 48000.0);
        ++chunks;
    }
    // 70 Hz falls below 0.5 Hz after ln(140) time constants of 20 ms.
    EXPECT_NEAR (chunks * 64 / 48000.0, 0.02 * std::log (140.0), 0.002);
}

// The large boost, cut and high-pass would show plainly if any of the stage leaked through.
// Comparison starts at sample 960, which is 20 ms at the harness's 48 kHz, to leave room for the
// switch-off glide, and expects the input delayed by the engine's latency.
TEST (ToneEqualiser, SwitchedOffPassesTheInputAfterTheGlide)
{
    auto settings = allStagesOff();
    settings.body = 12.0f;
    settings.top = -12.0f;
    settings.hpf = 300.0f;

    EngineHarness h;
    const auto input = signals::noise (9600);
    const auto out = h.runMono (input, settings);
    EXPECT_EQ (firstDifferenceFromDelayedInput (out, input, h.engine.latency(), 960), -1);
}

// Sections at 0 dB are left out once their states hold only rounding residue.
// Against a plain cascade that runs every section on every sample, from the
// equaliser's own coefficients: the glide from the initial boost down to
// 0 dB, a second of flat settings, a boost and cut, and flat again.
TEST (ToneEqualiser, SectionsLeftOutAtZeroDecibelsChangeNothing)
{
    constexpr double rate = 48000.0;
    constexpr int chunk = 256;
    // A transposed direct form II biquad with a pair of states per channel. States are updated
    // from the unrounded double output, while the value handed to the next section is rounded to
    // float; both choices affect the last bit, which this test compares.
    struct Reference
    {
        double z1[2] {}, z2[2] {};

        float run (const voice::Biquad& q, int c, float x)
        {
            const double out = q.b0 * x + z1[c];
            z1[c] = q.b1 * x - q.a1 * out + z2[c];
            z2[c] = q.b2 * x - q.a2 * out;
            return (float) out;
        }
    };

    voice::ToneEqualiser eq;
    eq.reset();
    // The states persist through all three phases, so the reference carries its history across
    // each change of settings just as the equaliser under test does.
    Reference reference[voice::ToneEqualiser::numSections];

    voice::Settings boosted;
    boosted.body = 6.0f;
    boosted.clarity = -3.0f;
    boosted.top = 2.0f;
    const voice::Settings defaults;
    const std::pair<const voice::Settings*, int> phases[] { { &defaults, 400 }, { &boosted, 100 }, { &defaults, 400 } };

    const std::vector<float> unity (chunk, 1.0f);
    float worst = 0.0f;
    unsigned seed = 1;
    for (auto [settings, chunks] : phases)
        for (int k = 0; k < chunks; ++k)
        {
            // The coefficients must be updated before the reference reads them, so that it and
            // process work from the same set for this chunk.
            eq.updateChunk (*settings, chunk, rate);
            auto left = signals::noise (chunk, 0.5f, seed++), right = signals::noise (chunk, 0.3f, seed++);
            std::vector<float> expected[2] { left, right };
            for (int c = 0; c < 2; ++c)
                for (auto& x : expected[c])
                {
                    float y = x;
                    for (int s = 0; s < voice::ToneEqualiser::numSections; ++s)
                        y = reference[s].run (eq.section ((Section) s), c, y);
                    // Rounding in y - x means this can differ from y in the last bit, so it cannot
                    // be shortened to y.
                    x = x + 1.0f * (y - x); // the crossfade with the tone ramp at 1
                }

            eq.process (left.data(), right.data(), unity.data(), unity.data(), chunk);
            worst = std::max ({ worst, signals::largestDifference (left, expected[0], 0, left.size()),
                                signals::largestDifference (right, expected[1], 0, right.size()) });
        }
    // No tolerance is allowed: a section dropped too early, or brought back with states that
    // matter, would alter at least one sample.
    EXPECT_EQ (worst, 0.0f);
}
