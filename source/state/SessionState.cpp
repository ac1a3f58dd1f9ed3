#include "../processor/VoiceProcessor.h"

// Placeholder session state: replaced by the full state and preset identity handling.
void VoiceProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    if (auto xml = parameters.copyState().createXml())
        copyXmlToBinary (*xml, destination);
}

void VoiceProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (auto xml = getXmlFromBinary (data, sizeInBytes))
        if (xml->hasTagName (parameters.state.getType()))
            parameters.replaceState (juce::ValueTree::fromXml (*xml));
}

void VoiceProcessor::markPreset (const juce::String& name, const juce::String& origin)
{
    parameters.state.setProperty ("presetName", name, nullptr);
    parameters.state.setProperty ("presetOrigin", origin, nullptr);
    parameters.state.setProperty ("presetSignature", presetSignature(), nullptr);
}

juce::String VoiceProcessor::presetSignature() const
{
    juce::StringArray values;
    for (auto* raw : rawValues)
        values.add (juce::String (raw->load()));
    return values.joinIntoString (";");
}
