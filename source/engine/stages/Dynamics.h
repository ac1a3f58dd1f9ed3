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

    // Work is done in spans of at most this many samples: the recurrences run
    // in short serial loops, the logarithms and exponentials in loops that
    // vectorise.
    static constexpr int span = 64;

    // One computer's part of a span: n <= span samples of detector input and
    // amount, and where its gains go. n may be 0. Where nobody listens to the
    // gains, statesOnly leaves out their conversion from dB: the states run
    // on, and gains is left holding the reductions in dB.
    struct Span
    {
        const float* x = nullptr;
        const float* amount = nullptr;
        float* gains = nullptr;
        int n = 0;
        bool statesOnly = false;
    };

    // A computer and its part of a span. A lane without a computer, or with
    // no samples, is left alone.
    struct Lane
    {
        Dynamics* computer = nullptr;
        Span span;
    };

    // Lane 0 holds a FET computer, lanes 1 and 2 optical ones, three distinct
    // computers, each on a span of its own: the same gains as gains() gives
    // each, with the serial followers of all three stepping in shared loops
    // so that the core overlaps their waits.
    using Lanes = std::array<Lane, 3>;
    static void together (const Lanes& lanes, double sampleRate) noexcept;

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

    // The phases of a span: the detector, the optical flavour's slow follower
    // and the gain reduction are serial followers, the curve, release times
    // and gains loops that vectorise.
    template <bool optical>
    float detect (float& level, float x) const noexcept;

    template <bool optical>
    void curve (const float* amount, int n) noexcept;

    void releaseTimes (int n) noexcept;

    template <bool optical>
    float reduce (float& reduction, float goal, float opticalRelease) const noexcept;

    static void toGains (float* reductionDb, int n) noexcept;

    std::array<float, span> target {}, release {};

    Coefficients coefficients;
};
} // namespace voice
