/*
 * Times the voice engine, the whole processor and two oversamplers on the same kind of fixed
 * noise. Each benchmark builds and prepares its subject before the timed loop, then on each pass
 * copies the source into a work buffer, processes it there and reports a real-time factor at the
 * end. Small helpers make the settings, by switching stages off or by reading a program out of a
 * short-lived processor. The captured benchmarks register themselves before main, which adds one
 * for each program and then runs them all.
 */
#include "Processor.h"

#include <benchmark/benchmark.h>

#include <string>

// Real-time factor of the engine on stereo audio in 512-sample blocks:
// the "rtf" counter is seconds of audio processed per second of CPU.
namespace
{
constexpr int blockSize = 512;

juce::AudioBuffer<float> noiseBlock (int channels = 2, int length = blockSize)
{
    juce::AudioBuffer<float> buffer (channels, length);
    juce::Random random (1);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, 0.5f * (random.nextFloat() - 0.5f));
    return buffer;
}

// Returns the settings by value, as the processor they come from is gone when the call ends.
voice::Settings factoryProgram (int index)
{
    VoiceProcessor processor;
    processor.setCurrentProgram (index);
    return processor.settings();
}

voice::Settings everyStageOff()
{
    voice::Settings s;
    // Fields other than these six switches keep their defaults.
    s.preOn = s.tapeOn = s.compOn = s.toneOn = s.dsOn = s.airOn = false;
    return s;
}

// Every stage off but one, to see where the time goes.
voice::Settings onlyStage (bool voice::Settings::*stage)
{
    auto s = everyStageOff();
    s.*stage = true;
    return s;
}

void reportRealTimeFactor (benchmark::State& state, double sampleRate, int samplesPerIteration = blockSize)
{
    // The library multiplies the value by the iteration count and divides by the measured time. At
    // 48 kHz a 512-sample block is 10.67 ms of audio, so 0.1 ms of CPU per iteration gives about
    // 107. Channels do not enter into it, so a mono block counts as much audio as a stereo one.
    state.counters["rtf"] = benchmark::Counter (samplesPerIteration / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}

void engine (benchmark::State& state, const voice::Settings& settings, double sampleRate, int channels = 2)
{
    voice::Engine e;
    e.prepare (sampleRate, blockSize);
    const auto source = noiseBlock (channels);
    juce::AudioBuffer<float> buffer (channels, blockSize);

    for (auto _ : state)
    {
        // Processing overwrites the buffer, so without this copy each pass would work on the
        // output of the last. The flag reuses the existing allocation; the copy itself is part of
        // the measured time.
        buffer.makeCopyOf (source, true);
        e.process (buffer, settings, false);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealTimeFactor (state, sampleRate);
}

// The whole processor as a host drives it with small blocks: the settings
// snapshot, the ramps and the chunking are paid every 64 samples.
void processorSmallHostBlocks (benchmark::State& state)
{
    constexpr int hostBlock = 64;
    VoiceProcessor processor;
    // Prepared for blocks of up to 512 samples, though the loop sends only 64.
    processor.prepareToPlay (48000.0, blockSize);
    const auto source = noiseBlock (2, hostBlock);
    juce::AudioBuffer<float> buffer (2, hostBlock);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // The block length must be passed here: the default of 512 would report a factor eight times
    // too high.
    reportRealTimeFactor (state, 48000.0, hostBlock);
}

void oversamplerAlone (benchmark::State& state)
{
    // The second argument is an exponent: two doubling stages make 4x, so 512 samples become 2048
    // between up and down.
    juce::dsp::Oversampling<float> oversampler (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, true);
    oversampler.initProcessing (blockSize);
    const auto source = noiseBlock();
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        // The block only refers to the buffer's samples, so the downsampled result lands back in
        // the buffer.
        juce::dsp::AudioBlock<float> block (buffer);
        oversampler.processSamplesUp (block);
        oversampler.processSamplesDown (block);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    reportRealTimeFactor (state, 48000.0);
}
// The engine's own oversampler: the same filters, both channels in vector lanes.
void engineOversampler (benchmark::State& state)
{
    voice::Oversampler oversampler;
    oversampler.prepare (blockSize);
    const auto source = noiseBlock();
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (auto _ : state)
    {
        buffer.makeCopyOf (source, true);
        oversampler.up (buffer.getReadPointer (0), buffer.getReadPointer (1), blockSize);
        oversampler.down (buffer.getWritePointer (0), buffer.getWritePointer (1), blockSize);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }
    // Neither oversampler is given a sample rate; using 48 kHz for both makes their factors
    // directly comparable.
    reportRealTimeFactor (state, 48000.0);
}
} // namespace

BENCHMARK_CAPTURE (engine, defaults_48k, voice::Settings {}, 48000.0);
BENCHMARK_CAPTURE (engine, every_stage_off_48k, everyStageOff(), 48000.0);
BENCHMARK_CAPTURE (engine, defaults_44k1, voice::Settings {}, 44100.0);
BENCHMARK_CAPTURE (engine, defaults_96k, voice::Settings {}, 96000.0);
BENCHMARK_CAPTURE (engine, defaults_mono_48k, voice::Settings {}, 48000.0, 1);
BENCHMARK_CAPTURE (engine, every_stage_off_mono_48k, everyStageOff(), 48000.0, 1);
BENCHMARK_CAPTURE (engine, only_preamp_48k, onlyStage (&voice::Settings::preOn), 48000.0);
BENCHMARK_CAPTURE (engine, only_tape_48k, onlyStage (&voice::Settings::tapeOn), 48000.0);
BENCHMARK_CAPTURE (engine, only_compressor_48k, onlyStage (&voice::Settings::compOn), 48000.0);
BENCHMARK_CAPTURE (engine, only_tone_48k, onlyStage (&voice::Settings::toneOn), 48000.0);
BENCHMARK_CAPTURE (engine, only_deesser_48k, onlyStage (&voice::Settings::dsOn), 48000.0);
BENCHMARK_CAPTURE (engine, only_air_48k, onlyStage (&voice::Settings::airOn), 48000.0);
BENCHMARK (processorSmallHostBlocks);
BENCHMARK (oversamplerAlone);
BENCHMARK (engineOversampler);

int main (int argc, char** argv)
{
    // The processor (for the programs and small host blocks) expects the
    // framework initialised, as in a host.
    juce::ScopedJuceInitialiser_GUI juce;

    // Registration has to come before the run. The capture evaluates factoryProgram once, here, so
    // building that processor is never timed.
    for (int index = 0; index < 4; ++index)
        benchmark::RegisterBenchmark (("engine/program_" + std::to_string (index) + "_48k").c_str(),
                                      [settings = factoryProgram (index)] (benchmark::State& state) { engine (state, settings, 48000.0); });

    benchmark::Initialize (&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
