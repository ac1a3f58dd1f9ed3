#include <editor/art/AreaScaling.h>
#include <gtest/gtest.h>

namespace
{
// A source whose pixel (x, y) has red x, green y and blue 200.
juce::Image ramp (int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) y, (juce::uint8) 200));
    return image;
}

juce::Image scaled (const juce::Image& source, juce::Rectangle<float> area, int width, int height)
{
    // Drawn into part of a larger image, as the editor does during a resize.
    juce::Image store (juce::Image::RGB, width + 9, height + 5, true);
    const auto destination = store.getClippedImage ({ width, height });
    hardware::scaleArea (source, area, destination);
    return destination;
}
} // namespace

TEST (AreaScaling, CopiesAtOneToOneAndAveragesWhenShrinking)
{
    const auto source = ramp (64, 48);

    // One to one at a whole-pixel offset: the very pixels.
    const auto copy = scaled (source, { 5.0f, 7.0f, 40.0f, 30.0f }, 40, 30);
    for (int y = 0; y < 30; y += 3)
        for (int x = 0; x < 40; x += 3)
            ASSERT_EQ (copy.getPixelAt (x, y), source.getPixelAt (x + 5, y + 7)) << x << ", " << y;

    // Halved: each pixel is the mean of its 2 x 2 block (x and x + 1 give x + 0.5).
    const auto half = scaled (source, { 0.0f, 0.0f, 64.0f, 48.0f }, 32, 24);
    for (int y = 0; y < 24; y += 5)
        for (int x = 0; x < 32; x += 5)
        {
            const auto pixel = half.getPixelAt (x, y);
            EXPECT_NEAR (pixel.getRed(), 2 * x + 0.5, 0.51) << x;
            EXPECT_NEAR (pixel.getGreen(), 2 * y + 0.5, 0.51) << y;
            EXPECT_EQ (pixel.getBlue(), 200);
        }
}

TEST (AreaScaling, FlatColourStaysFlatAtEveryScaleAndOutsideIsBlack)
{
    juce::Image flat (juce::Image::RGB, 300, 200, false);
    flat.clear (flat.getBounds(), juce::Colour (0xffc08040));

    // Shrinking by awkward factors, and growing: the weights of every pixel sum to one.
    for (auto [width, height] : { std::pair { 217, 131 }, { 100, 67 }, { 89, 59 }, { 451, 303 } })
    {
        const auto image = scaled (flat, { 0.0f, 0.0f, 300.0f, 200.0f }, width, height);
        for (int y = 0; y < height; y += 7)
            for (int x = 0; x < width; x += 7)
                ASSERT_EQ (image.getPixelAt (x, y), juce::Colour (0xffc08040)) << width << ": " << x << ", " << y;
    }

    // An area that runs off the source's right edge: black beyond it.
    const auto past = scaled (flat, { 200.0f, 0.0f, 200.0f, 200.0f }, 100, 100);
    EXPECT_EQ (past.getPixelAt (10, 50), juce::Colour (0xffc08040));
    EXPECT_EQ (past.getPixelAt (90, 50), juce::Colour (0xff000000));
}
