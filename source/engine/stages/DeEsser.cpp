#include "DeEsser.h"

#include <algorithm>

namespace voice
{
float DeEsser::process (const Signal& signal, const float* amount, const float* mode, int n) noexcept
{
    const bool stereo = signal.in[1] != signal.in[0];
    float largest = 0.0f;

    for (int start = 0; start < n; start += span)
    {
        const auto at = [start] (auto* p) { return p + start; };
        const Signal part { { at (signal.in[0]), at (signal.in[1]) },
                            { at (signal.out[0]), at (signal.out[1]) },
                            { at (signal.removed[0]), at (signal.removed[1]) },
                            at (signal.levelDb) };
        const int length = std::min (span, n - start);
        largest = std::max (largest, stereo ? run<true> (part, amount + start, mode + start, length)
                                            : run<false> (part, amount + start, mode + start, length));
    }

    return largest;
}

template <bool stereo>
float DeEsser::run (const Signal& signal, const float* amount, const float* mode, int n) noexcept
{
    // States in locals, so they stay in registers while the arrays are written.
    float lowL = low[0], lowR = low[1], fullState = fullPower, bandState = bandPower, reductionState = reduction;
    const float pole = splitPole;
    const float* tL = signal.in[0];
    const float* tR = signal.in[1];

    // Split filters and power followers. A mono signal is both channels: the
    // linked powers are then exactly those of the one channel.
    for (size_t i = 0; i < (size_t) n; ++i)
    {
        lowL = pole * lowL + (1.0f - pole) * tL[i];
        high[0][i] = tL[i] - lowL;
        if constexpr (stereo)
        {
            lowR = pole * lowR + (1.0f - pole) * tR[i];
            high[1][i] = tR[i] - lowR;
        }
        else
        {
            high[1][i] = high[0][i];
        }

        follow (fullState, (tL[i] * tL[i] + tR[i] * tR[i]) / 2.0f, fullAttack, fullRelease);
        follow (bandState, (high[0][i] * high[0][i] + high[1][i] * high[1][i]) / 2.0f, bandAttack, bandRelease);
        full[i] = fullState;
        band[i] = bandState;
    }

    // With the amount at zero and nothing left to release, the target and the
    // reduction stay exactly 0 and the gain exactly 1: only the level, which
    // the air band follows, is wanted.
    float largest = 0.0f;
    if (reductionState == 0.0f && allZero (amount, n))
    {
        for (size_t i = 0; i < (size_t) n; ++i)
            signal.levelDb[i] = powerDecibels (full[i]);
        std::fill (gain.begin(), gain.begin() + n, 1.0f);
    }
    else
    {
        // Level and target reduction; gain[] holds the target until it holds the gain.
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            const float level = powerDecibels (full[i]);
            // The excess share only counts above -60 dB, where fullPower >= 1e-6
            // and its floor of 1e-12 never applies.
            const float share = powerDecibels (std::max (1.0e-12f, band[i]) / std::max (1.0e-12f, full[i]));
            const float excess = share - (-14.0f * amount[i] - 6.0f);
            const float target = std::max (0.0f, std::min (1.5f * amount[i] * excess, 16.0f * amount[i]));
            gain[i] = level >= -60.0f ? target : 0.0f;
            signal.levelDb[i] = level;
        }

        for (size_t i = 0; i < (size_t) n; ++i)
        {
            follow (reductionState, gain[i], reductionAttack, reductionRelease);
            largest = std::max (largest, reductionState);
            gain[i] = reductionState;
        }

        for (size_t i = 0; i < (size_t) n; ++i)
            gain[i] = gainFromDecibels (-gain[i]);
    }

    for (int c = 0; c < (stereo ? 2 : 1); ++c)
    {
        const float* t = signal.in[c];
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            const float x = t[i];
            const float split = x + (gain[i] - 1.0f) * high[c][i];
            const float broad = gain[i] * x;
            const float out = split + mode[i] * (broad - split);
            signal.removed[c][i] = x - out;
            signal.out[c][i] = out;
        }
    }

    low[0] = lowL;
    low[1] = stereo ? lowR : lowL;
    fullPower = fullState;
    bandPower = bandState;
    reduction = reductionState;
    return largest;
}
} // namespace voice
