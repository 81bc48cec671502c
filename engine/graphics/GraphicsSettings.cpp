/*
 * Keeps the drawing state of one object and turns its position, pivot, rotation, scale and skew
 * into a cached matrix. Changing one of those values marks the cache dirty, and
 * UpdateTransformations rebuilds it at the next use; the inverse waits until GetInvTransformation
 * asks. CreateDestPolygon carries the polygon through that matrix and the shift between hot spot
 * and anchor. The position comes from the virtual GetDestX and GetDestY and is not watched here,
 * so whoever changes it must mark the transformation dirty.
 */
#include "engine/graphics/GraphicsSettings.h"

#include "engine/math/GameMath.h"

#include <cmath>

namespace Orv2 {

namespace {

// 2 pi as the single-precision value rotations are compared with.
constexpr float FULL_TURN = 6.2831855f;

bool Differs(float a, float b)
{
    return !(a == b); // a NaN always counts as a change
}

// The type must match too: an anchor of another type that happens to lie at (x, y) is still
// replaced by the setters.
bool IsCustomAt(AnchorPoint const& point, float x, float y)
{
    return point.type == ANCHOR_CUSTOM && point.offset.x == x && point.offset.y == y;
}

Point_t<float> HotSpotOf(ImageFrame const* frame)
{
    return frame ? frame->GetHotSpot() : Point_t<float>();
}

} // namespace

GraphicsSettings::GraphicsSettings() = default;

// The dirty flag starts true because the copy may report another position and m_TransformedDest is
// not copied; the rebuild fills it before the inverse can read it. m_OwnPolygon is false so that a
// rectangle set on the copy makes a new polygon instead of reshaping the shared one.
GraphicsSettings::GraphicsSettings(GraphicsSettings const& other)
    : Interface(other), m_SkewX(other.m_SkewX), m_SkewY(other.m_SkewY),
      m_ScaleX(other.m_ScaleX), m_ScaleY(other.m_ScaleY), m_Rotation(other.m_Rotation),
      m_AnchorPoint(other.m_AnchorPoint), m_PivotPoint(other.m_PivotPoint),
      m_LinkAnchorAndPivot(other.m_LinkAnchorAndPivot),
      m_Transformation(other.m_Transformation), m_InvTransformation(other.m_InvTransformation),
      m_Transforms(other.m_Transforms), m_TransformationDirty(true),
      m_InvTransformationDirty(other.m_InvTransformationDirty), m_Color(other.m_Color),
      m_ScaleU(other.m_ScaleU), m_ScaleV(other.m_ScaleV), m_Flips(other.m_Flips),
      m_BlendMode(other.m_BlendMode), m_UseAlphaChannel(other.m_UseAlphaChannel),
      m_UseColorToFillPolygon(other.m_UseColorToFillPolygon), m_ImageFrame(other.m_ImageFrame),
      m_Polygon(other.m_Polygon), m_OwnPolygon(false),
      m_ColorInheritance(other.m_ColorInheritance)
{
}

void GraphicsSettings::SetSettings(GraphicsSettings const& s)
{
    m_Color = s.m_Color;
    m_ScaleU = s.m_ScaleU;
    m_ScaleV = s.m_ScaleV;
    m_Flips = s.m_Flips;
    m_BlendMode = s.m_BlendMode;
    m_UseAlphaChannel = s.m_UseAlphaChannel;
    m_UseColorToFillPolygon = s.m_UseColorToFillPolygon;
    SetImageFrame(s.m_ImageFrame);
    // Get() picks the pointer overload, which clears m_OwnPolygon; a later rectangle then leaves
    // the polygon of s alone.
    SetPolygon(s.m_Polygon.Get());
    m_SkewX = s.m_SkewX;
    m_SkewY = s.m_SkewY;
    m_ScaleX = s.m_ScaleX;
    m_ScaleY = s.m_ScaleY;
    m_Rotation = s.m_Rotation;
    m_AnchorPoint = s.m_AnchorPoint;
    m_PivotPoint = s.m_PivotPoint;
    m_LinkAnchorAndPivot = s.m_LinkAnchorAndPivot;
    m_ColorInheritance = s.m_ColorInheritance;
    // Set without comparing, since the fields above are written directly and not through the
    // setters.
    m_TransformationDirty = true;
}

void GraphicsSettings::ResetSettings()
{
    m_Color = Color::White;
    m_ScaleU = 1.0f;
    m_ScaleV = 1.0f;
    m_Flips = BitFlags_t<eFlipType>();
    m_BlendMode = BLENDMODE_ALPHA;
    m_ImageFrame = nullptr;
    m_UseAlphaChannel = true;
    m_UseColorToFillPolygon = false;
    m_Polygon = nullptr;
    // A released polygon is no longer ours to reshape.
    m_OwnPolygon = false;
    m_SkewX = 0.0f;
    m_SkewY = 0.0f;
    m_Rotation = 0.0f;
    m_ScaleX = 1.0f;
    m_ScaleY = 1.0f;
    m_AnchorPoint = AnchorPoint(ANCHOR_TOPLEFT, 0.0f, 0.0f);
    m_PivotPoint = AnchorPoint(ANCHOR_TOPLEFT, 0.0f, 0.0f);
    m_LinkAnchorAndPivot = true;
    m_TransformationDirty = true;
    m_ColorInheritance = INHERIT_ALPHA_ONLY;
}

void GraphicsSettings::SetColor(Color const& color)
{
    m_Color.SetRGB(color);
}

void GraphicsSettings::SetColor32(unsigned int color)
{
    m_Color.SetHexValue(color);
}

void GraphicsSettings::SetColorAndAlpha(Color const& color)
{
    m_Color = color;
}

void GraphicsSettings::SetAlpha(float alpha)
{
    m_Color.SetAll(alpha, m_Color.GetRed(), m_Color.GetGreen(), m_Color.GetBlue());
}

int GraphicsSettings::GetImageFrameWidth() const
{
    return m_ImageFrame.IsNull() ? 0 : m_ImageFrame->GetWidth();
}

int GraphicsSettings::GetImageFrameHeight() const
{
    return m_ImageFrame.IsNull() ? 0 : m_ImageFrame->GetHeight();
}

void GraphicsSettings::UpdateTransformations() const
{
    if (!m_TransformationDirty)
        return;
    float const x = GetDestX();
    float const y = GetDestY();
    float const small = GameMath::SMALL_FLOAT;
    // Values within SMALL_FLOAT of neutral count as no transformation, and whole turns are taken
    // off the rotation first. A rotation of FULL_TURN alone leaves a remainder of 0 and gives the
    // identity; a position of (5, 0) already needs the matrix.
    m_Transforms = std::fabs(x) > small || std::fabs(y) > small || std::fabs(m_SkewX) > small ||
                   std::fabs(m_SkewY) > small || std::fabs(m_ScaleX - 1.0f) > small ||
                   std::fabs(m_ScaleY - 1.0f) > small ||
                   (m_Rotation != 0.0f && std::fabs(GameMath::Mod(m_Rotation, FULL_TURN)) > small);
    if (m_Transforms)
        m_Transformation.BuildTransformationMatrix(x, y, GetTransformationPivotPoint(), m_Rotation,
                                                   m_ScaleX, m_ScaleY, m_SkewX, m_SkewY);
    else
        m_Transformation = Matrix3x3::IdentityMatrix;
    // Kept for GetInvTransformation, which may run after the owner has moved and must still invert
    // this matrix.
    m_TransformedDest = Point_t<float>(x, y);
    m_InvTransformationDirty = true;
    m_TransformationDirty = false;
}

bool GraphicsSettings::IsTransformCoordiantes() const
{
    UpdateTransformations();
    return m_Transforms;
}

// Both factors go on the right of m, so a point meets the shift first. With hot spot (0, 0),
// anchor and pivot at (16, 16), position (100, 50) and no scale, skew or rotation, the point (16,
// 16) goes to (0, 0) and then to (100, 50).
bool GraphicsSettings::CreateDestPolyMatrix(Matrix3x3& m) const
{
    bool changed = false;
    if (IsTransformCoordiantes()) {
        m *= m_Transformation;
        changed = true;
    }
    Point_t<float> const shift = GetHotSpotShift();
    if (std::fabs(shift.x) > GameMath::SMALL_FLOAT || std::fabs(shift.y) > GameMath::SMALL_FLOAT) {
        m.MultiplyByTranslationMatrix(shift.x, shift.y);
        changed = true;
    }
    return changed;
}

// The caller has to make sure that IsOnlyMoved holds; scale, skew and rotation are not looked at
// here. dest is read only while the cache is dirty, otherwise the cached translation is used.
bool GraphicsSettings::AppendDestMove(Point_t<float>& move, Point_t<float> const& dest) const
{
    // With unit linear parts on both sides, CreateDestPolyMatrix's products
    // reduce to these sums: every other term is a product by exactly 1 or 0.
    bool changed = false;
    if (m_TransformationDirty) {
        // What UpdateTransformations would build, without building it: with a
        // unit linear part the translation column is (position + pivot) - pivot.
        float const x = dest.x;
        float const y = dest.y;
        if (std::fabs(x) > GameMath::SMALL_FLOAT || std::fabs(y) > GameMath::SMALL_FLOAT) {
            Point_t<float> const pivot = GetTransformationPivotPoint();
            // Adding and subtracting the pivot must not be simplified away, as its rounding is
            // part of the result. With x = 1 and a pivot of 16777216, the single-precision sum
            // rounds back to 16777216 and the difference is 0.
            move.x = (x + pivot.x - pivot.x) + move.x;
            move.y = (y + pivot.y - pivot.y) + move.y;
            changed = true;
        }
    } else if (m_Transforms) {
        move.x = m_Transformation.m[0][2] + move.x;
        move.y = m_Transformation.m[1][2] + move.y;
        changed = true;
    }
    Point_t<float> const shift = GetHotSpotShift();
    if (std::fabs(shift.x) > GameMath::SMALL_FLOAT || std::fabs(shift.y) > GameMath::SMALL_FLOAT) {
        move.x += shift.x;
        move.y += shift.y;
        changed = true;
    }
    return changed;
}

Point_t<float> GraphicsSettings::GetHotSpotShift() const
{
    Point_t<float> const hotSpot = HotSpotOf(m_ImageFrame);
    return Point_t<float>(hotSpot.x - m_AnchorPoint.offset.x, hotSpot.y - m_AnchorPoint.offset.y);
}

// Setting an equal value keeps the cached matrix; the scale and rotation setters work alike.
void GraphicsSettings::SetSkewX(float skew)
{
    if (Differs(skew, m_SkewX)) {
        m_SkewX = skew;
        m_TransformationDirty = true;
    }
}

void GraphicsSettings::SetSkewY(float skew)
{
    if (Differs(skew, m_SkewY)) {
        m_SkewY = skew;
        m_TransformationDirty = true;
    }
}

void GraphicsSettings::SetScaleX(float scale)
{
    if (Differs(scale, m_ScaleX)) {
        m_ScaleX = scale;
        m_TransformationDirty = true;
    }
}

void GraphicsSettings::SetScaleY(float scale)
{
    if (Differs(scale, m_ScaleY)) {
        m_ScaleY = scale;
        m_TransformationDirty = true;
    }
}

void GraphicsSettings::SetScale(float scale)
{
    SetScaleX(scale);
    SetScaleY(scale);
}

void GraphicsSettings::SetRotation(float radians)
{
    if (Differs(radians, m_Rotation)) {
        m_Rotation = radians;
        m_TransformationDirty = true;
    }
}

void GraphicsSettings::SetAnchorPoint(float x, float y)
{
    if (IsCustomAt(m_AnchorPoint, x, y))
        return;
    m_TransformationDirty = true;
    m_AnchorPoint = AnchorPoint(x, y);
    // While linked, the pivot follows and GetTransformationPivotPoint becomes (0, 0), so scale and
    // rotation work about the anchor.
    if (m_LinkAnchorAndPivot)
        m_PivotPoint = m_AnchorPoint;
}

void GraphicsSettings::SetAnchorPoint(AnchorPoint const& anchor)
{
    if (m_AnchorPoint == anchor)
        return;
    m_TransformationDirty = true;
    m_AnchorPoint = anchor;
    if (m_LinkAnchorAndPivot)
        m_PivotPoint = anchor;
}

// There is no test for an equal type, because the same type can give another offset once the frame
// has changed. The present frame size is used, 0 by 0 without a frame; SetImageFrame does not
// align again.
void GraphicsSettings::SetAnchorPoint(eAnchorPoint type)
{
    m_TransformationDirty = true;
    float const w = static_cast<float>(GetImageFrameWidth());
    float const h = static_cast<float>(GetImageFrameHeight());
    m_AnchorPoint.type = type;
    m_AnchorPoint.AlignToAnchorType(w, h);
    if (m_LinkAnchorAndPivot) {
        m_PivotPoint.type = type;
        m_PivotPoint.AlignToAnchorType(w, h);
    }
}

void GraphicsSettings::SetPivotPoint(float x, float y)
{
    // A linked pivot does not take this exit: even with the point already right, the call must
    // break the link.
    if (!m_LinkAnchorAndPivot && IsCustomAt(m_PivotPoint, x, y))
        return;
    m_TransformationDirty = true;
    m_LinkAnchorAndPivot = false;
    m_PivotPoint = AnchorPoint(x, y);
}

void GraphicsSettings::SetPivotPoint(AnchorPoint const& pivot)
{
    if (!m_LinkAnchorAndPivot && m_PivotPoint == pivot)
        return;
    m_TransformationDirty = true;
    m_LinkAnchorAndPivot = false;
    m_PivotPoint = pivot;
}

void GraphicsSettings::SetPivotPoint(eAnchorPoint type)
{
    m_TransformationDirty = true;
    m_PivotPoint.type = type;
    m_PivotPoint.AlignToAnchorType(static_cast<float>(GetImageFrameWidth()),
                                   static_cast<float>(GetImageFrameHeight()));
    m_LinkAnchorAndPivot = false;
}

void GraphicsSettings::AlignAnchorPoint(float width, float height)
{
    m_TransformationDirty = true;
    m_AnchorPoint.AlignToAnchorType(width, height);
}

void GraphicsSettings::AlignPivotPoint(float width, float height)
{
    m_TransformationDirty = true;
    m_PivotPoint.AlignToAnchorType(width, height);
}

void GraphicsSettings::SetImageFrame(ImageFrame* frame)
{
    if (frame == m_ImageFrame.Get())
        return;
    // Compared before the assignment below, while m_ImageFrame still holds the old frame. An equal
    // hot spot keeps the cached matrix.
    if (HotSpotOf(frame) != HotSpotOf(m_ImageFrame))
        m_TransformationDirty = true;
    m_ImageFrame = frame;
}

// Relative to the anchor, because CreateDestPolyMatrix takes the anchor offset off a point before
// the matrix acts. A pivot at (32, 32) and an anchor at (16, 16) give (16, 16).
Point_t<float> GraphicsSettings::GetTransformationPivotPoint() const
{
    return Point_t<float>(m_PivotPoint.offset.x - m_AnchorPoint.offset.x,
                          m_PivotPoint.offset.y - m_AnchorPoint.offset.y);
}

void GraphicsSettings::SetPolygon(PolygonF* polygon)
{
    m_Polygon = polygon;
    m_OwnPolygon = false;
}

void GraphicsSettings::SetPolygon(Rectangle_t<float> const& rect)
{
    // Only a polygon made here is reshaped in place; one handed in as a pointer may be shared, so
    // it is replaced.
    if (m_OwnPolygon && !m_Polygon.IsNull()) {
        m_Polygon->ResetToRect(rect);
        return;
    }
    SetPolygon(new PolygonF(rect));
    // Has to follow the call above, which clears the flag.
    m_OwnPolygon = true;
}

void GraphicsSettings::MapUVToPolygonPosition()
{
    if (m_Polygon.IsNull())
        return;
    if (!m_ImageFrame.IsNull())
        m_Polygon->MapUVToPosition(static_cast<float>(m_ImageFrame->GetWidth()),
                                   static_cast<float>(m_ImageFrame->GetHeight()));
    else
        m_Polygon->MapUVToPosition(m_Polygon->GetWidth(), m_Polygon->GetHeight());
}

// A result of true means that there was a polygon, not that the settings moved it.
bool GraphicsSettings::CreateDestPolygon(PolygonF& out) const
{
    if (m_Polygon.IsNull()) {
        out = PolygonF();
        return false;
    }
    out = *m_Polygon;
    Matrix3x3 m(Matrix3x3::IdentityMatrix);
    if (CreateDestPolyMatrix(m))
        out.Transform(m);
    return true;
}

Matrix3x3 const& GraphicsSettings::GetTransformation() const
{
    UpdateTransformations();
    return m_Transformation;
}

Matrix3x3 const& GraphicsSettings::GetInvTransformation() const
{
    // Must come first: a rebuild sets m_InvTransformationDirty and m_TransformedDest, on which the
    // code below relies. In a new object only the transformation flag starts true.
    UpdateTransformations();
    if (m_InvTransformationDirty) {
        if (m_Transforms)
            m_InvTransformation.BuildInvTransformationMatrix(
                m_TransformedDest.x, m_TransformedDest.y, GetTransformationPivotPoint(), m_Rotation,
                m_ScaleX, m_ScaleY, m_SkewX, m_SkewY);
        else
            m_InvTransformation = Matrix3x3::IdentityMatrix;
        m_InvTransformationDirty = false;
    }
    return m_InvTransformation;
}

} // namespace Orv2
