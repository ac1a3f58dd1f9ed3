#include "HostRunner.h"
#include "WavFiles.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
const juce::StringArray everyStageOff { "--set", "preOn=0", "--set", "tapeOn=0", "--set", "compOn=0",
                                        "--set", "toneOn=0", "--set", "dsOn=0", "--set", "airOn=0" };

// The equaliser's parameters glide from their start values with a 20 ms time
// constant; from half a second on (25 time constants) what is left of a 1 dB
// start offset is far below the tolerance.
constexpr double settledAfterSeconds = 0.5;

// 16-bit input is exact in float, and with every stage off the chain passes
// the trimmed dry signal through 0 dB trims. Any stage still touching the
// signal, even by 0.001 dB (1e-4 relative), or an alignment off by one
// sample, exceeds this by orders of magnitude; rounding in a crossfade to an
// identical signal stays below it.
constexpr float identityTolerance = 1.0e-6f;

AudioFile readAudio (const juce::File& file)
{
    AudioFile audio;
    const auto read = readWav (file, audio);
    EXPECT_TRUE (read.wasOk()) << read.getErrorMessage();
    return audio;
}

// The demo vocal as mono, or as stereo with a different right channel (the
// vocal reversed at half level, inverted) so that crossed channels show.
AudioFile testInput (int channels)
{
    auto audio = readAudio (demoVocal());

    if (channels == 2)
    {
        const auto length = audio.samples.getNumSamples();
        audio.samples.setSize (2, length, true);

        for (int i = 0; i < length; ++i)
            audio.samples.setSample (1, i, -0.5f * audio.samples.getSample (0, length - 1 - i));
    }

    return audio;
}

int reportedLatency (const HostRun& run)
{
    return valueAfter (run.out, "latency:").getIntValue();
}

// The largest difference between the output and the input delayed by
// `latency`, from sample `from` on, over all channels.
float largestDelayedDifference (const juce::AudioBuffer<float>& input, const juce::AudioBuffer<float>& output,
                                int latency, int from)
{
    float largest = 0.0f;

    for (int channel = 0; channel < output.getNumChannels(); ++channel)
        for (int i = from; i < output.getNumSamples(); ++i)
            largest = std::max (largest, std::abs (output.getSample (channel, i) - input.getSample (channel, i - latency)));

    return largest;
}
} // namespace

TEST (HostRender, RendersTheDemoToAFiniteAudibleProcessedFile)
{
    const ScratchFolder scratch;
    const auto run = runHost ({ "render", bundlePath(), demoVocal().getFullPathName(), scratch.path ("out.wav") });
    ASSERT_EQ (run.exitCode, 0) << run.err.joinIntoString ("\n");

    const auto input = readAudio (demoVocal());
    const auto output = readAudio (scratch.file ("out.wav"));
    ASSERT_EQ (output.samples.getNumChannels(), 1);
    ASSERT_EQ (output.samples.getNumSamples(), input.samples.getNumSamples());
    EXPECT_EQ (output.sampleRate, 48000.0);

    for (int i = 0; i < output.samples.getNumSamples(); ++i)
        ASSERT_TRUE (std::isfinite (output.samples.getSample (0, i))) << "at sample " << i;

    EXPECT_GT (peakDecibels (output.samples), -40.0);
    EXPECT_TRUE (valueAfter (run.out, "real-time factor:").isNotEmpty());

    // The default chain really processes: the output is not the delayed input.
    const auto from = juce::roundToInt (settledAfterSeconds * input.sampleRate);
    EXPECT_GT (largestDelayedDifference (input.samples, output.samples, reportedLatency (run), from), 1.0e-3f);
}

struct IdentityCase
{
    int channels;
    int blockSize;
};

class HostRenderWithEveryStageOff : public testing::TestWithParam<IdentityCase> {};

TEST_P (HostRenderWithEveryStageOff, GivesTheInputDelayedByTheReportedLatency)
{
    const auto [channels, blockSize] = GetParam();
    const ScratchFolder scratch;
    const auto input = testInput (channels);
    ASSERT_TRUE (writeFloatWav (scratch.file ("in.wav"), input).wasOk());

    juce::StringArray arguments { "render", bundlePath(), scratch.path ("in.wav"), scratch.path ("out.wav"),
                                  "--block", juce::String (blockSize) };
    arguments.addArray (everyStageOff);
    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.err.joinIntoString ("\n");

    const auto output = readAudio (scratch.file ("out.wav"));
    ASSERT_EQ (output.samples.getNumChannels(), channels);
    ASSERT_EQ (output.samples.getNumSamples(), input.samples.getNumSamples());

    const auto latency = reportedLatency (run);
    EXPECT_GT (latency, 0);

    const auto from = juce::roundToInt (settledAfterSeconds * input.sampleRate);
    EXPECT_LE (largestDelayedDifference (input.samples, output.samples, latency, from), identityTolerance);
}

INSTANTIATE_TEST_SUITE_P (ChannelsAndBlocks, HostRenderWithEveryStageOff,
                          testing::Values (IdentityCase { 1, 512 }, IdentityCase { 2, 512 },
                                           IdentityCase { 1, 100 }, IdentityCase { 2, 4096 }));
