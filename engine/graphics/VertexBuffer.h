#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/Lockable.h"
#include "engine/graphics/Vertex.h"

namespace Orv2 {

/// The shared buffer every draw of a frame writes its vertices into. Draws
/// reserve ranges by advancing the used count; a discarding lock rewinds it.
class VertexBuffer : public BaseObject, public Lockable {
    ORV_RTTI("VertexBuffer", &BaseObject::rtti, &Lockable::rtti)
public:
    explicit VertexBuffer(unsigned int vertexCount);

    /// A discarding lock asks for writing (and rewinds the buffer when it is the
    /// first lock); it fails while a first, non-discarding lock holds the buffer.
    /// Any further lock only counts up.
    bool Lock(bool discard);
    using Lockable::Unlock;

    /// The vertex array while locked, else null. Not virtual: every draw asks for it.
    Vertex* GetLockedVertices() const { return IsLocked() ? m_Storage : nullptr; }

    BaseObject* QueryBaseObject() override { return this; }
    Interface* QueryInterface(RTTI const& record) override;

    unsigned int GetVertexSize() const { return m_VertexSize; }
    unsigned int GetBufferSize() const { return m_BufferSize; }
    unsigned int GetVertexCount() const { return m_VertexCount; }
    /// Vertices reserved since the buffer was last rewound.
    unsigned int GetUsed() const { return m_Used; }
    void SetUsed(unsigned int used) { m_Used = used; }

protected:
    /// The memory a subclass keeps the vertices in; null when it keeps none.
    void SetStorage(Vertex* storage) { m_Storage = storage; }

private:
    Vertex* m_Storage = nullptr;
    unsigned int m_VertexSize;
    unsigned int m_BufferSize;
    unsigned int m_VertexCount;
    unsigned int m_Used = 0;
};

} // namespace Orv2
