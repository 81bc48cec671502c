/*
 * Tracks the size, fill position and single lock flag of an index buffer whose memory a subclass
 * supplies.
 */
#include "engine/graphics/IndexBuffer.h"

namespace Orv2 {

// The buffer size is in bytes: 100 indices give 200.
IndexBuffer::IndexBuffer(unsigned int indexCount)
    : m_IndexSize(sizeof(std::uint16_t)), m_BufferSize(sizeof(std::uint16_t) * indexCount),
      m_IndexCount(indexCount)
{
}

bool IndexBuffer::Lock(bool discard)
{
    if (discard)
        m_Used = 0;
    if (m_Locked)
        return false;
    m_Locked = true;
    return true;
}

bool IndexBuffer::Unlock()
{
    if (!m_Locked)
        return false;
    m_Locked = false;
    return true;
}

} // namespace Orv2
