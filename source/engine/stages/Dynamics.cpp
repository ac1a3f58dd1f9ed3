#include "Dynamics.h"

#include "../Ballistics.h"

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
    const auto& c = coefficientsFor (sampleRate);
    const int flavour = optical ? 1 : 0;

    if (optical)
        x = x * x;

    follow (detectorLevel, x, c.detectorAttack[flavour], c.detectorRelease[flavour]);

    const float level = optical ? powerDecibels (detectorLevel) : decibels (detectorLevel);
    const float threshold = optical ? -14.0f * amount - 18.0f : -22.0f * amount - 14.0f;
    const float overshoot = level - threshold;
    const float knee = optical ? 8.0f : 5.0f;
    const float slope = optical ? 0.6666666f : 1.0f - 1.0f / (4.0f * amount + 4.0f);

    float target = 0.0f;
    if (overshoot >= knee / 2.0f)
        target = slope * overshoot;
    else if (overshoot > -knee / 2.0f)
        target = slope * (overshoot + knee / 2.0f) * (overshoot + knee / 2.0f) / (2.0f * knee);

    follow (slowReduction, target, c.slowAttack, c.slowRelease);

    const bool attacking = gainReduction < target;
    float coefficient;

    if (attacking)
    {
        coefficient = c.gainAttack[flavour];
    }
    else if (optical)
    {
        // Program-dependent release: longer after sustained reduction.
        const float q = slowReduction / 12.0f;
        const double seconds = q < 0.0f ? 0.22 : 0.22 + 1.6 * (double) std::min (1.0f, q);
        coefficient = ballisticCoefficient (seconds, sampleRate);
    }
    else
    {
        coefficient = c.fetRelease;
    }

    gainReduction = target + (gainReduction - target) * coefficient;
    return reductionGain (-gainReduction);
}
} // namespace voice
