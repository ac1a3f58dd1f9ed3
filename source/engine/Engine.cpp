#include "Engine.h"

namespace voice
{
namespace
{
constexpr int oversamplingFactor = 4;

float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }
} // namespace

Engine::Engine() = default;
Engine::~Engine() = default;

void Engine::prepare (double sampleRate, int maximumBlockSize)
{
    rate = sampleRate;
    blockSize = std::max (1, maximumBlockSize);

    work.setSize (2, blockSize, false, false, true);
    side.setSize (3, blockSize, false, false, true);

    oversampler = std::make_unique<juce::dsp::Oversampling<float>> (
        2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    oversampler->initProcessing ((size_t) blockSize);
    oversampler->reset();
    latencySamples = juce::roundToInt (oversampler->getLatencyInSamples());
    jassert (latencySamples < dryLength);

    dryWrite = 0;
    for (auto& line : dry)
        line.fill (0.0f);

    tape.prepare (oversamplingFactor * rate);
    compressor.reset();
    equaliser.reset();
    deEsser.prepare (rate);
    airBand.prepare (rate);

    const int length = (int) std::floor (0.02 * rate);
    const int oversampledLength = (int) std::floor (0.02 * oversamplingFactor * rate);
    const std::pair<Ramp*, float> initial[] {
        { &ramps.drive, 0.0f },       { &ramps.tape, 0.0f },         { &ramps.compression, 0.0f },
        { &ramps.makeup, 0.0f },      { &ramps.tone, 1.0f },         { &ramps.deEssing, 0.0f },
        { &ramps.air, 0.0f },         { &ramps.inputGain, 1.0f },    { &ramps.outputGain, 1.0f },
        { &ramps.mix, 1.0f },         { &ramps.bypass, 0.0f },       { &ramps.saturation, 0.0f },
        { &ramps.preampCharacter, 0.0f }, { &ramps.compressorModel, 2.0f }, { &ramps.deEsserMode, 0.0f },
        { &ramps.airCharacter, 1.0f },    { &ramps.listen, 0.0f },
    };

    for (auto [ramp, value] : initial)
    {
        const bool oversampled = ramp == &ramps.drive || ramp == &ramps.tape;
        ramp->setLength (oversampled ? oversampledLength : length);
        ramp->setCurrentAndTarget (value);
    }

    inputPeak = outputPeak = compReduction = dsReduction = 0.0f;
}

void Engine::setTargets (const Settings& s) noexcept
{
    ramps.drive.setTarget (s.preOn ? s.drive * 0.01f : 0.0f);
    ramps.tape.setTarget (s.tapeOn ? s.tape * 0.01f : 0.0f);
    ramps.compression.setTarget (s.compOn ? s.comp * 0.01f : 0.0f);
    ramps.makeup.setTarget (s.makeup);
    ramps.tone.setTarget (s.toneOn ? 1.0f : 0.0f);
    ramps.deEssing.setTarget (s.dsOn ? s.ds * 0.01f : 0.0f);
    ramps.air.setTarget (s.airOn ? s.air * 0.01f : 0.0f);
    ramps.inputGain.setTarget (std::pow (10.0f, s.input / 20.0f));
    ramps.outputGain.setTarget (std::pow (10.0f, s.output / 20.0f));
    ramps.mix.setTarget (s.mix * 0.01f);
    ramps.bypass.setTarget (s.bypass ? 1.0f : 0.0f);
    const bool saturating = (s.preOn && s.drive > 0.0001f) || (s.tapeOn && s.tape > 0.0001f);
    ramps.saturation.setTarget (saturating ? 1.0f : 0.0f);
    ramps.preampCharacter.setTarget (s.preMode);
    ramps.compressorModel.setTarget (s.compMode);
    ramps.deEsserMode.setTarget (s.dsMode);
    ramps.airCharacter.setTarget (s.airMode);
    ramps.listen.setTarget (s.dsListen ? 1.0f : 0.0f);
}

void Engine::process (juce::AudioBuffer<float>& buffer, const Settings& settings, bool hostBypass) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    // A host that sends audio before preparing gets silence rather than a crash.
    if (oversampler == nullptr)
    {
        buffer.clear();
        return;
    }

    setTargets (settings);

    const int n = buffer.getNumSamples();
    inputPeak *= 0.85f;
    outputPeak *= 0.85f;
    dsReduction *= 0.85f;
    compReduction *= (float) std::exp (-n / (0.15 * rate));

    for (int start = 0; start < n; start += blockSize)
        run (buffer, start, std::min (n - start, blockSize), settings, hostBypass);

    if (hostBypass || settings.bypass || ! settings.compOn)
        compReduction = 0.0f;
}

void Engine::run (juce::AudioBuffer<float>& buffer, int s0, int n, const Settings& settings, bool hostBypass) noexcept
{
    const int channels = buffer.getNumChannels();
    if (channels < 1)
        return;

    const float* inL = buffer.getReadPointer (0);
    const float* inR = buffer.getReadPointer (std::min (1, channels - 1));
    float* chain[2] { work.getWritePointer (0), work.getWritePointer (1) }; // trimmed, then saturated
    float* delayed[2] { side.getWritePointer (0), side.getWritePointer (1) };
    float* trimGain = side.getWritePointer (2);

    // Input stage: guard, meter, dry delay, trim.
    for (int j = 0; j < n; ++j)
    {
        const float g = ramps.inputGain.next();
        trimGain[j] = g;

        const float x[2] { finiteOrZero (inL[s0 + j]), finiteOrZero (inR[s0 + j]) };
        inputPeak = std::max ({ inputPeak, std::abs (x[0]), std::abs (x[1]) });

        const int read = (dryWrite - latencySamples + dryLength) % dryLength;
        for (int c = 0; c < 2; ++c)
        {
            dry[c][dryWrite] = x[c];
            delayed[c][j] = dry[c][read];
            chain[c][j] = x[c] * g;
        }

        dryWrite = (dryWrite + 1) % dryLength;
    }

    // Oversampled section: preamp, then tape.
    juce::dsp::AudioBlock<float> block (work.getArrayOfWritePointers(), 2, 0, (size_t) n);
    auto up = oversampler->processSamplesUp (block);
    const float character = ramps.preampCharacter.current();
    float* upL = up.getChannelPointer (0);
    float* upR = up.getChannelPointer (1);

    for (size_t k = 0; k < up.getNumSamples(); ++k)
    {
        preamp.setDrive (ramps.drive.next());
        tape.setAmount (ramps.tape.next());
        upL[k] = tape.process (0, preamp.process (upL[k], character));
        upR[k] = tape.process (1, preamp.process (upR[k], character));
    }

    oversampler->processSamplesDown (block);

    // Per-chunk updates.
    ramps.preampCharacter.skip (n);
    equaliser.updateChunk (settings, n, rate);
    deEsser.setSplitFrequency (equaliser.smoothedFrequencies().sibilanceHz);

    if (n <= 0)
        return;

    float* out[2] { buffer.getWritePointer (0), channels > 1 ? buffer.getWritePointer (1) : nullptr };
    float smallestWet = 1.0f;

    for (int i = 0; i < n; ++i)
    {
        const float p = ramps.saturation.next();
        const float compression = ramps.compression.next();
        const float makeup = ramps.makeup.next();
        const float tone = ramps.tone.next();
        const float deEssing = ramps.deEssing.next();
        const float air = ramps.air.next();
        const float m = ramps.mix.next();
        const float go = ramps.outputGain.next();
        const float b = ramps.bypass.next();
        const float model = ramps.compressorModel.next();
        const float deEsserMode = ramps.deEsserMode.next();
        const float airCharacter = ramps.airCharacter.next();
        const float l = ramps.listen.next();

        float r[2], d[2], u[2];
        for (int c = 0; c < 2; ++c)
        {
            r[c] = delayed[c][i];
            d[c] = r[c] * trimGain[i];
            const float v = chain[c][i];
            u[c] = d[c] + p * (v - d[c]);
        }

        const auto comp = compressor.process (u[0], u[1], compression, makeup, model, rate);
        smallestWet = std::min (smallestWet, comp.wet);

        const float t0 = equaliser.process (0, u[0] * comp.gain, tone);
        const float t1 = equaliser.process (1, u[1] * comp.gain, tone);

        const auto ds = deEsser.process (t0, t1, deEssing, deEsserMode);
        dsReduction = std::max (dsReduction, ds.reductionDb);

        airBand.update (ds.levelDb, air, airCharacter);

        for (int c = 0; c < 2; ++c)
        {
            const float a = airBand.process (c, ds.out[c]);
            const float mixed = d[c] + m * (a - d[c]);
            const float heard = mixed + l * (ds.removed[c] - mixed);
            const float wet = heard * go;

            float f = wet + b * (r[c] - wet);
            if (b >= 1.0f || hostBypass)
                f = r[c];

            f = finiteOrZero (f);
            outputPeak = std::max (outputPeak, std::abs (f));

            if (out[c] != nullptr)
                out[c][s0 + i] = f;
        }
    }

    compReduction = std::max (compReduction, Compressor::reductionOf (smallestWet));
}
} // namespace voice
