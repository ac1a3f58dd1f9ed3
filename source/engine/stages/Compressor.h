#pragma once

#include "../Ballistics.h"
#include "Dynamics.h"

namespace voice
{
// Stereo-linked compressor with three models: FET, Opto and Series (the FET
// followed by an optical stage listening to the FET's output). All three gain
// computers run on every sample so a model change glides without jumps.
class Compressor
{
public:
    Dynamics fet, opto, series;

    void reset() noexcept
    {
        fet.reset();
        opto.reset();
        series.reset();
    }

    struct Result
    {
        float gain;  // applied to both channels
        float wet;   // the wet-weighted gain without makeup, for the meter

        // Reduction in dB >= 0. Falls as wet rises, so a block's largest
        // reduction is that of its smallest wet gain: one logarithm per block.
        float reductionDb() const noexcept { return reductionOf (wet); }
    };

    static float reductionOf (float wet) noexcept { return std::max (0.0f, -decibels (wet)); }

    // amount c 0..1, makeup dB, model 0 FET .. 2 Series (fractional between)
    Result process (float uL, float uR, float amount, float makeup, float model, double sampleRate) noexcept
    {
        const float peak = std::max (std::abs (uL), std::abs (uR));
        const float gF = fet.gain (peak, amount, false, sampleRate);
        const float gO = opto.gain (peak, amount, true, sampleRate);
        const float gS = series.gain (peak * gF, 0.7f * amount, true, sampleRate);

        const float g = model <= 1.0f ? gF + model * (gO - gF)
                                      : gO + (model - 1.0f) * (gF * gS - gO);

        const float wet = std::max (1.0e-8f, 1.0f + amount * (g - 1.0f));
        return { 1.0f + amount * (makeupGain (makeup) * g - 1.0f), wet };
    }

private:
    DecibelGain makeupGain;
};
} // namespace voice
