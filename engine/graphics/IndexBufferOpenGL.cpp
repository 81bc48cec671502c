#include "engine/graphics/IndexBufferOpenGL.h"

namespace Orv2 {

IndexBufferOpenGL::IndexBufferOpenGL(unsigned int indexCount)
    : IndexBuffer(indexCount), m_Indices(indexCount, 0)
{
}

std::uint16_t* IndexBufferOpenGL::GetLockedIndices() const
{
    return IsLocked() && !m_Indices.empty() ? m_Indices.data() : nullptr;
}

} // namespace Orv2
