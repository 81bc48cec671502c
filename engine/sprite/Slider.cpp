/*
 * Turns presses, drags and step clicks into one value and keeps a thumb on a segment in step with
 * it. The link runs both ways: after a step, a set or a change of range or segment the value
 * places the thumb, while a drag places the thumb first and reads the value from its position. The
 * position is kept in a holder node rather than in the thumb, so the same code works with no thumb
 * at all. The holder has to exist before properties are read or anything is placed.
 */
#include "engine/sprite/Slider.h"

#include "engine/framework/GameTree.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/math/GameMath.h"
#include "engine/sprite/Button.h"

#include <algorithm>
#include <utility>

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("Slider", &Slider::OnData);

// A step button moves the value by this part of the range.
float const STEP_PART = 0.1f;

/// The button a part of the description builds; null when the part is missing, not a
/// node, or builds something else.
SmartPtr<Button> BuildPart(PropertyNode* node, char const* key)
{
    AbstractProperty* const part = node->GetProperty(key);
    if (!part || part->ToNode() != part)
        return nullptr;
    // Holds the new object until the result has its own reference; an object that is no button is
    // released on return.
    SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(part));
    return SmartPtr<Button>(CheckCast<Button>(made));
}

Point_t<float> Difference(Point_t<float> const& to, Point_t<float> const& from)
{
    return Point_t<float>(to.x - from.x, to.y - from.y);
}

} // namespace

Slider::Slider(AbstractProperty* node) : Sprite(node)
{
    CreateThumbHolder();
    if (!node) {
        ResetButtonPosToImageSize();
    } else {
        PropertyNode* const data = node->ToNode();
        // Runs before the thumb and buttons exist, so nothing read here reaches them; the calls
        // below bring them into line.
        SetProperties(data);
        if (SmartPtr<Button> const thumb = BuildPart(data, PROP_NODE_BUTTON))
            AttachThumb(thumb);
        UpdateButtonPosByValue();
        // The temporary pointer from BuildPart lives until the call ends, and by then the slot
        // holds the button.
        AttachStepButton(m_IncreaseButton, BuildPart(data, PROP_NODE_INCREASEBUTTON), &OnIncreaseButtonClick);
        AttachStepButton(m_DecreaseButton, BuildPart(data, PROP_NODE_DECREASEBUTTON), &OnDecreaseButtonClick);
        // "enabled" is read before the parts exist; a slider disabled by data disables them too.
        if (!m_Enabled)
            EnableParts(false);
        // A single one of the four keys is enough to keep the segment from the data. The reset has
        // to follow the thumb's creation, because it insets the ends by half the thumb's size.
        if (!data->HasProperty(PROP_MINX) && !data->HasProperty(PROP_MINY) && !data->HasProperty(PROP_MAXX) &&
            !data->HasProperty(PROP_MAXY))
            ResetButtonPosToImageSize();
    }
    PositionScrollBarButtons();
    UpdateButtonPosByValue();
}

Slider::Slider(float x, float y, Image* track, Image* thumb, BaseObject* target, Method callback)
    : Sprite(x, y, static_cast<Image*>(nullptr)), iGuiMethod(target, callback)
{
    CreateThumbHolder();
    if (track)
        SetImage(track);
    if (thumb) {
        SmartPtr<Button> const button(new Button(0.0f, 0.0f, thumb, target, callback));
        // The holder marks the thumb's middle, which matches the half-thumb insets of the segment.
        button->SetAnchorPoint(ANCHOR_CENTER);
        AttachThumb(button);
    }
    ResetButtonPosToImageSize();
}

Slider::~Slider() = default;

BaseObject* Slider::OnData(AbstractProperty* data)
{
    return new Slider(data);
}

void Slider::CreateThumbHolder()
{
    m_ThumbHolder = new GameNode(std::string());
    GameTree::LinkNodeUnder(this, m_ThumbHolder);
}

void Slider::SetProperties(PropertyNode* node)
{
    if (node->HasProperty(PROP_ENABLED))
        SetEnabled(node->GetValue(PROP_ENABLED)->ToBoolean());
    // Until the maximum is read too, the new minimum stands against the default one. With 5 and 10
    // in the data, the value 0 is first clamped into 1 to 5, giving 1, and then into 5 to 10,
    // giving 5.
    if (node->HasProperty(PROP_MINVALUE)) {
        m_MinValue = node->GetValue(PROP_MINVALUE)->ToFloat();
        UpdateButtonPosByValue();
    }
    if (node->HasProperty(PROP_MAXVALUE)) {
        m_MaxValue = node->GetValue(PROP_MAXVALUE)->ToFloat();
        UpdateButtonPosByValue();
    }
    // The steps, the clamping and the track's direction all take the minimum as the lower end.
    if (m_MinValue > m_MaxValue)
        std::swap(m_MinValue, m_MaxValue);
    if (node->HasProperty(PROP_VERTICAL))
        m_Vertical = node->GetValue(PROP_VERTICAL)->ToBoolean();
    if (node->HasProperty(PROP_MINX))
        m_StartPoint.x = node->GetValue(PROP_MINX)->ToFloat();
    if (node->HasProperty(PROP_MINY))
        m_StartPoint.y = node->GetValue(PROP_MINY)->ToFloat();
    if (node->HasProperty(PROP_MAXX))
        m_EndPoint.x = node->GetValue(PROP_MAXX)->ToFloat();
    if (node->HasProperty(PROP_MAXY))
        m_EndPoint.y = node->GetValue(PROP_MAXY)->ToFloat();
}

void Slider::AttachThumb(Button* thumb)
{
    m_Thumb = thumb;
    // A thumb taking its own presses would hide them from the slider and report clicks of its own.
    thumb->SetInputListenerActive(false);
    GameTree::LinkNodeUnder(m_ThumbHolder, thumb);
}

void Slider::AttachStepButton(SmartPtr<Button>& slot, Button* button, Method step)
{
    // A missing part leaves the slot null, which every user of the slot checks for.
    slot = button;
    if (!button)
        return;
    button->SetTargetAndMethod(this, step);
    GameTree::LinkNodeUnder(this, button);
}

Interface* Slider::QueryInterface(RTTI const& record)
{
    // The records are compared by address. The cast matters because each interface base lies at
    // its own offset in the slider.
    if (&record == &iInputListener::rtti)
        return static_cast<iInputListener*>(this);
    if (&record == &iGuiMethod::rtti)
        return static_cast<iGuiMethod*>(this);
    return Sprite::QueryInterface(record);
}

void Slider::SetEnabled(bool enabled)
{
    // An unchanged flag does not reach the parts, so the constructor calls EnableParts itself for
    // parts built after the flag was read.
    if (enabled == m_Enabled)
        return;
    m_Enabled = enabled;
    EnableParts(enabled);
}

void Slider::EnableParts(bool enabled)
{
    for (Button* const part : {m_Thumb.Get(), m_IncreaseButton.Get(), m_DecreaseButton.Get()}) {
        if (part)
            part->SetEnabled(enabled);
    }
}

// Unlike a drag or a step, this does not run the callback.
void Slider::SetValue(float value)
{
    m_Value = value;
    UpdateButtonPosByValue();
}

void Slider::UpdateButtonPosByValue()
{
    // Sorted here because the minimum can lie above the maximum while properties are being read.
    float const low = std::min(m_MinValue, m_MaxValue);
    float const high = std::max(m_MinValue, m_MaxValue);
    // Written this way round, not-a-number also ends at the low end.
    if (!(m_Value >= low))
        m_Value = low;
    else if (m_Value > high)
        m_Value = high;
    float const range = m_MaxValue - m_MinValue;
    // Both differences have the same sign even with swapped limits, so the part stays within 0 to
    // 1. With range 0 to 10, value 2.5 and a segment from x 20 to 220, it is 0.25 and the holder
    // goes to x 70.
    float const t = range != 0.0f ? (m_Value - m_MinValue) / range : 0.0f;
    m_ThumbHolder->SetX(m_StartPoint.x + (m_EndPoint.x - m_StartPoint.x) * t);
    m_ThumbHolder->SetY(m_StartPoint.y + (m_EndPoint.y - m_StartPoint.y) * t);
}

void Slider::ResetButtonPosToImageSize()
{
    float const width = GetWidth();
    float const height = GetHeight();
    float const thumbWidth = m_Thumb ? m_Thumb->GetWidth() : 0.0f;
    float const thumbHeight = m_Thumb ? m_Thumb->GetHeight() : 0.0f;
    // A track of 200 by 20 with a thumb 20 wide gives a segment from (10, 10) to (190, 10), so a
    // centred thumb ends flush with the track. In the vertical case the minimum lies at the
    // smaller y.
    if (m_Vertical) {
        m_StartPoint = Point_t<float>(width / 2.0f, thumbHeight / 2.0f);
        m_EndPoint = Point_t<float>(width / 2.0f, height - thumbHeight / 2.0f);
    } else {
        m_StartPoint = Point_t<float>(thumbWidth / 2.0f, height / 2.0f);
        m_EndPoint = Point_t<float>(width - thumbWidth / 2.0f, height / 2.0f);
    }
    UpdateButtonPosByValue();
}

void Slider::PositionScrollBarButtons()
{
    float const width = GetWidth();
    float const height = GetHeight();
    // The anchor is the button's edge that touches the track, so the button lies outside it. On a
    // horizontal track of 200 by 20 the decrease button's right edge is at (0, 10) and the
    // increase button's left edge at (200, 10).
    if (m_DecreaseButton) {
        m_DecreaseButton->SetAnchorPoint(m_Vertical ? ANCHOR_BOTTOM : ANCHOR_RIGHT);
        m_DecreaseButton->SetLocation(m_Vertical ? width / 2.0f : 0.0f, m_Vertical ? 0.0f : height / 2.0f);
    }
    if (m_IncreaseButton) {
        m_IncreaseButton->SetAnchorPoint(m_Vertical ? ANCHOR_TOP : ANCHOR_LEFT);
        m_IncreaseButton->SetLocation(m_Vertical ? width / 2.0f : width, m_Vertical ? height : height / 2.0f);
    }
}

void Slider::UpdateButtonPos(float x, float y)
{
    Point_t<float> const pointer(x - m_DragOffset.x, y - m_DragOffset.y);
    Point_t<float> nearest;
    GameMath::FindNearestPoint(pointer, m_StartPoint, m_EndPoint, &nearest);
    m_ThumbHolder->SetX(nearest.x);
    m_ThumbHolder->SetY(nearest.y);
    // Lengths carry no sign, so the value is right only for a point between the ends. On a segment
    // from x 10 to 190 with range 0 to 10, a point at x 55 gives 45 / 180 = 0.25 and the value
    // 2.5.
    float const length = Difference(m_EndPoint, m_StartPoint).Length();
    // A segment of no length has no value along it: it stands for the minimum.
    float const part = length > 0.0f ? Difference(nearest, m_StartPoint).Length() / length : 0.0f;
    m_Value = m_MinValue + (m_MaxValue - m_MinValue) * part;
}

void Slider::OnIncreaseButtonClick(BaseObject* target, BaseObject*)
{
    // A static callback has no object of its own; the slider arrives as the target that
    // AttachStepButton set.
    if (Slider* const slider = CheckCast<Slider>(target))
        slider->Step(1.0f);
}

void Slider::OnDecreaseButtonClick(BaseObject* target, BaseObject*)
{
    if (Slider* const slider = CheckCast<Slider>(target))
        slider->Step(-1.0f);
}

void Slider::Step(float direction)
{
    float const step = (m_MaxValue - m_MinValue) * STEP_PART;
    // Only the sign of the direction counts. In a range of 0 to 1 a step up from 0.95 ends at 1.
    // The callback below runs even when the value was already at its limit.
    m_Value = direction > 0.0f ? std::min(m_Value + step, m_MaxValue) : std::max(m_Value - step, m_MinValue);
    UpdateButtonPosByValue();
    TryExecuteMethod(this);
}

float Slider::GetTotalWidth() const
{
    float width = GetWidth();
    // A horizontal track 200 wide with two buttons of 20 counts as 240; a vertical one counts its
    // own width alone.
    if (!m_Vertical) {
        for (Button const* const button : {m_IncreaseButton.Get(), m_DecreaseButton.Get()})
            width += button ? button->GetWidth() : 0.0f;
    }
    return width;
}

float Slider::GetTotalHeight() const
{
    float height = GetHeight();
    if (m_Vertical) {
        for (Button const* const button : {m_IncreaseButton.Get(), m_DecreaseButton.Get()})
            height += button ? button->GetHeight() : 0.0f;
    }
    return height;
}

bool Slider::OnMouseLeftDown(MouseMessageData const& mouse)
{
    if (!m_Enabled)
        return false;
    // The thumb is tested apart from the track because it may stick out beyond the track's image.
    bool const onThumb = m_Thumb && m_Thumb->IsInside(mouse.x, mouse.y);
    if (!onThumb && !IsInside(mouse.x, mouse.y))
        return false;
    // The offset turns screen positions into the slider's own. With the slider at screen x 100,
    // the holder at 130 and a press on the thumb at 134, it becomes 104, and 134 - 104 = 30 is
    // where the holder already stands.
    m_DragOffset = Point_t<float>(GetScreenX(), GetScreenY());
    if (onThumb) {
        // The thumb keeps its place under the pointer instead of jumping to it.
        m_DragOffset.x += mouse.x - m_ThumbHolder->GetScreenX();
        m_DragOffset.y += mouse.y - m_ThumbHolder->GetScreenY();
    }
    UpdateButtonPos(mouse.x, mouse.y);
    if (m_Thumb) {
        // The pressed state doubles as the drag flag that OnMouseMoved tests. Without a thumb a
        // press still sets the value, but no drag follows.
        m_Thumb->SetState(SPRITESTATE_PRESSED, true);
        m_Thumb->SetState(SPRITESTATE_OVER, true);
    }
    TryExecuteMethod(this);
    return true;
}

bool Slider::OnMouseMoved(MouseMessageData const& mouse)
{
    if (!m_Enabled || !m_Thumb)
        return false;
    if (m_Thumb->IsStateSet(SPRITESTATE_PRESSED)) {
        UpdateButtonPos(mouse.x, mouse.y);
        // Runs for each move while the thumb is held, even if the value stays the same, as at the
        // end of the segment.
        TryExecuteMethod(this);
    } else {
        m_Thumb->SetState(SPRITESTATE_OVER, m_Thumb->IsInside(mouse.x, mouse.y));
    }
    return false;
}

bool Slider::OnMouseLeftUp(MouseMessageData const& mouse)
{
    if (m_Thumb) {
        // A drag can end with the pointer off the thumb, so the highlight is worked out anew. The
        // value was already reported by the press or the last move, so no callback runs here.
        m_Thumb->SetState(SPRITESTATE_OVER, m_Thumb->IsInside(mouse.x, mouse.y));
        m_Thumb->SetState(SPRITESTATE_PRESSED, false);
    }
    return false;
}

void Slider::ResetInputState()
{
    if (m_Thumb)
        m_Thumb->ResetInputState();
}

} // namespace Orv2
