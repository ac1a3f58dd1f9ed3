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
    void process (float* left, float* right, int n) noexcept
    {
        // On a copy, the compiler keeps the states in registers: it cannot
        // know that the samples written do not overwrite this object's.
        Tape copy = *this;
        copy.run (left, right, n);
        *this = copy;
    }

private:
    // At amount 0 the output is the input, but the memory and the low-pass
    // still follow it so that a later rise of the amount starts from the right
    // state. Both forget their past quickly, so running them over the last
    // settlingSamples of the run lands them where the whole run would have, to
    // far below float resolution.
    void run (float* left, float* right, int n) noexcept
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

        // The channels run side by side: each step waits on the one before
        // through the memory, so two independent chains keep the core busy.
        for (int i = 0; i < n; ++i)
        {
            left[i] = process (0, left[i]);
            if (right != nullptr)
                right[i] = process (1, right[i]);
        }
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

    double rate = 192000.0;
    float memoryCoefficient = 0.0f;
    int settlingSamples = 0;
    float amount = 0.0f;
    float drive = 1.0f;
    float pole = 0.0f;
    float memoryToLowPass = 0.0f;
    float memory[2] {};
    float lowPass[2] {};
};
} // namespace voice
