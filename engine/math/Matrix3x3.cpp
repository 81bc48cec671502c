/*
 * Implements 3x3 matrices used both as flat transforms, with the translation in the third column,
 * and as rotations, mirrors and shears of 3D vectors. Vectors are columns, so in a * b the
 * right-hand matrix acts first. The Make methods overwrite only the elements they name and expect
 * the others to be those of the identity, while the Build methods fill the whole matrix and the
 * static functions return a new one. Degenerate input gives huge values or a fallback such as the
 * identity, not an error; only ExtractAxisAngle reports why it failed.
 */
#include "engine/math/Matrix3x3.h"

#include <cmath>

namespace Orv2 {

Matrix3x3 const Matrix3x3::IdentityMatrix(1, 0, 0, 0, 1, 0, 0, 0, 1);
Matrix3x3 const Matrix3x3::ZeroMatrix(0, 0, 0, 0, 0, 0, 0, 0, 0);

namespace {

constexpr float OUT_OF_RANGE = -1e20f;
// Stands in for the quotient of a division by zero, so that the inverse of a
// degenerate transform holds huge values instead of failing.
constexpr float HUGE_QUOTIENT = 1e20f;
constexpr float HALF_TURN = 3.14159265358979f;

float SafeInverse(float divisor)
{
    // Negative zero compares equal to zero too, so it also gives the positive huge value.
    return divisor == 0.0f ? HUGE_QUOTIENT : 1.0f / divisor;
}

bool InRange(int row, int column)
{
    // Unsigned, so that a negative index is refused as well.
    return static_cast<unsigned int>(row) <= 2u && static_cast<unsigned int>(column) <= 2u;
}

/// Cosine and sine in double precision, rounded. Most things drawn are not
/// turned, and an angle of 0 (either sign) gives exactly 1 and the angle itself.
void CosSin(float angle, float& c, float& s)
{
    if (angle == 0.0f) {
        c = 1.0f;
        s = angle;
        return;
    }
    c = static_cast<float>(std::cos(static_cast<double>(angle)));
    s = static_cast<float>(std::sin(static_cast<double>(angle)));
}

Vector3DF Row(Matrix3x3 const& a, int r)
{
    return {a.m[r][0], a.m[r][1], a.m[r][2]};
}

} // namespace

Matrix3x3::Matrix3x3(bool identity)
{
    if (identity)
        *this = IdentityMatrix;
}

Matrix3x3& Matrix3x3::operator=(Matrix3x3 const& other)
{
    if (this != &other) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                m[r][c] = other.m[r][c];
    }
    return *this;
}

float Matrix3x3::ElementAt(int row, int column) const
{
    // A bad index reads as -1e20, and SetElementAt ignores one silently, so neither touches memory
    // outside the array.
    return InRange(row, column) ? m[row][column] : OUT_OF_RANGE;
}

void Matrix3x3::SetElementAt(int row, int column, float value)
{
    if (InRange(row, column))
        m[row][column] = value;
}

// The product is complete in a separate matrix before it is assigned, so multiplying a matrix by
// itself works.
Matrix3x3& Matrix3x3::operator*=(Matrix3x3 const& b)
{
    *this = *this * b;
    return *this;
}

Matrix3x3& Matrix3x3::operator+=(Matrix3x3 const& b)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            m[r][c] += b.m[r][c];
    return *this;
}

Matrix3x3& Matrix3x3::operator*=(float s)
{
    for (auto& row : m)
        for (float& e : row)
            e *= s;
    return *this;
}

bool Matrix3x3::operator==(Matrix3x3 const& b) const
{
    // Equal to itself even when an element is not a number.
    if (this == &b)
        return true;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            if (!(std::fabs(m[r][c] - b.m[r][c]) < g_BasicTolerance))
                return false;
    return true;
}

void Matrix3x3::Multiply(float const* in, float* out) const
{
    // The input is copied first, so in and out may be the same array.
    float const x = in[0];
    float const y = in[1];
    float const z = in[2];
    for (int r = 0; r < 3; ++r)
        out[r] = m[r][0] * x + m[r][1] * y + m[r][2] * z;
}

Vector3DF Matrix3x3::operator*(Vector3DF const& v) const
{
    float const in[3] = {v.x, v.y, v.z};
    float out[3];
    Multiply(in, out);
    return {out[0], out[1], out[2]};
}

float Matrix3x3::Determinant() const
{
    // Expansion along the first row; the middle term is subtracted.
    return m[0][0] * (m[1][1] * m[2][2] - m[2][1] * m[1][2]) -
           m[0][1] * (m[2][2] * m[1][0] - m[1][2] * m[2][0]) +
           m[0][2] * (m[2][1] * m[1][0] - m[1][1] * m[2][0]);
}

float Matrix3x3::GetTrace() const
{
    return m[0][0] + m[1][1] + m[2][2];
}

void Matrix3x3::Transpose()
{
    // Only the pairs above the diagonal are visited; running over all elements would swap each
    // pair twice and change nothing.
    for (int r = 0; r < 3; ++r)
        for (int c = r + 1; c < 3; ++c) {
            float const t = m[r][c];
            m[r][c] = m[c][r];
            m[c][r] = t;
        }
}

float Matrix3x3::GetLargestDiagonalElement(int& index) const
{
    index = 0;
    // Compares signed values, not magnitudes, and the lower index wins a tie. ExtractAxisAngle
    // needs the signed maximum.
    for (int i = 1; i < 3; ++i)
        if (m[i][i] > m[index][index])
            index = i;
    return m[index][index];
}

void Matrix3x3::MakeTranslationMatrix(float tx, float ty)
{
    m[0][2] = tx;
    m[1][2] = ty;
}

void Matrix3x3::MakeInvTranslationMatrix(float tx, float ty)
{
    MakeTranslationMatrix(-tx, -ty);
}

void Matrix3x3::MakeScalingMatrix(float sx, float sy)
{
    m[0][0] = sx;
    m[1][1] = sy;
}

void Matrix3x3::MakeInvScalingMatrix(float sx, float sy)
{
    MakeScalingMatrix(SafeInverse(sx), SafeInverse(sy));
}

void Matrix3x3::MakeSkewingMatrix(float kx, float ky)
{
    m[0][1] = kx;
    m[1][0] = ky;
}

void Matrix3x3::MakeInvSkewingMatrix(float kx, float ky)
{
    // The inverse of the block (1, kx; ky, 1) is (1, -kx; -ky, 1) divided by 1 - kx * ky. With
    // both skews 0.5 the divisor is 0.75, so the diagonal becomes 1.333 and the other two -0.667.
    // When kx * ky is 1 the skew flattens the plane to a line and the huge quotient steps in.
    float const d = SafeInverse(1.0f - kx * ky);
    m[0][0] = d;
    m[1][1] = d;
    m[0][1] = -kx * d;
    m[1][0] = -ky * d;
}

void Matrix3x3::MakeRotationZMatrix(float angle)
{
    float const c = std::cos(angle);
    float const s = std::sin(angle);
    // A positive angle turns the x axis towards the y axis: a quarter turn takes (1, 0) to (0, 1).
    m[0][0] = c;
    m[0][1] = -s;
    m[1][0] = s;
    m[1][1] = c;
}

void Matrix3x3::MakeInvRotationZMatrix(float angle)
{
    MakeRotationZMatrix(-angle);
}

void Matrix3x3::MultiplyByTranslationMatrix(float tx, float ty)
{
    // Equals multiplying by a translation matrix on the right, which alters the third column only.
    // Points are therefore moved first and transformed by the old matrix afterwards.
    m[0][2] += m[0][0] * tx + m[0][1] * ty;
    m[1][2] += m[1][0] * tx + m[1][1] * ty;
    m[2][2] += m[2][0] * tx + m[2][1] * ty;
}

void Matrix3x3::BuildTransformationMatrix(float x, float y, Point_t<float> const& pivot,
                                          float angle, float sx, float sy, float kx, float ky)
{
    float c, s;
    CosSin(angle, c, s);
    float const px = pivot.x;
    float const py = pivot.y;
    // The product of rotation, scaling and skew written out, so a point is skewed first, then
    // scaled, then turned. BuildInvTransformationMatrix undoes exactly this order, so a change
    // here must be matched there.
    m[0][0] = sx * c - ky * sy * s;
    m[0][1] = sx * kx * c - sy * s;
    m[1][0] = ky * sy * c + sx * s;
    m[1][1] = sx * kx * s + sy * c;
    // The pivot is taken off before the turn and put back with the position, so the pivot itself
    // lands on pivot + (x, y). With position (100, 50), pivot (10, 10) and a quarter turn this
    // column is (120, 50), and the pivot goes to (110, 60).
    m[0][2] = x + px - m[0][0] * px - m[0][1] * py;
    m[1][2] = y + py - m[1][0] * px - m[1][1] * py;
    m[2][0] = 0.0f;
    m[2][1] = 0.0f;
    m[2][2] = 1.0f;
}

void Matrix3x3::BuildInvTransformationMatrix(float x, float y, Point_t<float> const& pivot,
                                             float angle, float sx, float sy, float kx, float ky)
{
    float c, s;
    CosSin(angle, c, s);
    // Takes the same arguments as the forward matrix. A zero scale, or skews whose product is 1,
    // have no inverse and yield huge elements.
    float const d = SafeInverse(1.0f - kx * ky);
    float const isx = SafeInverse(sx);
    float const isy = SafeInverse(sy);
    // K^-1 * S^-1 * R(-angle), then the translations on either side.
    m[0][0] = d * (isx * c + kx * isy * s);
    m[0][1] = d * (isx * s - kx * isy * c);
    m[1][0] = d * (-ky * isx * c - isy * s);
    m[1][1] = d * (-ky * isx * s + isy * c);
    float const tx = x + pivot.x;
    float const ty = y + pivot.y;
    // Carries pivot + (x, y) back to the pivot. It uses the four elements set above, so they have
    // to be final by now.
    m[0][2] = pivot.x - m[0][0] * tx - m[0][1] * ty;
    m[1][2] = pivot.y - m[1][0] * tx - m[1][1] * ty;
    m[2][0] = 0.0f;
    m[2][1] = 0.0f;
    m[2][2] = 1.0f;
}

Matrix3x3 Matrix3x3::ScaleMatrix(float sx, float sy, float sz)
{
    return {sx, 0, 0, 0, sy, 0, 0, 0, sz};
}

Matrix3x3 Matrix3x3::RotationMatrixX(float angle)
{
    float const c = std::cos(angle);
    float const s = std::sin(angle);
    return {1, 0, 0, 0, c, -s, 0, s, c};
}

Matrix3x3 Matrix3x3::RotationMatrixY(float angle)
{
    float const c = std::cos(angle);
    float const s = std::sin(angle);
    // The signs are swapped compared with the X and Z matrices because a positive turn about y
    // takes z towards x.
    return {c, 0, s, 0, 1, 0, -s, 0, c};
}

Matrix3x3 Matrix3x3::RotationMatrixZ(float angle)
{
    float const c = std::cos(angle);
    float const s = std::sin(angle);
    return {c, -s, 0, s, c, 0, 0, 0, 1};
}

Matrix3x3 Matrix3x3::RotationMatrix(eAxis axis, float angle)
{
    switch (axis) {
    case AXIS_X:
        return RotationMatrixX(angle);
    case AXIS_Y:
        return RotationMatrixY(angle);
    // A value other than AXIS_X or AXIS_Y is treated as the z axis, whereas MirrorMatrix returns
    // the identity for an unknown axis.
    default:
        return RotationMatrixZ(angle);
    }
}

Matrix3x3 Matrix3x3::MirrorMatrix(eAxis axis)
{
    Matrix3x3 result(IdentityMatrix);
    if (static_cast<unsigned int>(axis) <= 2u)
        result.m[axis][axis] = -1.0f;
    return result;
}

Matrix3x3 Matrix3x3::CrossProductMatrix(Vector3DF const& v)
{
    // Multiplying this matrix by w gives the cross product of v and w.
    return {0, -v.z, v.y, v.z, 0, -v.x, -v.y, v.x, 0};
}

Matrix3x3 Matrix3x3::TensorProductMatrix(Vector3DF const& a, Vector3DF const& b)
{
    Matrix3x3 result(false);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.m[r][c] = a[r] * b[c];
    return result;
}

Matrix3x3 Matrix3x3::ShearMatrix(Vector3DF const& a, Vector3DF const& b, float s)
{
    // Moves v along b by s times its component on a: v + s * dot(a, v) * b.
    return IdentityMatrix + s * TensorProductMatrix(b, a);
}

Matrix3x3 Matrix3x3::MirrorMatrix(Vector3DF const& normal)
{
    Vector3DF n;
    if (normal.NormalizeTo(n) < g_BasicDistanceTol)
        return IdentityMatrix;
    // Subtracting the component along n twice flips it and keeps what lies in the mirror plane.
    // The normal may have any length, but one close to zero gives no direction and hence the
    // identity.
    return IdentityMatrix - 2.0f * TensorProductMatrix(n, n);
}

Matrix3x3 Matrix3x3::RotationMatrix(Vector3DF const& axis, float angle)
{
    Vector3DF n;
    if (axis.NormalizeTo(n) < g_BasicDistanceTol)
        return IdentityMatrix;
    float const c = std::cos(angle);
    float const s = std::sin(angle);
    // Rodrigues' formula: the part along the axis is kept, the part across it is turned by cosine
    // and sine.
    return c * IdentityMatrix + (1.0f - c) * TensorProductMatrix(n, n) + s * CrossProductMatrix(n);
}

Matrix3x3 Matrix3x3::RotationMatrix(Vector3DF const& from, Vector3DF const& to)
{
    Vector3DF a;
    Vector3DF b;
    if (from.NormalizeTo(a) < g_BasicDistanceTol || to.NormalizeTo(b) < g_BasicDistanceTol)
        return IdentityMatrix;
    Vector3DF const axis = a.Cross(b);
    float const sine = axis.Length();
    float const cosine = a.Dot(b);
    // The cross product gives both the axis and the sine. Near zero it no longer defines an axis,
    // and the sign of the cosine then tells equal directions from opposite ones.
    if (sine >= g_BasicTolerance)
        return RotationMatrix(axis, std::atan2(sine, cosine));
    if (cosine > 0.0f)
        return IdentityMatrix;
    // Opposite directions: any axis across from will do for the half turn.
    if (std::fabs(a.z) < g_BasicTolerance)
        return RotationMatrixZ(HALF_TURN);
    if (std::fabs(a.y) < g_BasicTolerance)
        return RotationMatrixY(HALF_TURN);
    if (std::fabs(a.x) < g_BasicTolerance)
        return RotationMatrixX(HALF_TURN);
    Vector3DF normal;
    a.ArbitraryNormal(normal);
    return RotationMatrix(normal, HALF_TURN);
}

Matrix3x3 Matrix3x3::RotationMatrix(Vector3DF const& from, Vector3DF const& fromUp,
                                    Vector3DF const& to, Vector3DF const& toUp)
{
    Matrix3x3 const turn = RotationMatrix(from, to);
    Vector3DF t;
    if (to.NormalizeTo(t) < g_BasicDistanceTol)
        return turn;
    Vector3DF const turnedUp = turn * fromUp;
    // Both up vectors lose their part along the target direction, leaving two vectors in the plane
    // across it. The angle between them is the roll still missing.
    Vector3DF a = turnedUp - t * t.Dot(turnedUp);
    Vector3DF b = toUp - t * t.Dot(toUp);
    if (a.Normalize() < g_BasicDistanceTol || b.Normalize() < g_BasicDistanceTol)
        return turn;
    // The cross product's component along t gives the angle its sign, so the roll goes the right
    // way round.
    float const angle = std::atan2(a.Cross(b).Dot(t), a.Dot(b));
    // The turn acts first and the roll second; rolling about t does not disturb the direction
    // already reached.
    return RotationMatrix(t, angle) * turn;
}

Matrix3x3 Matrix3x3::EyeCoordinateSystem(Vector3DF const& direction, Vector3DF const& up)
{
    Vector3DF d;
    if (direction.NormalizeTo(d) == 0.0f)
        return IdentityMatrix;
    // Up need not be perpendicular to the direction, since its part along it is removed; if
    // nothing is left, the two were parallel and no frame exists.
    Vector3DF u = up - d * d.Dot(up);
    if (u.Normalize() == 0.0f)
        return IdentityMatrix;
    Vector3DF const side = u.Cross(d);
    // The rows are the frame's axes, so multiplying a vector gives its coordinates along side, up
    // and direction. Direction (0, 0, 1) with up (0, 1, 0) gives the identity.
    return {side.x, side.y, side.z, u.x, u.y, u.z, d.x, d.y, d.z};
}

void Matrix3x3::ExtractRows(Vector3DF& r0, Vector3DF& r1, Vector3DF& r2) const
{
    r0 = Row(*this, 0);
    r1 = Row(*this, 1);
    r2 = Row(*this, 2);
}

bool Matrix3x3::IsRightHanded() const
{
    // The triple product of the rows equals the determinant, so a mirroring matrix fails here.
    return Row(*this, 0).Cross(Row(*this, 1)).Dot(Row(*this, 2)) > 0.0f;
}

bool Matrix3x3::IsOrthogonal() const
{
    // Tests for rows of unit length that are perpendicular to each other. Mirrors pass as well,
    // which is why ExtractAxisAngle also asks for the handedness.
    for (int r = 0; r < 3; ++r) {
        if (std::fabs(Row(*this, r).Length() - 1.0f) > g_BasicUnitTol)
            return false;
        for (int q = r + 1; q < 3; ++q)
            if (std::fabs(Row(*this, r).Dot(Row(*this, q))) >= g_BasicTolerance)
                return false;
    }
    return true;
}

int Matrix3x3::ExtractAxisAngle(Vector3DF& axis, float& angle) const
{
    if (!IsOrthogonal())
        return NotOrthogonal;
    if (!IsRightHanded())
        return NotRightHanded;
    // A rotation keeps its axis: I - M must be singular.
    if (std::fabs((IdentityMatrix - *this).Determinant()) > 1e-4f)
        return ImMDeterminantNotZero;
    // The trace of a rotation is 1 + 2 cos. A quarter turn about z has trace 1, so the cosine is
    // 0; the differences below are then (0, 0, 2), the sine is 1 and the axis is z.
    float const cosine = 0.5f * (GetTrace() - 1.0f);
    if (std::fabs(cosine) > 1.0f + 1e-4f)
        return CosTermsNotEqual;
    Vector3DF const twiceSine(m[2][1] - m[1][2], m[0][2] - m[2][0], m[1][0] - m[0][1]);
    float const sine = 0.5f * twiceSine.Length();
    if (std::fabs(sine * sine + cosine * cosine - 1.0f) > 1e-3f)
        return SinTermsNotEqual;
    // The sine is a length and so not negative, which keeps the angle between 0 and pi; a turn the
    // other way shows up as a reversed axis.
    angle = std::atan2(sine, cosine);
    if (sine > 1e-4f) {
        axis = twiceSine * (0.5f / sine);
        return Extracted_wTheta;
    }
    if (cosine > 0.0f) {
        // No turn: every axis is the axis.
        axis = Vector3DF::zUp;
        angle = 0.0f;
        return Extracted_wTheta;
    }
    // A half turn: M + I = 2 n n^T; read n from its largest diagonal element.
    int i = 0;
    float const largest = GetLargestDiagonalElement(i);
    // The diagonal element is 2 n^2 - 1, solved here for n. Starting from the largest one keeps
    // the division below away from small numbers. A half turn about z has the diagonal (-1, -1,
    // 1), so n is 1 for z and 0 for the others.
    float const ni = std::sqrt(std::fmax(0.0f, 0.5f * (largest + 1.0f)));
    if (ni < g_BasicUnitTol)
        return CannotDetermineUnitAxisVector;
    float n[3];
    for (int j = 0; j < 3; ++j)
        n[j] = j == i ? ni : 0.5f * (m[i][j] + m[j][i]) / (2.0f * ni);
    axis = Vector3DF(n[0], n[1], n[2]);
    axis.Normalize();
    return Extracted_wTheta;
}

Matrix3x3 operator*(Matrix3x3 const& a, Matrix3x3 const& b)
{
    Matrix3x3 result(false);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c];
    return result;
}

Matrix3x3 operator+(Matrix3x3 const& a, Matrix3x3 const& b)
{
    Matrix3x3 result(a);
    result += b;
    return result;
}

Matrix3x3 operator-(Matrix3x3 const& a, Matrix3x3 const& b)
{
    Matrix3x3 result(a);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result.m[r][c] -= b.m[r][c];
    return result;
}

Matrix3x3 operator*(float s, Matrix3x3 const& a)
{
    Matrix3x3 result(a);
    result *= s;
    return result;
}

} // namespace Orv2
