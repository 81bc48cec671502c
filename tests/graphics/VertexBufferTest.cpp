/*
 * Checks the lock rules of the vertex buffer and its used count, which tells how much has been
 * handed out. An outermost lock decides whether that count is kept or rewound to zero; nested
 * locks only add to the lock count. The memory for writing exists from the first lock to the
 * matching unlock.
 */
#include "engine/graphics/VertexBufferOpenGL.h"

#include <gtest/gtest.h>

using namespace Orv2;

TEST(VertexBuffer, HoldsItsVerticesOnlyWhileLocked)
{
    VertexBufferOpenGL buffer(100);
    EXPECT_EQ(buffer.GetVertexSize(), 24u);
    EXPECT_EQ(buffer.GetBufferSize(), 2400u);
    EXPECT_EQ(buffer.GetLockedVertices(), nullptr);
    ASSERT_TRUE(buffer.Lock(true));
    EXPECT_NE(buffer.GetLockedVertices(), nullptr);
    EXPECT_TRUE(buffer.Unlock());
    EXPECT_EQ(buffer.GetLockedVertices(), nullptr);
}

TEST(VertexBuffer, OnlyAFirstDiscardingLockRewinds)
{
    VertexBufferOpenGL buffer(100);
    // The count can be set without a lock, and a nonzero value makes a rewind visible.
    buffer.SetUsed(40);
    ASSERT_TRUE(buffer.Lock(false));
    EXPECT_EQ(buffer.GetUsed(), 40u) << "a keeping lock leaves the ranges in place";
    buffer.Unlock();

    ASSERT_TRUE(buffer.Lock(true));
    EXPECT_EQ(buffer.GetUsed(), 0u);
    buffer.SetUsed(12);
    // A nested batch locks again: whether it discards or not, nothing moves.
    EXPECT_TRUE(buffer.Lock(true));
    EXPECT_TRUE(buffer.Lock(false));
    EXPECT_EQ(buffer.GetUsed(), 12u);
    EXPECT_EQ(buffer.GetLockCount(), 3);
}

TEST(VertexBuffer, DiscardingLockFailsInsideAKeepingOne)
{
    VertexBufferOpenGL buffer(100);
    buffer.SetUsed(7);
    ASSERT_TRUE(buffer.Lock(false));
    // Discarding would give up the 7 vertices the outer lock promised to keep. The refused lock
    // isn't counted, so it needs no Unlock.
    EXPECT_FALSE(buffer.Lock(true));
    EXPECT_EQ(buffer.GetUsed(), 7u);
    EXPECT_EQ(buffer.GetLockCount(), 1);
}

TEST(VertexBuffer, AnswersTheInterfaceRecordWithItsLock)
{
    VertexBufferOpenGL buffer(1);
    Interface* const part = buffer.QueryInterface(Interface::rtti);
    // The cast picks the lock part within the buffer, whose address may differ from the buffer's
    // own. QueryBaseObject leads back to the whole object.
    EXPECT_EQ(part, static_cast<Lockable*>(&buffer));
    EXPECT_EQ(part->QueryBaseObject(), &buffer);
}
