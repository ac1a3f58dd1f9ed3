#pragma once

#include "../Ballistics.h"

#include <array>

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
        Frame frame;
        const Signal signal { { &tL, &tR }, { &frame.out[0], &frame.out[1] }, { &frame.removed[0], &frame.removed[1] }, &frame.levelDb };
        process (signal, &amount, &mode, 1);
        frame.reductionDb = reduction;
        return frame;
    }

    // Where a run of samples comes from and goes to. The outputs may be the
    // inputs (the de-essed signal replaces it). A mono signal names the same
    // arrays for both channels, and only they are written.
    struct Signal
    {
        const float* in[2];
        float* out[2];
        float* removed[2];
        float* levelDb;
    };

    // The same for a run of n samples; returns the run's largest reduction in dB.
    float process (const Signal& signal, const float* amount, const float* mode, int n) noexcept;

    float reductionDb() const noexcept { return reduction; }

private:
    template <bool stereo>
    float run (const Signal& signal, const float* amount, const float* mode, int n) noexcept;

    double sampleRate = 48000.0;
    float splitPole = 0.0f;
    float fullAttack = 0.0f, fullRelease = 0.0f;
    float bandAttack = 0.0f, bandRelease = 0.0f;
    float reductionAttack = 0.0f, reductionRelease = 0.0f;
    float low[2] {};
    float fullPower = 0.0f, bandPower = 0.0f, reduction = 0.0f;

    // Work is done in spans: the recurrences in short serial loops, the
    // logarithms and exponentials in loops that vectorise.
    static constexpr int span = 64;
    std::array<float, span> high[2] {}, full {}, band {}, gain {};
};
} // namespace voice
