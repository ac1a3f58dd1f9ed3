#pragma once

#include "PluginParameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

// Drives the hosted plug-in the way a host renders a clip: stereo, 48 kHz,
// 512-sample blocks, freshly prepared for every measurement so that no state
// carries over, and latency compensated by the latency the plug-in reports.
namespace measure
{
struct Setup
{
    int program = 0;                // factory program selected first (0 is every default)
    juce::StringArray assignments;  // then "ID=VALUE" in plain units, as render's --set
};

class Rig
{
public:
    explicit Rig (juce::AudioPluginInstance& instance);

    // The output to `input`, shifted back by the reported latency, as long as the input.
    juce::AudioBuffer<float> process (const Setup& setup, const juce::AudioBuffer<float>& input);

    // The output exactly as the plug-in returns it, not shifted.
    juce::AudioBuffer<float> processUncompensated (const Setup& setup, const juce::AudioBuffer<float>& input);

    int reportedLatency() const { return latency; }

private:
    void applySetup (const Setup& setup);

    juce::AudioPluginInstance& instance;
    PluginParameters parameters;
    int latency = 0;
};

// Every stage switched off: add what a measurement needs on top.
juce::StringArray everyStageOff();
} // namespace measure
