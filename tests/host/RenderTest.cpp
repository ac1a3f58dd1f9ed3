#include "HostRunner.h"
#include "WavFiles.h"

#include "HardwareEditor.h"
#include "Processor.h"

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
// vocal reversed at half level, inverted) so that crossed channels show; the
// same samples are declared at the given rate.
AudioFile testInput (int channels, double sampleRate)
{
    auto audio = readAudio (demoVocal());
    audio.sampleRate = sampleRate;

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
// Renders `input` with `options` and checks that, once the glides have
// settled, the output is the input delayed by the latency the host reports.
void expectDelayedInput (const AudioFile& input, int blockSize, const juce::StringArray& options)
{
    const ScratchFolder scratch;
    ASSERT_TRUE (writeFloatWav (scratch.file ("in.wav"), input).wasOk());

    juce::StringArray arguments { "render", bundlePath(), scratch.path ("in.wav"), scratch.path ("out.wav"),
                                  "--block", juce::String (blockSize) };
    arguments.addArray (options);
    const auto run = runHost (arguments);
    ASSERT_EQ (run.exitCode, 0) << run.err.joinIntoString ("\n");

    const auto output = readAudio (scratch.file ("out.wav"));
    ASSERT_EQ (output.samples.getNumChannels(), input.samples.getNumChannels());
    ASSERT_EQ (output.samples.getNumSamples(), input.samples.getNumSamples());
    EXPECT_EQ (output.sampleRate, input.sampleRate);

    const auto latency = reportedLatency (run);
    EXPECT_GT (latency, 0);

    const auto from = juce::roundToInt (settledAfterSeconds * input.sampleRate);
    EXPECT_LE (largestDelayedDifference (input.samples, output.samples, latency, from), identityTolerance);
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

namespace
{
struct IdentityCase
{
    const char* name;
    int channels;
    double sampleRate;
    int blockSize;
    juce::StringArray options; // given before the stage switches
};

std::ostream& operator<< (std::ostream& stream, const IdentityCase& c) { return stream << c.name; }

// A program changes parameters from inside the plug-in; values set after it
// must still hold for the whole render (the program sets makeup and output
// trim, which act whatever the stage switches are).
const IdentityCase identityCases[] {
    { "Mono",              1, 48000, 512,  {} },
    { "Stereo",            2, 48000, 512,  {} },
    { "MonoOddBlocks",     1, 48000, 100,  {} },
    { "StereoLongBlocks",  2, 48000, 4096, {} },
    { "Stereo44k1",        2, 44100, 512,  {} },
    { "Mono96k",           1, 96000, 256,  {} },
    { "AfterProgram",      2, 48000, 512,  { "--program", "3", "--set", "makeup=0", "--set", "output=0" } },
};

class HostRenderWithEveryStageOff : public testing::TestWithParam<IdentityCase> {};
} // namespace

TEST_P (HostRenderWithEveryStageOff, GivesTheInputDelayedByTheReportedLatency)
{
    const auto& [name, channels, sampleRate, blockSize, options] = GetParam();
    auto arguments = options;
    arguments.addArray (everyStageOff);
    expectDelayedInput (testInput (channels, sampleRate), blockSize, arguments);
}

INSTANTIATE_TEST_SUITE_P (Cases, HostRenderWithEveryStageOff, testing::ValuesIn (identityCases),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (HostRender, AppliesAPresetFileAndThenTheSetValues)
{
    // A preset made by the plug-in's own library: program 3 with every stage
    // switched off. Its makeup and output trim act whatever the switches are,
    // so only the values set after the preset make the chain transparent.
    const ScratchFolder scratch;
    const auto preset = scratch.file ("Stages off.qxpreset");
    {
        VoiceProcessor source;
        source.setCurrentProgram (3);

        for (const auto* stage : { "preOn", "tapeOn", "compOn", "toneOn", "dsOn", "airOn" })
            source.set (stage, 0.0f);

        VoicePresetLibrary library (source, scratch.folder);
        ASSERT_TRUE (library.save (preset).wasOk());
    }

    expectDelayedInput (testInput (2, 48000.0), 512,
                        { "--preset", preset.getFullPathName(), "--set", "makeup=0", "--set", "output=0" });
}
