/*
 * Allocates the vertex bytes up front, all set to zero.
 */
#include "engine/particles/ParticleVertexBuffer.h"

namespace Orv2 {

ParticleVertexBuffer::ParticleVertexBuffer(std::size_t byteCount) : m_Bytes(byteCount) {}

} // namespace Orv2
