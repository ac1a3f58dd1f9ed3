#pragma once

#include "../Ballistics.h"
#include "../FastMath.h"

namespace voice
{
// Saturator with a smoothed feedback memory, then a one-pole low-pass whose
// cutoff falls from 18 kHz to 10 kHz as the amount rises.
class Tape
{
public:
    void prepare (double oversampledRate) noexcept
    {
        rate = oversampledRate;
        memoryCoefficient = (float) (1.0 - std::exp (-2.0 * 3.14159265358979323846 * 16000.0 / rate));
        for (int k = 0; k <= expansionDegree; ++k)
            memoryScale[k] = (float) (memoryCoefficient * std::pow (0.12, k));

        // Each step keeps at most this share of a difference in the states: the
        // memory's 1 - 0.88 c (tanh has slope <= 1) or the 18 kHz low-pass pole.
        // After settlingSamples steps a difference has shrunk below 1e-12.
        const double kept = std::max (1.0 - 0.88 * memoryCoefficient, (double) onePole (18000.0, rate));
        settlingSamples = (int) std::ceil (std::log (1.0e-12) / std::log (kept)) + 8;
        amount = -1.0f;
        reset();
    }

    void reset() noexcept
    {
        memory[0] = memory[1] = 0.0f;
        lowPass[0] = lowPass[1] = 0.0f;
    }

    // Amount-dependent constants, shared by both channels of one oversampled sample.
    void setAmount (float t) noexcept
    {
        if (t == amount)
            return;

        amount = t;
        drive = 1.0f + 7.0f * t;
        pole = onePole (18000.0 - 8000.0 * (double) t, rate);
        memoryToLowPass = (1.0f - pole) * 0.88f / drive;
    }

    float process (int channel, float y) noexcept
    {
        return y + amount * (advance (channel, y) - y);
    }

    // Both channels (right is null for mono) of a run of samples at a settled amount.
    //
    // At amount 0 the output is the input, but the memory and the low-pass
    // still follow it so that a later rise of the amount starts from the right
    // state. Both forget their past quickly, so running them over the last
    // settlingSamples of the run lands them where the whole run would have, to
    // far below float resolution.
    void process (float* left, float* right, int n) noexcept
    {
        if (amount == 0.0f)
        {
            for (int i = std::max (0, n - settlingSamples); i < n; ++i)
            {
                advance (0, left[i]);
                if (right != nullptr)
                    advance (1, right[i]);
            }
            return;
        }

        for (int start = 0; start < n; start += tile)
        {
            const int length = std::min (tile, n - start);
            expand (0, left + start, length);
            if (right != nullptr)
                expand (1, right + start, length);
            step (left + start, right != nullptr ? right + start : nullptr, length);
        }
    }

private:
    // The memory's step, s' = s + c (tanh (d y + 0.12 s) - s), is a polynomial
    // in s whose coefficients depend on the input alone: tanh (p + e) expanded
    // around p = d y in powers of e = 0.12 s. The memory stays within +-1, so
    // |e| < 0.12 and degree 6 is within 2e-8 of tanh. The coefficients are
    // found for a tile of samples in a loop that vectorises; what is left to
    // wait on from sample to sample is a short polynomial instead of a tanh.
    void expand (int channel, const float* y, int n) noexcept
    {
        auto& b = expansion[channel];
        for (int i = 0; i < n; ++i)
        {
            // Taylor coefficients of tanh: a1 = 1 - a0^2 and (k + 1) a(k+1) = -sum a(i) a(k-i).
            const float a0 = fastTanh (drive * y[i]);
            const float a1 = 1.0f - a0 * a0;
            const float a2 = -a0 * a1;
            const float a3 = (2.0f * a0 * a2 + a1 * a1) * (-1.0f / 3.0f);
            const float a4 = (a0 * a3 + a1 * a2) * -0.5f;
            const float a5 = (2.0f * (a0 * a4 + a1 * a3) + a2 * a2) * -0.2f;
            const float a6 = (a0 * a5 + a1 * a4 + a2 * a3) * (-1.0f / 3.0f);

            b[0][i] = memoryScale[0] * a0;
            b[1][i] = (1.0f - memoryCoefficient) + memoryScale[1] * a1;
            b[2][i] = memoryScale[2] * a2;
            b[3][i] = memoryScale[3] * a3;
            b[4][i] = memoryScale[4] * a4;
            b[5][i] = memoryScale[5] * a5;
            b[6][i] = memoryScale[6] * a6;
        }
    }

    // The serial part over a tile: the memory's polynomial, grouped so that
    // its chain is three multiply-adds deep, then the low-pass and the blend.
    // The states and constants are held in locals: as members, the compiler
    // would reload them after every store in case the samples overlap them.
    void step (float* left, float* right, int n) noexcept
    {
        const float toLowPass = memoryToLowPass, lowPassPole = pole, blend = amount;
        const auto channel = [&] (const float (&b)[expansionDegree + 1][tile], float& s, float& l, int i, float y)
        {
            const float s2 = s * s;
            const float low = (b[0][i] + b[1][i] * s) + s2 * (b[2][i] + b[3][i] * s);
            const float high = (b[4][i] + b[5][i] * s) + b[6][i] * s2;
            s = low + (s2 * s2) * high;
            l = toLowPass * s + lowPassPole * l;
            return y + blend * (l - y);
        };

        float s0 = memory[0], l0 = lowPass[0], s1 = memory[1], l1 = lowPass[1];
        for (int i = 0; i < n; ++i)
        {
            left[i] = channel (expansion[0], s0, l0, i, left[i]);
            if (right != nullptr)
                right[i] = channel (expansion[1], s1, l1, i, right[i]);
        }
        memory[0] = s0;
        lowPass[0] = l0;
        memory[1] = s1;
        lowPass[1] = l1;
    }

    // One step of the saturating memory and the low-pass behind it.
    float advance (int channel, float y) noexcept
    {
        float& s = memory[channel];
        float& l = lowPass[channel];
        const float u = fastTanh (drive * y + 0.12f * s);
        s = s + memoryCoefficient * (u - s);
        l = memoryToLowPass * s + pole * l;
        return l;
    }

    static constexpr int tile = 64;
    static constexpr int expansionDegree = 6;

    double rate = 192000.0;
    float memoryCoefficient = 0.0f;
    int settlingSamples = 0;
    float amount = 0.0f;
    float drive = 1.0f;
    float pole = 0.0f;
    float memoryToLowPass = 0.0f;
    float memoryScale[expansionDegree + 1] {}; // c 0.12^k
    float expansion[2][expansionDegree + 1][tile] {};
    float memory[2] {};
    float lowPass[2] {};
};
} // namespace voice
