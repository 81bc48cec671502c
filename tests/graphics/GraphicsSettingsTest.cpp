/*
 * Checks how drawing settings combine position, anchor, pivot, scale, rotation, skew and frame hot
 * spot into a matrix, and when the matrices they keep must be rebuilt. A setter marks the matrices
 * stale when its value differs; IsTransformCoordiantes brings them up to date, clears the mark and
 * tells whether there is anything to transform. Other tests cover which settings object owns a
 * polygon, what a reset restores and what happens without a frame or polygon. Each test makes its
 * own settings, so their order does not matter.
 */
#include "engine/graphics/GraphicsSettings.h"

#include "GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Orv2;
using GraphicsTest::MemoryImageData;

namespace {

/// Settings of something drawn at a position, as a sprite's are.
class PlacedSettings : public GraphicsSettings {
public:
    // The position is read through these virtual getters. Writing x or y runs no setter, so a
    // change made after the matrices were built does not mark them stale.
    float GetDestX() const override { return x; }
    float GetDestY() const override { return y; }
    float x = 0.0f;
    float y = 0.0f;
};

// Starts from the identity, so a point stays put when the settings leave the matrix untouched; the
// returned flag is therefore not needed here.
PolygonPointF Lands(GraphicsSettings const& settings, float px, float py)
{
    Matrix3x3 m(Matrix3x3::IdentityMatrix);
    settings.CreateDestPolyMatrix(m);
    PolygonPointF p(px, py);
    PolygonPointF::Transform(p, m);
    return p;
}

SmartPtr<ImageFrame> FrameOf(ImageData* data, float hotX, float hotY)
{
    return SmartPtr<ImageFrame>(new ImageFrame(
        data, Rectangle_t<int>(0, 0, data->GetWidth(), data->GetHeight()), Point_t<float>(hotX, hotY)));
}

} // namespace

TEST(GraphicsSettings, OnlyRealChangesMarkTheMatricesStale)
{
    GraphicsSettings settings;
    EXPECT_FALSE(settings.IsTransformCoordiantes());
    EXPECT_FALSE(settings.IsTransformationDirty());

    // These are the values already held (scale 1, rotation 0, skew 0), so writing them must not
    // mark anything.
    settings.SetScaleX(1.0f);
    settings.SetRotation(0.0f);
    settings.SetSkewY(0.0f);
    EXPECT_FALSE(settings.IsTransformationDirty());

    settings.SetScaleX(2.0f);
    EXPECT_TRUE(settings.IsTransformationDirty());
    EXPECT_TRUE(settings.IsTransformCoordiantes());
    EXPECT_FALSE(settings.IsTransformationDirty());
    EXPECT_FLOAT_EQ(settings.GetTransformation().m[0][0], 2.0f);

    float const nan = std::numeric_limits<float>::quiet_NaN();
    // NaN is unequal even to itself, so a setter that compares old and new sees a change each
    // time. The call in between clears the mark, so the last check sees the second write alone.
    settings.SetSkewX(nan);
    settings.IsTransformCoordiantes();
    settings.SetSkewX(nan);
    EXPECT_TRUE(settings.IsTransformationDirty()) << "a NaN is always a change";
}

TEST(GraphicsSettings, ScalesAboutThePivot)
{
    PlacedSettings settings;
    settings.x = 100.0f;
    settings.y = 50.0f;
    settings.SetScale(2.0f);
    PolygonPointF p = Lands(settings, 10.0f, 10.0f);
    EXPECT_FLOAT_EQ(p.x, 120.0f);
    EXPECT_FLOAT_EQ(p.y, 70.0f);

    settings.SetPivotPoint(10.0f, 10.0f);
    // A point on the pivot does not move under the scale, so only the position is added: 10 + 100
    // = 110 and 10 + 50 = 60. With the pivot at (0, 0) the scale moved it too: 10 * 2 + 100 = 120.
    p = Lands(settings, 10.0f, 10.0f);
    EXPECT_FLOAT_EQ(p.x, 110.0f);
    EXPECT_FLOAT_EQ(p.y, 60.0f);
}

TEST(GraphicsSettings, TheAnchorLandsOnThePosition)
{
    SmartPtr<MemoryImageData> const data(new MemoryImageData(40, 20));
    SmartPtr<ImageFrame> const frame = FrameOf(data, 0.0f, 0.0f);
    PlacedSettings settings;
    settings.x = 100.0f;
    settings.y = 50.0f;
    settings.SetImageFrame(frame);
    settings.SetAnchorPoint(ANCHOR_CENTER);
    EXPECT_EQ(settings.GetAnchorPointX(), 20.0f);
    EXPECT_EQ(settings.GetAnchorPointY(), 10.0f);
    settings.SetPolygon(Rectangle_t<float>(0.0f, 0.0f, 40.0f, 20.0f));

    PolygonF out;
    ASSERT_TRUE(settings.CreateDestPolygon(out));
    // The anchor, half of the 40 by 20 frame, is taken off the position: 100 - 20 = 80 and 50 - 10
    // = 40.
    EXPECT_FLOAT_EQ(out.GetBoundingRect().x, 80.0f);
    EXPECT_FLOAT_EQ(out.GetBoundingRect().y, 40.0f);
    EXPECT_FLOAT_EQ(out.GetBoundingRect().width, 40.0f);
}

TEST(GraphicsSettings, TheHotSpotMovesTheFrame)
{
    SmartPtr<MemoryImageData> const data(new MemoryImageData(40, 20));
    SmartPtr<ImageFrame> const frame = FrameOf(data, 5.0f, -3.0f);
    GraphicsSettings settings;
    settings.SetImageFrame(frame);
    // The hot spot is added to the point: 1 + 5 = 6 and 1 - 3 = -2.
    PolygonPointF const p = Lands(settings, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(p.x, 6.0f);
    EXPECT_FLOAT_EQ(p.y, -2.0f);
}

TEST(GraphicsSettings, AFullTurnIsNoRotation)
{
    GraphicsSettings settings;
    // The float nearest to two pi, whose sine is not quite 0. The comparisons below are exact, so
    // the angle must count as no rotation at all.
    settings.SetRotation(6.2831855f);
    EXPECT_FALSE(settings.IsTransformCoordiantes());
    EXPECT_EQ(settings.GetTransformation(), Matrix3x3::IdentityMatrix);
    EXPECT_EQ(settings.GetInvTransformation(), Matrix3x3::IdentityMatrix);
    Matrix3x3 m(Matrix3x3::IdentityMatrix);
    EXPECT_FALSE(settings.CreateDestPolyMatrix(m));
}

TEST(GraphicsSettings, TheInverseUndoesTheTransformationItWasBuiltWith)
{
    PlacedSettings settings;
    settings.SetPivotPoint(3.0f, 4.0f);
    struct {
        float x, y, rotation, scale, skew;
    } const steps[] = {
        {100.0f, 50.0f, 0.0f, 1.0f, 0.0f},
        {100.0f, 50.0f, 0.5f, 1.0f, 0.0f},
        {-20.0f, 7.0f, 0.5f, 2.0f, 0.25f},
        {0.0f, 0.0f, 0.0f, 1.0f, 0.0f},
    };
    // One settings object goes through all the steps, so a matrix kept from an earlier step shows
    // up. The last step returns to no transformation after the fullest one.
    for (auto const& step : steps) {
        settings.x = step.x;
        settings.y = step.y;
        settings.SetTransformationDirty();
        settings.SetRotation(step.rotation);
        settings.SetScale(step.scale);
        settings.SetSkewX(step.skew);
        // Drawing asks for the transformation alone; the position then moves
        // without the owner saying so, and only then is the inverse asked for.
        Matrix3x3 const transformation = settings.GetTransformation();
        settings.x += 1000.0f;
        // The inverse must use the position the transformation was built with. Taking the moved
        // one would leave a large translation in the product instead of the identity.
        Matrix3x3 const product = settings.GetInvTransformation() * transformation;
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(product.m[r][c], r == c ? 1.0f : 0.0f, 1e-4f)
                    << step.x << ", " << step.rotation << ": " << r << c;
    }
}

TEST(GraphicsSettings, SettingThePivotUnlinksItFromTheAnchor)
{
    GraphicsSettings settings;
    settings.SetAnchorPoint(4.0f, 6.0f);
    EXPECT_EQ(settings.GetPivotPointX(), 4.0f) << "linked: the pivot follows";
    // Setting the pivot by itself breaks the link, so the later anchor change leaves the pivot at
    // (1, 2).
    settings.SetPivotPoint(1.0f, 2.0f);
    EXPECT_FALSE(settings.LinkAnchorAndPivot());
    settings.SetAnchorPoint(30.0f, 40.0f);
    EXPECT_EQ(settings.GetAnchorPointX(), 30.0f);
    EXPECT_EQ(settings.GetPivotPointX(), 1.0f);
    EXPECT_EQ(settings.GetPivotPointY(), 2.0f);
    // Pivot relative to the anchor: 1 - 30 = -29 and 2 - 40 = -38.
    EXPECT_EQ(settings.GetTransformationPivotPoint(), Point_t<float>(-29.0f, -38.0f));
}

TEST(GraphicsSettings, NamedAnchorsWithoutAFrameSitAtTheOrigin)
{
    for (int type = ANCHOR_TOPLEFT; type <= ANCHOR_BOTTOMRIGHT; ++type) {
        GraphicsSettings settings;
        settings.SetAnchorPoint(static_cast<eAnchorPoint>(type));
        EXPECT_EQ(settings.GetAnchorPointX(), 0.0f) << type;
        EXPECT_EQ(settings.GetAnchorPointY(), 0.0f) << type;
        EXPECT_EQ(settings.GetAnchorPoint().type, type);
    }
}

TEST(GraphicsSettings, AFrameWithTheSameHotSpotLeavesTheMatrices)
{
    SmartPtr<MemoryImageData> const data(new MemoryImageData(8, 8));
    SmartPtr<ImageFrame> const a = FrameOf(data, 2.0f, 2.0f);
    SmartPtr<ImageFrame> const b = FrameOf(data, 2.0f, 2.0f);
    SmartPtr<ImageFrame> const c = FrameOf(data, 0.0f, 2.0f);
    GraphicsSettings settings;
    settings.SetImageFrame(a);
    // Clears the mark left by the first frame, so the next check sees only the swap.
    settings.IsTransformCoordiantes();
    settings.SetImageFrame(b);
    EXPECT_FALSE(settings.IsTransformationDirty());
    EXPECT_EQ(a->GetRefCount(), 1) << "the old frame was let go";
    settings.SetImageFrame(c);
    EXPECT_TRUE(settings.IsTransformationDirty());
    settings.IsTransformCoordiantes();
    // The hot spot goes from (0, 2) to (0, 0), so y is a real change here.
    settings.SetImageFrame(nullptr);
    EXPECT_TRUE(settings.IsTransformationDirty()) << "no frame counts as a hot spot of (0, 0)";
}

TEST(GraphicsSettings, CopiesShareThePolygonWithoutOwningIt)
{
    PlacedSettings sprite;
    sprite.x = 7.0f;
    sprite.SetPolygon(Rectangle_t<float>(0.0f, 0.0f, 10.0f, 10.0f));
    sprite.SetColor32(0x80FF0000u);
    sprite.SetBlendMode(BLENDMODE_ADDITIVE);
    PolygonF* const shape = sprite.GetPolygon();
    ASSERT_TRUE(sprite.IsOwnPolygon());

    GraphicsSettings drawing;
    drawing.SetSettings(sprite);
    EXPECT_EQ(drawing.GetPolygon(), shape);
    EXPECT_FALSE(drawing.IsOwnPolygon());
    EXPECT_EQ(drawing.GetColor().GetHexValue(), 0x80FF0000u);
    EXPECT_EQ(drawing.GetBlendMode(), BLENDMODE_ADDITIVE);
    // The sprite's x of 7 is not carried over, as the position comes from the object's own
    // getters.
    EXPECT_FALSE(drawing.IsTransformCoordiantes()) << "the copy's own position counts";

    // Reshaping the copy must not reshape the sprite's polygon.
    drawing.SetPolygon(Rectangle_t<float>(0.0f, 0.0f, 99.0f, 99.0f));
    EXPECT_NE(drawing.GetPolygon(), shape);
    EXPECT_FLOAT_EQ(shape->GetWidth(), 10.0f);

    sprite.SetPolygon(Rectangle_t<float>(0.0f, 0.0f, 20.0f, 5.0f));
    EXPECT_EQ(sprite.GetPolygon(), shape) << "its own polygon is reshaped in place";
    EXPECT_FLOAT_EQ(shape->GetWidth(), 20.0f);
}

TEST(GraphicsSettings, ResetGivesTheDefaultsBack)
{
    GraphicsSettings settings;
    settings.SetPolygon(Rectangle_t<float>(0.0f, 0.0f, 10.0f, 10.0f));
    settings.SetAlpha(0.5f);
    settings.SetFlipImageVertical(true);
    settings.SetPivotPoint(3.0f, 3.0f);
    settings.SetColorInheritance(0);
    settings.ResetSettings();
    EXPECT_EQ(settings.GetPolygon(), nullptr);
    EXPECT_FALSE(settings.IsOwnPolygon());
    EXPECT_EQ(settings.GetColor(), Color::White);
    EXPECT_FALSE(settings.IsFlipImageVertical());
    EXPECT_TRUE(settings.LinkAnchorAndPivot());
    EXPECT_EQ(settings.GetPivotPointX(), 0.0f);
    EXPECT_EQ(settings.GetColorInheritance(), 0x200u);
    settings.SetPolygon(Rectangle_t<float>(0.0f, 0.0f, 4.0f, 4.0f));
    ASSERT_NE(settings.GetPolygon(), nullptr) << "a polygon is made again after the reset";
}

TEST(GraphicsSettings, WithoutAPolygonThereIsNothingToDraw)
{
    GraphicsSettings settings;
    // Starts out with points, so a count of 0 shows that the failed call emptied it.
    PolygonF out(Rectangle_t<float>(0.0f, 0.0f, 5.0f, 5.0f));
    EXPECT_FALSE(settings.CreateDestPolygon(out));
    EXPECT_EQ(out.GetPointCount(), 0);
}
