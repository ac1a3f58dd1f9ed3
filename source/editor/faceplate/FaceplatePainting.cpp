// The editor's background: faceplate, Opto panel, version and live meters,
// and the tick that releases and repaints the meters.
#include "../VoiceEditor.h"

#include "../art/AreaScaling.h"
#include "../art/ArtResources.h"
#include "../art/LayoutUnits.h"
#include "../look/HardwareFonts.h"
#include "Faceplate.h"

namespace
{
// Peaks fall by this factor a tick (about 0.26 s at 30 Hz) unless a higher one arrives.
constexpr float peakRelease = 0.88f;
constexpr float meterChangeThreshold = 0.00001f;
constexpr int meterRepaintMargin = 3;
constexpr int meterReadingInterval = 15; // ticks
// Below this peak (-100 dBFS) a level meter reads "no signal".
constexpr float noSignal = 1.0e-5f;
} // namespace

void VoiceEditor::paint (juce::Graphics& g)
{
    drawBackground (g, g.getClipBounds(), {});

    const juce::Graphics::ScopedSaveState canvasSpace (g);
    g.addTransform (canvasTransform());
    g.setColour (hardware::cream);
    g.setFont (hardware::hardwareFont (12.0f));
    g.drawText ("v" JucePlugin_VersionString, // the project's version, from the build
                hardware::world (layout["versionCenter"], juce::Array<juce::var> { 1.6, 0.22 }),
                juce::Justification::centred, true);
}

void VoiceEditor::drawBackground (juce::Graphics& g, juce::Rectangle<int> area, juce::Point<int> origin)
{
    art.finish();

    const auto model = (int) rawValue ("compMode");
    const auto pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();

    // The scale painted at is the only sure sign of a dense screen: a host's
    // content scale, or a second monitor, tells nothing to the desktop's
    // display list. Above one screen pixel per canvas pixel the photographs
    // are needed at their stored density; the controls, painted after this,
    // take it too.
    const auto screenPixelsPerCanvasPixel = pixelScale * (float) getWidth() / hardware::visibleCanvasWidth;
    const bool densityChanged = photographDensity.set (screenPixelsPerCanvasPixel > 1.001f);

    const auto backgroundSize = (getLocalBounds().toFloat() * pixelScale).getSmallestIntegerContainer();
    if (background.getBounds() != backgroundSize || backgroundModel != model || densityChanged)
        paintBackground (backgroundSize.getWidth(), backgroundSize.getHeight(), model);

    // Drawn at one image pixel per screen pixel, the photograph is a copy,
    // not a resampling. Only the part asked for is drawn: the framework
    // would build its clip over the whole image first.
    const auto part = (area.toFloat() * pixelScale).getSmallestIntegerContainer().getIntersection (background.getBounds());
    if (! part.isEmpty())
        g.drawImageTransformed (background.getClippedImage (part),
                                juce::AffineTransform::translation ((float) part.getX(), (float) part.getY())
                                    .scaled (1.0f / pixelScale)
                                    .translated (-origin.toFloat()));
}

VoiceEditor::MeterLayer::MeterLayer (VoiceEditor& owner, const char* meterKey, const float& shownValue, bool isReduction)
    : editor (owner), key (meterKey), shown (shownValue), reduction (isReduction)
{
    setOpaque (true);
    setInterceptsMouseClicks (false, false);
    // Screen readers read the meter's value from its reading on the canvas.
    setAccessible (false);
}

void VoiceEditor::MeterLayer::paint (juce::Graphics& g)
{
    editor.drawBackground (g, getBounds(), getPosition());
    // Back to the editor's origin first, then onto the canvas: composed in
    // this order the transform is the editor's own to the last bit, so the
    // meter's pixels are those it would draw on the whole window.
    g.addTransform (juce::AffineTransform::translation (-getPosition().toFloat()));
    g.addTransform (editor.canvasTransform());
    hardware::drawMeter (g, editor.layout["meters"], key, shown, reduction);
}

void VoiceEditor::addMeterLayers()
{
    const struct { const char* key; const float& shown; bool reduction; } layers[] {
        { "inputPeak", shownInputPeak, false },
        { "outputPeak", shownOutputPeak, false },
        { "compReduction", shownCompReduction, true },
        { "dsReduction", shownDsReduction, true },
    };
    // Beneath the canvas, so that the controls and the print are still drawn
    // over the meters.
    for (const auto& layer : layers)
        addAndMakeVisible (*meterLayers.emplace_back (std::make_unique<MeterLayer> (*this, layer.key, layer.shown, layer.reduction)), 0);
}

juce::Rectangle<int> VoiceEditor::meterRepaintArea (const char* key) const
{
    const auto& entry = layout["meters"][key];
    return hardware::world (entry["center"], entry["size"]).expanded (meterRepaintMargin);
}

void VoiceEditor::paintBackground (int width, int height, int model)
{
    const auto faceplate = hardware::artImage ("faceplate.jpg");
    const auto density = (float) faceplate.getWidth() / 2000.0f; // photograph pixels per canvas pixel

    if (photographModel != model || photograph.getWidth() != faceplate.getWidth())
    {
        photograph = faceplate;
        photographModel = model;
        if (model == 1)
        {
            photograph = faceplate.createCopy();
            juce::Graphics g (photograph);
            g.drawImage (hardware::artImage ("comp_opto.jpg"), hardware::compressorPanel().toFloat() * density,
                         juce::RectanglePlacement::stretchToFit);
        }
    }

    // The canvas area the window shows, in the photograph's pixels.
    const auto shown = juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth(), (float) getHeight())
                           .transformedBy (canvasTransform().inverted())
                           * density;
    // A live resize asks for a new size every frame: one store of the largest
    // size so far is reused rather than a fresh image's memory faulted in.
    width = juce::jmax (1, width);
    height = juce::jmax (1, height);
    if (backgroundStore.getWidth() < width || backgroundStore.getHeight() < height)
        backgroundStore = juce::Image (juce::Image::RGB, juce::jmax (width, backgroundStore.getWidth()),
                                       juce::jmax (height, backgroundStore.getHeight()), false, juce::SoftwareImageType());
    background = backgroundStore.getClippedImage ({ width, height });
    hardware::scaleArea (photograph, shown, background);
    backgroundModel = model;
}

void VoiceEditor::addMeterReadings()
{
    // Whole decibels of level and tenths of reduction: what a glance at the
    // meters tells, without a stream of changing digits.
    const auto level = [] (const float& peak)
    {
        return [&peak]
        {
            return peak < noSignal ? juce::String ("no signal")
                                   : juce::String (juce::roundToInt (juce::Decibels::gainToDecibels (peak))) + " dB";
        };
    };
    const auto reduction = [] (const float& decibels)
    {
        return [&decibels]
        {
            return decibels < 0.05f ? juce::String ("no reduction") : juce::String (decibels, 1) + " dB";
        };
    };

    const auto meters = layout["meters"];
    const struct { const char* key; const char* title; std::function<juce::String()> text; } readings[] {
        { "inputPeak", "Input level", level (shownInputPeak) },
        { "outputPeak", "Output level", level (shownOutputPeak) },
        { "compReduction", "Compressor gain reduction", reduction (shownCompReduction) },
        { "dsReduction", "De-esser reduction", reduction (shownDsReduction) },
    };
    for (const auto& reading : readings)
    {
        auto& meter = *meterReadings.emplace_back (std::make_unique<MeterReading> (reading.title, reading.text));
        const auto& entry = meters[reading.key];
        meter.setBounds (hardware::world (entry["center"], entry["size"]));
        canvas.addAndMakeVisible (meter);
    }
}

void VoiceEditor::updateMeters()
{
    const auto update = [] (float& shown, float value, MeterLayer& layer)
    {
        if (std::abs (shown - value) < meterChangeThreshold)
            return;

        shown = value;
        layer.repaint();
    };

    // The layers in the order addMeterLayers made them.
    update (shownInputPeak, juce::jmax (shownInputPeak * peakRelease, processor.inputPeak.load()), *meterLayers[0]);
    update (shownOutputPeak, juce::jmax (shownOutputPeak * peakRelease, processor.outputPeak.load()), *meterLayers[1]);
    update (shownCompReduction, processor.compReduction.load(), *meterLayers[2]);
    update (shownDsReduction, processor.dsReduction.load(), *meterLayers[3]);

    // Screen readers are told at most twice a second.
    if (++meterReadingTicks >= meterReadingInterval)
    {
        meterReadingTicks = 0;
        for (auto& reading : meterReadings)
            reading->refresh();
    }
}
