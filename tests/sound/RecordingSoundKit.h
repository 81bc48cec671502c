/*
 * Implements the kit interface on three maps, for channels, streams and samples, that a test can
 * read and change directly. Most calls first add a line to calls and then change the state; an
 * unknown handle or channel is reported by the return value and changes nothing. Samples and
 * streams draw their handles from one counter, channels their numbers from another.
 * RecordingManager installs such a kit, starts a SoundManager on it and takes both away again in
 * the opposite order.
 */
#pragma once

// A sound kit for the tests of the kit's callers: it keeps the state a kit
// would (channels with their settings, open streams with their positions and
// sync points) and records every call that changes something, so a test can
// check what reached the kit. Samples are decoded for real; nothing is heard.
// Stream positions move only when a test sets them.

#include "engine/sound/SoundManager.h"
#include "engine/sound/VorbisDecoder.h"
#include "engine/sound/iSoundKit.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace SoundTesting {

class RecordingSoundKit : public Orv2::iSoundKit {
public:
    // A channel carries either a sample or a stream; the other handle stays 0, which is not given
    // out. A stream's channel starts with frequency 0, because StreamPlay does not set one.
    struct ChannelState {
        std::uint32_t sample = 0;
        std::uint32_t stream = 0;
        int volume = MAX_LEVEL;
        // Tells which of the two volume calls came last. The volume is kept as passed, without the
        // master volume worked in.
        bool absolute = false;
        int pan = PAN_CENTRE;
        int frequency = 0;
        bool paused = false;
        bool stopped = false;
    };
    struct StreamState {
        std::string file;
        unsigned int mode = 0;
        // The channel it plays on, or -1 while it does not play.
        int channel = -1;
        std::uint32_t position = 0;
        std::vector<std::uint32_t> syncPoints;
        SyncCallback callback = nullptr;
        void* userData = nullptr;
    };
    // The frame count is the number of 16-bit values that the decoder returned.
    struct SampleState {
        int rate = 0;
        std::uint32_t frames = 0;
        unsigned int loopMode = MODE_LOOP_OFF;
    };

    // What Init will return. It has to be set before Init is called.
    bool initResult = true;
    bool open = false;
    int master = MAX_LEVEL;
    std::vector<std::string> calls;
    /// How many recorded calls begin with the name, e.g. the sounds started ("PlaySoundEx").
    int CountCalls(std::string const& name) const
    {
        // Only the start of the text is compared, so "SetVolume" also counts SetVolumeAbsolute;
        // "SetVolume(" tells them apart.
        int count = 0;
        for (std::string const& call : calls)
            count += call.rfind(name, 0) == 0;
        return count;
    }
    std::map<int, ChannelState> channels;
    std::map<std::uint32_t, StreamState> streams;
    std::map<std::uint32_t, SampleState> samples;
    /// Stream files that do not open.
    std::set<std::string> unopenable;

    /// Every call made since, one per line.
    std::string Calls() const
    {
        std::string text;
        for (std::string const& call : calls)
            text += call + "\n";
        return text;
    }
    // The pointer leads into the map and stays good while other streams are added, until
    // StreamClose or Close removes this one.
    StreamState* Find(Stream stream)
    {
        auto const found = streams.find(static_cast<std::uint32_t>(stream));
        return found == streams.end() ? nullptr : &found->second;
    }
    ChannelState* FindChannel(int channel)
    {
        auto const found = channels.find(channel);
        return found == channels.end() ? nullptr : &found->second;
    }
    /// Playback passes a sync point of the stream: its callback runs, as the kit's stream thread would call it.
    void CrossSyncPoint(Stream stream)
    {
        // Runs on the calling thread and leaves the position alone. The state is not touched after
        // the callback, so the callback may close the stream.
        if (StreamState* const state = Find(stream); state && state->callback)
            state->callback(stream, state->userData);
    }

    // The call is recorded even when the start fails, and the kit then stays closed.
    bool Init(unsigned int rate, unsigned int count) override
    {
        Record("Init(%u,%u)", rate, count);
        open = initResult;
        return open;
    }
    // Drops the state but keeps the recorded calls and both counters, so handles from before are
    // not given out again after a new Init.
    void Close() override
    {
        Record("Close()");
        open = false;
        channels.clear();
        streams.clear();
        samples.clear();
    }
    bool IsOpen() const override { return open; }
    // Fixed while the kit is open, whatever rate Init was given.
    int GetOutputRate() const override { return open ? 44100 : 0; }
    void SetSFXMasterVolume(int volume) override
    {
        Record("SetSFXMasterVolume(%d)", volume);
        master = volume;
    }

    Sample SampleLoad(char const* nameOrBytes, unsigned int mode, std::size_t length) override
    {
        // With MODE_LOAD_MEMORY the pointer leads to raw bytes without a terminator, so the word
        // "memory" is recorded instead of printing them as text.
        Record("SampleLoad(%s,%u)", mode & MODE_LOAD_MEMORY ? "memory" : nameOrBytes, mode);
        std::vector<std::int16_t> pcm;
        int channelCount = 0;
        int rate = 0;
        std::string error;
        bool const decoded =
            mode & MODE_LOAD_MEMORY
                ? Orv2::VorbisDecoder::DecodeAll(reinterpret_cast<unsigned char const*>(nameOrBytes), length,
                                                 true, pcm, channelCount, rate, error)
                : Orv2::VorbisDecoder::DecodeAll(nameOrBytes, true, pcm, channelCount, rate, error);
        if (!open || !decoded)
            return Sample::None;
        // The counter goes up before use, so the first handle is 1.
        samples[++m_NextHandle] = {rate, static_cast<std::uint32_t>(pcm.size()), MODE_LOOP_OFF};
        return static_cast<Sample>(m_NextHandle);
    }
    void SampleFree(Sample sample) override
    {
        Record("SampleFree()");
        samples.erase(static_cast<std::uint32_t>(sample));
    }
    bool SampleSetMode(Sample sample, unsigned int loopMode) override
    {
        Record("SampleSetMode(%u)", loopMode);
        auto const found = samples.find(static_cast<std::uint32_t>(sample));
        if (found == samples.end())
            return false;
        found->second.loopMode = loopMode;
        return true;
    }
    int SampleGetDefaultFrequency(Sample sample) const override
    {
        auto const found = samples.find(static_cast<std::uint32_t>(sample));
        return found == samples.end() ? 0 : found->second.rate;
    }
    std::uint32_t SampleGetLength(Sample sample) const override
    {
        auto const found = samples.find(static_cast<std::uint32_t>(sample));
        return found == samples.end() ? 0 : found->second.frames;
    }

    // The requested channel is ignored: a start gets the next free number, 0, 1, 2 and so on, and
    // numbers are not reused. A test can thus still read the state of an earlier sound. An unknown
    // sample gives -1 and uses up no number.
    int PlaySoundEx(int, Sample sample, bool paused) override
    {
        Record("PlaySoundEx(%s)", paused ? "paused" : "playing");
        auto const found = samples.find(static_cast<std::uint32_t>(sample));
        if (found == samples.end())
            return -1;
        ChannelState state;
        state.sample = found->first;
        state.frequency = found->second.rate;
        state.paused = paused;
        channels[m_NextChannel] = state;
        return m_NextChannel++;
    }
    bool SetVolume(int channel, int volume) override
    {
        Record("SetVolume(%d,%d)", channel, volume);
        return Set(channel, [volume](ChannelState& state) {
            state.volume = volume;
            state.absolute = false;
        });
    }
    bool SetVolumeAbsolute(int channel, int volume) override
    {
        Record("SetVolumeAbsolute(%d,%d)", channel, volume);
        return Set(channel, [volume](ChannelState& state) {
            state.volume = volume;
            state.absolute = true;
        });
    }
    bool SetPan(int channel, int pan) override
    {
        Record("SetPan(%d,%d)", channel, pan);
        return Set(channel, [pan](ChannelState& state) { state.pan = pan; });
    }
    bool SetFrequency(int channel, int frequency) override
    {
        Record("SetFrequency(%d,%d)", channel, frequency);
        return Set(channel, [frequency](ChannelState& state) { state.frequency = frequency; });
    }
    bool SetPaused(int channel, bool paused) override
    {
        Record("SetPaused(%d,%d)", channel, paused ? 1 : 0);
        // Reaches the channels known now; one started later takes its own paused flag. The result
        // tells whether the kit is open, even if there are no channels.
        if (channel == CHANNEL_ALL) {
            for (auto& entry : channels)
                entry.second.paused = paused;
            return open;
        }
        return Set(channel, [paused](ChannelState& state) { state.paused = paused; });
    }
    // Marks the channel instead of erasing it, so a test can still look it up and the setters
    // still accept it. StreamStop, in contrast, erases the channel of its stream.
    bool StopSound(int channel) override
    {
        Record("StopSound(%d)", channel);
        if (channel == CHANNEL_ALL) {
            for (auto& entry : channels)
                entry.second.stopped = true;
            return open;
        }
        return Set(channel, [](ChannelState& state) { state.stopped = true; });
    }

    Stream StreamOpen(char const* file, unsigned int mode) override
    {
        Record("StreamOpen(%s,%u)", file, mode);
        // The file name must not be null, since its first character is read. An empty name, a name
        // listed in unopenable or a closed kit gives no stream.
        if (!open || !*file || unopenable.count(file) != 0)
            return Stream::None;
        StreamState state;
        state.file = file;
        state.mode = mode;
        streams[++m_NextHandle] = state;
        return static_cast<Stream>(m_NextHandle);
    }
    int StreamPlay(int, Stream stream) override
    {
        // Looked up before recording, because the entry names the file rather than the handle; an
        // unknown stream shows as "?".
        StreamState* const state = Find(stream);
        Record("StreamPlay(%s)", state ? state->file.c_str() : "?");
        if (!state)
            return -1;
        // A stream that plays already keeps playing, on its channel.
        if (state->channel >= 0)
            return state->channel;
        ChannelState channel;
        channel.stream = static_cast<std::uint32_t>(stream);
        channels[m_NextChannel] = channel;
        state->channel = m_NextChannel++;
        return state->channel;
    }
    // Rewinds to 0 but leaves the stream open with its sync points and callback. Playing it again
    // takes a new channel number.
    bool StreamStop(Stream stream) override
    {
        StreamState* const state = Find(stream);
        Record("StreamStop(%s)", state ? state->file.c_str() : "?");
        if (!state)
            return false;
        if (state->channel >= 0)
            channels.erase(state->channel);
        state->channel = -1;
        state->position = 0;
        return true;
    }
    bool StreamClose(Stream stream) override
    {
        StreamState* const state = Find(stream);
        Record("StreamClose(%s)", state ? state->file.c_str() : "?");
        if (!state)
            return false;
        // The channel goes first, because erasing the stream also destroys the state that holds
        // its number.
        if (state->channel >= 0)
            channels.erase(state->channel);
        streams.erase(static_cast<std::uint32_t>(stream));
        return true;
    }
    std::uint32_t StreamGetPosition(Stream stream) const override
    {
        auto const found = streams.find(static_cast<std::uint32_t>(stream));
        return found == streams.end() ? 0 : found->second.position;
    }
    bool StreamSetPosition(Stream stream, std::uint32_t position) override
    {
        StreamState* const state = Find(stream);
        Record("StreamSetPosition(%s,%u)", state ? state->file.c_str() : "?", position);
        if (!state)
            return false;
        state->position = position;
        return true;
    }
    // Shows up in the syncPoints of the stream, in the order added, and not in calls. The last
    // argument is not kept.
    bool StreamAddSyncPoint(Stream stream, std::uint32_t position, char const*) override
    {
        StreamState* const state = Find(stream);
        if (!state)
            return false;
        state->syncPoints.push_back(position);
        return true;
    }
    bool StreamSetSyncCallback(Stream stream, SyncCallback callback, void* userData) override
    {
        StreamState* const state = Find(stream);
        if (!state)
            return false;
        state->callback = callback;
        state->userData = userData;
        return true;
    }

private:
    // The format is argument 2, not 1, because the hidden this pointer counts as the first. The
    // attribute lets the compiler check the values against the format.
    __attribute__((format(printf, 2, 3))) void Record(char const* format, ...)
    {
        // Longer entries are cut to 255 characters and still end properly, so a very long file
        // name may be recorded in part.
        char text[256];
        va_list arguments;
        va_start(arguments, format);
        std::vsnprintf(text, sizeof text, format, arguments);
        va_end(arguments);
        calls.push_back(text);
    }

    // Shared path of the channel setters: the change runs only on a known channel, and false
    // reports an unknown one.
    template <class Change>
    bool Set(int channel, Change change)
    {
        ChannelState* const state = FindChannel(channel);
        if (!state)
            return false;
        change(*state);
        return true;
    }

    // Shared by samples and streams, so a handle of one kind does not match an entry of the other.
    std::uint32_t m_NextHandle = 0;
    // Numbers start at 0, a valid channel, which is why -1 stands for none.
    int m_NextChannel = 0;
};

/// Puts a recording kit in place of the OpenAL kit for one test and starts a
/// sound manager on it, or, with a kit that does not start, a silent one.
class RecordingManager {
public:
    // The kit has to be set up and installed before the manager is created on it. The calls
    // recorded during the start are then dropped, so a test sees just what it caused itself.
    explicit RecordingManager(bool audio = true)
    {
        kit.initResult = audio;
        Orv2::SoundManager::SetKit(&kit);
        manager = Orv2::SoundManager::CreateInstance(0, 44100, 32);
        kit.calls.clear();
    }
    // The manager goes while its kit is still installed and alive; the kit member is destroyed
    // after this body has run.
    ~RecordingManager()
    {
        Orv2::SoundManager::RemoveInstance();
        Orv2::SoundManager::SetKit(nullptr);
    }
    RecordingManager(RecordingManager const&) = delete;
    RecordingManager& operator=(RecordingManager const&) = delete;

    RecordingSoundKit kit;
    Orv2::SoundManager* manager = nullptr;
};

} // namespace SoundTesting
