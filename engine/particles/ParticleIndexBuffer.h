/*
 * Backs the kit's index buffer with a byte vector whose length is fixed at construction. Lock and
 * Unlock keep no state, so GetBuffer gives the same pointer whether or not a lock was taken.
 */
#pragma once

#include "engine/core/BaseObject.h"
#include "engine/particles/PyroGraphics.h"

#include <cstddef>
#include <vector>

namespace Orv2 {

/// A particle index buffer kept in memory; locking always succeeds.
class ParticleIndexBuffer : public BaseObject, public PyroParticles::PyroGraphics::IIndexBuffer {
    ORV_RTTI("ParticleIndexBuffer", &BaseObject::rtti)
public:
    explicit ParticleIndexBuffer(std::size_t byteCount);

    bool Lock() override { return true; }
    bool Unlock() override { return true; }
    // The pointer holds as long as this object keeps its vector, since no method here resizes it.
    void* GetBuffer() override { return m_Bytes.data(); }
    std::size_t GetByteCount() const { return m_Bytes.size(); }

private:
    std::vector<unsigned char> m_Bytes;
};

} // namespace Orv2
