#pragma once

#include "engine/sound/iSoundKit.h"

#include <chrono>
#include <memory>
#include <string>

namespace Orv2 {

/// The sound kit on OpenAL Soft: channels are sources, samples are buffers,
/// pan is a source position left to right, and frequency the pitch over the
/// sample's own rate; the master volume is applied here. Ogg Vorbis samples
/// decode whole on the thread that loads them; streams decode on the kit's
/// stream thread, which keeps a short queue of buffers filled, restarts a
/// source that ran dry, and reports sync points as playback passes them.
/// Calls on the main thread never decode and never wait for the device.
/// OpenAL's current context is one for the whole process: one kit is open at a time.
class SoundKitOpenAL : public iSoundKit {
public:
    /// How the mix leaves the kit: through a device in real time, or mixed by
    /// a thread of the kit as fast as the streams are fed and thrown away (a
    /// device without a clock: for measuring the kit without waiting).
    enum eOutput { OUTPUT_DEVICE, OUTPUT_DISCARD };

    /// An empty device name is the system's default device.
    explicit SoundKitOpenAL(std::string const& deviceName = std::string(), eOutput output = OUTPUT_DEVICE);
    ~SoundKitOpenAL() override;
    SoundKitOpenAL(SoundKitOpenAL const&) = delete;
    SoundKitOpenAL& operator=(SoundKitOpenAL const&) = delete;

    bool Init(unsigned int rate, unsigned int channels) override;
    /// Main thread only: it waits for the stream thread to end.
    void Close() override;
    bool IsOpen() const override;
    int GetOutputRate() const override;
    void SetSFXMasterVolume(int volume) override;

    Sample SampleLoad(char const* nameOrBytes, unsigned int mode, std::size_t length) override;
    void SampleFree(Sample sample) override;
    bool SampleSetMode(Sample sample, unsigned int loopMode) override;
    int SampleGetDefaultFrequency(Sample sample) const override;
    std::uint32_t SampleGetLength(Sample sample) const override;

    int PlaySoundEx(int channel, Sample sample, bool paused) override;
    bool SetVolume(int channel, int volume) override;
    bool SetVolumeAbsolute(int channel, int volume) override;
    bool SetPan(int channel, int pan) override;
    bool SetFrequency(int channel, int frequency) override;
    bool SetPaused(int channel, bool paused) override;
    bool StopSound(int channel) override;

    Stream StreamOpen(char const* file, unsigned int mode) override;
    int StreamPlay(int channel, Stream stream) override;
    bool StreamStop(Stream stream) override;
    bool StreamClose(Stream stream) override;
    std::uint32_t StreamGetPosition(Stream stream) const override;
    bool StreamSetPosition(Stream stream, std::uint32_t position) override;
    bool StreamAddSyncPoint(Stream stream, std::uint32_t position, char const* name) override;
    bool StreamSetSyncCallback(Stream stream, SyncCallback callback, void* userData) override;

    /// The processor time the kit's own threads have used since it was made,
    /// over every Init: what playing costs beside the caller's thread.
    /// Main thread only.
    std::chrono::nanoseconds GetThreadTime() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_Impl;
};

} // namespace Orv2
