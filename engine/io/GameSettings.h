#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/RTTI.h"

#include <string>

namespace Orv2 {

class AbstractProperty;

/// The user's settings in memory: full screen, hints, the two volumes and three read-only
/// entries that only the stored settings can change. A game derives its own settings
/// from it and appends its operations after these.
class GameSettings {
public:
    static constexpr RTTI const* rttis[] = {&BaseObject::rtti, nullptr};
    static constexpr RTTI rtti{"GameSettings", rttis};

    GameSettings() = default;
    GameSettings(GameSettings const&) = default;
    GameSettings& operator=(GameSettings const&) = default;

    virtual RTTI const& GetRTTI() const { return rtti; }
    virtual ~GameSettings() = default;

    /// Inserts "fullscreen" and "usehints" (typed "Boolean") and "soundvolume" and
    /// "musicvolume" (typed "Float") into target's node view.
    virtual void Save(AbstractProperty* target);
    /// Reads every key present in source's node view; absent keys leave the current
    /// values, and so does a volume that is no number; a volume outside 0 to 1 is clamped.
    virtual void Load(AbstractProperty* source);
    /// The four editable settings of other; the read-only ones stay.
    virtual void CopyFrom(GameSettings* other);

    virtual bool IsFullscreen() const { return m_Fullscreen; }
    virtual bool UseHints() const { return m_UseHints; }
    virtual float GetSoundVolume() const { return m_SoundVolume; }
    virtual float GetMusicVolume() const { return m_MusicVolume; }
    virtual void SetFullscreen(bool fullscreen) { m_Fullscreen = fullscreen; }
    virtual void SetUseHints(bool useHints) { m_UseHints = useHints; }
    virtual void SetSoundVolume(float volume) { m_SoundVolume = volume; }
    virtual void SetMusicVolume(float volume) { m_MusicVolume = volume; }
    virtual bool UseOnlineHighscores() const { return m_OnlineHighscores; }
    virtual bool ShowMoreGamesButton() const { return m_ShowMoreGames; }
    virtual std::string const& GetMoreGamesURL() const { return m_MoreGamesURL; }

private:
    bool m_Fullscreen = true;
    bool m_UseHints = true;
    float m_SoundVolume = 1.0f;
    float m_MusicVolume = 1.0f;
    bool m_OnlineHighscores = true;
    bool m_ShowMoreGames = true;
    std::string m_MoreGamesURL;
};

} // namespace Orv2
