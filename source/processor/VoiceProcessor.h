#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "../engine/Engine.h"
#include "../engine/Settings.h"
#include "../state/PresetIdentity.h"
#include "ParameterTable.h"

#include <array>
#include <atomic>

// The host-facing processor: owns the parameters and the engine, snapshots
// the settings once per block and publishes the engine's meters.
class VoiceProcessor : public juce::AudioProcessor
{
public:
    VoiceProcessor();
    ~VoiceProcessor() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;         // double precision stays the framework's
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destination) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    voice::Settings settings() const;

    // Sets a parameter from a plain value, with a change gesture; an unknown ID does nothing.
    void set (const juce::String& id, float value);

    // Records the preset identity and a signature of the current values in the state tree.
    void markPreset (const juce::String& name, const juce::String& origin);
    juce::String presetSignature() const;

    // The identity the state tree holds, safe to read while a host restores
    // a state on another thread; not for the audio thread.
    PresetIdentity presetIdentity() const;

    static juce::AudioProcessorValueTreeState::ParameterLayout layout();

    // The processor made last on the calling thread since the previous call,
    // if any; each call forgets it. Called around the framework's wrapper
    // making one, it is how a plug-in client finds the processor that the
    // wrapper keeps out of sight.
    static VoiceProcessor* takeNewestMadeOnThisThread() noexcept;

    juce::AudioProcessorValueTreeState parameters;
    std::atomic<float> inputPeak { 0.0f };
    std::atomic<float> outputPeak { 0.0f };
    std::atomic<float> compReduction { 0.0f };
    std::atomic<float> dsReduction { 0.0f };
    std::atomic<int> currentProgram { 0 }; // last selected factory program, below getNumPrograms()

private:
    void process (juce::AudioBuffer<float>& buffer, bool hostBypass);

    // Replaces the live state tree and publishes the identity it carries.
    void installState (const juce::ValueTree& tree);
    PublishedPresetIdentity publishedIdentity;

    // Held across each whole writer of the state tree (a restore, a program
    // change, a preset mark), which run on the message thread or a host's
    // thread but never on the audio thread. Re-entrant, since a program
    // change marks its preset.
    juce::CriticalSection stateWriting;

    voice::Engine engine;
    std::array<std::atomic<float>*, param::count> rawValues {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceProcessor)
};
