#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/core/iGuiMethod.h"
#include "engine/framework/iInputListener.h"
#include "engine/math/Point.h"
#include "engine/sprite/Sprite.h"

namespace Orv2 {

class Button;
class PropertyNode;

/// Sets a value between a minimum and a maximum: a thumb dragged along a segment over the
/// slider's image (the track), a press on the track, or optional increase and decrease
/// buttons stepping by a tenth of the range. Every change is reported through the callback
/// slot. The slider takes all input for its thumb; a value outside the range is clamped. A
/// minimum above the maximum from data is swapped with it.
class Slider : public Sprite, public iInputListener, public iGuiMethod {
    ORV_RTTI("Slider", &Sprite::rtti, &iInputListener::rtti, &iGuiMethod::rtti)
public:
    /// The sprite keys, the slider keys, then the parts "button" (the thumb), "incbutton"
    /// and "decbutton", built through the object factory; without "minx", "miny", "maxx"
    /// and "maxy" the segment follows the sizes of track and thumb.
    explicit Slider(AbstractProperty* node);
    /// Without a thumb image there is no thumb; the segment follows the sizes.
    Slider(float x, float y, Image* track, Image* thumb, BaseObject* target, Method callback);
    Slider(Slider const&) = delete;
    Slider& operator=(Slider const&) = delete;
    ~Slider() override;

    /// Factory function of the type name "Slider".
    static BaseObject* OnData(AbstractProperty* data);

    Interface* QueryInterface(RTTI const& record) override;
    BaseObject* QueryBaseObject() override { return this; }

    /// A press on the thumb grabs it where it is; a press on the track moves it there.
    bool OnMouseLeftDown(MouseMessageData const& mouse) override;
    /// While the thumb is held it follows the pointer; otherwise it lights under it.
    bool OnMouseMoved(MouseMessageData const& mouse) override;
    /// Lets go of the thumb, even while disabled.
    bool OnMouseLeftUp(MouseMessageData const& mouse) override;
    /// Lets go of the thumb: its own input is off, so nothing else would.
    void ResetInputState() override;

    bool IsEnabled() const { return m_Enabled; }
    /// Passed on to the thumb and the buttons.
    void SetEnabled(bool enabled);

    float GetValue() const { return m_Value; }
    /// Clamped into the range; the thumb follows.
    void SetValue(float value);
    float GetMinValue() const { return m_MinValue; }
    float GetMaxValue() const { return m_MaxValue; }
    bool IsVertical() const { return m_Vertical; }
    Point_t<float> const& GetStartPoint() const { return m_StartPoint; }
    Point_t<float> const& GetEndPoint() const { return m_EndPoint; }
    /// The node whose position is the thumb's.
    GameNode* GetThumbHolder() const { return m_ThumbHolder; }
    Button* GetThumb() const { return m_Thumb; }
    Button* GetIncreaseButton() const { return m_IncreaseButton; }
    Button* GetDecreaseButton() const { return m_DecreaseButton; }

    /// Clamps the value into the range and places the thumb by it; an empty range places
    /// it at the start.
    void UpdateButtonPosByValue();
    /// The segment from the track's and the thumb's sizes, then the thumb by the value.
    void ResetButtonPosToImageSize();
    /// Places the decrease button before and the increase button after the track.
    void PositionScrollBarButtons();
    /// The drag step: the thumb to the point of the segment nearest to the pointer less the
    /// drag offset, and the value from where it stands.
    void UpdateButtonPos(float x, float y);

    /// The buttons' callbacks, with the slider as target: one tenth of the range up or down,
    /// within the range; then the slider's callback.
    static void OnIncreaseButtonClick(BaseObject* target, BaseObject* sender);
    static void OnDecreaseButtonClick(BaseObject* target, BaseObject* sender);

    /// Along the slider's direction the buttons count too.
    float GetTotalWidth() const;
    float GetTotalHeight() const;

private:
    void CreateThumbHolder();
    void SetProperties(PropertyNode* node);
    /// Holds the thumb under the holder; its own input goes, the slider handles it.
    void AttachThumb(Button* thumb);
    void AttachStepButton(SmartPtr<Button>& slot, Button* button, Method step);
    void EnableParts(bool enabled);
    void Step(float direction);

    bool m_Enabled = true;
    float m_Value = 0.0f;
    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    bool m_Vertical = false;
    Point_t<float> m_StartPoint;
    Point_t<float> m_EndPoint;
    Point_t<float> m_DragOffset;
    SmartPtr<GameNode> m_ThumbHolder;
    SmartPtr<Button> m_Thumb;
    SmartPtr<Button> m_IncreaseButton;
    SmartPtr<Button> m_DecreaseButton;
};

} // namespace Orv2
