/*
 * Builds the editor's controls from the embedded layout document and keeps them in step with the
 * processor. Construction creates the controls, then sets the size, which runs resized() to fit
 * the fixed-size canvas to the window. From then on a timer on the message thread polls
 * parameters, meters and presets, while painting adds the printed legends over the children.
 * Canvas coordinates reach the screen through one scale, taken from the editor's width alone.
 */
#include "VoiceEditor.h"

#include "art/ArtResources.h"
#include "art/LayoutUnits.h"
#include "scales/ScalePrint.h"

using hardware::visibleCanvasLeft, hardware::visibleCanvasTop, hardware::visibleCanvasWidth;

namespace
{
// Until the first paint tells the real scale, the primary display's is the
// best guess of the density the art will be painted at.
bool primaryDisplayIsDense()
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    return display != nullptr && display->scale > 1.0;
}
} // namespace

VoiceEditor::VoiceEditor (VoiceProcessor& owner)
    : juce::AudioProcessorEditor (owner),
      processor (owner),
      history (SettingsHistory::of (owner)),
      photographDensity (primaryDisplayIsDense()),
      art ((int) owner.parameters.getRawParameterValue ("compMode")->load()),
      library (owner, VoicePresetLibrary::defaultFolder()),
      readout (*this, [this] (juce::Component& control) { return readingOf (control); })
{
    setLookAndFeel (&look);
    // The faceplate covers every pixel: nothing behind the editor is painted
    // or cleared first.
    setOpaque (true);

    // The canvas itself lets clicks through; only its child controls receive them.
    canvas.setInterceptsMouseClicks (false, true);
    addAndMakeVisible (canvas);
    canvas.setBounds (0, 0, 2000, 1280);

    const auto document = hardware::embeddedLayoutDocument();
    layout = document["layout"];
    const auto regions = document["regions"];

    // Null when the entry is not an object, so no parameter controls are made. An entry of a kind
    // not matched below is skipped.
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
    addHeaderKeys();
    addMeterReadings();
    addMeterLayers();
    arrangeFocusOrder();

    setResizable (true, true);
    setResizeLimits (1100, 637, 1864, 1080);
    // The limits and the starting size follow this ratio to the nearest pixel: 1600 / (1864 /
    // 1080) is about 927.
    if (auto* limits = getConstrainer())
        limits->setFixedAspectRatio (1864.0 / 1080.0);
    setSize (1600, 927);
    // The window's corner is for the mouse (setting the limits made it anew);
    // hosts resize windows for everyone else.
    if (resizableCorner != nullptr)
        resizableCorner->setAccessible (false);

    // One tick by hand, so the displays are current before the timer first fires.
    timerCallback();
    startTimerHz (30);
}

VoiceEditor::~VoiceEditor()
{
    // A press still held when the editor closes ends as a step here.
    while (openUserSteps > 0)
        endUserStep ({});
    stopTimer();
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    // The look is a member and is destroyed before the component base, which must not still refer
    // to it.
    setLookAndFeel (nullptr);
}

void VoiceEditor::paintOverChildren (juce::Graphics& g)
{
    // Choice parameters hold their index as a float, hence the casts.
    const auto compModel = (int) rawValue ("compMode"), bodyFreq = (int) rawValue ("bodyFreq");
    hardware::paintLegendsAndScales (g, layout, compModel, bodyFreq, canvasTransform());
    hardware::paintLegendsAndScales (g, headerPrint, compModel, bodyFreq, canvasTransform());
    paintFocusMark (g);
    readout.paint (g);
}

void VoiceEditor::resized()
{
    // The canvas keeps its 2000 x 1280 bounds and only its transform changes; the meter layers are
    // placed in editor pixels instead.
    canvas.setTransform (canvasTransform());
    for (auto& layer : meterLayers)
        layer->setBounds (editorArea (meterRepaintArea (layer->key)));
}

juce::AffineTransform VoiceEditor::canvasTransform() const
{
    return juce::AffineTransform::translation (-visibleCanvasLeft, -visibleCanvasTop).scaled ((float) getWidth() / visibleCanvasWidth);
}

juce::Rectangle<int> VoiceEditor::editorArea (juce::Rectangle<int> canvasArea) const
{
    const auto scale = (float) getWidth() / visibleCanvasWidth;
    // Rounds outwards, so partly covered pixels are included: an edge span of 10.2 to 20.7 becomes
    // 10 to 21.
    return (canvasArea.toFloat().translated (-visibleCanvasLeft, -visibleCanvasTop) * scale).getSmallestIntegerContainer();
}

void VoiceEditor::repaintCanvasRect (juce::Rectangle<int> canvasArea)
{
    repaint (editorArea (canvasArea));
}

float VoiceEditor::rawValue (const char* id) const
{
    // The value is in the parameter's own range, not normalised. The ID must exist, since the
    // lookup gives null for an unknown one.
    return processor.parameters.getRawParameterValue (id)->load();
}

void VoiceEditor::timerCallback()
{
    updateMeters();
    updatePresetDisplay();
    updateHeaderKeys();
    broadcastModel();
    synchroniseChoices();
    readout.tick (juce::Time::getMillisecondCounterHiRes());
}
