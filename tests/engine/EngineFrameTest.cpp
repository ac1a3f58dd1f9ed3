/*
 * Checks the engine as a whole: its latency, gain ramps, dry path, bypasses, meters and handling
 * of blocks, more than the sound of any one stage. Most tests push a signal through an
 * EngineHarness and compare the output with the input delayed by the engine's latency, often bit
 * for bit. Others run two engines that must agree. A harness keeps its engine's state between
 * runs, so a first run can settle the ramps or fill the meters for the next. Because settings
 * glide from their initial values, many comparisons skip the first rampLength samples.
 */
#include "EngineHarness.h"
#include "support/Signals.h"

#include <gtest/gtest.h>

namespace
{
constexpr double rate = 48000.0;
// Valid only at the rate above: 0.020 * 48000 = 960. Tests that prepare at another rate can't use
// it.
constexpr int rampLength = 960; // 20 ms at 48 kHz

// Builds a separate oversampler to get the expected latency, so its arguments have to match those
// the engine uses.
int oversamplerLatency (int blockSize)
{
    // Two channels and two doubling stages, so 4 times the sample rate. The last argument asks for
    // a whole-number latency, which leaves the rounding below nothing but floating-point error to
    // remove.
    juce::dsp::Oversampling<float> reference (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    reference.initProcessing ((size_t) blockSize);
    return juce::roundToInt (reference.getLatencyInSamples());
}
} // namespace

TEST (EngineFrame, LatencyIsTheOversamplersAtEveryRate)
{
    for (double sampleRate : { 44100.0, 48000.0, 96000.0 })
        for (int block : { 1, 64, 512, 4096 })
        {
            voice::Engine engine;
            engine.prepare (sampleRate, block);
            // The reference knows only the block size, so passing at three rates also shows that
            // the latency in samples doesn't depend on the sample rate.
            EXPECT_EQ (engine.latency(), oversamplerLatency (block)) << sampleRate << " Hz, block " << block;
            EXPECT_GT (engine.latency(), 0);
            EXPECT_LT (engine.latency(), voice::Engine::dryLength);
        }
}

TEST (EngineFrame, BlockSizeBelowOneIsTakenAsOne)
{
    voice::Engine engine;
    engine.prepare (rate, 0);
    EXPECT_EQ (engine.maximumBlockSize(), 1);
}

TEST (EngineFrame, EveryStageOffReturnsTheInputDelayedByTheLatency)
{
    EngineHarness h;
    const auto input = signals::noise (24000);
    const auto out = h.runMono (input, allStagesOff());

    // After the 20 ms glide of the tone switch nothing touches the signal.
    EXPECT_EQ (firstDifferenceFromDelayedInput (out, input, h.engine.latency(), rampLength), -1);
}

TEST (EngineFrame, PreampAndTapeAtZeroBypassTheOversamplingFilters)
{
    auto settings = allStagesOff();
    // Both stages are switched on but have nothing to do. Had the signal passed through the
    // half-band IIR filters, their phase shift alone would break the exact match.
    settings.preOn = settings.tapeOn = true;
    settings.drive = settings.tape = 0.0f;

    EngineHarness h;
    const auto input = signals::noise (24000);
    const auto out = h.runMono (input, settings);
    EXPECT_EQ (firstDifferenceFromDelayedInput (out, input, h.engine.latency(), rampLength), -1);
}

TEST (EngineFrame, RampsReachTheirTargetAfterExactlyTwentyMilliseconds)
{
    EngineHarness h;
    auto settings = allStagesOff();
    const std::vector<float> steady (48000, 0.5f);
    // Settles every glide and fills the delay with 0.5, so the second run shows the output trim's
    // ramp and nothing else.
    h.runMono (steady, settings);

    settings.output = -6.0f;
    const float target = 0.5f * std::pow (10.0f, -6.0f / 20.0f);
    const auto out = h.runMono (std::vector<float> (2048, 0.5f), settings);

    const float step = (target - 0.5f) / rampLength;
    // The first sample has already moved one step, so sample k has made k + 1. A step is about
    // -0.00026, five times the tolerance, so a ramp that is one sample early or late fails.
    for (int k = 0; k < rampLength - 1; ++k)
        ASSERT_NEAR (out[(size_t) k], 0.5f + step * (float) (k + 1), 5.0e-5f) << "sample " << k; // accumulated rounding

    // Sample 958 must still be about one whole step from the target; sample 959 is the first to
    // reach it. Together with the loop below this fixes the length at exactly 960.
    EXPECT_GT (std::abs (out[rampLength - 2] - target), std::abs (step) / 2);
    for (size_t k = rampLength - 1; k < out.size(); ++k)
        ASSERT_FLOAT_EQ (out[k], target);
}

TEST (EngineFrame, MixZeroGivesTheAlignedTrimmedInput)
{
    voice::Settings settings; // every stage on, at its defaults
    // The stages all run, but none of their output may be heard. Both trims still apply to the dry
    // signal: +6 dB and -3 dB give a gain of about 1.41.
    settings.mix = 0.0f;
    settings.input = 6.0f;
    settings.output = -3.0f;

    EngineHarness h;
    const auto left = signals::noise (12000, 0.5f, 1);
    const auto right = signals::noise (12000, 0.5f, 2);
    const auto out = h.run ({ left, right }, settings);

    const float in = std::pow (10.0f, 6.0f / 20.0f);
    const float go = std::pow (10.0f, -3.0f / 20.0f);
    const int latency = h.engine.latency();
    for (size_t c = 0; c < 2; ++c)
    {
        const auto raw = delayed (c == 0 ? left : right, latency);
        // Starting at rampLength, without adding the latency, requires the input trim to act on
        // the dry signal after its delay. Applied before the delay, the last steps of its glide
        // would still be coming out here.
        for (size_t i = rampLength; i < raw.size(); ++i)
            ASSERT_FLOAT_EQ (out[c][i], raw[i] * in * go) << "channel " << c << " sample " << i;
    }
}

TEST (EngineFrame, ListenPlaysOnlyWhatTheDeEsserRemoves)
{
    auto settings = allStagesOff();
    settings.dsListen = true;
    settings.mix = 30.0f; // listening ignores the mix
    settings.output = -6.0f;

    // De-esser off: nothing is removed, so listening gives silence.
    {
        EngineHarness h;
        const auto out = h.runMono (signals::sine (16000.0, rate, 24000, 0.5f), settings);
        for (size_t i = rampLength; i < out.size(); ++i)
            ASSERT_NEAR (out[i], 0.0f, 1.0e-6f);
    }

    // Full de-essing of a steady sibilant tone removes 1 - 10^(-16/20) of its high band.
    settings.dsOn = true;
    settings.ds = 100.0f;
    EngineHarness h;
    const auto out = h.runMono (signals::sine (16000.0, rate, 24000, 0.5f), settings);

    // The high band is the input minus a one-pole low-pass, evaluated here at 16 kHz; z stands for
    // one sample of delay. With q about 0.487 the high band keeps 0.642 of the amplitude. The
    // expected value is then 0.5 * 0.642 * 0.842 * 0.501, about 0.135. The split isn't set in this
    // test, so the 5500 Hz has to follow the default.
    const double q = std::exp (-2.0 * signals::pi * 5500.0 / rate);
    const auto z = std::polar (1.0, -2.0 * signals::pi * 16000.0 / rate);
    const double highBand = std::abs (1.0 - (1.0 - q) / (1.0 - q * z));
    const double expected = 0.5 * highBand * (1.0 - std::pow (10.0, -16.0 / 20.0)) * std::pow (10.0, -6.0 / 20.0);
    // Measures the second half only, when the detectors and glides have settled.
    EXPECT_NEAR (signals::amplitudeAt (out, 16000.0, rate, 12000, 24000), expected, 0.01 * expected);
}

TEST (EngineFrame, BypassReturnsTheExactDelayedRawInputAndKeepsMetering)
{
    voice::Settings settings;
    settings.bypass = true;
    settings.input = 6.0f;
    settings.output = -6.0f;
    settings.comp = 100.0f;

    EngineHarness h;
    const auto input = signals::noise (12000);
    const auto out = h.runMono (input, settings);
    // The bypass setting fades in over the ramp and arrives on its last sample, so the output is
    // already exact at index 959. The trims must not touch it either.
    EXPECT_EQ (firstDifferenceFromDelayedInput (out, input, h.engine.latency(), rampLength - 1), -1);

    EXPECT_EQ (h.engine.compReduction, 0.0f);
    EXPECT_GT (h.engine.outputPeak, 0.0f);
    EXPECT_GT (h.engine.inputPeak, 0.0f);
}

TEST (EngineFrame, HostBypassIsExactFromTheFirstSample)
{
    voice::Settings settings;
    settings.comp = 100.0f;

    EngineHarness h;
    const auto input = signals::noise (4096);
    // The last argument is the host's bypass. Unlike the setting it has no fade, hence the
    // comparison from sample 0 below.
    const auto out = h.run ({ input }, settings, true)[0];
    EXPECT_EQ (firstDifferenceFromDelayedInput (out, input, h.engine.latency(), 0), -1);
    EXPECT_EQ (h.engine.compReduction, 0.0f);
    EXPECT_GT (h.engine.outputPeak, 0.0f);
}

TEST (EngineFrame, NonFiniteInputBecomesZeroAndNeverReachesTheOutput)
{
    auto input = signals::noise (24000);
    // Single bad samples and a pair in a row, covering quiet and signaling NaN and both
    // infinities.
    const size_t bad[] { 100, 5000, 5001, 12345 };
    input[bad[0]] = std::numeric_limits<float>::quiet_NaN();
    input[bad[1]] = std::numeric_limits<float>::infinity();
    input[bad[2]] = -std::numeric_limits<float>::infinity();
    input[bad[3]] = std::numeric_limits<float>::signaling_NaN();

    voice::Settings settings;
    settings.drive = settings.tape = 100.0f;
    settings.comp = 100.0f;
    settings.air = 300.0f;

    EngineHarness h;
    const auto out = h.runMono (input, settings);
    // A NaN that got into a recursive filter or a detector would stay there, so the whole output
    // is checked, not just the samples near the bad ones.
    for (float v : out)
        ASSERT_TRUE (std::isfinite (v));
    for (float meter : { h.engine.inputPeak, h.engine.outputPeak, h.engine.compReduction, h.engine.dsReduction })
        EXPECT_TRUE (std::isfinite (meter));

    // Through the dry path the bad samples come out as zeros.
    EngineHarness bypassed;
    const auto dry = bypassed.run ({ input }, settings, true)[0];
    // Each bad sample is replaced before the delay, so its zero comes out one latency later.
    for (size_t i : bad)
        EXPECT_EQ (dry[i + (size_t) bypassed.engine.latency()], 0.0f);
}

TEST (EngineFrame, MonoBufferFeedsBothInternalChannels)
{
    const auto input = signals::noise (12000);
    EngineHarness mono, stereo;
    const voice::Settings settings;

    const auto monoOut = mono.runMono (input, settings);
    const auto stereoOut = stereo.run ({ input, input }, settings);

    EXPECT_EQ (monoOut, stereoOut[0]);
    // The meters have to match as well: one channel must drive them and the linked detectors
    // exactly as hard as two equal ones.
    EXPECT_EQ (mono.engine.inputPeak, stereo.engine.inputPeak);
    EXPECT_EQ (mono.engine.outputPeak, stereo.engine.outputPeak);
    EXPECT_EQ (mono.engine.compReduction, stereo.engine.compReduction);
    EXPECT_EQ (mono.engine.dsReduction, stereo.engine.dsReduction);
}

TEST (EngineFrame, BlocksLongerThanPreparedAreCutIntoChunks)
{
    const auto left = signals::noise (10000, 0.5f, 3);
    const auto right = signals::noise (10000, 0.5f, 4);
    const voice::Settings settings;

    // 1024 is a whole number of 64-sample chunks, so both runs see the same chunks.
    EngineHarness longBlocks (rate, 64), preparedBlocks (rate, 64);
    // 10000 samples are 156 chunks of 64 and one of 16 in either run, so the short last chunk
    // falls in the same place too.
    const auto a = longBlocks.run ({ left, right }, settings, false, 1024);
    const auto b = preparedBlocks.run ({ left, right }, settings, false, 64);
    EXPECT_EQ (a, b);
}

TEST (EngineFrame, PrepareAgainStartsFromTheInitialStateAtTheNewRate)
{
    const auto first = signals::noise (9000, 0.5f, 5);
    const auto second = signals::noise (9000, 0.5f, 6);
    voice::Settings settings;
    settings.comp = 80.0f;

    EngineHarness reused (rate, 512);
    // Leaves filters, detectors, ramps and meters in a used state, which the second prepare has to
    // clear.
    reused.run ({ first, first }, settings);
    reused.engine.prepare (96000.0, 256);
    // The harness keeps its own block size, which prepare doesn't change, so it is set by hand to
    // match the fresh one.
    reused.blockSize = 256;

    EngineHarness fresh (96000.0, 256);
    EXPECT_EQ (reused.engine.latency(), fresh.engine.latency());
    EXPECT_EQ (reused.engine.inputPeak, 0.0f);
    // Exact equality on both channels would expose any state left over from the first run.
    EXPECT_EQ (reused.run ({ second, second }, settings), fresh.run ({ second, second }, settings));
}

TEST (EngineFrame, EmptyBlockOnlyDecaysTheMeters)
{
    EngineHarness h;
    voice::Settings settings;
    settings.comp = 100.0f;
    h.runMono (signals::noise (4800), settings);

    const float input = h.engine.inputPeak, output = h.engine.outputPeak;
    const float comp = h.engine.compReduction, ds = h.engine.dsReduction;
    ASSERT_GT (comp, 0.0f);

    juce::AudioBuffer<float> empty (2, 0);
    h.engine.process (empty, settings, false);
    // The peak and de-esser meters fall by a fixed factor per call, whatever the block's length,
    // so even a block without samples takes them to 85 %. The compressor meter instead decays with
    // the time that passed, which is none here.
    EXPECT_FLOAT_EQ (h.engine.inputPeak, input * 0.85f);
    EXPECT_FLOAT_EQ (h.engine.outputPeak, output * 0.85f);
    EXPECT_FLOAT_EQ (h.engine.dsReduction, ds * 0.85f);
    EXPECT_FLOAT_EQ (h.engine.compReduction, comp); // exp(0)

    settings.compOn = false;
    // Switching the compressor off clears its meter at once instead of letting it decay, even when
    // there is no audio to process.
    h.engine.process (empty, settings, false);
    EXPECT_EQ (h.engine.compReduction, 0.0f);
}

TEST (EngineFrame, FirstBlockGlidesFromTheInitialValues)
{
    // Input trim starts at 0 dB and glides to +12 dB over 20 ms.
    auto settings = allStagesOff();
    settings.input = 12.0f;
    EngineHarness h;
    const auto out = h.runMono (std::vector<float> (4800, 0.25f), settings);
    const int latency = h.engine.latency();
    const float target = 0.25f * std::pow (10.0f, 12.0f / 20.0f);

    // A linear glide has made about 11 of its 960 steps by now: the gain is near 1.03 and the
    // output near 0.26, far below the target of about 1.0.
    EXPECT_LT (out[(size_t) latency + 10], 0.3f);
    // The latency is added because a sample trimmed at the end of the glide comes out that much
    // later.
    for (size_t i = (size_t) (latency + rampLength); i < out.size(); ++i)
        ASSERT_FLOAT_EQ (out[i], target);
}

TEST (EngineFrame, AudioBeforePrepareIsSilenced)
{
    voice::Engine engine;
    auto input = signals::noise (256);
    float* channels[] { input.data() };
    // The buffer refers to the vector's memory and doesn't copy it, so the engine writes its
    // silence straight into input.
    juce::AudioBuffer<float> buffer (channels, 1, 256);
    engine.process (buffer, voice::Settings {}, false);
    for (float v : input)
        ASSERT_EQ (v, 0.0f);
}

// A mono track runs one channel through the engine. With both inputs equal a
// stereo engine computes the same thing twice, so the two must agree exactly,
// whatever the stages do (the linked detectors included).
TEST (EngineFrame, MonoIsExactlyStereoWithEqualChannels)
{
    auto saturatedSeries = voice::Settings {};
    saturatedSeries.drive = 90.0f;
    saturatedSeries.tape = 80.0f;
    saturatedSeries.comp = 80.0f;
    auto broadbandListen = voice::Settings {};
    broadbandListen.dsMode = 1.0f;
    broadbandListen.ds = 100.0f;
    broadbandListen.dsListen = true;

    // This local shares its name with the namespace, but voice::Settings below still compiles: a
    // name before :: is looked up only among namespaces, types and templates.
    const auto voice = signals::sine (220.0, rate, 24000, 0.6f);
    for (const auto& settings : { voice::Settings {}, saturatedSeries, broadbandListen, allStagesOff() })
    {
        EngineHarness mono, stereo;
        const auto one = mono.runMono (voice, settings);
        const auto two = stereo.run ({ voice, voice }, settings);
        // The stereo run is checked on both channels, so a difference between its left and right
        // would show as well.
        ASSERT_EQ (one, two[0]);
        ASSERT_EQ (one, two[1]);
    }
}

// With preamp and tape settled off, the oversampled section rests; when it
// comes back its filters must sound as if they had run throughout. The
// reference never rests: its drive is too small to count as saturating, so
// its section is crossfaded out but keeps running. Rests shorter and longer
// than the kept input, in stereo and mono, at several block sizes.
TEST (EngineFrame, SaturationBackFromRestSoundsAsIfItHadRunThroughout)
{
    auto resting = allStagesOff();
    auto running = resting;
    running.preOn = true;
    // Just above zero: enough to keep the section running, yet too little to be heard, so the
    // output while off must still equal that of the resting engine.
    running.drive = 0.00005f;
    auto on = resting;
    on.preOn = on.tapeOn = true;
    on.drive = 60.0f;
    on.tape = 70.0f;

    for (int offLength : { 1500, 24000 })
        for (int block : { 64, 512, 4096 })
            for (int channels : { 2, 1 })
            {
                EngineHarness rested (rate, block), ran (rate, block);
                std::vector<std::vector<float>> off, back;
                for (int c = 0; c < channels; ++c)
                {
                    // The seeds differ between channels and between the two parts, so swapped
                    // channels or stale input can't pass for the right signal.
                    off.push_back (signals::noise (offLength, 0.5f, (unsigned) (1 + c)));
                    back.push_back (signals::noise (4096, 0.5f, (unsigned) (7 + c)));
                }

                const auto offRested = rested.run (off, resting);
                const auto offRan = ran.run (off, running);
                // Both engines now get the same settings and input, so any difference comes from
                // the state their filters were left in.
                const auto backRested = rested.run (back, on);
                const auto backRan = ran.run (back, on);

                float worst = 0.0f;
                for (size_t c = 0; c < (size_t) channels; ++c)
                {
                    // While off, both put out the delayed input, so they must agree exactly. After
                    // the return a difference below 1e-6 is allowed: recursive filters restarted
                    // from a limited stretch of input come very close to the state of filters that
                    // never stopped, but not necessarily to the last bit.
                    EXPECT_EQ (offRested[c], offRan[c]) << "while off, block " << block << ", " << channels << " channels";
                    worst = std::max (worst, signals::largestDifference (backRested[c], backRan[c], 0, back[c].size()));
                }
                EXPECT_LT (worst, 1.0e-6f) << "off for " << offLength << ", block " << block << ", " << channels << " channels";
            }
}
