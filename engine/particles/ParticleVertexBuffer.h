/*
 * Backs the kit's vertex buffer with a byte vector whose length is fixed at construction. Lock and
 * Unlock change nothing, so the bytes can be reached through GetBuffer at any time.
 */
#pragma once

#include "engine/core/BaseObject.h"
#include "engine/particles/PyroGraphics.h"

#include <cstddef>
#include <vector>

namespace Orv2 {

/// A particle vertex buffer kept in memory; locking always succeeds.
class ParticleVertexBuffer : public BaseObject, public PyroParticles::PyroGraphics::IVertexBuffer {
    ORV_RTTI("ParticleVertexBuffer", &BaseObject::rtti)
public:
    explicit ParticleVertexBuffer(std::size_t byteCount);

    bool Lock() override { return true; }
    bool Unlock() override { return true; }
    // Untyped bytes: the vertex size goes into the length only and is not stored, so whoever fills
    // the buffer must keep to the layout.
    void* GetBuffer() override { return m_Bytes.data(); }
    std::size_t GetByteCount() const { return m_Bytes.size(); }

private:
    std::vector<unsigned char> m_Bytes;
};

} // namespace Orv2
