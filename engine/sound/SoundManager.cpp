/*
 * Plays music through two slots, current and next, and passes effect calls on to the sound kit.
 * Play, pause and cross-fade requests open streams, set flags and store a volume, a target and a
 * step in the stream; OnUpdate then moves the volumes frame by frame and completes a faded pause
 * or a cross-fade once the targets are reached. A switch at a sync point is completed by the kit's
 * callback instead, on another thread. Methods that hold the mutex call others that take it again,
 * so the thread that owns it must be able to re-enter it.
 */
#include "engine/sound/SoundManager.h"

#include "engine/core/Mutex.h"
#include "engine/core/MutexLock.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/Message.h"
#include "engine/framework/MessageData.h"
#include "engine/sound/SoundKitOpenAL.h"

#include <algorithm>
#include <cmath>

namespace Orv2 {

namespace {

// Null stands for the built-in OpenAL kit, which GetKit makes on demand.
std::atomic<iSoundKit*> g_KitInPlace{nullptr};

// Volumes come from data and scripts: anything that is not a number is silent.
float Clamp01(float volume)
{
    // NaN has to be caught first: its comparisons are false, so std::clamp would hand it through
    // unchanged.
    return std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
}

} // namespace

std::atomic<bool> SoundManager::g_AudioAvailable{false};

SoundManager* SoundManager::CreateInstance(unsigned long window, unsigned int rate, unsigned int channels)
{
    g_AudioAvailable = Initialize(window, rate, channels);
    g_Instance = new SoundManager();
    g_Instance->AddRef();
    return g_Instance;
}

bool SoundManager::Initialize(unsigned long, unsigned int rate, unsigned int channels)
{
    return GetKit().Init(rate, channels);
}

iSoundKit& SoundManager::GetKit()
{
    if (iSoundKit* const kit = g_KitInPlace.load())
        return *kit;
    // Built by the first call that finds no kit in place, so a program that sets its own
    // beforehand does not construct this one.
    static SoundKitOpenAL kit;
    return kit;
}

void SoundManager::SetKit(iSoundKit* kit)
{
    g_KitInPlace = kit;
}

SoundManager::SoundManager() : m_Mutex(Mutex::Create("SOUNDMANAGER"))
{
    // Without a window no mute messages are asked for here, and the window's mute keeps its
    // initial false.
    if (GameWindow* const window = GameWindow::g_Instance)
        window->GetMessageHandler().AddMessageListener(this);
}

SoundManager::~SoundManager()
{
    // Cleared before the close, so a sync callback that begins meanwhile returns at its first
    // test.
    g_AudioAvailable = false;
    // Not under the mutex: closing waits for a sync callback that may want it.
    GetKit().Close();
}

void SoundManager::SetOverallSampleVolume(float volume)
{
    // Stored even while muted or without audio; UpdateMuted sends the stored value again when the
    // mute ends.
    m_SampleVolume = Clamp01(volume);
    if (g_AudioAvailable && !IsMuted())
        GetKit().SetSFXMasterVolume(iSoundKit::ToLevel(m_SampleVolume));
}

void SoundManager::SetOverallStreamVolume(float volume)
{
    m_StreamVolume = Clamp01(volume);
}

void SoundManager::SetMuted(bool muted)
{
    m_UserMuted = muted;
    UpdateMuted();
}

void SoundManager::UpdateMuted()
{
    if (!g_AudioAvailable)
        return;
    MutexLock lock(m_Mutex.get());
    SoundStream* const streams[] = {m_CurrentStream, m_NextStream};
    // Muting sends level 0 to the kit but leaves the streams' stored volumes alone. Fades go on
    // counting unheard, so unmuting resumes at the point the fade has reached by then.
    if (IsMuted()) {
        GetKit().SetSFXMasterVolume(0);
        for (SoundStream* const stream : streams) {
            if (stream && stream->IsOpen())
                GetKit().SetVolumeAbsolute(stream->GetChannel(), 0);
        }
        return;
    }
    // Both mute flags are false by now, so this call gets past its own mute test and reaches the
    // kit.
    SetOverallSampleVolume(m_SampleVolume);
    for (SoundStream* const stream : streams) {
        if (stream)
            SetStreamVolume(stream, stream->GetVolume());
    }
}

void SoundManager::ProcessMessage(Message const& message)
{
    if (message.id != MSG_MINIMIZED_CHANGED && message.id != MSG_FOCUS_CHANGED)
        return;
    auto const* const data = message.GetData<TemplateMessageData<bool>>();
    if (!data)
        return;
    // Both messages write one flag, and the later one decides: minimised true mutes, focus true
    // unmutes.
    m_WindowMuted = message.id == MSG_MINIMIZED_CHANGED ? data->value : !data->value;
    UpdateMuted();
}

bool SoundManager::PlayStream(SoundStream* stream, bool atSyncPoint, unsigned int mode)
{
    if (!g_AudioAvailable)
        return false;
    MutexLock lock(m_Mutex.get());
    // A current stream that found no free channel, or did not open, is played again.
    if (stream && stream == m_CurrentStream && stream->IsOpen() && stream->GetChannel() >= 0)
        return true;
    // A direct request ends a running cross-fade. The flag must be down before the overload below
    // runs, or that would treat the new stream as the one fading in and leave the current slot as
    // it is.
    if (m_CrossFading) {
        StopStreams();
        m_CrossFading = false;
    }
    if (atSyncPoint && IsStreamPlaying(m_CurrentStream)) {
        // The callback may fire as soon as it is set, but it waits for the mutex held here, so it
        // sees the next stream and the switch flag together.
        SetSyncCallback(&SoundManager::OnSyncPointCrossed, m_CurrentStream);
        // Left armed without a next stream, the switch would restart the music from its start.
        m_SwitchAtSync = SetupNextStream(stream, mode);
        return m_SwitchAtSync;
    }
    m_SwitchAtSync = false;
    if (stream && stream != m_CurrentStream)
        return PlayStream(m_CurrentStream, stream, false, mode);
    // From is null on purpose: with the current stream on both sides, the overload would leave at
    // its from == to test without starting it.
    return PlayStream(nullptr, m_CurrentStream, false, mode);
}

bool SoundManager::PlayStream(SoundStream* from, SoundStream* to, bool, unsigned int mode)
{
    if (!g_AudioAvailable)
        return false;
    MutexLock lock(m_Mutex.get());
    if (from == to)
        return true;
    m_Paused = false;
    m_PauseFading = false;
    if (!to)
        return false;
    // Held: the slots may hold the last other reference.
    SmartPtr<SoundStream> const held(to);
    // In a cross-fade the stream is closed so that it starts afresh, and the current one keeps
    // playing while it fades out. Otherwise the old music is closed and its slot taken over.
    if (to != m_CurrentStream) {
        if (m_CrossFading) {
            StopStream(to);
        } else {
            StopStream(m_CurrentStream);
            m_CurrentStream = to;
        }
    }
    if (!to->IsOpen() && !OpenStream(to, mode))
        return false;
    iSoundKit& kit = GetKit();
    // PauseStream left this position and kept the handle open. It is cleared once used, so a later
    // start does not jump there again.
    if (to->GetSavedPosition() != 0) {
        kit.StreamSetPosition(to->GetHandle(), to->GetSavedPosition());
        to->SetSavedPosition(0);
    }
    // A stream that plays already goes on where it is, on its own channel.
    to->SetChannel(kit.StreamPlay(iSoundKit::CHANNEL_FREE, to->GetHandle()));
    // Must follow StreamPlay, because the volume is sent to the channel that call returned.
    SetStreamVolume(to, to->GetVolume());
    return to->GetChannel() >= 0;
}

void SoundManager::CrossFadeStream(int fadeOutMs, float volume, int fadeInMs, SoundStream* stream,
                                   int startDelayMs, unsigned int mode)
{
    if (!g_AudioAvailable)
        return;
    MutexLock lock(m_Mutex.get());
    SoundStream* const current = m_CurrentStream;
    // Two stream objects may name the same file, so names are compared, and empty names never
    // match. The music then moves to the new volume over fadeOutMs; the fade-in time and the delay
    // are not used.
    if (!m_CrossFading && current && stream && !current->GetFile().empty() &&
        current->GetFile() == stream->GetFile()) {
        SetStreamVolumeTimed(current, current->GetVolume(), volume, fadeOutMs);
        PlayStream(nullptr, false, iSoundKit::MODE_LOOPED);
        return;
    }
    // Already fading in: started again, it would be closed by the swap that should keep it.
    if (m_CrossFading && stream && stream == m_NextStream) {
        if (SoundStream* const faded = m_CurrentStream)
            SetStreamVolumeTimed(faded, faded->GetVolume(), 0.0f, fadeOutMs);
        SetStreamVolumeTimed(stream, stream->GetVolume(), volume, fadeInMs);
        return;
    }
    // Nothing to fade out: the new stream simply fades in as the music.
    if (!current && !m_CrossFading) {
        // The fade is set before the start because PlayStream sends the stored volume: the other
        // way round, the stream would begin at its old loudness.
        SetStreamVolumeTimed(stream, 0.0f, volume, fadeInMs);
        PlayStream(nullptr, stream, false, mode);
        return;
    }
    // A third stream arrives mid-fade: the one fading out is closed and the one fading in becomes
    // current. If that had reached 0.4, it now fades from 0.4 to 0.
    if (m_CrossFading)
        SwapStreams();
    // Set before PlayStream, which reads it to decide whether the current stream may go on
    // playing.
    m_CrossFading = true;
    m_NextStream = stream;
    m_StartDelay = startDelayMs;
    if (SoundStream* const faded = m_CurrentStream)
        SetStreamVolumeTimed(faded, faded->GetVolume(), 0.0f, fadeOutMs);
    SetStreamVolumeTimed(stream, 0.0f, volume, fadeInMs);
    PlayStream(m_CurrentStream, stream, false, mode);
}

void SoundManager::SetStreamVolumeTimed(SoundStream* stream, float from, float to, int ms)
{
    if (!stream)
        return;
    MutexLock lock(m_Mutex.get());
    from = Clamp01(from);
    to = Clamp01(to);
    stream->SetVolume(from);
    stream->SetTarget(to);
    // Volume change per millisecond: from 1 to 0 over 500 ms gives 0.002, so a 16 ms frame moves
    // it by 0.032. A time of zero or less counts as 1 ms, which also avoids dividing by zero.
    stream->SetStep(std::fabs(to - from) / static_cast<float>(std::max(ms, 1)));
}

void SoundManager::SetStreamVolumeTimed(float from, float to, int ms)
{
    MutexLock lock(m_Mutex.get());
    SetStreamVolumeTimed(m_CrossFading ? m_NextStream : m_CurrentStream, from, to, ms);
}

void SoundManager::SetStreamVolumeTimed(float to, int ms)
{
    MutexLock lock(m_Mutex.get());
    if (SoundStream* const current = m_CurrentStream)
        SetStreamVolumeTimed(current->GetVolume(), to, ms);
}

void SoundManager::SetStreamVolume(SoundStream* stream, float volume)
{
    if (!stream)
        return;
    MutexLock lock(m_Mutex.get());
    stream->SetVolume(Clamp01(volume));
    if (!g_AudioAvailable || IsMuted() || !stream->IsOpen())
        return;
    // The product is not written back: fades compare the stored volume with the target, so it must
    // stay unscaled. For example, 0.5 with factor 0.8 and music volume 0.5 is heard at 0.2.
    float const heard = stream->GetVolume() * stream->GetVolumeFactor() * m_StreamVolume;
    GetKit().SetVolumeAbsolute(stream->GetChannel(), iSoundKit::ToLevel(heard));
}

bool SoundManager::PauseStream(unsigned int fadeMs)
{
    if (!g_AudioAvailable)
        return false;
    MutexLock lock(m_Mutex.get());
    if (!m_CurrentStream || m_Paused || m_PauseFading)
        return false;
    if (fadeMs != 0) {
        // Capped at the largest int, since a bigger value could turn negative in the cast and then
        // count as 1 ms.
        int const ms = static_cast<int>(std::min(fadeMs, 0x7FFFFFFFu));
        m_PauseFading = true;
        SetStreamVolumeTimed(m_CurrentStream, m_CurrentStream->GetVolume(), 0.0f, ms);
        if (m_CrossFading) {
            if (SoundStream* const next = m_NextStream)
                SetStreamVolumeTimed(next, next->GetVolume(), 0.0f, ms);
            // OnUpdate does not move the next stream's volume while a delay runs, so the delay is
            // dropped to let it fade out now.
            m_StartDelay = 0;
        }
        return false;
    }
    m_PauseFading = false;
    if (!m_CurrentStream->IsOpen())
        return false;
    iSoundKit& kit = GetKit();
    // A pause during a cross-fade keeps the incoming stream: the outgoing one is closed, and the
    // position saved below belongs to the new music.
    if (m_CrossFading) {
        kit.StreamStop(m_CurrentStream->GetHandle());
        SwapStreams();
        m_CrossFading = false;
        if (!m_CurrentStream || !m_CurrentStream->IsOpen())
            return false;
    }
    // The stream is stopped but not closed, so PlayStream can seek on the same handle. It resumes
    // at the stored volume, which a faded pause has brought to 0.
    m_CurrentStream->SetSavedPosition(kit.StreamGetPosition(m_CurrentStream->GetHandle()));
    if (!kit.StreamStop(m_CurrentStream->GetHandle()))
        return false;
    m_Paused = true;
    return true;
}

bool SoundManager::StopStream(SoundStream* stream)
{
    if (!g_AudioAvailable || !stream || !stream->IsOpen())
        return false;
    MutexLock lock(m_Mutex.get());
    iSoundKit& kit = GetKit();
    kit.StreamStop(stream->GetHandle());
    // If the close fails, channel and handle stay in the stream, so it can be stopped again later.
    if (!kit.StreamClose(stream->GetHandle()))
        return false;
    stream->SetChannel(-1);
    stream->SetHandle(iSoundKit::Stream::None);
    return true;
}

bool SoundManager::StopStream()
{
    MutexLock lock(m_Mutex.get());
    return StopStream(m_CurrentStream);
}

void SoundManager::StopStreams()
{
    MutexLock lock(m_Mutex.get());
    StopStream(m_CurrentStream);
    StopStream(m_NextStream);
}

void SoundManager::SwapStreams()
{
    MutexLock lock(m_Mutex.get());
    StopStream(m_CurrentStream);
    // Holds the closed stream while its slot is overwritten, which might otherwise release the
    // last reference.
    SmartPtr<SoundStream> const stopped = m_CurrentStream;
    m_CurrentStream = m_NextStream;
    m_NextStream = stopped;
}

bool SoundManager::IsStreamPlaying(SoundStream* stream) const
{
    // A stream still at position 0 counts as not playing, so PlayStream does not wait for its sync
    // point.
    return g_AudioAvailable && stream && stream->IsOpen() && GetKit().StreamGetPosition(stream->GetHandle()) != 0;
}

void SoundManager::SetSyncCallback(iSoundKit::SyncCallback callback, SoundStream* stream)
{
    if (!g_AudioAvailable)
        return;
    MutexLock lock(m_Mutex.get());
    if (!stream)
        stream = m_CurrentStream;
    if (stream && stream->IsOpen())
        GetKit().StreamSetSyncCallback(stream->GetHandle(), callback, this);
}

bool SoundManager::SetupNextStream(SoundStream* stream, unsigned int mode)
{
    if (!g_AudioAvailable)
        return false;
    MutexLock lock(m_Mutex.get());
    m_NextStream = stream;
    if (stream && (stream->IsOpen() || OpenStream(stream, mode)))
        return true;
    m_NextStream = nullptr;
    return false;
}

void SoundManager::PauseAllSounds(bool paused)
{
    if (g_AudioAvailable)
        GetKit().SetPaused(iSoundKit::CHANNEL_ALL, paused);
}

void SoundManager::StopSample(int channel)
{
    if (g_AudioAvailable)
        GetKit().StopSound(channel);
}

void SoundManager::StopAllSamples()
{
    if (g_AudioAvailable)
        GetKit().StopSound(iSoundKit::CHANNEL_ALL);
}

void SoundManager::OnUpdate(int ms)
{
    if (!g_AudioAvailable)
        return;
    MutexLock lock(m_Mutex.get());
    SoundStream* const streams[] = {m_CurrentStream, m_NextStream};
    // Stops at the first empty slot, so a next stream is not faded without a current one.
    for (int i = 0; i < 2 && streams[i]; ++i) {
        SoundStream* const stream = streams[i];
        // During the delay the next stream already plays at volume 0 and is then rewound. With a
        // delay of 100 and 16 ms frames, 4 is left after six frames; the seventh gives -12,
        // rewinds and clears the delay, and the fade starts a frame later.
        if (i == 1 && m_CrossFading && m_StartDelay != 0) {
            m_StartDelay -= ms;
            if (m_StartDelay < 0) {
                GetKit().StreamSetPosition(stream->GetHandle(), 0);
                m_StartDelay = 0;
            }
        } else {
            MoveVolume(*stream, ms);
        }
        // Sent even when no fade runs, which is how a changed music volume reaches the kit.
        SetStreamVolume(stream, stream->GetVolume());
    }
    SoundStream* const current = m_CurrentStream;
    if (!current || current->GetVolume() != current->GetTarget())
        return;
    if (m_PauseFading) {
        // Cleared first, because PauseStream refuses while a pause fade is marked as running.
        m_PauseFading = false;
        PauseStream(0);
    }
    // Read after the pause, which may have swapped the slots.
    SoundStream* const next = m_NextStream;
    // The swap waits for both fades: with 500 ms out and 2000 ms in, the old stream stays open at
    // volume 0 until the new one is up.
    if (m_CrossFading && next && next->GetVolume() == next->GetTarget()) {
        SwapStreams();
        m_CrossFading = false;
    }
}

bool SoundManager::OnSyncPointCrossed(iSoundKit::Stream, void* manager)
{
    auto* const self = static_cast<SoundManager*>(manager);
    if (!g_AudioAvailable || !self)
        return false;
    MutexLock lock(self->m_Mutex.get());
    if (self->m_SwitchAtSync) {
        SmartPtr<SoundStream> const next = self->m_NextStream;
        // This closes the stream from inside its own sync callback, so a kit put in place by
        // SetKit has to allow that.
        self->StopStream(self->m_CurrentStream);
        // SetupNextStream normally opened this stream in advance, so it has just to start here.
        // The call also clears the switch flag, so a later sync point does not switch again.
        self->PlayStream(next, false, iSoundKit::MODE_LOOPED);
        // The next piece is current now; left in the next slot too, a later
        // cross-fade or swap would treat it as a second stream.
        self->m_NextStream = nullptr;
    }
    // Runs with the mutex still held, on the kit's thread: a handler that waits for another thread
    // needing this manager would deadlock.
    self->m_SyncCallback.TryExecuteMethod(self->m_CurrentStream);
    return true;
}

SoundStream* SoundManager::GetCurrentStream() const
{
    MutexLock lock(m_Mutex.get());
    return m_CurrentStream;
}

SoundStream* SoundManager::GetNextStream() const
{
    MutexLock lock(m_Mutex.get());
    return m_NextStream;
}

// Takes no lock itself; its callers hold the mutex. Sync points are added to the new handle at
// each opening.
bool SoundManager::OpenStream(SoundStream* stream, unsigned int mode)
{
    iSoundKit& kit = GetKit();
    iSoundKit::Stream const handle = kit.StreamOpen(stream->GetFile().c_str(), mode);
    if (handle == iSoundKit::Stream::None)
        return false;
    stream->SetHandle(handle);
    for (unsigned int const position : stream->GetSyncPoints())
        kit.StreamAddSyncPoint(handle, position, "");
    return true;
}

void SoundManager::MoveVolume(SoundStream& stream, int ms)
{
    float const volume = stream.GetVolume();
    float const target = stream.GetTarget();
    float const change = static_cast<float>(ms) * stream.GetStep();
    // Stopping exactly at the target lets OnUpdate test for the end of a fade with plain equality:
    // 0.99 plus 0.032 becomes 1.0 for a target of 1.0.
    stream.SetVolume(volume < target ? std::min(volume + change, target) : std::max(volume - change, target));
}

} // namespace Orv2
