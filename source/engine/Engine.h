#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_dsp/juce_dsp.h>

#include "Oversampler.h"
#include "Ramp.h"
#include "RestingInput.h"
#include "Settings.h"
#include "stages/AirBand.h"
#include "stages/Compressor.h"
#include "stages/DeEsser.h"
#include "stages/Dynamics.h"
#include "stages/Preamp.h"
#include "stages/Tape.h"
#include "stages/ToneEqualiser.h"

#include <array>
#include <cstring>

namespace voice
{
// The complete signal chain: input trim, 4x oversampled preamp and tape,
// compressor, tone equaliser, de-esser, air band, mix, listen, output trim and
// bypass, with the dry path delayed by the oversampler's latency.
class Engine
{
public:
    // Meter readings, in this order: the processor publishes them after each block.
    float inputPeak = 0.0f;     // linear
    float outputPeak = 0.0f;    // linear
    float compReduction = 0.0f; // dB
    float dsReduction = 0.0f;   // dB

    Engine();
    ~Engine();

    void prepare (double sampleRate, int maximumBlockSize);

    // Back to the state prepare leaves, without allocating: hosts ask for it
    // when they stop processing, before an export, so that each starts as a
    // fresh instance would.
    void reset() noexcept;

    // Processes the whole buffer in place. hostBypass: the host's own bypass
    // is engaged, so the delayed raw input is returned from the first sample.
    void process (juce::AudioBuffer<float>& buffer, const Settings& settings, bool hostBypass) noexcept;

    int latency() const noexcept            { return latencySamples; }
    int maximumBlockSize() const noexcept   { return blockSize; }

    static constexpr int dryLength = 4096; // a power of two: positions wrap with a mask

private:
    // The ramps that glide at the base rate, read together once per sample.
    enum MainRamp
    {
        saturation, compression, makeup, tone, deEssing, air, mix, outputGain, bypass,
        compressorModel, deEsserMode, airCharacter, listen, numMainRamps
    };

    // Rows of the per-sample scratch of a chunk: the main ramps' values, then these.
    enum ScratchRow { dryLeft = numMainRamps, dryRight, compressorGain, fullLevel, removedLeft, removedRight, numScratchRows };

    void run (juce::AudioBuffer<float>& buffer, int start, int n, const Settings& settings, bool hostBypass) noexcept;
    void takeInput (const juce::AudioBuffer<float>& buffer, int start, int n, int channels) noexcept;
    void saturate (int n, int channels) noexcept;
    void catchUp (int channels) noexcept;
    void finish (juce::AudioBuffer<float>& buffer, int start, int n, int channels, bool hostBypass) noexcept;
    void setTargets (const Settings& settings) noexcept;

    double rate = 48000.0;
    int blockSize = 512;
    int latencySamples = 0;
    bool prepared = false;
    int dryWrite = 0;

    juce::AudioBuffer<float> work;   // trimmed input, then the saturated signal
    juce::AudioBuffer<float> side;   // delayed raw input L/R, input-trim gain
    juce::AudioBuffer<float> scratch;
    Oversampler oversampler;
    RestingInput restingInput;
    std::array<std::array<float, dryLength>, 2> dry {};

    Preamp preamp;
    Tape tape;
    Compressor compressor;
    ToneEqualiser equaliser;
    DeEsser deEsser;
    AirBand airBand;

    Ramp driveRamp, tapeRamp;                // oversampled rate
    Ramp inputGainRamp, preampCharacterRamp; // read per sample and per chunk
    std::array<Ramp, numMainRamps> mainRamps;

    // A settled ramp's row is filled once and then left as it is, for as
    // long as its value stays: the leading samples it holds, and their value.
    struct SettledRow
    {
        float value = 0.0f;
        int length = 0;

        // Compared bit for bit: 0 and -0 are different rows.
        bool holds (float v) const noexcept { return std::memcmp (&value, &v, sizeof v) == 0; }
    };
    std::array<SettledRow, numMainRamps> settledRows {};

    JUCE_DECLARE_NON_COPYABLE (Engine)
};
} // namespace voice
