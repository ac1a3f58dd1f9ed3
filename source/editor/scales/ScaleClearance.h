#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>

// Checks that a layout document's printed scales and legends have room to
// breathe. A diagnostic for preparing layout documents; the plug-in never runs
// it. Message thread only: boxes are measured with the hardware font.
namespace hardware
{
// Appends one line ending in "\n" to problems for every scale number outside
// its module's padded rectangle, every pair of numbers closer than 2 canvas
// pixels, every number reaching into its own tick ring, every number touching
// a legend and every legend reaching a physical knob. True exactly when it
// appended nothing, whatever problems held before. The layout object must
// come from a document that layoutDocumentProblems accepts.
bool scaleClearancesValid (const juce::var& layout, juce::String& problems);

// The largest layout document file that is read and checked.
inline constexpr std::size_t maximumLayoutDocumentBytes = 4 * 1024 * 1024;

// One line per reason why a parsed layout document (the file's top-level
// object, holding "layout") is unusable for the clearance check: a missing
// array or object, a malformed scale, legend or knob entry, a value of the
// wrong type, or more entries than a check takes. Each line names the entry.
// Empty when scaleClearancesValid may run on document["layout"].
juce::StringArray layoutDocumentProblems (const juce::var& document);

// The document in the bytes of a layout document file, or a void var with
// one line per reason added to problems: its size, its text encoding, its
// JSON syntax, then the problems of layoutDocumentProblems. A document it
// returns is ready for scaleClearancesValid.
juce::var readLayoutDocument (const void* data, std::size_t size, juce::StringArray& problems);

// Everything wrong with the bytes of a layout document file, one line each:
// the reasons of readLayoutDocument or, when there are none, the clearance
// lines. Empty when the document is good.
juce::StringArray layoutFileProblems (const void* data, std::size_t size);
} // namespace hardware
