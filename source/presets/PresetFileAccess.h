#pragma once

#include <juce_core/juce_core.h>

// File access for preset files, careful about what a picked path may really
// be and about never losing an earlier file.
namespace presetFileAccess
{
// A plain file (following links): not a folder, pipe, socket or device.
bool isRegularFile (const juce::File& file);

// At most maximumBytes of a regular file's contents. Anything else (missing,
// unreadable, a pipe that would block, a device that never ends) reads as
// empty without being opened.
juce::MemoryBlock readRegularFile (const juce::File& file, size_t maximumBytes);

// Writes the bytes completely to a hidden temporary file beside the target,
// then renames it over the target in one step. On any failure the temporary
// file is removed and the target is untouched.
bool replaceWithBytes (const juce::File& target, const void* data, size_t size);
} // namespace presetFileAccess
