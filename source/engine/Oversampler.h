#pragma once

#include "FastMath.h"

#include <array>
#include <cstddef>
#include <vector>

namespace voice
{
// One 2x stage: a half-band low-pass made of two polyphase paths of
// first-order allpass sections. Lanes 0 and 1 (left, right) run the direct
// path, lanes 2 and 3 the delayed path, so one pass through the sections
// serves both channels and both paths. The direct path may have one section
// more than the delayed path.
template <std::size_t directSections, std::size_t delayedSections>
class HalfBandStage
{
    static constexpr std::size_t sections = directSections;

public:
    static_assert (directSections == delayedSections || directSections == delayedSections + 1);

    void setCoefficients (const std::vector<float>& direct, const std::vector<float>& delayed) noexcept;
    void reset() noexcept;

    // The stage's coefficients and states, taken into a local for a loop so
    // that the compiler keeps them in registers across the loop's stores,
    // and handed back with keep() when the loop is done.
    struct Running
    {
        std::array<Lanes, sections> alpha;
        std::array<Lanes, sections> state;
        float delayLeft, delayRight; // the down path's delayed half

        // One base-rate sample of each channel in; the two samples out at
        // twice the rate: lanes 0 and 1 the first (left, right), 2 and 3 the second.
        Lanes up (float left, float right) noexcept { return filter (Lanes { left, right, left, right }); }

        // Two samples of each channel at twice the rate in, as up() gives
        // them; one base-rate sample out in lanes 0 and 1.
        Lanes down (Lanes x) noexcept
        {
            const Lanes y = filter (x);
            const Lanes out = (Lanes { delayLeft, delayRight, 0.0f, 0.0f } + y) * 0.5f;
            delayLeft = y[2];
            delayRight = y[3];
            return out;
        }

    private:
        Lanes filter (Lanes x) noexcept;
    };

    Running running() const noexcept { return { alpha, state, delayLeft, delayRight }; }
    // Takes the states back, then flushes tiny ones to zero as the framework
    // does after every block.
    void keep (const Running& r) noexcept;

private:
    std::array<Lanes, sections> alpha {};
    std::array<Lanes, sections> state {};
    float delayLeft = 0.0f, delayRight = 0.0f;
};

// 4x up- and down-sampling with the framework's maximum-quality polyphase IIR
// filters and its integer-latency compensation, computed with the same
// arithmetic, so the output is the framework oversampler's to the bit. The
// framework runs the channels one after the other with its filter states in
// memory; here they share vector lanes and the states stay in registers.
class Oversampler
{
public:
    static constexpr int factor = 4;

    // Allocates: call outside the audio thread.
    void prepare (int maximumBlockSize);
    void reset() noexcept;

    // Whole samples of latency at the base rate, the framework's figure.
    int latency() const noexcept { return latencySamples; }

    // Upsamples n samples of both channels (right is null for mono) into the
    // oversampled buffers, which then hold factor * n samples each.
    void up (const float* left, const float* right, int n) noexcept;
    float* oversampled (int channel) noexcept { return outer[(size_t) channel].data(); }

    // Downsamples the oversampled buffers back into n samples; right may be null.
    void down (float* left, float* right, int n) noexcept;

private:
    // The framework's fractional delay that rounds the latency up to whole
    // samples: a first-order Thiran allpass, y = x[n-1] + a (x[n] - y[n-1]).
    struct LatencyRounding
    {
        bool active = false;
        float alpha = 0.0f;
        float lastInput[2] {}, lastOutput[2] {};

        void process (float* left, float* right, int n) noexcept;
    };

    // Each 2x stage's states wait on their own previous values only, so the
    // two stages of a direction step in one loop: the core overlaps their waits.
    HalfBandStage<4, 3> firstUp;
    HalfBandStage<3, 2> secondUp;
    HalfBandStage<2, 2> secondDown;
    HalfBandStage<3, 3> firstDown;
    LatencyRounding rounding;
    int latencySamples = 0;

    std::array<std::vector<float>, 2> outer; // 4x
};
} // namespace voice
