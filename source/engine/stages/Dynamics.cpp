/*
 * Turns detector magnitudes into linear compressor gains in separate passes over a span: detector
 * follower, static curve, slow follower with its release times, reduction follower, conversion
 * from dB. The passes must keep this order because they reuse their arrays: target[] carries
 * detector levels until the curve replaces them with goal reductions, and release[] carries slow
 * reductions until they become coefficients. Single samples and longer runs are both cut down to
 * one filled lane and go through the same passes. From one span to the next, only the three
 * follower states and the cached coefficients carry over.
 */
#include "Dynamics.h"

#include "../Ballistics.h"

#include <algorithm>
#include <cassert>
#include <type_traits>

namespace voice
{
void Dynamics::updateCoefficients (double sampleRate) noexcept
{
    // The cached rate starts at 0, so the first span at a real rate fills the coefficients; later
    // spans cost one comparison. reset() leaves them alone, as they depend on the rate only.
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
        // One value only: the optical release varies per sample and comes from releaseTimes().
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
    for (int start = 0; start < n; start += span)
    {
        Lanes lanes;
        // The lane index selects the flavour, and the two lanes left empty are skipped. A run of
        // 150 samples becomes spans of 64, 64 and 22.
        lanes[optical ? 1 : 0] = { this, { x + start, amount + start, out + start, std::min (span, n - start) } };
        together (lanes, sampleRate);
    }
}

namespace
{
constexpr bool isOpticalLane (size_t lane) { return lane != 0; }

// Calls step (std::integral_constant<size_t, k>) for each lane k in turn: a
// loop over the lanes in which the compiler knows each lane's flavour.
template <typename Step>
void forEachLane (Step&& step)
{
    step (std::integral_constant<size_t, 0>());
    step (std::integral_constant<size_t, 1>());
    step (std::integral_constant<size_t, 2>());
}
} // namespace

void Dynamics::together (const Lanes& lanes, double sampleRate) noexcept
{
    // The states are followed in locals: as members, the compiler would store
    // and reload them on every sample in case the arrays written overlap them.
    std::array<int, 3> n {};
    // A skipped lane keeps n at 0, which excludes it from every pass below.
    std::array<float, 3> level {}, slow {}, reduction {};
    for (size_t k = 0; k < lanes.size(); ++k)
    {
        if (auto* d = lanes[k].computer; d != nullptr && lanes[k].span.n > 0)
        {
            assert (lanes[k].span.n <= span);
            // Two lanes on one computer would overwrite each other's target[] and final states.
            assert (k == 0 || d != lanes[0].computer);
            d->updateCoefficients (sampleRate);
            n[k] = lanes[k].span.n;
            level[k] = d->detectorLevel;
            slow[k] = d->slowReduction;
            reduction[k] = d->gainReduction;
        }
    }
    const int longest = *std::max_element (n.begin(), n.end());

    for (int i = 0; i < longest; ++i)
        forEachLane ([&] (auto lane)
        {
            constexpr auto k = decltype (lane)::value;
            // Lanes may differ in length; a shorter one just drops out of the shared loop.
            if (i < n[k])
                lanes[k].computer->target[(size_t) i]
                    = lanes[k].computer->template detect<isOpticalLane (k)> (level[k], lanes[k].span.x[i]);
        });

    forEachLane ([&] (auto lane)
    {
        constexpr auto k = decltype (lane)::value;
        if (n[k] > 0)
            lanes[k].computer->template curve<isOpticalLane (k)> (lanes[k].span.amount, n[k]);
    });

    // Only the optical flavour has the slow follower that sets its release.
    for (int i = 0; i < std::max (n[1], n[2]); ++i)
        for (size_t k = 1; k < 3; ++k)
            if (i < n[k])
            {
                auto& d = *lanes[k].computer;
                // Follows the curve's goal, not the smoothed reduction, so the release time does
                // not depend on its own result.
                follow (slow[k], d.target[(size_t) i], d.coefficients.slowAttack, d.coefficients.slowRelease);
                d.release[(size_t) i] = slow[k];
            }
    for (size_t k = 1; k < 3; ++k)
        if (n[k] > 0)
            lanes[k].computer->releaseTimes (n[k]);

    for (int i = 0; i < longest; ++i)
        forEachLane ([&] (auto lane)
        {
            constexpr auto k = decltype (lane)::value;
            if (i < n[k])
            {
                auto& d = *lanes[k].computer;
                // The gains array holds reductions in dB from here until toGains() converts it in
                // place.
                lanes[k].span.gains[i] = d.template reduce<isOpticalLane (k)> (
                    reduction[k], d.target[(size_t) i], isOpticalLane (k) ? d.release[(size_t) i] : 0.0f);
            }
        });

    for (size_t k = 0; k < lanes.size(); ++k)
    {
        if (n[k] > 0)
        {
            if (! lanes[k].span.statesOnly)
                toGains (lanes[k].span.gains, n[k]);
            auto& d = *lanes[k].computer;
            d.detectorLevel = level[k];
            d.slowReduction = slow[k];
            d.gainReduction = reduction[k];
        }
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
        // At amount 0.5 both thresholds are -25 dB; at 1 they are -32 dB optical and -36 dB FET.
        const float threshold = optical ? -14.0f * amount[i] - 18.0f : -22.0f * amount[i] - 14.0f;
        // Reduction per dB of overshoot: 2/3 is a 3:1 ratio, while the FET goes from 4:1 (0.75) at
        // amount 0 to 8:1 (0.875) at 1.
        const float slope = optical ? 0.6666666f : 1.0f - 1.0f / (4.0f * amount[i] + 4.0f);
        const float overshoot = level - threshold;
        const float inKnee = overshoot + knee / 2.0f;
        // The branches meet without a jump: with the FET knee of 5, an overshoot of 2.5 gives
        // slope * 25 / 10, equal to slope * 2.5.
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
        // A slow reduction of 0 dB gives 0.22 s, 6 dB gives 1.02 s, and 12 dB or more stays at
        // 1.82 s.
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

// Reductions are positive, hence the minus sign: 6 dB becomes a gain of about 0.5, and 0 dB
// becomes 1.
void Dynamics::toGains (float* reductionDb, int n) noexcept
{
    for (int i = 0; i < n; ++i)
        reductionDb[i] = gainFromDecibels (-reductionDb[i]);
}
} // namespace voice
