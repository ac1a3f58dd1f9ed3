#pragma once

#include "PresetIdentity.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>

// The settings as hosts save them: writes the parameters' tree, restores it
// from bytes that come from outside, and keeps the preset identity the tree
// carries. It knows the parameters only through their value tree state.
class SessionState
{
public:
    explicit SessionState (juce::AudioProcessorValueTreeState& parameters);

    // The bytes a host saves: the tree, its schema and the program number.
    void write (juce::MemoryBlock& destination, int program) const;

    // Restores saved bytes. Anything unusable changes nothing and gives
    // false. Before the parameters change, takeProgram receives the stored
    // program number, under the writing lock.
    bool restore (const void* data, int sizeInBytes, const std::function<void (juce::int64 storedProgram)>& takeProgram);

    // Records the preset identity with a signature of the current values.
    void markPreset (const juce::String& name, const juce::String& origin);

    // Records an identity as it is, signature and all: a step taken back.
    void setIdentity (const PresetIdentity&);

    // The identity the tree holds, safe to read while a host restores a
    // state on another thread; not for the audio thread.
    PresetIdentity identity() const;

    // Normalised values at a resolution of 1e-5, product in single
    // precision, ties to even, in the host's parameter order.
    juce::String signature() const;

    // Held across each whole writer of the state tree (a restore, a program
    // change, a preset mark), which run on the message thread or a host's
    // thread but never on the audio thread. Re-entrant, so that a program
    // change can hold it while it sets values and marks its preset.
    const juce::CriticalSection& writingLock() const { return writing; }

private:
    void install (const juce::ValueTree& tree);

    juce::AudioProcessorValueTreeState& parameters;
    PublishedPresetIdentity published;
    juce::CriticalSection writing;
};
