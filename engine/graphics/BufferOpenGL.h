#pragma once

#include "engine/graphics/iRenderTarget.h"

namespace Orv2 {

/// The window's back buffer as a render target, of the game's size. Drawing
/// into it needs no preparation: the renderer's scene sets everything up.
class BufferOpenGL : public iRenderTarget {
    ORV_RTTI("BufferOpenGL", &iRenderTarget::rtti)
public:
    BufferOpenGL(int width, int height) : iRenderTarget(width, height) {}

    void FlushData() override {}
    void Begin() override {}
    void End() override {}
    Graphics* CreateGraphics() override;
    ImageData* GetImageData() const override { return nullptr; }
};

} // namespace Orv2
