/*
 * Length, direction and decomposition operations on float vectors. Normalize does the scaling, and
 * NormalizeTo runs it on a copy so that Decompose and IsParallelTo can work with unit directions
 * while leaving their operands unchanged. ArbitraryNormal instead chooses its result by the
 * smallest component.
 */
#include "engine/math/Vector3DF.h"

#include "engine/math/GameMath.h"

#include <cmath>

namespace Orv2 {

// The constexpr constructor makes these constants constant-initialised, so static initialisers
// elsewhere can read them.
Vector3DF const Vector3DF::xUp(1.0f, 0.0f, 0.0f);
Vector3DF const Vector3DF::yUp(0.0f, 1.0f, 0.0f);
Vector3DF const Vector3DF::zUp(0.0f, 0.0f, 1.0f);
Vector3DF const Vector3DF::zeroVector(0.0f, 0.0f, 0.0f);

float Vector3DF::Length() const
{
    return std::sqrt(x * x + y * y + z * z);
}

float Vector3DF::Length2D() const
{
    return std::sqrt(x * x + y * y);
}

float Vector3DF::Module2D(Vector3DF const& v) const
{
    return std::sqrt(x * v.x + y * v.y);
}

float Vector3DF::Normalize()
{
    float const length = Length();
    if (length != 0.0f) {
        x /= length;
        y /= length;
        z /= length;
    }
    return length;
}

float Vector3DF::NormalizeTo(Vector3DF& out) const
{
    out = *this;
    return out.Normalize();
}

float Vector3DF::GetMaxAbsComponent(eAxis& axis) const
{
    axis = AXIS_X;
    float best = std::fabs(x);
    if (std::fabs(y) > best) {
        axis = AXIS_Y;
        best = std::fabs(y);
    }
    if (std::fabs(z) > best) {
        axis = AXIS_Z;
        best = std::fabs(z);
    }
    return best;
}

float Vector3DF::GetMinAbsComponent(eAxis& axis) const
{
    axis = AXIS_X;
    float best = std::fabs(x);
    if (std::fabs(y) < best) {
        axis = AXIS_Y;
        best = std::fabs(y);
    }
    if (std::fabs(z) < best) {
        axis = AXIS_Z;
        best = std::fabs(z);
    }
    return best;
}

void Vector3DF::Decompose(Vector3DF const& v, Vector3DF& parallel, Vector3DF& perpendicular) const
{
    Vector3DF direction;
    // A zero vector has no direction, so all of v counts as perpendicular; the two parts still add
    // up to v.
    if (NormalizeTo(direction) == 0.0f) {
        parallel = zeroVector;
        perpendicular = v;
        return;
    }
    parallel = direction * direction.Dot(v);
    perpendicular = v - parallel;
}

void Vector3DF::ArbitraryNormal(Vector3DF& out) const
{
    eAxis smallest;
    // Dropping the smallest component keeps the two larger ones, so a nonzero vector cannot yield
    // a zero normal. For (0, 3, 4) the result is (0, 4, -3), whose dot product with the input is
    // 12 - 12 = 0. It is not scaled to unit length.
    GetMinAbsComponent(smallest);
    switch (smallest) {
    case AXIS_X:
        out = Vector3DF(0.0f, z, -y);
        break;
    case AXIS_Y:
        out = Vector3DF(z, 0.0f, -x);
        break;
    default:
        out = Vector3DF(y, -x, 0.0f);
        break;
    }
}

bool Vector3DF::IsParallelTo(Vector3DF const& v) const
{
    Vector3DF a;
    Vector3DF b;
    NormalizeTo(a);
    v.NormalizeTo(b);
    // Unit vectors along one line have a dot product of 1 or -1; the inner fabs makes opposite
    // directions count as parallel too.
    return std::fabs(1.0f - std::fabs(a.Dot(b))) <= GameMath::SMALL_FLOAT;
}

} // namespace Orv2
