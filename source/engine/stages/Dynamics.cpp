#include "Dynamics.h"

#include "../Ballistics.h"

#include <algorithm>
#include <cassert>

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
    // The other two places are left empty: nothing of theirs is read or written.
    const Span none;
    for (int start = 0; start < n; start += span)
    {
        const Span mine { x + start, amount + start, out + start, std::min (span, n - start) };
        if (optical)
            together (*this, none, *this, mine, *this, none, sampleRate);
        else
            together (*this, mine, *this, none, *this, none, sampleRate);
    }
}

void Dynamics::together (Dynamics& fet, const Span& f, Dynamics& a, const Span& sa, Dynamics& b, const Span& sb,
                         double sampleRate) noexcept
{
    assert (f.n <= span && sa.n <= span && sb.n <= span);
    for (auto [computer, n] : { std::pair (&fet, f.n), std::pair (&a, sa.n), std::pair (&b, sb.n) })
        if (n > 0)
            computer->updateCoefficients (sampleRate);

    const int longest = std::max ({ f.n, sa.n, sb.n });

    // The states are followed in locals: as members, the compiler would store
    // and reload them on every sample in case the arrays written overlap them.
    // Only the computers with samples store theirs back, as the empty places
    // may name the same computer as a busy one.
    float levelF = fet.detectorLevel, levelA = a.detectorLevel, levelB = b.detectorLevel;
    for (int i = 0; i < longest; ++i)
    {
        if (i < f.n)
            fet.target[(size_t) i] = fet.detect<false> (levelF, f.x[i]);
        if (i < sa.n)
            a.target[(size_t) i] = a.detect<true> (levelA, sa.x[i]);
        if (i < sb.n)
            b.target[(size_t) i] = b.detect<true> (levelB, sb.x[i]);
    }

    fet.curve<false> (f.amount, f.n);
    a.curve<true> (sa.amount, sa.n);
    b.curve<true> (sb.amount, sb.n);

    float slowA = a.slowReduction, slowB = b.slowReduction;
    for (int i = 0; i < std::max (sa.n, sb.n); ++i)
    {
        if (i < sa.n)
        {
            follow (slowA, a.target[(size_t) i], a.coefficients.slowAttack, a.coefficients.slowRelease);
            a.release[(size_t) i] = slowA;
        }
        if (i < sb.n)
        {
            follow (slowB, b.target[(size_t) i], b.coefficients.slowAttack, b.coefficients.slowRelease);
            b.release[(size_t) i] = slowB;
        }
    }
    a.releaseTimes (sa.n);
    b.releaseTimes (sb.n);

    float reductionF = fet.gainReduction, reductionA = a.gainReduction, reductionB = b.gainReduction;
    for (int i = 0; i < longest; ++i)
    {
        if (i < f.n)
            f.gains[i] = fet.reduce<false> (reductionF, fet.target[(size_t) i], 0.0f);
        if (i < sa.n)
            sa.gains[i] = a.reduce<true> (reductionA, a.target[(size_t) i], a.release[(size_t) i]);
        if (i < sb.n)
            sb.gains[i] = b.reduce<true> (reductionB, b.target[(size_t) i], b.release[(size_t) i]);
    }

    for (const auto* s : { &f, &sa, &sb })
        if (! s->statesOnly)
            toGains (s->gains, s->n);

    const auto keep = [] (Dynamics& d, int n, float level, float slow, float reduction)
    {
        if (n > 0)
        {
            d.detectorLevel = level;
            d.slowReduction = slow;
            d.gainReduction = reduction;
        }
    };
    keep (fet, f.n, levelF, fet.slowReduction, reductionF);
    keep (a, sa.n, levelA, slowA, reductionA);
    keep (b, sb.n, levelB, slowB, reductionB);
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

// The optical flavour's program-dependent release, from its slow follower's
// values in release[]: longer after sustained reduction. The FET flavour does
// not use it.
void Dynamics::releaseTimes (int n) noexcept
{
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
