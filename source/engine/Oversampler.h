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
public:
    static_assert (directSections == delayedSections || directSections == delayedSections + 1);

    void setCoefficients (const std::vector<float>& direct, const std::vector<float>& delayed) noexcept;
    void reset() noexcept;

    // n base-rate samples in, 2n out.
    void up (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n) noexcept;
    // 2n samples in, n base-rate samples out.
    void down (const float* inLeft, const float* inRight, float* outLeft, float* outRight, int n) noexcept;

private:
    static constexpr std::size_t sections = directSections;

    void flushTinyStates() noexcept;
    static Lanes filter (Lanes x, const std::array<Lanes, sections>& alpha, std::array<Lanes, sections>& state) noexcept;

    std::array<Lanes, sections> alpha {};
    std::array<Lanes, sections> state {};
    float delayLeft = 0.0f, delayRight = 0.0f; // the down path's delayed half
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

    // Upsamples n samples of both channels (right may be left, for mono) into
    // the oversampled buffers, which then hold factor * n samples each.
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

    HalfBandStage<4, 3> firstUp;
    HalfBandStage<3, 2> secondUp;
    HalfBandStage<2, 2> secondDown;
    HalfBandStage<3, 3> firstDown;
    LatencyRounding rounding;
    int latencySamples = 0;

    std::array<std::vector<float>, 2> inner; // 2x
    std::array<std::vector<float>, 2> outer; // 4x
    std::vector<float> discardedRight;
};
} // namespace voice
