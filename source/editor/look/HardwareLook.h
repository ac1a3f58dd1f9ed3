#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Draws every control from the photographed art: knobs as filmstrip frames,
// section switches as lit or unlit toggle photographs, keys as pressed or
// released photographs with a printed label, and the preset box as bare text.
class HardwareLook : public juce::LookAndFeel_V4
{
public:
    HardwareLook();

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool shouldDrawButtonAsHighlighted,
                           bool shouldDrawButtonAsDown) override;
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool shouldDrawButtonAsHighlighted,
                         bool shouldDrawButtonAsDown) override;
    void drawComboBox (juce::Graphics&, int width, int height, bool isButtonDown, int buttonX, int buttonY,
                       int buttonW, int buttonH, juce::ComboBox&) override;
    juce::Font getComboBoxFont (juce::ComboBox&) override;
    juce::Font getPopupMenuFont() override;
    juce::Font getLabelFont (juce::Label&) override;
    void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
};

namespace hardware
{
// The file name of a control's art; `model` 1 (Opto) selects the compressor's
// light-panel variants.
juce::String knobArt (const juce::String& id, int model);
juce::String toggleArt (const juce::String& id, int model, bool on);
juce::String pushArtName (const juce::String& art, int model, bool on);

// Draws a push key's photograph, lit while held down or switched on.
void pushArt (juce::Graphics&, juce::Button&, bool down);
} // namespace hardware
