#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

struct AudioFile
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;
};

juce::Result readWav (const juce::File& file, AudioFile& audio);

// Writes 32-bit float samples, so the rendered output is stored without rounding.
juce::Result writeFloatWav (const juce::File& file, const AudioFile& audio);

// The highest magnitude over all channels in dBFS.
double peakDecibels (const juce::AudioBuffer<float>& samples);
