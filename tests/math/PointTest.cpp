/*
 * Checks normalising, including a vector of zero length, and rounding down of points.
 */
#include "engine/math/Point.h"

#include <gtest/gtest.h>

using Orv2::PointF;

TEST(Point, NormalizeKeepsAZeroVectorZero)
{
    PointF zero(0.0f, 0.0f);
    zero.Normalize();
    EXPECT_EQ(zero, PointF(0.0f, 0.0f));

    PointF p(3.0f, 4.0f);
    EXPECT_FLOAT_EQ(p.Length(), 5.0f);
    p.Normalize();
    EXPECT_FLOAT_EQ(p.x, 0.6f);
    EXPECT_FLOAT_EQ(p.y, 0.8f);
}

TEST(Point, RoundDownFloorsTowardsNegative)
{
    PointF p(2.7f, -0.5f);
    // Truncation would turn -0.5 into 0 instead of -1.
    p.RoundDown();
    EXPECT_EQ(p, PointF(2.0f, -1.0f));
}
