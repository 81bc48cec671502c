#pragma once

#include "engine/graphics/ImageData.h"

#include <vector>

namespace Orv2 {

/// Image data with an OpenGL rectangle texture made from its pixel buffer.
/// Construction makes no OpenGL call (image data is also made on the loading
/// thread): the texture is made when the data is first drawn, and refreshed
/// from the buffer after every write lock.
class ImageDataOpenGL : public ImageData {
    ORV_RTTI("ImageDataOpenGL", &ImageData::rtti)
public:
    /// A zeroed pixel buffer of the texture size; no texture yet.
    ImageDataOpenGL(unsigned int width, unsigned int height, unsigned int textureWidth,
                    unsigned int textureHeight, bool managed);
    /// A managed copy of other's sizes, alpha flag and pixels.
    explicit ImageDataOpenGL(ImageDataOpenGL* other);
    ~ImageDataOpenGL() override;

    using ImageData::GetPixelData;
    unsigned int* GetPixelData() const override;
    /// Every word of the buffer, the texture's margin included, becomes
    /// transparent white; false when the write lock is refused.
    bool ClearPixelData() override;

    /// Asks OpenGL for a texture name (main thread, with the context current).
    void GenerateGLTextureName();
    /// The texture name, 0 when there is none in the renderer's current context.
    unsigned int GetTextureName() const;
    bool NeedsUpload() const { return m_NeedsUpload; }
    void SetNeedsUpload(bool needsUpload) { m_NeedsUpload = needsUpload; }
    /// Binds the texture to the rectangle target, making it or refreshing it
    /// from the pixel buffer first when that is needed.
    void BindTexture();
    /// Makes or refreshes the texture as BindTexture does; nothing while no renderer runs.
    void PrepareTexture() override;
    /// Samples the bound texture at the nearest texel instead of filtering
    /// linearly; the texture must be bound (BindTexture).
    void SetNearestFiltering(bool nearest);
    /// The texture holds the picture bottom row first, as only a copy of a
    /// render does; a texture about to be refreshed from the buffer will not.
    /// Not virtual: the renderer asks at every draw.
    bool IsTextureFlipped() const { return m_TextureFlipped && !m_NeedsUpload; }

protected:
    bool DoLock(bool readOnly) override;
    bool DoUnlock() override { return true; }
    /// Said by whoever copied a render into the texture, or wrote pixels that replace it.
    void SetTextureFlipped(bool flipped) { m_TextureFlipped = flipped; }

private:
    unsigned int m_TextureName = 0;
    /// The renderer context the name belongs to; names of another are void.
    unsigned int m_TextureGeneration = 0;
    mutable std::vector<unsigned int> m_Pixels;
    bool m_NeedsUpload = true;
    bool m_TextureFlipped = false;
    /// The filter the texture has; a new texture filters linearly.
    bool m_NearestFiltering = false;
};

} // namespace Orv2
