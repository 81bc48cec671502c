/*
 * Hands out consecutive ranges of the shared vertex and index buffers and decides which
 * neighbouring draws can be merged. Reserve must run while the buffers it takes from are locked,
 * and the ranges it records are what IsBatchableWith later compares.
 */
#include "engine/graphics/VertexBufferSlice.h"

#include <cstdint>

namespace Orv2 {

bool VertexBufferSlice::Reserve(VertexBuffer* vertices, IndexBuffer* indices,
                                unsigned int vertexCount_, unsigned int indexCount_)
{
    // Both buffers are tested before either used count moves, so a failure takes nothing from
    // them. With 100 indices and 94 used, 5 more fit but 6 do not, since 94 + 6 is not below 100.
    if (!Fits(vertices, indices, vertexCount_, indexCount_)) {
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

bool VertexBufferSlice::IsBatchableWith(VertexBufferSlice const& next) const
{
    if (vertexBuffer != next.vertexBuffer || indexBuffer != next.indexBuffer || kind != next.kind)
        return false;
    // Clears are compared by colour alone, as their ranges do not matter.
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
