/*
 * Checks the polygon class against small shapes whose results can be worked out by hand. The tests
 * build a polygon from a rectangle, a point list or a property tree, change it, then read back its
 * vertices, bounds and yes-or-no answers. Vertex order matters throughout: with y pointing down,
 * the point and convexity tests accept a clockwise winding, so edits and transforms are checked
 * for what they do to that order.
 */
#include "engine/math/PolygonF.h"

#include "engine/core/SmartPtr.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/math/Matrix3x3.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

using Orv2::Color;
using Orv2::PointF;
using Orv2::PolygonF;
using Orv2::PolygonPointF;
using Orv2::RectangleF;

namespace {

constexpr float PI = 3.14159265358979f;

// Adds the points in the order given, so the caller's list decides the winding.
PolygonF Polygon(std::initializer_list<PointF> points)
{
    PolygonF polygon;
    for (PointF const& p : points)
        polygon.Add(PolygonPointF(p));
    return polygon;
}

} // namespace

TEST(PolygonF, PointTestNeedsAClockwiseWinding)
{
    PolygonF const square(RectangleF(0, 0, 10, 10));
    PolygonF const counterSquare = Polygon({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    PolygonF const triangle = Polygon({{0, 0}, {10, 0}, {0, 10}});
    PolygonF const counterTriangle = Polygon({{0, 0}, {0, 10}, {10, 0}});
    // A point on an edge line counts as inside: for (5, 5) and the edge (10, 0) to (0, 10), the
    // cross product is -10*5 - 10*(5-10) = 0. For (6, 6) it is -60 + 40 = -20, which is outside.
    const struct { PolygonF const* polygon; PointF point; bool inside; } cases[] = {
        {&square, {0, 0}, true},
        {&square, {9.99f, 5}, true},
        {&square, {10, 5}, false},      // right edge of the bounds is outside
        {&counterSquare, {5, 5}, false},
        {&triangle, {1, 1}, true},
        {&triangle, {5, 5}, true},      // on the slanted edge
        {&triangle, {6, 6}, false},
        {&counterTriangle, {1, 1}, false},
        {&counterTriangle, {5, 5}, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.polygon->Contains(PolygonPointF(c.point)), c.inside) << c.point.x << "," << c.point.y;
    EXPECT_TRUE(square.IsRectangle());
    // The same four corners listed the other way round fail both shape tests, because these depend
    // on the winding as well as the outline.
    EXPECT_FALSE(counterSquare.IsRectangle());
    EXPECT_FALSE(counterSquare.IsConvex());
    EXPECT_FALSE(PolygonF().Contains(PolygonPointF(0, 0)));
}

TEST(PolygonF, ResetToRectKeepsANegativeWidthInTheBounds)
{
    PolygonF polygon;
    // The vertices are sorted by x, from 10 - 4 = 6 to 10, so the winding stays clockwise. The
    // bounds keep the width of -4, which counts as empty, so the point test fails even for (8, 12)
    // between the corners.
    polygon.ResetToRect(RectangleF(10, 10, -4, 6));
    const PointF corners[] = {{6, 10}, {10, 10}, {10, 16}, {6, 16}};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(PointF(polygon.Get(i)), corners[i]);
    EXPECT_EQ(polygon.Get(2).u, 1.0f);
    EXPECT_EQ(polygon.Get(3).v, 1.0f);
    EXPECT_EQ(polygon.GetWidth(), -4);
    EXPECT_FALSE(polygon.Contains(PolygonPointF(8, 12)));
}

TEST(PolygonF, MirroringTransformKeepsTheWinding)
{
    Orv2::Matrix3x3 mirror(true);
    // Negating x sends the corners to (0, 0), (-10, 0), (-10, 10), (0, 10), which is
    // counter-clockwise. Transform has to reverse the order, or IsConvex and Contains would both
    // answer false.
    mirror.MakeScalingMatrix(-1, 1);
    PolygonF polygon(RectangleF(0, 0, 10, 10));
    polygon.Transform(mirror);
    EXPECT_TRUE(polygon.IsConvex());
    EXPECT_TRUE(polygon.Contains(PolygonPointF(-5, 5)));
    EXPECT_EQ(polygon.GetBoundingRect().x, -10);
}

TEST(PolygonF, RotationKeepsAConcavePolygonsOrder)
{
    // An L shape, wound clockwise on screen: only the half-plane test of its
    // edges counts, so it must stay wound as it was.
    PolygonF polygon = Polygon({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    ASSERT_FALSE(polygon.IsConvex());
    PolygonPointF const first = polygon.Get(0);
    Orv2::Matrix3x3 rotation(true);
    rotation.BuildTransformationMatrix(0, 0, PointF(0, 0), PI / 2, 1, 1, 0, 0);
    polygon.Transform(rotation);
    // The static Transform changes its argument in place, so it works on a copy of the first
    // vertex. A match at index 0 shows that the list was not reversed.
    PolygonPointF expected(first);
    PolygonPointF::Transform(expected, rotation);
    EXPECT_EQ(PointF(polygon.Get(0)), PointF(expected));
    EXPECT_FALSE(polygon.IsConvex());
}

TEST(PolygonF, WritableAccessMarksEveryCacheStale)
{
    PolygonF polygon(RectangleF(0, 0, 10, 10));
    // Indices wrap round in both directions: with four vertices, 5 means 1 and -1 means 3.
    EXPECT_EQ(&polygon.Get(5), &polygon.Get(1));
    EXPECT_EQ(&polygon.Get(-1), &polygon.Get(3));
    polygon.At(5).x = 20; // vertex 1
    // These three reads may fill the caches, so the writes through At that follow must make them
    // stale again.
    EXPECT_EQ(polygon.GetWidth(), 20);
    EXPECT_FALSE(polygon.IsRectangle());
    EXPECT_TRUE(polygon.IsConvex());
    // Moving x alone gives (5, 10), which is still convex. With y = 2 the edges (-15, 2) and (-5,
    // 8) have the cross product -120 + 10 = -110, a turn the wrong way.
    polygon.At(2).x = 5; // now concave at vertex 2
    polygon.At(2).y = 2;
    EXPECT_FALSE(polygon.IsConvex());

    PolygonF moved(RectangleF(0, 0, 10, 10));
    // Moving the whole shape shifts the bounds but leaves it a rectangle.
    moved.Translate(PointF(5, 5));
    EXPECT_EQ(moved.GetBoundingRect().x, 5);
    EXPECT_TRUE(moved.IsRectangle());
}

TEST(PolygonF, EditingKeepsTheOrder)
{
    PolygonF polygon = Polygon({{0, 0}, {1, 0}, {2, 0}});
    // The list becomes (0,0), (9,9), (1,0), (2,0); erasing index 3 drops (2,0), and reversing the
    // rest gives the expected order.
    polygon.Insert(1, PolygonPointF(9, 9));
    polygon.Erase(3);
    polygon.Reverse();
    const PointF expected[] = {{1, 0}, {9, 9}, {0, 0}};
    ASSERT_EQ(polygon.GetPointCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(PointF(polygon.Get(i)), expected[i]);
    PolygonF empty;
    // On an empty polygon Erase does nothing, Insert past the end still adds the point, and
    // EqualsBack answers false as there is no last vertex.
    empty.Erase(0);
    empty.Insert(4, PolygonPointF(1, 1));
    EXPECT_EQ(empty.GetPointCount(), 1);
    EXPECT_FALSE(PolygonF().EqualsBack(PolygonPointF(), Orv2::PointFlags(3)));
}

TEST(PolygonF, PolygonInPolygon)
{
    PolygonF const square(RectangleF(0, 0, 10, 10));
    // The inner corner (10, 10) lies on the outer edge and is accepted, although the point test
    // rejects the right edge. A width of 9 reaches x = 11 and fails.
    EXPECT_TRUE(square.Contains(PolygonF(RectangleF(2, 2, 8, 8))));
    EXPECT_FALSE(square.Contains(PolygonF(RectangleF(2, 2, 9, 8))));
    EXPECT_TRUE(square.Contains(Polygon({{50, 50}, {60, 60}}))); // two points enclose nothing
    EXPECT_FALSE(Polygon({{0, 0}, {1, 1}}).Contains(square));
}

TEST(PolygonF, ColourOperations)
{
    PolygonF polygon(RectangleF(0, 0, 2, 2));
    polygon.SetColorAndAlpha(Color(0.5f, 1, 1, 1));
    // SetColor replaces red, green and blue but keeps the alpha of 0.5, the first component.
    polygon.SetColor(Color::Red);
    EXPECT_EQ(polygon.Get(0).color, Color(0.5f, 1, 0, 0));
    polygon.MultiplyColorAndAlpha(Color::White);
    EXPECT_EQ(polygon.Get(1).color, Color(0.5f, 1, 0, 0));
    polygon.MultiplyColorAndAlpha(Color(0.5f, 1, 1, 1));
    EXPECT_EQ(polygon.Get(2).color, Color(0.25f, 1, 0, 0));

    // The flipped u comes out as 0.5 + 0.5 * (1 - u), so 0 becomes 1 and 1 becomes 0.5.
    polygon.TransformUV(0.5f, 0, 0.5f, 1, true, false);
    EXPECT_EQ(polygon.Get(0).u, 1.0f);
    EXPECT_EQ(polygon.Get(1).u, 0.5f);
    // Texture coordinates now come from the position divided by the given size: vertex 2 at (2, 2)
    // gets 2/4 and 2/8.
    polygon.MapUVToPosition(4, 8);
    EXPECT_EQ(polygon.Get(2).u, 0.5f);
    EXPECT_EQ(polygon.Get(2).v, 0.25f);
}

TEST(PolygonF, GrowMovesEverySideOutwards)
{
    PolygonF polygon(RectangleF(0, 0, 10, 10));
    polygon.Grow(2);
    RectangleF const& bounds = polygon.GetBoundingRect();
    EXPECT_EQ(bounds.x, -2);
    EXPECT_EQ(bounds.y, -2);
    // Both sides move by 2, so each length is 10 + 2*2 = 14 and the perimeter is 4 * 14 = 56.
    EXPECT_EQ(bounds.width, 14);
    EXPECT_EQ(bounds.height, 14);
    EXPECT_FLOAT_EQ(polygon.GetPerimeter(), 56);
}

TEST(PolygonF, EqualsFromAnyStartingVertex)
{
    PolygonF const a = Polygon({{0, 0}, {1, 0}, {1, 1}});
    // The same cycle as a, started one vertex earlier, with a y that is off by 0.0005 and still
    // within the tolerance. Swapping two vertices reverses the cycle, which is not equal.
    PolygonF const b = Polygon({{1, 1}, {0, 0}, {1, 0.0005f}});
    Orv2::PointFlags const positions(3);
    EXPECT_TRUE(a.Equals(b, positions));
    EXPECT_FALSE(a.Equals(Polygon({{1, 0}, {0, 0}, {1, 1}}), positions));
    EXPECT_FALSE(a.Equals(Polygon({{0, 0}, {1, 0}}), positions));
}

TEST(PolygonF, ReadsARectangleNodeOrAVectorOfVertices)
{
    Orv2::SmartPtr<Orv2::PropertyNode> node(new Orv2::PropertyNode("shape", "Rect"));
    node->InsertProperty(new Orv2::PropertyValue("x", std::string("1"), true));
    node->InsertProperty(new Orv2::PropertyValue("width", std::string("4"), true));
    node->InsertProperty(new Orv2::PropertyValue("height", std::string("2"), true));
    PolygonF const rect(node.Get());
    EXPECT_TRUE(rect.IsRectangle());
    // The missing y reads as 0, so the corner opposite the origin is (1 + 4, 0 + 2).
    EXPECT_EQ(PointF(rect.Get(2)), PointF(5, 2));

    Orv2::SmartPtr<Orv2::PropertyVector> vector(new Orv2::PropertyVector("shape"));
    auto* vertex = new Orv2::PropertyNode("", "Point");
    vertex->InsertProperty(new Orv2::PropertyValue("x", std::string("3.5"), true));
    vertex->InsertProperty(new Orv2::PropertyValue("color", std::string("0x80FF0000"), true));
    vertex->InsertProperty(new Orv2::PropertyValue("v", std::string("0.25"), true));
    vector->InsertProperty(vertex);
    vector->InsertProperty(new Orv2::PropertyValue("stray", std::string("1"), true));
    PolygonF const points(vector.Get());
    ASSERT_EQ(points.GetPointCount(), 2);
    EXPECT_EQ(points.Get(0).x, 3.5f);
    EXPECT_EQ(points.Get(0).color.GetHexValue(), 0x80FF0000u);
    EXPECT_EQ(points.Get(0).v, 0.25f);
    EXPECT_EQ(PointF(points.Get(1)), PointF(0, 0)); // not a node: a default vertex
    EXPECT_EQ(points.Get(1).color, Color::White);

    Orv2::SmartPtr<Orv2::PropertyValue> value(new Orv2::PropertyValue("shape", std::string("1"), true));
    // Neither a lone value nor a null property holds vertices, so both give an empty polygon.
    EXPECT_EQ(PolygonF(value.Get()).GetPointCount(), 0);
    EXPECT_EQ(PolygonF(static_cast<Orv2::AbstractProperty*>(nullptr)).GetPointCount(), 0);
}
