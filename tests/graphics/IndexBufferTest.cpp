/*
 * Tests that an index buffer takes one lock at a time, and what its used count and index pointer
 * are with and without a lock.
 */
#include "engine/graphics/IndexBufferOpenGL.h"

#include <gtest/gtest.h>

using namespace Orv2;

TEST(IndexBuffer, DiscardingLockOfALockedBufferFailsButRewinds)
{
    IndexBufferOpenGL buffer(60);
    ASSERT_TRUE(buffer.Lock(true));
    buffer.SetUsed(30);
    EXPECT_FALSE(buffer.Lock(true));
    EXPECT_EQ(buffer.GetUsed(), 0u);
    EXPECT_TRUE(buffer.IsLocked());
}

TEST(IndexBuffer, HasOneLevelOfLock)
{
    IndexBufferOpenGL buffer(60);
    // 60 indices at two bytes apiece make 120 bytes.
    EXPECT_EQ(buffer.GetBufferSize(), 120u);
    EXPECT_FALSE(buffer.Unlock());
    EXPECT_EQ(buffer.GetLockedIndices(), nullptr);
    buffer.SetUsed(9);
    ASSERT_TRUE(buffer.Lock(false));
    EXPECT_EQ(buffer.GetUsed(), 9u);
    EXPECT_NE(buffer.GetLockedIndices(), nullptr);
    EXPECT_FALSE(buffer.Lock(false));
    EXPECT_TRUE(buffer.Unlock());
    EXPECT_FALSE(buffer.Unlock());
    EXPECT_EQ(buffer.GetLockedIndices(), nullptr);
}
