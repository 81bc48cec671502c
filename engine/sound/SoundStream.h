#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"
#include "engine/sound/iSoundKit.h"

#include <string>

namespace Orv2 {

/// A piece of music played from disk by the kit's streaming, with the fade state
/// the sound manager keeps for it and the sync points at which the manager may
/// switch to the next piece. The stream resource makes it without a kit stream;
/// the manager opens the file when it is first played.
class SoundStream : public BaseObject {
    ORV_RTTI("SoundStream", &BaseObject::rtti)
public:
    explicit SoundStream(iSoundKit::Stream handle = iSoundKit::Stream::None);
    /// Closes the kit stream, with or without audio.
    ~SoundStream() override;
    SoundStream(SoundStream const&) = delete;
    SoundStream& operator=(SoundStream const&) = delete;

    /// Appends the positions of the sync-point file's "SyncPoints" to the sync
    /// points; elements without a "value", or with one below 0, are skipped.
    /// False when the file does not load as a property store.
    bool ParseSyncPoints();

    iSoundKit::Stream GetHandle() const { return m_Handle; }
    void SetHandle(iSoundKit::Stream handle) { m_Handle = handle; }
    bool IsOpen() const { return m_Handle != iSoundKit::Stream::None; }
    int GetChannel() const { return m_Channel; }
    void SetChannel(int channel) { m_Channel = channel; }
    float GetVolumeFactor() const { return m_VolumeFactor; }
    void SetVolumeFactor(float factor) { m_VolumeFactor = factor; }
    float GetPan() const { return m_Pan; }
    void SetPan(float pan) { m_Pan = pan; }
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume) { m_Volume = volume; }
    float GetTarget() const { return m_Target; }
    void SetTarget(float target) { m_Target = target; }
    float GetStep() const { return m_Step; }
    void SetStep(float step) { m_Step = step; }
    unsigned int GetSavedPosition() const { return m_SavedPosition; }
    void SetSavedPosition(unsigned int position) { m_SavedPosition = position; }
    std::string const& GetFile() const { return m_File; }
    void SetFile(std::string const& file) { m_File = file; }
    std::string const& GetSyncFile() const { return m_SyncFile; }
    void SetSyncFile(std::string const& file) { m_SyncFile = file; }
    OrvVector<unsigned int> const& GetSyncPoints() const { return m_SyncPoints; }

private:
    iSoundKit::Stream m_Handle;
    int m_Channel = 0;
    float m_VolumeFactor = 1.0f;
    float m_Pan = 0.0f;
    float m_Volume = 1.0f;
    float m_Target = 1.0f;
    float m_Step = 0.0f;
    unsigned int m_SavedPosition = 0;
    std::string m_File;
    std::string m_SyncFile;
    OrvVector<unsigned int> m_SyncPoints;
};

} // namespace Orv2
