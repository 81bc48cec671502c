#pragma once

#include <cstddef>
#include <cstdint>

namespace Orv2 {

/// The sound kit every sound of the engine goes through: samples loaded whole,
/// channels that play them with volume, pan and frequency, and music streamed
/// from disk with positions and sync points. Volumes and pans are 0..255, pan
/// 128 the centre; positions and lengths are in sample frames.
///
/// A kit that could not start, and a kit after Close, accepts every call and
/// does nothing: plays answer a negative channel, loads and opens the null
/// handle, queries 0 and the rest false. Handles and channels of a closed kit
/// stay harmless: a kit ignores those it did not hand out, or no longer owns.
///
/// Samples may be loaded and freed on any thread; the other calls come from the
/// main thread, or from the kit's own stream thread inside a sync callback.
class iSoundKit {
public:
    /// A loaded sample; None is no sample.
    enum class Sample : std::uint32_t { None = 0 };
    /// An open stream; None is no stream.
    enum class Stream : std::uint32_t { None = 0 };

    /// Called on the kit's stream thread when playback passes a sync point. No
    /// lock of the kit is held: the callback may call the kit, closing even the
    /// stream that calls. The result is not used.
    using SyncCallback = bool (*)(Stream stream, void* userData);

    /// Channel arguments: any free channel, or every channel.
    static constexpr int CHANNEL_FREE = -1;
    static constexpr int CHANNEL_ALL = -3;

    static constexpr int MAX_LEVEL = 255;
    static constexpr int PAN_CENTRE = 128;
    static constexpr int MIN_FREQUENCY = 100;
    static constexpr int MAX_FREQUENCY = 705600;

    /// Mode bits. A sample loaded in mono can be panned; streams keep the
    /// channels of their file.
    static constexpr unsigned int MODE_LOOP_OFF = 1;
    static constexpr unsigned int MODE_LOOP_NORMAL = 2;
    static constexpr unsigned int MODE_16BITS = 0x10;
    static constexpr unsigned int MODE_MONO = 0x20;
    static constexpr unsigned int MODE_SIGNED = 0x100;
    static constexpr unsigned int MODE_LOAD_MEMORY = 0x8000;
    /// 16-bit signed mono, played once or looped: what the engine passes.
    static constexpr unsigned int MODE_PLAIN = MODE_16BITS | MODE_MONO | MODE_SIGNED;
    static constexpr unsigned int MODE_LOOPED = MODE_PLAIN | MODE_LOOP_NORMAL;

    /// A level of 0..1 as 0..255; anything above 1 is full, anything else
    /// (below 0, not a number) silent.
    static int ToLevel(float volume);
    /// A pan of -1..1 as 0..255 (1 left, 128 centre, 255 right), held to the range.
    static int ToPan(float pan);
    /// The frequency of a pitch over a default frequency, held to MIN..MAX_FREQUENCY.
    static int ToFrequency(double pitch, int defaultFrequency);

    virtual ~iSoundKit() = default;

    /// Starts mixing at the rate with that many channels; false when no device
    /// opens, and the kit then stays silent. A started kit is closed first.
    virtual bool Init(unsigned int rate, unsigned int channels) = 0;
    /// Stops everything and gives the device back; every handle is forgotten.
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    /// The device's mixing rate in Hz.
    virtual int GetOutputRate() const = 0;
    /// Scales the channels set with SetVolume; absolute volumes are not scaled.
    virtual void SetSFXMasterVolume(int volume) = 0;

    /// Loads and decodes a whole sample from a file, or, with MODE_LOAD_MEMORY,
    /// from the bytes; the length is used only for memory.
    virtual Sample SampleLoad(char const* nameOrBytes, unsigned int mode, std::size_t length) = 0;
    /// Stops the channels that play it first.
    virtual void SampleFree(Sample sample) = 0;
    /// MODE_LOOP_OFF or MODE_LOOP_NORMAL for the next plays.
    virtual bool SampleSetMode(Sample sample, unsigned int loopMode) = 0;
    /// The sample's own rate in Hz.
    virtual int SampleGetDefaultFrequency(Sample sample) const = 0;
    virtual std::uint32_t SampleGetLength(Sample sample) const = 0;

    /// A free channel (CHANNEL_FREE) or the given one, with the sample at full
    /// volume, centred and at its own rate, playing or paused. The channel, or
    /// a negative number when none is free; a channel that plays a stream is
    /// never taken.
    virtual int PlaySoundEx(int channel, Sample sample, bool paused) = 0;
    int PlaySound(int channel, Sample sample) { return PlaySoundEx(channel, sample, false); }
    virtual bool SetVolume(int channel, int volume) = 0;
    virtual bool SetVolumeAbsolute(int channel, int volume) = 0;
    virtual bool SetPan(int channel, int pan) = 0;
    virtual bool SetFrequency(int channel, int frequency) = 0;
    /// Also CHANNEL_ALL.
    virtual bool SetPaused(int channel, bool paused) = 0;
    /// Also CHANNEL_ALL; a stream's channel stops its stream.
    virtual bool StopSound(int channel) = 0;

    /// Opens a stream file without playing it.
    virtual Stream StreamOpen(char const* file, unsigned int mode) = 0;
    /// Plays from the stream's position on a free channel; a stream that plays
    /// already keeps playing where it is and keeps its channel.
    virtual int StreamPlay(int channel, Stream stream) = 0;
    /// Stops playback and rewinds; the stream stays open.
    virtual bool StreamStop(Stream stream) = 0;
    virtual bool StreamClose(Stream stream) = 0;
    /// The frame being heard; 0 while the stream does not play.
    virtual std::uint32_t StreamGetPosition(Stream stream) const = 0;
    /// Where playback goes on, or, while stopped, where the next play starts.
    virtual bool StreamSetPosition(Stream stream, std::uint32_t position) = 0;
    virtual bool StreamAddSyncPoint(Stream stream, std::uint32_t position, char const* name) = 0;
    virtual bool StreamSetSyncCallback(Stream stream, SyncCallback callback, void* userData) = 0;
};

} // namespace Orv2
