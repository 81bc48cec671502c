#pragma once

#include "engine/io/GameSettings.h"

namespace Varnel5 {

/// The engine's settings with quieter volumes at first start, plus the player's consent
/// to share blitz best times online.
class Varnel5GameSettings : public Orv2::GameSettings {
    ORV_RTTI("Varnel5GameSettings", &Orv2::GameSettings::rtti)
public:
    Varnel5GameSettings();

    /// The settings the settings manager holds; null without a manager or when it holds
    /// settings of another class.
    static Varnel5GameSettings* Instance();

    /// The engine's keys, then the boolean "shareonline".
    void Save(Orv2::AbstractProperty* target) override;
    /// The engine's keys, then "shareonline" when present.
    void Load(Orv2::AbstractProperty* source) override;
    /// The engine's editable settings, then the consent when other is of this class.
    void CopyFrom(Orv2::GameSettings* other) override;

    virtual bool ShareOnline() const { return m_ShareOnline; }
    virtual void SetShareOnline(bool share) { m_ShareOnline = share; }

private:
    bool m_ShareOnline = false;
};

} // namespace Varnel5
