#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/sprite/Button.h"

namespace Orv2 {

/// A button with a checked state: a check box alone, a radio button in a group. Its image
/// holds the button's frames unchecked, then the same frames checked. Groups are global:
/// every live switch of the same group id, whatever dialog holds it, is one group.
class Switch : public Button {
    ORV_RTTI("Switch", &Button::rtti)
public:
    static constexpr int NO_GROUP = -1;

    Switch(float x, float y, Image* image, BaseObject* target, Method function);
    /// The button's keys, then "groupid", "checked", "onsound" and "offsound", each when present.
    explicit Switch(AbstractProperty* node);
    Switch(Switch const&) = delete;
    Switch& operator=(Switch const&) = delete;
    ~Switch() override;

    /// Factory function of the type name "Switch".
    static BaseObject* OnData(AbstractProperty* data);

    /// The extra label counts as part of the switch.
    bool IsInside(float x, float y) override;
    /// The button's frame, moved into the checked half of the image when checked.
    void UpdateVisualState() override;
    /// 6 frames (no disabled look) or 8 and more.
    bool IsValidFrameCount(int count) const override;
    /// Toggles on a click that began on it; a checked switch of a group stays checked.
    bool OnMouseLeftUp(MouseMessageData const& mouse) override;
    /// Checking unchecks the rest of the group first. No sound, no callback.
    virtual void SetChecked(bool checked);

    bool IsChecked() const { return IsStateSet(SPRITESTATE_CHECKED); }
    int GetGroupId() const { return m_GroupId; }
    void SetGroupId(int groupId) { m_GroupId = groupId; }
    Sprite* GetExtraLabel() const { return m_ExtraLabel; }
    /// Null removes the label.
    void SetExtraLabel(Sprite* label);

    /// Every live switch, in order of construction; not owning.
    static OrvVector<Switch*> g_GlobalSwitches;

protected:
    /// Toggles, reports and sounds "on" or "off", for a click and a fire key alike; a
    /// checked switch of a group stays as it is.
    void Fire() override;

private:
    void SetProperties(PropertyNode* node);

    int m_GroupId = NO_GROUP;
    SmartPtr<Sprite> m_ExtraLabel;
};

} // namespace Orv2
