#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// A switch parameter that always reports exactly 0 or 1. Hosts may store any
// normalised value (say 0.3); the raw value, the snapshot and the preset
// signature must still see a clean switch.
class StableBool : public juce::AudioParameterBool
{
public:
    using juce::AudioParameterBool::AudioParameterBool;

    float getValue() const override { return get() ? 1.0f : 0.0f; }
};
