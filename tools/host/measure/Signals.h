#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>
#include <vector>

// Test signals and their analysis. Every signal is stereo; levels are in dBFS
// of the waveform's peak, so a full-scale sine is 0 dBFS.
namespace measure
{
constexpr double sampleRate = 48000.0;

double gainOf (double decibels);
double decibelsOf (double gain);

int samplesFor (double seconds);

// Frequencies spaced evenly on a log axis from `low` to `high` (both included).
std::vector<double> logFrequencies (double low, double high, int pointsPerOctave);

// Appends a sine whose right channel runs a quarter period behind the left,
// so that detectors averaging both channels' power see a steady level.
// The phase continues across calls, so steps in level or frequency do not click.
class QuadratureTone
{
public:
    void append (juce::AudioBuffer<float>& signal, int start, int length, double frequency, double decibels);

private:
    double phase = 0.0;
};

// A square wave in both channels: its magnitude is the level at every sample,
// so peak and power detectors read it exactly.
void appendSquare (juce::AudioBuffer<float>& signal, int start, int length, double decibels, double frequency = 100.0);

// Amplitude of the component at `frequency` in channel 0 of `signal` over
// [start, start + length), by a least-squares fit of a sine, a cosine and an offset.
struct SineFit
{
    double amplitude = 0.0;
    double residualRms = 0.0; // what is left after removing the fit: distortion and noise
    double totalRms = 0.0;
};

SineFit fitSine (const juce::AudioBuffer<float>& signal, int start, int length, double frequency);

// An exponential sine sweep and the magnitude response it measures: the output
// spectrum divided by the sweep's own. Exact for a linear, time-invariant chain
// whose impulse response dies out within the silence that follows the sweep.
class LogSweep
{
public:
    LogSweep (double decibels);

    // Sweep followed by as much silence, both channels.
    const juce::AudioBuffer<float>& signal() const { return sweep; }

    // The frequencies moved to the nearest analysis bin, where the response
    // is read exactly (the bins lie 0.09 Hz apart).
    static std::vector<double> binFrequencies (const std::vector<double>& frequencies);

    // The magnitude in dB at each frequency (nearest bin) of the response whose
    // output to signal() is `response`, channel 0.
    std::vector<double> magnitudeDecibels (const juce::AudioBuffer<float>& response,
                                           const std::vector<double>& frequencies) const;

    static constexpr int order = 17; // 2^17 samples: 1.37 s of sweep, 1.37 s of silence

    // The spectra are taken over four times that, zero padded, so that the
    // lowest frequencies are not read in steps.
    static constexpr int spectrumOrder = order + 2;
    static constexpr double binWidth = sampleRate / (1 << spectrumOrder);

private:
    std::vector<std::complex<float>> spectrumOf (const float* samples, int count) const;

    juce::AudioBuffer<float> sweep;
    std::vector<std::complex<float>> sweepSpectrum;
};

// Levels of the harmonics of `fundamental` in channel 0 over a window that
// holds a whole number of its periods; index 0 is the fundamental.
std::vector<double> harmonicLevels (const juce::AudioBuffer<float>& signal, int start, int length,
                                    double fundamental, int count);
} // namespace measure
