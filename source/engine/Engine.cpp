/*
 * Turns each host buffer into processed audio in place, cutting it into chunks no longer than the
 * prepared block size. For a chunk, the input is first copied into a trimmed version and a delayed
 * raw version, the trimmed one is then saturated at four times the rate, and the last step blends
 * both through the remaining stages into the host's buffer. Ramps, filter states and the dry delay
 * position carry over from chunk to chunk, so chunks must run in time order. Preparation allocates
 * and ends in a reset; until it has run, the output is silence.
 */
#include "Engine.h"

namespace voice
{
namespace
{
// Guards both ends of the chain. A single NaN let into a recursive filter would stay in its state
// and spoil the samples after it.
float finiteOrZero (float x) noexcept { return std::isfinite (x) ? x : 0.0f; }
} // namespace

Engine::Engine() = default;
Engine::~Engine() = default;

void Engine::prepare (double sampleRate, int maximumBlockSize)
{
    rate = sampleRate;
    // At least 1, because process advances by this amount and a step of zero would never end.
    blockSize = std::max (1, maximumBlockSize);

    // The last argument keeps an allocation that is already large enough, so old contents may
    // survive; the reset below makes finish refill its rows.
    work.setSize (2, blockSize, false, false, true);
    side.setSize (3, blockSize, false, false, true);
    scratch.setSize (numScratchRows, blockSize, false, false, true);

    oversampler.prepare (blockSize);
    latencySamples = oversampler.latency();
    jassert (latencySamples < dryLength);
    prepared = true;

    tape.prepare (Oversampler::factor * rate);
    compressor.prepare (blockSize);
    deEsser.prepare (rate);
    airBand.prepare (rate);

    // Both lengths last 20 ms: at 48 kHz, 960 base-rate steps or 3840 oversampled ones. Drive and
    // tape need the longer count because they advance once per oversampled sample.
    const int length = (int) std::floor (0.02 * rate);
    const int oversampledLength = (int) std::floor (0.02 * Oversampler::factor * rate);
    for (auto& ramp : mainRamps)
        ramp.setLength (length);
    for (auto* ramp : { &inputGainRamp, &preampCharacterRamp })
        ramp->setLength (length);
    for (auto* ramp : { &driveRamp, &tapeRamp })
        ramp->setLength (oversampledLength);

    reset();
}

void Engine::reset() noexcept
{
    oversampler.reset();
    dryWrite = 0;
    for (auto& line : dry)
        line.fill (0.0f);
    restingInput.clear();
    // Length 0 marks a row as holding nothing, so the next chunk has to write it before use.
    settledRows.fill ({});

    tape.reset();
    compressor.reset();
    equaliser.reset();
    deEsser.reset();
    airBand.reset();

    // These are neutral starting points, not the user's settings: the next process call glides
    // from them to its targets. Every main ramp appears here and in setTargets, and a new one
    // needs an entry in both.
    const std::pair<Ramp*, float> initial[] {
        { &mainRamps[compression], 0.0f }, { &mainRamps[makeup], 0.0f },      { &mainRamps[tone], 1.0f },
        { &mainRamps[deEssing], 0.0f },    { &mainRamps[air], 0.0f },         { &mainRamps[outputGain], 1.0f },
        { &mainRamps[mix], 1.0f },         { &mainRamps[bypass], 0.0f },      { &mainRamps[saturation], 0.0f },
        { &mainRamps[compressorModel], 2.0f }, { &mainRamps[deEsserMode], 0.0f },
        { &mainRamps[airCharacter], 1.0f },    { &mainRamps[listen], 0.0f },
        { &inputGainRamp, 1.0f },          { &preampCharacterRamp, 0.0f },
        { &driveRamp, 0.0f },              { &tapeRamp, 0.0f },
    };
    for (auto [ramp, value] : initial)
        ramp->setCurrentAndTarget (value);

    inputPeak = outputPeak = compReduction = dsReduction = 0.0f;
}

void Engine::setTargets (const Settings& s) noexcept
{
    // A stage that is switched off glides to exactly zero instead of being cut. saturate compares
    // with zero exactly to decide whether it may rest.
    driveRamp.setTarget (s.preOn ? s.drive * 0.01f : 0.0f);
    tapeRamp.setTarget (s.tapeOn ? s.tape * 0.01f : 0.0f);
    // Decibels to linear gain: 0 gives 1, 20 gives 10, and -6 gives about 0.501.
    inputGainRamp.setTarget (std::pow (10.0f, s.input / 20.0f));
    preampCharacterRamp.setTarget (s.preMode);

    const bool saturating = (s.preOn && s.drive > 0.0001f) || (s.tapeOn && s.tape > 0.0001f);
    const std::pair<MainRamp, float> targets[] {
        { compression, s.compOn ? s.comp * 0.01f : 0.0f },
        { makeup, s.makeup },
        { tone, s.toneOn ? 1.0f : 0.0f },
        { deEssing, s.dsOn ? s.ds * 0.01f : 0.0f },
        { air, s.airOn ? s.air * 0.01f : 0.0f },
        { outputGain, std::pow (10.0f, s.output / 20.0f) },
        { mix, s.mix * 0.01f },
        { bypass, s.bypass ? 1.0f : 0.0f },
        { saturation, saturating ? 1.0f : 0.0f },
        { compressorModel, s.compMode },
        { deEsserMode, s.dsMode },
        { airCharacter, s.airMode },
        { listen, s.dsListen ? 1.0f : 0.0f },
    };

    for (auto [ramp, target] : targets)
        mainRamps[ramp].setTarget (target);
}

void Engine::process (juce::AudioBuffer<float>& buffer, const Settings& settings, bool hostBypass) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    // A host that sends audio before preparing gets silence rather than a crash.
    if (! prepared)
    {
        buffer.clear();
        return;
    }

    setTargets (settings);

    const int n = buffer.getNumSamples();
    // Meters decay before the chunks run, since each chunk only raises them to a new maximum.
    // These three fall by a fixed factor per call, whatever its length, while the compressor's
    // follows a 150 ms time constant: 480 samples at 48 kHz multiply it by about 0.936.
    inputPeak *= 0.85f;
    outputPeak *= 0.85f;
    dsReduction *= 0.85f;
    compReduction *= (float) std::exp (-n / (0.15 * rate));

    // With a block size of 512, a buffer of 1200 samples runs as 512, 512 and 176. An empty buffer
    // runs no chunk.
    for (int start = 0; start < n; start += blockSize)
        run (buffer, start, std::min (n - start, blockSize), settings, hostBypass);

    if (hostBypass || settings.bypass || ! settings.compOn)
        compReduction = 0.0f;
}

void Engine::run (juce::AudioBuffer<float>& buffer, int s0, int n, const Settings& settings, bool hostBypass) noexcept
{
    // A mono track runs one channel: with both inputs equal, the linked
    // detectors see exactly what they would see for two.
    const int channels = std::min (2, buffer.getNumChannels());
    // The later steps index channels - 1, so zero must stop here. Channels beyond the second are
    // left as they arrived.
    if (channels < 1)
        return;

    takeInput (buffer, s0, n, channels);
    saturate (n, channels);

    // Per-chunk updates.
    preampCharacterRamp.skip (n);
    equaliser.updateChunk (settings, n, rate);
    // Follows updateChunk so that the split uses the frequency smoothed for this chunk.
    deEsser.setSplitFrequency (equaliser.smoothedFrequencies().sibilanceHz);

    finish (buffer, s0, n, channels, hostBypass);
}

// Guard, meter, dry delay and trim.
void Engine::takeInput (const juce::AudioBuffer<float>& buffer, int s0, int n, int channels) noexcept
{
    // The gain is worked out once per sample and stored, as calling next() for each channel would
    // advance the ramp twice as fast in stereo. finish applies the same row to the delayed dry
    // signal.
    float* trimGain = side.getWritePointer (2);
    if (inputGainRamp.isSmoothing())
        for (int j = 0; j < n; ++j)
            trimGain[j] = inputGainRamp.next();
    else
        std::fill (trimGain, trimGain + n, inputGainRamp.current());

    constexpr int wrap = dryLength - 1;
    for (int c = 0; c < channels; ++c)
    {
        const float* in = buffer.getReadPointer (c, s0);
        float* delayed = side.getWritePointer (c);
        float* trimmed = work.getWritePointer (c);
        auto& line = dry[(size_t) c];
        // Starting from the running meter makes the result the maximum over both channels and
        // earlier chunks, measured before the trim.
        float peak = inputPeak;

        for (int j = 0; j < n; ++j)
        {
            const float x = finiteOrZero (in[j]);
            peak = std::max (peak, std::abs (x));
            line[(size_t) ((dryWrite + j) & wrap)] = x;
            // Adding dryLength keeps the index from going negative: at position 10 with a latency
            // of 60, the read lands on 4046. Each sample is written before its delayed partner is
            // read, so even a chunk longer than the line works.
            delayed[j] = line[(size_t) ((dryWrite + j - latencySamples + dryLength) & wrap)];
            trimmed[j] = x * trimGain[j];
        }
        inputPeak = peak;
    }

    // Moved only after the loop, so both channels use the same positions.
    dryWrite = (dryWrite + n) & wrap;
}

// The oversampled section: preamp, then tape.
void Engine::saturate (int n, int channels) noexcept
{
    float* base[2] { work.getWritePointer (0), channels > 1 ? work.getWritePointer (1) : nullptr };

    // With the section settled off its output is crossfaded out entirely, so
    // it rests. Its input is kept, and the filters catch up on it when the
    // section comes back, landing where running throughout would have.
    const bool resting = ! mainRamps[saturation].isSmoothing() && mainRamps[saturation].current() == 0.0f
                      && ! driveRamp.isSmoothing() && driveRamp.current() == 0.0f
                      && ! tapeRamp.isSmoothing() && tapeRamp.current() == 0.0f;
    if (resting)
    {
        // The work rows keep the undelayed input here. That is harmless because finish weighs them
        // by a saturation value of 0.
        restingInput.keep (base, channels, n);
        return;
    }

    if (restingInput.pending() > 0)
        catchUp (channels);

    oversampler.up (base[0], base[1], n);
    const int length = Oversampler::factor * n;
    // Held for the whole chunk; run advances the ramp afterwards, even while this section rests.
    const float character = preampCharacterRamp.current();
    float* left = oversampler.oversampled (0);
    float* right = channels > 1 ? oversampler.oversampled (1) : nullptr;

    if (driveRamp.isSmoothing() || tapeRamp.isSmoothing())
    {
        for (int k = 0; k < length; ++k)
        {
            // One ramp step serves both channels, keeping left and right at the same drive and
            // amount.
            preamp.setDrive (driveRamp.next());
            tape.setAmount (tapeRamp.next());
            left[k] = tape.process (0, preamp.process (left[k], character));
            if (right != nullptr)
                right[k] = tape.process (1, preamp.process (right[k], character));
        }
    }
    else
    {
        preamp.setDrive (driveRamp.current());
        tape.setAmount (tapeRamp.current());
        for (int c = 0; c < channels; ++c)
            preamp.process (oversampler.oversampled (c), length, character);
        tape.process (left, right, length);
    }

    // The result now lags by the oversampler's latency, which lines it up with the delayed dry
    // signal.
    oversampler.down (base[0], base[1], n);
}

// The section rested at zero drive and amount: the preamp passes the signal
// and the tape only follows it, so the filters and the tape's states are
// brought up to date by running them over what arrived meanwhile. They forget
// their past quickly: the last RestingInput::length samples are enough to
// land within far less than float resolution of where they would be.
void Engine::catchUp (int channels) noexcept
{
    // Set before draining because the tape may still hold another amount; saturate sets the
    // current one afterwards. The audio that down produces here is not used, only the filter
    // states it leaves.
    tape.setAmount (0.0f);
    restingInput.drain (channels, blockSize, [this] (float* left, float* right, int n)
    {
        oversampler.up (left, right, n);
        tape.process (oversampler.oversampled (0), right != nullptr ? oversampler.oversampled (1) : nullptr, Oversampler::factor * n);
        oversampler.down (left, right, n);
    });
}

// Compressor, equaliser, de-esser, air band, mix, listen, output trim, bypass.
// Each stage runs over the whole chunk in a loop of its own: the loops are
// short enough for the core to overlap consecutive samples.
void Engine::finish (juce::AudioBuffer<float>& buffer, int s0, int n, int channels, bool hostBypass) noexcept
{
    const float* v[numMainRamps];
    for (int k = 0; k < numMainRamps; ++k)
    {
        auto& ramp = mainRamps[(size_t) k];
        float* row = scratch.getWritePointer (k);
        auto& settled = settledRows[(size_t) k];
        if (ramp.isSmoothing())
        {
            for (int i = 0; i < n; ++i)
                row[i] = ramp.next();
            // The glide has overwritten the row, so any constant it held no longer counts.
            settled.length = 0;
        }
        else if (const float value = ramp.current(); settled.length < n || ! settled.holds (value))
        {
            // A row filled for 176 samples is refilled when a chunk of 512 arrives, then serves
            // shorter chunks untouched. This relies on nothing else writing to the main ramps'
            // rows.
            std::fill (row, row + n, value);
            settled = { value, n };
        }
        v[k] = row;
    }

    // In mono, both entries point to channel 0.
    float* chain[2] { work.getWritePointer (0), work.getWritePointer (channels - 1) };
    const float* delayed[2] { side.getReadPointer (0), side.getReadPointer (channels - 1) };
    float* trimmedDry[2] { scratch.getWritePointer (dryLeft), scratch.getWritePointer (dryLeft + channels - 1) };
    const float* trimGain = side.getReadPointer (2);

    // The trimmed dry signal, and the saturated signal crossfaded in.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < n; ++i)
        {
            trimmedDry[c][i] = delayed[c][i] * trimGain[i];
            // The dry value has to be stored first, as the blend reads it: dry 0.4, saturated 0.8
            // and a weight of 0.25 give 0.5.
            chain[c][i] = trimmedDry[c][i] + v[saturation][i] * (chain[c][i] - trimmedDry[c][i]);
        }

    float* gain = scratch.getWritePointer (compressorGain);
    const float smallestWet = compressor.process (chain[0], chain[1], v[compression], v[makeup], v[compressorModel], gain, n, rate);
    compReduction = std::max (compReduction, Compressor::reductionOf (smallestWet));

    // Null tells the equaliser there is no right channel, where the mono alias would name the same
    // samples twice.
    equaliser.process (chain[0], channels > 1 ? chain[1] : nullptr, gain, v[tone], n);

    float* removed[2] { scratch.getWritePointer (removedLeft), scratch.getWritePointer (removedLeft + channels - 1) };
    float* level = scratch.getWritePointer (fullLevel);
    const DeEsser::Signal signal { { chain[0], chain[1] }, { chain[0], chain[1] }, { removed[0], removed[1] }, level };
    dsReduction = std::max (dsReduction, deEsser.process (signal, v[deEssing], v[deEsserMode], n));

    // Takes the level row that was handed to the de-esser, so it has to run after it.
    airBand.process (chain, channels, level, v[air], v[airCharacter], n);

    for (int c = 0; c < channels; ++c)
    {
        float* out = buffer.getWritePointer (c, s0);
        for (int i = 0; i < n; ++i)
        {
            const float r = delayed[c][i];
            const float d = trimmedDry[c][i];
            // With dry 0.4, chain 0.8 and mix 0.5 this gives 0.6. With listen off and an output
            // gain of 0.5, wet is 0.3; a bypass value of 0.25 towards a raw 0.5 then yields 0.35.
            const float mixed = d + v[mix][i] * (chain[c][i] - d);
            const float heard = mixed + v[listen][i] * (removed[c][i] - mixed);
            const float wet = heard * v[outputGain][i];
            const float b = v[bypass][i];
            // Full bypass takes the raw sample directly, as the blend could round it or turn a
            // non-finite wet value into NaN. The host's bypass does so at once, without a fade.
            out[i] = finiteOrZero (b >= 1.0f || hostBypass ? r : wet + b * (r - wet));
        }
        const auto range = juce::FloatVectorOperations::findMinAndMax (out, n);
        // The negated minimum covers negative peaks: a range of -0.7 to 0.5 reads 0.7. Bypassed
        // output is metered too.
        outputPeak = std::max ({ outputPeak, -range.getStart(), range.getEnd() });
    }
}
} // namespace voice
