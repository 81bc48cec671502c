#include "engine/graphics/VertexBufferSlice.h"

#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"

#include <cstdint>

namespace Orv2 {

bool VertexBufferSlice::Reserve(VertexBuffer* vertices, IndexBuffer* indices,
                                unsigned int vertexCount_, unsigned int indexCount_)
{
    // 64-bit sums, so that a huge request cannot wrap around and pass the test.
    bool fits = true;
    if (vertexCount_ > 0) {
        fits = vertices && vertices->IsLocked() &&
               std::uint64_t(vertices->GetUsed()) + vertexCount_ <= vertices->GetVertexCount();
    }
    if (fits && indexCount_ > 0) {
        fits = indices && indices->IsLocked() &&
               std::uint64_t(indices->GetUsed()) + indexCount_ < indices->GetIndexCount();
    }
    if (!fits) {
        firstVertex = vertexCount = 0;
        firstIndex = indexCount = 0;
        vertexBuffer = nullptr;
        indexBuffer = nullptr;
        return false;
    }

    vertexBuffer = vertices;
    vertexCount = static_cast<int>(vertexCount_);
    firstVertex = vertices ? static_cast<int>(vertices->GetUsed()) : 0;
    if (vertices)
        vertices->SetUsed(vertices->GetUsed() + vertexCount_);
    if (indexCount_ > 0) {
        indexBuffer = indices;
        indexCount = static_cast<int>(indexCount_);
        firstIndex = static_cast<int>(indices->GetUsed());
        indices->SetUsed(indices->GetUsed() + indexCount_);
    } else {
        indexBuffer = nullptr;
        indexCount = 0;
        firstIndex = 0;
    }
    return true;
}

Vertex* VertexBufferSlice::GetCurrentVertices() const
{
    Vertex* const all = vertexBuffer ? vertexBuffer->GetLockedVertices() : nullptr;
    return all ? all + firstVertex : nullptr;
}

std::uint16_t* VertexBufferSlice::GetCurrentIndices() const
{
    std::uint16_t* const all = indexBuffer ? indexBuffer->GetLockedIndices() : nullptr;
    return all ? all + firstIndex : nullptr;
}

bool VertexBufferSlice::IsBatchableWith(VertexBufferSlice const& next) const
{
    if (vertexBuffer != next.vertexBuffer || indexBuffer != next.indexBuffer || kind != next.kind)
        return false;
    if (kind == KIND_CLEAR)
        return clearColor == next.clearColor;
    // A batch nested inside another takes the ranges between two of the outer
    // batch's slices; merging across them would draw the nested batch's data.
    bool const adjacent = next.firstVertex == firstVertex + vertexCount &&
                          next.firstIndex == firstIndex + indexCount;
    return adjacent && texture == next.texture && blendMode == next.blendMode &&
           alphaBlend == next.alphaBlend && primitive == PRIMITIVE_LIST &&
           next.primitive == PRIMITIVE_LIST;
}

} // namespace Orv2
