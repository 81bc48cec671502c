#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Image.h"

namespace Orv2 {

/// One picture of a bitmap font (fill, outline, shadow...): every glyph sits in
/// it at the font's base layout, each cell grown by the layer's padding.
class FontLayer : public BaseObject {
    ORV_RTTI("FontLayer", &BaseObject::rtti)
public:
    FontLayer() = default;
    FontLayer(float padding, Color const& color);
    FontLayer(FontLayer const&) = delete;
    FontLayer& operator=(FontLayer const&) = delete;

    float GetPadding() const { return m_Padding; }
    void SetPadding(float padding) { m_Padding = padding; }
    Color const& GetColor() const { return m_Color; }
    void SetColor(Color const& color) { m_Color = color; }
    Image* GetImage() const { return m_Image; }
    /// Takes a reference to the new image and lets go of the old one.
    void SetImage(Image* image);
    /// The image's first frame, or null.
    ImageFrame* GetMainFrame() const;
    /// An alpha mask, tinted when drawn: the main frame's data is alpha-only.
    bool IsOnlyMask() const;

private:
    float m_Padding = 0.0f;
    Color m_Color = Color::Black;
    SmartPtr<Image> m_Image;
};

} // namespace Orv2
