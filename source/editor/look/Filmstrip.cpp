/*
 * Turns a control's position into one frame of its filmstrip and draws that frame.
 */
#include "Filmstrip.h"

#include "../art/ArtResources.h"

namespace hardware
{
int filmstripFrame (float proportion)
{
    // Sixty-one frames make 60 steps, so 0.5 gives frame 30, the middle one.
    return juce::jlimit (0, filmstripFrames - 1, juce::roundToInt (proportion * (float) (filmstripFrames - 1)));
}

void drawFilmstripFrame (juce::Graphics& g, const juce::String& stripName, float proportion, juce::Rectangle<int> target)
{
    const auto frame = artFrame (stripName, filmstripFrame (proportion), filmstripFrames);
    if (frame.isValid())
        g.drawImage (frame, target.toFloat(), juce::RectanglePlacement::stretchToFit);
}
} // namespace hardware
