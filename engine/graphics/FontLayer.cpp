#include "engine/graphics/FontLayer.h"

namespace Orv2 {

FontLayer::FontLayer(float padding, Color const& color) : m_Padding(padding), m_Color(color) {}

void FontLayer::SetImage(Image* image)
{
    m_Image = image;
}

ImageFrame* FontLayer::GetMainFrame() const
{
    return m_Image.IsNull() ? nullptr : m_Image->GetFrame();
}

bool FontLayer::IsOnlyMask() const
{
    ImageFrame const* const frame = GetMainFrame();
    ImageData const* const data = frame ? frame->GetImageData() : nullptr;
    return data && data->IsMaskOnly();
}

} // namespace Orv2
