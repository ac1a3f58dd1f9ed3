#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "../engine/Engine.h"
#include "../engine/Settings.h"
#include "../state/PresetIdentity.h"
#include "../state/SessionState.h"
#include "ParameterTable.h"

#include <array>
#include <atomic>
#include <memory>

// Something that lives beside a processor on the message thread, made by a
// part of the plug-in that the processor does not know, so that it outlives
// the editors that use it.
class ProcessorCompanion
{
public:
    virtual ~ProcessorCompanion() = default;
};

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
    void reset() override;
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

    // Restores saved settings as a host does, without counting as a host's
    // restore: a preset file the user loads.
    bool restoreSettings (const void* data, int sizeInBytes);

    // How many states hosts restored so far; any thread. Whoever keeps its
    // own view of the settings compares it to see that one happened.
    juce::uint32 hostRestoreCount() const noexcept { return hostRestores.load(); }

    voice::Settings settings() const;

    // Sets a parameter from a plain value, with a change gesture; an unknown ID does nothing.
    void set (const juce::String& id, float value);

    // Records the preset identity and a signature of the current values in the state tree.
    void markPreset (const juce::String& name, const juce::String& origin);
    juce::String presetSignature() const;

    // The identity the state tree holds, safe to read while a host restores
    // a state on another thread; not for the audio thread.
    PresetIdentity presetIdentity() const;

    // Puts back an identity recorded earlier, signature and all.
    void setPresetIdentity (const PresetIdentity&);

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

    // Message thread only; the audio thread never touches it.
    std::unique_ptr<ProcessorCompanion> companion;

private:
    void process (juce::AudioBuffer<float>& buffer, bool hostBypass);

    SessionState session { parameters };
    std::atomic<juce::uint32> hostRestores { 0 };

    voice::Engine engine;
    std::array<std::atomic<float>*, param::count> rawValues {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceProcessor)
};
