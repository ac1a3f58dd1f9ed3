#pragma once

#include "../Ballistics.h"

#include <array>

namespace voice
{
// First-order high shelf whose boost follows the level: the full amount while
// the voice is quiet, none once it is loud, so it never sharpens harsh peaks.
class AirBand
{
public:
    void prepare (double rate) noexcept
    {
        sampleRate = rate;
        boostAttack = ballisticCoefficient (0.025, rate);
        boostRelease = ballisticCoefficient (0.08, rate);
        character = -1.0f;
        reset();
    }

    void reset() noexcept
    {
        low[0] = low[1] = 0.0f;
        boost = 0.0f;
    }

    // Per sample: full-band level in dB, amount 0..3, character 0 Open .. 1 Silk.
    void update (float levelDb, float amount, float characterValue) noexcept
    {
        follow (boost, targetBoost (levelDb, amount, characterValue), boostAttack, boostRelease);
        boostFactor = boostGain (boost) - 1.0f;
        setCharacter (characterValue);
    }

    float process (int channel, float y) noexcept
    {
        return shelf (low[channel], pole, boostFactor, y);
    }

    // A run of n samples of one or two channels, in place, with the update
    // above for each sample.
    void process (float* const* channels, int numChannels, const float* levelDb, const float* amount,
                  const float* characterValue, int n) noexcept
    {
        for (int start = 0; start < n; start += span)
        {
            float* const part[2] { channels[0] + start, channels[numChannels - 1] + start };
            run (part, numChannels, levelDb + start, amount + start, characterValue + start, std::min (span, n - start));
        }
    }

    float boostDb() const noexcept { return boost; }

private:
    static float targetBoost (float levelDb, float amount, float characterValue) noexcept
    {
        const float weight = std::clamp ((-18.0f - levelDb) / 24.0f, 0.0f, 1.0f);
        return (6.0f - 2.0f * characterValue) * amount * weight;
    }

    void setCharacter (float characterValue) noexcept
    {
        if (characterValue != character)
        {
            character = characterValue;
            pole = onePole (4500.0 + 4000.0 * (double) characterValue, sampleRate);
        }
    }

    static float shelf (float& lowState, float p, float factor, float y) noexcept
    {
        lowState = p * lowState + (1.0f - p) * y;
        return y + factor * (y - lowState);
    }

    void run (float* const* channels, int numChannels, const float* levelDb, const float* amount,
              const float* characterValue, int n) noexcept
    {
        // With the amount at zero and no boost left to release, the boost stays
        // exactly 0 and its factor exactly 0: only the shelf's low-pass has work.
        if (boost == 0.0f && allZero (amount, n))
        {
            std::fill (factors.begin(), factors.begin() + n, 0.0f);
        }
        else
        {
            for (size_t i = 0; i < (size_t) n; ++i)
                factors[i] = targetBoost (levelDb[i], amount[i], characterValue[i]);

            float state = boost;
            for (size_t i = 0; i < (size_t) n; ++i)
            {
                follow (state, factors[i], boostAttack, boostRelease);
                factors[i] = state;
            }
            boost = state;

            for (size_t i = 0; i < (size_t) n; ++i)
                factors[i] = gainFromDecibels (factors[i]) - 1.0f;
        }
        boostFactor = factors[(size_t) n - 1];

        for (size_t i = 0; i < (size_t) n; ++i)
        {
            setCharacter (characterValue[i]);
            poles[i] = pole;
        }

        // Both channels in one loop, so that their recurrences overlap.
        float* left = channels[0];
        float* right = channels[1];
        float lowLeft = low[0], lowRight = low[1];
        if (numChannels > 1)
            for (size_t i = 0; i < (size_t) n; ++i)
            {
                left[i] = shelf (lowLeft, poles[i], factors[i], left[i]);
                right[i] = shelf (lowRight, poles[i], factors[i], right[i]);
            }
        else
            for (size_t i = 0; i < (size_t) n; ++i)
                left[i] = shelf (lowLeft, poles[i], factors[i], left[i]);

        low[0] = lowLeft;
        low[1] = lowRight;
    }

    double sampleRate = 48000.0;
    float boostAttack = 0.0f, boostRelease = 0.0f;
    float character = -1.0f;
    float pole = 0.0f;
    float boostFactor = 0.0f;
    float low[2] {};
    float boost = 0.0f;
    DecibelGain boostGain;

    static constexpr int span = 64;
    std::array<float, span> factors {}, poles {};
};
} // namespace voice
