#pragma once

#include "HostedPlugin.h"
#include "PluginParameters.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// The stress suite's side of a host: the built bundle loaded through the
// framework's VST3 hosting, hostile inputs, and an audio thread of its own.
namespace stress
{
inline constexpr double allRates[] { 22050.0, 44100.0, 48000.0, 88200.0, 96000.0, 176400.0, 192000.0 };
inline constexpr int largestBlock = 4096;

// Whatever the settings, the output stays below this: +18 dB input trim,
// +12 dB makeup, +42 dB of equaliser boosts stacked at one frequency, three
// times the air and +12 dB output trim on a saturated full-scale signal come
// to well under 110 dB; anything above is a blow-up.
inline constexpr float anySettingsBound = 3.0e5f;

// With the default settings a full-scale input leaves at most a few dB hotter.
inline constexpr float defaultSettingsBound = 4.0f;

// A fresh instance of the built bundle; fails the test when it cannot be loaded.
std::unique_ptr<juce::AudioPluginInstance> loadPlugin();

// Prepares so that the instance reports the latency for this rate and size.
void prepare (juce::AudioPluginInstance& instance, double rate, int blockSize);

enum class Input { silence, noise, dc, nan, inf, subnormal };
const char* nameOf (Input input);

// Fills the first `samples` samples of every channel.
void fill (juce::AudioBuffer<float>& buffer, int samples, Input input, juce::Random& random);

// The largest magnitude in the first `samples` samples; infinity when one is not finite.
float peakOf (const juce::AudioBuffer<float>& buffer, int samples);

// Processes `total` samples of `input` through the instance in blocks whose
// sizes `nextSize` chooses; returns the output peak (infinity if not finite).
float render (juce::AudioPluginInstance& instance, juce::AudioBuffer<float>& scratch, Input input, int total,
              const std::function<int()>& nextSize, juce::Random& random);

// Sets every parameter of the plug-in to a random legal value through the host.
void randomise (PluginParameters& parameters, juce::Random& random);

juce::MemoryBlock stateOf (juce::AudioPluginInstance& instance);

// Block processing on a thread of its own, as a host's audio callback, with
// full-scale noise in blocks of changing size; the test's thread stays the
// message thread. Counts blocks and remembers any output that was not finite.
class AudioThread
{
public:
    AudioThread (juce::AudioPluginInstance& instance, int channels, int largestBlockSize);
    ~AudioThread();

    // Stops the thread and waits for it.
    void stop();

    // Waits, serving the message loop, until at least `count` more blocks were processed.
    void waitForBlocks (int count);

    std::atomic<int> blocks { 0 };
    std::atomic<float> peak { 0.0f };

private:
    void run();

    juce::AudioPluginInstance& instance;
    juce::AudioBuffer<float> buffer;
    int largest;
    std::atomic<bool> running { true };
    std::thread thread;
};
} // namespace stress
