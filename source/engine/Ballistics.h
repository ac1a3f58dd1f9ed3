#pragma once

#include <algorithm>
#include <cmath>

#include "FastMath.h"

namespace voice
{
// Coefficient of a one-pole follower with time constant `seconds`:
// exp(-1 / (t * fs)), evaluated in double and applied in single precision.
inline float ballisticCoefficient (double seconds, double sampleRate) noexcept
{
    return (float) std::exp (-1.0 / (seconds * sampleRate));
}

// The same for a time constant of many samples (|1 / (t * fs)| < 0.01): a
// short series in single precision, four lanes at a time in loops. Its terms
// after the 1 are below 0.01, so their rounding stays far below the final
// rounding of the sum: the result is the correctly rounded coefficient but
// for the rare case within 1e-10 of a rounding boundary.
inline float smallBallisticCoefficient (float seconds, float sampleRate) noexcept
{
    const float y = -1.0f / (seconds * sampleRate);
    return 1.0f + y * (1.0f + y * (0.5f + y * (1.0f / 6.0f + y * (1.0f / 24.0f))));
}

// Both steps are written out and one is chosen; the compiler branches here.
// A predicted branch keeps the comparison off the follower's serial chain,
// and attack and release come in stretches long enough to predict: choosing
// with a mask instead made the whole engine about a quarter slower.
inline float stepTowards (float state, float x, float rising, float falling) noexcept
{
    const float up = x + (state - x) * rising;
    const float down = x + (state - x) * falling;
    return x > state ? up : down;
}

// s <- x + (s - x) * c, with the attack coefficient while x is above s.
inline void follow (float& state, float x, float attack, float release) noexcept
{
    state = stepTowards (state, x, attack, release);
}

inline float decibels (float linear) noexcept
{
    return scaledLog2 (std::max (1.0e-12f, linear), 6.0205999132796239f); // 20 log10(2)
}

// 10 log10 of a power: the level of its square root in dB, without the root.
inline float powerDecibels (float power) noexcept
{
    return scaledLog2 (std::max (1.0e-24f, power), 3.0102999566398120f);
}

inline float gainFromDecibels (float db) noexcept
{
    return fastExp2 (std::clamp (db * 0.16609640474436813f, -126.0f, 127.0f)); // log2(10) / 20
}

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

// Whether a run of an amount is exactly 0 throughout: a stage switched off,
// whose gain arithmetic can then be left out.
inline bool allZero (const float* amount, int n) noexcept
{
    return std::all_of (amount, amount + n, [] (float a) { return a == 0.0f; });
}

// exp(-2 pi f / fs), the pole of a one-pole low-pass at f.
inline float onePole (double frequency, double sampleRate) noexcept
{
    return (float) std::exp (-2.0 * 3.14159265358979323846 * frequency / sampleRate);
}
} // namespace voice
