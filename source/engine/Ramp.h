#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>

namespace voice
{
// A 20 ms linear parameter glide. The framework's linear smoothed value
// restarts a ramp for any target that differs by a single bit; hosts that
// send the same value through a float conversion would then keep restarting
// glides, so a target approximately equal to the present one is ignored.
class Ramp
{
public:
    void setLength (int steps) noexcept             { value.reset (steps); }
    void setCurrentAndTarget (float v) noexcept     { value.setCurrentAndTargetValue (v); }

    void setTarget (float newTarget) noexcept
    {
        if (! nearlyEqual (newTarget, value.getTargetValue()))
            value.setTargetValue (newTarget);
    }

    float next() noexcept                           { return value.getNextValue(); }
    float skip (int steps) noexcept                 { return value.skip (steps); }
    float current() const noexcept                  { return value.getCurrentValue(); }
    bool isSmoothing() const noexcept               { return value.isSmoothing(); }

    static bool nearlyEqual (float a, float b) noexcept
    {
        const auto difference = std::abs (a - b);
        return difference <= std::numeric_limits<float>::min()
            || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
    }

private:
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> value;
};
} // namespace voice
