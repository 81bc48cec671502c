/*
 * Adds the consent to share online to the engine's settings and keeps it in two places: a stored
 * preference and the current Varnel5Player. Reading asks the player first, setting writes to both,
 * and Save and Load touch the preference alone.
 */
#include "source/utils/Varnel5GameSettings.h"

#include "engine/io/OnlineHighscoreTask.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/SettingsManager.h"
#include "source/utils/Varnel5Player.h"

namespace Varnel5 {

namespace {

char const PROP_SHARE_ONLINE[] = "shareonline";
float const DEFAULT_VOLUME = 0.5f;

} // namespace

Varnel5GameSettings::Varnel5GameSettings()
{
    SetSoundVolume(DEFAULT_VOLUME);
    SetMusicVolume(DEFAULT_VOLUME);
}

Varnel5GameSettings* Varnel5GameSettings::Instance()
{
    Orv2::SettingsManager const* const manager = Orv2::SettingsManager::g_Instance;
    Orv2::GameSettings* const settings = manager ? manager->GetGameSettings() : nullptr;
    // The static cast below checks nothing itself, so the class is tested first.
    if (!settings || !settings->GetRTTI().DerivesFrom(rtti))
        return nullptr;
    return static_cast<Varnel5GameSettings*>(settings);
}

void Varnel5GameSettings::Save(Orv2::AbstractProperty* target)
{
    if (!target)
        return;
    GameSettings::Save(target);
    // Writes the field and not ShareOnline(), which would put the current player's answer in place
    // of the preference.
    target->ToNode()->InsertBoolean(PROP_SHARE_ONLINE, m_ShareOnline, false);
}

void Varnel5GameSettings::Load(Orv2::AbstractProperty* source)
{
    if (!source)
        return;
    GameSettings::Load(source);
    Orv2::PropertyNode const* const node = source->ToNode();
    if (node->HasProperty(PROP_SHARE_ONLINE))
        m_ShareOnline = node->GetPropBool(PROP_SHARE_ONLINE);
}

void Varnel5GameSettings::CopyFrom(Orv2::GameSettings* other)
{
    if (!other)
        return;
    GameSettings::CopyFrom(other);
    if (!other->GetRTTI().DerivesFrom(rtti))
        return;
    bool const share = static_cast<Varnel5GameSettings*>(other)->ShareOnline();
    // SetShareOnline marks the current player as having answered, so an equal value must not reach
    // it.
    if (share != ShareOnline())
        SetShareOnline(share);
}

bool Varnel5GameSettings::UseOnlineHighscores() const
{
    return GameSettings::UseOnlineHighscores() && Orv2::OnlineHighscoreTask::IsServiceNamed();
}

bool Varnel5GameSettings::ShareOnline() const
{
    if (Varnel5Player const* const player = Varnel5Player::GetCurrent())
        return player->SharesOnline();
    return m_ShareOnline;
}

void Varnel5GameSettings::SetShareOnline(bool share)
{
    // Written even while a player is current, so a later game without one starts from the latest
    // answer.
    m_ShareOnline = share;
    if (Varnel5Player* const player = Varnel5Player::GetCurrent())
        player->SetShareOnline(share);
}

} // namespace Varnel5
