/*
 * Checks the geometry, motion and random helpers with small inputs whose results can be worked out
 * by hand. Most tests pair the ordinary case with the degenerate one: a zero divisor, a segment
 * without length, an empty polygon or weights that are all zero. The weighted pick also needs the
 * Random singleton, which its test creates and removes itself.
 */
#include "engine/math/GameMath.h"

#include "engine/math/PolygonF.h"
#include "engine/math/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using Orv2::GameMath;
using Orv2::PointF;

namespace {

constexpr float PI = 3.14159265358979f;

} // namespace

TEST(GameMath, IntegerModuloTakesTheDivisorsSign)
{
    // The plain remainder of -1 by 3 is -1 in C++; adding the divisor gives the expected 2. A
    // divisor of 0 yields 0, and INT_MIN by -1 is listed because its plain remainder overflows.
    const struct { int a, b, expected; } cases[] = {
        {-1, 3, 2}, {1, -3, -2}, {-3, 3, 0}, {4, 3, 1}, {-4, -3, -1}, {7, 0, 0}, {INT_MIN, -1, 0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(GameMath::Mod(c.a, c.b), c.expected) << c.a << " mod " << c.b;
}

TEST(GameMath, FloatModuloTakesTheDivisorsSign)
{
    // -7 needs two turns of 6.2831855 to become positive: 12.566371 - 7 = 5.566371.
    const struct { float a, b, expected; } cases[] = {
        {-0.5f, 2, 1.5f}, {0.5f, -2, -1.5f}, {7, 6.2831855f, 0.7168145f},
        {-7, 6.2831855f, 5.566371f}, {-3, -2, -1}, {4, 2, 0},
    };
    for (auto const& c : cases)
        EXPECT_NEAR(GameMath::Mod(c.a, c.b), c.expected, 1e-5f) << c.a << " mod " << c.b;
    // Unlike the integer version, a zero divisor gives NaN here and not 0.
    EXPECT_TRUE(std::isnan(GameMath::Mod(1.0f, 0.0f)));
}

TEST(GameMath, FindNearestPointOnASegment)
{
    // The result is 0 beside the segment, negative before its start and positive past its end. The
    // values are scaled by the segment's length of 10: -3 * 10 = -30 and (12 - 10) * 10 = 20.
    const struct { PointF p; PointF nearest; float result; } cases[] = {
        {{5, 5}, {5, 0}, 0}, {{-3, 1}, {0, 0}, -30}, {{12, 0}, {10, 0}, 20},
    };
    PointF const a(0, 0);
    PointF const b(10, 0);
    for (auto const& c : cases) {
        PointF out;
        EXPECT_EQ(GameMath::FindNearestPoint(c.p, a, b, &out), c.result) << c.p.x;
        EXPECT_EQ(out, c.nearest) << c.p.x;
    }
    // The output is also the segment's end point, so the function must not write it before it has
    // finished reading.
    PointF inPlace(10, 10);
    GameMath::FindNearestPoint(PointF(5, 5), PointF(0, 0), inPlace, &inPlace);
    EXPECT_EQ(inPlace, PointF(5, 5));
    PointF onDot;
    // A segment without length must give its one point and 0, not the outcome of a division by
    // zero.
    EXPECT_EQ(GameMath::FindNearestPoint(PointF(3, 3), a, a, &onDot), 0.0f);
    EXPECT_EQ(onDot, a);
}

TEST(GameMath, LineAngleAndDistances)
{
    EXPECT_FLOAT_EQ(GameMath::CalcLineAngle(-1, 0), PI);
    EXPECT_FLOAT_EQ(GameMath::CalcLineAngle(-1, -1), -3 * PI / 4);
    EXPECT_FLOAT_EQ(GameMath::CalcLineAngle(0, 2), PI / 2);
    EXPECT_EQ(GameMath::CalcDistance(0, 0, 1, 1), 1);
    EXPECT_EQ(GameMath::CalcDistance(0, 0, 30000, 40000), 50000); // squares beyond 32 bits
    // Each axis differs by 4000000000, more than an int holds, and the distance is capped at
    // INT_MAX.
    EXPECT_EQ(GameMath::CalcDistance(-2000000000, -2000000000, 2000000000, 2000000000), INT_MAX);
    EXPECT_FLOAT_EQ(GameMath::CalcDistance(0.0f, 0.0f, 3.0f, 4.0f), 5.0f);
    float nx = 1;
    float ny = 1;
    // The direction (0, 2) turned a quarter and scaled to length 1 gives (-1, 0). Two equal points
    // have no direction and give (0, 0), overwriting the earlier values.
    GameMath::CalcNormal(0, 0, 0, 2, nx, ny);
    EXPECT_EQ(PointF(nx, ny), PointF(-1, 0));
    GameMath::CalcNormal(1, 1, 1, 1, nx, ny);
    EXPECT_EQ(PointF(nx, ny), PointF(0, 0));
}

TEST(GameMath, ApproachStopsAtTheTarget)
{
    float position = 0;
    float speed = 0;
    int steps = 0;
    // The target must be met exactly in both position and speed; the step limit ends the loop if
    // it never is.
    while ((position != 100 || speed != 0) && steps < 1000) {
        GameMath::CalculateNewSpeedAndPosition(16, position, 100, speed, 200, 400, 400, false);
        ++steps;
    }
    EXPECT_EQ(position, 100);
    EXPECT_EQ(speed, 0);
    EXPECT_LT(steps, 100);

    // Too fast to stop in time: braking, not accelerating.
    float p = 0;
    float s = 100;
    // Stopping from 100 at 400 takes 100 * 100 / 800 = 12.5, more than the 10 left. Braking for
    // 100 ms takes off 40, which leaves 60.
    GameMath::CalculateNewSpeedAndPosition(100, p, 10, s, 200, 400, 400, true);
    EXPECT_EQ(s, 60);
}

TEST(GameMath, SplineSamplesComeNewestFirst)
{
    Orv2::OrvVector<float> out;
    out.push_back(-1);
    // Four steps give five samples, placed in front of the -1 already there, so the list grows to
    // six.
    Orv2::ComputeSpline(0, 4, 0, 0, 4, out);
    ASSERT_EQ(out.size(), 6);
    EXPECT_FLOAT_EQ(out[0], 4);
    EXPECT_FLOAT_EQ(out[2], 2);
    EXPECT_FLOAT_EQ(out[4], 0);
    EXPECT_EQ(out[5], -1);

    Orv2::OrvVector<float> none;
    Orv2::ComputeSpline(0, 1, 0, 0, 0, none);
    Orv2::ComputeSpline(0, 1, 0, 0, -3, none);
    EXPECT_TRUE(none.empty());
}

TEST(GameMath, ContractInnerPolygonMovesRightAndBottomSidesIn)
{
    Orv2::PolygonF square(Orv2::RectangleF(0, 0, 10, 10));
    GameMath::ContractInnerPolygon(square);
    const PointF expected[] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PointF(square.Get(i)), expected[i]) << i;

    Orv2::PolygonF dots; // repeated points have no direction to move along
    dots.Add(Orv2::PolygonPointF(1, 1));
    dots.Add(Orv2::PolygonPointF(1, 1));
    GameMath::ContractInnerPolygon(dots);
    EXPECT_EQ(PointF(dots.Get(0)), PointF(1, 1));
    Orv2::PolygonF empty;
    GameMath::ContractInnerPolygon(empty);
}

TEST(GameMath, SmoothenPolygonInsertsCurvePointsBetweenTheVertices)
{
    Orv2::PolygonF const square(Orv2::RectangleF(0, 0, 10, 10));
    // With 3 steps, 4 + 3 * 2 = 10 points come out and the old vertices sit at 0, 3, 6 and 9.
    for (int steps : {3, 4, 7}) {
        Orv2::PolygonF smooth;
        GameMath::SmoothenPolygon(square, smooth, steps, false);
        // Every edge up to the last vertex gets steps - 1 new points; the
        // original vertices stay where they were.
        ASSERT_EQ(smooth.GetPointCount(), 4 + 3 * (steps - 1)) << steps;
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(PointF(smooth.Get(k * steps)), PointF(square.Get(k))) << steps;
        for (int i = 1; i < smooth.GetPointCount(); ++i)
            EXPECT_NE(PointF(smooth.Get(i)), PointF(smooth.Get(i - 1))) << steps << " at " << i;
    }
    Orv2::PolygonF inPlace(square);
    GameMath::SmoothenPolygon(inPlace, 2, true);
    EXPECT_EQ(inPlace.GetPointCount(), 7);
    Orv2::PolygonF beyond;
    GameMath::SmoothenPolygon(square, beyond, 9, 20, 2, false); // first beyond the polygon
    EXPECT_GT(beyond.GetPointCount(), 0);
}

TEST(GameMath, WeightedPickFollowsTheWeightsAndSurvivesZeroWeights)
{
    Orv2::Random::CreateInstance();
    // A fixed seed makes the counts the same on each run.
    Orv2::Random::g_Instance->SetSeed(42);
    int const weights[] = {0, 3, 0, 1};
    int counts[4] = {};
    for (int i = 0; i < 4000; ++i)
        ++counts[Orv2::GameMath::GetRandomFromDistribution(weights, 4)];
    EXPECT_EQ(counts[0], 0);
    EXPECT_EQ(counts[2], 0);
    // The weights 3 and 1 add up to 4, so index 1 should come up in about 3 of 4 picks.
    EXPECT_NEAR(counts[1] / 4000.0, 0.75, 0.05);

    int const zeros[] = {0, 0, 0};
    // With nothing to weigh, the pick falls to the last index and stays within the array.
    EXPECT_EQ(Orv2::GameMath::GetRandomFromDistribution(zeros, 3), 2);
    Orv2::Random::RemoveInstance();
}
