#include "engine/math/GameMath.h"
#include "engine/math/PolygonF.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Orv2 {

namespace {

constexpr auto& Orientation = PolygonPointF::Orientation;
constexpr float SMALL = GameMath::SMALL_FLOAT;

bool InterpolatesColor(PointFlags flags)
{
    return flags.IsFlagSet(POINT_COLOR) && flags.IsFlagSet(POINT_ALPHA);
}

bool InterpolatesUV(PointFlags flags)
{
    return flags.IsFlagSet(POINT_U) && flags.IsFlagSet(POINT_V);
}

PointFlags const POSITION_FLAGS(POINT_X | POINT_Y);

// True when the point is not within the tolerance of out's first or last vertex.
bool IsNewEnd(PolygonF const& out, PolygonPointF const& point)
{
    return !out.EqualsFront(point, POSITION_FLAGS) && !out.EqualsBack(point, POSITION_FLAGS);
}

// Whether point lies beyond some edge of polygon by more than a hundredth of a
// pixel: far enough not to be float rounding of a point on that edge.
bool LiesOutside(PolygonPointF const& point, OrvVector<PolygonPointF> const& polygon)
{
    constexpr float TOLERANCE = 0.01f;
    int const n = polygon.size();
    for (int i = 0; i < n; ++i) {
        PolygonPointF const& a = polygon[i];
        PolygonPointF const& b = polygon[i + 1 < n ? i + 1 : 0];
        float const length = a.DistanceTo(b);
        if (Orientation(point, a, b) < -TOLERANCE * length)
            return true;
    }
    return false;
}

// A vertex of the edge-by-edge clip: where it lies, and which vertex of the
// subject it is, or -1 for a crossing made by the clip. Plain data, so that the
// clip copies it cheaply.
struct ClippedPoint {
    float x;
    float y;
    int source;
};

using ClippedPoints = std::vector<ClippedPoint>;

float Side(ClippedPoint const& p, Point_t<float> const& c, Point_t<float> const& d)
{
    return Orientation(Point_t<float>(p.x, p.y), c, d);
}

// The subject clipped by each edge of the convex clip in turn: slower than the
// boundary walk, but it ends and is right whatever the input. Only positions are
// carried, so that checking the walk against it stays cheap.
ClippedPoints ClipByEdges(OrvVector<PolygonPointF> const& clip,
                          OrvVector<PolygonPointF> const& subject)
{
    int const nA = clip.size();
    int const nB = subject.size();
    ClippedPoints current;
    ClippedPoints next;
    current.reserve(nA + nB);
    next.reserve(nA + nB);
    for (int k = 0; k < nB; ++k)
        current.push_back({subject[k].x, subject[k].y, k});
    for (int i = 0; i < nA && !current.empty(); ++i) {
        PolygonPointF const& c = clip[i];
        PolygonPointF const& d = clip[(i + 1) % nA];
        next.clear();
        size_t const n = current.size();
        float sideP = Side(current[0], c, d);
        for (size_t k = 0; k < n; ++k) {
            ClippedPoint const& p = current[k];
            ClippedPoint const& q = current[k + 1 < n ? k + 1 : 0];
            float const sideQ = Side(q, c, d);
            if (sideP >= -SMALL)
                next.push_back(p);
            if ((sideP >= -SMALL) != (sideQ >= -SMALL)) {
                // An end within the tolerance counts as inside though its side is
                // negative, which would put the crossing outside the edge, even far.
                float const t = std::clamp(sideP / (sideP - sideQ), 0.0f, 1.0f);
                next.push_back({p.x + t * (q.x - p.x), p.y + t * (q.y - p.y), -1});
            }
            sideP = sideQ;
        }
        current.swap(next);
    }
    return current;
}

// Appends the edge-by-edge clip with attributes from the subject's fan; without
// interpolation the subject's own vertices keep theirs.
void AppendClipped(PolygonF const& subject, ClippedPoints const& clipped, PolygonF& out,
                   PointFlags flags)
{
    for (ClippedPoint const& c : clipped) {
        PolygonPointF p = c.source >= 0 ? subject.Get(c.source) : PolygonPointF(c.x, c.y);
        if (flags.GetValue() != 0)
            subject.InterpolatePoint(p, flags);
        if (IsNewEnd(out, p))
            out.Add(p);
    }
}

// Twice the signed area, positive when wound clockwise on screen. Taken in
// double and relative to the first vertex, so that a small polygon far from the
// origin keeps its digits.
template <class Point>
double TwiceSignedArea(Point const* first, Point const* last)
{
    double twice = 0.0;
    for (Point const* p = first; p != last; ++p) {
        Point const& q = p + 1 != last ? p[1] : *first;
        double const px = static_cast<double>(p->x) - first->x;
        double const py = static_cast<double>(p->y) - first->y;
        double const qx = static_cast<double>(q.x) - first->x;
        double const qy = static_cast<double>(q.y) - first->y;
        twice += px * qy - qx * py;
    }
    return twice;
}

double Perimeter(ClippedPoints const& points)
{
    double length = 0.0;
    size_t const n = points.size();
    for (size_t i = 0; i < n; ++i) {
        ClippedPoint const& q = points[i + 1 < n ? i + 1 : 0];
        double const dx = q.x - points[i].x;
        double const dy = q.y - points[i].y;
        length += std::sqrt(dx * dx + dy * dy);
    }
    return length;
}

// Whether a closed walk's outline encloses what the edge-by-edge clip does. Its
// vertices all lie in both polygons, so any piece it left out, or a boundary
// traced twice, shows in the area. Float rounding and crossings snapped to a
// vertex shift the outline a little: a band one tolerance wide along the
// outline, plus a thousandth of the area, is let through.
bool EnclosesSameArea(PolygonPointF const* first, PolygonPointF const* last,
                      ClippedPoints const& exact)
{
    double const walked = first != last ? TwiceSignedArea(first, last) / 2.0 : 0.0;
    double const area =
        !exact.empty() ? TwiceSignedArea(exact.data(), exact.data() + exact.size()) / 2.0 : 0.0;
    return std::fabs(walked - area) <= SMALL * (std::fabs(area) + Perimeter(exact));
}

} // namespace

int PolygonF::GetLineIntersectState(PolygonPointF const& a, PolygonPointF const& b,
                                    PolygonPointF const& c, PolygonPointF const& d,
                                    IntersectionResult* result)
{
    float const denom = (b.x - a.x) * (d.y - c.y) - (b.y - a.y) * (d.x - c.x);
    float const na = (d.x - c.x) * (a.y - c.y) - (d.y - c.y) * (a.x - c.x);
    float const nb = (b.x - a.x) * (a.y - c.y) - (b.y - a.y) * (a.x - c.x);
    if (std::fabs(denom) <= SMALL)
        return std::fabs(na) > SMALL || std::fabs(nb) > SMALL ? LINE_PARALLEL : LINE_COLLINEAR;

    double const ua = static_cast<double>(na) / denom;
    double const ub = static_cast<double>(nb) / denom;
    // A segment's start point belongs to it, its end point does not.
    if (!(ua >= -GameMath::SMALL_DOUBLE && ua < 1.0 && ub >= -GameMath::SMALL_DOUBLE && ub < 1.0))
        return LINE_NONE;
    if (Orientation(d, a, b) < 0.0f)
        return LINE_NONE;

    if (result) {
        if (std::fabs(ua) <= GameMath::SMALL_DOUBLE) {
            result->point = a;
            result->firstWeight = 1.0f;
            result->isComputed = false;
        } else {
            result->point.x = static_cast<float>(a.x + ua * (b.x - a.x));
            result->point.y = static_cast<float>(a.y + ua * (b.y - a.y));
            result->firstWeight = static_cast<float>(1.0 - ua);
            result->isComputed = true;
        }
        result->secondWeight = static_cast<float>(1.0 - ub);
    }
    return LINE_CROSSING;
}

int PolygonF::GetIntersectState(PolygonF const& other, int* indexThis, int* indexOther) const
{
    int const nOther = other.m_Points.size();
    int const nThis = m_Points.size();
    for (int i = 0; i < nOther; ++i) {
        PolygonPointF const& a = other.m_Points[i];
        PolygonPointF const& b = other.m_Points[(i + 1) % nOther];
        for (int j = 0; j < nThis; ++j) {
            if (GetLineIntersectState(a, b, m_Points[j], m_Points[(j + 1) % nThis], nullptr) ==
                LINE_CROSSING) {
                if (indexThis)
                    *indexThis = j;
                if (indexOther)
                    *indexOther = i;
                return LINE_CROSSING;
            }
        }
    }
    if (indexThis)
        *indexThis = -1;
    if (indexOther)
        *indexOther = -1;
    return LINE_NONE;
}

int PolygonF::GetClipState(PolygonF const& other) const
{
    if (m_Points.size() < 3 || other.m_Points.size() < 3)
        return CLIP_APART;
    Rectangle_t<float> const& bounds = GetBoundingRect();
    Rectangle_t<float> const& otherBounds = other.GetBoundingRect();
    if (!bounds.Intersects(otherBounds))
        return CLIP_APART;
    if (IsRectangle()) {
        if (bounds.Contains(otherBounds))
            return CLIP_INSIDE;
        // Two rectangles are never classified as containing this one: their
        // intersection is the inner one anyway.
        if (other.IsRectangle())
            return CLIP_OVERLAP;
    } else if (other.IsRectangle() && otherBounds.Contains(bounds)) {
        return CLIP_CONTAINS_THIS;
    }
    if (Contains(other))
        return CLIP_INSIDE;
    if (other.Contains(*this))
        return CLIP_CONTAINS_THIS;
    return GetIntersectState(other, nullptr, nullptr) == LINE_CROSSING ? CLIP_OVERLAP : CLIP_APART;
}

void PolygonF::Intersect(PolygonF const& other, PolygonF& out, PointFlags flags) const
{
    if (IsRectangle() && other.IsRectangle()) {
        static constexpr struct {
            int a, b, c;
            bool negateX, negateY;
        } corners[4] = {
            {0, 1, 3, false, false},
            {1, 0, 2, true, false},
            {2, 3, 1, true, true},
            {3, 2, 0, false, true},
        };
        for (auto const& k : corners)
            out.Add(InterpolateRectanglePoint(*this, other, k.a, k.b, k.c, k.negateX, k.negateY,
                                              flags));
    } else if (IsConvex() && other.IsConvex()) {
        IntersectConvex(other, out, flags);
    }
}

void PolygonF::IntersectConvex(PolygonF const& other, PolygonF& out, PointFlags flags) const
{
    // Fewer than three vertices enclose nothing.
    if (m_Points.size() < 3 || other.m_Points.size() < 3)
        return;
    int startA = -1;
    int startB = -1;
    if (GetIntersectState(other, &startA, &startB) == LINE_CROSSING) {
        AppendConvexWalk(other, startA, startB, out, flags);
        return;
    }
    // Without a crossing one lies inside the other, or they are apart.
    if (Contains(other)) {
        for (PolygonPointF const& p : other.m_Points)
            if (IsNewEnd(out, p))
                out.Add(p);
    } else if (other.Contains(*this)) {
        for (PolygonPointF p : m_Points) {
            if (flags.GetValue() != 0)
                other.InterpolatePoint(p, flags);
            if (IsNewEnd(out, p))
                out.Add(p);
        }
    }
}

void PolygonF::AppendConvexWalk(PolygonF const& subject, int startA, int startB, PolygonF& out,
                                PointFlags flags) const
{
    PolygonF const& clip = *this;
    int const nA = clip.m_Points.size();
    int const nB = subject.m_Points.size();
    int const firstNew = out.m_Points.size();
    // A closed walk takes one pass per vertex it keeps and one per crossing, so
    // this many passes only run out when touching or overlapping edges keep it
    // from closing.
    int const maxPasses = 2 * (nA + nB) + 2;
    int iA = startA;
    int iB = startB;
    bool onB = true;
    bool closed = false;
    // Set when the walk keeps a vertex that lies outside the other polygon: a
    // crossing at a mere touch made it take the wrong boundary, or a vertex of
    // the clip lies just outside the subject.
    bool strayed = false;
    for (int pass = 0; pass < maxPasses && !closed && !strayed; ++pass) {
        int const tries = onB ? nA : nB;
        bool crossed = false;
        for (int t = 0; t < tries && !crossed; ++t) {
            IntersectionResult r;
            PolygonPointF const& b0 = subject.m_Points[iB % nB];
            PolygonPointF const& b1 = subject.m_Points[(iB + 1) % nB];
            PolygonPointF const& a0 = clip.m_Points[iA % nA];
            PolygonPointF const& a1 = clip.m_Points[(iA + 1) % nA];
            int const state = onB ? GetLineIntersectState(b0, b1, a0, a1, &r)
                                  : GetLineIntersectState(a0, a1, b0, b1, &r);
            if (state != LINE_CROSSING) {
                if (onB)
                    ++iA;
                else
                    ++iB;
                continue;
            }
            if (r.isComputed && IsNewEnd(out, r.point)) {
                if (flags.GetValue() != 0)
                    InterpolatePoint(r.point, b0, b1, onB ? r.firstWeight : r.secondWeight, flags);
                out.Add(r.point);
            }
            onB = !onB;
            crossed = true;
        }
        if (!crossed) {
            if (onB) {
                ++iB;
                PolygonPointF const& p = subject.m_Points[iB % nB];
                strayed = strayed || LiesOutside(p, clip.m_Points);
                if (IsNewEnd(out, p))
                    out.Add(p);
            } else {
                ++iA;
                PolygonPointF p = clip.m_Points[iA % nA];
                strayed = strayed || LiesOutside(p, subject.m_Points);
                // Beyond the subject's fan it would lose its colour and texture
                // coordinates; the edge-by-edge clip puts a point on the subject's
                // edge there instead.
                if (flags.GetValue() != 0 && !subject.InterpolatePoint(p, flags))
                    strayed = true;
                if (IsNewEnd(out, p))
                    out.Add(p);
            }
        }
        if (pass > 0)
            closed = onB ? (iB - startB) % nB == 0 : (iA - startA) % nA == 0;
    }
    // Rounding can make touching edges cross twice at one point, which closes the
    // walk early around a point or a sliver, so a closed walk is checked too.
    ClippedPoints const exact = ClipByEdges(clip.m_Points, subject.m_Points);
    if (closed && !strayed &&
        EnclosesSameArea(out.m_Points.begin() + firstNew, out.m_Points.end(), exact))
        return;
    // The walk lost its way on touching or overlapping edges: drop what it made
    // and take the edge-by-edge clip instead.
    while (out.m_Points.size() > firstNew)
        out.m_Points.pop_back();
    out.MarkAllStale();
    AppendClipped(subject, exact, out, flags);
}

bool PolygonF::InterpolatePoint(PolygonPointF& point, PointFlags flags) const
{
    int const n = m_Points.size();
    PolygonPointF const& p0 = m_Points.empty() ? point : m_Points[0];
    for (int i = 0; i + 2 < n; ++i) {
        PolygonPointF const& p1 = m_Points[i + 1];
        PolygonPointF const& p2 = m_Points[i + 2];
        // A fan triangle without area gives no usable weights; a neighbour covers its points.
        if (std::fabs(Orientation(p0, p1, p2)) <= SMALL)
            continue;
        if (TriangleContainsPoint(point, p0, p1, p2)) {
            float w[3];
            GetBarycentricFractions(point, p0, p1, p2, w);
            InterpolatePoint(point, p0, p1, p2, w, flags);
            return true;
        }
    }
    if (InterpolatesColor(flags))
        point.color = Color::White;
    if (InterpolatesUV(flags)) {
        point.u = 0.0f;
        point.v = 0.0f;
    }
    return false;
}

void PolygonF::InterpolatePointsOf(PolygonF& other, PointFlags flags) const
{
    for (PolygonPointF& p : other.m_Points)
        InterpolatePoint(p, flags);
}

void PolygonF::InterpolatePoint(PolygonPointF& point, PolygonPointF const& first,
                                PolygonPointF const& second, float t, PointFlags flags)
{
    float const s = 1.0f - t;
    if (InterpolatesColor(flags)) {
        Color const& a = first.color;
        Color const& b = second.color;
        point.color.SetAll(t * a.GetAlpha() + s * b.GetAlpha(), t * a.GetRed() + s * b.GetRed(),
                           t * a.GetGreen() + s * b.GetGreen(), t * a.GetBlue() + s * b.GetBlue());
    }
    if (InterpolatesUV(flags)) {
        point.u = t * first.u + s * second.u;
        point.v = t * first.v + s * second.v;
    }
}

void PolygonF::InterpolatePoint(PolygonPointF& point, PolygonPointF const& first,
                                PolygonPointF const& second, PolygonPointF const& third,
                                float const (&w)[3], PointFlags flags)
{
    if (InterpolatesColor(flags)) {
        Color const& a = first.color;
        Color const& b = second.color;
        Color const& c = third.color;
        point.color.SetAll(w[0] * a.GetAlpha() + w[1] * b.GetAlpha() + w[2] * c.GetAlpha(),
                           w[0] * a.GetRed() + w[1] * b.GetRed() + w[2] * c.GetRed(),
                           w[0] * a.GetGreen() + w[1] * b.GetGreen() + w[2] * c.GetGreen(),
                           w[0] * a.GetBlue() + w[1] * b.GetBlue() + w[2] * c.GetBlue());
    }
    if (InterpolatesUV(flags)) {
        point.u = w[0] * first.u + w[1] * second.u + w[2] * third.u;
        point.v = w[0] * first.v + w[1] * second.v + w[2] * third.v;
    }
}

bool PolygonF::TriangleContainsPoint(Point_t<float> const& p, Point_t<float> const& t0,
                                     Point_t<float> const& t1, Point_t<float> const& t2)
{
    return Orientation(p, t0, t1) >= -SMALL && Orientation(p, t1, t2) >= -SMALL &&
           Orientation(p, t2, t0) >= -SMALL;
}

void PolygonF::GetBarycentricFractions(Point_t<float> const& p, Point_t<float> const& t0,
                                       Point_t<float> const& t1, Point_t<float> const& t2,
                                       float (&w)[3])
{
    float const area = Orientation(t0, t1, t2);
    if (area == 0.0f) {
        // Collinear corners: all weight on the first rather than a division by zero.
        w[0] = 1.0f;
        w[1] = 0.0f;
        w[2] = 0.0f;
        return;
    }
    w[0] = Orientation(p, t1, t2) / area;
    w[1] = Orientation(p, t2, t0) / Orientation(t1, t2, t0);
    w[2] = 1.0f - w[0] - w[1];
}

void PolygonF::GetBarycentricFractions(Point_t<float> const& p, Point_t<float> const& a,
                                       Point_t<float> const& b, float& t, float& s)
{
    if (std::fabs(b.x - a.x) > SMALL)
        t = (p.x - a.x) / (b.x - a.x);
    else if (std::fabs(b.y - a.y) > SMALL)
        t = (p.y - a.y) / (b.y - a.y);
    else
        t = 0.5f;
    s = 1.0f - t;
}

PolygonPointF InterpolateRectanglePoint(PolygonF const& clip, PolygonF const& subject, int a, int b,
                                        int c, bool negateX, bool negateY, PointFlags flags)
{
    PolygonPointF result = subject.Get(a);
    PolygonPointF const& q = clip.Get(a);
    Rectangle_t<float> const& bounds = subject.GetBoundingRect();
    // A subject without width or height has nothing to move into along that axis.
    float dx = bounds.width != 0.0f ? (q.x - result.x) / bounds.width : 0.0f;
    float dy = bounds.height != 0.0f ? (q.y - result.y) / bounds.height : 0.0f;
    if (negateX)
        dx = -dx;
    if (negateY)
        dy = -dy;
    if (dx > 0.0f && dy > 0.0f) {
        result.x = q.x;
        result.y = q.y;
        float const w[3] = {1.0f - dx - dy, dx, dy};
        PolygonF::InterpolatePoint(result, subject.Get(a), subject.Get(b), subject.Get(c), w,
                                   flags);
    } else if (dx > 0.0f) {
        result.x = q.x;
        PolygonF::InterpolatePoint(result, subject.Get(a), subject.Get(b), 1.0f - dx, flags);
    } else if (dy > 0.0f) {
        result.y = q.y;
        PolygonF::InterpolatePoint(result, subject.Get(a), subject.Get(c), 1.0f - dy, flags);
    }
    return result;
}

} // namespace Orv2
