/*
 * Builds small PNG and JPEG files in memory from raw pixel rows, and decodes JPEGs back to RGB for
 * comparison. A test fills a PngPicture or JpegPicture, adjusts fields such as interlaced or
 * quality, and passes it to the matching encoder, which returns the file's bytes. The encoders
 * take the size of the pixel data on trust, so it must fit the stated width, height and format.
 * jpeglib.h uses FILE and size_t without declaring them, so it has to stay below cstdio.
 */
#pragma once

// Pictures written by the tests themselves with libpng and libjpeg. Encoding
// errors abort: the tests only write valid pictures (or deliberately odd ones
// that the encoders accept).

#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <jpeglib.h>

namespace PictureFiles {

using Bytes = std::vector<unsigned char>;

struct PngPicture {
    int width = 0;
    int height = 0;
    int colorType = PNG_COLOR_TYPE_RGB;
    int bitDepth = 8;
    /// Rows as the file stores them (packed, 16-bit samples big-endian), without filter bytes.
    Bytes pixels;
    // Left empty, no palette chunk is written.
    std::vector<png_color> palette;
    bool interlaced = false;
};

inline PngPicture MakePng(int width, int height, int colorType, int bitDepth, Bytes pixels,
                          std::vector<png_color> palette = {})
{
    PngPicture picture;
    picture.width = width;
    picture.height = height;
    picture.colorType = colorType;
    picture.bitDepth = bitDepth;
    picture.pixels = std::move(pixels);
    picture.palette = std::move(palette);
    return picture;
}

// libpng calls this repeatedly with consecutive pieces of the file; the io pointer is the Bytes
// object handed to png_set_write_fn.
inline void AppendBytes(png_structp png, png_bytep data, std::size_t length)
{
    auto* const out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

inline Bytes EncodePng(PngPicture const& picture)
{
    Bytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, picture.width, picture.height, picture.bitDepth, picture.colorType,
                 picture.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!picture.palette.empty())
        png_set_PLTE(png, info, picture.palette.data(), static_cast<int>(picture.palette.size()));
    // Lets a test write indices past a short palette.
    png_set_check_for_invalid_index(png, 0);
    png_write_info(png, info);
    // Derived from the data, so it holds for any bit depth: 3 rows of 10 one-bit pixels take 6
    // bytes, 2 per row. The pixels must therefore divide evenly into rows.
    std::size_t const rowBytes = picture.pixels.size() / static_cast<std::size_t>(picture.height);
    std::vector<png_bytep> rows;
    for (int y = 0; y < picture.height; ++y)
        rows.push_back(const_cast<png_bytep>(picture.pixels.data()) + y * rowBytes);
    // Takes full rows even for an interlaced picture, since libpng runs the Adam7 passes itself.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

struct JpegPicture {
    int width = 0;
    int height = 0;
    /// components bytes per pixel, row by row.
    Bytes pixels;
    // Must agree with space, for example 1 with JCS_GRAYSCALE.
    int components = 3;
    J_COLOR_SPACE space = JCS_RGB;
    int quality = 95;
    bool progressive = false;
};

// Leaves the pixels empty; the caller fills in width * height * components bytes before encoding.
inline JpegPicture MakeJpeg(int width, int height)
{
    JpegPicture picture;
    picture.width = width;
    picture.height = height;
    return picture;
}

inline Bytes EncodeJpeg(JpegPicture const& picture)
{
    jpeg_compress_struct cinfo {};
    jpeg_error_mgr error {};
    // The standard handler ends the process on a fatal error, so no error return is checked below.
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    // A null buffer makes libjpeg allocate one with malloc and grow it as needed, which is why it
    // is released with free.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(picture.width);
    cinfo.image_height = static_cast<JDIMENSION>(picture.height);
    cinfo.input_components = picture.components;
    cinfo.in_color_space = picture.space;
    // Derives its settings from in_color_space, so that comes first; quality and progression come
    // after, or they would be reset.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, picture.quality, TRUE);
    if (picture.progressive)
        jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    std::size_t const stride = static_cast<std::size_t>(picture.width) * picture.components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(picture.pixels.data()) + cinfo.next_scanline * stride;
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Buffer and size are final only once jpeg_finish_compress has run.
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

/// RGB rows of a JPEG as bare libjpeg decodes them, for exact comparisons.
inline Bytes DecodeJpeg(Bytes const& file, int& width, int& height)
{
    jpeg_decompress_struct cinfo {};
    jpeg_error_mgr error {};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Reading the header picks a default output space, so the override belongs between it and the
    // start. Every pixel then takes 3 bytes.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // The output size is read after jpeg_start_decompress, which settles it.
    width = static_cast<int>(cinfo.output_width);
    height = static_cast<int>(cinfo.output_height);
    Bytes rgb(static_cast<std::size_t>(width) * height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = rgb.data() + static_cast<std::size_t>(cinfo.output_scanline) * width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return rgb;
}

/// A mid-grey picture as a PNG file's bytes: a stand-in where only a picture's size counts.
inline std::string GreyPngFile(int width, int height)
{
    // At 8 bits a grey pixel is one byte, so a 4 by 3 picture needs 12 bytes.
    Bytes const file =
        EncodePng(MakePng(width, height, PNG_COLOR_TYPE_GRAY, 8, Bytes(std::size_t(width) * height, 0x80)));
    return std::string(file.begin(), file.end());
}

} // namespace PictureFiles
