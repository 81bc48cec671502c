#pragma once

#include "engine/core/BitFlags.h"
#include "engine/core/Interface.h"
#include "engine/core/SmartPtr.h"
#include "engine/graphics/GraphicsSettings.h"
#include "engine/graphics/Mask.h"
#include "engine/math/Point.h"

#include <memory>

namespace Orv2 {

class AbstractProperty;
class ImageFrame;
class MaskData;
class PolygonF;

/// The pixel-exact hit test of a clickable sprite: a point counts only where its picture is
/// opaque enough. The mask is a mask resource named by the data, or one made on first use
/// from the owner's frame at the alpha threshold. The first test that finds the mask's data
/// copies it as one bit per pixel, so later tests are a single bit lookup and no longer
/// depend on the resource, whose section may be unloaded. Mask and alpha are read mirrored
/// as the owner draws its picture mirrored (its flips).
class iHitMask : public Interface {
    ORV_RTTI("iHitMask", &Interface::rtti)
public:
    /// Threshold at which no mask test is made.
    static constexpr float NO_TEST = -1.0f;

    iHitMask() = default;
    /// "hitmask" (a mask resource of the description's "section") and "hitmaskthreshold",
    /// each when present.
    explicit iHitMask(AbstractProperty* description);
    /// Shares the mask and its bits.
    iHitMask(iHitMask const& other) = default;
    iHitMask& operator=(iHitMask const&) = delete;
    ~iHitMask() override;

    /// Whether the mask is set at the point, in the owner's local pixel coordinates; false
    /// outside the mask and while there is no mask data to test.
    virtual bool IsInsideMask(Point_t<float> const& point);
    /// Whether a point in the owner's local pixels lies inside the shape and, unless the
    /// threshold asks for no mask test, inside the mask.
    bool IsInsideShapeAndMask(PolygonF const& shape, Point_t<float> const& point);
    /// How opaque the frame is drawn at a point in the owner's local pixels, from 0 to 1:
    /// the four texels around it weighed by nearness as linear filtering weighs them
    /// (texel centres lie on half pixels, and what lies outside the frame is transparent),
    /// rounded to a byte as a picture's alpha is kept. The frame is the one the owner answers
    /// now, whatever frame or picture it showed before, mirrored as the owner draws it. 0
    /// while the frame can't be read.
    float GetFrameAlphaAt(Point_t<float> const& point);
    /// The frame a mask is made from when no mask is given.
    virtual ImageFrame* GetHitMaskFrame() const = 0;

    /// Null allowed: a mask is then made from the frame when the threshold asks for one.
    void SetHitMask(Mask* mask);
    Mask* GetHitMask() const { return m_Mask; }
    float GetHitMaskThreshold() const { return m_Threshold; }
    /// A mask made from the frame is made again at the new threshold.
    void SetHitMaskThreshold(float threshold);

protected:
    /// The owner shows another picture: a mask made from the old frame no longer fits.
    void ForgetMadeMask();

private:
    /// Gets the bits ready; false while there is nothing to take them from.
    bool PrepareBits();
    /// Copies the alpha of the frame unless it is the one copied last; false while the frame
    /// can't be read.
    bool PrepareAlpha(ImageFrame* frame);
    /// How the owner mirrors its picture; none for an owner that draws no picture.
    BitFlags_t<eFlipType> DrawnFlips();

    SmartPtr<Mask> m_Mask;
    std::shared_ptr<MaskData const> m_Bits;
    std::shared_ptr<MaskData const> m_Alpha;
    // Held so that no other frame can take its address while the alpha copy stands for it.
    SmartPtr<ImageFrame> m_AlphaFrame;
    float m_Threshold = NO_TEST;
    bool m_MaskMade = false;
};

} // namespace Orv2
