/*
 * Builds a square RGBA picture from a fixed seed, so a given side yields the same pixels on each
 * run, and saves it as an 8-bit PNG.
 */
#pragma once

#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

/// The picture the image benchmarks load: smooth gradients with a little noise
/// and a soft alpha edge, which deflates about as well as the game's painted
/// pictures do.
namespace BenchPicture {

inline std::vector<unsigned char> MakePixels(int side)
{
    std::vector<unsigned char> pixels;
    // The cast comes first so that the product is computed in size_t; in int it would overflow at
    // a side of 32768.
    pixels.reserve(static_cast<std::size_t>(side) * side * 4);
    unsigned state = 12345;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            state = state * 1103515245u + 12345u;
            // The top four bits, 0 to 15, become -8 to 7, one value shared by the pixel's three
            // colour channels.
            int const noise = static_cast<int>(state >> 28) - 8;
            // Clamps instead of wrapping: 0 with noise -8 gives 0, not 248. At a side of 1024 the
            // gradients just reach 255.
            auto const channel = [noise](int value) {
                int const v = value + noise;
                return static_cast<unsigned char>(v < 0 ? 0 : v > 255 ? 255 : v);
            };
            int const edge = x < side - 64 ? 255 : (side - x) * 4;
            pixels.insert(pixels.end(), {channel(x / 4), channel(y / 4), channel((x + y) / 8),
                                         static_cast<unsigned char>(edge)});
        }
    }
    return pixels;
}

inline void WritePng(std::string const& path, int side)
{
    std::vector<unsigned char> const pixels = MakePixels(side);
    FILE* file = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_set_IHDR(png, info, side, side, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows go top first, side * 4 bytes each, matching the RGBA layout declared in the header.
    for (int y = 0; y < side; ++y)
        png_write_row(png, pixels.data() + static_cast<std::size_t>(y) * side * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

} // namespace BenchPicture
