#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/core/iGuiMethod.h"
#include "engine/core/iInstance.h"
#include "engine/framework/iMessageListener.h"
#include "engine/framework/iTask.h"
#include "engine/sound/SoundStream.h"
#include "engine/sound/iSoundKit.h"

#include <atomic>
#include <memory>

namespace Orv2 {

class Mutex;

/// The sound singleton. It starts the sound kit and, when that fails, turns
/// every sound operation into a no-op through g_AudioAvailable, so the game
/// runs silently without an audio device. It owns the music: a current and a
/// next stream with timed fades, cross-fades with a start delay, a switch at
/// the current stream's next sync point, and a pause that keeps the position.
/// It keeps the master volumes of effects and music and mutes all sound while
/// the user asks for it or the window is unfocused or minimised.
///
/// The kit calls OnSyncPointCrossed on its stream thread; every operation on
/// the streams holds the manager's mutex, so that switch and the main thread's
/// frame update never meet. The manager holds a reference to the streams in
/// its slots: music keeps playing after its section was unloaded, until it is
/// replaced or stopped.
class SoundManager : public iTask, public iMessageListener, public iInstance<SoundManager> {
    ORV_RTTI("SoundManager", &iTask::rtti)
public:
    /// Whether the kit started; every sound operation tests it first.
    static std::atomic<bool> g_AudioAvailable;

    /// Starts the kit (the window is not used), then makes the singleton with
    /// one reference whatever the result.
    static SoundManager* CreateInstance(unsigned long window, unsigned int rate, unsigned int channels);
    /// Starts the kit; false when it has no device.
    static bool Initialize(unsigned long window, unsigned int rate, unsigned int channels);
    /// The kit every sound call goes through: the OpenAL kit unless one was set.
    static iSoundKit& GetKit();
    /// Puts another kit in its place (tests: a recording kit); null returns to
    /// the OpenAL kit. The caller keeps it alive while sounds use it. Only while
    /// no manager and no sound exists.
    static void SetKit(iSoundKit* kit);

    /// Registers on the window's message bus when the window exists.
    SoundManager();
    /// Clears g_AudioAvailable and closes the kit.
    ~SoundManager() override;
    SoundManager(SoundManager const&) = delete;
    SoundManager& operator=(SoundManager const&) = delete;

    /// Held to 0..1; applies at once unless muted.
    void SetOverallSampleVolume(float volume);
    float GetOverallSampleVolume() const { return m_SampleVolume; }
    /// Held to 0..1; applies with the next stream volume update.
    void SetOverallStreamVolume(float volume);
    float GetOverallStreamVolume() const { return m_StreamVolume; }
    void SetMuted(bool muted);
    bool IsUserMuted() const { return m_UserMuted; }
    bool IsWindowMuted() const { return m_WindowMuted; }
    /// Silences effects and both streams while either mute holds, else restores them.
    void UpdateMuted();
    /// Minimised and focus messages set the window's mute.
    void ProcessMessage(Message const& message) override;

    /// Makes the stream the music, at once or at the current stream's next sync
    /// point; null resumes or restarts the current stream. True when it plays,
    /// or waits for the sync point: music that finds no free channel does not
    /// play, and is played again when asked for as the current stream. A next
    /// stream that does not open leaves no switch waiting.
    bool PlayStream(SoundStream* stream, bool atSyncPoint, unsigned int mode);
    /// Plays to in from's place; during a cross-fade both play. True when it
    /// got a channel.
    bool PlayStream(SoundStream* from, SoundStream* to, bool atSyncPoint, unsigned int mode);
    /// Fades the music out and the stream in, restarting it once the delay has
    /// run out; the same file as the current music only fades its volume, and
    /// the stream that a running cross-fade fades in already only takes the
    /// new fades.
    void CrossFadeStream(int fadeOutMs, float volume, int fadeInMs, SoundStream* stream, int startDelayMs,
                         unsigned int mode);
    /// The volume is from at once and moves to to over ms (at least 1); both held to 0..1.
    void SetStreamVolumeTimed(SoundStream* stream, float from, float to, int ms);
    /// The same for the next stream while cross-fading, else the current one.
    void SetStreamVolumeTimed(float from, float to, int ms);
    /// From the current stream's present volume.
    void SetStreamVolumeTimed(float to, int ms);
    /// Held to 0..1 and stored; heard, unless muted, at that times the stream's
    /// factor and the music volume, not scaled by the effects master volume.
    void SetStreamVolume(SoundStream* stream, float volume);
    /// Pauses the music at once, or after fading it out over fadeMs; true when
    /// it paused now.
    bool PauseStream(unsigned int fadeMs);
    /// Stops and closes an open stream; true on success.
    bool StopStream(SoundStream* stream);
    bool StopStream();
    void StopStreams();
    /// Closes the current stream; the next becomes current, the closed one next.
    void SwapStreams();
    /// Open, and not at position 0.
    bool IsStreamPlaying(SoundStream* stream) const;
    /// On the given stream, or the current one when null.
    void SetSyncCallback(iSoundKit::SyncCallback callback, SoundStream* stream);
    /// The next slot takes the stream, opened with its sync points; cleared
    /// again when it does not open.
    bool SetupNextStream(SoundStream* stream, unsigned int mode);
    void PauseAllSounds(bool paused);
    void StopSample(int channel);
    void StopAllSamples();
    /// The fades of the frame.
    void OnUpdate(int ms) override;

    /// The kit's sync-point callback, on its stream thread: the switch to the
    /// next stream, then the sync callback. The user data is the manager.
    static bool OnSyncPointCrossed(iSoundKit::Stream stream, void* manager);

    /// Both under the mutex: the stream thread may be switching them.
    SoundStream* GetCurrentStream() const;
    SoundStream* GetNextStream() const;
    bool IsCrossFading() const { return m_CrossFading; }
    int GetStartDelay() const { return m_StartDelay; }
    bool IsPauseFading() const { return m_PauseFading; }
    bool IsPaused() const { return m_Paused; }
    bool IsSwitchAtSync() const { return m_SwitchAtSync; }
    /// Called after every sync point with the current stream as sender.
    iGuiMethod& GetSyncCallback() { return m_SyncCallback; }

private:
    bool IsMuted() const { return m_UserMuted || m_WindowMuted; }
    /// Opens the stream's file and registers its sync points.
    bool OpenStream(SoundStream* stream, unsigned int mode);
    void MoveVolume(SoundStream& stream, int ms);

    bool m_UserMuted = false;
    bool m_WindowMuted = false;
    float m_SampleVolume = 1.0f;
    float m_StreamVolume = 1.0f;
    SmartPtr<SoundStream> m_CurrentStream;
    SmartPtr<SoundStream> m_NextStream;
    bool m_CrossFading = false;
    int m_StartDelay = 0;
    bool m_PauseFading = false;
    bool m_Paused = false;
    bool m_SwitchAtSync = false;
    iGuiMethod m_SyncCallback;
    std::unique_ptr<Mutex> m_Mutex;
};

} // namespace Orv2
