/*
 * Tests polygon clipping against a second, independent clipper. ReferenceClip cuts the subject by
 * one clip edge after another in double precision, and PathOf turns a PolygonF into the plain
 * vertex list it works on; results are then compared by area and, in some tests, by vertex sets.
 * Hand-made cases fix states, weights and attributes, while later tests run seeded random
 * polygons, so a failing case comes back on a rerun. Clips must be wound clockwise on screen, with
 * y running down, because the reference takes the right-hand side of an edge as inside.
 */
#include "engine/math/PolygonF.h"

#include "engine/math/Matrix3x3.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <random>
#include <utility>
#include <vector>

using Orv2::Color;
using Orv2::IntersectionResult;
using Orv2::PointF;
using Orv2::PointFlags;
using Orv2::PolygonF;
using Orv2::PolygonPointF;
using Orv2::RectangleF;

namespace {

constexpr float PI = 3.14159265358979f;
PointFlags const NO_ATTRIBUTES(0);
PointFlags const COLORS(12);
PointFlags const COLORS_AND_UV(60);

PolygonF Polygon(std::initializer_list<PointF> points)
{
    PolygonF polygon;
    for (PointF const& p : points)
        polygon.Add(PolygonPointF(p));
    return polygon;
}

// The square is laid out around the origin, so a pivot of (0, 0) turns it about its own centre
// before the translation carries that centre to (cx, cy). half is half the side length.
PolygonF RotatedSquare(float cx, float cy, float half, float angle)
{
    PolygonF square(RectangleF(-half, -half, 2 * half, 2 * half));
    Orv2::Matrix3x3 m(true);
    m.BuildTransformationMatrix(cx, cy, PointF(0, 0), angle, 1, 1, 0, 0);
    square.Transform(m);
    return square;
}

struct Vertex {
    double x, y;
};
using Path = std::vector<Vertex>;

Path PathOf(PolygonF const& polygon)
{
    Path path;
    for (PolygonPointF const& p : polygon.GetPoints())
        path.push_back({p.x, p.y});
    return path;
}

// Shoelace sum over the closed path. The absolute value makes the winding irrelevant, and paths of
// fewer than three points give 0.
double Area(Path const& path)
{
    double twice = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        Vertex const& p = path[i];
        Vertex const& q = path[(i + 1) % path.size()];
        twice += p.x * q.y - q.x * p.y;
    }
    return std::fabs(twice) / 2;
}

double Perimeter(Path const& path)
{
    double length = 0;
    for (size_t i = 0; i < path.size(); ++i)
        length += std::hypot(path[(i + 1) % path.size()].x - path[i].x,
                             path[(i + 1) % path.size()].y - path[i].y);
    return length;
}

// Sutherland-Hodgman: the subject clipped by each edge of a convex clip wound
// clockwise on screen, in double precision.
Path ReferenceClip(Path subject, Path const& clip)
{
    for (size_t i = 0; i < clip.size() && !subject.empty(); ++i) {
        Vertex const c = clip[i];
        Vertex const d = clip[(i + 1) % clip.size()];
        // Twice the signed area of the triangle p, c, d: positive inside, zero on the edge's line.
        // For c = (0, 0) and d = (10, 0), the point (5, 5) gives 50 and (5, -5) gives -50.
        auto const side = [&](Vertex p) { return (c.x - p.x) * (d.y - p.y) - (d.x - p.x) * (c.y - p.y); };
        Path next;
        for (size_t k = 0; k < subject.size(); ++k) {
            Vertex const p = subject[k];
            Vertex const q = subject[(k + 1) % subject.size()];
            double const sp = side(p);
            double const sq = side(q);
            if (sp >= 0)
                next.push_back(p);
            if ((sp >= 0) != (sq >= 0)) {
                // One of the two values is at least 0 and the other is below it, so the divisor
                // cannot be zero. 50 and -50 cut halfway; a p on the line with q outside gives t =
                // 0 and repeats p in the output.
                double const t = sp / (sp - sq);
                next.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)});
            }
        }
        subject = next;
    }
    return subject;
}

bool HasVertexNear(Path const& path, Vertex v, double tolerance)
{
    return std::any_of(path.begin(), path.end(), [&](Vertex const& p) {
        return std::fabs(p.x - v.x) <= tolerance && std::fabs(p.y - v.y) <= tolerance;
    });
}

// Looks both ways, for lost and for invented vertices, but ignores order, starting vertex and
// repeats. A scrambled outline can pass, so callers compare areas as well.
void ExpectSameVertexSets(Path const& got, Path const& expected, double tolerance)
{
    for (Vertex const& v : expected)
        EXPECT_TRUE(HasVertexNear(got, v, tolerance)) << "missing " << v.x << "," << v.y;
    for (Vertex const& v : got)
        EXPECT_TRUE(HasVertexNear(expected, v, tolerance)) << "extra " << v.x << "," << v.y;
}

} // namespace

// The segment a to b plays the edge of a clockwise polygon, whose inner side here is y above 0.
// State 3 is a counted crossing, 0 none, 1 parallel lines apart and 2 a common line. A segment
// includes its start but not its end, so a boundary running through a vertex is not counted once
// for each of the two edges that meet there.
TEST(PolygonFClipping, SegmentCrossingCountsOnlyInwardRunningCrossings)
{
    PolygonPointF const a(0, 0);
    PolygonPointF const b(10, 0);
    const struct { PointF c, d; int state; } cases[] = {
        {{5, -5}, {5, 5}, 3},    // crosses to the inner side
        {{5, 5}, {5, -5}, 0},    // crosses to the outer side
        {{5, -5}, {5, 0}, 0},    // meets at the second segment's end
        {{5, 0}, {5, 5}, 3},     // starts on the first, runs inwards
        {{5, 0}, {5, -5}, 0},    // starts on the first, runs outwards
        {{10, -5}, {10, 5}, 0},  // meets the first segment's end
        {{2, 0}, {8, 0}, 2},     // on one line
        {{0, 1}, {10, 1}, 1},    // parallel, apart
    };
    for (auto const& c : cases) {
        EXPECT_EQ(PolygonF::GetLineIntersectState(a, b, PolygonPointF(c.c), PolygonPointF(c.d), nullptr),
                  c.state)
            << c.c.x << "," << c.c.y << " -> " << c.d.x << "," << c.d.y;
    }

    IntersectionResult middle;
    ASSERT_EQ(PolygonF::GetLineIntersectState(a, b, PolygonPointF(2.5f, -5), PolygonPointF(2.5f, 15),
                                              &middle),
              3);
    EXPECT_TRUE(middle.isComputed);
    EXPECT_EQ(PointF(middle.point), PointF(2.5f, 0));
    // The weights belong to the start points. x = 2.5 lies a quarter of the way along the first
    // segment, and y = 0 a quarter of the way from -5 to 15, so both starts weigh 0.75.
    EXPECT_FLOAT_EQ(middle.firstWeight, 0.75f);
    EXPECT_FLOAT_EQ(middle.secondWeight, 0.75f);

    PolygonPointF coloured(a);
    coloured.color = Color::Red;
    coloured.u = 0.5f;
    IntersectionResult atStart;
    ASSERT_EQ(PolygonF::GetLineIntersectState(coloured, b, PolygonPointF(0, -5), PolygonPointF(0, 5),
                                              &atStart),
              3);
    // The crossing falls on the first segment's start, so that vertex is handed back with its own
    // colour and u, and no new point is computed.
    EXPECT_FALSE(atStart.isComputed);
    EXPECT_EQ(atStart.point.color, Color::Red);
    EXPECT_EQ(atStart.point.u, 0.5f);
    EXPECT_EQ(atStart.firstWeight, 1.0f);
    EXPECT_FLOAT_EQ(atStart.secondWeight, 0.5f);
}

TEST(PolygonFClipping, ClipStates)
{
    PolygonF const square(RectangleF(0, 0, 10, 10));
    PolygonF const triangle = Polygon({{2, 2}, {8, 2}, {2, 8}});
    // The state is read from the clip's side: CLIP_INSIDE means that other lies within it,
    // CLIP_CONTAINS_THIS that other surrounds it. Polygons with fewer than three points enclose no
    // area and count as apart, whichever side they are on.
    const struct { PolygonF clip, other; int state; } cases[] = {
        {square, PolygonF(RectangleF(2, 2, 3, 3)), PolygonF::CLIP_INSIDE},
        {PolygonF(RectangleF(2, 2, 3, 3)), square, PolygonF::CLIP_OVERLAP}, // never 3 for rectangles
        {square, PolygonF(RectangleF(5, 5, 10, 10)), PolygonF::CLIP_OVERLAP},
        {square, PolygonF(RectangleF(10, 0, 10, 10)), PolygonF::CLIP_APART}, // shares an edge only
        {square, PolygonF(RectangleF(20, 20, 1, 1)), PolygonF::CLIP_APART},
        {square, triangle, PolygonF::CLIP_INSIDE},
        {triangle, square, PolygonF::CLIP_CONTAINS_THIS},
        {triangle, Polygon({{3, 3}, {4, 3}, {3, 4}}), PolygonF::CLIP_INSIDE},
        {Polygon({{3, 3}, {4, 3}, {3, 4}}), triangle, PolygonF::CLIP_CONTAINS_THIS},
        {triangle, RotatedSquare(6, 6, 3, 0.4f), PolygonF::CLIP_OVERLAP},
        {triangle, RotatedSquare(9.5f, 9.5f, 1, 0.4f), PolygonF::CLIP_APART}, // bounds meet, shapes do not
        {square, Polygon({{1, 1}, {5, 5}}), PolygonF::CLIP_APART},
        {Polygon({{1, 1}, {5, 5}}), square, PolygonF::CLIP_APART},
        {PolygonF(), square, PolygonF::CLIP_APART},
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i)
        EXPECT_EQ(cases[i].clip.GetClipState(cases[i].other), cases[i].state) << "case " << i;
}

TEST(PolygonFClipping, RectanglesIntersectToTheirOverlap)
{
    const struct { RectangleF clip, subject, expected; } cases[] = {
        {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
        {{2, 2, 3, 3}, {0, 0, 10, 10}, {2, 2, 3, 3}},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, {2, 2, 3, 3}},
        {{-5, 3, 30, 2}, {0, 0, 10, 10}, {0, 3, 10, 2}},
    };
    // The overlap runs from the larger start to the smaller end on each axis. In the last case x
    // goes from 0 to 10 and y from 3 to 5, hence {0, 3, 10, 2}.
    for (auto const& c : cases) {
        PolygonF out;
        PolygonF(c.clip).Intersect(PolygonF(c.subject), out, NO_ATTRIBUTES);
        ASSERT_EQ(out.GetPointCount(), 4);
        EXPECT_TRUE(out.IsRectangle());
        RectangleF const& bounds = out.GetBoundingRect();
        EXPECT_EQ(bounds.x, c.expected.x);
        EXPECT_EQ(bounds.y, c.expected.y);
        EXPECT_EQ(bounds.width, c.expected.width);
        EXPECT_EQ(bounds.height, c.expected.height);
    }
}

TEST(PolygonFClipping, RectangleCornersCarryTheSubjectsAttributes)
{
    PolygonF const clip(RectangleF(0, 0, 10, 10));
    PolygonF subject(RectangleF(5, 5, 10, 10));
    // Blackens the subject's first corner while the next keeps its default colour. The clip cuts
    // the top edge at x = 10, halfway between 5 and 15, so both u and red come out as 0.5 there.
    subject.At(0).color = Color(0xFF000000u);
    PolygonF out;
    clip.Intersect(subject, out, COLORS_AND_UV);
    EXPECT_EQ(out.Get(0).u, 0.0f);             // the subject's own corner
    EXPECT_FLOAT_EQ(out.Get(2).u, 0.5f);       // the clip's corner inside the subject
    EXPECT_FLOAT_EQ(out.Get(2).v, 0.5f);
    EXPECT_FLOAT_EQ(out.Get(1).u, 0.5f);       // moved along the subject's top edge
    EXPECT_FLOAT_EQ(out.Get(1).color.GetRed(), 0.5f);

    PolygonF plain;
    // Without flags only the positions are cut: the corner at (15, 15) moves to (10, 10) but keeps
    // its u of 1, so the texture no longer matches the position.
    clip.Intersect(subject, plain, NO_ATTRIBUTES);
    EXPECT_EQ(PointF(plain.Get(2)), PointF(10, 10));
    EXPECT_EQ(plain.Get(2).u, 1.0f); // kept from the subject's corner it was copied from
    EXPECT_EQ(plain.Get(0).color, Color(0xFF000000u));

    PolygonF flat(RectangleF(5, 5, 0, 10)); // no width: nothing to divide by
    PolygonF thin;
    clip.Intersect(flat, thin, COLORS_AND_UV);
    for (PolygonPointF const& p : thin.GetPoints())
        EXPECT_FALSE(std::isnan(p.u) || std::isnan(p.x));
}

TEST(PolygonFClipping, ConvexIntersectionMatchesAnIndependentClipper)
{
    PolygonF triangle = Polygon({{0, 0}, {100, 10}, {30, 90}});
    const struct { PolygonF square; } cases[] = {
        {RotatedSquare(60, 50, 30, PI / 6)},
        {RotatedSquare(10, 10, 25, 1.1f)},
        {RotatedSquare(40, 40, 80, 0.3f)},   // contains the triangle
        {RotatedSquare(40, 35, 8, 2.0f)},    // inside the triangle
    };
    for (auto const& c : cases) {
        // Both polygons take a turn as the clip. The area is the same either way, but the
        // attributes have to come from whichever one is the subject.
        for (bool triangleClips : {true, false}) {
            PolygonF const& clip = triangleClips ? triangle : c.square;
            PolygonF subject = triangleClips ? c.square : triangle;
            subject.MapUVToPosition(200, 100); // affine attributes survive any interpolation
            PolygonF out;
            clip.Intersect(subject, out, COLORS_AND_UV);
            Path const expected = ReferenceClip(PathOf(subject), PathOf(clip));
            Path const got = PathOf(out);
            EXPECT_NEAR(Area(got), Area(expected), 1e-3 * Area(expected));
            ExpectSameVertexSets(got, expected, 0.01);
            for (PolygonPointF const& p : out.GetPoints()) {
                // The mapping makes u = x / 200 and v = y / 100 everywhere, so each output vertex
                // can be checked from its own position: one at (60, 50) must carry (0.3, 0.5).
                EXPECT_NEAR(p.u, p.x / 200, 1e-4f);
                EXPECT_NEAR(p.v, p.y / 100, 1e-4f);
            }
        }
    }
}

TEST(PolygonFClipping, WithoutFlagsCrossingsTakeDefaultAttributes)
{
    PolygonF const clip = Polygon({{0, 0}, {10, 0}, {0, 10}});
    PolygonF subject = Polygon({{2, 2}, {12, 2}, {2, 12}});
    subject.SetColorAndAlpha(Color::Red);
    PolygonF out;
    // The clip's slanted edge is x + y = 10, so the result is (2, 2), (8, 2), (2, 8). Only the
    // first is a subject vertex; the two crossings are new points and come out white.
    clip.Intersect(subject, out, NO_ATTRIBUTES);
    ASSERT_EQ(out.GetPointCount(), 3);
    for (PolygonPointF const& p : out.GetPoints()) {
        bool const isSubjectVertex = p.x == 2 && p.y == 2;
        EXPECT_EQ(p.color, isSubjectVertex ? Color::Red : Color::White) << p.x << "," << p.y;
    }
}

TEST(PolygonFClipping, FanInterpolationOutsideTheFan)
{
    PolygonF polygon(RectangleF(0, 0, 10, 10));
    polygon.SetColorAndAlpha(Color::Red);
    PolygonPointF inside(5, 2.5f);
    EXPECT_TRUE(polygon.InterpolatePoint(inside, COLORS_AND_UV));
    EXPECT_FLOAT_EQ(inside.u, 0.5f);
    EXPECT_FLOAT_EQ(inside.v, 0.25f);
    EXPECT_EQ(inside.color, Color::Red);

    PolygonPointF outside(20, 20);
    outside.u = 0.3f;
    outside.color = Color::Blue;
    // Outside the fan the call returns false and still overwrites the attributes that were asked
    // for: the colour becomes white while u stays 0.3, until the second call includes UV and sets
    // it to 0.
    EXPECT_FALSE(polygon.InterpolatePoint(outside, COLORS));
    EXPECT_EQ(outside.color, Color::White);
    EXPECT_EQ(outside.u, 0.3f);
    EXPECT_FALSE(polygon.InterpolatePoint(outside, COLORS_AND_UV));
    EXPECT_EQ(outside.u, 0.0f);

    // A fan whose first triangle has no area still interpolates in the next one.
    PolygonF collinearStart = Polygon({{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}});
    collinearStart.MapUVToPosition(10, 10);
    PolygonPointF p(7, 0);
    // The triangle (0, 0), (5, 0), (10, 0) has no area to divide by. The point lies on the border
    // of the next one, (0, 0), (10, 0), (10, 10), which gives u = 7 / 10.
    EXPECT_TRUE(collinearStart.InterpolatePoint(p, COLORS_AND_UV));
    EXPECT_FLOAT_EQ(p.u, 0.7f);
    EXPECT_FLOAT_EQ(p.v, 0.0f);
}

TEST(PolygonFClipping, TouchingAndSharedEdgesGiveNoArea)
{
    const struct { PolygonF clip, subject; } cases[] = {
        {Polygon({{0, 0}, {10, 0}, {0, 10}}), Polygon({{10, 0}, {10, 10}, {0, 10}})},  // shared edge
        {Polygon({{1, 0}, {2, 0}, {2, 2}}), Polygon({{0, 0}, {2, 2}, {0, 2}})},        // part of an edge
        {Polygon({{0, 0}, {2, 0}, {1, 1}, {0, 1}}), Polygon({{0, 2}, {1, 1}, {2, 2}})}, // one vertex
        {Polygon({{334, 166}, {410, 60}, {588, 139}, {995, 804}, {490, 736}}),
         Polygon({{295, 999}, {623, 754}, {640, 944}})},                                // 0.1 px apart
    };
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        ASSERT_TRUE(cases[i].clip.IsConvex()) << "case " << i;
        ASSERT_TRUE(cases[i].subject.IsConvex()) << "case " << i;
        PolygonF out;
        cases[i].clip.IntersectConvex(cases[i].subject, out, COLORS_AND_UV);
        // The area is tested instead of the point count, so a result that collapses to a point or
        // a line is accepted.
        EXPECT_LT(Area(PathOf(out)), 0.05) << "case " << i;
    }
}

TEST(PolygonFClipping, ASharedCornerKeepsTheOverlap)
{
    // Rounding makes the edges that end at the shared corner cross there too.
    PolygonF const clip = Polygon({{59.9505081f, 89.4699097f}, {55.4826279f, 96.3415375f},
                                   {49.4513702f, 96.3719559f}, {46.0028191f, 93.3668442f},
                                   {48.0283012f, 83.3765564f}, {58.9442101f, 85.7124481f},
                                   {59.1274033f, 86.0495148f}});
    PolygonF const subject = Polygon({{48.0283012f, 83.3765564f}, {49.02882f, 89.7722702f},
                                      {46.7706528f, 91.022049f}, {46.2935753f, 91.0839005f},
                                      {42.8561325f, 89.6362686f}, {43.4205399f, 83.753212f}});
    PolygonF out;
    clip.Intersect(subject, out, NO_ATTRIBUTES);
    Path const expected = ReferenceClip(PathOf(subject), PathOf(clip));
    EXPECT_NEAR(Area(PathOf(out)), Area(expected), 1e-3 * Area(expected));
    ExpectSameVertexSets(PathOf(out), expected, 0.01);
}

TEST(PolygonFClipping, ConvexIntersectionWithoutCrossingTakesTheInnerPolygon)
{
    PolygonF const big = Polygon({{0, 0}, {100, 0}, {0, 100}});
    PolygonF small = Polygon({{10, 10}, {20, 10}, {10, 20}});
    PolygonF out;
    big.IntersectConvex(small, out, COLORS_AND_UV);
    EXPECT_TRUE(out.Equals(small, PointFlags(3)));

    PolygonF subject(big);
    subject.MapUVToPosition(100, 100);
    PolygonF inner;
    // Now the clip is the inner polygon, so its vertices form the result and take interpolated
    // attributes from the subject: (20, 10) in a mapping of 100 by 100 gives u = 0.2.
    small.IntersectConvex(subject, inner, COLORS_AND_UV);
    ASSERT_EQ(inner.GetPointCount(), 3);
    EXPECT_FLOAT_EQ(inner.Get(1).u, 0.2f);

    PolygonF apart;
    small.IntersectConvex(Polygon({{50, 50}, {60, 50}, {50, 60}}), apart, NO_ATTRIBUTES);
    EXPECT_EQ(apart.GetPointCount(), 0);
}

TEST(PolygonFClipping, GridPolygonsMatchTheIndependentClipper)
{
    // Small integer grids make shared edges, touching vertices and vertices on
    // edges common: the cases a walk along both boundaries finds hardest.
    std::mt19937 random(12345);
    // Builds the convex hull of 3 to 6 random grid points by the monotone chain method: sort by x
    // and then y, sweep forwards for one side and backwards for the other. Popping while the cross
    // product is at most 0 removes repeated and collinear points and leaves a clockwise winding on
    // screen. If the points share one line, fewer than three vertices remain.
    auto const hull = [&](int grid) {
        std::vector<Vertex> points;
        int const n = 3 + static_cast<int>(random() % 4);
        for (int i = 0; i < n; ++i)
            points.push_back({static_cast<double>(random() % grid), static_cast<double>(random() % grid)});
        std::sort(points.begin(), points.end(),
                  [](Vertex a, Vertex b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
        auto const cross = [](Vertex o, Vertex a, Vertex b) {
            return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
        };
        Path result(2 * points.size());
        size_t k = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            while (k >= 2 && cross(result[k - 2], result[k - 1], points[i]) <= 0)
                --k;
            result[k++] = points[i];
        }
        // lower keeps the way back from popping the last point of the first sweep. The sweep ends
        // on points[0], which is already the first vertex, so the final resize drops that repeat.
        for (size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
            while (k >= lower && cross(result[k - 2], result[k - 1], points[i - 1]) <= 0)
                --k;
            result[k++] = points[i - 1];
        }
        result.resize(k > 0 ? k - 1 : 0);
        PolygonF polygon;
        for (Vertex const& v : result)
            polygon.Add(PolygonPointF(static_cast<float>(v.x), static_cast<float>(v.y)));
        return polygon;
    };
    int compared = 0;
    for (int grid : {3, 6, 1000}) {
        for (int i = 0; i < 2000; ++i) {
            PolygonF const clip = hull(grid);
            PolygonF const subject = hull(grid);
            if (clip.GetPointCount() < 3 || subject.GetPointCount() < 3)
                continue;
            ASSERT_TRUE(clip.IsConvex() && subject.IsConvex());
            PolygonF out;
            clip.IntersectConvex(subject, out, NO_ATTRIBUTES);
            Path const expected = ReferenceClip(PathOf(subject), PathOf(clip));
            // A crossing within a thousandth of an edge's length from its start
            // snaps to that vertex: allow a sliver of that width along the outline.
            double const longest = std::max({clip.GetWidth(), clip.GetHeight(), subject.GetWidth(),
                                             subject.GetHeight()});
            // The allowance grows with edge length and outline: a longest side of 2 and a
            // perimeter of 4 allow 0.016 + 0.001. The constant term remains when the expected
            // overlap is empty.
            ASSERT_NEAR(Area(PathOf(out)), Area(expected), 0.002 * longest * Perimeter(expected) + 1e-3)
                << "grid " << grid << " case " << i;
            ++compared;
        }
    }
    // Hulls with fewer than three points are skipped, which small grids often produce. This floor
    // on the 6000 pairs keeps the test from passing with hardly anything compared.
    EXPECT_GT(compared, 4000);
}

TEST(PolygonFClipping, AnyInputEndsAndStaysInBounds)
{
    std::mt19937 random(777);
    for (int i = 0; i < 3000; ++i) {
        PolygonF a;
        PolygonF b;
        for (PolygonF* polygon : {&a, &b}) {
            // Up to 6 points on a 4 by 4 grid, in random order: empty, repeated, self-crossing and
            // wrongly wound polygons all come up, which the convex routine is not promised. The
            // results have no expected shape; the calls must return.
            int const n = static_cast<int>(random() % 7);
            for (int k = 0; k < n; ++k)
                polygon->Add(PolygonPointF(static_cast<float>(random() % 4), static_cast<float>(random() % 4)));
            if (n > 0 && random() % 2 == 0)
                polygon->Add(polygon->Get(0)); // a repeated point
        }
        PolygonF out;
        a.GetClipState(b);
        a.Intersect(b, out, COLORS_AND_UV);
        a.IntersectConvex(b, out, COLORS_AND_UV);
        b.IntersectConvex(a, out, COLORS);
        // Bounds the output of the last call, so a walk that kept adding points would show. Inputs
        // of 3 and 4 points allow 12 * 9 = 108.
        EXPECT_LE(out.GetPointCount(), 3 * 4 * (a.GetPointCount() + b.GetPointCount() + 2));
    }
}

namespace {

// A convex polygon on the circle around centre, wound clockwise on screen,
// whose first vertices are exactly the given points (which must lie on that
// circle, in clockwise order); the rest fall at random on the remaining arc,
// one in each of as many equal parts, so that no edge is vanishingly short.
PolygonF ConvexThrough(std::mt19937& random, Vertex centre, std::vector<PointF> const& fixed,
                       int extra)
{
    auto const angle = [&](PointF p) { return std::atan2(p.y - centre.y, p.x - centre.x); };
    double const first = angle(fixed.front());
    double last = angle(fixed.back());
    // atan2 jumps from PI to -PI, so a later point can have the smaller angle: 170 degrees
    // followed by -170 has to count as 190 for the remaining arc to start after it.
    if (fixed.size() > 1 && last <= first)
        last += 2 * PI;
    double const arcEnd = first + 2 * PI;
    double const radius = std::hypot(fixed.front().x - centre.x, fixed.front().y - centre.y);
    std::uniform_real_distribution<double> along(0.2, 0.8);
    PolygonF polygon;
    for (PointF const& p : fixed)
        polygon.Add(PolygonPointF(p));
    for (int i = 0; i < extra; ++i) {
        // Rising angles run clockwise because y points down. With last = 0, a full circle and
        // extra = 2, the points fall within 0.2 to 0.8 PI and 1.2 to 1.8 PI, so neighbours stay at
        // least 0.4 of a part from each other.
        double const a = last + (i + along(random)) / extra * (arcEnd - last);
        polygon.Add(PolygonPointF(static_cast<float>(centre.x + radius * std::cos(a)),
                                  static_cast<float>(centre.y + radius * std::sin(a))));
    }
    return polygon;
}

enum eTouch { SHARED_VERTEX, VERTEX_ON_EDGE, SHARED_EDGE_SAME_SIDE, SHARED_EDGE_OPPOSITE_SIDE };
// Indexed by eTouch, so the order must match the enum.
char const* const TOUCH_NAMES[] = {"shared vertex", "vertex on edge", "shared edge, same side",
                                   "shared edge, opposite side"};

// A clip and a subject that touch as told, the subject then moved by offset in
// a random direction.
std::pair<PolygonF, PolygonF> TouchingPair(std::mt19937& random, eTouch touch, float offset)
{
    std::uniform_real_distribution<double> unit(0, 1);
    Vertex const centre{10 + 80 * unit(random), 10 + 80 * unit(random)};
    double const radius = 1 + 9 * unit(random);
    PointF const start(static_cast<float>(centre.x + radius), static_cast<float>(centre.y));
    PolygonF const clip =
        ConvexThrough(random, centre, {start}, 2 + static_cast<int>(random() % 5));
    int const k = static_cast<int>(random() % clip.GetPointCount());
    PointF const a = clip.Get(k);
    // For the last vertex k + 1 equals the point count, and the index has to wrap to the first
    // vertex for a and b to form an edge.
    PointF const b = clip.Get(k + 1);
    std::vector<PointF> fixed;
    Vertex centre2{};
    if (touch == SHARED_VERTEX || touch == VERTEX_ON_EDGE) {
        // t = 0 reproduces a exactly, so the corner is shared bit for bit. Any other t is rounded
        // to float, which can leave v a tiny distance off the edge.
        float const t = touch == SHARED_VERTEX ? 0.0f : static_cast<float>(unit(random));
        PointF const v(a.x + t * (b.x - a.x), a.y + t * (b.y - a.y));
        // Mostly into the clip, sometimes only touching it from outside.
        double const direction =
            std::atan2(centre.y - v.y, centre.x - v.x) + 1.2 * PI * (unit(random) - 0.5);
        double const r2 = 1 + 9 * unit(random);
        centre2 = {v.x + r2 * std::cos(direction), v.y + r2 * std::sin(direction)};
        fixed = {v};
    } else {
        // A centre on the edge's bisector puts both of its ends on one circle.
        double const length = std::hypot(b.x - a.x, b.y - a.y);
        double const s = (unit(random) - 0.5) * 4 * length;
        // Steps s from the edge's midpoint along its normal; positive s goes to the clip's inner
        // side. For a = (0, 0), b = (10, 0) and s = 5 the centre is (5, 5), equally far from both
        // ends.
        centre2 = {(a.x + b.x) / 2.0 - s * (b.y - a.y) / length,
                   (a.y + b.y) / 2.0 + s * (b.x - a.x) / length};
        // The order of the ends decides the side: walked clockwise, a to b puts the subject's
        // interior on the same side as the clip's, and b to a puts it across the edge.
        fixed = touch == SHARED_EDGE_SAME_SIDE ? std::vector<PointF>{a, b}
                                               : std::vector<PointF>{b, a};
    }
    PolygonF subject = ConvexThrough(random, centre2, fixed, 1 + static_cast<int>(random() % 5));
    double const direction = 2 * PI * unit(random);
    subject.Translate(PointF(offset * static_cast<float>(std::cos(direction)),
                             offset * static_cast<float>(std::sin(direction))));
    return {clip, subject};
}

} // namespace

TEST(PolygonFClipping, TouchingPolygonsMatchTheIndependentClipper)
{
    // The clip of a sprite that shares a corner or an edge with it, exactly or a
    // rounding error away, must not lose the sprite, nor its texture.
    std::mt19937 random(2024);
    for (eTouch touch : {SHARED_VERTEX, VERTEX_ON_EDGE, SHARED_EDGE_SAME_SIDE,
                         SHARED_EDGE_OPPOSITE_SIDE}) {
        // Near 50, neighbouring floats are about 4e-6 apart, so a shift of 1e-6 can round away
        // there, while 1e-4 spans many steps.
        for (float offset : {0.0f, 1e-6f, -1e-6f, 1e-4f}) {
            int failures = 0;
            for (int i = 0; i < 400; ++i) {
                auto [clip, subject] = TouchingPair(random, touch, offset);
                if (!clip.IsConvex() || !subject.IsConvex())
                    continue;
                // The mapping has to follow the shift made in TouchingPair, since the check below
                // derives u and v from final positions.
                subject.MapUVToPosition(100, 100);
                PolygonF out;
                clip.Intersect(subject, out, COLORS_AND_UV);
                for (PolygonPointF const& p : out.GetPoints()) {
                    EXPECT_NEAR(p.u, p.x / 100, 1e-4f) << TOUCH_NAMES[touch] << ", case " << i;
                    EXPECT_NEAR(p.v, p.y / 100, 1e-4f) << TOUCH_NAMES[touch] << ", case " << i;
                }
                Path const exact = ReferenceClip(PathOf(subject), PathOf(clip));
                Path const clipped = PathOf(out);
                // Points within the tolerance of an edge count as inside, and a
                // crossing snapped to a vertex shifts the outline by about as much:
                // allow a band twice that wide along either outline. The tolerance
                // bounds an orientation, so along a very short edge it lets in a
                // sliver of up to about a thousandth of a square unit.
                double const band = 2e-3 * std::max(Perimeter(exact), Perimeter(clipped));
                double const expected = Area(exact);
                double const got = Area(clipped);
                // A perimeter of 20 and an area of 25 allow 0.04 + 0.05 + 0.001 = 0.091, so a
                // subject lost altogether stands out clearly.
                if (std::fabs(got - expected) > band + 2e-3 * expected + 1e-3) {
                    // Failures beyond the third are still counted but not printed; the total is
                    // checked after the loop.
                    if (++failures <= 3)
                        ADD_FAILURE() << TOUCH_NAMES[touch] << ", offset " << offset << ", case "
                                      << i << ": area " << got << " instead of " << expected
                                      << " (" << out.GetPointCount() << " points)";
                }
            }
            EXPECT_EQ(failures, 0) << TOUCH_NAMES[touch] << ", offset " << offset;
        }
    }
}
