/*
 * Holds one sample and plays it on a free channel, with volume, pan and pitch each scaled by the
 * sound's own factor. Until LoadSample has succeeded, PlaySample answers -1 and GetLength 0.
 * Playing channels are not remembered here: the caller gets the channel number back.
 */
#include "engine/sound/Sound.h"

#include "engine/core/MemoryBuffer.h"
#include "engine/io/FileArchive.h"
#include "engine/math/GameMath.h"
#include "engine/sound/SoundManager.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Orv2 {

Sound::Sound(float volumeFactor, float panFactor, float pitchFactor)
    : m_VolumeFactor(volumeFactor), m_PanFactor(panFactor), m_PitchFactor(pitchFactor)
{
}

Sound::~Sound()
{
    if (m_Sample != iSoundKit::Sample::None)
        SoundManager::GetKit().SampleFree(m_Sample);
}

// Without audio this answers 0, so that a silent machine does not count as a failed load.
// Otherwise the old sample is freed first, and a failed load leaves the sound empty.
int Sound::LoadSample(std::string const& name, BitFlags_t<eArchiveType> archive, unsigned int mode)
{
    if (!SoundManager::g_AudioAvailable)
        return 0;
    iSoundKit& kit = SoundManager::GetKit();
    if (m_Sample != iSoundKit::Sample::None) {
        kit.SampleFree(m_Sample);
        m_Sample = iSoundKit::Sample::None;
    }
    FileArchive::GetCurrentArchiveType(archive);
    if (archive.GetValue() != 0) {
        MemoryBuffer buffer;
        if (!FileArchive::LoadFile(name, buffer, archive) || !buffer.GetBuffer())
            return -1;
        m_Sample = kit.SampleLoad(reinterpret_cast<char const*>(buffer.GetBuffer()),
                                  mode | iSoundKit::MODE_LOAD_MEMORY, static_cast<std::size_t>(buffer.GetSize()));
    } else {
        m_Sample = kit.SampleLoad(name.c_str(), mode, 0);
    }
    return m_Sample != iSoundKit::Sample::None ? 0 : -1;
}

int Sound::PlaySample(float volume, float pan, float pitch, bool looped)
{
    if (!SoundManager::g_AudioAvailable || m_Sample == iSoundKit::Sample::None)
        return -1;
    iSoundKit& kit = SoundManager::GetKit();
    // std::clamp would let a NaN through, so that case becomes silence. A volume of 0.8 with a
    // factor of 1.5 gives 1.2, held to 1.
    float const v = std::isnan(volume * m_VolumeFactor) ? 0.0f : std::clamp(volume * m_VolumeFactor, 0.0f, 1.0f);
    float const p = std::isnan(pan * m_PanFactor) ? 0.0f : std::clamp(pan * m_PanFactor, -1.0f, 1.0f);
    float const f = pitch * m_PitchFactor;
    // The mode is set on the sample, not on a channel, so each play sets it anew: the last one may
    // have left the other mode.
    kit.SampleSetMode(m_Sample, looped ? iSoundKit::MODE_LOOP_NORMAL : iSoundKit::MODE_LOOP_OFF);
    if (std::fabs(v - 1.0f) <= GameMath::SMALL_FLOAT && std::fabs(p) <= GameMath::SMALL_FLOAT &&
        std::fabs(f - 1.0f) <= GameMath::SMALL_FLOAT)
        return kit.PlaySound(iSoundKit::CHANNEL_FREE, m_Sample);
    int const frequency = iSoundKit::ToFrequency(f, kit.SampleGetDefaultFrequency(m_Sample));
    // Started paused, so that nothing is heard before level, pan and frequency are set.
    int const channel = kit.PlaySoundEx(iSoundKit::CHANNEL_FREE, m_Sample, true);
    if (channel < 0)
        return channel;
    kit.SetVolume(channel, iSoundKit::ToLevel(v));
    kit.SetPan(channel, iSoundKit::ToPan(p));
    kit.SetFrequency(channel, frequency);
    kit.SetPaused(channel, false);
    return channel;
}

unsigned int Sound::GetLength() const
{
    if (!SoundManager::g_AudioAvailable || m_Sample == iSoundKit::Sample::None)
        return 0;
    iSoundKit const& kit = SoundManager::GetKit();
    int const rate = kit.SampleGetDefaultFrequency(m_Sample);
    if (rate <= 0)
        return 0;
    // Milliseconds, multiplied in 64 bits: 5000000 samples times 1000 would overflow 32 bits; at a
    // rate of 44100 they give 113378.
    return static_cast<unsigned int>(std::uint64_t(kit.SampleGetLength(m_Sample)) * 1000 / std::uint64_t(rate));
}

} // namespace Orv2
