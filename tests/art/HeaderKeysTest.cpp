#include "ArtExpectations.h"

#include <HardwareEditor.h>
#include <QuillarexHardwareArt.h>
#include <QuillarexHeaderArt.h>
#include <gtest/gtest.h>

using art_expectations::storedImage;

// The compare and history keys sit in the header by a document of their own,
// with art of their own; the layout document and the first art set stay as
// they were.
namespace
{
struct Key
{
    juce::String id;
    juce::Rectangle<int> area;
};

std::vector<Key> headerKeys()
{
    std::vector<Key> keys;
    const auto document = hardware::embeddedHeaderDocument();
    for (auto& entry : *document["keys"].getArray())
        keys.push_back ({ entry["id"].toString(), hardware::world (entry["center"], entry["size"]) });
    return keys;
}

int difference (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}
} // namespace

TEST (HeaderKeys, FiveKeysInTheHeaderClearOfEachOtherAndOfEveryControlOfTheLayout)
{
    const auto keys = headerKeys();
    juce::StringArray ids;
    for (auto& key : keys)
        ids.add (key.id);
    EXPECT_EQ (ids.joinIntoString (" "), "compareA compareB compareCopy historyUndo historyRedo");

    // The header plate, and the crop of the hardware that the editor shows.
    const auto header = hardware::world (juce::Array<juce::var> { 0.0, 4.0 }, juce::Array<juce::var> { 15.4, 1.5 });
    const auto document = hardware::embeddedLayoutDocument();
    const auto& crop = document["hardware_crop"];
    const juce::Rectangle<int> shown ((int) crop[0], (int) crop[1], (int) crop[2], (int) crop[3]);
    const auto version = hardware::world (document["layout"]["versionCenter"], juce::Array<juce::var> { 0.0, 0.0 }).getPosition();

    auto others = art_expectations::interactiveRectangles (document);
    for (auto& key : keys)
    {
        EXPECT_TRUE (header.contains (key.area)) << key.id;
        EXPECT_TRUE (shown.contains (key.area)) << key.id;
        EXPECT_GT (std::abs (key.area.getCentreX() - version.x), key.area.getWidth()) << key.id << " is by the version";
        for (auto& [name, area] : others)
            EXPECT_FALSE (key.area.intersects (area)) << key.id << " / " << name;
        others.push_back ({ key.id, key.area });
    }

    // The legends print above their keys, clear of them, as PRESET LIBRARY does.
    const auto legends = hardware::embeddedHeaderDocument()["labels"];
    ASSERT_EQ (legends.size(), 2);
    for (auto& legend : *legends.getArray())
    {
        const auto line = hardware::world (legend["center"], juce::Array<juce::var> { 3.0, (double) legend["size"] });
        EXPECT_TRUE (header.contains (line)) << legend["text"].toString();
        for (auto& key : keys)
            EXPECT_LT (line.getBottom(), key.area.getY()) << legend["text"].toString() << " / " << key.id;
    }
}

TEST (HeaderKeys, EachKeyHasAnOnAndAnOffImageThatContinueTheFaceplate)
{
    // The first set keeps its 77 resources; the keys' art is a table of its own.
    EXPECT_EQ (QuillarexHardwareArt::namedResourceListSize, 77);
    EXPECT_EQ (QuillarexHeaderArt::namedResourceListSize, 11);

    // Lossless keys over the JPEG faceplate: its coding error only (see the seam tests).
    constexpr int tolerance = 8;
    const auto faceplate = storedImage ("faceplate.jpg");
    const juce::Image::BitmapData back (faceplate, juce::Image::BitmapData::readOnly);
    for (auto& key : headerKeys())
    {
        const auto on = storedImage ("push_" + key.id + "_on.png");
        const auto off = storedImage ("push_" + key.id + "_off.png");
        ASSERT_TRUE (on.isValid() && off.isValid()) << key.id;

        // Image pixels: twice the key, and one more on every side, like every push key.
        const auto box = (key.area * 2).expanded (1);
        EXPECT_EQ (on.getBounds(), off.getBounds()) << key.id;
        EXPECT_EQ (on.getWidth(), box.getWidth()) << key.id;
        EXPECT_EQ (on.getHeight(), box.getHeight()) << key.id;

        int worst = 0, lit = 0;
        const juce::Image::BitmapData onPixels (on, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData offPixels (off, juce::Image::BitmapData::readOnly);
        for (int y = 0; y < on.getHeight(); ++y)
            for (int x = 0; x < on.getWidth(); ++x)
            {
                if (difference (onPixels.getPixelColour (x, y), offPixels.getPixelColour (x, y)) > 40)
                    ++lit;
                if (x == 0 || y == 0 || x == on.getWidth() - 1 || y == on.getHeight() - 1)
                    for (auto* pixels : { &onPixels, &offPixels })
                        worst = juce::jmax (worst, difference (pixels->getPixelColour (x, y),
                                                               back.getPixelColour (box.getX() + x, box.getY() + y)));
            }
        EXPECT_LE (worst, tolerance) << key.id;
        EXPECT_GT (lit, 100) << key.id << ": the lit stripe";
    }
}
