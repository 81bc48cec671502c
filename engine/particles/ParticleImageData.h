#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/graphics/ImageData.h"
#include "engine/particles/PyroGraphics.h"

namespace Orv2 {

/// A particle texture over engine image data. The device makes it without
/// image data, so that it locks nothing and has no pixels.
class ParticleImageData : public BaseObject, public PyroParticles::PyroGraphics::ITexture {
    ORV_RTTI("ParticleImageData", &BaseObject::rtti)
public:
    ParticleImageData() = default;

    /// A lock for writing of the image data; false without image data.
    bool Lock() override;
    bool Unlock() override;
    /// The image data's pixels, or null.
    void* GetBuffer() override;

    ImageData* GetImageData() const { return m_ImageData; }
    void SetImageData(ImageData* data) { m_ImageData = data; }

private:
    SmartPtr<ImageData> m_ImageData;
};

} // namespace Orv2
