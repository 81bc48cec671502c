/*
 * Keeps the indices in a zero-filled vector that the base hands out while locked.
 */
#include "engine/graphics/IndexBufferOpenGL.h"

namespace Orv2 {

IndexBufferOpenGL::IndexBufferOpenGL(unsigned int indexCount)
    : IndexBuffer(indexCount), m_Indices(indexCount, 0)
{
    SetStorage(m_Indices.empty() ? nullptr : m_Indices.data());
}

} // namespace Orv2
