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
    }

    float process (int channel, float y) noexcept
    {
        float& s = memory[channel];
        float& l = lowPass[channel];
        const float u = fastTanh (drive * y + 0.12f * s);
        s = s + memoryCoefficient * (u - s);
        l = (1.0f - pole) * (0.88f * s / drive) + pole * l;
        return y + amount * (l - y);
    }

private:
    double rate = 192000.0;
    float memoryCoefficient = 0.0f;
    float amount = 0.0f;
    float drive = 1.0f;
    float pole = 0.0f;
    float memory[2] {};
    float lowPass[2] {};
};
} // namespace voice
