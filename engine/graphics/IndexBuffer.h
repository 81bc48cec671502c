#pragma once

#include "engine/core/BaseObject.h"

#include <cstdint>

namespace Orv2 {

/// The shared buffer of 16-bit indices into the vertex buffer; one level of
/// lock. Draws reserve ranges by advancing the used count.
class IndexBuffer : public BaseObject {
    ORV_RTTI("IndexBuffer", &BaseObject::rtti)
public:
    explicit IndexBuffer(unsigned int indexCount);

    /// A discarding lock rewinds the buffer even when the lock itself fails
    /// because the buffer is locked already.
    bool Lock(bool discard);
    /// False when the buffer is not locked.
    bool Unlock();
    bool IsLocked() const { return m_Locked; }

    /// The index array while locked, else null. Not virtual: every draw asks for it.
    std::uint16_t* GetLockedIndices() const { return m_Locked ? m_Storage : nullptr; }

    unsigned int GetIndexSize() const { return m_IndexSize; }
    unsigned int GetBufferSize() const { return m_BufferSize; }
    unsigned int GetIndexCount() const { return m_IndexCount; }
    /// Indices reserved since the buffer was last rewound.
    unsigned int GetUsed() const { return m_Used; }
    void SetUsed(unsigned int used) { m_Used = used; }

protected:
    /// The memory a subclass keeps the indices in; null when it keeps none.
    void SetStorage(std::uint16_t* storage) { m_Storage = storage; }

private:
    std::uint16_t* m_Storage = nullptr;
    unsigned int m_IndexSize;
    unsigned int m_BufferSize;
    unsigned int m_IndexCount;
    unsigned int m_Used = 0;
    bool m_Locked = false;
};

} // namespace Orv2
