#pragma once

#include <memory>

namespace PyroParticles {
namespace PyroGraphics {

/// Render states the kit sets on its device.
enum eRenderState : unsigned int {
    /// Whether the alpha channel of what is drawn counts.
    RENDERSTATE_ALPHA_BLEND = 0,
};

/// Blend factor codes of the kit's SetBlendFunc.
enum eBlendFactor : int {
    BLEND_ZERO = 0,
    BLEND_ONE = 1,
    BLEND_DST_COLOR = 2,
    BLEND_INV_DST_COLOR = 3,
    BLEND_SRC_ALPHA = 4,
    BLEND_INV_SRC_ALPHA = 5,
};

/// Index formats of the kit's index buffers.
enum eIndexFormat : unsigned int {
    INDEXFORMAT_16 = 0,
};

/// A picture the kit hands to the device to make a texture of.
class IBitmap {
public:
    virtual ~IBitmap() = default;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
};

class ITexture {
public:
    virtual ~ITexture() = default;
    virtual bool Lock() = 0;
    virtual bool Unlock() = 0;
    virtual void* GetBuffer() = 0;
};

class IVertexBuffer {
public:
    virtual ~IVertexBuffer() = default;
    virtual bool Lock() = 0;
    virtual bool Unlock() = 0;
    virtual void* GetBuffer() = 0;
};

class IIndexBuffer {
public:
    virtual ~IIndexBuffer() = default;
    virtual bool Lock() = 0;
    virtual bool Unlock() = 0;
    virtual void* GetBuffer() = 0;
};

/// What the kit draws with. The buffers, textures and bitmaps a device makes
/// belong to the kit, which destroys them through these interfaces.
class IDevice {
public:
    virtual ~IDevice() = default;
    virtual bool SetRenderState(unsigned int state, unsigned int value) = 0;
    virtual bool SetBlendFunc(int source, int destination) = 0;
    virtual bool CreateVertexBuffer(std::unique_ptr<IVertexBuffer>& out, unsigned int count,
                                    unsigned int vertexSize, unsigned int vertexFormat) = 0;
    virtual bool CreateIndexBuffer(std::unique_ptr<IIndexBuffer>& out, unsigned int count,
                                   unsigned int format) = 0;
    virtual bool CreateTexture(std::unique_ptr<ITexture>& out, IBitmap const* bitmap, unsigned int flags) = 0;
    virtual bool CreateBitmap(std::unique_ptr<IBitmap>& out, int width, int height) = 0;
    /// Sixteen values, row by row.
    virtual bool SetWorldMatrix(float const* matrix) = 0;
    virtual bool SetTexture(unsigned int stage, ITexture* texture) = 0;
    virtual bool RenderQuads(IVertexBuffer* vertices, unsigned int first, unsigned int count,
                             unsigned int flags) = 0;
    virtual bool IsRGBA() const = 0;
};

} // namespace PyroGraphics
} // namespace PyroParticles
