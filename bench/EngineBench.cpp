#include "Processor.h"

#include <benchmark/benchmark.h>

// Real-time factor of the engine on stereo audio in 512-sample blocks:
// the "rtf" counter is seconds of audio processed per second of CPU.
namespace
{
constexpr int blockSize = 512;

juce::AudioBuffer<float> noiseBlock()
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::Random random (1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, 0.5f * (random.nextFloat() - 0.5f));
    return buffer;
}

voice::Settings everyStageOff()
{
    voice::Settings s;
    s.preOn = s.tapeOn = s.compOn = s.toneOn = s.dsOn = s.airOn = false;
    return s;
}

void reportRealTimeFactor (benchmark::State& state, double sampleRate)
{
    state.counters["rtf"] = benchmark::Counter (blockSize / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

void engine (benchmark::State& state, const voice::Settings& settings, double sampleRate)
{
    voice::Engine e;
    e.prepare (sampleRate, blockSize);
    const auto source = noiseBlock();
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        e.process (buffer, settings, false);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealTimeFactor (state, sampleRate);
}

void oversamplerAlone (benchmark::State& state)
{
    juce::dsp::Oversampling<float> oversampler (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    oversampler.initProcessing (blockSize);
    const auto source = noiseBlock();
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        juce::dsp::AudioBlock<float> block (buffer);
        oversampler.processSamplesUp (block);
        oversampler.processSamplesDown (block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealTimeFactor (state, 48000.0);
}
} // namespace

BENCHMARK_CAPTURE (engine, defaults_48k, voice::Settings {}, 48000.0);
BENCHMARK_CAPTURE (engine, every_stage_off_48k, everyStageOff(), 48000.0);
BENCHMARK_CAPTURE (engine, defaults_44k1, voice::Settings {}, 44100.0);
BENCHMARK_CAPTURE (engine, defaults_96k, voice::Settings {}, 96000.0);
BENCHMARK (oversamplerAlone);

BENCHMARK_MAIN();
