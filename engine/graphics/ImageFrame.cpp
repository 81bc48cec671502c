/*
 * Builds frames from a pixel rectangle and the same rectangle as fractions of the data's picture
 * size, not of its texture size; without data the texture rectangle is left as
 * default-constructed.
 */
#include "engine/graphics/ImageFrame.h"

namespace Orv2 {

namespace {

float Fraction(int value, int size)
{
    return size != 0 ? static_cast<float>(value) / static_cast<float>(size) : 0.0f;
}

} // namespace

ImageFrame::ImageFrame(ImageData* data) : m_ImageData(data)
{
    if (data) {
        m_TextureRect.SetBounds(0.0f, 0.0f, 1.0f, 1.0f);
        m_PixelRect.SetBounds(0, 0, data->GetWidth(), data->GetHeight());
    }
}

ImageFrame::ImageFrame(ImageData* data, Rectangle_t<int> const& pixels,
                       Point_t<float> const& hotSpot)
    : m_ImageData(data), m_PixelRect(pixels), m_HotSpot(hotSpot)
{
    if (data) {
        int const w = data->GetWidth();
        int const h = data->GetHeight();
        // In a picture 200 wide, x 50 and width 100 become 0.25 and 0.5.
        m_TextureRect.SetBounds(Fraction(pixels.x, w), Fraction(pixels.y, h),
                                Fraction(pixels.width, w), Fraction(pixels.height, h));
    }
}

} // namespace Orv2
