#include "VoiceEditor.h"

#include "art/ArtResources.h"
#include "scales/ScalePrint.h"

namespace
{
// The visible part of the canvas: the art around it is bleed for the seams.
constexpr float visibleLeft = 68.0f, visibleTop = 100.0f, visibleWidth = 1864.0f;
} // namespace

VoiceEditor::VoiceEditor (VoiceProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processor (owner),
      art ((int) owner.parameters.getRawParameterValue ("compMode")->load()),
      library (owner, VoicePresetLibrary::defaultFolder())
{
    setLookAndFeel (&look);

    canvas.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (canvas);
    canvas.setBounds (0, 0, 2000, 1280);

    const auto document = hardware::embeddedLayoutDocument();
    layout = document["layout"];
    const auto regions = document["regions"];

    if (auto* parameterEntries = layout["parameters"].getDynamicObject())
    {
        for (auto& property : parameterEntries->getProperties())
        {
            const auto id = property.name.toString();
            const auto kind = property.value["kind"].toString();

            if (kind == "rotary")
                addRotary (id, regions);
            else if (kind == "choice")
                addChoice (id, property.value, regions);
            else if (kind == "toggle" || kind == "button")
                addToggle (id, property.value, regions);
        }
    }

    addPresetControls();

    setResizable (true, true);
    setResizeLimits (1100, 637, 1864, 1080);
    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio (1864.0 / 1080.0);
    setSize (1600, 927);

    timerCallback();
    startTimerHz (30);
}

VoiceEditor::~VoiceEditor()
{
    stopTimer();
    setLookAndFeel (nullptr);
}

void VoiceEditor::paintOverChildren (juce::Graphics& g)
{
    g.addTransform (canvasTransform());
    hardware::paintLegendsAndScales (g, layout, (int) rawValue ("compMode"), (int) rawValue ("bodyFreq"));
}

void VoiceEditor::resized()
{
    canvas.setTransform (canvasTransform());
}

juce::AffineTransform VoiceEditor::canvasTransform() const
{
    return juce::AffineTransform::translation (-visibleLeft, -visibleTop).scaled ((float) getWidth() / visibleWidth);
}

void VoiceEditor::repaintCanvasRect (juce::Rectangle<int> canvasArea)
{
    const auto scale = (float) getWidth() / visibleWidth;
    const auto area = canvasArea.toFloat().translated (-visibleLeft, -visibleTop) * scale;
    repaint (area.getSmallestIntegerContainer());
}

float VoiceEditor::rawValue (const char* id) const
{
    return processor.parameters.getRawParameterValue (id)->load();
}

void VoiceEditor::timerCallback()
{
    updateMeters();
    updatePresetDisplay();
    broadcastModel();
    synchroniseChoices();
}
