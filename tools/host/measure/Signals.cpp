/*
 * Generates test signals and extracts levels from recordings of them. Tones and square waves are
 * written into buffers the caller has sized, and fitSine() recovers the strength of one frequency
 * from a stretch of output, which harmonicLevels() repeats for multiples of a fundamental.
 * LogSweep covers a whole frequency response at once: it keeps the spectrum of its own sweep and
 * divides a response's spectrum by it.
 */
#include "Signals.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace measure
{
double gainOf (double decibels) { return std::pow (10.0, decibels / 20.0); }
// The floor of 1.0e-12 turns silence into -240 dB instead of minus infinity.
double decibelsOf (double gain) { return 20.0 * std::log10 (std::max (1.0e-12, gain)); }

int samplesFor (double seconds) { return static_cast<int> (std::lround (seconds * sampleRate)); }

std::vector<double> logFrequencies (double low, double high, int pointsPerOctave)
{
    // Rounding to whole steps keeps both end points and adjusts the spacing slightly: 20 to 20000
    // Hz at 24 per octave is 239.2, so 239 steps and 240 points. At least one step is needed, as
    // it is a divisor below.
    const auto steps = static_cast<int> (std::lround (std::log2 (high / low) * pointsPerOctave));
    std::vector<double> frequencies;

    for (int i = 0; i <= steps; ++i)
        frequencies.push_back (low * std::pow (high / low, static_cast<double> (i) / steps));

    return frequencies;
}

void QuadratureTone::append (juce::AudioBuffer<float>& signal, int start, int length, double frequency, double decibels)
{
    const auto amplitude = gainOf (decibels);
    const auto step = juce::MathConstants<double>::twoPi * frequency / sampleRate;

    for (int i = start; i < start + length; ++i)
    {
        // The channels are a quarter period apart, so the sum of their squares equals the
        // amplitude squared at every sample. A detector that adds the power of both sees no
        // ripple.
        signal.setSample (0, i, static_cast<float> (amplitude * std::sin (phase)));
        signal.setSample (1, i, static_cast<float> (-amplitude * std::cos (phase)));
        // The phase is a member and outlives the call, so the next append continues the wave.
        // Wrapping keeps it small and precise.
        phase = std::fmod (phase + step, juce::MathConstants<double>::twoPi);
    }
}

void appendSquare (juce::AudioBuffer<float>& signal, int start, int length, double decibels, double frequency)
{
    const auto amplitude = static_cast<float> (gainOf (decibels));
    const auto halfPeriod = sampleRate / frequency / 2.0;

    for (int i = start; i < start + length; ++i)
    {
        // Counts half periods from sample 0 of the buffer, not from `start`, so adjoining sections
        // stay in phase.
        const auto sign = static_cast<long> (std::floor (i / halfPeriod)) % 2 == 0 ? 1.0f : -1.0f;
        signal.setSample (0, i, sign * amplitude);
        signal.setSample (1, i, sign * amplitude);
    }
}

SineFit fitSine (const juce::AudioBuffer<float>& signal, int start, int length, double frequency)
{
    // Normal equations of y ≈ a sin + b cos + c, solved by Cramer's rule in double.
    const auto step = juce::MathConstants<double>::twoPi * frequency / sampleRate;
    double ss = 0, sc = 0, s1 = 0, cc = 0, c1 = 0, n = length, ys = 0, yc = 0, y1 = 0, yy = 0;

    // Angles count from the start of the window. Moving the window changes how the tone divides
    // between a and b, but not their combined size.
    for (int i = 0; i < length; ++i)
    {
        const auto s = std::sin (step * i), c = std::cos (step * i);
        const double y = signal.getSample (0, start + i);
        ss += s * s; sc += s * c; s1 += s; cc += c * c; c1 += c;
        ys += y * s; yc += y * c; y1 += y; yy += y * y;
    }

    const auto det3 = [] (double a, double b, double c, double d, double e, double f, double g, double h, double k)
    { return a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g); };

    // This must not be zero. At 0 Hz or half the sample rate the sine terms vanish and no unique
    // solution exists.
    const auto det = det3 (ss, sc, s1, sc, cc, c1, s1, c1, n);
    const auto a = det3 (ys, sc, s1, yc, cc, c1, y1, c1, n) / det;
    const auto b = det3 (ss, ys, s1, sc, yc, c1, s1, y1, n) / det;
    const auto c = det3 (ss, sc, ys, sc, cc, yc, s1, c1, y1) / det;

    double residual = 0.0;

    for (int i = 0; i < length; ++i)
    {
        const auto fitted = a * std::sin (step * i) + b * std::cos (step * i) + c;
        const auto error = signal.getSample (0, start + i) - fitted;
        residual += error * error;
    }

    // The constant c is left out of the amplitude and the residual, while the total RMS still
    // includes it.
    return { std::hypot (a, b), std::sqrt (residual / length), std::sqrt (yy / length) };
}

LogSweep::LogSweep (double decibels)
    : sweep (2, 1 << order)
{
    // 5 Hz to 22 kHz in the first half, with short fades so the ends do not click.
    const auto length = sweep.getNumSamples() / 2;
    // Only the first half is filled. The silence after it gives the measured system time to ring
    // out within the recording.
    const auto low = 5.0, high = 22000.0;
    const auto duration = length / sampleRate;
    const auto rate = std::log (high / low);
    const auto amplitude = gainOf (decibels);
    const auto fadeIn = samplesFor (0.02), fadeOut = samplesFor (0.002);

    sweep.clear();

    for (int i = 0; i < length; ++i)
    {
        const auto t = i / sampleRate;
        // The integral of a frequency that grows exponentially from low to high, giving equal time
        // per octave. Halfway through, it passes the geometric mean, about 332 Hz.
        const auto phase = juce::MathConstants<double>::twoPi * low * duration / rate * (std::exp (t / duration * rate) - 1.0);
        auto fade = 1.0;

        if (i < fadeIn)
            fade = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * i / fadeIn);
        else if (i >= length - fadeOut)
            fade = 0.5 - 0.5 * std::cos (juce::MathConstants<double>::pi * (length - i) / fadeOut);

        const auto value = static_cast<float> (amplitude * fade * std::sin (phase));
        sweep.setSample (0, i, value);
        sweep.setSample (1, i, value);
    }

    // Has to follow the filling loop. One channel is enough, since both hold the same samples.
    sweepSpectrum = spectrumOf (sweep.getReadPointer (0), sweep.getNumSamples());
}

std::vector<std::complex<float>> LogSweep::spectrumOf (const float* samples, int count) const
{
    const auto size = 1 << spectrumOrder;
    // The transform works in place and needs room for twice its size. Input shorter than that size
    // is padded with zeros, longer input is cut.
    std::vector<float> data (2 * static_cast<size_t> (size), 0.0f);
    std::copy (samples, samples + std::min (count, size), data.begin());
    juce::dsp::FFT (spectrumOrder).performRealOnlyForwardTransform (data.data(), true);

    std::vector<std::complex<float>> spectrum (size / 2 + 1);

    for (size_t k = 0; k < spectrum.size(); ++k)
        spectrum[k] = { data[2 * k], data[2 * k + 1] };

    return spectrum;
}

std::vector<double> LogSweep::binFrequencies (const std::vector<double>& frequencies)
{
    std::vector<double> snapped;

    // Moves each frequency to the centre of the nearest bin, so that magnitudeDecibels() reads
    // exactly there.
    for (const auto frequency : frequencies)
        snapped.push_back (std::round (frequency / binWidth) * binWidth);

    return snapped;
}

std::vector<double> LogSweep::magnitudeDecibels (const juce::AudioBuffer<float>& response,
                                                 const std::vector<double>& frequencies) const
{
    const auto spectrum = spectrumOf (response.getReadPointer (0), response.getNumSamples());
    std::vector<double> magnitudes;

    for (const auto frequency : frequencies)
    {
        const auto bin = static_cast<size_t> (std::lround (frequency / binWidth));
        // Dividing by the sweep's own spectrum cancels its level and its uneven energy, so an
        // unchanged signal reads 0 dB. This holds only where the sweep has energy, between 5 Hz
        // and 22 kHz.
        magnitudes.push_back (decibelsOf (std::abs (std::complex<double> (spectrum[bin]) / std::complex<double> (sweepSpectrum[bin]))));
    }

    return magnitudes;
}

std::vector<double> harmonicLevels (const juce::AudioBuffer<float>& signal, int start, int length,
                                    double fundamental, int count)
{
    std::vector<double> levels;

    // Each harmonic is fitted separately, so the window should hold whole periods of the
    // fundamental, and the highest harmonic must stay below half the sample rate.
    for (int harmonic = 1; harmonic <= count; ++harmonic)
        levels.push_back (decibelsOf (fitSine (signal, start, length, fundamental * harmonic).amplitude));

    return levels;
}
} // namespace measure
