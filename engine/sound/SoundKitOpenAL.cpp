#include "engine/sound/SoundKitOpenAL.h"

#include "engine/core/Platform.h"
#include "engine/sound/VorbisDecoder.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace Orv2 {

namespace {

// About 370 ms at 44.1 kHz, three seconds in all: the stream thread wakes
// and hands a buffer over a few times a second of music, and a stream thread
// or a mixer that is late for a while on a busy machine holds up neither.
constexpr int STREAM_BUFFERS = 8;
constexpr long STREAM_BUFFER_FRAMES = 16384;
// How soon sync points and a stream's end are noticed.
constexpr auto PUMP_INTERVAL = std::chrono::milliseconds(10);
// How often a stream that reports neither is looked at: well inside a buffer.
constexpr auto REFILL_INTERVAL = std::chrono::milliseconds(50);
// The most frames the discarding output mixes at a time: one stream buffer,
// so the stream thread refills what each turn played.
constexpr ALCsizei DISCARD_FRAMES = STREAM_BUFFER_FRAMES;
constexpr int CHANNEL_INDEX_BITS = 8;
constexpr int MAX_CHANNELS = 1 << CHANNEL_INDEX_BITS;
constexpr std::uint32_t SERIAL_MASK = 0x7FFFFFu;
constexpr float HALF_PI = 1.57079632679f;

// Handles are unique in the process: one left over from a closed kit, or from
// an earlier Init, never names what a later one handed out.
std::atomic<std::uint32_t> g_NextHandle{1};

std::chrono::nanoseconds TimeOn(clockid_t clock)
{
    timespec now{};
    if (clock_gettime(clock, &now) != 0)
        return std::chrono::nanoseconds(0);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::chrono::nanoseconds TimeOf(std::thread& thread)
{
    clockid_t clock{};
    if (!thread.joinable() || pthread_getcpuclockid(thread.native_handle(), &clock) != 0)
        return std::chrono::nanoseconds(0);
    return TimeOn(clock);
}

std::uint32_t NewHandle()
{
    std::uint32_t id = 0;
    while (id == 0)
        id = g_NextHandle.fetch_add(1);
    return id;
}

ALenum FormatOf(int channels)
{
    return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
}

ALenum FloatFormatOf(int channels)
{
    return channels == 1 ? AL_FORMAT_MONO_FLOAT32 : AL_FORMAT_STEREO_FLOAT32;
}

ALint SourceState(ALuint source)
{
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

struct SampleData {
    ALuint buffer = 0;
    int rate = 0;
    std::uint32_t frames = 0;
    bool looped = false;
};

struct Queued {
    std::uint64_t start;
    long frames;
    ALuint buffer;
};

// One open stream. The decoder, decodePosition and pcm belong to the stream
// thread once the stream is published; the rest is guarded by the kit's mutex.
struct Voice {
    std::unique_ptr<VorbisDecoder> decoder;
    std::uint64_t decodePosition = 0;
    // Music reaches OpenAL in floats where it takes them: libvorbis decodes
    // to floats and OpenAL mixes in floats, so 16 bits between would be two
    // conversions for nothing.
    bool floats = false;
    std::vector<std::int16_t> pcm;
    std::vector<float> floatPcm;

    std::uint32_t id = 0;
    std::string file;
    bool looped = false;
    int rate = 0;
    int channels = 0;
    std::uint64_t length = 0;
    ALuint buffers[STREAM_BUFFERS] = {};
    std::vector<ALuint> free;
    std::deque<Queued> queued;
    int channel = -1;
    bool playing = false;
    bool closed = false;
    // A start or jump that the stream thread has yet to decode from.
    bool restart = false;
    std::uint64_t seekTo = 0;
    std::uint64_t startAt = 0;
    bool drained = false;
    // Changes whenever queued audio becomes stale; the stream thread drops what
    // it decoded for an older generation.
    unsigned int generation = 0;
    // Frames from the front of the queue whose sync points have been looked
    // for: counted in buffers, each one stretch of the file, so that no lap of
    // a looped stream goes unseen however far playback went since the last look.
    std::uint64_t reported = 0;
    // The end of the audio that has left the queue played.
    std::uint64_t playedTo = 0;
    std::vector<std::uint32_t> syncPoints;
    iSoundKit::SyncCallback callback = nullptr;
    void* userData = nullptr;
};

struct Channel {
    enum eUse { IDLE, SAMPLE, STREAM };

    ALuint source = 0;
    std::uint32_t serial = 0;
    eUse use = IDLE;
    std::uint32_t sample = 0;
    Voice* voice = nullptr;
    int volume = iSoundKit::MAX_LEVEL;
    bool absolute = false;
    int pan = iSoundKit::PAN_CENTRE;
    int rate = 44100;
    bool paused = false;
};

struct Fire {
    iSoundKit::SyncCallback callback;
    std::uint32_t stream;
    void* userData;
};

} // namespace

struct SoundKitOpenAL::Impl {
    using Lock = std::unique_lock<std::recursive_mutex>;

    std::string deviceName;
    eOutput output;
    mutable std::recursive_mutex mutex;
    std::condition_variable_any wake;
    bool poked = false;
    bool stopThread = false;
    std::thread thread;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool open = false;
    bool floatStreams = false;
    int master = MAX_LEVEL;
    std::vector<Channel> channels;
    std::map<std::uint32_t, SampleData> samples;
    std::map<std::uint32_t, std::shared_ptr<Voice>> streams;
    // The discarding output's stand-in for a device's mixing thread.
    std::thread mixer;
    std::condition_variable_any mixWake;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    std::vector<float> discarded;
    // What the kit's threads used before they ended, each adding its own at its end.
    std::atomic<std::int64_t> retiredNanoseconds{0};

    Impl(std::string const& name, eOutput out) : deviceName(name), output(out) {}

    bool OpenDevice(unsigned int rate, unsigned int count);
    void CloseDevice();
    void RunStreams();
    void Pump(std::vector<Fire>& fires);
    void Feed(std::shared_ptr<Voice> const& voice, std::vector<Fire>& fires);
    /// The next buffer's worth into the voice's PCM; drained at the end of a stream that is not looped.
    static long Decode(Voice& voice, bool& drained);
    void Check(Voice& voice, std::vector<Fire>& fires);
    /// The sync points in the first frames played of the queue that were not looked for yet.
    static void Pass(Voice& voice, std::uint64_t played, std::vector<Fire>& fires);
    void RunMixer();
    /// What the discarding output mixes next; 0 when nothing plays.
    ALCsizei FramesToMix() const;

    void Retire()
    {
        retiredNanoseconds += TimeOn(CLOCK_THREAD_CPUTIME_ID).count();
    }

    void Poke()
    {
        poked = true;
        wake.notify_all();
    }

    Channel* Resolve(int handle)
    {
        if (handle < 0)
            return nullptr;
        std::size_t const index = static_cast<std::size_t>(handle) & (MAX_CHANNELS - 1);
        std::uint32_t const serial = static_cast<std::uint32_t>(handle) >> CHANNEL_INDEX_BITS;
        if (index >= channels.size() || channels[index].serial != serial || channels[index].use == Channel::IDLE)
            return nullptr;
        return &channels[index];
    }

    int HandleOf(std::size_t index) const
    {
        return static_cast<int>(channels[index].serial << CHANNEL_INDEX_BITS | index);
    }

    bool IsFree(Channel const& channel) const
    {
        if (channel.use == Channel::IDLE)
            return true;
        if (channel.use == Channel::STREAM || channel.paused)
            return false;
        ALint const state = SourceState(channel.source);
        return state == AL_STOPPED || state == AL_INITIAL;
    }

    int Pick(int channel) const
    {
        if (channel >= 0)
            return static_cast<std::size_t>(channel) < channels.size() ? channel : -1;
        if (channel != CHANNEL_FREE)
            return -1;
        for (std::size_t i = 0; i < channels.size(); ++i) {
            if (IsFree(channels[i]))
                return static_cast<int>(i);
        }
        return -1;
    }

    // A channel taken for a new play: what it played stops, stale handles to it die.
    void Claim(Channel& channel, Channel::eUse use, int rate)
    {
        Release(channel);
        channel.serial = (channel.serial + 1) & SERIAL_MASK;
        channel.use = use;
        channel.volume = MAX_LEVEL;
        channel.absolute = false;
        channel.pan = PAN_CENTRE;
        channel.rate = rate;
        channel.paused = false;
        alSourcei(channel.source, AL_LOOPING, AL_FALSE);
        alSourcef(channel.source, AL_PITCH, 1.0f);
        ApplyGain(channel);
        ApplyPan(channel);
    }

    void Release(Channel& channel)
    {
        if (channel.use == Channel::STREAM && channel.voice) {
            StopVoice(*channel.voice);
            return;
        }
        alSourceStop(channel.source);
        alSourcei(channel.source, AL_BUFFER, 0);
        channel.use = Channel::IDLE;
        channel.sample = 0;
        channel.paused = false;
    }

    void ApplyGain(Channel const& channel) const
    {
        float gain = static_cast<float>(channel.volume) / MAX_LEVEL;
        if (!channel.absolute)
            gain *= static_cast<float>(master) / MAX_LEVEL;
        alSourcef(channel.source, AL_GAIN, gain);
    }

    static void ApplyPan(Channel const& channel)
    {
        float const side =
            std::clamp(static_cast<float>(channel.pan - PAN_CENTRE) / (MAX_LEVEL - PAN_CENTRE), -1.0f, 1.0f);
        // On a half circle in front of the listener: far left and far right
        // reach one speaker alone, the centre both alike.
        alSource3f(channel.source, AL_POSITION, std::sin(side * HALF_PI), 0.0f, -std::cos(side * HALF_PI));
    }

    void Flush(Voice& voice)
    {
        ++voice.generation;
        voice.drained = false;
        if (voice.channel < 0)
            return;
        ALuint const source = channels[static_cast<std::size_t>(voice.channel)].source;
        alSourceStop(source);
        alSourcei(source, AL_BUFFER, 0);
        for (Queued const& queued : voice.queued)
            voice.free.push_back(queued.buffer);
        voice.queued.clear();
        voice.reported = 0;
    }

    void StopVoice(Voice& voice)
    {
        voice.startAt = 0;
        if (!voice.playing)
            return;
        Flush(voice);
        Channel& channel = channels[static_cast<std::size_t>(voice.channel)];
        channel.use = Channel::IDLE;
        channel.voice = nullptr;
        channel.paused = false;
        voice.playing = false;
        voice.restart = false;
        voice.channel = -1;
    }

    /// Played buffers leave the queue, passing the sync points left in them.
    void Reclaim(Voice& voice, std::vector<Fire>& fires)
    {
        ALuint const source = channels[static_cast<std::size_t>(voice.channel)].source;
        ALint processed = 0;
        alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
        for (; processed > 0 && !voice.queued.empty(); --processed) {
            auto const frames = static_cast<std::uint64_t>(voice.queued.front().frames);
            Pass(voice, frames, fires);
            ALuint buffer = 0;
            alSourceUnqueueBuffers(source, 1, &buffer);
            voice.free.push_back(buffer);
            voice.playedTo = voice.queued.front().start + frames;
            voice.queued.pop_front();
            voice.reported -= std::min(voice.reported, frames);
        }
    }

    /// Frames from the front of the queue that have been played.
    std::uint64_t Played(Voice const& voice) const
    {
        if (!voice.playing || voice.queued.empty())
            return 0;
        ALuint const source = channels[static_cast<std::size_t>(voice.channel)].source;
        // The offset before the state, as in Position.
        ALint offset = 0;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        std::uint64_t queued = 0;
        for (Queued const& buffer : voice.queued)
            queued += static_cast<std::uint64_t>(buffer.frames);
        if (SourceState(source) == AL_STOPPED)
            return queued;
        return std::min(queued, static_cast<std::uint64_t>(std::max(offset, 0)));
    }

    std::uint64_t Position(Voice const& voice) const
    {
        if (!voice.playing)
            return 0;
        if (voice.restart)
            return voice.seekTo;
        // Ran dry: all that was queued has been played.
        if (voice.queued.empty())
            return voice.playedTo;
        ALuint const source = channels[static_cast<std::size_t>(voice.channel)].source;
        // The offset before the state: a source that stops in between reads 0,
        // and is then seen stopped.
        ALint offset = 0;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        if (SourceState(source) == AL_STOPPED) {
            Queued const& last = voice.queued.back();
            return last.start + static_cast<std::uint64_t>(last.frames);
        }
        for (Queued const& queued : voice.queued) {
            if (offset < queued.frames)
                return queued.start + static_cast<std::uint64_t>(std::max(offset, 0));
            offset -= static_cast<ALint>(queued.frames);
        }
        Queued const& last = voice.queued.back();
        return last.start + static_cast<std::uint64_t>(last.frames);
    }

    Voice* FindVoice(Stream stream) const
    {
        auto const found = streams.find(static_cast<std::uint32_t>(stream));
        return found == streams.end() ? nullptr : found->second.get();
    }

    SampleData const* FindSample(Sample sample) const
    {
        auto const found = samples.find(static_cast<std::uint32_t>(sample));
        return found == samples.end() ? nullptr : &found->second;
    }
};

bool SoundKitOpenAL::Impl::OpenDevice(unsigned int rate, unsigned int count)
{
    std::vector<ALCint> attributes = {ALC_FREQUENCY, static_cast<ALCint>(rate), ALC_MONO_SOURCES,
                                      static_cast<ALCint>(count), ALC_STEREO_SOURCES, static_cast<ALCint>(count)};
    if (output == OUTPUT_DISCARD) {
        auto const openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        device = openLoopback && renderSamples ? openLoopback(nullptr) : nullptr;
        attributes.insert(attributes.end(),
                          {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT});
    } else {
        device = alcOpenDevice(deviceName.empty() ? nullptr : deviceName.c_str());
    }
    if (!device) {
        Platform::OutputDebugStringFormat("No audio device opens%s%s; the game runs without sound.\n",
                                          deviceName.empty() ? "" : " by the name ", deviceName.c_str());
        return false;
    }
    attributes.push_back(0);
    context = alcCreateContext(device, attributes.data());
    if (!context || !alcMakeContextCurrent(context)) {
        Platform::OutputDebugStringFormat("The audio device gives no mixing context; the game runs without sound.\n");
        return false;
    }
    alDistanceModel(AL_NONE);
    floatStreams = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    bool const directChannels = alIsExtensionPresent("AL_SOFT_direct_channels") == AL_TRUE;
    alGetError();
    for (unsigned int i = 0; i < count; ++i) {
        Channel channel;
        alGenSources(1, &channel.source);
        if (alGetError() != AL_NO_ERROR) {
            Platform::OutputDebugStringFormat("The audio device gives %u of %u channels; sound stays off.\n", i,
                                              count);
            return false;
        }
        alSourcei(channel.source, AL_SOURCE_RELATIVE, AL_TRUE);
        // Stereo music and samples go to the output's left and right as they are: placed as
        // two virtual speakers they sound the same on a stereo output, but the mixer pans
        // every frame of them. Mono samples are still placed by their pan.
        if (directChannels)
            alSourcei(channel.source, AL_DIRECT_CHANNELS_SOFT, AL_TRUE);
        channels.push_back(channel);
    }
    return true;
}

void SoundKitOpenAL::Impl::CloseDevice()
{
    for (Channel& channel : channels) {
        alSourceStop(channel.source);
        alSourcei(channel.source, AL_BUFFER, 0);
        alDeleteSources(1, &channel.source);
    }
    channels.clear();
    for (auto& entry : streams) {
        entry.second->closed = true;
        alDeleteBuffers(STREAM_BUFFERS, entry.second->buffers);
    }
    streams.clear();
    for (auto& entry : samples)
        alDeleteBuffers(1, &entry.second.buffer);
    samples.clear();
    if (context) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
    }
    if (device)
        alcCloseDevice(device);
    context = nullptr;
    device = nullptr;
    open = false;
}

void SoundKitOpenAL::Impl::RunStreams()
{
    std::vector<Fire> fires;
    for (;;) {
        {
            Lock lock(mutex);
            if (stopThread)
                return;
        }
        Pump(fires);
        for (Fire const& fire : fires)
            fire.callback(static_cast<Stream>(fire.stream), fire.userData);
        fires.clear();
        Lock lock(mutex);
        bool busy = false;
        bool watched = false;
        for (auto const& entry : streams) {
            Voice const& voice = *entry.second;
            busy = busy || voice.playing;
            watched = watched || (voice.playing && (voice.drained || (voice.callback && !voice.syncPoints.empty())));
        }
        auto const woken = [this] { return stopThread || poked; };
        if (busy)
            wake.wait_for(lock, watched ? PUMP_INTERVAL : REFILL_INTERVAL, woken);
        else
            wake.wait(lock, woken);
        poked = false;
    }
}

void SoundKitOpenAL::Impl::Pump(std::vector<Fire>& fires)
{
    std::vector<std::shared_ptr<Voice>> active;
    {
        Lock lock(mutex);
        for (auto const& entry : streams) {
            if (entry.second->playing)
                active.push_back(entry.second);
        }
    }
    for (std::shared_ptr<Voice> const& voice : active)
        Feed(voice, fires);
    Lock lock(mutex);
    for (std::shared_ptr<Voice> const& voice : active)
        Check(*voice, fires);
}

void SoundKitOpenAL::Impl::Feed(std::shared_ptr<Voice> const& voice, std::vector<Fire>& fires)
{
    unsigned int generation = 0;
    bool seek = false;
    std::uint64_t seekTo = 0;
    {
        Lock lock(mutex);
        if (!voice->playing || voice->closed)
            return;
        Reclaim(*voice, fires);
        if (voice->free.empty() || (voice->drained && !voice->restart))
            return;
        generation = voice->generation;
        seek = voice->restart;
        seekTo = voice->seekTo;
    }
    VorbisDecoder& decoder = *voice->decoder;
    if (seek) {
        if (!decoder.Seek(seekTo))
            seekTo = decoder.Seek(0) ? 0 : seekTo;
        voice->decodePosition = seekTo;
    }
    // A buffer at a time, each queued as soon as it is decoded: the device
    // never waits for the whole refill. A queue's worth at most: a mixer that
    // plays as fast as it is fed would keep a looped stream's queue from ever
    // filling, and the kit must still look at its sync points and other streams.
    for (int filled = 0; filled < STREAM_BUFFERS; ++filled) {
        std::uint64_t const start = voice->decodePosition;
        bool drained = false;
        long const frames = Decode(*voice, drained);
        Lock lock(mutex);
        if (voice->generation != generation || !voice->playing || voice->closed)
            return;
        voice->restart = false;
        // Played buffers leave the queue first: a source that ran dry would
        // start again from the front of its queue.
        Reclaim(*voice, fires);
        Channel& channel = channels[static_cast<std::size_t>(voice->channel)];
        if (frames > 0 && !voice->free.empty()) {
            ALuint const buffer = voice->free.back();
            voice->free.pop_back();
            if (voice->floats)
                alBufferData(buffer, FloatFormatOf(voice->channels), voice->floatPcm.data(),
                             static_cast<ALsizei>(frames * voice->channels * 4), voice->rate);
            else
                alBufferData(buffer, FormatOf(voice->channels), voice->pcm.data(),
                             static_cast<ALsizei>(frames * voice->channels * 2), voice->rate);
            alSourceQueueBuffers(channel.source, 1, &buffer);
            voice->queued.push_back({start, frames, buffer});
        }
        voice->drained = drained;
        ALint const state = SourceState(channel.source);
        // Also after running dry: the source stops when its queue runs out.
        if (state != AL_PLAYING && state != AL_PAUSED && !channel.paused && !voice->queued.empty())
            alSourcePlay(channel.source);
        mixWake.notify_all();
        if (drained || voice->free.empty())
            return;
    }
}

long SoundKitOpenAL::Impl::Decode(Voice& voice, bool& drained)
{
    VorbisDecoder& decoder = *voice.decoder;
    auto const size = static_cast<std::size_t>(STREAM_BUFFER_FRAMES * decoder.GetChannels());
    long got = 0;
    if (voice.floats) {
        voice.floatPcm.resize(size);
        got = decoder.ReadFloat(voice.floatPcm.data(), STREAM_BUFFER_FRAMES);
    } else {
        voice.pcm.resize(size);
        got = decoder.Read(voice.pcm.data(), STREAM_BUFFER_FRAMES);
    }
    if (got < 0) {
        Platform::OutputDebugStringFormat("The music '%s' stops: %s.\n", voice.file.c_str(),
                                          decoder.GetError().c_str());
        drained = true;
        return 0;
    }
    voice.decodePosition += static_cast<std::uint64_t>(got);
    if (got < STREAM_BUFFER_FRAMES) {
        // The end: a looped stream goes on from its start in the next buffer,
        // so each buffer maps onto one stretch of the file.
        bool const again = voice.looped && voice.decodePosition > 0 && decoder.Seek(0);
        voice.decodePosition = again ? 0 : voice.decodePosition;
        drained = !again;
    }
    return got;
}

void SoundKitOpenAL::Impl::Check(Voice& voice, std::vector<Fire>& fires)
{
    if (!voice.playing || voice.closed)
        return;
    // Played to the end since the last look: the buffers leaving pass what lay before the end.
    Reclaim(voice, fires);
    Channel const& channel = channels[static_cast<std::size_t>(voice.channel)];
    if (voice.drained && voice.queued.empty() && SourceState(channel.source) != AL_PLAYING) {
        StopVoice(voice);
        return;
    }
    if (voice.callback && !voice.syncPoints.empty())
        Pass(voice, Played(voice), fires);
}

void SoundKitOpenAL::Impl::Pass(Voice& voice, std::uint64_t played, std::vector<Fire>& fires)
{
    if (voice.callback && !voice.syncPoints.empty()) {
        std::uint64_t at = 0;
        for (auto queued = voice.queued.begin(); queued != voice.queued.end() && at < played; ++queued) {
            std::uint64_t const end = at + static_cast<std::uint64_t>(queued->frames);
            if (end > voice.reported) {
                std::uint64_t const from = queued->start + (std::max(voice.reported, at) - at);
                std::uint64_t const to = queued->start + (std::min(played, end) - at);
                for (std::uint32_t const point : voice.syncPoints) {
                    if (point >= from && point < to)
                        fires.push_back({voice.callback, voice.id, voice.userData});
                }
            }
            at = end;
        }
    }
    voice.reported = std::max(voice.reported, played);
}

void SoundKitOpenAL::Impl::RunMixer()
{
    discarded.resize(static_cast<std::size_t>(DISCARD_FRAMES) * 2);
    Lock lock(mutex);
    while (!stopThread) {
        ALCsizei const frames = FramesToMix();
        if (frames == 0) {
            mixWake.wait_for(lock, PUMP_INTERVAL);
            continue;
        }
        lock.unlock();
        renderSamples(device, discarded.data(), frames);
        lock.lock();
        Poke();
    }
}

ALCsizei SoundKitOpenAL::Impl::FramesToMix() const
{
    // Like a device that plays as fast as it is fed: a stream is mixed while it
    // has audio queued that is not played yet, and no further, so that no
    // turn mixes the silence of a queue run dry.
    ALCsizei frames = 0;
    for (auto const& entry : streams) {
        Voice const& voice = *entry.second;
        if (!voice.playing || voice.queued.empty())
            continue;
        ALuint const source = channels[static_cast<std::size_t>(voice.channel)].source;
        if (SourceState(source) != AL_PLAYING)
            continue;
        ALint offset = 0;
        alGetSourcei(source, AL_SAMPLE_OFFSET, &offset);
        long queued = 0;
        for (Queued const& buffer : voice.queued)
            queued += buffer.frames;
        long const pending = queued - std::max(offset, 0);
        frames = std::max(frames, static_cast<ALCsizei>(std::clamp(pending, 0L, static_cast<long>(DISCARD_FRAMES))));
    }
    if (frames > 0)
        return frames;
    bool const samplesPlay = std::any_of(channels.begin(), channels.end(), [](Channel const& channel) {
        return channel.use == Channel::SAMPLE && SourceState(channel.source) == AL_PLAYING;
    });
    return samplesPlay ? DISCARD_FRAMES : 0;
}

SoundKitOpenAL::SoundKitOpenAL(std::string const& deviceName, eOutput output)
    : m_Impl(std::make_unique<Impl>(deviceName, output))
{
}

SoundKitOpenAL::~SoundKitOpenAL()
{
    Close();
}

bool SoundKitOpenAL::Init(unsigned int rate, unsigned int channels)
{
    Close();
    Impl::Lock lock(m_Impl->mutex);
    channels = std::clamp(channels, 1u, static_cast<unsigned int>(MAX_CHANNELS));
    if (!m_Impl->OpenDevice(rate, channels)) {
        m_Impl->CloseDevice();
        return false;
    }
    m_Impl->open = true;
    m_Impl->master = MAX_LEVEL;
    m_Impl->stopThread = false;
    m_Impl->thread = std::thread([impl = m_Impl.get()] {
        impl->RunStreams();
        impl->Retire();
    });
    if (m_Impl->output == OUTPUT_DISCARD)
        m_Impl->mixer = std::thread([impl = m_Impl.get()] {
            impl->RunMixer();
            impl->Retire();
        });
    return true;
}

void SoundKitOpenAL::Close()
{
    {
        Impl::Lock lock(m_Impl->mutex);
        m_Impl->stopThread = true;
        m_Impl->Poke();
    }
    m_Impl->mixWake.notify_all();
    // Without the lock: a sync callback running now may still call the kit.
    if (m_Impl->thread.joinable())
        m_Impl->thread.join();
    if (m_Impl->mixer.joinable())
        m_Impl->mixer.join();
    Impl::Lock lock(m_Impl->mutex);
    if (m_Impl->open)
        m_Impl->CloseDevice();
    m_Impl->stopThread = false;
}

bool SoundKitOpenAL::IsOpen() const
{
    Impl::Lock lock(m_Impl->mutex);
    return m_Impl->open;
}

int SoundKitOpenAL::GetOutputRate() const
{
    Impl::Lock lock(m_Impl->mutex);
    if (!m_Impl->open)
        return 0;
    ALCint rate = 0;
    alcGetIntegerv(m_Impl->device, ALC_FREQUENCY, 1, &rate);
    return rate;
}

void SoundKitOpenAL::SetSFXMasterVolume(int volume)
{
    Impl::Lock lock(m_Impl->mutex);
    if (!m_Impl->open)
        return;
    m_Impl->master = std::clamp(volume, 0, MAX_LEVEL);
    for (Channel const& channel : m_Impl->channels) {
        if (channel.use != Channel::IDLE && !channel.absolute)
            m_Impl->ApplyGain(channel);
    }
}

iSoundKit::Sample SoundKitOpenAL::SampleLoad(char const* nameOrBytes, unsigned int mode, std::size_t length)
{
    if (!nameOrBytes || !IsOpen())
        return Sample::None;
    bool const fromMemory = (mode & MODE_LOAD_MEMORY) != 0;
    bool const mono = (mode & MODE_MONO) != 0;
    std::vector<std::int16_t> pcm;
    int channels = 0;
    int rate = 0;
    std::string error;
    // Decoded before the lock is taken: a long sample must not hold up the main thread.
    bool const decoded =
        fromMemory ? VorbisDecoder::DecodeAll(reinterpret_cast<unsigned char const*>(nameOrBytes), length, mono, pcm,
                                              channels, rate, error)
                   : VorbisDecoder::DecodeAll(std::string(nameOrBytes), mono, pcm, channels, rate, error);
    char const* const name = fromMemory ? "(from memory)" : nameOrBytes;
    if (!decoded) {
        Platform::OutputDebugStringFormat("The sample '%s' does not load: %s.\n", name, error.c_str());
        return Sample::None;
    }
    Impl::Lock lock(m_Impl->mutex);
    if (!m_Impl->open)
        return Sample::None;
    SampleData data;
    alGetError();
    alGenBuffers(1, &data.buffer);
    alBufferData(data.buffer, FormatOf(channels), pcm.data(), static_cast<ALsizei>(pcm.size() * 2), rate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &data.buffer);
        Platform::OutputDebugStringFormat("The sample '%s' does not fit the audio device.\n", name);
        return Sample::None;
    }
    data.rate = rate;
    data.frames = static_cast<std::uint32_t>(pcm.size() / static_cast<std::size_t>(channels));
    data.looped = (mode & MODE_LOOP_NORMAL) != 0;
    std::uint32_t const id = NewHandle();
    m_Impl->samples[id] = data;
    return static_cast<Sample>(id);
}

void SoundKitOpenAL::SampleFree(Sample sample)
{
    Impl::Lock lock(m_Impl->mutex);
    auto const found = m_Impl->samples.find(static_cast<std::uint32_t>(sample));
    if (found == m_Impl->samples.end())
        return;
    for (Channel& channel : m_Impl->channels) {
        if (channel.use == Channel::SAMPLE && channel.sample == found->first)
            m_Impl->Release(channel);
    }
    alDeleteBuffers(1, &found->second.buffer);
    m_Impl->samples.erase(found);
}

bool SoundKitOpenAL::SampleSetMode(Sample sample, unsigned int loopMode)
{
    Impl::Lock lock(m_Impl->mutex);
    auto const found = m_Impl->samples.find(static_cast<std::uint32_t>(sample));
    if (found == m_Impl->samples.end() || (loopMode != MODE_LOOP_OFF && loopMode != MODE_LOOP_NORMAL))
        return false;
    found->second.looped = loopMode == MODE_LOOP_NORMAL;
    return true;
}

int SoundKitOpenAL::SampleGetDefaultFrequency(Sample sample) const
{
    Impl::Lock lock(m_Impl->mutex);
    SampleData const* const data = m_Impl->FindSample(sample);
    return data ? data->rate : 0;
}

std::uint32_t SoundKitOpenAL::SampleGetLength(Sample sample) const
{
    Impl::Lock lock(m_Impl->mutex);
    SampleData const* const data = m_Impl->FindSample(sample);
    return data ? data->frames : 0;
}

int SoundKitOpenAL::PlaySoundEx(int channel, Sample sample, bool paused)
{
    Impl::Lock lock(m_Impl->mutex);
    SampleData const* const data = m_Impl->FindSample(sample);
    int const index = data ? m_Impl->Pick(channel) : -1;
    // Music keeps its channel, even when a sample is asked onto it by number.
    if (index < 0 || m_Impl->channels[static_cast<std::size_t>(index)].use == Channel::STREAM)
        return -1;
    Channel& target = m_Impl->channels[static_cast<std::size_t>(index)];
    m_Impl->Claim(target, Channel::SAMPLE, data->rate);
    target.sample = static_cast<std::uint32_t>(sample);
    target.paused = paused;
    alSourcei(target.source, AL_BUFFER, static_cast<ALint>(data->buffer));
    alSourcei(target.source, AL_LOOPING, data->looped ? AL_TRUE : AL_FALSE);
    if (!paused)
        alSourcePlay(target.source);
    return m_Impl->HandleOf(static_cast<std::size_t>(index));
}

bool SoundKitOpenAL::SetVolume(int channel, int volume)
{
    Impl::Lock lock(m_Impl->mutex);
    Channel* const target = m_Impl->Resolve(channel);
    if (!target)
        return false;
    target->volume = std::clamp(volume, 0, MAX_LEVEL);
    target->absolute = false;
    m_Impl->ApplyGain(*target);
    return true;
}

bool SoundKitOpenAL::SetVolumeAbsolute(int channel, int volume)
{
    Impl::Lock lock(m_Impl->mutex);
    Channel* const target = m_Impl->Resolve(channel);
    if (!target)
        return false;
    target->volume = std::clamp(volume, 0, MAX_LEVEL);
    target->absolute = true;
    m_Impl->ApplyGain(*target);
    return true;
}

bool SoundKitOpenAL::SetPan(int channel, int pan)
{
    Impl::Lock lock(m_Impl->mutex);
    Channel* const target = m_Impl->Resolve(channel);
    if (!target)
        return false;
    target->pan = std::clamp(pan, 0, MAX_LEVEL);
    Impl::ApplyPan(*target);
    return true;
}

bool SoundKitOpenAL::SetFrequency(int channel, int frequency)
{
    Impl::Lock lock(m_Impl->mutex);
    Channel* const target = m_Impl->Resolve(channel);
    if (!target)
        return false;
    frequency = std::clamp(frequency, MIN_FREQUENCY, MAX_FREQUENCY);
    alSourcef(target->source, AL_PITCH, static_cast<float>(frequency) / static_cast<float>(target->rate));
    return true;
}

bool SoundKitOpenAL::SetPaused(int channel, bool paused)
{
    Impl::Lock lock(m_Impl->mutex);
    auto const apply = [paused](Channel& target) {
        target.paused = paused;
        ALint const state = SourceState(target.source);
        if (paused && state == AL_PLAYING)
            alSourcePause(target.source);
        // A stream whose queue is still empty is started by the stream thread.
        bool const ready = target.use == Channel::SAMPLE || (target.voice && !target.voice->queued.empty());
        if (!paused && ready && (state == AL_PAUSED || state == AL_INITIAL))
            alSourcePlay(target.source);
    };
    if (channel == CHANNEL_ALL) {
        if (!m_Impl->open)
            return false;
        for (Channel& target : m_Impl->channels) {
            if (target.use != Channel::IDLE)
                apply(target);
        }
        return true;
    }
    Channel* const target = m_Impl->Resolve(channel);
    if (!target)
        return false;
    apply(*target);
    return true;
}

bool SoundKitOpenAL::StopSound(int channel)
{
    Impl::Lock lock(m_Impl->mutex);
    if (channel == CHANNEL_ALL) {
        if (!m_Impl->open)
            return false;
        for (Channel& target : m_Impl->channels) {
            if (target.use != Channel::IDLE)
                m_Impl->Release(target);
        }
        return true;
    }
    Channel* const target = m_Impl->Resolve(channel);
    if (!target)
        return false;
    m_Impl->Release(*target);
    return true;
}

iSoundKit::Stream SoundKitOpenAL::StreamOpen(char const* file, unsigned int mode)
{
    if (!file || !IsOpen())
        return Stream::None;
    auto voice = std::make_shared<Voice>();
    voice->decoder = std::make_unique<VorbisDecoder>();
    if (!voice->decoder->OpenFile(file, false)) {
        Platform::OutputDebugStringFormat("The music '%s' does not open: %s.\n", file,
                                          voice->decoder->GetError().c_str());
        return Stream::None;
    }
    voice->file = file;
    voice->looped = (mode & MODE_LOOP_NORMAL) != 0;
    voice->rate = voice->decoder->GetRate();
    voice->channels = voice->decoder->GetChannels();
    voice->length = voice->decoder->GetLength();
    Impl::Lock lock(m_Impl->mutex);
    if (!m_Impl->open)
        return Stream::None;
    voice->floats = m_Impl->floatStreams;
    alGetError();
    alGenBuffers(STREAM_BUFFERS, voice->buffers);
    if (alGetError() != AL_NO_ERROR) {
        Platform::OutputDebugStringFormat("The music '%s' gets no buffers from the audio device.\n", file);
        return Stream::None;
    }
    voice->free.assign(voice->buffers, voice->buffers + STREAM_BUFFERS);
    voice->id = NewHandle();
    std::uint32_t const id = voice->id;
    m_Impl->streams[id] = std::move(voice);
    return static_cast<Stream>(id);
}

int SoundKitOpenAL::StreamPlay(int channel, Stream stream)
{
    Impl::Lock lock(m_Impl->mutex);
    Voice* const voice = m_Impl->FindVoice(stream);
    if (!voice)
        return -1;
    if (voice->playing)
        return m_Impl->HandleOf(static_cast<std::size_t>(voice->channel));
    int const index = m_Impl->Pick(channel);
    if (index < 0)
        return -1;
    Channel& target = m_Impl->channels[static_cast<std::size_t>(index)];
    m_Impl->Claim(target, Channel::STREAM, voice->rate);
    target.voice = voice;
    alSourcei(target.source, AL_BUFFER, 0);
    voice->channel = index;
    voice->playing = true;
    m_Impl->Flush(*voice);
    voice->restart = true;
    voice->seekTo = voice->startAt;
    voice->playedTo = voice->startAt;
    m_Impl->Poke();
    return m_Impl->HandleOf(static_cast<std::size_t>(index));
}

bool SoundKitOpenAL::StreamStop(Stream stream)
{
    Impl::Lock lock(m_Impl->mutex);
    Voice* const voice = m_Impl->FindVoice(stream);
    if (!voice)
        return false;
    m_Impl->StopVoice(*voice);
    return true;
}

bool SoundKitOpenAL::StreamClose(Stream stream)
{
    Impl::Lock lock(m_Impl->mutex);
    auto const found = m_Impl->streams.find(static_cast<std::uint32_t>(stream));
    if (found == m_Impl->streams.end())
        return false;
    Voice& voice = *found->second;
    m_Impl->StopVoice(voice);
    ++voice.generation;
    voice.closed = true;
    alDeleteBuffers(STREAM_BUFFERS, voice.buffers);
    // The stream thread may still be decoding for it: it keeps its own reference.
    m_Impl->streams.erase(found);
    return true;
}

std::uint32_t SoundKitOpenAL::StreamGetPosition(Stream stream) const
{
    Impl::Lock lock(m_Impl->mutex);
    Voice const* const voice = m_Impl->FindVoice(stream);
    return voice ? static_cast<std::uint32_t>(m_Impl->Position(*voice)) : 0;
}

bool SoundKitOpenAL::StreamSetPosition(Stream stream, std::uint32_t position)
{
    Impl::Lock lock(m_Impl->mutex);
    Voice* const voice = m_Impl->FindVoice(stream);
    if (!voice || (voice->length != 0 && position >= voice->length && position != 0))
        return false;
    if (!voice->playing) {
        voice->startAt = position;
        return true;
    }
    m_Impl->Flush(*voice);
    voice->restart = true;
    voice->seekTo = position;
    voice->playedTo = position;
    m_Impl->Poke();
    return true;
}

bool SoundKitOpenAL::StreamAddSyncPoint(Stream stream, std::uint32_t position, char const*)
{
    Impl::Lock lock(m_Impl->mutex);
    Voice* const voice = m_Impl->FindVoice(stream);
    if (!voice)
        return false;
    voice->reported = m_Impl->Played(*voice);
    voice->syncPoints.push_back(position);
    return true;
}

bool SoundKitOpenAL::StreamSetSyncCallback(Stream stream, SyncCallback callback, void* userData)
{
    Impl::Lock lock(m_Impl->mutex);
    Voice* const voice = m_Impl->FindVoice(stream);
    if (!voice)
        return false;
    // Sync points are reported from here on, not those passed before.
    voice->reported = m_Impl->Played(*voice);
    voice->callback = callback;
    voice->userData = userData;
    return true;
}

std::chrono::nanoseconds SoundKitOpenAL::GetThreadTime() const
{
    // The threads run until Close, which the main thread alone calls: a
    // joinable thread here has not retired its time yet.
    return std::chrono::nanoseconds(m_Impl->retiredNanoseconds.load()) + TimeOf(m_Impl->thread) +
           TimeOf(m_Impl->mixer);
}

} // namespace Orv2
