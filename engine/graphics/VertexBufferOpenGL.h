#pragma once

#include "engine/graphics/VertexBuffer.h"

#include <vector>

namespace Orv2 {

/// The vertex buffer of the OpenGL renderer: plain memory that the renderer
/// reads from (no device storage).
class VertexBufferOpenGL : public VertexBuffer {
    ORV_RTTI("VertexBufferOpenGL", &VertexBuffer::rtti)
public:
    explicit VertexBufferOpenGL(unsigned int vertexCount);

    /// The storage as the renderer reads it when it draws, after the batch
    /// that wrote it has unlocked the buffer.
    Vertex const* GetVertices() const { return m_Vertices.data(); }

protected:
    bool DoLock(bool readOnly) override;
    bool DoUnlock() override { return true; }

private:
    std::vector<Vertex> m_Vertices;
};

} // namespace Orv2
