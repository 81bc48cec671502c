/*
 * Translates the particle kit's device calls into settings on a borrowed Graphics, and makes
 * buffers, textures and bitmaps that need no graphics at all. The state calls report success even
 * while no graphics is set; the create calls fail only on the arguments they reject. Each created
 * object passes to the caller through the out parameter, which a rejected call leaves untouched.
 */
#include "engine/particles/ParticleDevice.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/particles/ParticleImageData.h"
#include "engine/particles/ParticleIndexBuffer.h"
#include "engine/particles/ParticleVertexBuffer.h"

namespace Orv2 {

using namespace PyroParticles::PyroGraphics;

namespace {

constexpr int QUAD_CORNERS = 4;
constexpr std::size_t INDEX_BYTES = 2;

class PlaceholderBitmap : public IBitmap {
public:
    PlaceholderBitmap(int width, int height) : m_Width(width), m_Height(height) {}

    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }

private:
    int m_Width;
    int m_Height;
};

// Both factors must match in their own places: (4, 5) gives BLENDMODE_ALPHA and (4, 1) gives
// BLENDMODE_ADDITIVE, while an unlisted pair such as (5, 4) runs through the whole table and falls
// back to BLENDMODE_ALPHA.
eBlendMode BlendModeOf(int source, int destination)
{
    struct Pair {
        int source;
        int destination;
        eBlendMode mode;
    };
    Pair const pairs[] = {
        {BLEND_SRC_ALPHA, BLEND_INV_SRC_ALPHA, BLENDMODE_ALPHA}, {BLEND_SRC_ALPHA, BLEND_ONE, BLENDMODE_ADDITIVE},
        {BLEND_ONE, BLEND_ONE, BLENDMODE_KEEP},                   {BLEND_DST_COLOR, BLEND_ZERO, BLENDMODE_MULTIPLY},
        {BLEND_ONE, BLEND_ZERO, BLENDMODE_REPLACE},
    };
    for (Pair const& pair : pairs) {
        if (pair.source == source && pair.destination == destination)
            return pair.mode;
    }
    return BLENDMODE_ALPHA;
}

} // namespace

ParticleDevice::ParticleDevice() : m_Quad(new PolygonF)
{
    // All four corners start at the origin; RenderQuads hands over this same polygon each time
    // instead of building one.
    for (int i = 0; i < QUAD_CORNERS; ++i)
        m_Quad->Add(PolygonPointF(0.0f, 0.0f));
}

bool ParticleDevice::SetRenderState(unsigned int state, unsigned int value)
{
    if (m_Graphics && state == RENDERSTATE_ALPHA_BLEND)
        m_Graphics->SetUseAlphaChannel(value != 0);
    return true;
}

bool ParticleDevice::SetBlendFunc(int source, int destination)
{
    if (m_Graphics)
        m_Graphics->SetBlendMode(BlendModeOf(source, destination));
    return true;
}

bool ParticleDevice::CreateVertexBuffer(std::unique_ptr<IVertexBuffer>& out, unsigned int count,
                                        unsigned int vertexSize, unsigned int)
{
    if (count == 0)
        return false;
    // The count is widened before the multiplication, so the product is formed in size_t: 4
    // vertices of 24 bytes give 96.
    out = std::make_unique<ParticleVertexBuffer>(std::size_t(count) * vertexSize);
    return true;
}

bool ParticleDevice::CreateIndexBuffer(std::unique_ptr<IIndexBuffer>& out, unsigned int count, unsigned int format)
{
    if (count == 0 || format != INDEXFORMAT_16)
        return false;
    out = std::make_unique<ParticleIndexBuffer>(std::size_t(count) * INDEX_BYTES);
    return true;
}

bool ParticleDevice::CreateTexture(std::unique_ptr<ITexture>& out, IBitmap const* bitmap, unsigned int)
{
    if (!bitmap)
        return false;
    out = std::make_unique<ParticleImageData>();
    return true;
}

bool ParticleDevice::CreateBitmap(std::unique_ptr<IBitmap>& out, int width, int height)
{
    out = std::make_unique<PlaceholderBitmap>(width, height);
    return true;
}

bool ParticleDevice::SetTexture(unsigned int, ITexture* texture)
{
    if (!m_Graphics)
        return true;
    // The cast gives null both for a null texture and for a texture of another class; either way a
    // frame is still set, over null image data.
    auto const* const particleTexture = dynamic_cast<ParticleImageData const*>(texture);
    SmartPtr<ImageFrame> const frame(new ImageFrame(particleTexture ? particleTexture->GetImageData() : nullptr));
    m_Graphics->SetImageFrame(frame);
    return true;
}

bool ParticleDevice::RenderQuads(IVertexBuffer*, unsigned int, unsigned int count, unsigned int)
{
    if (count == 0)
        return true;
    if (m_Graphics)
        m_Graphics->SetPolygon(m_Quad.Get());
    // Reached with or without graphics, so the result does not tell whether the polygon was handed
    // over.
    return false;
}

} // namespace Orv2
