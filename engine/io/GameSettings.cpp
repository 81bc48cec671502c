/*
 * Stores the user's settings in a property node, restores them from one, and copies them between
 * settings objects. Saving writes the four editable entries; loading also takes three more that
 * have no setter. The editable values pass through virtual getters and setters, so a class that
 * overrides those takes part in saving, loading and copying.
 */
#include "engine/io/GameSettings.h"

#include "engine/core/SmartPtr.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"

#include <algorithm>
#include <cmath>

namespace Orv2 {

namespace {

void InsertVolume(PropertyNode* node, char const* name, float volume)
{
    // Held here: the dummy node keeps nothing it is given.
    SmartPtr<PropertyValue> const value(new PropertyValue(name, volume, false));
    node->InsertProperty(value);
}

// The stored settings are outside input: a volume that is no number would reach the
// sound kit's integer conversion, one out of range would overdrive it.
void LoadVolume(PropertyNode const* node, char const* name, GameSettings& settings,
                void (GameSettings::*set)(float))
{
    if (!node->HasProperty(name))
        return;
    // The finite test has to come before the clamp, since std::clamp gives a NaN back unchanged.
    // Infinity fails it too and leaves the current volume, while 1.7 is set as 1 and -0.2 as 0.
    float const volume = node->GetValue(name)->ToFloat();
    if (std::isfinite(volume))
        (settings.*set)(std::clamp(volume, 0.0f, 1.0f));
}

} // namespace

void GameSettings::Save(AbstractProperty* target)
{
    if (!target)
        return;
    PropertyNode* const node = target->ToNode();
    node->InsertBoolean(PROP_FULLSCREEN, IsFullscreen(), false);
    node->InsertBoolean(PROP_USE_HINTS, UseHints(), false);
    InsertVolume(node, PROP_SOUND_VOLUME, GetSoundVolume());
    InsertVolume(node, PROP_MUSIC_VOLUME, GetMusicVolume());
}

void GameSettings::Load(AbstractProperty* source)
{
    if (!source)
        return;
    PropertyNode const* const node = source->ToNode();
    if (node->HasProperty(PROP_FULLSCREEN))
        SetFullscreen(node->GetPropBool(PROP_FULLSCREEN));
    if (node->HasProperty(PROP_USE_HINTS))
        SetUseHints(node->GetPropBool(PROP_USE_HINTS));
    LoadVolume(node, PROP_SOUND_VOLUME, *this, &GameSettings::SetSoundVolume);
    LoadVolume(node, PROP_MUSIC_VOLUME, *this, &GameSettings::SetMusicVolume);
    // These three go straight into the fields for want of a setter. Save writes none of them, so a
    // node filled by it alone leaves them unchanged here.
    if (node->HasProperty(PROP_ONLINE_HIGHSCORES))
        m_OnlineHighscores = node->GetPropBool(PROP_ONLINE_HIGHSCORES);
    if (node->HasProperty(PROP_SHOW_MORE_GAMES))
        m_ShowMoreGames = node->GetPropBool(PROP_SHOW_MORE_GAMES);
    if (node->HasProperty(PROP_MORE_GAMES_URL))
        m_MoreGamesURL = node->GetPropString(PROP_MORE_GAMES_URL);
}

void GameSettings::CopyFrom(GameSettings* other)
{
    if (!other)
        return;
    SetFullscreen(other->IsFullscreen());
    SetUseHints(other->UseHints());
    SetSoundVolume(other->GetSoundVolume());
    SetMusicVolume(other->GetMusicVolume());
}

} // namespace Orv2
