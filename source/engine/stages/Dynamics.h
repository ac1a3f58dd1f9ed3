#pragma once

#include "../Ballistics.h"

#include <array>

namespace voice
{
// One gain computer with its state: a peak (FET) or power (optical) detector,
// a soft-knee static curve and a smoothed gain reduction.
class Dynamics
{
public:
    float detectorLevel = 0.0f;
    float gainReduction = 0.0f;  // dB, positive = reduction
    float slowReduction = 0.0f;  // dB, sets the optical release time

    // detector input (a magnitude), amount 0..1, optical flavour, sample rate;
    // returns the linear gain for this sample.
    float gain (float x, float amount, bool optical, double sampleRate) noexcept;

    // The same for a run of n samples; gains may not alias the inputs.
    void gains (const float* x, const float* amount, float* gains, int n, bool optical, double sampleRate) noexcept;

    void reset() noexcept { detectorLevel = gainReduction = slowReduction = 0.0f; }

private:
    // The fixed follower coefficients, recomputed when the sample rate changes.
    struct Coefficients
    {
        double sampleRate = 0.0;
        float detectorAttack[2], detectorRelease[2];
        float slowAttack, slowRelease;
        float gainAttack[2], fetRelease;
    };

    const Coefficients& coefficientsFor (double sampleRate) noexcept;

    template <bool optical>
    void run (const float* x, const float* amount, float* gains, int n, double sampleRate) noexcept;

    // Work is done in spans of this many samples: the recurrences run in
    // short serial loops, the logarithms and exponentials in loops that vectorise.
    static constexpr int span = 64;
    std::array<float, span> target {}, release {};

    Coefficients coefficients;
};
} // namespace voice
