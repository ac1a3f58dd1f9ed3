#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

// Reading a layout document from outside: strict JSON, then the shape of the
// entries the clearance check (ScaleClearance.h) reads. Part of the layout
// check, which the plug-in never runs.
namespace hardware
{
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

// A JSON object; the framework's isObject() is true for arrays too.
bool isJsonObject (const juce::var& value);

// Entry names appear in one-line messages; a line break in one is shown escaped.
juce::String singleLine (const juce::String& name);
} // namespace hardware
