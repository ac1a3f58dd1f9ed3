#include "JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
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

bool readRows (Decompression& d, juce::uint8* firstRow, int lineStride)
{
    if (setjmp (d.failed) != 0)
        return false;

    while (d.info.output_scanline < d.info.output_height)
    {
        auto* row = firstRow + (size_t) lineStride * d.info.output_scanline;
        jpeg_read_scanlines (&d.info, &row, 1);
    }
    jpeg_finish_decompress (&d.info);
    return true;
}
} // namespace

juce::Image decodeJpeg (const void* data, size_t size, int reduction)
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
            complete = pixels.pixelStride == 3 && readRows (d, pixels.data, pixels.lineStride);
        }
        if (! complete)
            image = {};
    }

    jpeg_destroy_decompress (&d.info);
    return image;
}
} // namespace hardware
