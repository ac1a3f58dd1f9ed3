#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// A plug-in bundle loaded through the framework's VST3 hosting, exactly as a
// DAW loads it: the host talks to the instance only through the VST3 interfaces.
struct HostedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

juce::Result loadBundle (const juce::File& bundle, HostedPlugin& plugin);

// Prepares the instance for this rate and block size so that getLatencySamples
// is the plug-in's latency for them.
void prepareForPlayback (juce::AudioPluginInstance& instance, double sampleRate, int blockSize);

// Hands the plug-in's own parameter changes (those a program change made) back
// through the host, so that none of them arrives later, in the middle of a
// render, over a value set afterwards. Needs a prepared instance.
void settleParameterChanges (juce::AudioPluginInstance& instance);

// The framework's VST3 hosting keeps a session as an XML document holding the
// component's state (the plug-in's own blob) in base64; these convert between
// the two so that a plug-in state can be given to a hosted instance.
juce::MemoryBlock hostedStateFromPluginState (const juce::MemoryBlock& pluginState);
bool isHostedState (const juce::MemoryBlock& hostedState);
