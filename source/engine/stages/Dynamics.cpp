#include "Dynamics.h"

#include "../Ballistics.h"

#include <algorithm>

namespace voice
{
const Dynamics::Coefficients& Dynamics::coefficientsFor (double sampleRate) noexcept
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

    return coefficients;
}

float Dynamics::gain (float x, float amount, bool optical, double sampleRate) noexcept
{
    float g;
    gains (&x, &amount, &g, 1, optical, sampleRate);
    return g;
}

void Dynamics::gains (const float* x, const float* amount, float* out, int n, bool optical, double sampleRate) noexcept
{
    for (int start = 0; start < n; start += span)
    {
        const int length = std::min (span, n - start);
        if (optical)
            run<true> (x + start, amount + start, out + start, length, sampleRate);
        else
            run<false> (x + start, amount + start, out + start, length, sampleRate);
    }
}

template <bool optical>
void Dynamics::run (const float* x, const float* amount, float* out, int n, double sampleRate) noexcept
{
    const auto& c = coefficientsFor (sampleRate);
    constexpr int flavour = optical ? 1 : 0;

    // The states are followed in locals: as members, the compiler would store
    // and reload them on every sample in case the arrays written overlap them.
    float detector = detectorLevel, slow = slowReduction, reduction = gainReduction;

    // Detector. Its level is kept in target[] until the curve replaces it.
    for (int i = 0; i < n; ++i)
    {
        follow (detector, optical ? x[i] * x[i] : x[i], c.detectorAttack[flavour], c.detectorRelease[flavour]);
        target[(size_t) i] = detector;
    }

    // Static curve: threshold, soft knee, slope.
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

    // The optical flavour's slow follower and the program-dependent release it
    // sets: longer after sustained reduction. The FET flavour does not use it.
    if (optical)
    {
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            follow (slow, target[i], c.slowAttack, c.slowRelease);
            release[i] = slow;
        }

        for (size_t i = 0; i < (size_t) n; ++i)
        {
            const float q = release[i] / 12.0f;
            const double seconds = q < 0.0f ? 0.22 : 0.22 + 1.6 * (double) std::min (1.0f, q);
            release[i] = smallBallisticCoefficient (seconds, sampleRate);
        }
    }

    // Gain reduction, kept in out[] until it becomes the gain.
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        reduction = stepTowards (reduction, target[i], c.gainAttack[flavour], optical ? release[i] : c.fetRelease);
        out[i] = reduction;
    }

    detectorLevel = detector;
    slowReduction = slow;
    gainReduction = reduction;

    for (int i = 0; i < n; ++i)
        out[i] = gainFromDecibels (-out[i]);
}
} // namespace voice
