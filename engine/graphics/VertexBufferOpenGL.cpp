/*
 * Backs the vertex buffer with a vector sized once, so the stored pointer stays valid.
 */
#include "engine/graphics/VertexBufferOpenGL.h"

namespace Orv2 {

VertexBufferOpenGL::VertexBufferOpenGL(unsigned int vertexCount) : VertexBuffer(vertexCount)
{
    m_Vertices.resize(vertexCount, Vertex{});
    SetStorage(m_Vertices.empty() ? nullptr : m_Vertices.data());
}

bool VertexBufferOpenGL::DoLock(bool readOnly)
{
    // Old vertices stay until overwritten.
    if (!readOnly)
        SetUsed(0);
    return true;
}

} // namespace Orv2
