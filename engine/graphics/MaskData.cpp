/*
 * Sizes, allocates and exchanges pixel storage for masks of 1, 8 or 32 bits per pixel. The
 * constructor lets ByteCount judge the size, and a result of 0 leaves the pixels empty and both
 * sides 0.
 */
#include "engine/graphics/MaskData.h"

#include "engine/core/Platform.h"

#include <utility>

namespace Orv2 {

MaskData::MaskData(int width, int height, int bitsPerPixel)
    : m_BitsPerPixel(bitsPerPixel == 1 || bitsPerPixel == 32 ? bitsPerPixel : 8)
{
    // A frame may be empty; its mask is too.
    if ((width == 0 || height == 0) && m_BitsPerPixel == bitsPerPixel)
        return;
    std::size_t const bytes = ByteCount(width, height, bitsPerPixel);
    if (bytes == 0) {
        Platform::OutputDebugStringFormat("MaskData: a %dx%d mask of %d bits per pixel is refused.\n", width,
                                          height, bitsPerPixel);
        return;
    }
    m_Pixels.assign(bytes, 0);
    m_Width = width;
    m_Height = height;
}

std::size_t MaskData::ByteCount(int width, int height, int bitsPerPixel)
{
    if (width <= 0 || height <= 0)
        return 0;
    // Widened before multiplying, since two large int sides would overflow an int.
    std::int64_t const pixels = std::int64_t(width) * height;
    if (pixels > MAX_PIXELS)
        return 0;
    switch (bitsPerPixel) {
    case 1:
        // Rounds up to whole bytes over the entire mask, not per row: 10 x 3 is 30 pixels, (30 +
        // 7) / 8 = 4 bytes.
        return static_cast<std::size_t>((pixels + 7) / 8);
    case 8:
    case 32:
        return static_cast<std::size_t>(pixels * (bitsPerPixel / 8));
    default:
        return 0;
    }
}

void MaskData::Swap(MaskData& other)
{
    m_Pixels.swap(other.m_Pixels);
    std::swap(m_Width, other.m_Width);
    std::swap(m_Height, other.m_Height);
    std::swap(m_BitsPerPixel, other.m_BitsPerPixel);
}

} // namespace Orv2
