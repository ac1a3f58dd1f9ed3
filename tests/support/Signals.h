#pragma once

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

// Small signal fixtures shared by the DSP tests.
namespace signals
{
constexpr double pi = 3.14159265358979323846;

inline std::vector<float> sine (double frequency, double sampleRate, int length, float amplitude = 1.0f)
{
    std::vector<float> x ((size_t) length);
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = amplitude * (float) std::sin (2.0 * pi * frequency * (double) i / sampleRate);
    return x;
}

inline std::vector<float> noise (int length, float amplitude = 0.5f, unsigned seed = 1)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> uniform (-amplitude, amplitude);
    std::vector<float> x ((size_t) length);
    for (auto& v : x)
        v = uniform (rng);
    return x;
}

// Amplitude of the component at `frequency` over x[begin, end), by correlation
// with a sine and a cosine (exact for whole numbers of periods).
inline double amplitudeAt (const std::vector<float>& x, double frequency, double sampleRate, size_t begin, size_t end)
{
    double s = 0.0, c = 0.0;
    for (size_t i = begin; i < end; ++i)
    {
        const double phase = 2.0 * pi * frequency * (double) i / sampleRate;
        s += x[i] * std::sin (phase);
        c += x[i] * std::cos (phase);
    }
    return 2.0 * std::sqrt (s * s + c * c) / (double) (end - begin);
}

inline double decibels (double ratio) { return 20.0 * std::log10 (ratio); }

// Largest absolute difference between a and b over [begin, end).
inline float largestDifference (const std::vector<float>& a, const std::vector<float>& b, size_t begin, size_t end)
{
    float largest = 0.0f;
    for (size_t i = begin; i < end; ++i)
        largest = std::max (largest, std::abs (a[i] - b[i]));
    return largest;
}
} // namespace signals
