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

    // A FET and an optical computer over the same detector input and amount:
    // the same gains as two calls of gains(), with the serial followers of
    // both stepping in one loop so the core overlaps their waits.
    static void gainsTogether (Dynamics& fet, Dynamics& optical, const float* x, const float* amount,
                               float* fetGains, float* opticalGains, int n, double sampleRate) noexcept;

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

    void updateCoefficients (double sampleRate) noexcept;

    // The phases of a span: the detector and the gain reduction are serial
    // followers, the curve, release times and gains loops that vectorise.
    template <bool optical>
    void run (const float* x, const float* amount, float* gains, int n) noexcept;

    template <bool optical>
    float detect (float& level, float x) const noexcept;

    template <bool optical>
    void curve (const float* amount, int n) noexcept;

    void opticalRelease (int n) noexcept;

    template <bool optical>
    float reduce (float& reduction, float goal, float opticalRelease) const noexcept;

    static void toGains (float* reductionDb, int n) noexcept;

    // Work is done in spans of this many samples: the recurrences run in
    // short serial loops, the logarithms and exponentials in loops that vectorise.
    static constexpr int span = 64;
    std::array<float, span> target {}, release {};

    Coefficients coefficients;
};
} // namespace voice
