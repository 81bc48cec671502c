/*
 * Shows the state of a button that has just one picture. UpdateVisualState turns the state bits
 * into either a visible mask sprite or the highlight flag, and Render reads both to choose what to
 * draw, the mask taking precedence. ShowMask creates the mask sprite on first need and asks for a
 * new silhouette whenever the mask is shown.
 */
#include "source/dialogs/OneFrameButton.h"

#include "engine/framework/GameTree.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/ImageUtils.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/ObjectInitializer.h"

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("OneFrameButton", &OneFrameButton::OnData);

} // namespace

OneFrameButton::OneFrameButton(float x, float y, Image* image, BaseObject* target, Method function)
    : Button(x, y, image, target, function)
{
}

OneFrameButton::OneFrameButton(AbstractProperty* description) : Button(description) {}

OneFrameButton::~OneFrameButton() = default;

BaseObject* OneFrameButton::OnData(AbstractProperty* data)
{
    return new OneFrameButton(data);
}

SmartPtr<Image> OneFrameButton::CreateSilhouette(ImageFrame* frame, float width, float height)
{
    Renderer* const renderer = Renderer::g_Instance;
    int const w = static_cast<int>(width);
    int const h = static_cast<int>(height);
    // The sizes are tested after truncation, so a width of 0.6 counts as 0 and gives no picture.
    if (!renderer || !frame || w <= 0 || h <= 0)
        return SmartPtr<Image>();
    SmartPtr<Image> const image(renderer->CreateImageManaged(w, h, 1, 1));
    ImageFrame* const target = image->GetFrame();
    if (!target)
        return SmartPtr<Image>();
    // The fill comes first because it writes the whole pixel; done second, it would overwrite the
    // copied alpha and leave a solid rectangle.
    ImageUtils::FillRectColor(target, 0, 0, w, h, Color(SILHOUETTE_COLOR));
    ImageUtils::CopyAlpha(frame, target);
    return image;
}

bool OneFrameButton::IsValidFrameCount(int count) const
{
    return count == 1;
}

void OneFrameButton::UpdateVisualState()
{
    // The button's own choice registers the cursor request; with one frame it keeps frame 0.
    Button::UpdateVisualState();
    // Disabled is tested before the pointer states, so a disabled button under the pointer gets no
    // glow.
    if (IsStateSet(SPRITESTATE_DISABLED)) {
        m_Highlighted = false;
        ShowMask(true);
        return;
    }
    ShowMask(false);
    m_Highlighted = IsStateSet(SPRITESTATE_OVER) || IsStateSet(SPRITESTATE_PRESSED);
}

void OneFrameButton::ShowMask(bool show)
{
    if (m_MaskSprite.IsNull()) {
        // A button that has never been disabled needs no mask sprite, so hiding creates none.
        if (!show)
            return;
        m_MaskSprite = new Sprite(GetX(), GetY(), GetImage());
    }
    if (!show) {
        m_MaskSprite->SetVisible(false);
        return;
    }
    Image const* const image = GetImage();
    SmartPtr<Image> const silhouette =
        CreateSilhouette(image ? image->GetFrame(GetCurrentFrame()) : nullptr, GetWidth(), GetHeight());
    // If no silhouette could be made, the sprite keeps the picture it had, at first the button's
    // own.
    if (!silhouette.IsNull())
        m_MaskSprite->SetImage(silhouette);
    // Once the mask hangs under the button its location is relative to it, hence 0, 0 in place of
    // the position given at construction.
    GameTree::LinkNodeUnder(this, m_MaskSprite);
    m_MaskSprite->SetLocation(0.0f, 0.0f);
    m_MaskSprite->SetAlpha(MASK_ALPHA);
    m_MaskSprite->SetVisible(true);
}

void OneFrameButton::Render(Graphics* graphics)
{
    if (!m_MaskSprite.IsNull() && m_MaskSprite->IsVisible())
        return;
    Sprite::Render(graphics);
    if (!m_Highlighted)
        return;
    // The glow borrows the button's own colour and blend mode for one extra draw; both are put
    // back so that the next plain draw is not tinted.
    Color const color = GetColor();
    eBlendMode const blend = GetBlendMode();
    SetColor(Color(GLOW_COLOR));
    SetBlendMode(BLENDMODE_ADDITIVE);
    Sprite::Render(graphics);
    SetColorAndAlpha(color);
    SetBlendMode(blend);
}

} // namespace Orv2
