#include "PluginParameters.h"

#include <iostream>

#include "CommandLine.h"
#include "Processor.h"

#include <map>

namespace
{
// The framework's VST3 client numbers each parameter by the hash of its string
// ID with the top bit cleared (some hosts reject negative IDs); the hosted
// parameter reports that number, in decimal, as its parameter ID.
juce::String vst3ParameterId (const juce::String& stringId)
{
    const auto hash = static_cast<juce::uint32> (stringId.hashCode()) & 0x7fffffffu;
    return juce::String (hash);
}

// A plain value may lie this far outside its range and still be accepted (and
// clamped), so that values printed with rounding can be given back.
constexpr double rangeTolerance = 1.0e-4;
} // namespace

PluginParameters::PluginParameters (juce::AudioPluginInstance& instance)
{
    struct Definition
    {
        juce::String id;
        juce::NormalisableRange<float> range;
        bool discrete;
    };

    // A processor from the shared code, used only to read its parameter definitions.
    std::map<juce::String, Definition> definitionsByHostedId;
    {
        VoiceProcessor definitions;

        for (auto* parameter : definitions.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                definitionsByHostedId[vst3ParameterId (ranged->getParameterID())] =
                    { ranged->getParameterID(), ranged->getNormalisableRange(), ranged->isDiscrete() };
    }

    for (auto* hosted : instance.getParameters())
    {
        const auto* hostedWithId = dynamic_cast<juce::HostedAudioProcessorParameter*> (hosted);
        const auto definition = hostedWithId != nullptr ? definitionsByHostedId.find (hostedWithId->getParameterID())
                                                        : definitionsByHostedId.end();

        if (definition == definitionsByHostedId.end())
            extras.push_back (hosted);
        else
            parameters.push_back ({ definition->second.id, hosted, definition->second.range, definition->second.discrete });
    }
}

juce::Result PluginParameters::assign (const juce::String& assignment)
{
    const auto id = assignment.upToFirstOccurrenceOf ("=", false, false).trim();
    const auto valueText = assignment.fromFirstOccurrenceOf ("=", false, false);

    if (! assignment.contains ("=") || id.isEmpty())
        return juce::Result::fail ("--set needs ID=VALUE, got \"" + assignment + "\"");

    const auto parameter = std::find_if (parameters.begin(), parameters.end(),
                                         [&] (const Parameter& p) { return p.id == id; });

    if (parameter == parameters.end())
        return juce::Result::fail ("unknown parameter ID \"" + id + "\"");

    const auto value = parseNumber (valueText);

    if (! value.has_value())
        return juce::Result::fail ("value of " + id + " is not a number: \"" + valueText + "\"");

    const auto& range = parameter->range;

    if (*value < range.start - rangeTolerance || *value > range.end + rangeTolerance)
        return juce::Result::fail ("value " + valueText.trim() + " of " + id + " is outside its range "
                                   + formatPlain (range.start) + " to " + formatPlain (range.end));

    if (parameter->discrete && *value != std::round (*value))
        return juce::Result::fail (id + " takes a whole number (a choice index, or 0/1 for a switch), got " + valueText.trim());

    const auto plain = juce::jlimit (range.start, range.end, static_cast<float> (*value));
    parameter->hosted->setValueNotifyingHost (range.convertTo0to1 (plain));
    return juce::Result::ok();
}

float PluginParameters::plainValue (const Parameter& parameter) const
{
    return parameter.range.snapToLegalValue (parameter.range.convertFrom0to1 (parameter.hosted->getValue()));
}

juce::String PluginParameters::formatPlain (float value)
{
    // Up to four decimals, without trailing zeros: 35, 62.5, -3.5.
    auto text = juce::String (value, 4);

    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");

    return text == "-0" ? juce::String ("0") : text;
}

void printParameterValues (juce::AudioPluginInstance& instance)
{
    PluginParameters parameters (instance);

    for (const auto& parameter : parameters.all())
        std::cout << parameter.id << " = " << PluginParameters::formatPlain (parameters.plainValue (parameter)) << "\n";

    const auto program = instance.getCurrentProgram();
    std::cout << "program = " << program << " \"" << instance.getProgramName (program) << "\"\n";
}
