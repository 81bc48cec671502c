#pragma once

#include "engine/core/BitFlags.h"
#include "engine/core/Interface.h"
#include "engine/core/SmartPtr.h"
#include "engine/graphics/BlendMode.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/math/AnchorPoint.h"
#include "engine/math/Matrix3x3.h"
#include "engine/math/PolygonF.h"
#include "engine/math/Rectangle.h"

namespace Orv2 {

/// Mirroring of the image inside the drawn polygon.
enum eFlipType : unsigned int {
    FLIP_HORIZONTAL = 1,
    FLIP_VERTICAL = 2,
};

/// What the children of a drawn object inherit of its colour: 0x200 alone the
/// alpha, 0x400 alone red, green and blue, both nothing, neither the whole colour.
enum eColorInheritance : unsigned int {
    INHERIT_ALPHA_ONLY = 0x200,
    INHERIT_COLOR_ONLY = 0x400,
};

/// How one thing is drawn: polygon, image frame, anchor and pivot, scale, skew,
/// rotation, colour, blend mode and flips. The position, pivot, rotation, scale
/// and skew are cached as one matrix, rebuilt only after one of them changed.
/// Mixed into the objects that draw; the owner keeps the reference count.
class GraphicsSettings : public Interface {
    ORV_RTTI("GraphicsSettings", &Interface::rtti)
public:
    GraphicsSettings();
    /// Shares frame and polygon (the copy does not own the polygon) and takes
    /// the matrices as they are; they are rebuilt at the next use all the same.
    GraphicsSettings(GraphicsSettings const& other);
    GraphicsSettings& operator=(GraphicsSettings const&) = delete;
    ~GraphicsSettings() override = default;

    /// Takes s's settings; frame and polygon are shared. The matrices are
    /// rebuilt from the copied values and this object's own position.
    virtual void SetSettings(GraphicsSettings const& s);
    virtual void ResetSettings();
    /// Red, green and blue; the alpha is kept.
    virtual void SetColor(Color const& color);
    /// The whole colour from 0xAARRGGBB.
    virtual void SetColor32(unsigned int color);
    virtual void SetColorAndAlpha(Color const& color);
    virtual void SetAlpha(float alpha);
    virtual void SetScaleU(float scale) { m_ScaleU = scale; }
    virtual void SetScaleV(float scale) { m_ScaleV = scale; }
    virtual void SetFlipImageHorizontal(bool flip) { m_Flips.SetFlag(FLIP_HORIZONTAL, flip); }
    virtual void SetFlipImageVertical(bool flip) { m_Flips.SetFlag(FLIP_VERTICAL, flip); }
    virtual void SetBlendMode(eBlendMode mode) { m_BlendMode = mode; }
    virtual void SetUseAlphaChannel(bool use) { m_UseAlphaChannel = use; }
    virtual void SetUseColorToFillPolygon(bool use) { m_UseColorToFillPolygon = use; }
    virtual ImageFrame* GetImageFrame() const { return m_ImageFrame; }
    /// 0 without a frame.
    virtual int GetImageFrameWidth() const;
    virtual int GetImageFrameHeight() const;
    /// Rebuilds the matrices when something they depend on changed.
    virtual void UpdateTransformations() const;
    /// Whether the settings move, scale, skew or rotate at all.
    virtual bool IsTransformCoordiantes() const;
    /// Appends the settings' transformation and the hot-spot-minus-anchor move
    /// to m (they act first on a point); returns whether m changed.
    virtual bool CreateDestPolyMatrix(Matrix3x3& m) const;
    /// The position; owners report theirs.
    virtual float GetDestX() const { return 0.0f; }
    virtual float GetDestY() const { return 0.0f; }
    virtual void SetSkewX(float skew);
    virtual void SetSkewY(float skew);
    virtual void SetScaleX(float scale);
    virtual void SetScaleY(float scale);
    virtual void SetScale(float scale);
    virtual void SetRotation(float radians);
    virtual void SetAnchorPoint(float x, float y);
    virtual void SetAnchorPoint(AnchorPoint const& anchor);
    virtual void SetAnchorPoint(eAnchorPoint type);
    /// Setting the pivot unlinks it from the anchor.
    virtual void SetPivotPoint(float x, float y);
    virtual void SetPivotPoint(AnchorPoint const& pivot);
    virtual void SetPivotPoint(eAnchorPoint type);
    virtual bool LinkAnchorAndPivot() const { return m_LinkAnchorAndPivot; }
    virtual void SetLinkAnchorAndPivot(bool link) { m_LinkAnchorAndPivot = link; }

    void AlignAnchorPoint(float width, float height);
    void AlignPivotPoint(float width, float height);
    /// Takes a reference to the frame; the matrices are rebuilt when the hot spot moves.
    void SetImageFrame(ImageFrame* frame);

    float GetAnchorPointX() const { return m_AnchorPoint.offset.x; }
    float GetAnchorPointY() const { return m_AnchorPoint.offset.y; }
    float GetPivotPointX() const { return m_PivotPoint.offset.x; }
    float GetPivotPointY() const { return m_PivotPoint.offset.y; }
    AnchorPoint const& GetAnchorPoint() const { return m_AnchorPoint; }
    AnchorPoint const& GetPivotPoint() const { return m_PivotPoint; }
    /// Pivot offset minus anchor offset.
    Point_t<float> GetTransformationPivotPoint() const;
    /// No rotation, skew or scale: the settings at most move what they draw.
    bool IsOnlyMoved() const
    {
        return m_Rotation == 0.0f && m_SkewX == 0.0f && m_SkewY == 0.0f && m_ScaleX == 1.0f &&
               m_ScaleY == 1.0f;
    }
    /// For settings that are only moved: appends what CreateDestPolyMatrix
    /// would append to a matrix that only moves by `move`, to the same bits;
    /// returns whether the move changed. The position is the one GetDestX and
    /// GetDestY report, handed in by an owner that has it without asking.
    bool AppendDestMove(Point_t<float>& move, Point_t<float> const& dest) const;

    /// Shares the polygon.
    void SetPolygon(PolygonF* polygon);
    /// Reshapes the settings' own polygon in place, or makes one.
    void SetPolygon(Rectangle_t<float> const& rect);
    PolygonF* GetPolygon() const { return m_Polygon; }
    bool IsOwnPolygon() const { return m_OwnPolygon; }
    /// Texture coordinates of the polygon from its positions over the frame's
    /// size, or over the polygon's own size without a frame.
    void MapUVToPolygonPosition();
    /// The polygon as it is to be drawn; false (and out emptied) without a polygon.
    bool CreateDestPolygon(PolygonF& out) const;

    float GetSkewX() const { return m_SkewX; }
    float GetSkewY() const { return m_SkewY; }
    float GetScaleX() const { return m_ScaleX; }
    float GetScaleY() const { return m_ScaleY; }
    float GetRotation() const { return m_Rotation; }
    Matrix3x3 const& GetTransformation() const;
    Matrix3x3 const& GetInvTransformation() const;
    bool IsTransformationDirty() const { return m_TransformationDirty; }
    void SetTransformationDirty() { m_TransformationDirty = true; }
    Color const& GetColor() const { return m_Color; }
    float GetScaleU() const { return m_ScaleU; }
    float GetScaleV() const { return m_ScaleV; }
    BitFlags_t<eFlipType> GetFlips() const { return m_Flips; }
    bool IsFlipImageHorizontal() const { return m_Flips.IsFlagSet(FLIP_HORIZONTAL); }
    bool IsFlipImageVertical() const { return m_Flips.IsFlagSet(FLIP_VERTICAL); }
    eBlendMode GetBlendMode() const { return m_BlendMode; }
    bool GetUseAlphaChannel() const { return m_UseAlphaChannel; }
    bool GetUseColorToFillPolygon() const { return m_UseColorToFillPolygon; }
    unsigned int GetColorInheritance() const { return m_ColorInheritance; }
    void SetColorInheritance(unsigned int inheritance) { m_ColorInheritance = inheritance; }

private:
    /// Hot spot of the frame minus the anchor offset.
    Point_t<float> GetHotSpotShift() const;

    float m_SkewX = 0.0f;
    float m_SkewY = 0.0f;
    float m_ScaleX = 1.0f;
    float m_ScaleY = 1.0f;
    float m_Rotation = 0.0f;
    AnchorPoint m_AnchorPoint{ANCHOR_TOPLEFT, 0.0f, 0.0f};
    AnchorPoint m_PivotPoint{ANCHOR_TOPLEFT, 0.0f, 0.0f};
    bool m_LinkAnchorAndPivot = true;
    mutable Matrix3x3 m_Transformation{true};
    mutable Matrix3x3 m_InvTransformation{true};
    mutable bool m_Transforms = false;
    mutable bool m_TransformationDirty = true;
    // Drawing never reads the inverse: it is built when asked for, from the
    // position the transformation was built with.
    mutable bool m_InvTransformationDirty = false;
    mutable Point_t<float> m_TransformedDest{0.0f, 0.0f};
    Color m_Color;
    float m_ScaleU = 1.0f;
    float m_ScaleV = 1.0f;
    BitFlags_t<eFlipType> m_Flips;
    eBlendMode m_BlendMode = BLENDMODE_ALPHA;
    bool m_UseAlphaChannel = true;
    bool m_UseColorToFillPolygon = false;
    SmartPtr<ImageFrame> m_ImageFrame;
    SmartPtr<PolygonF> m_Polygon;
    bool m_OwnPolygon = false;
    unsigned int m_ColorInheritance = INHERIT_ALPHA_ONLY;
};

} // namespace Orv2
