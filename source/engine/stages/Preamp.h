#pragma once

#include "../FastMath.h"

namespace voice
{
// Static waveshaper with three characters, run on every oversampled sample.
// Every curve has slope 1 at the origin, so drive only bends large signals.
class Preamp
{
public:
    // Drive-dependent constants, shared by both channels of one oversampled sample.
    void setDrive (float d) noexcept
    {
        if (d == drive)
            return;

        drive = d;
        biteGain = 1.0f + 22.0f * d;
        warmGain = 1.0f + 12.0f * d;
        warmBias = 0.14f * d;
        warmOffset = fastTanh (warmBias);
        warmScale = 1.0f / ((1.0f - warmOffset * warmOffset) * warmGain);
        cleanGain = 1.0f + 2.0f * d;
        biteScale = 1.0f / biteGain;
        cleanScale = 1.0f / cleanGain;
    }

    // x: oversampled input; character: 0 Warm, 1 Bite, 2 Clean, fractional between.
    float process (float x, float character) const noexcept
    {
        if (drive == 0.0f)
            return x; // exactly what the crossfade gives, without the curves

        float shaped;

        if (character <= 1.0f)
        {
            const float warm = (fastTanh (warmGain * x + warmBias) - warmOffset) * warmScale;
            // Pure Warm, the usual case, needs no Bite curve: the crossfade would add exactly 0.
            shaped = character == 0.0f ? warm : warm + character * (fastTanh (biteGain * x) * biteScale - warm);
        }
        else
        {
            const float bite = fastTanh (biteGain * x) * biteScale;
            const float clean = fastTanh (cleanGain * x) * cleanScale;
            shaped = bite + (character - 1.0f) * (clean - bite);
        }

        return x + drive * (shaped - x);
    }

    // A run of samples at a settled drive and character. The samples are
    // independent, so the compiler unswitches the curve choice and
    // vectorises the loop.
    void process (float* x, int n, float character) const noexcept
    {
        if (drive == 0.0f)
            return;

        for (int i = 0; i < n; ++i)
            x[i] = process (x[i], character);
    }

private:
    float drive = 0.0f;
    float biteGain = 1.0f;
    float warmGain = 1.0f;
    float warmBias = 0.0f;
    float warmOffset = 0.0f;
    float warmScale = 1.0f;
    float cleanGain = 1.0f;
    float biteScale = 1.0f;
    float cleanScale = 1.0f;
};
} // namespace voice
