/*
 * Runs a WAV file through a plug-in offline and writes the result as a float WAV, then reports
 * peaks, latency and speed. runRender reads the audio before loading the plug-in, because the
 * file's channel count decides the bus layout and its sample rate the preparation. The same buffer
 * holds the input and later the output.
 */
#include "Commands.h"
#include "HostedPlugin.h"
#include "PluginSetup.h"
#include "WavFiles.h"

#include <iostream>

namespace
{
constexpr int defaultBlockSize = 512;
constexpr int largestBlockSize = 65536;

const char* const usage = "quillarex-host render BUNDLE IN.wav OUT.wav [--program N | --preset FILE] [--set ID=VALUE ...] [--block N]";

juce::Result parseBlockSize (const CommandLine& commandLine, int& blockSize)
{
    blockSize = defaultBlockSize;

    if (const auto text = commandLine.option ("--block"))
    {
        const auto parsed = parseInteger (*text);

        if (! parsed.has_value() || *parsed < 1 || *parsed > largestBlockSize)
            return juce::Result::fail ("block size must be a whole number from 1 to " + juce::String (largestBlockSize)
                                       + ", got \"" + *text + "\"");
        blockSize = *parsed;
    }

    return juce::Result::ok();
}

juce::Result matchLayout (juce::AudioPluginInstance& instance, int channels)
{
    // Input and output get the same set, taken from the file's channel count: one channel gives
    // mono, two give stereo.
    const auto set = juce::AudioChannelSet::canonicalChannelSet (channels);
    auto layout = instance.getBusesLayout();
    layout.getChannelSet (true, 0) = set;
    layout.getChannelSet (false, 0) = set;

    if (! instance.setBusesLayout (layout))
        return juce::Result::fail ("the plug-in does not accept " + set.getDescription() + " in and out");

    return juce::Result::ok();
}

// Processes the whole file in place, block by block, the way a host's audio
// thread would; returns the wall-clock seconds spent in the plug-in.
double processInBlocks (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& audio, int blockSize)
{
    juce::AudioBuffer<float> block (audio.getNumChannels(), blockSize);
    juce::MidiBuffer noMidi;
    double seconds = 0.0;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, audio.getNumSamples() - start);
        // The final block shrinks to what is left: 1000 samples at a block size of 512 give blocks
        // of 512 and 488. The last argument keeps the existing memory, so the change does not
        // allocate.
        block.setSize (audio.getNumChannels(), length, false, false, true);

        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            block.copyFrom (channel, 0, audio, channel, start, length);

        // Only processBlock is timed; the copying around it does not count towards the real-time
        // factor.
        const auto began = juce::Time::getHighResolutionTicks();
        instance.processBlock (block, noMidi);
        seconds += juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - began);
        // A plug-in may leave its own MIDI output in this buffer, which would otherwise be fed
        // back as input to the next block.
        noMidi.clear();

        // Samples return to the positions they came from, so the output has the input's length and
        // keeps any delay the plug-in adds.
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
            audio.copyFrom (channel, start, block, channel, 0, length);
    }

    return seconds;
}
} // namespace

juce::Result runRender (const CommandLine& commandLine)
{
    if (auto checked = commandLine.expect (3, { "--program", "--preset", "--set", "--block" }, usage); checked.failed())
        return checked;

    int blockSize = 0;

    if (auto parsed = parseBlockSize (commandLine, blockSize); parsed.failed())
        return parsed;

    AudioFile audio;

    if (auto read = readWav (fileArgument (commandLine.positional[1]), audio); read.failed())
        return read;

    HostedPlugin plugin;

    if (auto loaded = loadBundle (fileArgument (commandLine.positional[0]), plugin); loaded.failed())
        return loaded;

    auto& instance = *plugin.instance;

    // The layout is set before preparing, because buses cannot be rearranged while the plug-in is
    // active.
    if (auto matched = matchLayout (instance, audio.samples.getNumChannels()); matched.failed())
        return matched;

    // Offline mode is also chosen first, so the plug-in is already prepared for it.
    instance.setNonRealtime (true);
    prepareForPlayback (instance, audio.sampleRate, blockSize);

    if (auto applied = applySetupOptions (commandLine, instance); applied.failed())
        return applied;

    // The input peak has to be taken now, since processing overwrites these samples.
    const auto inputPeak = peakDecibels (audio.samples);
    const auto processingSeconds = processInBlocks (instance, audio.samples, blockSize);
    instance.releaseResources();

    if (auto written = writeFloatWav (fileArgument (commandLine.positional[2]), audio); written.failed())
        return written;

    // Two seconds of audio processed in 0.05 s give a factor of 40.0. The tiny lower bound on the
    // divisor avoids dividing by zero when no time was measured.
    const auto audioSeconds = audio.samples.getNumSamples() / audio.sampleRate;
    std::cout << "input peak:       " << juce::String (inputPeak, 2) << " dBFS\n"
              << "output peak:      " << juce::String (peakDecibels (audio.samples), 2) << " dBFS\n"
              << "latency:          " << instance.getLatencySamples() << " samples\n"
              << "real-time factor: " << juce::String (audioSeconds / std::max (1.0e-9, processingSeconds), 1)
              << " (" << juce::String (audioSeconds, 3) << " s of audio in "
              << juce::String (processingSeconds, 3) << " s)\n";
    return juce::Result::ok();
}
