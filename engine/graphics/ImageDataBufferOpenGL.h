#pragma once

#include "engine/graphics/BufferOpenGL.h"
#include "engine/graphics/ImageDataOpenGL.h"

namespace Orv2 {

/// Unmanaged image data that is also a render target of its texture size. A
/// batch drawn into it is rendered off screen and kept: copied into the
/// texture (which then holds the picture bottom row first), or, when its
/// pixels were written through a lock since the last render, drawn over those
/// pixels and read back into the buffer. Either way the off-screen area is
/// left transparent black for the next render.
class ImageDataBufferOpenGL : public BufferOpenGL, public ImageDataOpenGL {
    ORV_RTTI("ImageDataBufferOpenGL", &BufferOpenGL::rtti, &ImageDataOpenGL::rtti)
public:
    ImageDataBufferOpenGL(int width, int height, int textureWidth, int textureHeight);
    ~ImageDataBufferOpenGL() override;

    /// Itself as render target for the iRenderTarget record, else as image data.
    Interface* QueryInterface(RTTI const& record) override;
    BaseObject* QueryBaseObject() override { return static_cast<ImageData*>(this); }

    void FlushData() override {}
    /// Directs drawing to the off-screen area, with the written pixels as
    /// background when there are any.
    void Begin() override;
    /// Keeps what the batch drew and hands drawing back.
    void End() override;
    void RestoreTarget() override { Restore(); }
    Graphics* CreateGraphics() override;
    ImageData* GetImageData() const override;

    bool ArePixelsChanged() const { return m_PixelsChanged; }

    /// Transparent white, as the base class clears it.
    bool ClearPixelData() override;

protected:
    bool DoLock(bool readOnly) override;
    bool DoUnlock() override;

private:
    void ClearAsBackground();
    void DrawPixelsAsBackground();
    void ReadBackPixels();
    void CopyIntoTexture();

    bool m_PixelsChanged = false;
    /// The buffer holds nothing but what ClearPixelData wrote.
    bool m_PixelsClear = false;
    int m_SavedViewport[4] = {0, 0, 0, 0};
};

} // namespace Orv2
