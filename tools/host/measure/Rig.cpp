/*
 * Runs whole buffers through a hosted plug-in and returns what it plays. The constructor fixes the
 * bus layout and notes the latency, on which later alignment relies. Both processing calls reach
 * applySetup(), which prepares the plug-in again and sets program and parameters before the first
 * block. process() wraps processUncompensated(), adding silence before the run and cutting the
 * delay off afterwards.
 */
#include "Rig.h"

#include "HostedPlugin.h"
#include "Signals.h"

#include <stdexcept>

namespace measure
{
namespace
{
constexpr int blockSize = 512;
}

Rig::Rig (juce::AudioPluginInstance& pluginInstance)
    : instance (pluginInstance), parameters (pluginInstance)
{
    auto layout = instance.getBusesLayout();
    layout.getChannelSet (true, 0) = juce::AudioChannelSet::stereo();
    layout.getChannelSet (false, 0) = juce::AudioChannelSet::stereo();

    if (! instance.setBusesLayout (layout))
        throw std::runtime_error ("the plug-in does not accept stereo in and out");

    instance.setNonRealtime (true);
    prepareForPlayback (instance, sampleRate, blockSize);
    // Read only after preparing, when sample rate and block size are known to the plug-in.
    latency = instance.getLatencySamples();
}

void Rig::applySetup (const Setup& setup)
{
    // Preparing again clears every filter, detector and ramp of the last
    // measurement. The VST3 program parameter acts only when it changes, so
    // a neighbouring program is selected first; selecting a program resets
    // every parameter to its default before it applies its own values.
    prepareForPlayback (instance, sampleRate, blockSize);
    // The remainder wraps the last program round to 0: with four programs, 3 is preceded by 0.
    instance.setCurrentProgram ((setup.program + 1) % instance.getNumPrograms());
    settleParameterChanges (instance);
    instance.setCurrentProgram (setup.program);
    settleParameterChanges (instance);

    // Applied after the program, which would otherwise overwrite them. A rejected assignment stops
    // the measurement instead of recording a wrong setting.
    for (const auto& assignment : setup.assignments)
        if (auto assigned = parameters.assign (assignment); assigned.failed())
            throw std::runtime_error (assigned.getErrorMessage().toStdString());

    // process() shifts by the stored value, so a different latency would misalign its result.
    if (instance.getLatencySamples() != latency)
        throw std::runtime_error ("the plug-in's latency changed between measurements");
}

juce::AudioBuffer<float> Rig::processUncompensated (const Setup& setup, const juce::AudioBuffer<float>& input)
{
    applySetup (setup);

    juce::AudioBuffer<float> audio (input);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer noMidi;

    for (int start = 0; start < audio.getNumSamples(); start += blockSize)
    {
        const auto length = std::min (blockSize, audio.getNumSamples() - start);
        // The last block may be shorter: 24000 samples make 46 full blocks and one of 448. The
        // final argument reuses the memory already allocated.
        block.setSize (2, length, false, false, true);

        for (int channel = 0; channel < 2; ++channel)
            block.copyFrom (channel, 0, audio, channel, start, length);

        instance.processBlock (block, noMidi);
        // A plug-in may leave MIDI output in this buffer, which would become input to the next
        // block.
        noMidi.clear();

        for (int channel = 0; channel < 2; ++channel)
            audio.copyFrom (channel, start, block, channel, 0, length);
    }

    return audio;
}

juce::AudioBuffer<float> Rig::process (const Setup& setup, const juce::AudioBuffer<float>& input)
{
    const auto length = input.getNumSamples();
    // The extra silence pushes out the delayed end. With a latency of 40, input sample 0 appears
    // at output sample 40, and the last one still fits.
    juce::AudioBuffer<float> padded (2, length + latency);
    padded.clear();

    for (int channel = 0; channel < 2; ++channel)
        padded.copyFrom (channel, 0, input, channel, 0, length);

    const auto output = processUncompensated (setup, padded);
    juce::AudioBuffer<float> aligned (2, length);

    for (int channel = 0; channel < 2; ++channel)
        aligned.copyFrom (channel, 0, output, channel, latency, length);

    return aligned;
}

juce::StringArray everyStageOff()
{
    return { "preOn=0", "tapeOn=0", "compOn=0", "toneOn=0", "dsOn=0", "airOn=0" };
}
} // namespace measure
