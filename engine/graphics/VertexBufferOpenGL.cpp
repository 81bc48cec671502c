#include "engine/graphics/VertexBufferOpenGL.h"

namespace Orv2 {

VertexBufferOpenGL::VertexBufferOpenGL(unsigned int vertexCount) : VertexBuffer(vertexCount)
{
    m_Vertices.resize(vertexCount, Vertex{});
}

Vertex* VertexBufferOpenGL::GetLockedVertices() const
{
    return IsLocked() && !m_Vertices.empty() ? m_Vertices.data() : nullptr;
}

bool VertexBufferOpenGL::DoLock(bool readOnly)
{
    if (!readOnly)
        SetUsed(0);
    return true;
}

} // namespace Orv2
