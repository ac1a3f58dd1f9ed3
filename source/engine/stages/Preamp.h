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
        if (d == curves.drive)
            return;

        auto& k = curves;
        k.drive = d;
        k.biteGain = 1.0f + 22.0f * d;
        k.warmGain = 1.0f + 12.0f * d;
        k.warmBias = 0.14f * d;
        k.warmOffset = fastTanh (k.warmBias);
        k.warmScale = 1.0f / ((1.0f - k.warmOffset * k.warmOffset) * k.warmGain);
        k.cleanGain = 1.0f + 2.0f * d;
        k.biteScale = 1.0f / k.biteGain;
        k.cleanScale = 1.0f / k.cleanGain;
    }

    // x: oversampled input; character: 0 Warm, 1 Bite, 2 Clean, fractional between.
    float process (float x, float character) const noexcept
    {
        if (curves.drive == 0.0f)
            return x; // exactly what the crossfade gives, without the curves

        switch (blendFor (character))
        {
            case Blend::warm:        return curves.shape<Blend::warm> (x, character);
            case Blend::warmToBite:  return curves.shape<Blend::warmToBite> (x, character);
            case Blend::biteToClean: break;
        }
        return curves.shape<Blend::biteToClean> (x, character);
    }

    // A run of samples at a settled drive and character: the same curves, with
    // the choice made once for the run so that each loop vectorises.
    void process (float* x, int n, float character) const noexcept
    {
        if (curves.drive == 0.0f)
            return;

        switch (blendFor (character))
        {
            case Blend::warm:        return run<Blend::warm> (x, n, character);
            case Blend::warmToBite:  return run<Blend::warmToBite> (x, n, character);
            case Blend::biteToClean: return run<Blend::biteToClean> (x, n, character);
        }
    }

private:
    // Pure Warm, the usual case, needs no Bite curve: the crossfade would add exactly 0.
    enum class Blend { warm, warmToBite, biteToClean };

    static Blend blendFor (float character) noexcept
    {
        return character == 0.0f ? Blend::warm : (character <= 1.0f ? Blend::warmToBite : Blend::biteToClean);
    }

    struct Curves
    {
        float drive = 0.0f;
        float biteGain = 1.0f, biteScale = 1.0f;
        float warmGain = 1.0f, warmBias = 0.0f, warmOffset = 0.0f, warmScale = 1.0f;
        float cleanGain = 1.0f, cleanScale = 1.0f;

        float warm (float x) const noexcept  { return (fastTanh (warmGain * x + warmBias) - warmOffset) * warmScale; }
        float bite (float x) const noexcept  { return fastTanh (biteGain * x) * biteScale; }
        float clean (float x) const noexcept { return fastTanh (cleanGain * x) * cleanScale; }

        template <Blend blend>
        float shape (float x, float character) const noexcept
        {
            float shaped;
            if constexpr (blend == Blend::warm)
                shaped = warm (x);
            else if constexpr (blend == Blend::warmToBite)
                shaped = warm (x) + character * (bite (x) - warm (x));
            else
                shaped = bite (x) + (character - 1.0f) * (clean (x) - bite (x));

            return x + drive * (shaped - x);
        }
    };

    // The constants are copied so the compiler knows the samples cannot change them.
    template <Blend blend>
    void run (float* x, int n, float character) const noexcept
    {
        const Curves k = curves;
        for (int i = 0; i < n; ++i)
            x[i] = k.shape<blend> (x[i], character);
    }

    Curves curves;
};
} // namespace voice
