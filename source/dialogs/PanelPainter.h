#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/graphics/Image.h"
#include "engine/sprite/AbstractPainter.h"

namespace Varnel5 {

/// Paints a dialog's panel at any height from a picture of three frames of one size: the
/// top edge, a band of the middle that is repeated down the height between the edges, and
/// the bottom edge. The panel is as wide as its picture. A message box takes it so that the
/// box can be as tall as its content (DialogVarnel5::FitToContent).
class PanelPainter : public Orv2::AbstractPainter {
    ORV_RTTI("PanelPainter", &Orv2::AbstractPainter::rtti)
public:
    enum eSlice : int { SLICE_TOP = 0, SLICE_MIDDLE = 1, SLICE_BOTTOM = 2, SLICE_COUNT = 3 };

    /// The picture named by "image" and "section" in the resource manager.
    explicit PanelPainter(Orv2::AbstractProperty* data);
    explicit PanelPainter(Orv2::Image* image);
    ~PanelPainter() override;

    /// Factory function of the type name "PanelPainter".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// The picture's width whatever is asked; the width asked without a picture to slice.
    float AdjustWidth(float width) const override;
    /// At least the two edges, so that they never overlap.
    float AdjustHeight(float height) const override;
    /// The slices down the whole height of what graphics draws into.
    void Paint(Orv2::Graphics* graphics, Orv2::Point_t<float> const& offset) override;

    /// Whether the picture can be sliced: three frames, each with an extent.
    bool IsUsable() const;

private:
    /// The height of one slice; 0 without a picture to slice.
    float SliceHeight() const;

    Orv2::SmartPtr<Orv2::Image> m_Image;
};

} // namespace Varnel5
