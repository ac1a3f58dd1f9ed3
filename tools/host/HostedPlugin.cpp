#include "HostedPlugin.h"

namespace
{
// Settings at creation only; every command prepares the instance again as it needs.
constexpr double creationSampleRate = 48000.0;
constexpr int creationBlockSize = 512;

const juce::Identifier hostedStateTag ("VST3PluginState");
const juce::Identifier componentStateTag ("IComponent");

// The framework's VST3 hosting on Windows opens the module inside a bundle and
// finds nothing in the bundle folder itself; elsewhere it takes the folder.
juce::File moduleToOpen (const juce::File& bundle)
{
   #if JUCE_WINDOWS
    if (bundle.isDirectory())
        return bundle.getChildFile ("Contents").getChildFile ("x86_64-win").getChildFile (bundle.getFileName());
   #endif
    return bundle;
}
} // namespace

juce::Result loadBundle (const juce::File& bundle, HostedPlugin& plugin)
{
    if (! bundle.exists())
        return juce::Result::fail ("no plug-in bundle at " + bundle.getFullPathName());

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, moduleToOpen (bundle).getFullPathName());

    if (found.isEmpty())
        return juce::Result::fail ("no VST3 plug-in found in " + bundle.getFullPathName());

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], creationSampleRate, creationBlockSize, error);

    if (instance == nullptr)
        return juce::Result::fail ("could not create the plug-in from " + bundle.getFullPathName()
                                   + (error.isNotEmpty() ? ": " + error : juce::String()));

    plugin.description = *found[0];
    plugin.instance = std::move (instance);
    return juce::Result::ok();
}

void prepareForPlayback (juce::AudioPluginInstance& instance, double sampleRate, int blockSize)
{
    // The framework's VST3 hosting reads the latency before it activates the
    // processor, and the plug-in sets its latency only while activating; the
    // notice of the change travels through a message loop this tool does not
    // run. Activating twice lets the host read what the first activation set.
    instance.prepareToPlay (sampleRate, blockSize);
    instance.releaseResources();
    instance.prepareToPlay (sampleRate, blockSize);
}

void settleParameterChanges (juce::AudioPluginInstance& instance)
{
    // Parameter changes the plug-in makes outside its own message thread are
    // reported to the host as output changes of the next process call, and
    // the host then writes them back into the plug-in. A call without samples
    // makes that happen now; the engine only decays its meters on it.
    juce::AudioBuffer<float> noSamples (std::max (instance.getTotalNumInputChannels(),
                                                  instance.getTotalNumOutputChannels()), 0);
    juce::MidiBuffer noMidi;
    instance.processBlock (noSamples, noMidi);
}

juce::MemoryBlock hostedStateFromPluginState (const juce::MemoryBlock& pluginState)
{
    juce::XmlElement state (hostedStateTag);
    state.createNewChildElement (componentStateTag)->addTextElement (pluginState.toBase64Encoding());

    juce::MemoryBlock hostedState;
    juce::AudioProcessor::copyXmlToBinary (state, hostedState);
    return hostedState;
}

bool isHostedState (const juce::MemoryBlock& hostedState)
{
    const auto xml = juce::AudioProcessor::getXmlFromBinary (hostedState.getData(), (int) hostedState.getSize());
    return xml != nullptr && xml->hasTagName (hostedStateTag) && xml->getChildByName (componentStateTag) != nullptr;
}
