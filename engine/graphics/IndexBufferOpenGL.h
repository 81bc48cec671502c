#pragma once

#include "engine/graphics/IndexBuffer.h"

#include <vector>

namespace Orv2 {

/// The index buffer of the OpenGL renderer: plain memory that the renderer
/// reads from (no device storage).
class IndexBufferOpenGL : public IndexBuffer {
    ORV_RTTI("IndexBufferOpenGL", &IndexBuffer::rtti)
public:
    explicit IndexBufferOpenGL(unsigned int indexCount);

    /// The storage as the renderer reads it when it draws, after the batch
    /// that wrote it has unlocked the buffer.
    std::uint16_t const* GetIndices() const { return m_Indices.data(); }

private:
    std::vector<std::uint16_t> m_Indices;
};

} // namespace Orv2
