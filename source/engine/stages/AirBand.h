#pragma once

#include "../Ballistics.h"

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
        const float weight = std::clamp ((-18.0f - levelDb) / 24.0f, 0.0f, 1.0f);
        const float target = (6.0f - 2.0f * characterValue) * amount * weight;
        follow (boost, target, boostAttack, boostRelease);
        boostFactor = boostGain (boost) - 1.0f;

        if (characterValue != character)
        {
            character = characterValue;
            pole = onePole (4500.0 + 4000.0 * (double) characterValue, sampleRate);
        }
    }

    float process (int channel, float y) noexcept
    {
        low[channel] = pole * low[channel] + (1.0f - pole) * y;
        return y + boostFactor * (y - low[channel]);
    }

    float boostDb() const noexcept { return boost; }

private:
    double sampleRate = 48000.0;
    float boostAttack = 0.0f, boostRelease = 0.0f;
    float character = -1.0f;
    float pole = 0.0f;
    float boostFactor = 0.0f;
    float low[2] {};
    float boost = 0.0f;
    DecibelGain boostGain;
};
} // namespace voice
