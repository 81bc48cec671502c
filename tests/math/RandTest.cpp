/*
 * Pins the generator to the sequence of the well-known java.util.Random algorithm, then checks
 * what the derived draws make of it. Next(32) is the base: most tests compare floats, bytes or
 * ranged integers with raw draws from the same seed. Each call moves the state on, so a test that
 * needs a known draw starts a fresh generator or keeps a twin in step.
 */
#include "engine/math/Rand.h"

#include <gtest/gtest.h>

#include <climits>

TEST(Rand, SeedFortyTwoGivesThePublishedSequence)
{
    Orv2::Rand rand(42);
    EXPECT_EQ(rand.Next(32), -1170105035);
    EXPECT_EQ(rand.Next(32), 234785527);

    // The tolerance is smaller than the gap between neighbouring floats here, 2^-24, so the value
    // must match exactly.
    EXPECT_NEAR(Orv2::Rand(42).NextFloat(), 0.7275637f, 5e-8f);
    EXPECT_DOUBLE_EQ(Orv2::Rand(42).NextDouble(), 0.7275636800328681);
    // The first draw times 2^32 plus the second: -1170105035 * 4294967296 + 234785527.
    EXPECT_EQ(Orv2::Rand(42).NextLong(), -5025562857975149833LL);

    Orv2::Rand bits(42);
    // These match the top bit of each draw: the first draw is negative, giving true, and the
    // second is positive, giving false.
    const bool expected[] = {true, false, true, false, false, true, false, true};
    for (bool e : expected)
        EXPECT_EQ(bits.NextBoolean(), e);

    Orv2::Rand negative(-7);
    EXPECT_EQ(negative.Next(32), 1155869324);
    EXPECT_EQ(negative.Next(32), -423064701);
}

TEST(Rand, SetSeedRepeatsTheSequenceOfAFreshGenerator)
{
    Orv2::Rand used(1234);
    for (int i = 0; i < 5; ++i)
        used.Next(17);
    used.SetSeed(99);
    Orv2::Rand fresh(99);
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(used.Next(32), fresh.Next(32)) << "draw " << i;

    // The copy takes over the current state and then advances on its own; with shared state the
    // two results would differ.
    Orv2::Rand copy(used);
    EXPECT_EQ(copy.NextLong(), used.NextLong());
}

TEST(Rand, GetIntIsTheFlooredModuloOfAFullDraw)
{
    // Rand(42)'s first draws are -1170105035 and 234785527.
    const struct { int low, high, first, second; } cases[] = {
        {0, 10, 5, 7},
        {10, 0, 5, 7},          // high < low: (high, low]
        {-5, 5, 0, 2},
        {5, 6, 5, 5},
        {7, 7, 7, 7},           // equal bounds answer the bound
    };
    for (const auto& c : cases) {
        Orv2::Rand rand(42);
        EXPECT_EQ(rand.GetInt(c.low, c.high), c.first) << c.low << ".." << c.high;
        EXPECT_EQ(rand.GetInt(c.low, c.high), c.second) << c.low << ".." << c.high;
    }
}

TEST(Rand, GetIntStaysInRangeForExtremeBounds)
{
    // The span from INT_MIN to INT_MAX is 4294967295, which does not fit in an int, so the range
    // arithmetic must not overflow.
    const struct { int low, high; } cases[] = {
        {3, 0}, {INT_MIN, INT_MAX}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MIN + 1},
        {INT_MAX - 1, INT_MAX}, {-1, INT_MAX}, {INT_MIN, 0},
    };
    for (const auto& c : cases) {
        Orv2::Rand rand(7);
        for (int i = 0; i < 2000; ++i) {
            const long long value = rand.GetInt(c.low, c.high);
            if (c.high > c.low) {
                ASSERT_GE(value, c.low);
                ASSERT_LT(value, c.high);
            } else {
                ASSERT_GT(value, c.high);
                ASSERT_LE(value, c.low);
            }
        }
    }
}

TEST(Rand, NextBytesUsesLowBytesOfEachDrawFirst)
{
    Orv2::Rand rand(42);
    Orv2::Rand twin(42);
    char bytes[7] = {};
    rand.NextBytes(bytes, 6);

    // Unsigned values make the shifts fill with zeros, even though the first draw is negative.
    const unsigned first = static_cast<unsigned>(twin.Next(32));
    const unsigned second = static_cast<unsigned>(twin.Next(32));
    const unsigned expected[] = {first & 0xFF, (first >> 8) & 0xFF, (first >> 16) & 0xFF, first >> 24,
                                 second & 0xFF, (second >> 8) & 0xFF};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(static_cast<unsigned char>(bytes[i]), expected[i]) << "byte " << i;
    EXPECT_EQ(bytes[6], 0);
    // The partial group spent a whole draw.
    EXPECT_EQ(rand.Next(32), twin.Next(32));

    // A length of zero or less writes nothing and spends no draw, so the twins stay in step.
    rand.NextBytes(bytes, 0);
    rand.NextBytes(bytes, -3);
    EXPECT_EQ(rand.Next(32), twin.Next(32));
}

TEST(Rand, FloatsAndDoublesStayBelowOne)
{
    Orv2::Rand rand(3);
    for (int i = 0; i < 10000; ++i) {
        const float f = rand.NextFloat();
        const double d = rand.NextDouble();
        ASSERT_GE(f, 0.0f);
        // A value just under 1 could round up to 1.0f on conversion to float, so the upper end is
        // checked strictly.
        ASSERT_LT(f, 1.0f);
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
}
