#include "ArtExpectations.h"

#include <HardwareEditor.h>
#include <QuillarexHardwareArt.h>
#include <editor/art/ArtCache.h>
#include <editor/art/JpegDecoder.h>
#include <gtest/gtest.h>

using art_expectations::storedImage;

#include <atomic>
#include <memory>
#include <set>
#include <vector>

using hardware::artResource;
using hardware::world;

namespace
{
// Compares as unsigned char because plain char may be signed: a stored 0xff would then read as -1
// and not equal 255. Data shorter than the signature is refused before a byte is read.
bool startsWith (const char* data, int size, std::initializer_list<unsigned char> magic)
{
    if (size < (int) magic.size())
        return false;
    int i = 0;
    for (auto byte : magic)
        if ((unsigned char) data[i++] != byte)
            return false;
    return true;
}

juce::var array (std::initializer_list<double> values)
{
    juce::Array<juce::var> elements;
    for (auto v : values)
        elements.add (v);
    return elements;
}
} // namespace

TEST (ArtResources, TableHoldsExactlyTheExpectedFiles)
{
    const auto expected = art_expectations::resources();
    // 77 is 4 single files, 19 filmstrips, 7 toggles in 2 states (14) and 20 push keys in 2 states
    // (40). The counts are checked apart from the names because the sets below merge duplicates,
    // so a name listed twice would go unnoticed there.
    ASSERT_EQ (expected.size(), 77u);
    ASSERT_EQ (QuillarexHardwareArt::namedResourceListSize, 77);

    std::set<juce::String> names;
    for (int i = 0; i < QuillarexHardwareArt::namedResourceListSize; ++i)
        names.insert (QuillarexHardwareArt::originalFilenames[i]);
    std::set<juce::String> expectedNames;
    for (auto& resource : expected)
        expectedNames.insert (resource.name);
    EXPECT_EQ (names, expectedNames);
}

TEST (ArtResources, EveryResourceHasItsKindAndImageSize)
{
    using art_expectations::Kind;
    for (auto& resource : art_expectations::resources())
    {
        SCOPED_TRACE (resource.name);
        int size = 0;
        auto* data = artResource (resource.name.toRawUTF8(), size);
        ASSERT_NE (data, nullptr);
        ASSERT_GT (size, 0);

        // The first bytes show only that the data starts like its format; for photographs and
        // keys, the full decode further down shows that the rest can be read too.
        switch (resource.kind)
        {
            case Kind::jpeg: EXPECT_TRUE (startsWith (data, size, { 0xff, 0xd8, 0xff })); break;
            case Kind::png:  EXPECT_TRUE (startsWith (data, size, { 0x89, 'P', 'N', 'G' })); break;
            case Kind::json: EXPECT_TRUE (juce::JSON::parse (juce::String::fromUTF8 (data, size)).isObject()); break;
            case Kind::font: EXPECT_TRUE (startsWith (data, size, { 0x00, 0x01, 0x00, 0x00 })); break;
        }

        if (resource.kind == Kind::jpeg || resource.kind == Kind::png)
        {
            auto image = storedImage (resource.name);
            ASSERT_TRUE (image.isValid());
            // Among the images, only the push keys have a width of 0 in the table, which means
            // that no exact size is promised for them.
            if (resource.width > 0)
            {
                EXPECT_EQ (image.getWidth(), resource.width);
                EXPECT_EQ (image.getHeight(), resource.height);
            }
            else
            {
                // Push keys: about twice their button, within the documented range.
                EXPECT_GE (image.getWidth(), 90);
                EXPECT_LE (image.getWidth(), 326);
                EXPECT_TRUE (image.getHeight() == 90 || image.getHeight() == 92);
            }
        }
    }
}

TEST (ArtResources, LookupByOriginalNameIsExactAndCaseSensitive)
{
    int size = -1;
    EXPECT_NE (artResource ("native-layout.json", size), nullptr);
    EXPECT_GT (size, 0);

    for (auto* wrong : { "Native-layout.json", "native-layout.JSON", "nativelayout_json", "native-layout", "", "faceplate.jpg " })
    {
        SCOPED_TRACE (wrong);
        // Starts at -1 so that the 0 expected after a failed lookup must have been written by
        // artResource and is not left over.
        size = -1;
        EXPECT_EQ (artResource (wrong, size), nullptr);
        EXPECT_EQ (size, 0);
        EXPECT_FALSE (hardware::artImage (wrong).isValid());
    }
}

TEST (ArtResources, PhotographsAreDecodedAtTheDensityTheDisplayNeeds)
{
    // Canvas density on a standard display, the stored double density while
    // an editor claims it, and canvas density again once the claim is gone.
    auto claim = std::make_unique<hardware::FullDensityClaim>();
    for (auto [scale, divisor] : { std::pair { 1.0, 2 }, { 2.0, 1 }, { 1.0, 2 } })
    {
        claim->set (scale > 1.0);
        for (auto* name : { "faceplate.jpg", "knob_drive.jpg", "comp_opto.jpg" })
        {
            const auto stored = storedImage (name);
            const auto decoded = hardware::artImage (name);
            EXPECT_EQ (decoded.getWidth(), stored.getWidth() / divisor) << name << " at " << scale;
            EXPECT_EQ (decoded.getHeight(), stored.getHeight() / divisor) << name << " at " << scale;
        }
    }

    // A second editor's claim keeps the density until both are given back.
    hardware::FullDensityClaim second (true);
    claim->set (true);
    claim.reset();
    EXPECT_EQ (hardware::artImage ("faceplate.jpg").getWidth(), storedImage ("faceplate.jpg").getWidth());
    second.set (false);

    // Same picture: the reduced faceplate matches the stored one averaged down.
    const auto reduced = hardware::artImage ("faceplate.jpg");
    const auto stored = storedImage ("faceplate.jpg").rescaled (2000, 1280, juce::Graphics::highResamplingQuality);
    double difference = 0.0;
    for (int y = 5; y < 1280; y += 37)
        for (int x = 5; x < 2000; x += 41)
            difference += std::abs (reduced.getPixelAt (x, y).getBrightness() - stored.getPixelAt (x, y).getBrightness());
    EXPECT_LT (difference / ((1280 / 37 + 1) * (2000 / 41 + 1)), 0.02);

    // The PNG keys are small and carry alpha: always as stored.
    EXPECT_EQ (hardware::artImage ("toggle_preOn_on.png").getWidth(), 424);
}

TEST (ArtResources, DamagedPhotographsDecodeToNothing)
{
    int size = 0;
    auto* data = artResource ("knob_mix.jpg", size);
    const juce::MemoryBlock truncatedHeader (data, 300);
    const juce::MemoryBlock noise ("not a photograph at all", 23);

    EXPECT_FALSE (hardware::decodeJpeg (truncatedHeader.getData(), truncatedHeader.getSize(), 2).isValid());
    EXPECT_FALSE (hardware::decodeJpeg (noise.getData(), noise.getSize(), 2).isValid());
    EXPECT_FALSE (hardware::decodeJpeg (data, 0, 2).isValid());
    // The same resource at its full length does decode, so the cut and the zero length are what
    // made the calls above fail.
    EXPECT_TRUE (hardware::decodeJpeg (data, (size_t) size, 8).isValid());
}

// Segments that end before the fields the frame reader takes from them: each
// case sits in a buffer of exactly its size, so a read past a segment's
// end would leave the buffer (and fail under AddressSanitizer).
TEST (ArtResources, SegmentsTooShortForTheirFieldsAreRefused)
{
    const std::vector<unsigned char> frameHeader { 0xff, 0xc0, 0x00, 0x0b, 0x08, 0x00, 0x08, 0x00, 0x08, 0x01, 0x01, 0x11, 0x00 };
    const auto jpeg = [&] (bool withFrame, std::initializer_list<unsigned char> segment)
    {
        std::vector<unsigned char> bytes { 0xff, 0xd8 };
        for (auto byte : withFrame ? frameHeader : std::vector<unsigned char>())
            bytes.push_back (byte);
        for (auto byte : segment)
            bytes.push_back (byte);
        return bytes;
    };

    // The two length bytes of a JPEG segment count themselves, so a length of 2 leaves no payload
    // and 3 leaves one byte, half of a two-byte restart interval.
    const struct { const char* what; std::vector<unsigned char> bytes; } cases[] {
        { "restart interval without its value", jpeg (false, { 0xff, 0xdd, 0x00, 0x02 }) },
        { "restart interval with half its value", jpeg (false, { 0xff, 0xdd, 0x00, 0x03, 0x00 }) },
        { "scan header without its component count", jpeg (true, { 0xff, 0xda, 0x00, 0x02 }) },
    };

    for (const auto& c : cases)
    {
        // The vectors grew by push_back and may own spare capacity, where a read past the last
        // byte would still land in allocated memory; this copy has none.
        const auto buffer = std::make_unique<unsigned char[]> (c.bytes.size());
        std::copy (c.bytes.begin(), c.bytes.end(), buffer.get());
        EXPECT_FALSE (hardware::hasFrameRestarts (buffer.get(), c.bytes.size())) << c.what;
        EXPECT_FALSE (hardware::decodeJpegFrame (buffer.get(), c.bytes.size(), 1, 0, 1).isValid()) << c.what;
    }
}

TEST (ArtResources, DecodingStopsWhenCancelled)
{
    int size = 0;
    auto* data = artResource ("knob_drive.jpg", size);
    const std::atomic<bool> cancelled { true }, carryOn { false };
    EXPECT_FALSE (hardware::decodeJpeg (data, (size_t) size, 2, &cancelled).isValid());
    EXPECT_TRUE (hardware::decodeJpeg (data, (size_t) size, 2, &carryOn).isValid());

    // A cancelled decode leaves nothing in the cache for the next caller.
    hardware::releaseUnusedArt();
    // Had the empty result been cached under this name, the plain call after it would get that
    // instead of a picture.
    EXPECT_FALSE (hardware::artImage ("knob_makeup.jpg", cancelled).isValid());
    EXPECT_TRUE (hardware::artImage ("knob_makeup.jpg").isValid());
}

// Every editor in the process draws from one decoded copy of the art, and
// what no editor holds any more goes when one closes.
TEST (ArtResources, DecodedArtIsSharedAndReleasedWhenNothingHoldsIt)
{
    hardware::releaseUnusedArt();
    auto held = hardware::artImage ("faceplate.jpg");
    // Equal addresses prove sharing; comparing the pixels themselves would pass for a second
    // decode as well.
    const auto pixels = held.getPixelData();
    EXPECT_EQ (hardware::artImage ("faceplate.jpg").getPixelData(), pixels) << "decoded once";
    // Both returned images are discarded at once, so nothing in this test holds them when the
    // release comes.
    hardware::artImage ("knob_mix.jpg");
    hardware::artImage ("toggle_preOn_on.png");

    hardware::releaseUnusedArt();
    EXPECT_EQ (hardware::ArtCache::instance().size(), 1u) << "only the held photograph stays";
    EXPECT_EQ (hardware::artImage ("faceplate.jpg").getPixelData(), pixels);

    held = {};
    hardware::releaseUnusedArt();
    EXPECT_EQ (hardware::ArtCache::instance().size(), 0u);
}

// The frame the first paint decodes on its own is exactly that frame of the
// whole strip, whether the strip's restart markers let the decoder skip the
// other frames (every filmstrip of the set has them) or not.
TEST (ArtResources, FramesDecodedAloneMatchTheWholeStrip)
{
    // Sizes are compared first so that the pixel loop stays inside both images. The bounds of a
    // clipped image start at 0, 0 too, so a cut from the middle of a strip can equal a frame
    // decoded alone.
    const auto same = [] (const juce::Image& a, const juce::Image& b)
    {
        if (a.getBounds() != b.getBounds())
            return false;
        for (int y = 0; y < a.getHeight(); ++y)
            for (int x = 0; x < a.getWidth(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;
        return true;
    };

    // Strips whose rows of blocks hold 2883 (3 x 31 x 31), 1342 and 1571 (prime) blocks.
    for (auto* name : { "knob_drive.jpg", "knob_body.jpg", "knob_mix.jpg" })
    {
        int size = 0;
        auto* data = artResource (name, size);
        for (auto reduction : { 1, 2 })
        {
            const auto strip = hardware::decodeJpeg (data, (size_t) size, reduction);
            const auto frameWidth = strip.getWidth() / 61;
            // Both ends of the strip and two neighbours in the middle; 60 is the last of 61
            // frames. A drive frame is 378 pixels, or 47.25 blocks of 8, so frame 1 begins inside
            // a block, while a body frame of 176 pixels is exactly 22 blocks.
            for (auto frame : { 0, 1, 29, 30, 59, 60 })
            {
                const auto alone = hardware::decodeJpegFrame (data, (size_t) size, reduction, frame, 61);
                const auto cut = strip.getClippedImage ({ frame * frameWidth, 0, frameWidth, strip.getHeight() });
                EXPECT_TRUE (same (alone, cut)) << name << " frame " << frame << " at 1/" << reduction;
            }
        }
    }

    // Every filmstrip of the set takes the short way.
    int size = 0;
    for (int i = 0; i < QuillarexHardwareArt::namedResourceListSize; ++i)
    {
        const auto* name = QuillarexHardwareArt::originalFilenames[i];
        const auto* data = artResource (name, size);
        if (juce::String (name).startsWith ("knob_"))
        {
            EXPECT_TRUE (hardware::hasFrameRestarts (data, (size_t) size)) << name;
        }
    }

    // Without restart markers the whole image is decoded and the frame cut out.
    auto* panel = artResource ("comp_opto.jpg", size);
    EXPECT_FALSE (hardware::hasFrameRestarts (panel, (size_t) size));
    const auto whole = hardware::decodeJpeg (panel, (size_t) size, 2);
    // The panel is 502 pixels wide and 251 at half size, so each of two frames is 251 / 2 = 125
    // wide: frame 1 covers columns 125 to 249, and the odd last column belongs to neither.
    EXPECT_TRUE (same (hardware::decodeJpegFrame (panel, (size_t) size, 2, 1, 2),
                       whole.getClippedImage ({ whole.getWidth() / 2, 0, whole.getWidth() / 2, whole.getHeight() })));

    // Data that is no photograph and frames outside the strip give nothing.
    const char noiseText[] = "\xff\xd8\xff\xdd not a photograph at all";
    const juce::MemoryBlock noise (noiseText, sizeof (noiseText) - 1);
    EXPECT_FALSE (hardware::decodeJpegFrame (noise.getData(), noise.getSize(), 2, 3, 61).isValid());
    auto* strip = artResource ("knob_drive.jpg", size);
    EXPECT_FALSE (hardware::decodeJpegFrame (strip, (size_t) size, 2, 61, 61).isValid());
    EXPECT_FALSE (hardware::decodeJpegFrame (strip, (size_t) size, 2, -1, 61).isValid());
}

// The generated lookup knows a resource by its file name turned into an identifier, with hyphens
// dropped and the dot made an underscore. Original names have to go through artResource instead.
TEST (ArtResources, GeneratedTableIsKeyedByIdentifiers)
{
    int documentSize = 0;
    auto* document = artResource ("native-layout.json", documentSize);

    int size = -1;
    EXPECT_EQ (QuillarexHardwareArt::getNamedResource ("nativelayout_json", size), document);
    EXPECT_EQ (size, documentSize);

    size = -1;
    EXPECT_EQ (QuillarexHardwareArt::getNamedResource ("native-layout.json", size), nullptr);
    EXPECT_EQ (size, 0);

    EXPECT_STREQ (QuillarexHardwareArt::getNamedResourceOriginalFilename ("FigtreeRegular_ttf"), "Figtree-Regular.ttf");
    EXPECT_STREQ (QuillarexHardwareArt::getNamedResourceOriginalFilename ("knob_air_jpg"), "knob_air.jpg");
}

// A layout unit is 2000 / 17.8 = 112.36 pixels, with x counted from -8.9 and y downwards from
// 5.696. For the preset box the left edge is (0 - 2.125 + 8.9) x 112.36 = 761.2, the top (5.696 -
// 4.02 - 0.215) x 112.36 = 164.2, the width 477.53 and the height 48.3, which round to 761, 164,
// 478 and 48.
TEST (World, MapsLayoutUnitsToCanvasPixels)
{
    struct Case { std::initializer_list<double> center, size; juce::Rectangle<int> expected; };
    const Case cases[] {
        { { 0, 0 }, { 0, 0 }, { 1000, 640, 0, 0 } },         // canvas centre
        { { -8.9, 5.696 }, { 0, 0 }, { 0, 0, 0, 0 } },        // top-left corner: y up becomes y down
        { { 0, 4.02 }, { 4.25, 0.43 }, { 761, 164, 478, 48 } },  // preset box
        { { -0.93, -4.02 }, { 1.44, 0.4 }, { 815, 1069, 162, 45 } }, // bypass
        { { -1.83667, -2.55 }, { 0.59667, 0.4 }, { 760, 904, 67, 45 } },
        { { -2.37, 4.02 }, { 0.39, 0.4 }, { 712, 166, 44, 45 } },
        { { 5.91, 3.88 }, { 1.6, 0.22 }, { 1574, 192, 180, 25 } }, // version legend
    };
    for (auto& c : cases)
        EXPECT_EQ (world (array (c.center), array (c.size)), c.expected);
}

// Halves to even takes 0.5 to 0 and 1.5 to 2, where rounding halves upwards would give 1 and 2;
// the 0.5 cases are the ones that tell the two rules apart.
TEST (World, RoundsEachValueOnItsOwnHalvesToEven)
{
    const double half = 0.5 * 17.8 / 2000.0; // half a canvas pixel in layout units

    // Left edges at 0.5 and 1.5 pixels, and extents of 0.5 and 1.5 pixels.
    EXPECT_EQ (world (array ({ -8.9 + half, 5.696 }), array ({ 0, 0 })).getX(), 0);
    EXPECT_EQ (world (array ({ -8.9 + 3 * half, 5.696 }), array ({ 0, 0 })).getX(), 2);
    EXPECT_EQ (world (array ({ -8.9, 5.696 - half }), array ({ 0, 0 })).getY(), 0);
    EXPECT_EQ (world (array ({ -8.9, 5.696 - 3 * half }), array ({ 0, 0 })).getY(), 2);

    const auto small = world (array ({ 0, 0 }), array ({ 2 * half * 0.5, 2 * half * 0.5 }));
    EXPECT_EQ (small.getWidth(), 0);
    EXPECT_EQ (small.getHeight(), 0);
    const auto wider = world (array ({ 0, 0 }), array ({ 3 * half, 3 * half }));
    EXPECT_EQ (wider.getWidth(), 2);
    EXPECT_EQ (wider.getHeight(), 2);

    // Width is not derived from rounded edges: 1.5 px wide starting at 0.75.
    const auto unaligned = world (array ({ -8.9 + 3 * half, 5.696 }), array ({ 3 * half, 0 }));
    EXPECT_EQ (unaligned.getX(), 1);      // 0.75
    EXPECT_EQ (unaligned.getWidth(), 2);  // 1.5, while the edges 0.75 .. 2.25 round to 1 .. 2
}

TEST (World, MissingValuesReadAsZero)
{
    EXPECT_EQ (world ({}, {}), juce::Rectangle<int> (1000, 640, 0, 0));
    EXPECT_EQ (world (array ({ 1 }), juce::var ("text")), juce::Rectangle<int> (1112, 640, 0, 0));
}
