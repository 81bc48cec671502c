/*
 * Turns pixels in memory into the bytes of a PNG file with libpng. Both entry points only build a
 * table of row pointers, from one-byte grey pixels or from a cairo surface converted to plain
 * RGBA, and hand it to Encode, which runs the libpng calls. Append collects the output in a
 * string. An empty string is the result when libpng fails.
 */
#include "tools/content/PngEncoder.h"

#include <cairo.h>
#include <png.h>

namespace Varnel5Content {

namespace {

void Append(png_structp png, png_bytep data, png_size_t length)
{
    static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char const*>(data), length);
}

// Output goes to memory, so there is nothing to flush. It must still be passed: given a null flush
// function, libpng falls back to its own, which treats the io pointer as a FILE.
void Flush(png_structp) {}

std::string Encode(int width, int height, int colorType, std::vector<png_bytep> const& rows)
{
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // A null info stands for either creation failing; png_destroy_write_struct copes with a null
    // png.
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return out;
    }
    // libpng reports errors by jumping back here, for instance for a width or height of 0. The
    // bytes gathered so far are dropped, so a caller gets a whole file or nothing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::string();
    }
    png_set_write_fn(png, &out, &Append, &Flush);
    // zlib's default level: the highest saves a few per cent of the bytes at several times
    // the time, most of the build's content step.
    png_set_compression_level(png, 6);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

} // namespace

// The pixels must hold at least width * height bytes without padding between rows. The rows point
// straight into them; the const_cast only satisfies libpng's signature.
std::string PngEncoder::Grey(int width, int height, std::vector<std::uint8_t> const& pixels)
{
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        rows[static_cast<std::size_t>(y)] =
            const_cast<png_bytep>(pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width));
    }
    return Encode(width, height, PNG_COLOR_TYPE_GRAY, rows);
}

std::string PngEncoder::Surface(cairo_surface_t* surface)
{
    // Finishes pending drawing before the memory is read directly.
    cairo_surface_flush(surface);
    int const width = cairo_image_surface_get_width(surface);
    int const height = cairo_image_surface_get_height(surface);
    int const stride = cairo_image_surface_get_stride(surface);
    unsigned char const* const data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // A division per channel is most of the conversion; there are only 255 x 256 of them.
    static std::vector<std::uint8_t> const unpremultiplied = [] {
        std::vector<std::uint8_t> table(256 * 256, 0);
        for (unsigned alpha = 1; alpha < 256; ++alpha) {
            for (unsigned premultiplied = 0; premultiplied < 256; ++premultiplied) {
                // Adding alpha / 2 rounds to nearest: a stored 64 at alpha 128 gives (16320 + 64)
                // / 128 = 128.
                table[alpha * 256 + premultiplied] =
                    static_cast<std::uint8_t>((premultiplied * 255 + alpha / 2) / alpha);
            }
        }
        return table;
    }();
    std::vector<png_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        auto const* const source = reinterpret_cast<std::uint32_t const*>(data + static_cast<std::size_t>(y) * stride);
        std::uint8_t* const target = rgba.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width) * 4;
        for (int x = 0; x < width; ++x) {
            std::uint32_t const pixel = source[x];
            unsigned const alpha = pixel >> 24;
            std::uint8_t* const out = target + x * 4;
            // Colour cannot be recovered at alpha 0, and the table's first row is never filled, so
            // such pixels become all zeros.
            if (alpha == 0) {
                out[0] = out[1] = out[2] = out[3] = 0;
                continue;
            }
            std::uint8_t const* const undo = unpremultiplied.data() + alpha * 256;
            // Shifts of 16, 8 and 0 pick red, green and blue from the 32-bit value, which gives
            // RGBA byte order on any machine.
            for (int channel = 0; channel < 3; ++channel)
                out[channel] = undo[(pixel >> (16 - 8 * channel)) & 0xFFu];
            out[3] = static_cast<std::uint8_t>(alpha);
        }
        rows[static_cast<std::size_t>(y)] = target;
    }
    return Encode(width, height, PNG_COLOR_TYPE_RGB_ALPHA, rows);
}

} // namespace Varnel5Content
