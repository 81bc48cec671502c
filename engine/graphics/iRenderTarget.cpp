/*
 * Reports the size of the image data when the target has some, falling back to the target's own
 * size.
 */
#include "engine/graphics/iRenderTarget.h"

#include "engine/graphics/ImageData.h"

namespace Orv2 {

int iRenderTarget::GetImageWidth() const
{
    ImageData const* const data = GetImageData();
    return data ? data->GetWidth() : m_Width;
}

int iRenderTarget::GetImageHeight() const
{
    ImageData const* const data = GetImageData();
    return data ? data->GetHeight() : m_Height;
}

} // namespace Orv2
