#pragma once

#include "engine/core/BaseObject.h"
#include "engine/graphics/BlendMode.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"

#include <cstdint>

namespace Orv2 {

class ImageData;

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

    /// Takes the next vertices and indices of the slice's own buffers onto its
    /// end when its ranges end where the buffers' used parts do and the rules of
    /// Reserve let them fit; changes nothing otherwise. Only for slices with
    /// indices. Always inlined: every sprite of a run goes through it, and the
    /// compiler would otherwise call it from the draws' larger functions.
    [[gnu::always_inline]] bool Extend(unsigned int moreVertices, unsigned int moreIndices)
    {
        if (!vertexBuffer || !indexBuffer || moreIndices == 0 ||
            vertexBuffer->GetUsed() != static_cast<unsigned int>(firstVertex + vertexCount) ||
            indexBuffer->GetUsed() != static_cast<unsigned int>(firstIndex + indexCount) ||
            !Fits(vertexBuffer, indexBuffer, moreVertices, moreIndices))
            return false;
        vertexBuffer->SetUsed(vertexBuffer->GetUsed() + moreVertices);
        indexBuffer->SetUsed(indexBuffer->GetUsed() + moreIndices);
        vertexCount += static_cast<int>(moreVertices);
        indexCount += static_cast<int>(moreIndices);
        return true;
    }

    /// The slice's first vertex in the locked buffer; null without a buffer or lock.
    Vertex* GetCurrentVertices() const
    {
        Vertex* const all = vertexBuffer ? vertexBuffer->GetLockedVertices() : nullptr;
        return all ? all + firstVertex : nullptr;
    }
    /// The slice's first index in the locked buffer; null without a buffer or lock.
    std::uint16_t* GetCurrentIndices() const
    {
        std::uint16_t* const all = indexBuffer ? indexBuffer->GetLockedIndices() : nullptr;
        return all ? all + firstIndex : nullptr;
    }

    /// Whether next can be drawn together with this slice by adding its counts:
    /// same buffers and kind; clears of equal colour; other kinds with equal
    /// texture, blend mode and blending and indexed lists only, whose ranges
    /// follow this slice's directly.
    bool IsBatchableWith(VertexBufferSlice const& next) const;

    int kind = KIND_TRIANGLES;
    int primitive = PRIMITIVE_LIST;
    ImageData* texture = nullptr; ///< not owned: the batch that draws the slice holds it
    eBlendMode blendMode = BLENDMODE_ALPHA;
    bool alphaBlend = true;
    Color clearColor;
    int firstVertex = 0;
    int vertexCount = 0;
    int firstIndex = 0;
    int indexCount = 0;
    VertexBuffer* vertexBuffer = nullptr; ///< null: the slice got no room
    IndexBuffer* indexBuffer = nullptr;   ///< null for draws without indices or without room

private:
    /// Whether the next vertexCount vertices and indexCount indices are free;
    /// the last index of the buffer is never handed out.
    static bool Fits(VertexBuffer const* vertices, IndexBuffer const* indices,
                     unsigned int vertexCount, unsigned int indexCount)
    {
        // 64-bit sums, so that a huge request cannot wrap around and pass the test.
        if (vertexCount > 0 &&
            !(vertices && vertices->IsLocked() &&
              std::uint64_t(vertices->GetUsed()) + vertexCount <= vertices->GetVertexCount()))
            return false;
        return indexCount == 0 ||
               (indices && indices->IsLocked() &&
                std::uint64_t(indices->GetUsed()) + indexCount < indices->GetIndexCount());
    }
};

} // namespace Orv2
