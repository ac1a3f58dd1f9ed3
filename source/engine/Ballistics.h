#pragma once

#include <algorithm>
#include <cmath>

namespace voice
{
// Coefficient of a one-pole follower with time constant `seconds`:
// exp(-1 / (t * fs)), evaluated in double and applied in single precision.
inline float ballisticCoefficient (double seconds, double sampleRate) noexcept
{
    return (float) std::exp (-1.0 / (seconds * sampleRate));
}

// s <- x + (s - x) * c, with the attack coefficient while x is above s.
inline void follow (float& state, float x, float attack, float release) noexcept
{
    state = x + (state - x) * (x > state ? attack : release);
}

inline float decibels (float linear) noexcept     { return 20.0f * std::log10 (std::max (1.0e-12f, linear)); }
inline float gainFromDecibels (float db) noexcept { return std::pow (10.0f, db / 20.0f); }

// 10^(dB / 20), recomputed only when the level changes: held and settled
// levels (a released follower, a fixed makeup) then cost nothing.
class DecibelGain
{
public:
    float operator() (float db) noexcept
    {
        if (db != lastDb)
        {
            lastDb = db;
            lastGain = gainFromDecibels (db);
        }
        return lastGain;
    }

private:
    float lastDb = 0.0f;
    float lastGain = 1.0f;
};

// exp(-2 pi f / fs), the pole of a one-pole low-pass at f.
inline float onePole (double frequency, double sampleRate) noexcept
{
    return (float) std::exp (-2.0 * 3.14159265358979323846 * frequency / sampleRate);
}
} // namespace voice
