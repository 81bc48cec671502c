#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/math/PolygonF.h"
#include "engine/particles/PyroGraphics.h"

namespace Orv2 {

class Graphics;

/// The particle kit's graphics device on the engine's drawing front end. It
/// passes render state, blend function and texture on to the per-draw
/// settings of its graphics, but draws no quads: effects stay inert here.
/// Without graphics the state calls change nothing.
class ParticleDevice : public BaseObject, public PyroParticles::PyroGraphics::IDevice {
    ORV_RTTI("ParticleDevice", &BaseObject::rtti)
public:
    ParticleDevice();

    /// Not counted: the graphics must outlive its use here.
    void SetGraphics(Graphics* graphics) { m_Graphics = graphics; }
    Graphics* GetGraphics() const { return m_Graphics; }
    PolygonF* GetQuad() const { return m_Quad; }

    /// The alpha-blend state turns the settings' use of the alpha channel on or
    /// off; other states are ignored.
    bool SetRenderState(unsigned int state, unsigned int value) override;
    /// The settings' blend mode for the kit's factor pair; a pair without a
    /// mode of its own gives alpha blending.
    bool SetBlendFunc(int source, int destination) override;
    /// count x vertexSize bytes; false for no vertices.
    bool CreateVertexBuffer(std::unique_ptr<PyroParticles::PyroGraphics::IVertexBuffer>& out, unsigned int count,
                            unsigned int vertexSize, unsigned int vertexFormat) override;
    /// 16-bit indices only; false for no indices or another format.
    bool CreateIndexBuffer(std::unique_ptr<PyroParticles::PyroGraphics::IIndexBuffer>& out, unsigned int count,
                           unsigned int format) override;
    /// A texture without image data; false without a bitmap.
    bool CreateTexture(std::unique_ptr<PyroParticles::PyroGraphics::ITexture>& out,
                       PyroParticles::PyroGraphics::IBitmap const* bitmap, unsigned int flags) override;
    /// A bitmap of that size that holds no pixels.
    bool CreateBitmap(std::unique_ptr<PyroParticles::PyroGraphics::IBitmap>& out, int width, int height) override;
    bool SetWorldMatrix(float const*) override { return true; }
    /// The settings draw a new frame over the texture's image data.
    bool SetTexture(unsigned int stage, PyroParticles::PyroGraphics::ITexture* texture) override;
    /// Draws nothing: true for no quads; otherwise the settings take the
    /// device's quad polygon and the call fails.
    bool RenderQuads(PyroParticles::PyroGraphics::IVertexBuffer* vertices, unsigned int first, unsigned int count,
                     unsigned int flags) override;
    bool IsRGBA() const override { return true; }

private:
    Graphics* m_Graphics = nullptr;
    SmartPtr<PolygonF> m_Quad;
};

} // namespace Orv2
