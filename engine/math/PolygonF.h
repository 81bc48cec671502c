#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"
#include "engine/math/PolygonPointF.h"
#include "engine/math/Rectangle.h"
#include "engine/math/Region.h"

namespace Orv2 {

class AbstractProperty;
class Matrix3x3;

/// What the segment crossing test found.
struct IntersectionResult {
    PolygonPointF point;
    float firstWeight = 0.0f;  // 1 - the crossing's parameter along the first segment
    float secondWeight = 0.0f; // 1 - the crossing's parameter along the second segment
    bool isComputed = false;   // false when the first segment's start vertex was copied
};

/// A counted polygon of coloured, textured vertices, wound clockwise on screen.
/// Bounds, the rectangle test and the convexity test are cached and refreshed
/// only after a change, because the drawing front end tests and clips every
/// drawn polygon every frame.
class PolygonF : public BaseObject {
    ORV_RTTI("PolygonF", &BaseObject::rtti)
public:
    /// How another polygon lies against this one (GetClipState).
    enum eClipState : int {
        CLIP_INSIDE = 0,
        CLIP_APART = 1,
        CLIP_OVERLAP = 2,
        CLIP_CONTAINS_THIS = 3,
    };
    /// Results of the segment crossing test.
    enum eLineState : int {
        LINE_NONE = 0,
        LINE_PARALLEL = 1,
        LINE_COLLINEAR = 2,
        LINE_CROSSING = 3,
    };

    PolygonF();
    explicit PolygonF(Rectangle_t<float> const& rect);
    PolygonF(PolygonF const& other) = default;
    /// A node is read as a rectangle, a vector as one vertex per element.
    explicit PolygonF(AbstractProperty* property);
    PolygonF& operator=(PolygonF const& other) = default;
    PolygonF& operator=(Rectangle_t<float> const& rect);

    // Indices are taken modulo the vertex count; the polygon must not be empty.
    PolygonPointF const& Get(int index) const { return m_Points[GetIdx(index)]; }
    /// Writable access: every cache becomes stale.
    PolygonPointF& At(int index);
    int GetIdx(int index) const;
    int GetPointCount() const { return m_Points.size(); }
    OrvVector<PolygonPointF> const& GetPoints() const { return m_Points; }
    bool IsClosed() const { return m_Closed; }
    int GetLineCount() const { return m_Closed ? m_Points.size() : m_Points.size() - 1; }

    void Add(PolygonPointF const& point);
    void Insert(PolygonPointF const* position, PolygonPointF const& point);
    void Insert(int index, PolygonPointF const& point);
    void Erase(int index);
    void Erase(PolygonPointF const* position);
    void Reverse();
    bool EqualsFront(PolygonPointF const& point, PointFlags flags) const;
    bool EqualsBack(PolygonPointF const& point, PointFlags flags) const;

    Rectangle_t<float> const& GetBoundingRect() const;
    float GetWidth() const { return GetBoundingRect().width; }
    float GetHeight() const { return GetBoundingRect().height; }
    /// Widens region to take in every vertex.
    void GetMaxRegion(Region_t<float>& region) const;
    bool IsRectangle() const;
    bool IsConvex() const;
    /// Exact for convex polygons; points within the tolerance of an edge are inside.
    bool Contains(PolygonPointF const& point) const;
    bool Contains(PolygonF const& other) const;
    float GetPerimeter() const;
    /// Same vertices under the flags, starting anywhere.
    bool Equals(PolygonF const& other, PointFlags flags) const;

    void ResetToRect(Rectangle_t<float> const& rect);
    void ResetToBoundingRect();
    void Translate(Point_t<float> const& offset);
    /// A mirroring transform reverses the vertex order to keep the winding.
    PolygonF& Transform(Matrix3x3 const& m);
    /// Moves every edge outwards by d.
    void Grow(float d);

    /// Red, green and blue of every vertex; alphas are kept.
    void SetColor(Color const& c);
    void SetColorAndAlpha(Color const& c);
    void MultiplyColorAndAlpha(Color const& c);
    void TransformUV(float uOffset, float vOffset, float uScale, float vScale, bool flipU,
                     bool flipV);
    void MapUVToPosition(float width, float height);

    /// Crossing of the segments a-b and c-d; a crossing counts only where c-d
    /// runs to the inner side of a-b. The result is filled only for LINE_CROSSING.
    static int GetLineIntersectState(PolygonPointF const& a, PolygonPointF const& b,
                                     PolygonPointF const& c, PolygonPointF const& d,
                                     IntersectionResult* result);
    /// LINE_CROSSING and the edges of the first crossing, or LINE_NONE and -1, -1.
    int GetIntersectState(PolygonF const& other, int* indexThis, int* indexOther) const;
    /// How other lies against this polygon: an eClipState.
    int GetClipState(PolygonF const& other) const;
    /// Appends the intersection of this polygon (the clip) and other (the
    /// subject, whose attributes are carried over as flags select) to out.
    void Intersect(PolygonF const& other, PolygonF& out, PointFlags flags) const;
    void IntersectConvex(PolygonF const& other, PolygonF& out, PointFlags flags) const;

    /// Attributes of point from this polygon's triangle fan; false (and u, v
    /// zero and white as flags select) when the point lies outside it.
    bool InterpolatePoint(PolygonPointF& point, PointFlags flags) const;
    void InterpolatePointsOf(PolygonF& other, PointFlags flags) const;
    static void InterpolatePoint(PolygonPointF& point, PolygonPointF const& first,
                                 PolygonPointF const& second, float t, PointFlags flags);
    static void InterpolatePoint(PolygonPointF& point, PolygonPointF const& first,
                                 PolygonPointF const& second, PolygonPointF const& third,
                                 float const (&w)[3], PointFlags flags);
    static bool TriangleContainsPoint(Point_t<float> const& p, Point_t<float> const& t0,
                                      Point_t<float> const& t1, Point_t<float> const& t2);
    static void GetBarycentricFractions(Point_t<float> const& p, Point_t<float> const& t0,
                                        Point_t<float> const& t1, Point_t<float> const& t2,
                                        float (&w)[3]);
    static void GetBarycentricFractions(Point_t<float> const& p, Point_t<float> const& a,
                                        Point_t<float> const& b, float& t, float& s);

private:
    void MarkAllStale();
    void UpdateBoundingRect() const;
    void UpdateIsRectangle() const;
    void UpdateIsConvex() const;
    bool ReadsOuterSideOfAnEdge(PolygonPointF const& point) const;
    void AppendConvexWalk(PolygonF const& subject, int startA, int startB, PolygonF& out,
                          PointFlags flags) const;

    mutable bool m_BoundsStale = false;
    mutable bool m_ConvexStale = false;
    mutable bool m_RectangleStale = false;
    mutable bool m_IsRectangle = false;
    mutable bool m_IsConvex = true;
    bool m_Closed = true;
    OrvVector<PolygonPointF> m_Points;
    mutable Rectangle_t<float> m_Bounds;
};

/// One corner of the overlap of two axis-aligned rectangle polygons: the
/// subject's corner a moved to the clip's corner a where that lies inside the
/// subject, with attributes from the subject's corners a, b and c.
PolygonPointF InterpolateRectanglePoint(PolygonF const& clip, PolygonF const& subject, int a,
                                        int b, int c, bool negateX, bool negateY,
                                        PointFlags flags);

} // namespace Orv2
