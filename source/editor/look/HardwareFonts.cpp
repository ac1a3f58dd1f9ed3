#include "HardwareFonts.h"

#include "../art/ArtResources.h"

#include <map>

namespace hardware
{
juce::Typeface::Ptr hardwareTypeface()
{
    static const juce::Typeface::Ptr face = []
    {
        int size = 0;
        auto* data = artResource ("Figtree-Regular.ttf", size);
        return juce::Typeface::createSystemTypefaceFor (data, (size_t) size);
    }();
    return face;
}

juce::Font hardwareFont (float height)
{
    static std::map<int, juce::Font> fonts;
    const auto key = juce::roundToInt (height * 100.0f);

    if (auto found = fonts.find (key); found != fonts.end())
        return found->second;

    // The framework's font options object does not exist in this JUCE
    // version; a font made from the typeface and given a height is the same.
    return fonts.emplace (key, juce::Font (hardwareTypeface()).withHeight (height)).first->second;
}
} // namespace hardware
