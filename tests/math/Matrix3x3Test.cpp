/*
 * Pins down the conventions of the 3x3 matrix: points are columns multiplied from the right,
 * translation sits in the third column, and angles turn clockwise on a screen whose y runs down.
 * Planar tests send points through PolygonPointF::Transform, spatial ones multiply Vector3DF
 * values directly. Results made of copied or small whole numbers are compared exactly, while
 * rotations need a tolerance. The tests share no state, as each builds its own matrices.
 */
#include "engine/math/Matrix3x3.h"

#include "engine/math/PolygonPointF.h"

#include <gtest/gtest.h>

#include <cmath>

using Orv2::Matrix3x3;
using Orv2::PointF;
using Orv2::Vector3DF;

namespace {

constexpr float PI = 3.14159265358979f;

PointF Apply(Matrix3x3 const& m, PointF p)
{
    Orv2::PolygonPointF::Transform(p, m);
    return p;
}

void ExpectNear(Matrix3x3 const& a, Matrix3x3 const& b, float tolerance)
{
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(a.m[r][c], b.m[r][c], tolerance) << "element " << r << "," << c;
}

void ExpectNear(Vector3DF const& a, Vector3DF const& b)
{
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

} // namespace

TEST(Matrix3x3, TransformTurnsClockwiseAboutThePivot)
{
    Matrix3x3 m(true);
    m.BuildTransformationMatrix(10, 20, PointF(5, 5), 0, 1, 1, 0, 0);
    EXPECT_EQ(m, Matrix3x3(1, 0, 10, 0, 1, 20, 0, 0, 1));

    // The turn happens about the pivot and the translation comes last: (6, 5) lies (1, 0) from the
    // pivot, a quarter turn makes that (0, 1), the pivot brings it to (5, 6) and the translation
    // to (15, 26).
    m.BuildTransformationMatrix(10, 20, PointF(5, 5), PI / 2, 1, 1, 0, 0);
    PointF const p = Apply(m, PointF(6, 5));
    EXPECT_NEAR(p.x, 15, 1e-5f);
    EXPECT_NEAR(p.y, 26, 1e-5f);
}

TEST(Matrix3x3, TransformTimesInverseIsTheIdentity)
{
    // These cases stay invertible: no scale is zero, and neither is 1 - kx ky, which is 1.08 in
    // the third case and 0.85 in the fourth.
    const struct { float x, y, px, py, angle, sx, sy, kx, ky; } cases[] = {
        {10, 20, 5, 5, PI / 2, 1, 1, 0, 0},
        {-3, 7, 0, 0, 0.3f, 2, 0.5f, 0, 0},
        {100, -50, 12, -4, -2.5f, -1, 3, 0.2f, -0.4f},
        {0, 0, 1, 1, 7, 0.25f, 0.25f, 1.5f, 0.1f},
    };
    for (auto const& c : cases) {
        Matrix3x3 forward(true);
        Matrix3x3 inverse(true);
        forward.BuildTransformationMatrix(c.x, c.y, PointF(c.px, c.py), c.angle, c.sx, c.sy, c.kx, c.ky);
        inverse.BuildInvTransformationMatrix(c.x, c.y, PointF(c.px, c.py), c.angle, c.sx, c.sy, c.kx, c.ky);
        ExpectNear(forward * inverse, Matrix3x3::IdentityMatrix, 1e-4f);
        ExpectNear(inverse * forward, Matrix3x3::IdentityMatrix, 1e-4f);
    }
}

TEST(Matrix3x3, DegenerateInverseHoldsHugeValues)
{
    Matrix3x3 m(true);
    // A zero scale has no reciprocal, so 1e20 takes its place and the entry stays finite.
    m.BuildInvTransformationMatrix(0, 0, PointF(0, 0), 0, 0, 1, 0, 0);
    EXPECT_EQ(m.m[0][0], 1e20f);
    EXPECT_EQ(m.m[1][1], 1.0f);
    m.BuildInvTransformationMatrix(0, 0, PointF(0, 0), 0, 1, 1, 2, 0.5f); // 1 - kx ky = 0
    EXPECT_EQ(m.m[0][0], 1e20f);
    Matrix3x3 s(true);
    s.MakeInvScalingMatrix(0, 4);
    EXPECT_EQ(s, Matrix3x3(1e20f, 0, 0, 0, 0.25f, 0, 0, 0, 1));
}

TEST(Matrix3x3, ElementAccessRefusesIndicesOutOfRange)
{
    Matrix3x3 m(Matrix3x3::IdentityMatrix);
    EXPECT_EQ(m.ElementAt(3, 0), -1e20f);
    EXPECT_EQ(m.ElementAt(0, -1), -1e20f);
    m.SetElementAt(0, 3, 5);
    m.SetElementAt(-1, 0, 5);
    EXPECT_EQ(m, Matrix3x3::IdentityMatrix);
    m.SetElementAt(2, 1, 5);
    EXPECT_EQ(m.ElementAt(2, 1), 5);
}

TEST(Matrix3x3, MakeOperationsWriteOnlyTheirElements)
{
    Matrix3x3 m(1, 2, 3, 4, 5, 6, 7, 8, 9);
    // Only 3 and 6 in the third column are replaced, and the skew below replaces only 2 and 4. A
    // pure translation or skew therefore needs a matrix that already holds the identity.
    m.MakeTranslationMatrix(-1, -2);
    EXPECT_EQ(m, Matrix3x3(1, 2, -1, 4, 5, -2, 7, 8, 9));
    m.MakeSkewingMatrix(0, 0);
    EXPECT_EQ(m, Matrix3x3(1, 0, -1, 0, 5, -2, 7, 8, 9));
}

TEST(Matrix3x3, ProductAppliesTheRightFactorFirst)
{
    Matrix3x3 translate(true);
    translate.MakeTranslationMatrix(10, 0);
    Matrix3x3 scale(true);
    scale.MakeScalingMatrix(2, 2);
    // (1, 1) is scaled to (2, 2) and then moved to (12, 2); the other order would give (22, 2).
    EXPECT_EQ(Apply(translate * scale, PointF(1, 1)), PointF(12, 2));
    Matrix3x3 inPlace(scale);
    inPlace.MultiplyByTranslationMatrix(10, 0);
    EXPECT_EQ(inPlace, scale * translate);
    Matrix3x3 rotation(true);
    rotation.MakeRotationZMatrix(0.7f);
    Matrix3x3 back(true);
    back.MakeInvRotationZMatrix(0.7f);
    ExpectNear(rotation * back, Matrix3x3::IdentityMatrix, 1e-6f);
    EXPECT_FLOAT_EQ((2.0f * rotation).Determinant(), 8.0f);
}

TEST(Matrix3x3, AxisRotationsRoundTripThroughAxisAndAngle)
{
    // At PI the antisymmetric part of a rotation matrix vanishes, so the axis has to come from the
    // symmetric part; (-1, 1, 0) also needs the relative signs of its components to be right.
    const struct { Vector3DF axis; float angle; } cases[] = {
        {{0, 0, 1}, 0.5f}, {{1, 2, 3}, 2.0f}, {{0, 1, 0}, PI}, {{-1, 1, 0}, PI},
    };
    for (auto const& c : cases) {
        Matrix3x3 const rotation = Matrix3x3::RotationMatrix(c.axis, c.angle);
        EXPECT_TRUE(rotation.IsOrthogonal());
        EXPECT_TRUE(rotation.IsRightHanded());
        Vector3DF axis;
        float angle = 0;
        ASSERT_EQ(rotation.ExtractAxisAngle(axis, angle), Matrix3x3::Extracted_wTheta);
        EXPECT_NEAR(angle, c.angle, 1e-3f);
        // At PI an axis and its negation describe the same rotation, so the rebuilt matrix is
        // judged by its effect on a vector instead of by comparing axes.
        ExpectNear(Matrix3x3::RotationMatrix(axis, angle) * Vector3DF(0.3f, -0.2f, 0.9f),
                   rotation * Vector3DF(0.3f, -0.2f, 0.9f));
    }
    Vector3DF axis;
    float angle;
    EXPECT_EQ(Matrix3x3::MirrorMatrix(Orv2::AXIS_Y).ExtractAxisAngle(axis, angle),
              Matrix3x3::NotRightHanded);
    EXPECT_EQ(Matrix3x3::ScaleMatrix(2, 1, 1).ExtractAxisAngle(axis, angle), Matrix3x3::NotOrthogonal);
}

TEST(Matrix3x3, RotationBetweenDirectionsTurnsOneOntoTheOther)
{
    // The third and fourth pairs point opposite ways: their cross product is zero and many axes
    // would serve, so the test asks only for an orthogonal matrix that maps one direction onto the
    // other.
    const struct { Vector3DF from, to; } cases[] = {
        {{1, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {-3, 0, 1}}, {{1, 0, 0}, {-2, 0, 0}},
        {{1, 1, 1}, {-1, -1, -1}}, {{0, 0, 1}, {0, 0, 5}},
    };
    for (auto const& c : cases) {
        Vector3DF from;
        Vector3DF to;
        c.from.NormalizeTo(from);
        c.to.NormalizeTo(to);
        Matrix3x3 const rotation = Matrix3x3::RotationMatrix(c.from, c.to);
        EXPECT_TRUE(rotation.IsOrthogonal());
        ExpectNear(rotation * from, to);
    }
    EXPECT_EQ(Matrix3x3::RotationMatrix(Vector3DF(), Vector3DF(1, 0, 0)), Matrix3x3::IdentityMatrix);

    Matrix3x3 const frame = Matrix3x3::RotationMatrix(Vector3DF(1, 0, 0), Vector3DF(0, 0, 1),
                                                      Vector3DF(0, 1, 0), Vector3DF(1, 0, 0));
    ExpectNear(frame * Vector3DF(1, 0, 0), Vector3DF(0, 1, 0));
    ExpectNear(frame * Vector3DF(0, 0, 1), Vector3DF(1, 0, 0));
}

TEST(Matrix3x3, EyeCoordinateSystemIsARightHandedBasis)
{
    Matrix3x3 const eye = Matrix3x3::EyeCoordinateSystem(Vector3DF(0, 0, 2), Vector3DF(0.5f, 1, 0.3f));
    EXPECT_TRUE(eye.IsOrthogonal());
    EXPECT_TRUE(eye.IsRightHanded());
    Vector3DF side;
    Vector3DF up;
    Vector3DF direction;
    eye.ExtractRows(side, up, direction);
    ExpectNear(direction, Vector3DF(0, 0, 1));
    EXPECT_GT(up.y, 0.0f);
    // An up vector parallel to the direction leaves the side axis undetermined; the answer is then
    // the identity.
    EXPECT_EQ(Matrix3x3::EyeCoordinateSystem(Vector3DF(0, 1, 0), Vector3DF(0, 2, 0)),
              Matrix3x3::IdentityMatrix);
}

TEST(Matrix3x3, MirrorsAndShears)
{
    Matrix3x3 const mirror = Matrix3x3::MirrorMatrix(Vector3DF(0, 3, 0));
    EXPECT_EQ(mirror, Matrix3x3::MirrorMatrix(Orv2::AXIS_Y));
    EXPECT_FLOAT_EQ(mirror.Determinant(), -1);
    EXPECT_EQ(Matrix3x3::MirrorMatrix(static_cast<Orv2::eAxis>(7)), Matrix3x3::IdentityMatrix);
    // The component along the first vector, times 2, is added along the second, so (1, 0, 0) gains
    // (0, 2, 0).
    ExpectNear(Matrix3x3::ShearMatrix(Vector3DF(1, 0, 0), Vector3DF(0, 1, 0), 2) * Vector3DF(1, 0, 0),
               Vector3DF(1, 2, 0));
    int index = -1;
    // The two 5s tie, and the lower index wins.
    EXPECT_EQ(Matrix3x3(1, 0, 0, 0, 5, 0, 0, 0, 5).GetLargestDiagonalElement(index), 5);
    EXPECT_EQ(index, 1);
}
