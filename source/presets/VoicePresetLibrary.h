#pragma once

#include "../processor/VoiceProcessor.h"

// The user's preset files: lists the preset folder, loads a file into the
// processor only after validating all of it, saves the current settings
// atomically, starts a new preset, and reports the current preset's name and
// whether the settings changed since. The current preset's identity lives in
// the processor's state tree, so the library keeps nothing else.
class VoicePresetLibrary
{
public:
    VoicePresetLibrary (VoiceProcessor& processor, juce::File folder);

    // The per-user preset folder, under the application-data folder.
    static juce::File defaultFolder();

    // The regular *.qxpreset files directly in the folder, by full path, case ignored.
    juce::Array<juce::File> files() const;

    // Applies a preset file; on failure nothing changes.
    juce::Result load (const juce::File& file);

    // Writes the current settings as a preset; on failure an earlier file stays as it was.
    juce::Result save (juce::File file);

    juce::String name() const;
    bool modified() const;

    // All defaults, named "Untitled".
    void newPreset();

    static constexpr juce::int64 maximumFileSize = 1 << 20;
    static constexpr const char* extension = ".qxpreset";

    VoiceProcessor& processor;
    const juce::File folder;
};
