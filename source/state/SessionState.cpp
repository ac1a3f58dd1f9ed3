#include "../processor/VoiceProcessor.h"
#include "UntrustedXml.h"

#include <cmath>

namespace
{
const juce::Identifier presetNameProperty { "presetName" };
const juce::Identifier presetOriginProperty { "presetOrigin" };
const juce::Identifier presetSignatureProperty { "presetSignature" };
const juce::Identifier schemaProperty { "schema" };
const juce::Identifier programProperty { "program" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

// The stepped frequency selectors came after the first sessions were saved;
// those sessions get the selectors' defaults (120 Hz, 3 kHz, 10 kHz).
struct LaterParameter
{
    param::Index index;
    int defaultChoice;
};

constexpr LaterParameter laterParameters[] {
    { param::bodyFreq, 4 },
    { param::clarityFreq, 3 },
    { param::topFreq, 4 },
};

bool hasChildWithId (const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& child : tree)
        if (child[idProperty].toString() == id)
            return true;
    return false;
}

// A damaged value such as "nan" or "1e999" would reach the engine as a
// non-finite setting, and one with a runaway exponent would break the
// framework's number reader; it counts as missing, so the parameter takes
// its default.
void forgetUnusableValues (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
        if (child.hasProperty (valueProperty)
            && parameters.getParameter (child[idProperty].toString()) != nullptr
            && (untrustedXml::hasOverlongExponent (child[valueProperty].toString())
                || ! std::isfinite ((double) child[valueProperty])))
            child.removeProperty (valueProperty, nullptr);
}

// A parameter that a state leaves out takes its default: the framework adds
// a child without a value to the live tree for it. Added here instead, in
// the framework's order (after the others, by ID), the tree is complete
// before it goes live.
void addMissingParameters (juce::ValueTree& tree)
{
    juce::StringArray ids;
    for (const auto& info : param::table)
        ids.add (info.id);
    ids.sort (false);

    for (const auto& id : ids)
        if (! hasChildWithId (tree, id))
            tree.appendChild (juce::ValueTree ("PARAM", { { idProperty, id } }), nullptr);
}

// The framework leaves a child's text as it was when the value snaps to what
// the parameter already held ("500" for a knob already at its maximum of
// 100), so the tree could disagree with the parameters and a preset saved
// from it would be refused. Every child matching a parameter is made to say
// what the parameter now holds.
void writeParameterValues (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (auto child : tree)
        if (const auto* raw = parameters.getRawParameterValue (child[idProperty].toString()))
            child.setProperty (valueProperty, raw->load(), nullptr);
}
} // namespace

void VoiceProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    auto copy = parameters.copyState();
    copy.setProperty (schemaProperty, 1, nullptr);
    copy.setProperty (programProperty, currentProgram, nullptr);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destination);
}

void VoiceProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Restoring never fails loudly: anything unusable leaves everything as it was.
    const auto xml = untrustedXml::parseBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (parameters.state.getType().toString()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    const auto storedProgram = untrustedXml::wholeNumber (tree[programProperty].toString());
    currentProgram = (int) juce::jlimit<juce::int64> (0, getNumPrograms() - 1, storedProgram);

    for (const auto& later : laterParameters)
    {
        const juce::String id (param::table[(size_t) later.index].id);
        if (! hasChildWithId (tree, id))
        {
            juce::ValueTree child ("PARAM");
            child.setProperty (idProperty, id, nullptr);
            child.setProperty (valueProperty, later.defaultChoice, nullptr);
            tree.appendChild (child, nullptr);
        }
    }

    if (! tree.hasProperty (presetNameProperty))
    {
        tree.setProperty (presetNameProperty, "Session settings", nullptr);
        tree.setProperty (presetOriginProperty, "session", nullptr);
    }

    forgetUnusableValues (tree, parameters);
    addMissingParameters (tree);

    // The framework flushes parameter values into the live tree from its
    // message thread, which in a plug-in is seldom the thread a host restores
    // on, and only its own calls lock against that. So the values the
    // parameters took go into a copy, which then replaces the live tree.
    auto settled = tree.createCopy();
    parameters.replaceState (tree);
    writeParameterValues (settled, parameters);
    parameters.replaceState (settled);
}

void VoiceProcessor::markPreset (const juce::String& name, const juce::String& origin)
{
    parameters.state.setProperty (presetNameProperty, name, nullptr);
    parameters.state.setProperty (presetOriginProperty, origin, nullptr);
    parameters.state.setProperty (presetSignatureProperty, presetSignature(), nullptr);
}

juce::String VoiceProcessor::presetSignature() const
{
    // Normalised values at a resolution of 1e-5, product in single precision, ties to even.
    juce::String signature;
    signature.preallocateBytes (8 * (size_t) param::count);

    for (const auto* parameter : getParameters())
        signature << juce::String ((int) std::lrint (parameter->getValue() * 100000.0f)) << ',';

    return signature;
}
