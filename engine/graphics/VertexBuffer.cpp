/*
 * Keeps the counts and sizes of a vertex buffer whose memory a subclass supplies through
 * SetStorage.
 */
#include "engine/graphics/VertexBuffer.h"

namespace Orv2 {

VertexBuffer::VertexBuffer(unsigned int vertexCount)
    : m_VertexSize(sizeof(Vertex)), m_BufferSize(sizeof(Vertex) * vertexCount),
      m_VertexCount(vertexCount)
{
}

bool VertexBuffer::Lock(bool discard)
{
    // Lockable takes a read-only flag, the opposite of discard.
    return Lockable::Lock(!discard);
}

Interface* VertexBuffer::QueryInterface(RTTI const& record)
{
    if (&record == &Interface::rtti)
        return static_cast<Lockable*>(this);
    return BaseObject::QueryInterface(record);
}

} // namespace Orv2
