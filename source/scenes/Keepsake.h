#pragma once

#include "engine/core/UTF8String.h"
#include "engine/sprite/Sprite.h"

namespace Varnel5 {

/// The reward of a story round: a small picture shown in the attic and in the scrapbook,
/// which remembers its round and location and can be drawn with a glow or a purple tint.
class Keepsake : public Orv2::Sprite {
    ORV_RTTI("Keepsake", &Orv2::Sprite::rtti)
public:
    Keepsake();
    Keepsake(float x, float y, Orv2::Image* image);
    ~Keepsake() override;

    void SetIndex(int index) { m_Index = index; }
    int GetIndex() const { return m_Index; }
    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsEnabled() const { return m_Enabled; }
    void SetHilight(bool hilight) { m_Hilight = hilight; }
    bool GetHilight() const { return m_Hilight; }
    void SetTinted(bool tinted) { m_Tinted = tinted; }
    bool IsTinted() const { return m_Tinted; }
    void SetHoverActive(bool active) { m_HoverActive = active; }
    bool IsHoverActive() const { return m_HoverActive; }
    void SetRoundNumber(int round) { m_RoundNumber = round; }
    int GetRoundNumber() const { return m_RoundNumber; }
    void SetLocationName(Orv2::UTF8String const& name) { m_LocationName = name; }
    Orv2::UTF8String const& GetLocationName() const { return m_LocationName; }

    /// No glow, no tint, round 1.
    void Reset();

private:
    bool m_Hilight = false;
    bool m_Tinted = false;
    bool m_Enabled = true;
    bool m_HoverActive = false;
    int m_Index = -1;
    int m_RoundNumber = 1;
    Orv2::UTF8String m_LocationName;
};

} // namespace Varnel5
