#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// The plug-in's own parameters as the hosted instance exposes them, addressed
// by their string IDs and set and read in plain units. A hosted VST3 parameter
// carries only a numeric ID and a normalised value, so the string IDs, ranges
// and kinds come from the plug-in's parameter definitions in the linked shared code.
class PluginParameters
{
public:
    struct Parameter
    {
        juce::String id;
        juce::AudioProcessorParameter* hosted;
        juce::NormalisableRange<float> range;
        bool discrete; // a choice index or a switch: only whole values are meaningful
    };

    explicit PluginParameters (juce::AudioPluginInstance& instance);

    // The plug-in's parameters in host order.
    const std::vector<Parameter>& all() const { return parameters; }

    // Hosted parameters that are not the plug-in's own (the VST3 wrapper adds
    // its bypass and program parameters).
    const std::vector<juce::AudioProcessorParameter*>& hostAdded() const { return extras; }

    // Sets one parameter from "ID=VALUE" with VALUE in plain units.
    juce::Result assign (const juce::String& assignment);

    float plainValue (const Parameter& parameter) const;
    static juce::String formatPlain (float value);

private:
    std::vector<Parameter> parameters;
    std::vector<juce::AudioProcessorParameter*> extras;
};

// Prints every parameter as "ID = VALUE" in plain units, then the current program.
void printParameterValues (juce::AudioPluginInstance& instance);
