/*
 * Supplies the stress tests with a loaded instance, test signals, and two ways of pushing those
 * signals through it. render() works on the caller's thread and returns when the requested samples
 * are done, while AudioThread keeps processing noise on its own thread until stopped. Both fill a
 * block, process it in place and measure the result with peakOf(). AudioThread shares its block
 * count and peak with the test through atomics, so the test can read them while blocks are
 * running.
 */
#include "StressHost.h"

#include "MessagePump.h"

#include <cmath>
#include <limits>

namespace stress
{
std::unique_ptr<juce::AudioPluginInstance> loadPlugin()
{
    HostedPlugin plugin;
    const auto loaded = loadBundle (juce::File (QUILLAREX_VST3_BUNDLE), plugin);
    // A fatal assertion cannot be used in a function that returns a value, so this only records
    // the failure and callers still have to check the pointer for null.
    EXPECT_TRUE (loaded.wasOk()) << loaded.getErrorMessage();
    return std::move (plugin.instance);
}

void prepare (juce::AudioPluginInstance& instance, double rate, int blockSize)
{
    prepareForPlayback (instance, rate, blockSize);
}

const char* nameOf (Input input)
{
    switch (input)
    {
        case Input::silence:   return "silence";
        case Input::noise:     return "full-scale noise";
        case Input::dc:        return "DC";
        case Input::nan:       return "NaN";
        case Input::inf:       return "Inf";
        case Input::subnormal: return "subnormal";
    }
    return "?";
}

void fill (juce::AudioBuffer<float>& buffer, int samples, Input input, juce::Random& random)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        auto* x = buffer.getWritePointer (c);
        for (int i = 0; i < samples; ++i)
        {
            switch (input)
            {
                case Input::silence:   x[i] = 0.0f; break;
                // nextFloat() lies in [0, 1), so the samples lie in [-1, 1).
                case Input::noise:     x[i] = random.nextFloat() * 2.0f - 1.0f; break;
                case Input::dc:        x[i] = c == 0 ? 1.0f : -1.0f; break;
                // Mostly ordinary samples with bad ones among them, as a
                // broken source upstream would deliver.
                case Input::nan:       x[i] = (i % 7 == 0) ? std::numeric_limits<float>::quiet_NaN() : random.nextFloat() - 0.5f; break;
                // Multiples of five alternate in parity, so the sign alternates too: sample 0 is
                // +Inf, 5 is -Inf, 10 is +Inf.
                case Input::inf:       x[i] = (i % 5 == 0) ? ((i & 1) ? -1.0f : 1.0f) * std::numeric_limits<float>::infinity()
                                                            : random.nextFloat() - 0.5f; break;
                // Gives 1 to 1000 times the smallest subnormal with alternating sign, far below
                // the smallest normal float.
                case Input::subnormal: x[i] = ((i & 1) ? -1.0f : 1.0f) * std::numeric_limits<float>::denorm_min() * (float) (1 + i % 1000); break;
            }
        }
    }
}

float peakOf (const juce::AudioBuffer<float>& buffer, int samples)
{
    float peak = 0.0f;
    for (int c = 0; c < buffer.getNumChannels(); ++c)
    {
        const auto* x = buffer.getReadPointer (c);
        for (int i = 0; i < samples; ++i)
        {
            // std::max (peak, NaN) would return peak and hide the NaN, hence the explicit test
            // before the comparison.
            if (! std::isfinite (x[i]))
                return std::numeric_limits<float>::infinity();
            peak = std::max (peak, std::abs (x[i]));
        }
    }
    return peak;
}

float render (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& scratch, Input input, int total,
              const std::function<int()>& nextSize, juce::Random& random)
{
    juce::MidiBuffer midi;
    float peak = 0.0f;

    for (int done = 0; done < total;)
    {
        // The last block is cut to what remains: with a total of 1000 and sizes of 512, the blocks
        // are 512 and 488. nextSize() must return at least 1, or the loop makes no progress, and
        // no more than scratch can hold.
        const auto n = std::min (nextSize(), total - done);
        // Refers to the memory of scratch without copying, so nothing is allocated for the samples
        // of each block.
        juce::AudioBuffer<float> block (scratch.getArrayOfWritePointers(), scratch.getNumChannels(), n);
        fill (block, n, input, random);
        instance.processBlock (block, midi);
        peak = std::max (peak, peakOf (block, n));
        done += n;
    }

    return peak;
}

void randomise (PluginParameters& parameters, juce::Random& random)
{
    for (const auto& parameter : parameters.all())
    {
        const auto plain = parameter.range.convertFrom0to1 (random.nextFloat());
        // The host interface takes normalised values, so the plain value is converted back;
        // discrete parameters are rounded in between, so that 1.4 becomes 1.
        parameter.hosted->setValueNotifyingHost (parameter.range.convertTo0to1 (parameter.discrete ? std::round (plain) : plain));
    }
}

juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance)
{
    juce::MemoryBlock state;
    instance.getStateInformation (state);
    return state;
}

// The thread member is declared last and so starts last, when the buffer, flags and counters that
// run() uses already exist.
AudioThread::AudioThread (juce::AudioPluginInstance& instanceToRun, int channels, int largestBlockSize)
    : instance (instanceToRun), buffer (channels, largestBlockSize), largest (largestBlockSize),
      thread ([this] { run(); })
{
}

AudioThread::~AudioThread() { stop(); }

void AudioThread::stop()
{
    // The flag is seen between blocks, so the block in progress is finished first. The joinable
    // check lets the destructor call this again after an explicit stop.
    running = false;
    if (thread.joinable())
        thread.join();
}

void AudioThread::waitForBlocks (int count)
{
    const auto target = blocks.load() + count;
    // Also ends once running is false, since no further blocks would then arrive to reach the
    // target.
    while (blocks.load() < target && running.load())
        pumpMessages (2);
}

void AudioThread::run()
{
    juce::Random random (99);
    juce::MidiBuffer midi;

    while (running.load())
    {
        // nextInt (largest) gives 0 to largest - 1, so the size is between 1 and largest and never
        // exceeds the buffer.
        const auto n = 1 + random.nextInt (largest);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), n);
        fill (block, n, Input::noise, random);
        instance.processBlock (block, midi);

        const auto blockPeak = peakOf (block, n);
        if (blockPeak > peak.load())
            peak = blockPeak;
        // Counted after the peak is stored, so a test that sees the new count also sees a peak
        // that covers this block.
        ++blocks;
    }
}
} // namespace stress
