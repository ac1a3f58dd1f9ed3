#include "SessionState.h"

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
    const char* id;
    int defaultChoice;
};

constexpr LaterParameter laterParameters[] {
    { "bodyFreq", 4 },
    { "clarityFreq", 3 },
    { "topFreq", 4 },
};

// Appends a child for each parameter the state leaves out: first the later
// selectors, with their values, then any other, without a value so that it
// takes its default, after the others by ID as the framework itself would
// append it. One loop in ID order would be simpler but would put the later
// selectors elsewhere among the children of a state that lacks more than
// them, and so change the states written after restoring it.
void addMissingParameters (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& parameters)
{
    for (const auto& later : laterParameters)
        if (const juce::String id (later.id); ! hasChildWithId (tree, id))
            tree.appendChild (juce::ValueTree ("PARAM", { { idProperty, id }, { valueProperty, later.defaultChoice } }), nullptr);

    juce::StringArray ids;
    for (const auto* parameter : parameters.processor.getParameters())
        if (const auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter))
            ids.add (withId->getParameterID());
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

SessionState::SessionState (juce::AudioProcessorValueTreeState& parametersToKeep)
    : parameters (parametersToKeep)
{
}

void SessionState::write (juce::MemoryBlock& destination, int program) const
{
    auto copy = parameters.copyState();
    copy.setProperty (schemaProperty, 1, nullptr);
    copy.setProperty (programProperty, program, nullptr);

    if (auto xml = copy.createXml())
        juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}

bool SessionState::restore (const void* data, int sizeInBytes, const std::function<void (juce::int64)>& takeProgram)
{
    // Restoring never fails loudly: anything unusable leaves everything as it was.
    const auto xml = untrustedXml::parseBinary (data, sizeInBytes);
    if (xml == nullptr || ! xml->hasTagName (stateTree::type.toString()))
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);

    const auto storedProgram = untrustedXml::wholeNumber (tree[programProperty].toString());

    if (! tree.hasProperty (stateTree::presetName))
    {
        tree.setProperty (stateTree::presetName, "Session settings", nullptr);
        tree.setProperty (stateTree::presetOrigin, "session", nullptr);
    }

    forgetUnusableValues (tree, parameters);
    addMissingParameters (tree, parameters);

    const juce::ScopedLock writingState (writing);
    takeProgram (storedProgram);

    // The parameters take their values from the first replacement; the tree
    // that stays is a copy made to say what they took.
    auto settled = tree.createCopy();
    parameters.replaceState (tree);
    writeParameterValues (settled, parameters);
    install (settled);
    return true;
}

void SessionState::markPreset (const juce::String& name, const juce::String& origin)
{
    const juce::ScopedLock writingState (writing);
    setIdentity ({ name, origin, signature() });
}

void SessionState::setIdentity (const PresetIdentity& identity)
{
    const juce::ScopedLock writingState (writing);
    auto tree = parameters.copyState();
    tree.setProperty (stateTree::presetName, identity.name, nullptr);
    tree.setProperty (stateTree::presetOrigin, identity.origin, nullptr);
    tree.setProperty (stateTree::presetSignature, identity.signature, nullptr);
    install (tree);
}

// The framework writes parameter values into the live tree from its message
// thread, under a lock that only its own calls take, and a host may call
// here from a thread of its own. So the live tree is never written in place:
// a finished tree replaces it under that lock, and the identity it carries is
// published for readers that must not touch the tree. The callers hold the
// writing lock, so that no other writer comes between the tree and its
// identity.
void SessionState::install (const juce::ValueTree& tree)
{
    PresetIdentity identity { tree[stateTree::presetName].toString(), tree[stateTree::presetOrigin].toString(),
                              tree[stateTree::presetSignature].toString() };
    parameters.replaceState (tree);
    published.publish (std::move (identity));
}

PresetIdentity SessionState::identity() const
{
    return published.read();
}

juce::String SessionState::signature() const
{
    juce::String text;
    text.preallocateBytes (8 * (size_t) parameters.processor.getParameters().size());

    for (const auto* parameter : parameters.processor.getParameters())
        text << juce::String ((int) std::lrint (parameter->getValue() * 100000.0f)) << ',';

    return text;
}
