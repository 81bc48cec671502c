#pragma once

#include "engine/math/Point.h"
#include "engine/math/Vector3DF.h"

namespace Orv2 {

/// A 3x3 float matrix holding a two-dimensional affine transform in homogeneous
/// form: a point (x, y) is transformed as the column (x, y, 1), so in A * B the
/// matrix B is applied first. Angles are in radians, positive turning clockwise
/// on screen.
class Matrix3x3 {
public:
    static Matrix3x3 const IdentityMatrix;
    static Matrix3x3 const ZeroMatrix;

    static constexpr int Extracted_wTheta = 0;
    static constexpr int NotRightHanded = -4;
    static constexpr int NotOrthogonal = -5;
    static constexpr int SinTermsNotEqual = -17;
    static constexpr int CosTermsNotEqual = -18;
    static constexpr int CannotDetermineUnitAxisVector = -19;
    static constexpr int ImMDeterminantNotZero = -20;

    /// The identity when the flag is set; otherwise the elements are left unset.
    explicit Matrix3x3(bool identity);
    constexpr Matrix3x3(float m00, float m01, float m02, float m10, float m11, float m12, float m20,
                        float m21, float m22)
        : m{{m00, m01, m02}, {m10, m11, m12}, {m20, m21, m22}}
    {
    }
    Matrix3x3(Matrix3x3 const& other) = default;
    Matrix3x3& operator=(Matrix3x3 const& other);
    virtual ~Matrix3x3() = default;

    void Copy(Matrix3x3 const& other) { *this = other; }
    /// -1e20 for an index above 2.
    float ElementAt(int row, int column) const;
    /// Ignored for an index above 2.
    void SetElementAt(int row, int column, float value);

    Matrix3x3& operator*=(Matrix3x3 const& b);
    Matrix3x3& operator+=(Matrix3x3 const& b);
    Matrix3x3& operator*=(float s);
    /// Every element within 1e-6 of the other's.
    bool operator==(Matrix3x3 const& b) const;
    bool operator!=(Matrix3x3 const& b) const { return !(*this == b); }
    /// out = M * in for a column of three floats.
    void Multiply(float const* in, float* out) const;
    Vector3DF operator*(Vector3DF const& v) const;

    float Determinant() const;
    float GetTrace() const;
    void Transpose();
    /// The largest diagonal element and its index; the first wins ties.
    float GetLargestDiagonalElement(int& index) const;

    // The Make operations write only the elements they name.
    void MakeTranslationMatrix(float tx, float ty);
    void MakeInvTranslationMatrix(float tx, float ty);
    void MakeScalingMatrix(float sx, float sy);
    /// A zero factor gives 1e20 instead of a division by zero.
    void MakeInvScalingMatrix(float sx, float sy);
    void MakeSkewingMatrix(float kx, float ky);
    void MakeInvSkewingMatrix(float kx, float ky);
    void MakeRotationZMatrix(float angle);
    void MakeInvRotationZMatrix(float angle);
    /// this = this * T(tx, ty).
    void MultiplyByTranslationMatrix(float tx, float ty);

    /// T(x + px, y + py) * R(angle) * S(sx, sy) * K(kx, ky) * T(-px, -py).
    void BuildTransformationMatrix(float x, float y, Point_t<float> const& pivot, float angle,
                                   float sx, float sy, float kx, float ky);
    /// The inverse of the above; divisors of zero give 1e20 instead.
    void BuildInvTransformationMatrix(float x, float y, Point_t<float> const& pivot, float angle,
                                      float sx, float sy, float kx, float ky);

    static Matrix3x3 ScaleMatrix(float sx, float sy, float sz);
    static Matrix3x3 RotationMatrixX(float angle);
    static Matrix3x3 RotationMatrixY(float angle);
    static Matrix3x3 RotationMatrixZ(float angle);
    static Matrix3x3 RotationMatrix(eAxis axis, float angle);
    static Matrix3x3 MirrorMatrix(eAxis axis);
    static Matrix3x3 CrossProductMatrix(Vector3DF const& v);
    static Matrix3x3 TensorProductMatrix(Vector3DF const& a, Vector3DF const& b);
    static Matrix3x3 ShearMatrix(Vector3DF const& a, Vector3DF const& b, float s);
    static Matrix3x3 MirrorMatrix(Vector3DF const& normal);
    static Matrix3x3 RotationMatrix(Vector3DF const& axis, float angle);
    /// The rotation that turns from onto to.
    static Matrix3x3 RotationMatrix(Vector3DF const& from, Vector3DF const& to);
    /// The rotation that turns from onto to and then fromUp, about to, onto toUp.
    static Matrix3x3 RotationMatrix(Vector3DF const& from, Vector3DF const& fromUp,
                                    Vector3DF const& to, Vector3DF const& toUp);
    /// An orthonormal basis as rows: side, up, direction.
    static Matrix3x3 EyeCoordinateSystem(Vector3DF const& direction, Vector3DF const& up);

    void ExtractRows(Vector3DF& r0, Vector3DF& r1, Vector3DF& r2) const;
    bool IsRightHanded() const;
    bool IsOrthogonal() const;
    /// The axis and angle of a rotation; one of the result codes above.
    int ExtractAxisAngle(Vector3DF& axis, float& angle) const;

    float m[3][3];
};

Matrix3x3 operator*(Matrix3x3 const& a, Matrix3x3 const& b);
Matrix3x3 operator+(Matrix3x3 const& a, Matrix3x3 const& b);
Matrix3x3 operator-(Matrix3x3 const& a, Matrix3x3 const& b);
Matrix3x3 operator*(float s, Matrix3x3 const& a);

} // namespace Orv2
