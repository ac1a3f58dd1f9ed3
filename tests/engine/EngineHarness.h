#pragma once

#include "Processor.h"

#include <vector>

// Runs a prepared engine over whole signals, block by block, as a host would.
struct EngineHarness
{
    voice::Engine engine;
    double sampleRate;
    int blockSize;

    explicit EngineHarness (double rate = 48000.0, int block = 512) : sampleRate (rate), blockSize (block)
    {
        engine.prepare (rate, block);
    }

    // Processes left (and right, when given) in place-sized copies; returns the channels.
    std::vector<std::vector<float>> run (std::vector<std::vector<float>> channels,
                                         const voice::Settings& settings,
                                         bool hostBypass = false,
                                         int hostBlock = 0)
    {
        const int step = hostBlock > 0 ? hostBlock : blockSize;
        const int length = (int) channels[0].size();

        for (int start = 0; start < length; start += step)
        {
            const int n = std::min (step, length - start);
            float* pointers[2] {};
            for (size_t c = 0; c < channels.size(); ++c)
                pointers[c] = channels[c].data() + start;

            juce::AudioBuffer<float> buffer (pointers, (int) channels.size(), n);
            engine.process (buffer, settings, hostBypass);
        }

        return channels;
    }

    std::vector<float> runMono (const std::vector<float>& x, const voice::Settings& settings)
    {
        return run ({ x }, settings)[0];
    }
};

// The input delayed by `latency` samples, zeros before.
inline std::vector<float> delayed (const std::vector<float>& x, int latency)
{
    std::vector<float> y (x.size(), 0.0f);
    for (size_t i = (size_t) latency; i < x.size(); ++i)
        y[i] = x[i - (size_t) latency];
    return y;
}

// First sample at or after `from` where the output is not exactly the input
// delayed by the latency; -1 when there is none.
inline long firstDifferenceFromDelayedInput (const std::vector<float>& out, const std::vector<float>& in,
                                             int latency, size_t from)
{
    const auto expected = delayed (in, latency);
    for (size_t i = from; i < out.size(); ++i)
        if (out[i] != expected[i])
            return (long) i;
    return -1;
}

// Every stage switched off: the chain passes the trimmed input once the glides are over.
inline voice::Settings allStagesOff()
{
    voice::Settings s;
    s.preOn = s.tapeOn = s.compOn = s.toneOn = s.dsOn = s.airOn = false;
    return s;
}
