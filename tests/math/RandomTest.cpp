/*
 * Checks that the shared generator draws the same numbers as a plain Rand, and that its global
 * instance can be created and removed.
 */
#include "engine/math/Random.h"

#include <gtest/gtest.h>

TEST(Random, IsARandWithTheSameSequence)
{
    Orv2::Random random(42);
    Orv2::Rand rand(42);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(random.Next(32), rand.Next(32));
}

TEST(Random, CreateInstanceMakesTheGlobalGenerator)
{
    // Needs a global pointer that is still null, which is why the test removes the instance again
    // at its end.
    ASSERT_EQ(Orv2::iInstance<Orv2::Random>::g_Instance, nullptr);
    Orv2::Random* random = Orv2::iInstance<Orv2::Random>::CreateInstance();
    EXPECT_EQ(Orv2::iInstance<Orv2::Random>::g_Instance, random);
    EXPECT_EQ(random->GetRefCount(), 1);
    const int value = random->GetInt(0, 6);
    EXPECT_GE(value, 0);
    EXPECT_LT(value, 6);
    Orv2::iInstance<Orv2::Random>::RemoveInstance();
    EXPECT_EQ(Orv2::iInstance<Orv2::Random>::g_Instance, nullptr);
}
