#include "ArtExpectations.h"

#include <HardwareEditor.h>
#include <gtest/gtest.h>
#include <iostream>

using art_expectations::storedImage;

// Every knob, selector and toggle image is drawn over the faceplate inside its
// region, so the outermost ring of pixels of each frame must continue the
// faceplate photograph. The art pipeline renders both from one scene and takes
// a frame's surroundings straight from the faceplate render, so before coding
// they agree exactly; what is left is lossy coding. The faceplate and the
// filmstrips are coded separately as JPEG at quality 95 without chroma
// subsampling, each within about 4 levels of the render, so one pixel of two
// codings differs by up to about 8 (measured on the textured panels: at most
// 6 over all 1159 frames and 14 toggle images). A wrong crop, the wrong panel
// variant or a shadow cut off at the frame edge differs by far more.
namespace
{
constexpr int tolerance = 8;

juce::Rectangle<int> region (const juce::String& id)
{
    int size = 0;
    auto* data = hardware::artResource ("native-layout.json", size);
    const auto r = juce::JSON::parse (juce::String::fromUTF8 (data, size))["regions"][id.toRawUTF8()];
    return { (int) r[0], (int) r[1], (int) r[2], (int) r[3] };
}

int difference (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

// Largest channel difference along the outer ring of each frame, against the
// faceplate (or the Opto panel, whose top-left sits at `origin` image pixels).
int worstRing (const juce::Image& strip, int frames, const juce::Image& panel, juce::Point<int> origin)
{
    const juce::Image::BitmapData art (strip, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData back (panel, juce::Image::BitmapData::readOnly);
    const int width = strip.getWidth() / frames, height = strip.getHeight();
    int worst = 0;
    for (int frame = 0; frame < frames; ++frame)
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
            {
                if (x != 0 && y != 0 && x != width - 1 && y != height - 1)
                    x = width - 1; // only the ring
                worst = juce::jmax (worst, difference (art.getPixelColour (frame * width + x, y),
                                                       back.getPixelColour (origin.x + x, origin.y + y)));
            }
    return worst;
}

struct Background
{
    juce::Image image;
    juce::Point<int> origin;
};

Background backgroundFor (const juce::String& name, juce::Rectangle<int> canvasRegion)
{
    if (name.contains ("_opto"))
        return { storedImage ("comp_opto.jpg"), canvasRegion.getPosition() * 2 - region ("compPanel").getPosition() * 2 };
    return { storedImage ("faceplate.jpg"), canvasRegion.getPosition() * 2 };
}
} // namespace

TEST (ArtSeams, KnobAndSelectorFramesContinueTheFaceplate)
{
    int worst = 0;
    for (auto& strip : art_expectations::strips)
    {
        const juce::String id (strip.id);
        SCOPED_TRACE (id);
        const auto name = "knob_" + id + ".jpg";
        const auto canvasRegion = region (id.upToFirstOccurrenceOf ("_", false, false));
        auto [panel, origin] = backgroundFor (name, canvasRegion);
        const auto image = storedImage (name);
        ASSERT_TRUE (image.isValid() && panel.isValid());
        const auto measured = worstRing (image, 61, panel, origin);
        EXPECT_LE (measured, tolerance);
        worst = juce::jmax (worst, measured);
    }
    // the margin left is worth seeing when the art is re-rendered
    std::cout << "worst seam difference over all frames: " << worst << " (tolerance " << tolerance << ")\n";
}

TEST (ArtSeams, ToggleImagesContinueTheFaceplate)
{
    int worst = 0;
    for (auto& id : art_expectations::toggleIds)
        for (auto* state : { "_on.png", "_off.png" })
        {
            const auto name = "toggle_" + id + state;
            SCOPED_TRACE (name);
            auto [panel, origin] = backgroundFor (name, region (id.upToFirstOccurrenceOf ("_", false, false)));
            const auto image = storedImage (name);
            ASSERT_TRUE (image.isValid() && panel.isValid());
            const auto measured = worstRing (image, 1, panel, origin);
            EXPECT_LE (measured, tolerance);
            worst = juce::jmax (worst, measured);
        }
    std::cout << "worst seam difference over all toggle images: " << worst << " (tolerance " << tolerance << ")\n";
}

TEST (ArtSeams, FramesTurnThePointer)
{
    // Frames differ from each other inside the knob: the strip is not one
    // picture repeated. Frame 0 and frame 60 sit at opposite ends of the sweep.
    const auto image = storedImage ("knob_drive.jpg");
    const int width = image.getWidth() / 61;
    const auto first = image.getClippedImage ({ 0, 0, width, image.getHeight() });
    const auto last = image.getClippedImage ({ 60 * width, 0, width, image.getHeight() });
    int changed = 0;
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < width; x += 2)
            if (difference (first.getPixelAt (x, y), last.getPixelAt (x, y)) > 40)
                ++changed;
    EXPECT_GT (changed, 50);
}
