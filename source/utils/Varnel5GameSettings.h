#pragma once

#include "engine/io/GameSettings.h"

namespace Varnel5 {

/// The engine's settings with quieter volumes at first start, plus the consent to share
/// blitz best times online. The consent is each player's own: while a game player is
/// current it is that player's answer, and the stored preference stands only for a game
/// without one.
class Varnel5GameSettings : public Orv2::GameSettings {
    ORV_RTTI("Varnel5GameSettings", &Orv2::GameSettings::rtti)
public:
    Varnel5GameSettings();

    /// The settings the settings manager holds; null without a manager or when it holds
    /// settings of another class.
    static Varnel5GameSettings* Instance();

    /// The engine's keys, then the boolean "shareonline" (the stored preference).
    void Save(Orv2::AbstractProperty* target) override;
    /// The engine's keys, then "shareonline" when present, into the stored preference
    /// only: a preference never answers for a player.
    void Load(Orv2::AbstractProperty* source) override;
    /// The engine's editable settings, then the consent when other is of this class and
    /// holds another one: a consent copied unchanged is no player's answer.
    void CopyFrom(Orv2::GameSettings* other) override;

    /// The stored switch "onlinescores", and only while the data names the online service:
    /// without its addresses there is nothing to show or share.
    bool UseOnlineHighscores() const override;

    /// The current player's agreement (false until they answer); the stored preference
    /// without a current game player.
    virtual bool ShareOnline() const;
    /// Records the current player's answer, and keeps it as the stored preference.
    virtual void SetShareOnline(bool share);

private:
    bool m_ShareOnline = false;
};

} // namespace Varnel5
