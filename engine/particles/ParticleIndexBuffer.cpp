/*
 * Sizes the index storage once; the bytes start at zero.
 */
#include "engine/particles/ParticleIndexBuffer.h"

namespace Orv2 {

ParticleIndexBuffer::ParticleIndexBuffer(std::size_t byteCount) : m_Bytes(byteCount) {}

} // namespace Orv2
