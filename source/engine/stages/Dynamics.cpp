#include "Dynamics.h"

#include "../Ballistics.h"

#include <algorithm>

namespace voice
{
void Dynamics::updateCoefficients (double sampleRate) noexcept
{
    if (coefficients.sampleRate != sampleRate)
    {
        auto& c = coefficients;
        c.sampleRate = sampleRate;
        // index 0: FET flavour, 1: optical flavour
        c.detectorAttack[0] = ballisticCoefficient (0.00025, sampleRate);
        c.detectorRelease[0] = ballisticCoefficient (0.003, sampleRate);
        c.detectorAttack[1] = ballisticCoefficient (0.008, sampleRate);
        c.detectorRelease[1] = ballisticCoefficient (0.025, sampleRate);
        c.slowAttack = ballisticCoefficient (0.08, sampleRate);
        c.slowRelease = ballisticCoefficient (2.0, sampleRate);
        c.gainAttack[0] = ballisticCoefficient (0.00065, sampleRate);
        c.gainAttack[1] = ballisticCoefficient (0.012, sampleRate);
        c.fetRelease = ballisticCoefficient (0.075, sampleRate);
    }
}

float Dynamics::gain (float x, float amount, bool optical, double sampleRate) noexcept
{
    float g;
    gains (&x, &amount, &g, 1, optical, sampleRate);
    return g;
}

void Dynamics::gains (const float* x, const float* amount, float* out, int n, bool optical, double sampleRate) noexcept
{
    updateCoefficients (sampleRate);
    for (int start = 0; start < n; start += span)
    {
        const int length = std::min (span, n - start);
        if (optical)
            run<true> (x + start, amount + start, out + start, length);
        else
            run<false> (x + start, amount + start, out + start, length);
    }
}

template <bool optical>
void Dynamics::run (const float* x, const float* amount, float* out, int n) noexcept
{
    // The states are followed in locals: as members, the compiler would store
    // and reload them on every sample in case the arrays written overlap them.
    float level = detectorLevel;
    for (size_t i = 0; i < (size_t) n; ++i)
        target[i] = detect<optical> (level, x[i]);
    detectorLevel = level;

    curve<optical> (amount, n);
    if (optical)
        opticalRelease (n);

    float reduction = gainReduction;
    for (size_t i = 0; i < (size_t) n; ++i)
        out[i] = reduce<optical> (reduction, target[i], release[i]);
    gainReduction = reduction;

    toGains (out, n);
}

void Dynamics::gainsTogether (Dynamics& fet, Dynamics& optical, const float* x, const float* amount,
                              float* fetGains, float* opticalGains, int n, double sampleRate) noexcept
{
    fet.updateCoefficients (sampleRate);
    optical.updateCoefficients (sampleRate);

    for (int start = 0; start < n; start += span)
    {
        const int length = std::min (span, n - start);
        const float* in = x + start;
        float* outFet = fetGains + start;
        float* outOptical = opticalGains + start;

        float levelFet = fet.detectorLevel, levelOptical = optical.detectorLevel;
        for (size_t i = 0; i < (size_t) length; ++i)
        {
            fet.target[i] = fet.detect<false> (levelFet, in[i]);
            optical.target[i] = optical.detect<true> (levelOptical, in[i]);
        }
        fet.detectorLevel = levelFet;
        optical.detectorLevel = levelOptical;

        fet.curve<false> (amount + start, length);
        optical.curve<true> (amount + start, length);
        optical.opticalRelease (length);

        float reductionFet = fet.gainReduction, reductionOptical = optical.gainReduction;
        for (size_t i = 0; i < (size_t) length; ++i)
        {
            outFet[i] = fet.reduce<false> (reductionFet, fet.target[i], 0.0f);
            outOptical[i] = optical.reduce<true> (reductionOptical, optical.target[i], optical.release[i]);
        }
        fet.gainReduction = reductionFet;
        optical.gainReduction = reductionOptical;

        toGains (outFet, length);
        toGains (outOptical, length);
    }
}

// Detector: a peak (FET) or power (optical) follower.
template <bool optical>
float Dynamics::detect (float& level, float x) const noexcept
{
    constexpr int flavour = optical ? 1 : 0;
    follow (level, optical ? x * x : x, coefficients.detectorAttack[flavour], coefficients.detectorRelease[flavour]);
    return level;
}

// Static curve, replacing the detector levels in target[]: threshold, soft knee, slope.
template <bool optical>
void Dynamics::curve (const float* amount, int n) noexcept
{
    constexpr float knee = optical ? 8.0f : 5.0f;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        const float level = optical ? powerDecibels (target[i]) : decibels (target[i]);
        const float threshold = optical ? -14.0f * amount[i] - 18.0f : -22.0f * amount[i] - 14.0f;
        const float slope = optical ? 0.6666666f : 1.0f - 1.0f / (4.0f * amount[i] + 4.0f);
        const float overshoot = level - threshold;
        const float inKnee = overshoot + knee / 2.0f;
        target[i] = overshoot >= knee / 2.0f ? slope * overshoot
                  : overshoot > -knee / 2.0f ? slope * inKnee * inKnee / (2.0f * knee)
                  : 0.0f;
    }
}

// The optical flavour's slow follower and the program-dependent release it
// sets, in release[]: longer after sustained reduction. The FET flavour does
// not use it.
void Dynamics::opticalRelease (int n) noexcept
{
    float slow = slowReduction;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        follow (slow, target[i], coefficients.slowAttack, coefficients.slowRelease);
        release[i] = slow;
    }
    slowReduction = slow;

    const auto rate = (float) coefficients.sampleRate;
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        const float q = release[i] / 12.0f;
        const float seconds = q < 0.0f ? 0.22f : 0.22f + 1.6f * std::min (1.0f, q);
        release[i] = smallBallisticCoefficient (seconds, rate);
    }
}

// Gain reduction in dB, following the curve's target.
template <bool optical>
float Dynamics::reduce (float& reduction, float goal, float opticalRelease) const noexcept
{
    constexpr int flavour = optical ? 1 : 0;
    reduction = stepTowards (reduction, goal, coefficients.gainAttack[flavour], optical ? opticalRelease : coefficients.fetRelease);
    return reduction;
}

void Dynamics::toGains (float* reductionDb, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        reductionDb[i] = gainFromDecibels (-reductionDb[i]);
}
} // namespace voice
