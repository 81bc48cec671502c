#pragma once

namespace Orv2 {

enum eAxis : int {
    AXIS_X = 0,
    AXIS_Y = 1,
    AXIS_Z = 2,
};

/// Tolerances of the matrix and vector module.
inline constexpr float g_BasicTolerance = 1e-6f;
inline constexpr float g_BasicUnitTol = 1e-6f;
inline constexpr float g_BasicDistanceTol = 1e-6f;

/// A three-dimensional float vector.
class Vector3DF {
public:
    static Vector3DF const xUp;
    static Vector3DF const yUp;
    static Vector3DF const zUp;
    static Vector3DF const zeroVector;

    constexpr Vector3DF() = default;
    constexpr Vector3DF(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    float operator[](int axis) const { return axis == AXIS_X ? x : axis == AXIS_Y ? y : z; }

    Vector3DF operator+(Vector3DF const& v) const { return {x + v.x, y + v.y, z + v.z}; }
    Vector3DF operator-(Vector3DF const& v) const { return {x - v.x, y - v.y, z - v.z}; }
    Vector3DF operator*(float s) const { return {x * s, y * s, z * s}; }
    float Dot(Vector3DF const& v) const { return x * v.x + y * v.y + z * v.z; }
    Vector3DF Cross(Vector3DF const& v) const
    {
        return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
    }

    float Length() const;
    float Length2D() const;
    /// The square root of x v.x + y v.y.
    float Module2D(Vector3DF const& v) const;
    /// Divides by the length unless it is 0; returns the length.
    float Normalize();
    /// The normalised vector into out; returns the length.
    float NormalizeTo(Vector3DF& out) const;
    /// The largest (smallest) magnitude among the components; the first wins ties.
    float GetMaxAbsComponent(eAxis& axis) const;
    float GetMinAbsComponent(eAxis& axis) const;
    /// v split into its parts along this vector's direction and across it.
    void Decompose(Vector3DF const& v, Vector3DF& parallel, Vector3DF& perpendicular) const;
    /// A vector perpendicular to this one.
    void ArbitraryNormal(Vector3DF& out) const;
    bool IsParallelTo(Vector3DF const& v) const;

    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

} // namespace Orv2
