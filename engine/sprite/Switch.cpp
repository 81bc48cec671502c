/*
 * Turns a button into a two-state control that can belong to an exclusive group. A completed click
 * ends in Fire, which flips the checked state through SetChecked, then runs the callback, then
 * plays a sound. SetChecked finds the rest of a group by walking the static list of live switches,
 * which the constructors and the destructor keep up to date.
 */
#include "engine/sprite/Switch.h"

#include "engine/graphics/Image.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("Switch", &Switch::OnData);

char const SOUND_ON[] = "on";
char const SOUND_OFF[] = "off";
char const SOUND_DISABLED[] = "disabled";

// Frames per state in the two layouts: six frames hold three per state, any other count four.
int const SIX_FRAMES = 6;
int const FRAMES_PER_STATE_OF_SIX = 3;
int const FRAMES_PER_STATE = 4;

} // namespace

OrvVector<Switch*> Switch::g_GlobalSwitches;

Switch::Switch(float x, float y, Image* image, BaseObject* target, Method function)
    : Button(x, y, image, target, function)
{
    g_GlobalSwitches.push_back(this);
}

Switch::Switch(AbstractProperty* node) : Button(node)
{
    if (node)
        SetProperties(node->ToNode());
    g_GlobalSwitches.push_back(this);
}

Switch::~Switch()
{
    // The list holds bare pointers, so a switch left in it would still be reached by group walks
    // after its death.
    g_GlobalSwitches.remove(this);
}

BaseObject* Switch::OnData(AbstractProperty* data)
{
    return new Switch(data);
}

void Switch::SetProperties(PropertyNode* node)
{
    // The group must be known before the checked key is applied, because SetChecked looks at
    // m_GroupId to uncheck the others. Of several switches built checked in one group, the last
    // one built stays checked.
    if (node->HasProperty(PROP_GROUPID))
        m_GroupId = node->GetValue(PROP_GROUPID)->ToInt();
    if (node->HasProperty(PROP_CHECKED))
        SetChecked(node->GetValue(PROP_CHECKED)->ToBoolean());
    if (node->HasProperty(PROP_SOUND_ON))
        SetSoundId(SOUND_ON, node->GetPropString(PROP_SOUND_ON));
    if (node->HasProperty(PROP_SOUND_OFF))
        SetSoundId(SOUND_OFF, node->GetPropString(PROP_SOUND_OFF));
}

bool Switch::IsInside(float x, float y)
{
    if (m_ExtraLabel && m_ExtraLabel->IsInside(x, y))
        return true;
    return Button::IsInside(x, y);
}

void Switch::UpdateVisualState()
{
    Button::UpdateVisualState();
    Image const* const image = GetImage();
    bool const sixFrames = image && image->GetFrameCount() == SIX_FRAMES;
    int frame = GetCurrentFrame();
    // Six frames leave no disabled look: a disabled switch shows its state's normal frame
    // rather than a frame of the other state or none at all.
    if (sixFrames && !IsEnabled())
        frame = 0;
    // Button frame 1 of a checked switch becomes 1 + 3 = 4 with six frames and 1 + 4 = 5 with
    // eight.
    if (IsChecked())
        frame += sixFrames ? FRAMES_PER_STATE_OF_SIX : FRAMES_PER_STATE;
    SetCurrentFrame(frame);
}

bool Switch::IsValidFrameCount(int count) const
{
    return count == SIX_FRAMES || count >= 2 * FRAMES_PER_STATE;
}

bool Switch::OnMouseLeftUp(MouseMessageData const& mouse)
{
    bool const inside = IsInside(mouse.x, mouse.y);
    bool consumed = false;
    if (inside && !IsEnabled()) {
        PlaySound(SOUND_DISABLED);
    } else if (inside && IsStateSet(SPRITESTATE_PRESSED)) {
        Fire();
        consumed = true;
    }
    SetState(SPRITESTATE_OVER, inside && !consumed);
    SetState(SPRITESTATE_PRESSED, false);
    return consumed;
}

void Switch::Fire()
{
    // No callback and no sound here, yet OnMouseLeftUp still reports the click as consumed.
    if (m_GroupId != NO_GROUP && IsChecked())
        return;
    // The callback sees the new state. The sound is chosen after it, so it follows a change the
    // callback makes.
    SetChecked(!IsChecked());
    TryExecuteMethod(this);
    PlaySound(IsChecked() ? SOUND_ON : SOUND_OFF);
}

void Switch::SetChecked(bool checked)
{
    if (IsChecked() == checked)
        return;
    // The others are called with false, which skips this branch, so the walk does not start again
    // inside itself.
    if (checked && m_GroupId != NO_GROUP) {
        // By index: an override may build or drop switches while the group is walked.
        for (int i = 0; i < g_GlobalSwitches.size(); ++i) {
            Switch* const other = g_GlobalSwitches[i];
            if (other != this && other->m_GroupId == m_GroupId)
                other->SetChecked(false);
        }
    }
    SetState(SPRITESTATE_CHECKED, checked);
}

void Switch::SetExtraLabel(Sprite* label)
{
    m_ExtraLabel = label;
}

} // namespace Orv2
