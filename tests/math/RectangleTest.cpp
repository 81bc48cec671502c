/*
 * Checks rectangles stored as a position and a size, where the size may be negative. Such a
 * rectangle counts as empty in the point and overlap tests, yet growing, edge setters and
 * conversion to a region still work with its real edges. The last tests read rectangles from
 * property nodes, where the order in which keys are applied decides the result.
 */
#include "engine/math/Rectangle.h"

#include "engine/core/SmartPtr.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/math/Region.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using Orv2::RectangleF;
using Orv2::RectangleI;
using Orv2::RegionF;

namespace {

// Compares exactly, so the cases use numbers that floats hold without rounding.
void ExpectRect(RectangleF const& r, float x, float y, float w, float h)
{
    EXPECT_EQ(r.x, x);
    EXPECT_EQ(r.y, y);
    EXPECT_EQ(r.width, w);
    EXPECT_EQ(r.height, h);
}

using Keys = std::vector<std::pair<std::string, std::string>>;

// Stores the values as text, so reading them back also covers number parsing.
Orv2::SmartPtr<Orv2::PropertyNode> NodeOf(Keys const& keys)
{
    Orv2::SmartPtr<Orv2::PropertyNode> node(new Orv2::PropertyNode("rect", "Rect"));
    for (auto const& key : keys)
        node->InsertProperty(new Orv2::PropertyValue(key.first, key.second, true));
    return node;
}

} // namespace

TEST(Rectangle, PointTestIsHalfOpen)
{
    const struct { float px, py; bool inside; } cases[] = {
        {0, 0, true}, {9.99f, 9.99f, true}, {10, 5, false}, {5, 10, false}, {-0.01f, 5, false},
    };
    RectangleF const r(0, 0, 10, 10);
    for (auto const& c : cases)
        EXPECT_EQ(r.Contains(c.px, c.py), c.inside) << c.px << ", " << c.py;
    EXPECT_TRUE(RectangleI(0, 0, 10, 10).Contains(9, 9));
    EXPECT_FALSE(RectangleI(0, 0, 10, 10).Contains(10, 0));
}

TEST(Rectangle, ContainsAndIntersectsOtherRectangles)
{
    // Containment accepts shared edges, while overlap needs the edges to cross. A zero-size
    // rectangle at (10, 10) is therefore contained but does not intersect.
    const struct { RectangleF other; bool contains, intersects; } cases[] = {
        {{0, 0, 10, 10}, true, true},     // itself: closed
        {{10, 10, 0, 0}, true, false},    // zero size on the far corner
        {{5, 5, 0, 0}, true, true},       // zero size strictly inside
        {{10, 0, 5, 10}, false, false},   // shares the right edge only
        {{-5, -5, 6, 6}, false, true},
        {{2, 2, -1, 3}, false, false},    // negative width
    };
    RectangleF const r(0, 0, 10, 10);
    for (auto const& c : cases) {
        EXPECT_EQ(r.Contains(c.other), c.contains) << c.other.x << "," << c.other.y;
        EXPECT_EQ(r.Intersects(c.other), c.intersects) << c.other.x << "," << c.other.y;
    }
}

TEST(Rectangle, NegativeSizeIsEmptyForEveryTest)
{
    // Spans x from 0 to 10 when measured backwards, so (5, 5) would be inside if the tests
    // normalised the size first.
    RectangleF const r(10, 0, -10, 10);
    EXPECT_TRUE(r.IsEmpty());
    EXPECT_FALSE(r.Contains(5, 5));
    EXPECT_FALSE(r.Contains(RectangleF(4, 4, 1, 1)));
    EXPECT_FALSE(r.Intersects(RectangleF(-100, -100, 200, 200)));
}

TEST(Rectangle, GrowMovesBothEdgesOutwardsWhateverTheSign)
{
    RectangleF a(10, 10, -4, 6);
    // The edges lie at x = 10 and 6. They move out to 12 and 4, so x rises by 2 and the width goes
    // from -4 to -8.
    ExpectRect(a.Grow(2, 3), 12, 7, -8, 12);
    RectangleF b(10, 10, 4, 6);
    ExpectRect(b.Grow(2, 3), 8, 7, 8, 12);
    // Grow changed b itself, so growing by the negated amounts brings back the original values.
    ExpectRect(b.Grow(-2, -3), 10, 10, 4, 6);
}

TEST(Rectangle, EdgeSettersMoveTheNamedEdgeAndKeepTheSize)
{
    RectangleF r(10, 0, -4, 1);
    // With a width of -4 the smaller edge is x - 4, so putting it at 0 needs x = 4. The larger
    // edge is x itself, so SetMaxX(0) gives x = 0.
    r.SetMinX(0);
    EXPECT_EQ(r.x, 4);
    r.SetMaxX(0);
    EXPECT_EQ(r.x, 0);
    RectangleI i(0, 10, 5, 5);
    i.SetMaxY(100);
    EXPECT_EQ(i.y, 95);
    i.SetMinY(1);
    EXPECT_EQ(i.y, 1);
}

TEST(Rectangle, RegionRoundTripNormalisesNegativeSizes)
{
    RegionF const region(RectangleF(10, 10, -4, -6));
    EXPECT_EQ(region.minX, 6);
    EXPECT_EQ(region.minY, 4);
    EXPECT_EQ(region.maxX, 10);
    EXPECT_EQ(region.maxY, 10);
    RectangleF r;
    // The region has lost the sign, so the rectangle comes back with its origin at (6, 4) and a
    // positive size.
    r.SetBounds(region);
    ExpectRect(r, 6, 4, 4, 6);
    ExpectRect(RectangleF(RectangleI(1, 2, 3, 4)), 1, 2, 3, 4);
}

TEST(Rectangle, ReadsFromAPropertyNodeEdgeKeysLast)
{
    const struct { Keys keys; float x, y, w, h; } cases[] = {
        {{{"x", "5"}, {"width", "20"}, {"minx", "10"}, {"maxx", "50"}}, 30, 0, 20, 0},
        {{{"maxx", "100"}, {"width", "30"}}, 70, 0, 30, 0},
        {{{"maxx", "100"}}, 100, 0, 0, 0},
        {{{"y", "1.5"}, {"height", "-4"}, {"miny", "0"}}, 0, 4, 0, -4},
    };
    for (auto const& c : cases) {
        auto node = NodeOf(c.keys);
        ExpectRect(RectangleF(node.Get()), c.x, c.y, c.w, c.h);
    }
    // The integer form drops the fraction of 7.9 and accepts hexadecimal text, 0x10 being 16.
    auto node = NodeOf({{"x", "7.9"}, {"width", "0x10"}});
    RectangleI const r(node.Get());
    EXPECT_EQ(r.x, 7);
    EXPECT_EQ(r.width, 16);
}

TEST(Rectangle, APropertyThatIsNoNodeReadsAsZero)
{
    Orv2::SmartPtr<Orv2::PropertyValue> value(new Orv2::PropertyValue("x", std::string("5"), true));
    ExpectRect(RectangleF(value.Get()), 0, 0, 0, 0);
    ExpectRect(RectangleF(static_cast<Orv2::AbstractProperty*>(nullptr)), 0, 0, 0, 0);
}
