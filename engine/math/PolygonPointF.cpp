/*
 * Geometry on polygon vertices: loading from properties, affine moves, comparison by chosen
 * fields, and tests against points and lines. CalcSideOfLine and DistanceFromLine both start from
 * Orientation, whose sign gives the side and whose magnitude is the distance from the line times
 * the length of a-b. Only position takes part in these tests; colour and texture coordinates
 * matter to loading, TransformUV and Equals.
 */
#include "engine/math/PolygonPointF.h"

#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/math/GameMath.h"
#include "engine/math/Matrix3x3.h"

#include <cmath>

namespace Orv2 {

namespace {

bool Near(float a, float b)
{
    return std::fabs(a - b) <= GameMath::SMALL_FLOAT;
}

} // namespace

PolygonPointF::PolygonPointF(AbstractProperty* property)
{
    if (!property)
        return;
    PropertyNode const* node = property->ToNode();
    if (node->HasProperty(PROP_X))
        x = node->GetValue(PROP_X)->ToFloat();
    if (node->HasProperty(PROP_Y))
        y = node->GetValue(PROP_Y)->ToFloat();
    if (node->HasProperty(PROP_COLOR))
        color.SetHexValue(static_cast<unsigned int>(node->GetValue(PROP_COLOR)->ToInt()));
    if (node->HasProperty(PROP_U))
        u = node->GetValue(PROP_U)->ToFloat();
    if (node->HasProperty(PROP_V))
        v = node->GetValue(PROP_V)->ToFloat();
}

int PolygonPointF::CalcSideOfLine(Point_t<float> const& a, Point_t<float> const& b) const
{
    // The tolerance applies to this product, not to a distance, so the band counted as "on the
    // line" narrows as a and b move apart. For p (0, 1), a (0, 0), b (10, 0), d is 10 and the
    // result is 0.
    float const d = Orientation(*this, a, b);
    if (std::fabs(d) <= GameMath::SMALL_FLOAT)
        return 1;
    return d > 0.0f ? 0 : 2;
}

void PolygonPointF::Transform(Point_t<float>& p, Matrix3x3 const& m)
{
    // Both inputs are copied first because p.x is overwritten before p.y is computed from it.
    float const px = p.x;
    float const py = p.y;
    p.x = m.m[0][0] * px + m.m[0][1] * py + m.m[0][2];
    p.y = m.m[1][0] * px + m.m[1][1] * py + m.m[1][2];
}

PolygonPointF& PolygonPointF::TransformUV(float uOffset, float vOffset, float uScale, float vScale,
                                          bool flipU, bool flipV)
{
    // Flipping comes before scale and offset: u 0.25 flipped, with scale 2 and offset 0.5, becomes
    // 0.75 and then 2.0.
    if (flipU)
        u = 1.0f - u;
    if (flipV)
        v = 1.0f - v;
    u = uOffset + uScale * u;
    v = vOffset + vScale * v;
    return *this;
}

bool PolygonPointF::Equals(PolygonPointF const& other, PointFlags flags) const
{
    // A field whose flag is clear is skipped, so empty flags make two points equal.
    if (flags.IsFlagSet(POINT_X) && !Near(x, other.x))
        return false;
    if (flags.IsFlagSet(POINT_Y) && !Near(y, other.y))
        return false;
    if (flags.IsFlagSet(POINT_U) && !Near(u, other.u))
        return false;
    if (flags.IsFlagSet(POINT_V) && !Near(v, other.v))
        return false;
    if (flags.IsFlagSet(POINT_COLOR) && color != other.color)
        return false;
    if (flags.IsFlagSet(POINT_ALPHA) && color.GetAlpha() != other.color.GetAlpha())
        return false;
    return true;
}

float PolygonPointF::DistanceTo(Point_t<float> const& p) const
{
    return std::sqrt(DistanceToSquared(p));
}

float PolygonPointF::DistanceToSquared(Point_t<float> const& p) const
{
    float const dx = p.x - x;
    float const dy = p.y - y;
    return dx * dx + dy * dy;
}

float PolygonPointF::DistanceFromLine(Point_t<float> const& a, Point_t<float> const& b) const
{
    // Coinciding ends give no direction and a divisor at or near zero, so the distance to a is
    // used.
    if (Near(a.x, b.x) && Near(a.y, b.y))
        return DistanceTo(a);
    double const dx = b.x - a.x;
    double const dy = b.y - a.y;
    return static_cast<float>(std::fabs(Orientation(*this, a, b)) / std::sqrt(dx * dx + dy * dy));
}

} // namespace Orv2
