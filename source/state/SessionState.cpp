#include "../processor/VoiceProcessor.h"
#include "StateTree.h"
#include "UntrustedXml.h"

#include <cmath>
#include <utility>

namespace
{
const juce::Identifier schemaProperty { "schema" };
const juce::Identifier programProperty { "program" };
const juce::Identifier idProperty { "id" };
const juce::Identifier valueProperty { "value" };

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

// Appends a child for each parameter the state leaves out: first the later
// selectors, with their values, then any other, without a value so that it
// takes its default, after the others by ID as the framework itself would
// append it. One loop in ID order would be simpler but would put the later
// selectors elsewhere among the children of a state that lacks more than
// them, and so change the states written after restoring it.
void addMissingParameters (juce::ValueTree& tree)
{
    for (const auto& later : laterParameters)
        if (const juce::String id (param::table[(size_t) later.index].id); ! hasChildWithId (tree, id))
            tree.appendChild (juce::ValueTree ("PARAM", { { idProperty, id }, { valueProperty, later.defaultChoice } }), nullptr);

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
    copy.setProperty (programProperty, currentProgram.load(), nullptr);

    if (auto xml = copy.createXml())
        copyXmlToBinary (*xml, destination);
}

void VoiceProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Restoring never fails loudly: anything unusable leaves everything as it was.
    const auto xml = untrustedXml::parseBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (stateTree::type.toString()))
        return;

    auto tree = juce::ValueTree::fromXml (*xml);

    const auto storedProgram = untrustedXml::wholeNumber (tree[programProperty].toString());

    if (! tree.hasProperty (stateTree::presetName))
    {
        tree.setProperty (stateTree::presetName, "Session settings", nullptr);
        tree.setProperty (stateTree::presetOrigin, "session", nullptr);
    }

    forgetUnusableValues (tree, parameters);
    addMissingParameters (tree);

    const juce::ScopedLock writing (stateWriting);
    currentProgram = (int) juce::jlimit<juce::int64> (0, getNumPrograms() - 1, storedProgram);

    // The parameters take their values from the first replacement; the tree
    // that stays is a copy made to say what they took.
    auto settled = tree.createCopy();
    parameters.replaceState (tree);
    writeParameterValues (settled, parameters);
    installState (settled);
}

void VoiceProcessor::markPreset (const juce::String& name, const juce::String& origin)
{
    const juce::ScopedLock writing (stateWriting);
    auto tree = parameters.copyState();
    tree.setProperty (stateTree::presetName, name, nullptr);
    tree.setProperty (stateTree::presetOrigin, origin, nullptr);
    tree.setProperty (stateTree::presetSignature, presetSignature(), nullptr);
    installState (tree);
}

// The framework writes parameter values into the live tree from its message
// thread, under a lock that only its own calls take, and a host may call
// here from a thread of its own. So the live tree is never written in place:
// a finished tree replaces it under that lock, and the identity it carries is
// published for readers that must not touch the tree. The callers hold
// stateWriting, so that no other writer comes between the tree and its
// identity.
void VoiceProcessor::installState (const juce::ValueTree& tree)
{
    PresetIdentity identity { tree[stateTree::presetName].toString(), tree[stateTree::presetOrigin].toString(),
                              tree[stateTree::presetSignature].toString() };
    parameters.replaceState (tree);
    publishedIdentity.publish (std::move (identity));
}

PresetIdentity VoiceProcessor::presetIdentity() const
{
    return publishedIdentity.read();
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
