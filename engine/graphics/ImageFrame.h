#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/graphics/ImageData.h"
#include "engine/math/Point.h"
#include "engine/math/Rectangle.h"

namespace Orv2 {

/// One frame of an image: a rectangle of an image data, in its pixels and as
/// fractions of its picture size, and a hot spot that moves the frame when it
/// is drawn. Frames never change after construction.
class ImageFrame : public BaseObject {
    ORV_RTTI("ImageFrame", &BaseObject::rtti)
public:
    /// The whole data.
    explicit ImageFrame(ImageData* data);
    ImageFrame(ImageData* data, Rectangle_t<int> const& pixels, Point_t<float> const& hotSpot);
    ImageFrame(ImageFrame const&) = delete;
    ImageFrame& operator=(ImageFrame const&) = delete;

    ImageData* GetImageData() const { return m_ImageData; }
    /// x, y, width and height as fractions of the data's picture width and height.
    Rectangle_t<float> const& GetTextureRect() const { return m_TextureRect; }
    Rectangle_t<int> const& GetPixelRect() const { return m_PixelRect; }
    Point_t<float> const& GetHotSpot() const { return m_HotSpot; }
    int GetWidth() const { return m_PixelRect.width; }
    int GetHeight() const { return m_PixelRect.height; }

    /// The address of the frame's pixel (x, y) in its data; null outside the data's buffer.
    template <class T>
    T* GetPixelData(int x, int y) const
    {
        if (m_ImageData.IsNull())
            return nullptr;
        return m_ImageData->GetPixelData<T>(m_PixelRect.x + x, m_PixelRect.y + y);
    }

private:
    SmartPtr<ImageData> m_ImageData;
    Rectangle_t<float> m_TextureRect;
    Rectangle_t<int> m_PixelRect;
    Point_t<float> m_HotSpot;
};

} // namespace Orv2
