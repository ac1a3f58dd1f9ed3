/*
 * Turns the state of a JUCE control into the picture and text that show it. The drawing methods
 * build an art file name from the control's name or its "art" property, its "model" property and,
 * for buttons, whether it is on or held, then stretch that image over the control's bounds.
 * Legends are printed on top in the shared typeface. Nothing is stored here between paints: what a
 * control shows follows from its name, properties and state at that moment.
 */
#include "HardwareLook.h"

#include "../art/ArtResources.h"
#include "Filmstrip.h"
#include "HardwareFonts.h"

namespace hardware
{
namespace
{
int modelOf (const juce::Component& component)
{
    // A component without the property yields a void var, which converts to 0, so it gets the
    // standard art.
    return (int) component.getProperties()["model"];
}

bool isOpto (int model) { return model == 1; }
} // namespace

juce::String knobArt (const juce::String& id, int model)
{
    // Just these two knobs have a second strip: "comp" with model 1 gives "knob_comp_opto.jpg",
    // while other IDs give the same file for either model.
    const bool opto = isOpto (model) && (id == "comp" || id == "makeup");
    return "knob_" + id + (opto ? "_opto" : "") + ".jpg";
}

juce::String toggleArt (const juce::String& id, int model, bool on)
{
    const bool opto = isOpto (model) && id == "compOn";
    return "toggle_" + id + (opto ? "_opto" : "") + (on ? "_on.png" : "_off.png");
}

juce::String pushArtName (const juce::String& art, int model, bool on)
{
    // Matched by prefix, so the keys that choose the compressor mode change their art together
    // with the panel.
    const bool opto = isOpto (model) && art.startsWith ("compMode_");
    return "push_" + art + (opto ? "_opto" : "") + (on ? "_on.png" : "_off.png");
}

void pushArt (juce::Graphics& g, juce::Button& button, bool down)
{
    const auto art = button.getProperties()["art"].toString();
    const auto image = artImage (pushArtName (art, modelOf (button), down || button.getToggleState()));
    // With no valid image the key's photograph is skipped, but the callers still print the legend.
    if (image.isValid())
        g.drawImage (image, button.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}
} // namespace hardware

using namespace hardware;

HardwareLook::HardwareLook()
{
    // Text drawn in the default sans-serif font also takes the embedded face, not a system one.
    setDefaultSansSerifTypeface (hardwareTypeface());

    setColour (juce::Label::textColourId, cream);
    setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::textColourId, cream);
    setColour (juce::ComboBox::backgroundColourId, juce::Colours::transparentBlack);
    setColour (juce::ComboBox::outlineColourId, juce::Colours::transparentBlack);
    setColour (juce::PopupMenu::backgroundColourId, dark);
    setColour (juce::PopupMenu::textColourId, cream);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0xff785e39));
}

void HardwareLook::drawRotarySlider (juce::Graphics& g, int, int, int, int, float sliderPosProportional,
                                     float, float, juce::Slider& slider)
{
    // The strip covers the slider's whole bounds, so the rectangle and angles passed in are
    // ignored; the proportion alone picks the frame, 0.5 being frame 30 of 0 to 60.
    drawFilmstripFrame (g, knobArt (slider.getName(), modelOf (slider)), sliderPosProportional, slider.getLocalBounds());
}

void HardwareLook::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button, bool, bool shouldDrawButtonAsDown)
{
    const auto name = button.getName();

    // The suffix alone separates switches from keys, so a key whose name ends in "On" would be
    // drawn as a lever and lose its legend.
    if (name.endsWith ("On")) // a module's pilot lamp and lever
    {
        const auto image = artImage (toggleArt (name, modelOf (button), button.getToggleState()));
        g.drawImage (image, button.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
        return;
    }

    pushArt (g, button, shouldDrawButtonAsDown);
    // The legend follows the toggle state alone, whereas the photograph also lights while the key
    // is held.
    g.setColour (button.getToggleState() ? gold : cream);
    g.setFont (hardwareFont (14.0f));
    g.drawText (button.getButtonText(), button.getLocalBounds().translated (0, 2), juce::Justification::centred, true);
}

void HardwareLook::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour&, bool,
                                         bool shouldDrawButtonAsDown)
{
    pushArt (g, button, shouldDrawButtonAsDown);
}

void HardwareLook::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool, bool shouldDrawButtonAsDown)
{
    // A key that cannot act now keeps its legend unlit.
    const auto legend = shouldDrawButtonAsDown || button.getToggleState() ? gold : cream;
    // A key that never sets the property counts as able to act; setting it to false dims the
    // legend without disabling the button.
    const bool canAct = button.isEnabled() && (bool) button.getProperties().getWithDefault ("canAct", true);
    g.setColour (canAct ? legend : legend.withAlpha (0.3f));
    g.setFont (hardwareFont (button.getName().startsWith ("preset") ? 13.0f : 13.5f));
    g.drawText (button.getButtonText(), button.getLocalBounds().translated (0, 2), juce::Justification::centred, true);
}

// Left empty so that the faceplate shows through and the box appears as its label's text alone.
void HardwareLook::drawComboBox (juce::Graphics&, int, int, bool, int, int, int, int, juce::ComboBox&) {}

juce::Font HardwareLook::getComboBoxFont (juce::ComboBox& box)
{
    return hardwareFont (box.getName() == "factoryProgram" ? 22.0f : 15.0f);
}

juce::Font HardwareLook::getPopupMenuFont()
{
    return hardwareFont (18.0f);
}

juce::Font HardwareLook::getLabelFont (juce::Label& label)
{
    // Recognises the preset box's label by the name positionComboBoxText gives it; the size must
    // match getComboBoxFont.
    return hardwareFont (label.getName() == "combo:factoryProgram" ? 22.0f : 15.0f);
}

void HardwareLook::positionComboBoxText (juce::ComboBox& box, juce::Label& label)
{
    // The prefix ties the label to its box for getLabelFont, so both must change together.
    label.setName ("combo:" + box.getName());
    label.setBounds (8, 0, box.getWidth() - 16, box.getHeight());
    label.setJustificationType (juce::Justification::centred);
}
