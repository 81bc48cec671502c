/*
 * Checks how a slice claims consecutive ranges from a shared vertex buffer and index buffer, and
 * when two slices may be drawn as one. Reserve reads the buffers' used counts, hands out the next
 * free range and advances the counts, so each slice starts where the last successful one ended.
 * Vertices can only be claimed while the buffer is locked, and a refused request leaves the counts
 * alone. The merging test fills slices by hand, since IsBatchableWith needs no reservation.
 */
#include "engine/graphics/VertexBufferSlice.h"

#include "engine/graphics/IndexBufferOpenGL.h"
#include "engine/graphics/VertexBufferOpenGL.h"
#include "GraphicsTestDoubles.h"

#include <gtest/gtest.h>

using namespace Orv2;

namespace {

class SliceReservation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Reserve refuses vertices or indices from an unlocked buffer, so both are locked before
        // each test body starts.
        ASSERT_TRUE(vertices.Lock(true));
        ASSERT_TRUE(indices.Lock(true));
    }

    VertexBufferOpenGL vertices{40000};
    IndexBufferOpenGL indices{60000};
    VertexBufferSlice slice;
};

} // namespace

TEST_F(SliceReservation, QuadsFillTheIndexBufferBeforeTheVertexBuffer)
{
    // 9999 quads use 9999 * 4 = 39996 vertices and 9999 * 6 = 59994 indices. The last one
    // therefore starts at 9998 * 4 = 39992 and 9998 * 6 = 59988.
    for (int i = 0; i < 9999; ++i)
        ASSERT_TRUE(slice.Reserve(&vertices, &indices, 4, 6)) << "quad " << i;
    EXPECT_EQ(slice.firstVertex, 39992);
    EXPECT_EQ(slice.firstIndex, 59988);

    // 59994 + 6 reaches the index count although 4 more vertices would fit.
    EXPECT_FALSE(slice.Reserve(&vertices, &indices, 4, 6));
    // The slice still held the last quad's range. A refusal empties it, so a caller that ignores
    // the result can't draw that range twice.
    EXPECT_EQ(slice.vertexBuffer, nullptr);
    EXPECT_EQ(slice.indexBuffer, nullptr);
    EXPECT_EQ(slice.vertexCount, 0);
    EXPECT_EQ(slice.indexCount, 0);
    EXPECT_EQ(vertices.GetUsed(), 39996u) << "a failed reservation takes nothing";
    EXPECT_EQ(indices.GetUsed(), 59994u);

    // The vertex buffer, unlike the index buffer, may be filled to its last entry.
    ASSERT_TRUE(slice.Reserve(&vertices, &indices, 4, 0));
    EXPECT_EQ(slice.firstVertex, 39996);
    EXPECT_EQ(vertices.GetUsed(), 40000u);
    // With no indices requested the slice carries no index buffer, even though a locked one was
    // passed.
    EXPECT_EQ(slice.indexBuffer, nullptr);
}

TEST_F(SliceReservation, ASmallerDrawAfterAFailureFollowsTheLastSuccess)
{
    ASSERT_TRUE(slice.Reserve(&vertices, &indices, 10, 24));
    // Only 39990 vertices are left, so this fails without moving either count, and the next draw
    // starts at 10 and 24.
    EXPECT_FALSE(slice.Reserve(&vertices, &indices, 40000, 6));
    ASSERT_TRUE(slice.Reserve(&vertices, &indices, 3, 3));
    EXPECT_EQ(slice.firstVertex, 10);
    EXPECT_EQ(slice.firstIndex, 24);
    EXPECT_EQ(slice.vertexBuffer, &vertices);
    EXPECT_EQ(slice.indexBuffer, &indices);
}

TEST_F(SliceReservation, HugeRequestsDoNotWrapAround)
{
    vertices.SetUsed(100);
    // In 32 bits 100 + 0xFFFFFFF0 wraps to 84, which would seem to fit into 40000.
    EXPECT_FALSE(slice.Reserve(&vertices, &indices, 0xFFFFFFF0u, 0));
    // Here the vertices fit and the index count alone is refused, yet the vertex count must stay
    // at 100: both checks come before anything is taken.
    EXPECT_FALSE(slice.Reserve(&vertices, &indices, 4, 0xFFFFFFFFu));
    EXPECT_EQ(vertices.GetUsed(), 100u);
}

TEST(VertexBufferSlice, UnlockedOrMissingBuffersGiveNoRoom)
{
    VertexBufferOpenGL vertices(100);
    IndexBufferOpenGL indices(150);
    VertexBufferSlice slice;
    EXPECT_FALSE(slice.Reserve(&vertices, &indices, 4, 0));
    ASSERT_TRUE(vertices.Lock(true));
    EXPECT_FALSE(slice.Reserve(&vertices, &indices, 4, 6)) << "the index buffer is unlocked";
    EXPECT_FALSE(slice.Reserve(&vertices, nullptr, 4, 6));
    EXPECT_FALSE(slice.Reserve(nullptr, &indices, 4, 0));
    // Two of the refused calls had a locked vertex buffer with room for 4, so a zero here shows
    // that the vertices aren't taken ahead of the index check.
    EXPECT_EQ(vertices.GetUsed(), 0u);
}

TEST(VertexBufferSlice, AClearAlwaysGetsItsPlace)
{
    VertexBufferOpenGL vertices(100);
    IndexBufferOpenGL indices(150);
    VertexBufferSlice slice;
    // Zero vertices and zero indices succeed without a lock, whereas 4 vertices would be refused.
    // The slice still gets its vertex buffer.
    ASSERT_TRUE(slice.Reserve(&vertices, &indices, 0, 0));
    EXPECT_EQ(slice.vertexBuffer, &vertices);
    EXPECT_EQ(slice.indexBuffer, nullptr);
    EXPECT_EQ(slice.GetCurrentVertices(), nullptr) << "nothing to write without a lock";
}

TEST(VertexBufferSlice, PointsIntoTheLockedBuffers)
{
    VertexBufferOpenGL vertices(100);
    IndexBufferOpenGL indices(150);
    ASSERT_TRUE(vertices.Lock(true));
    ASSERT_TRUE(indices.Lock(true));
    VertexBufferSlice first;
    VertexBufferSlice second;
    ASSERT_TRUE(first.Reserve(&vertices, &indices, 4, 6));
    ASSERT_TRUE(second.Reserve(&vertices, &indices, 3, 3));
    // The first slice took 4 vertices and 6 indices, so the second one's pointers lie that many
    // elements past the start of the locked memory.
    EXPECT_EQ(second.GetCurrentVertices(), vertices.GetLockedVertices() + 4);
    EXPECT_EQ(second.GetCurrentIndices(), indices.GetLockedIndices() + 6);
    vertices.Unlock();
    indices.Unlock();
    // The pointers follow the buffers' present lock state, so a slice that outlives the lock
    // yields null and not a stale address.
    EXPECT_EQ(second.GetCurrentVertices(), nullptr);
    EXPECT_EQ(second.GetCurrentIndices(), nullptr);
}

TEST(VertexBufferSlice, MergesOnlyNeighboursThatDrawAlike)
{
    VertexBufferOpenGL vertices(100);
    IndexBufferOpenGL indices(150);
    GraphicsTest::MemoryImageData sheet(8, 8);
    GraphicsTest::MemoryImageData other(8, 8);

    // Each such slice covers 4 vertices and 6 indices, so the direct neighbour of (0, 0) starts at
    // (4, 6).
    auto triangles = [&](int firstVertex, int firstIndex) {
        VertexBufferSlice s;
        s.kind = VertexBufferSlice::KIND_TRIANGLES;
        s.texture = &sheet;
        s.vertexBuffer = &vertices;
        s.indexBuffer = &indices;
        s.firstVertex = firstVertex;
        s.vertexCount = 4;
        s.firstIndex = firstIndex;
        s.indexCount = 6;
        return s;
    };
    auto clear = [&](Color const& colour) {
        VertexBufferSlice s;
        s.kind = VertexBufferSlice::KIND_CLEAR;
        s.clearColor = colour;
        s.vertexBuffer = &vertices;
        return s;
    };

    VertexBufferSlice const base = triangles(0, 0);
    struct Case {
        char const* what;
        VertexBufferSlice first;
        VertexBufferSlice next;
        bool merges;
    };
    std::vector<Case> cases = {
        {"same sheet, directly after", base, triangles(4, 6), true},
        {"clears of one colour", clear(Color::Red), clear(Color::Red), true},
        {"clears of two colours", clear(Color::Red), clear(Color::Blue), false},
        {"a clear and triangles", clear(Color::White), triangles(0, 0), false},
        {"another texture", base, triangles(4, 6), false},
        {"another blend mode", base, triangles(4, 6), false},
        {"another blending flag", base, triangles(4, 6), false},
        {"a strip after a list", base, triangles(4, 6), false},
        {"a list after a strip", base, triangles(4, 6), false},
        {"a nested batch's ranges in between", base, triangles(12, 18), false},
        {"another index buffer", base, triangles(4, 6), false},
    };
    // These rows start out equal to the first, mergeable one. Each gets one changed field, so a
    // refusal can only come from that field. The numbers are positions in the list above and must
    // move along when a row is inserted. Row 9 needs no change: it starts at 12 and 18 where 4 and
    // 6 would be adjacent.
    cases[4].next.texture = &other;
    cases[5].next.blendMode = BLENDMODE_ADDITIVE;
    cases[6].next.alphaBlend = false;
    cases[7].next.primitive = VertexBufferSlice::PRIMITIVE_STRIP;
    cases[8].first.primitive = VertexBufferSlice::PRIMITIVE_STRIP;
    cases[10].next.indexBuffer = nullptr;
    for (auto const& c : cases)
        EXPECT_EQ(c.first.IsBatchableWith(c.next), c.merges) << c.what;

    VertexBufferSlice lines = triangles(0, 0);
    lines.kind = VertexBufferSlice::KIND_LINES;
    lines.indexBuffer = nullptr;
    lines.indexCount = 0;
    VertexBufferSlice moreLines = lines;
    // The first lines cover vertices 0 to 3, so 4 is adjacent. Both index ranges are empty and
    // start at 0.
    moreLines.firstVertex = 4;
    EXPECT_TRUE(lines.IsBatchableWith(moreLines)) << "separate segments merge too";
}
