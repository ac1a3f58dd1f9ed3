#include "JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>
#include <jpeglib.h>

namespace hardware
{
namespace
{
// The library reports a fatal error by calling error_exit, which must not
// return: it jumps back into the function that made the failing call. Those
// functions hold no objects with destructors, so the jump skips nothing.
struct Decompression
{
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    std::jmp_buf failed {};
    const unsigned char* data = nullptr;
    unsigned long size = 0;
};

[[noreturn]] void jumpOut (j_common_ptr info)
{
    std::longjmp (static_cast<Decompression*> (info->client_data)->failed, 1);
}

void ignoreMessage (j_common_ptr) {}

bool start (Decompression& d, int reduction)
{
    if (setjmp (d.failed) != 0)
        return false;

    jpeg_mem_src (&d.info, d.data, d.size);
    jpeg_read_header (&d.info, TRUE);
    d.info.scale_num = 1;
    d.info.scale_denom = (unsigned) reduction;
    d.info.out_color_space = JCS_EXT_BGR; // the framework's RGB pixel order here
    jpeg_start_decompress (&d.info);
    return d.info.output_components == 3;
}

// Stops between rows once `cancelled` is set: a closing editor waits for a
// row, not for a whole filmstrip.
bool readRows (Decompression& d, juce::uint8* firstRow, int lineStride, const std::atomic<bool>* cancelled)
{
    if (setjmp (d.failed) != 0)
        return false;

    while (d.info.output_scanline < d.info.output_height)
    {
        if (cancelled != nullptr && cancelled->load (std::memory_order_relaxed))
            return false;
        auto* row = firstRow + (size_t) lineStride * d.info.output_scanline;
        jpeg_read_scanlines (&d.info, &row, 1);
    }
    jpeg_finish_decompress (&d.info);
    return true;
}
} // namespace

juce::Image decodeJpeg (const void* data, size_t size, int reduction, const std::atomic<bool>* cancelled)
{
    Decompression d;
    d.info.err = jpeg_std_error (&d.errors);
    d.errors.error_exit = jumpOut;
    d.errors.output_message = ignoreMessage;
    d.info.client_data = &d;
    d.data = static_cast<const unsigned char*> (data);
    d.size = (unsigned long) size;
    jpeg_create_decompress (&d.info);

    juce::Image image;
    if (start (d, reduction))
    {
        image = juce::Image (juce::Image::RGB, (int) d.info.output_width, (int) d.info.output_height, false,
                             juce::SoftwareImageType());
        bool complete = false;
        {
            juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);
            complete = pixels.pixelStride == 3 && readRows (d, pixels.data, pixels.lineStride, cancelled);
        }
        if (! complete)
            image = {};
    }

    jpeg_destroy_decompress (&d.info);
    return image;
}

namespace
{
// Where the restart intervals of a single-scan sequential JPEG lie, when they
// tile its rows of blocks exactly, so that any run of whole intervals in each
// row makes a valid narrower JPEG on its own: each interval starts on a byte
// with fresh predictions.
struct RestartIndex
{
    size_t scanStart = 0;   // bytes before it: the headers, up to the scan's
    size_t widthField = 0;  // where the frame header's width is
    int width = 0, blockWidth = 8, blocksPerRow = 0, intervalsPerRow = 0, interval = 0;
    std::vector<std::pair<size_t, size_t>> intervals; // entropy-coded bytes of each, without markers
};

int bigEndian16 (const juce::uint8* bytes) { return (bytes[0] << 8) | bytes[1]; }

std::optional<RestartIndex> indexRestarts (const juce::uint8* d, size_t size)
{
    if (size < 4 || d[0] != 0xff || d[1] != 0xd8)
        return {};

    RestartIndex index;
    int height = 0, blockHeight = 8, components = 0;
    size_t pos = 2;
    for (;;)
    {
        if (pos + 4 > size || d[pos] != 0xff)
            return {};
        const auto marker = d[pos + 1];
        if (marker == 0xff) // fill byte
        {
            ++pos;
            continue;
        }
        const auto end = pos + 2 + (size_t) bigEndian16 (d + pos + 2);
        if (end > size || end < pos + 4)
            return {};

        if (marker == 0xc0 || marker == 0xc1) // sequential, Huffman-coded
        {
            if (end < pos + 10)
                return {};
            height = bigEndian16 (d + pos + 5);
            index.width = bigEndian16 (d + pos + 7);
            index.widthField = pos + 7;
            components = d[pos + 9];
            if (components < 1 || end < pos + 10 + 3 * (size_t) components)
                return {};
            int maxH = 1, maxV = 1;
            for (int c = 0; c < components; ++c)
            {
                const auto sampling = d[pos + 11 + 3 * (size_t) c];
                maxH = juce::jmax (maxH, sampling >> 4);
                maxV = juce::jmax (maxV, sampling & 15);
            }
            // A single component's scan is one block per unit, whatever its sampling.
            index.blockWidth = components == 1 ? 8 : 8 * maxH;
            blockHeight = components == 1 ? 8 : 8 * maxV;
        }
        else if (marker >= 0xc2 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
        {
            return {}; // progressive, lossless or arithmetic-coded
        }
        else if (marker == 0xdd)
        {
            if (end < pos + 6)
                return {};
            index.interval = bigEndian16 (d + pos + 4);
        }
        else if (marker == 0xda)
        {
            if (end < pos + 5 || index.width == 0 || d[pos + 4] != components)
                return {};
            index.scanStart = end;
            break;
        }
        pos = end;
    }

    if (index.interval <= 0 || height <= 0)
        return {};
    index.blocksPerRow = (index.width + index.blockWidth - 1) / index.blockWidth;
    if (index.blocksPerRow % index.interval != 0)
        return {};
    index.intervalsPerRow = index.blocksPerRow / index.interval;

    // Restart markers are the only markers inside the scan; a 0xff data byte
    // is followed by a stuffed zero.
    auto start = index.scanStart;
    for (auto p = start;;)
    {
        const auto* found = static_cast<const juce::uint8*> (std::memchr (d + p, 0xff, size - p));
        if (found == nullptr || found + 1 >= d + size)
            return {};
        const auto q = (size_t) (found - d);
        const auto next = d[q + 1];
        if (next == 0x00 || next == 0xff)
        {
            p = q + 1 + (next == 0x00 ? 1 : 0);
            continue;
        }
        if (next < 0xd0 || next > 0xd9)
            return {};
        index.intervals.emplace_back (start, q);
        if (next == 0xd9)
            break;
        start = p = q + 2;
    }

    const auto rows = (height + blockHeight - 1) / blockHeight;
    if (index.intervals.size() != (size_t) rows * (size_t) index.intervalsPerRow)
        return {};
    return index;
}

// The JPEG of the whole intervals [first, last) of every row.
juce::MemoryBlock intervalColumns (const juce::uint8* d, const RestartIndex& index, int first, int last, int width)
{
    juce::MemoryOutputStream out;
    out.write (d, index.widthField);
    out.writeByte ((char) (width >> 8));
    out.writeByte ((char) (width & 0xff));
    out.write (d + index.widthField + 2, index.scanStart - index.widthField - 2);

    const auto rows = (int) index.intervals.size() / index.intervalsPerRow;
    int written = 0;
    for (int row = 0; row < rows; ++row)
    {
        for (int i = first; i < last; ++i)
        {
            if (written > 0)
            {
                out.writeByte ((char) 0xff);
                out.writeByte ((char) (0xd0 + (written - 1) % 8));
            }
            const auto [begin, end] = index.intervals[(size_t) (row * index.intervalsPerRow + i)];
            out.write (d + begin, end - begin);
            ++written;
        }
    }
    out.writeByte ((char) 0xff);
    out.writeByte ((char) 0xd9);
    return out.getMemoryBlock();
}

juce::Image copyColumns (const juce::Image& source, int x, int width)
{
    if (! source.isValid() || x < 0 || width <= 0 || x + width > source.getWidth())
        return {};

    juce::Image copy (juce::Image::RGB, width, source.getHeight(), false, juce::SoftwareImageType());
    const juce::Image::BitmapData from (source, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData to (copy, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < source.getHeight(); ++y)
        std::memcpy (to.getLinePointer (y), from.getPixelPointer (x, y), (size_t) (width * from.pixelStride));
    return copy;
}
} // namespace

bool hasFrameRestarts (const void* data, size_t size)
{
    return indexRestarts (static_cast<const juce::uint8*> (data), size).has_value();
}

juce::Image decodeJpegFrame (const void* data, size_t size, int reduction, int frame, int frameCount)
{
    if (frameCount <= 0 || frame < 0 || frame >= frameCount)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto index = indexRestarts (bytes, size);
    if (! index)
    {
        const auto whole = decodeJpeg (data, size, reduction);
        const auto frameWidth = whole.getWidth() / frameCount;
        return copyColumns (whole, frame * frameWidth, frameWidth);
    }

    // The decoder scales each block on its own, so reduced pixel x comes
    // from the block that holds stored pixel x * reduction.
    const auto reducedWidth = (index->width + reduction - 1) / reduction;
    const auto frameWidth = reducedWidth / frameCount;
    const auto intervalWidth = index->interval * index->blockWidth;
    const auto first = frame * frameWidth * reduction / intervalWidth;
    const auto last = juce::jmin (index->intervalsPerRow,
                                  ((frame + 1) * frameWidth * reduction + intervalWidth - 1) / intervalWidth);
    const auto left = first * intervalWidth;
    const auto width = juce::jmin (last * intervalWidth, index->width) - left;

    const auto part = intervalColumns (bytes, *index, first, last, width);
    return copyColumns (decodeJpeg (part.getData(), part.getSize(), reduction), frame * frameWidth - left / reduction,
                        frameWidth);
}
} // namespace hardware
