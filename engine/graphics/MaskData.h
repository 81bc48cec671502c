#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Orv2 {

/// What a mask holds per pixel.
enum eMaskType : int {
    /// 8 bits: the alpha or grey value.
    MASKTYPE_ALPHA = 0,
    /// 1 bit, packed most significant bit first across the whole mask.
    MASKTYPE_BIT = 1,
    /// 32 bits: an ARGB colour.
    MASKTYPE_COLORLUT = 2,
};

/// The pixels of a mask. With 8 or 32 bits per pixel the rows follow each other
/// without padding; with 1 bit pixel (x, y) is bit y * width + x of one stream
/// over the whole mask, most significant bit first in each byte. A 32-bit pixel
/// is one 0xAARRGGBB value in the machine's byte order.
class MaskData {
public:
    /// Masks come from pictures and frames; larger sizes are refused.
    static constexpr std::int64_t MAX_PIXELS = std::int64_t(1) << 26;

    /// Zero-filled. A width or height of 0 gives an empty mask; a negative size,
    /// more than MAX_PIXELS pixels or other bits per pixel than 1, 8 or 32 give
    /// an empty mask (of 8 bits when the bits were refused) with a diagnostic.
    MaskData(int width, int height, int bitsPerPixel);
    MaskData(MaskData const&) = delete;
    MaskData& operator=(MaskData const&) = delete;

    /// The number of bytes a mask of that size needs; 0 for a size it refuses.
    static std::size_t ByteCount(int width, int height, int bitsPerPixel);

    /// Exchanges everything with other, so that a converted mask keeps its address.
    void Swap(MaskData& other);

    unsigned char* GetPixels() { return m_Pixels.data(); }
    unsigned char const* GetPixels() const { return m_Pixels.data(); }
    std::size_t GetByteCount() const { return m_Pixels.size(); }
    int GetWidth() const { return m_Width; }
    int GetHeight() const { return m_Height; }
    int GetBitsPerPixel() const { return m_BitsPerPixel; }

private:
    std::vector<unsigned char> m_Pixels;
    int m_Width = 0;
    int m_Height = 0;
    int m_BitsPerPixel;
};

} // namespace Orv2
