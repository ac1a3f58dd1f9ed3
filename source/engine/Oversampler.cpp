#include "Oversampler.h"

#include <juce_dsp/juce_dsp.h>

namespace voice
{
template <std::size_t directSections, std::size_t delayedSections>
void HalfBandStage<directSections, delayedSections>::setCoefficients (const std::vector<float>& direct,
                                                                      const std::vector<float>& delayed) noexcept
{
    // The section counts are those of the framework's design for our settings;
    // the oversampler's test compares every sample with the framework's, so a
    // framework that designed differently fails there, not here.
    jassert (direct.size() == directSections && delayed.size() == delayedSections);
    for (size_t k = 0; k < sections; ++k)
    {
        // A missing delayed section is a unit delay in lanes 2 and 3 (alpha
        // 0), whose result is never used: the lanes keep the previous section's.
        const float d = k < direct.size() ? direct[k] : 0.0f;
        const float e = k < delayed.size() && k < delayedSections ? delayed[k] : 0.0f;
        alpha[k] = Lanes { d, d, e, e };
    }
    reset();
}

template <std::size_t directSections, std::size_t delayedSections>
void HalfBandStage<directSections, delayedSections>::reset() noexcept
{
    state.fill (Lanes {});
    delayLeft = delayRight = 0.0f;
}

// Each section: y = a x + s, s = x - a y, in the framework's order of operations.
template <std::size_t directSections, std::size_t delayedSections>
Lanes HalfBandStage<directSections, delayedSections>::Running::filter (Lanes x) noexcept
{
    const auto section = [this] (size_t k, Lanes in)
    {
        const Lanes y = alpha[k] * in + state[k];
        state[k] = in - alpha[k] * y;
        return y;
    };

    for (size_t k = 0; k < delayedSections; ++k)
        x = section (k, x);

    if constexpr (directSections > delayedSections)
    {
        const Lanes y = section (delayedSections, x);
        x = Lanes { y[0], y[1], x[2], x[3] };
    }
    return x;
}

template <std::size_t directSections, std::size_t delayedSections>
void HalfBandStage<directSections, delayedSections>::keep (const Running& r) noexcept
{
    state = r.state;
    delayLeft = r.delayLeft;
    delayRight = r.delayRight;
    for (auto& lanes : state)
        for (int j = 0; j < 4; ++j)
            if (! (lanes[j] < -1.0e-8f || lanes[j] > 1.0e-8f))
                lanes[j] = 0.0f;
}

namespace
{
// The framework's half-band design for one stage: the direct path's allpass
// coefficients, then the delayed path's after its leading pure delay.
std::pair<std::vector<float>, std::vector<float>> halfBand (float transitionWidth, float stopbandDb)
{
    const auto structure = juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
    std::vector<float> direct, delayed;
    for (int i = 0; i < structure.directPath.size(); ++i)
        direct.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);
    for (int i = 1; i < structure.delayedPath.size(); ++i)
        delayed.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);
    return { direct, delayed };
}
} // namespace

void Oversampler::prepare (int maximumBlockSize)
{
    // The framework's maximum-quality settings for two stages: the first,
    // nearest the base rate, with half the transition width.
    auto [firstUpDirect, firstUpDelayed] = halfBand (0.05f, -90.0f);
    auto [secondUpDirect, secondUpDelayed] = halfBand (0.10f, -80.0f);
    auto [firstDownDirect, firstDownDelayed] = halfBand (0.06f, -75.0f);
    auto [secondDownDirect, secondDownDelayed] = halfBand (0.12f, -65.0f);
    firstUp.setCoefficients (firstUpDirect, firstUpDelayed);
    secondUp.setCoefficients (secondUpDirect, secondUpDelayed);
    firstDown.setCoefficients (firstDownDirect, firstDownDelayed);
    secondDown.setCoefficients (secondDownDirect, secondDownDelayed);

    // The framework rounds its latency up to whole samples with a fractional
    // delay of 0.618 to 1.618 samples; its own figure for the filters sets it.
    const auto filterLatency = juce::dsp::Oversampling<float> (2, 2, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, true, false)
                                   .getLatencyInSamples();
    float delay = 1.0f - (filterLatency - std::floor (filterLatency));
    if (delay == 1.0f)
        delay = 0.0f;
    else if (delay < 0.618f)
        delay += 1.0f;

    float fraction = delay - std::floor (delay);
    if (fraction < 0.618f && delay >= 1.0f)
        ++fraction;
    rounding.active = delay > 0.0f;
    rounding.alpha = (1.0f - fraction) / (1.0f + fraction);
    latencySamples = juce::roundToInt (filterLatency + delay);

    const auto length = (size_t) std::max (1, maximumBlockSize);
    for (auto& buffer : outer)
        buffer.assign (factor * length, 0.0f);
    reset();
}

void Oversampler::reset() noexcept
{
    firstUp.reset();
    secondUp.reset();
    secondDown.reset();
    firstDown.reset();
    rounding.lastInput[0] = rounding.lastInput[1] = 0.0f;
    rounding.lastOutput[0] = rounding.lastOutput[1] = 0.0f;
}

void Oversampler::up (const float* left, const float* right, int n) noexcept
{
    // Mono runs the same input in the right lanes, whose results go unused.
    if (right == nullptr)
        right = left;

    auto first = firstUp.running();
    auto second = secondUp.running();
    float* outLeft = outer[0].data();
    float* outRight = outer[1].data();
    for (int i = 0; i < n; ++i)
    {
        const Lanes twice = first.up (left[i], right[i]);
        const Lanes a = second.up (twice[0], twice[1]);
        const Lanes b = second.up (twice[2], twice[3]);
        const Lanes out[] { a, b };
        for (int k = 0; k < 2; ++k)
        {
            outLeft[4 * i + 2 * k] = out[k][0];
            outRight[4 * i + 2 * k] = out[k][1];
            outLeft[4 * i + 2 * k + 1] = out[k][2];
            outRight[4 * i + 2 * k + 1] = out[k][3];
        }
    }
    firstUp.keep (first);
    secondUp.keep (second);
}

void Oversampler::down (float* left, float* right, int n) noexcept
{
    auto second = secondDown.running();
    auto first = firstDown.running();
    const float* inLeft = outer[0].data();
    const float* inRight = outer[1].data();
    const auto twice = [&] (int j)
    {
        return second.down (Lanes { inLeft[2 * j], inRight[2 * j], inLeft[2 * j + 1], inRight[2 * j + 1] });
    };
    for (int i = 0; i < n; ++i)
    {
        const Lanes a = twice (2 * i);
        const Lanes b = twice (2 * i + 1);
        const Lanes y = first.down (Lanes { a[0], a[1], b[0], b[1] });
        left[i] = y[0];
        if (right != nullptr)
            right[i] = y[1];
    }
    secondDown.keep (second);
    firstDown.keep (first);

    if (rounding.active)
        rounding.process (left, right, n);
}

// Both channels in one loop, so that their recurrences overlap.
void Oversampler::LatencyRounding::process (float* left, float* right, int n) noexcept
{
    const float a = alpha;
    float inLeft = lastInput[0], outLeft = lastOutput[0], inRight = lastInput[1], outRight = lastOutput[1];
    const auto step = [a] (float x, float& previousInput, float& previousOutput)
    {
        previousOutput = previousInput + a * (x - previousOutput);
        previousInput = x;
        return previousOutput;
    };

    if (right == nullptr)
        for (int i = 0; i < n; ++i)
            left[i] = step (left[i], inLeft, outLeft);
    else
        for (int i = 0; i < n; ++i)
        {
            left[i] = step (left[i], inLeft, outLeft);
            right[i] = step (right[i], inRight, outRight);
        }

    lastInput[0] = inLeft;
    lastOutput[0] = outLeft;
    lastInput[1] = inRight;
    lastOutput[1] = outRight;
}

template class HalfBandStage<4, 3>;
template class HalfBandStage<3, 2>;
template class HalfBandStage<2, 2>;
template class HalfBandStage<3, 3>;
} // namespace voice
