#include "StressHost.h"

#include "HostWindow.h"
#include "MessagePump.h"
#include "X11Display.h"

#include <HardwareEditor.h>
#include <editor/art/AreaScaling.h>
#include <editor/art/LayoutUnits.h>

#include <cmath>

using namespace stress;

namespace
{
// Opens the editor, lets its timer tick a few times, and closes it again.
void openAndClose (juce::AudioPluginInstance& instance, int milliseconds, int width)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    {
        HostWindow window (*editor);
        pumpMessages (milliseconds / 2);
        editor->setSize (width, juce::roundToInt (width * editor->getHeight() / (double) juce::jmax (1, editor->getWidth())));
        pumpMessages (milliseconds / 2);
    }
    pumpUntilIdle();
    editor.reset();
    pumpMessages (5);
}
} // namespace

// Run by the ThreadSanitizer build with the other concurrent cases.
TEST (EditorConcurrentStress, OpenedAndClosedRepeatedlyWhileAudioRuns)
{
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    PluginParameters parameters (*instance);
    prepare (*instance, 48000.0, 512);

    AudioThread audio (*instance, 2, 512);
    juce::Random random (31);

    for (int round = 0; round < 6; ++round)
    {
        // Values the editor must pick up while it is open, from a program and from automation.
        instance->setCurrentProgram (round % 4);
        parameters.all()[(size_t) random.nextInt ((int) parameters.all().size())].hosted->setValueNotifyingHost (random.nextFloat());
        openAndClose (*instance, 120, round % 2 == 0 ? 1100 : 1864);
        audio.waitForBlocks (3);
    }

    audio.stop();
    EXPECT_GT (audio.blocks.load(), 18);
    EXPECT_TRUE (std::isfinite (audio.peak.load()));
}

TEST (EditorStress, EditorOfAnInstanceThatWasNeverPrepared)
{
    // A host that opens the window before it has an audio device: the
    // instance is created with a rate and block size of 0 and never prepared.
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, QUILLAREX_VST3_BUNDLE);
    ASSERT_FALSE (found.isEmpty());

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], 0.0, 0, error);
    ASSERT_NE (instance, nullptr) << error;

    openAndClose (*instance, 300, 1400);
    openAndClose (*instance, 100, 1100);

    // Still usable once the host does prepare it.
    prepare (*instance, 48000.0, 512);
    juce::AudioBuffer<float> scratch (2, 512);
    juce::Random random (32);
    const auto peak = render (*instance, scratch, Input::noise, 4800, [] { return 512; }, random);
    EXPECT_TRUE (std::isfinite (peak));
    EXPECT_GT (peak, 0.01f);
}

namespace
{
// Mean absolute difference of brightness, from 0 (equal) to 1.
double meanDifference (const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            sum += std::abs (a.getPixelAt (x, y).getBrightness() - b.getPixelAt (x, y).getBrightness());
    return sum / ((double) a.getWidth() * a.getHeight());
}

juce::Image captureAtScale (juce::AudioPluginInstance& instance, float scale)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance.createEditorIfNeeded());
    juce::Image shot;
    {
        HostWindow window (*editor);
        editor->setScaleFactor (scale);
        const auto expectedWidth = juce::roundToInt (1600 * scale);
        for (int wait = 0; wait < 400 && editor->getWidth() != expectedWidth; ++wait)
            pumpMessages (25);
        pumpMessages (1500); // the art is decoded for the new density and painted
        shot = x11::captureWindow (*window.getPeer());
    }
    pumpUntilIdle();
    editor.reset();
    pumpMessages (5);
    return shot;
}
} // namespace

TEST (EditorStress, ContentScaleOfTwoThroughTheViewDrawsTwiceThePixels)
{
    // A host on a high-density display sets the scale through the VST3 view's
    // scale interface; the window then has twice the pixels each way, drawn
    // at that density rather than magnified.
    auto instance = loadPlugin();
    ASSERT_NE (instance, nullptr);
    prepare (*instance, 48000.0, 512);

    const auto single = captureAtScale (*instance, 1.0f);
    const auto twice = captureAtScale (*instance, 2.0f);
    ASSERT_EQ (single.getBounds(), juce::Rectangle<int> (1600, 927));
    ASSERT_EQ (twice.getBounds(), juce::Rectangle<int> (3200, 1854));

    // A plain stretch of the tape panel, where only the photograph shows,
    // against the faceplate itself resampled to the same screen pixels at
    // each density: the capture must be the full-density one.
    const juce::Rectangle<int> plainTape { 800, 1230, 240, 180 }; // screen pixels of the 2x window
    const auto screenToCanvas = juce::AffineTransform::scale (hardware::visibleCanvasWidth / 3200.0f)
                                    .translated (hardware::visibleCanvasLeft, hardware::visibleCanvasTop);
    const auto canvasArea = plainTape.toFloat().transformedBy (screenToCanvas);
    const auto captured = twice.getClippedImage (plainTape);

    const auto faceplateAt = [&] (bool fullDensity)
    {
        hardware::FullDensityClaim claim (fullDensity);
        const auto faceplate = hardware::artImage ("faceplate.jpg");
        juce::Image resampled (juce::Image::RGB, plainTape.getWidth(), plainTape.getHeight(), false);
        hardware::scaleArea (faceplate, canvasArea * ((float) faceplate.getWidth() / 2000.0f), resampled);
        return resampled;
    };
    const auto fromFull = meanDifference (captured, faceplateAt (true));
    const auto fromHalf = meanDifference (captured, faceplateAt (false));
    EXPECT_LT (fromFull, 0.004) << "the full-density faceplate, resampled as the editor does";
    EXPECT_LT (fromFull, 0.5 * fromHalf) << fromFull << " from the full density, " << fromHalf << " from the half";
}
