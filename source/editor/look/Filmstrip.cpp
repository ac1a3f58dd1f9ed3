#include "Filmstrip.h"

namespace hardware
{
int filmstripFrame (float proportion)
{
    return juce::jlimit (0, filmstripFrames - 1, juce::roundToInt (proportion * (float) (filmstripFrames - 1)));
}

void drawFilmstripFrame (juce::Graphics& g, const juce::Image& strip, float proportion, juce::Rectangle<int> target)
{
    if (! strip.isValid())
        return;

    const auto frameWidth = strip.getWidth() / filmstripFrames;
    g.drawImage (strip, target.getX(), target.getY(), target.getWidth(), target.getHeight(),
                 frameWidth * filmstripFrame (proportion), 0, frameWidth, strip.getHeight());
}
} // namespace hardware
