#pragma once

#include "engine/core/BaseObject.h"
#include "engine/graphics/BlendMode.h"
#include "engine/graphics/Color.h"

#include <cstdint>

namespace Orv2 {

class ImageData;
class IndexBuffer;
class VertexBuffer;
struct Vertex;

/// What one draw asks of the renderer and where its data lies in the shared
/// buffers. Slices are held by value and reused from frame to frame, so a field
/// that a kind of draw does not set keeps what the slice held before.
class VertexBufferSlice : public BaseObject {
    ORV_RTTI("VertexBufferSlice", &BaseObject::rtti)
public:
    enum eKind : int {
        KIND_CLEAR = 0,
        KIND_TRIANGLES = 1,
        KIND_LINES = 2,
    };
    /// Triangles: 0 indexed list, 1 strip, 2 fan. Lines: 0 separate segments, 1 connected strip.
    enum ePrimitive : int {
        PRIMITIVE_LIST = 0,
        PRIMITIVE_STRIP = 1,
        PRIMITIVE_FAN = 2,
    };

    VertexBufferSlice() = default;
    VertexBufferSlice(VertexBufferSlice const&) = default;
    VertexBufferSlice& operator=(VertexBufferSlice const&) = default;

    /// Takes the next vertices and indices of the shared buffers for this slice.
    /// Fails, leaving the slice with empty ranges and no buffers, when a buffer
    /// that is asked for is missing or unlocked, when the vertices do not fit, or
    /// when the indices would reach the end of the index buffer (its last index
    /// is never handed out). A slice of no vertices and no indices always gets
    /// its place.
    bool Reserve(VertexBuffer* vertices, IndexBuffer* indices, unsigned int vertexCount,
                 unsigned int indexCount);

    /// The slice's first vertex in the locked buffer; null without a buffer or lock.
    Vertex* GetCurrentVertices() const;
    /// The slice's first index in the locked buffer; null without a buffer or lock.
    std::uint16_t* GetCurrentIndices() const;

    /// Whether next can be drawn together with this slice by adding its counts:
    /// same buffers and kind; clears of equal colour; other kinds with equal
    /// texture, blend mode and blending and indexed lists only, whose ranges
    /// follow this slice's directly.
    bool IsBatchableWith(VertexBufferSlice const& next) const;

    int kind = KIND_TRIANGLES;
    int primitive = PRIMITIVE_LIST;
    ImageData* texture = nullptr; ///< not owned
    eBlendMode blendMode = BLENDMODE_ALPHA;
    bool alphaBlend = true;
    Color clearColor;
    int firstVertex = 0;
    int vertexCount = 0;
    int firstIndex = 0;
    int indexCount = 0;
    VertexBuffer* vertexBuffer = nullptr; ///< null: the slice got no room
    IndexBuffer* indexBuffer = nullptr;   ///< null for draws without indices or without room
};

} // namespace Orv2
