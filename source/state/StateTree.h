#pragma once

#include <juce_data_structures/juce_data_structures.h>

// The names in the saved state tree, which is also the settings part of a
// preset file.
namespace stateTree
{
inline const juce::Identifier type { "VOICE_STATE" };
inline const juce::Identifier presetName { "presetName" };
inline const juce::Identifier presetOrigin { "presetOrigin" };
inline const juce::Identifier presetSignature { "presetSignature" };
} // namespace stateTree
