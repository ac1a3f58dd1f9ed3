#pragma once

#include "../Ballistics.h"

namespace voice
{
// Measures how much of the linked signal's power lies above the sibilance
// frequency and reduces the band above it (split band) or everything
// (broadband). Also provides the full-band level that the air band follows.
class DeEsser
{
public:
    struct Frame
    {
        float out[2];       // de-essed signal
        float removed[2];   // what was taken away, for the listen switch
        float levelDb;      // full-band level
        float reductionDb;  // smoothed reduction
    };

    void prepare (double rate) noexcept
    {
        sampleRate = rate;
        fullAttack = ballisticCoefficient (0.01, rate);
        fullRelease = ballisticCoefficient (0.08, rate);
        bandAttack = ballisticCoefficient (0.001, rate);
        bandRelease = ballisticCoefficient (0.04, rate);
        reductionAttack = ballisticCoefficient (0.001, rate);
        reductionRelease = ballisticCoefficient (0.065, rate);
        reset();
    }

    void reset() noexcept
    {
        low[0] = low[1] = 0.0f;
        fullPower = bandPower = reduction = 0.0f;
    }

    // Once per chunk, from the smoothed sibilance frequency.
    void setSplitFrequency (float hz) noexcept
    {
        const double fc = hz < 1000.0f ? 1000.0 : std::min ((double) hz, 0.4 * sampleRate);
        splitPole = onePole (fc, sampleRate);
    }

    // amount 0..1; mode 0 split band .. 1 broadband (fractional between)
    Frame process (float tL, float tR, float amount, float mode) noexcept
    {
        const float t[2] { tL, tR };
        float high[2];

        for (int c = 0; c < 2; ++c)
        {
            low[c] = splitPole * low[c] + (1.0f - splitPole) * t[c];
            high[c] = t[c] - low[c];
        }

        const float full = (tL * tL + tR * tR) / 2.0f;
        const float band = (high[0] * high[0] + high[1] * high[1]) / 2.0f;
        follow (fullPower, full, fullAttack, fullRelease);
        follow (bandPower, band, bandAttack, bandRelease);

        const double fullLog = fastLog10 (std::max (1.0e-24f, fullPower));
        const float level = (float) (10.0 * fullLog);
        float target = 0.0f;

        if (level >= -60.0f)
        {
            // The level guarantees fullPower >= 1e-6 here, so its floor of 1e-12 never applies.
            const auto share = (float) (10.0 * (fastLog10 (std::max (1.0e-12f, bandPower)) - fullLog));
            const float excess = share - (-14.0f * amount - 6.0f);
            target = std::max (0.0f, std::min (1.5f * amount * excess, 16.0f * amount));
        }

        follow (reduction, target, reductionAttack, reductionRelease);
        const float gd = reductionGain (-reduction);

        Frame frame;
        for (int c = 0; c < 2; ++c)
        {
            const float split = t[c] + (gd - 1.0f) * high[c];
            const float broad = gd * t[c];
            frame.out[c] = split + mode * (broad - split);
            frame.removed[c] = t[c] - frame.out[c];
        }

        frame.levelDb = level;
        frame.reductionDb = reduction;
        return frame;
    }

private:
    double sampleRate = 48000.0;
    float splitPole = 0.0f;
    float fullAttack = 0.0f, fullRelease = 0.0f;
    float bandAttack = 0.0f, bandRelease = 0.0f;
    float reductionAttack = 0.0f, reductionRelease = 0.0f;
    float low[2] {};
    float fullPower = 0.0f, bandPower = 0.0f, reduction = 0.0f;
    DecibelGain reductionGain;
};
} // namespace voice
