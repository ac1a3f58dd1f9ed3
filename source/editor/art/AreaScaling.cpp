#include "AreaScaling.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <vector>

namespace hardware
{
namespace
{
// Weights of one output pixel's source pixels, in 1/256ths.
struct Taps
{
    int count = 0;                     // the widest pixel's number of source pixels
    std::vector<int> pixels;           // per output pixel, `count` source pixels
    std::vector<juce::uint16> weights; // and their weights; all 0 for an output pixel off the source

    const int* pixelsOf (int output) const { return pixels.data() + (size_t) output * (size_t) count; }
    const juce::uint16* weightsOf (int output) const { return weights.data() + (size_t) output * (size_t) count; }
};

// Output pixel i covers source [start + i * step, start + (i + 1) * step).
// Shrinking, each source pixel counts by how much of it is covered; growing,
// the footprint is widened to one source pixel around its centre, which is
// linear interpolation. Footprints that reach over an edge repeat the edge
// pixels; an output pixel whose centre is off the source is black.
Taps tapsFor (float start, float step, int outputs, int sourceSize)
{
    const auto footprint = juce::jmax (1.0f, step);
    Taps taps;
    taps.count = (int) std::ceil (footprint) + 1;
    taps.pixels.resize ((size_t) outputs * (size_t) taps.count);
    taps.weights.resize ((size_t) outputs * (size_t) taps.count);

    for (int i = 0; i < outputs; ++i)
    {
        const auto centre = start + ((float) i + 0.5f) * step;
        const auto from = centre - footprint * 0.5f, to = centre + footprint * 0.5f;
        const auto first = (int) std::floor (from);
        const auto centreInside = centre >= 0.0f && centre < (float) sourceSize;

        // Rounded cumulatively, so the weights of a pixel inside the source sum to exactly 256.
        int given = 0;
        for (int k = 0; k < taps.count; ++k)
        {
            const auto right = juce::jmin (to, (float) (first + k + 1));
            const auto total = juce::roundToInt ((right - from) / footprint * 256.0f);
            const auto weight = juce::jmax (0, total - given);
            given += weight;
            const auto slot = (size_t) i * (size_t) taps.count + (size_t) k;
            taps.pixels[slot] = juce::jlimit (0, sourceSize - 1, first + k);
            taps.weights[slot] = (juce::uint16) (centreInside ? weight : 0);
        }
    }
    return taps;
}

// One output row from one row of 16-bit sums. `fixedCount` lets the usual
// shrinking factors (below 2) unroll; 0 takes the taps' own count.
template <int fixedCount>
void sumAcross (const juce::uint16* sums, const Taps& columns, int width, juce::uint8* out)
{
    const auto count = fixedCount > 0 ? fixedCount : columns.count;
    for (int x = 0; x < width; ++x)
    {
        const auto* pixels = columns.pixelsOf (x);
        const auto* weights = columns.weightsOf (x);
        juce::uint32 c0 = 32768, c1 = 32768, c2 = 32768;
        for (int k = 0; k < count; ++k)
        {
            const auto* pixel = sums + (size_t) pixels[k] * 3;
            const juce::uint32 weight = weights[k];
            c0 += pixel[0] * weight;
            c1 += pixel[1] * weight;
            c2 += pixel[2] * weight;
        }
        out[0] = (juce::uint8) (c0 >> 16);
        out[1] = (juce::uint8) (c1 >> 16);
        out[2] = (juce::uint8) (c2 >> 16);
        out += 3;
    }
}

// Output rows [firstRow, endRow): per row, the weighted sum of its source
// rows over the columns in use (contiguous, so it vectorises) in 16 bits,
// then across.
void scaleRows (const juce::Image::BitmapData& from, const juce::Image::BitmapData& to, const Taps& rows,
                const Taps& columns, int firstRow, int endRow)
{
    const auto firstValue = (size_t) columns.pixels.front() * 3;
    const auto endValue = (size_t) (columns.pixels.back() + 1) * 3;
    std::vector<juce::uint16> sums ((size_t) from.width * 3);
    auto* used = sums.data() + firstValue;
    const auto count = endValue - firstValue;

    for (int y = firstRow; y < endRow; ++y)
    {
        std::fill (used, used + count, (juce::uint16) 0);
        const auto* weights = rows.weightsOf (y);
        const auto* lines = rows.pixelsOf (y);
        for (int k = 0; k < rows.count; ++k)
        {
            if (weights[k] == 0)
                continue;
            const auto* line = from.getLinePointer (lines[k]) + firstValue;
            const auto weight = weights[k];
            for (size_t v = 0; v < count; ++v)
                used[v] = (juce::uint16) (used[v] + line[v] * weight);
        }

        switch (columns.count)
        {
            case 2:  sumAcross<2> (sums.data(), columns, to.width, to.getLinePointer (y)); break;
            case 3:  sumAcross<3> (sums.data(), columns, to.width, to.getLinePointer (y)); break;
            default: sumAcross<0> (sums.data(), columns, to.width, to.getLinePointer (y)); break;
        }
    }
}
} // namespace

void scaleArea (const juce::Image& source, juce::Rectangle<float> area, const juce::Image& destination)
{
    const auto width = destination.getWidth(), height = destination.getHeight();
    if (width <= 0 || height <= 0 || destination.getFormat() != juce::Image::RGB)
        return;

    const auto rgb = source.convertedToFormat (juce::Image::RGB);
    const juce::Image::BitmapData from (rgb, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData to (destination, juce::Image::BitmapData::writeOnly);

    const auto columns = tapsFor (area.getX(), area.getWidth() / (float) width, width, from.width);
    const auto rows = tapsFor (area.getY(), area.getHeight() / (float) height, height, from.height);

    // A live resize makes a new background every frame: the lower half is
    // made on a second core meanwhile. Rows are independent, so the result
    // is the same either way.
    const auto half = height / 2;
    std::thread lowerHalf;
    try
    {
        if (height >= 64)
            lowerHalf = std::thread ([&] { scaleRows (from, to, rows, columns, half, height); });
    }
    catch (const std::system_error&)
    {
    }

    scaleRows (from, to, rows, columns, 0, lowerHalf.joinable() ? half : height);
    if (lowerHalf.joinable())
        lowerHalf.join();
}
} // namespace hardware
