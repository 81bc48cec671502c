#pragma once

#include "engine/core/BitFlags.h"
#include "engine/graphics/Color.h"
#include "engine/math/Point.h"

namespace Orv2 {

class AbstractProperty;
class Matrix3x3;

/// The parts of a vertex that an operation compares or interpolates.
enum ePointFlags : unsigned int {
    POINT_X = 1,
    POINT_Y = 2,
    POINT_COLOR = 4,
    POINT_ALPHA = 8,
    POINT_U = 0x10,
    POINT_V = 0x20,
};

using PointFlags = BitFlags_t<ePointFlags>;

/// A polygon vertex: a position, a colour and texture coordinates.
class PolygonPointF : public Point_t<float> {
public:
    PolygonPointF() = default;
    PolygonPointF(float x_, float y_) : Point_t<float>(x_, y_) {}
    explicit PolygonPointF(Point_t<float> const& p) : Point_t<float>(p) {}
    PolygonPointF(PolygonPointF const& other) = default;
    /// Reads "x", "y", "color" (0xAARRGGBB), "u" and "v"; absent keys keep the defaults.
    explicit PolygonPointF(AbstractProperty* property);
    ~PolygonPointF() override = default;

    /// Virtual, so that a copy through a base reference takes every field.
    virtual PolygonPointF& operator=(PolygonPointF const& other) = default;

    /// 1 on the line through a and b (within the tolerance), 0 on its inner side,
    /// 2 on its outer side, for polygons wound clockwise on screen.
    int CalcSideOfLine(Point_t<float> const& a, Point_t<float> const& b) const;
    /// Applies the affine part of m to p.
    static void Transform(Point_t<float>& p, Matrix3x3 const& m);
    PolygonPointF& TransformUV(float uOffset, float vOffset, float uScale, float vScale, bool flipU,
                               bool flipV);
    /// Positions and texture coordinates within the tolerance, colour and alpha exactly.
    bool Equals(PolygonPointF const& other, PointFlags flags) const;

    /// (a - p) x (b - p): positive when p, a, b run clockwise on screen (y down).
    static float Orientation(Point_t<float> const& p, Point_t<float> const& a,
                             Point_t<float> const& b)
    {
        return (a.x - p.x) * (b.y - p.y) - (b.x - p.x) * (a.y - p.y);
    }

    float DistanceTo(Point_t<float> const& p) const;
    float DistanceToSquared(Point_t<float> const& p) const;
    float DistanceFromLine(Point_t<float> const& a, Point_t<float> const& b) const;

    Color color;
    float u = 0.0f;
    float v = 0.0f;
};

} // namespace Orv2
