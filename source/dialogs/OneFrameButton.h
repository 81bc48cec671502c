#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/sprite/Button.h"

namespace Orv2 {

/// A push button whose picture has a single frame: it shows its state by drawing instead of
/// switching frames. Over or pressed, the frame is drawn a second time as an additive warm
/// glow; disabled, a brown silhouette of the picture covers it.
class OneFrameButton : public Button {
    ORV_RTTI("OneFrameButton", &Button::rtti)
public:
    /// The colour of the silhouette that covers a disabled button (its alpha is the picture's).
    static constexpr unsigned int SILHOUETTE_COLOR = 0xFF695A2Eu;
    static constexpr float MASK_ALPHA = 0.8f;
    /// Added over the picture while the pointer is over the button or it is pressed.
    static constexpr unsigned int GLOW_COLOR = 0x7C5516u;

    OneFrameButton(float x, float y, Image* image, BaseObject* target, Method function);
    explicit OneFrameButton(AbstractProperty* description);
    ~OneFrameButton() override;

    /// Factory function of the type name "OneFrameButton".
    static BaseObject* OnData(AbstractProperty* data);

    /// A new picture of width x height whole pixels in SILHOUETTE_COLOR that takes its alpha
    /// from the frame; null without a renderer, a frame or a size.
    static SmartPtr<Image> CreateSilhouette(ImageFrame* frame, float width, float height);

    bool IsValidFrameCount(int count) const override;
    void UpdateVisualState() override;
    void Render(Graphics* graphics) override;

    /// Lays a fresh silhouette of the current frame over the button, or hides it.
    void ShowMask(bool show);

    bool IsHighlighted() const { return m_Highlighted; }
    Sprite* GetMaskSprite() const { return m_MaskSprite; }

private:
    SmartPtr<Sprite> m_MaskSprite;
    bool m_Highlighted = false;
};

} // namespace Orv2
