#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/modifier/Modifier.h"

#include <string>

namespace Orv2 {

class Sound;

/// An animation step that plays a sound once: its own sound, or else the sound
/// of its client when that is a sound node. It ends right after starting the
/// sound, or once the sound's length has passed.
class ModifierSound : public Modifier {
    ORV_RTTI("ModifierSound", &Modifier::rtti)
public:
    /// The sound resource of that name in that section; none when there is no such resource.
    ModifierSound(std::string const& name, std::string const& section, bool endAtOnce);
    ModifierSound(Sound* sound, bool endAtOnce);
    explicit ModifierSound(bool endAtOnce);
    ~ModifierSound() override;

    /// Once only. Without a sound to play it marks itself done.
    void PlaySound();
    /// Marks itself done and plays the sound if it has not yet.
    void EndModifier() override;
    void Tick(int ms) override;

    Sound* GetSound() const { return m_Sound; }
    bool HasPlayed() const { return m_Played; }
    bool EndsAtOnce() const { return m_EndAtOnce; }
    int GetRemaining() const { return m_Remaining; }

private:
    SmartPtr<Sound> m_Sound;
    bool m_Played = false;
    bool m_EndAtOnce;
    int m_Remaining = 0;
};

} // namespace Orv2
