#pragma once
// PNG files written with fixed settings, so that the same pixels always give the same bytes.

#include <cstdint>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace Varnel5Content {

class PngEncoder {
public:
    /// One byte per pixel, row by row: the engine reads such a file as a mask.
    static std::string Grey(int width, int height, std::vector<std::uint8_t> const& pixels);
    /// A cairo ARGB32 image surface, with its alpha undone from the colours.
    static std::string Surface(cairo_surface_t* surface);
};

} // namespace Varnel5Content
