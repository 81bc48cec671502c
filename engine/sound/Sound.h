#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/BitFlags.h"
#include "engine/io/ArchiveType.h"
#include "engine/sound/iSoundKit.h"

#include <string>

namespace Orv2 {

/// One sample loaded whole into the sound kit, with its own volume, pan and
/// pitch factors that every play is multiplied by. The resource of the "Sound"
/// kind; found by name and section through the resource manager.
class Sound : public BaseObject {
    ORV_RTTI("Sound", &BaseObject::rtti)
public:
    Sound(float volumeFactor, float panFactor, float pitchFactor);
    /// Frees the sample.
    ~Sound() override;
    Sound(Sound const&) = delete;
    Sound& operator=(Sound const&) = delete;

    /// From the data archive into memory when the resolved archive type is not
    /// 0, else by file name. 0 on success (also without audio), -1 on failure,
    /// which leaves no sample.
    int LoadSample(std::string const& name, BitFlags_t<eArchiveType> archive, unsigned int mode);
    /// The channel, or -1 without audio or sample. Neutral settings play the
    /// sample as it is; others start it paused, set volume, pan and frequency,
    /// then let it go.
    int PlaySample(float volume, float pan, float pitch, bool looped);
    /// In ms at the sample's own rate; 0 without audio or sample.
    unsigned int GetLength() const;

    iSoundKit::Sample GetSample() const { return m_Sample; }
    float GetVolumeFactor() const { return m_VolumeFactor; }
    float GetPanFactor() const { return m_PanFactor; }
    float GetPitchFactor() const { return m_PitchFactor; }

private:
    iSoundKit::Sample m_Sample = iSoundKit::Sample::None;
    float m_VolumeFactor;
    float m_PanFactor;
    float m_PitchFactor;
};

} // namespace Orv2
