#pragma once

#include "../Ballistics.h"
#include "Dynamics.h"

#include <vector>

namespace voice
{
// Stereo-linked compressor with three models: FET, Opto and Series (the FET
// followed by an optical stage listening to the FET's output). All three gain
// computers run on every sample so a model change glides without jumps.
class Compressor
{
public:
    Dynamics fet, opto, series;

    // Sizes the scratch of the block form.
    void prepare (int maximumBlockSize)
    {
        for (auto* v : { &peak, &fetGain, &optoGain, &seriesInput, &seriesAmount, &seriesGain })
            v->assign ((size_t) maximumBlockSize, 0.0f);
        reset();
    }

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
        const float p = std::max (std::abs (uL), std::abs (uR));
        const float gF = fet.gain (p, amount, false, sampleRate);
        const float gO = opto.gain (p, amount, true, sampleRate);
        const float gS = series.gain (p * gF, 0.7f * amount, true, sampleRate);
        return combine (gF, gO, gS, amount, makeup, model);
    }

    // The same for a run of n <= maximumBlockSize samples; returns the
    // smallest wet gain of the run.
    float process (const float* uL, const float* uR, const float* amount, const float* makeup, const float* model,
                   float* gain, int n, double sampleRate) noexcept
    {
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            peak[i] = std::max (std::abs (uL[i]), std::abs (uR[i]));
            seriesAmount[i] = 0.7f * amount[i];
        }

        // The series computer listens to the FET's output, so it runs one span
        // behind the FET and Opto computers, in the same loops as theirs. A
        // short run is cut into four spans at least, so that the series
        // computer still has company for most of it.
        const int spanLength = std::clamp ((n + 3) / 4, 16, Dynamics::span);

        // At an amount of zero the applied and the wet gain are exactly 1,
        // whatever the computers give: the computers only keep their states
        // going, and only the FET's gains are wanted, by the series computer.
        const bool idle = allZero (amount, n);

        Dynamics::Span seriesSpan;
        for (int start = 0; start < n; start += spanLength)
        {
            const int length = std::min (spanLength, n - start);
            const auto s = (size_t) start;
            Dynamics::together ({ { { &fet, { &peak[s], amount + start, &fetGain[s], length } },
                                    { &opto, { &peak[s], amount + start, &optoGain[s], length, idle } },
                                    { &series, seriesSpan } } },
                                sampleRate);

            for (size_t i = s; i < s + (size_t) length; ++i)
                seriesInput[i] = peak[i] * fetGain[i];
            seriesSpan = { &seriesInput[s], &seriesAmount[s], &seriesGain[s], length, idle };
        }
        Dynamics::together ({ { {}, {}, { &series, seriesSpan } } }, sampleRate);

        if (idle)
        {
            std::fill (gain, gain + n, 1.0f);
            return 1.0f;
        }

        float smallestWet = 1.0f;
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            const auto r = combine (fetGain[i], optoGain[i], seriesGain[i], amount[i], makeup[i], model[i]);
            gain[i] = r.gain;
            smallestWet = std::min (smallestWet, r.wet);
        }
        return smallestWet;
    }

private:
    Result combine (float gF, float gO, float gS, float amount, float makeup, float model) noexcept
    {
        const float g = model <= 1.0f ? gF + model * (gO - gF)
                                      : gO + (model - 1.0f) * (gF * gS - gO);

        const float wet = std::max (1.0e-8f, 1.0f + amount * (g - 1.0f));
        return { 1.0f + amount * (makeupGain (makeup) * g - 1.0f), wet };
    }

    DecibelGain makeupGain;
    std::vector<float> peak, fetGain, optoGain, seriesInput, seriesAmount, seriesGain;
};
} // namespace voice
