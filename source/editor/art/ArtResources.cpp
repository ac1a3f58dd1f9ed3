/*
 * Finds compiled-in resources by their original file names and turns them into images, parsed
 * documents or canvas rectangles. An image request works out a key, asks the shared ArtCache, and
 * decodes only on a miss. How many FullDensityClaim objects hold a claim decides whether
 * photographs are decoded in full or at half size, and that choice is part of their keys, so both
 * sizes can be cached side by side. The layout helpers at the end read numbers out of the parsed
 * documents and give zeros for what is missing.
 */
#include "ArtResources.h"

#include "ArtCache.h"
#include "JpegDecoder.h"

#include <QuillarexHardwareArt.h>
#include <QuillarexHeaderArt.h>

#include <atomic>
#include <algorithm>
#include <cstring>
#include <vector>

namespace hardware
{
namespace
{
// The art set as first made, and the header keys that came after it, each
// in a table of its own so that the first stays exactly as it was.
struct ResourceTable
{
    int count;
    // Entry i of both arrays is the same resource; get is called with the entry from names, not
    // with the file name.
    const char* const* names;
    const char* const* originalFileNames;
    const char* (*get) (const char*, int&);
};

const ResourceTable resourceTables[] {
    { QuillarexHardwareArt::namedResourceListSize, QuillarexHardwareArt::namedResourceList,
      QuillarexHardwareArt::originalFilenames, QuillarexHardwareArt::getNamedResource },
    { QuillarexHeaderArt::namedResourceListSize, QuillarexHeaderArt::namedResourceList,
      QuillarexHeaderArt::originalFilenames, QuillarexHeaderArt::getNamedResource },
};
} // namespace

const char* artResource (const char* fileName, int& size)
{
    // The tables are searched in order, so the first one wins if a file name is in both.
    for (const auto& table : resourceTables)
        for (int i = 0; i < table.count; ++i)
            if (std::strcmp (table.originalFileNames[i], fileName) == 0)
                return table.get (table.names[i], size);

    size = 0;
    return nullptr;
}

namespace
{
// The photographs are stored at twice the canvas density. The editor never
// shows more than one canvas pixel per screen pixel on a standard display, so
// there they are decoded at half size: four times less to decode and hold.
std::atomic<int> fullDensityClaims { 0 };

// The answer can change between two calls when a claim is made or given back, so callers read it
// once and use that value for both the key and the decode.
int photographReduction()
{
    return fullDensityClaims.load() > 0 ? 1 : 2;
}

const std::atomic<bool> nothingCancels { false };

// The reduction fits in the room the factor 8 leaves: data at address 1000 gives key 8001 in full
// and 8002 at half size.
juce::int64 photographKey (const char* data, int reduction)
{
    return (juce::int64) (juce::pointer_sized_int) data * 8 + reduction;
}
} // namespace

bool FullDensityClaim::set (bool needed)
{
    // Only a change reaches the shared count, so a claim adds at most one however often it is set,
    // and the destructor takes back just what was added.
    if (needed == held)
        return false;

    held = needed;
    fullDensityClaims += needed ? 1 : -1;
    return true;
}

juce::Image artImage (const juce::String& fileName)
{
    return artImage (fileName, nothingCancels);
}

juce::Image artImage (const juce::String& fileName, const std::atomic<bool>& cancelled)
{
    int size = 0;
    auto* data = artResource (fileName.toRawUTF8(), size);
    if (data == nullptr)
        return {};

    auto& cache = ArtCache::instance();
    const bool photograph = fileName.endsWith (".jpg");
    const auto reduction = photographReduction();
    const auto key = photograph ? photographKey (data, reduction) : (juce::int64) (juce::pointer_sized_int) data;
    if (auto cached = cache.find (key); cached.isValid())
        return cached;

    // Only the JPEG decoder looks at the reduction and the cancel flag; other formats are decoded
    // whole.
    auto image = photograph ? decodeJpeg (data, (size_t) size, reduction, &cancelled)
                            : juce::ImageFileFormat::loadFrom (data, (size_t) size);
    // Two threads may miss and decode the same image at once; add keeps the first and returns it
    // to both. A failed or cancelled decode is not stored, so a later call tries again.
    return image.isValid() ? cache.add (key, image) : image;
}

juce::Image artFrame (const juce::String& fileName, int frame, int frameCount)
{
    int size = 0;
    auto* data = artResource (fileName.toRawUTF8(), size);
    if (data == nullptr || ! fileName.endsWith (".jpg"))
        return {};

    auto& cache = ArtCache::instance();
    const auto reduction = photographReduction();
    if (auto strip = cache.find (photographKey (data, reduction)); strip.isValid())
    {
        // In a strip 1000 pixels wide with 10 frames, frame 3 starts at x = 300. The clipped image
        // shares the strip's pixels, so holding the frame keeps the whole strip in memory.
        const auto frameWidth = strip.getWidth() / frameCount;
        return strip.getClippedImage ({ frame * frameWidth, 0, frameWidth, strip.getHeight() });
    }

    // The hashed text names everything that affects the pixels: frame 5 of 64 at half size is
    // "knob_comp.jpg#2#5/64".
    const auto key = juce::String (fileName + "#" + juce::String (reduction) + "#" + juce::String (frame) + "/"
                                   + juce::String (frameCount)).hashCode64();
    if (auto cached = cache.find (key); cached.isValid())
        return cached;

    auto image = decodeJpegFrame (data, (size_t) size, reduction, frame, frameCount);
    return image.isValid() ? cache.add (key, image) : image;
}

// A caller must drop its own images first, as ArtPreloader's destructor does, or they still count
// as used and stay cached.
void releaseUnusedArt()
{
    ArtCache::instance().releaseUnused();
}

namespace
{
juce::var parsedResource (const char* fileName)
{
    int size = 0;
    auto* data = artResource (fileName, size);
    return juce::JSON::parse (juce::String::fromUTF8 (data, size));
}
} // namespace

juce::var embeddedLayoutDocument()
{
    return parsedResource ("native-layout.json");
}

juce::var embeddedHeaderDocument()
{
    return parsedResource ("header-keys.json");
}

juce::StringArray artImageNames()
{
    std::vector<std::pair<int, const char*>> images;
    for (const auto& table : resourceTables)
    {
        for (int i = 0; i < table.count; ++i)
        {
            const juce::String name (table.originalFileNames[i]);
            int size = 0;
            if (name.endsWith (".jpg") || name.endsWith (".png"))
                if (artResource (table.originalFileNames[i], size) != nullptr)
                    images.emplace_back (size, table.originalFileNames[i]);
        }
    }

    // Equal sizes keep their table order, so each call gives the same list.
    std::stable_sort (images.begin(), images.end(), [] (auto& a, auto& b) { return a.first > b.first; });

    juce::StringArray names;
    for (auto& image : images)
        names.add (image.second);
    return names;
}

double arrayNumber (const juce::var& array, int index)
{
    // The array's own indexing gives an empty var outside its bounds, which converts to 0.
    if (const auto* elements = array.getArray())
        return (*elements)[index];
    return 0.0;
}

juce::Rectangle<int> regionRectangle (const juce::var& regions, const juce::String& id)
{
    const auto& r = regions[juce::Identifier (id)];
    // Fractions are cut off here, not rounded as in world.
    return { (int) arrayNumber (r, 0), (int) arrayNumber (r, 1), (int) arrayNumber (r, 2), (int) arrayNumber (r, 3) };
}

juce::Rectangle<int> world (const juce::var& center, const juce::var& size)
{
    const auto cx = arrayNumber (center, 0), cy = arrayNumber (center, 1);
    const auto w = arrayNumber (size, 0), h = arrayNumber (size, 1);

    // Computed in double, narrowed to float, then rounded halves-to-even as
    // juce::roundToInt does on its own, so the edges match the art's table.
    const auto toPixels = [] (double pixels) { return juce::roundToInt ((float) pixels); };
    // The layout's y points up, so the top edge is found by subtracting the centre and half the
    // height from originFromTop. A centre of [0, 0] with size [1.78, 0.89] gives x 900, y 590,
    // width 200 and height 100.
    return { toPixels (canvasX (cx - w * 0.5)), toPixels (canvasLength (originFromTop - cy - h * 0.5)),
             toPixels (canvasLength (w)), toPixels (canvasLength (h)) };
}
} // namespace hardware
