#pragma once

#include <cstdint>

namespace Orv2 {

/// One vertex of the shared vertex buffer, laid out field by field as the
/// renderer reads it.
struct Vertex {
    float x;                 ///< target pixels
    float y;                 ///< target pixels, downwards
    std::uint32_t reserved;  ///< written as 0
    std::uint32_t color;     ///< 0xAARRGGBB
    float u;                 ///< 0..1 across the texture's full width
    float v;                 ///< 0..1 down the texture's full height
};

static_assert(sizeof(Vertex) == 24, "the renderer reads vertices as six packed 32-bit fields");

} // namespace Orv2
