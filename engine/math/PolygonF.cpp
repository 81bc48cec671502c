/*
 * Keeps a polygon's vertex list and three facts derived from it: bounds, whether it is an upright
 * rectangle, and whether it is convex. An edit changes the vertices and marks stale the facts it
 * may have altered; the matching getter recomputes a fact on its next call and stores it. Const
 * queries therefore write to mutable members, so two threads may not query one polygon at once
 * without a lock. The inside and convexity tests read clockwise winding as positive, which is why
 * a mirroring transform has to reverse the order.
 */
#include "engine/math/PolygonF.h"

#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyVector.h"
#include "engine/math/GameMath.h"
#include "engine/math/Matrix3x3.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace Orv2 {

namespace {

constexpr auto& Orientation = PolygonPointF::Orientation;
constexpr int RESERVED_POINTS = 8;

} // namespace

// The header's initial flags already fit an empty polygon, which is convex and no rectangle, so
// nothing starts stale.
PolygonF::PolygonF() : m_Points(0, RESERVED_POINTS) {}

PolygonF::PolygonF(Rectangle_t<float> const& rect) : m_Points(0, RESERVED_POINTS)
{
    ResetToRect(rect);
}

PolygonF::PolygonF(AbstractProperty* property)
    : m_BoundsStale(true), m_ConvexStale(true), m_RectangleStale(true), m_IsConvex(false),
      m_Points(0, RESERVED_POINTS)
{
    // A null property leaves the polygon empty.
    if (!property)
        return;
    if (property->IsNode()) {
        ResetToRect(Rectangle_t<float>(property));
    } else if (property->IsVector()) {
        PropertyVector const* vector = property->ToVector();
        // The vertices go in without marking anything, because the initialiser list has already
        // set all three flags.
        for (int i = 0; i < vector->GetCount(); ++i)
            m_Points.push_back(PolygonPointF(vector->GetNode(i)));
    }
}

PolygonF& PolygonF::operator=(Rectangle_t<float> const& rect)
{
    ResetToRect(rect);
    return *this;
}

// The caches are marked when the reference is handed out, not when it is written through. Writing
// through a kept reference after a getter has refreshed them goes unnoticed, so call this again
// for each later change.
PolygonPointF& PolygonF::At(int index)
{
    MarkAllStale();
    return m_Points[GetIdx(index)];
}

// With four vertices, -1 gives 3 and 4 gives 0. An empty polygon would make the divisor zero.
int PolygonF::GetIdx(int index) const
{
    // Floored, so that a negative index counts back from the end.
    return GameMath::Mod(index, m_Points.size());
}

void PolygonF::Add(PolygonPointF const& point)
{
    m_Points.push_back(point);
    MarkAllStale();
}

void PolygonF::Insert(PolygonPointF const* position, PolygonPointF const& point)
{
    m_Points.insert(const_cast<PolygonPointF*>(position), &point, &point + 1);
    MarkAllStale();
}

// An index equal to the vertex count wraps to 0 and inserts at the front; use Add to append.
void PolygonF::Insert(int index, PolygonPointF const& point)
{
    Insert(m_Points.begin() + GetIdx(index), point);
}

void PolygonF::Erase(int index)
{
    if (!m_Points.empty())
        Erase(m_Points.begin() + GetIdx(index));
}

void PolygonF::Erase(PolygonPointF const* position)
{
    m_Points.erase(position, position + 1);
    MarkAllStale();
}

// The bounds stay valid since no vertex moves. The other two depend on order: a clockwise convex
// polygon stops counting as convex once reversed.
void PolygonF::Reverse()
{
    std::reverse(m_Points.begin(), m_Points.end());
    m_ConvexStale = true;
    m_RectangleStale = true;
}

bool PolygonF::EqualsFront(PolygonPointF const& point, PointFlags flags) const
{
    return !m_Points.empty() && m_Points.front().Equals(point, flags);
}

bool PolygonF::EqualsBack(PolygonPointF const& point, PointFlags flags) const
{
    return !m_Points.empty() && m_Points.back().Equals(point, flags);
}

Rectangle_t<float> const& PolygonF::GetBoundingRect() const
{
    UpdateBoundingRect();
    return m_Bounds;
}

void PolygonF::GetMaxRegion(Region_t<float>& region) const
{
    for (PolygonPointF const& p : m_Points) {
        // These are separate tests, not else-if, because a single vertex may have to set both the
        // minimum and the maximum.
        if (p.x < region.minX)
            region.minX = p.x;
        if (p.y < region.minY)
            region.minY = p.y;
        if (p.x > region.maxX)
            region.maxX = p.x;
        if (p.y > region.maxY)
            region.maxY = p.y;
    }
}

bool PolygonF::IsRectangle() const
{
    UpdateIsRectangle();
    return m_IsRectangle;
}

bool PolygonF::IsConvex() const
{
    UpdateIsConvex();
    return m_IsConvex;
}

bool PolygonF::Contains(PolygonPointF const& point) const
{
    if (!GetBoundingRect().Contains(point.x, point.y))
        return false;
    // An upright rectangle fills its bounds, so the test above has already settled it.
    if (IsRectangle())
        return true;
    return !ReadsOuterSideOfAnEdge(point);
}

bool PolygonF::Contains(PolygonF const& other) const
{
    if (other.m_Points.size() <= 2)
        return true;
    if (m_Points.size() < 3)
        return false;
    // For a convex polygon the vertices suffice, as a line between two inner points stays inside.
    for (PolygonPointF const& p : other.m_Points)
        if (ReadsOuterSideOfAnEdge(p))
            return false;
    return true;
}

float PolygonF::GetPerimeter() const
{
    float perimeter = 0.0f;
    // For a closed polygon the last step wraps to vertex 0 and adds the closing edge; an open one
    // stops before it.
    for (int i = 0; i < GetLineCount(); ++i)
        perimeter += Get(i).DistanceTo(Get(i + 1));
    return perimeter;
}

bool PolygonF::Equals(PolygonF const& other, PointFlags flags) const
{
    int const n = m_Points.size();
    if (other.m_Points.size() != n)
        return false;
    if (n == 0)
        return true;
    // Tries each rotation r of this polygon: A B C matches C A B at r = 2. The direction must
    // agree, so a reversed copy is unequal.
    for (int r = 0; r < n; ++r) {
        int j = 0;
        while (j < n && other.m_Points[j].Equals(m_Points[(j + r) % n], flags))
            ++j;
        if (j == n)
            return true;
    }
    return false;
}

void PolygonF::ResetToRect(Rectangle_t<float> const& rect)
{
    m_Bounds = rect;
    ResetToBoundingRect();
}

void PolygonF::ResetToBoundingRect()
{
    Region_t<float> const r(m_Bounds);
    m_Points.resize(4);
    // Clockwise from the minimum corner, the order UpdateIsRectangle requires. Colours are not
    // written.
    struct Corner {
        float x, y, u, v;
    } const corners[4] = {
        {r.minX, r.minY, 0.0f, 0.0f},
        {r.maxX, r.minY, 1.0f, 0.0f},
        {r.maxX, r.maxY, 1.0f, 1.0f},
        {r.minX, r.maxY, 0.0f, 1.0f},
    };
    for (int i = 0; i < 4; ++i) {
        m_Points[i].x = corners[i].x;
        m_Points[i].y = corners[i].y;
        m_Points[i].u = corners[i].u;
        m_Points[i].v = corners[i].v;
    }
    m_BoundsStale = false;
    m_ConvexStale = false;
    m_RectangleStale = false;
    m_IsRectangle = true;
    m_IsConvex = true;
}

void PolygonF::Translate(Point_t<float> const& offset)
{
    for (PolygonPointF& p : m_Points) {
        p.x += offset.x;
        p.y += offset.y;
    }
    // A shift keeps equal coordinates equal and turns unchanged, so only the bounds go stale.
    m_BoundsStale = true;
}

PolygonF& PolygonF::Transform(Matrix3x3 const& m)
{
    for (PolygonPointF& p : m_Points)
        PolygonPointF::Transform(p, m);
    // Only a mirror turns the winding over; reversing on anything else would
    // turn a correctly wound concave polygon inside out.
    if (m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0] < 0.0f)
        Reverse();
    // Reverse leaves the bounds flag alone, and it does not run for every matrix, so all three are
    // set here.
    m_BoundsStale = true;
    m_ConvexStale = true;
    m_RectangleStale = true;
    return *this;
}

void PolygonF::Grow(float d)
{
    int const n = m_Points.size();
    if (n < 2)
        return;
    // Offsets are collected first so that every edge is measured between unmoved vertices. On a
    // clockwise square the top edge adds (0, -d) and the left edge (-d, 0), which takes the top
    // left corner to (-d, -d) from where it was.
    OrvVector<Point_t<float>> offsets(n, n);
    for (int i = 0; i < n; ++i) {
        PolygonPointF const& a = m_Points[i];
        PolygonPointF const& b = m_Points[(i + 1) % n];
        float const length = a.DistanceTo(b);
        // An edge without length has no normal, and dividing by it would spread not-a-number to
        // its vertices.
        if (length == 0.0f)
            continue;
        float const nx = (b.y - a.y) / length * d;
        float const ny = -(b.x - a.x) / length * d;
        for (int k : {i, (i + 1) % n}) {
            offsets[k].x += nx;
            offsets[k].y += ny;
        }
    }
    for (int i = 0; i < n; ++i) {
        m_Points[i].x += offsets[i].x;
        m_Points[i].y += offsets[i].y;
    }
    m_BoundsStale = true;
}

void PolygonF::SetColor(Color const& c)
{
    for (PolygonPointF& p : m_Points)
        p.color.SetRGB(c);
}

void PolygonF::SetColorAndAlpha(Color const& c)
{
    for (PolygonPointF& p : m_Points)
        p.color = c;
}

void PolygonF::MultiplyColorAndAlpha(Color const& c)
{
    if (c == Color::White)
        return;
    for (PolygonPointF& p : m_Points)
        p.color *= c;
}

void PolygonF::TransformUV(float uOffset, float vOffset, float uScale, float vScale, bool flipU,
                           bool flipV)
{
    for (PolygonPointF& p : m_Points)
        p.TransformUV(uOffset, vOffset, uScale, vScale, flipU, flipV);
}

// Neither size may be zero. At width 64, x = 32 gives u = 0.5.
void PolygonF::MapUVToPosition(float width, float height)
{
    for (PolygonPointF& p : m_Points) {
        p.u = p.x / width;
        p.v = p.y / height;
    }
}

void PolygonF::MarkAllStale()
{
    m_BoundsStale = true;
    m_ConvexStale = true;
    m_RectangleStale = true;
}

void PolygonF::UpdateBoundingRect() const
{
    if (!m_BoundsStale)
        return;
    if (m_Points.empty()) {
        m_Bounds.SetBounds(0.0f, 0.0f, 0.0f, 0.0f);
    } else {
        Region_t<float> region = g_EmptyRegionF;
        GetMaxRegion(region);
        m_Bounds.SetBounds(region);
    }
    m_BoundsStale = false;
}

// Comparisons are exact and vertex 0 must be the minimum corner, so the same rectangle started at
// another corner fails. InterpolateRectanglePoint relies on this when it pairs corners of two
// rectangles by index.
void PolygonF::UpdateIsRectangle() const
{
    if (!m_RectangleStale)
        return;
    m_IsRectangle = false;
    if (m_Points.size() == 4) {
        PolygonPointF const& p0 = m_Points[0];
        PolygonPointF const& p1 = m_Points[1];
        PolygonPointF const& p2 = m_Points[2];
        PolygonPointF const& p3 = m_Points[3];
        m_IsRectangle = p0.x == p3.x && p0.y == p1.y && p1.x == p2.x && p3.y == p2.y &&
                        p1.x >= p0.x && p3.y >= p0.y;
    }
    m_RectangleStale = false;
}

void PolygonF::UpdateIsConvex() const
{
    if (!m_ConvexStale)
        return;
    m_IsConvex = true;
    int const n = m_Points.size();
    if (n > 2) {
        for (int i = 0; i < n; ++i) {
            // Negative means the vertex after the edge turns to its outer side. Zero passes, so
            // collinear vertices do not spoil convexity.
            if (Orientation(m_Points[(i + 2) % n], m_Points[i], m_Points[(i + 1) % n]) < 0.0f) {
                m_IsConvex = false;
                break;
            }
        }
    }
    m_ConvexStale = false;
}

// Without vertices no edge can reject the point and the result is false, so Contains checks the
// vertex count or bounds first. In a concave polygon even an inner point can lie on the outer side
// of some edge.
bool PolygonF::ReadsOuterSideOfAnEdge(PolygonPointF const& point) const
{
    int const n = m_Points.size();
    for (int i = 0; i < n; ++i) {
        int const next = i + 1 < n ? i + 1 : 0;
        if (point.CalcSideOfLine(m_Points[i], m_Points[next]) == 2)
            return true;
    }
    return false;
}

} // namespace Orv2
