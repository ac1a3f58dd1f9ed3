#pragma once

#include "LayoutDocument.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

// Checks that a layout document's printed scales and legends have room to
// breathe. A diagnostic for preparing layout documents, in the layout check
// library with the document reader; the plug-in never runs it. Message thread
// only: boxes are measured with the hardware font.
namespace hardware
{
// Appends one line ending in "\n" to problems for every scale number outside
// its module's padded rectangle, every pair of numbers closer than 2 canvas
// pixels, every number reaching into its own tick ring, every number touching
// a legend and every legend reaching a physical knob. True exactly when
// problems is still empty afterwards, so a caller that passes earlier text
// gets false. The layout object must come from a document that
// layoutDocumentProblems accepts. VoiceEditor::scaleClearancesValid runs it
// on the editor's own layout.
bool scaleClearancesValid (const juce::var& layout, juce::String& problems);

// Everything wrong with the bytes of a layout document file, one line each:
// the reasons of readLayoutDocument or, when there are none, the clearance
// lines. Empty when the document is good.
juce::StringArray layoutFileProblems (const void* data, std::size_t size);
} // namespace hardware
