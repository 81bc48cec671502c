#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"

namespace Orv2 {

class AbstractProperty;
class Sound;

/// A node of the game tree that plays one sound and manages how often it may
/// start again, how many uses share it, and optional panning by the parent's
/// screen position. Buttons, scenes and scripts use sound nodes for effects.
class SoundNode : public GameNode {
    ORV_RTTI("SoundNode", &GameNode::rtti)
public:
    /// Unnamed, with the defaults; takes a reference to the sound.
    explicit SoundNode(Sound* sound);
    /// The node's own keys, then "sound" with "section" and the sound keys;
    /// values from data are stored as given.
    explicit SoundNode(AbstractProperty* data);
    /// Stops its channel.
    ~SoundNode() override;
    SoundNode(SoundNode const&) = delete;
    SoundNode& operator=(SoundNode const&) = delete;

    /// Factory function of the type name "SoundNode".
    static BaseObject* OnData(AbstractProperty* data);

    /// Starts the sound, or only counts one more use while it may not start
    /// again yet. The channel; -1 without audio or sound.
    int PlaySample(float volume, float pan, float pitch, bool looped, bool forced);
    /// With the node's own volume, pan and pitch, not forced.
    int PlaySample(bool looped);
    int PlaySample(float volume, float pan, bool looped, bool forced);
    /// Gives up one use (every use when forced); the last one stops the channel.
    void StopSample(bool forced);
    /// Suspends the node and pauses its channel, or resumes both.
    void PauseSample(bool paused);
    /// Held to 0..1; the channel hears it times the sound's factor.
    void SetVolume(float volume);
    /// Held to the pan limits; 128 plus the pan times the sound's factor times 127.
    void SetPan(float pan);
    /// Held to 0.0001..7056.
    void SetPitch(float pitch);
    /// Stored only: minX at least 0, maxX at most the window width.
    void SetPanArea(int minX, int maxX);
    void SetPanLimits(float min, float max);

    /// -1 at the left edge of the game area, 1 at its right edge; 0 without a window.
    static float ConvertScreenPosToPan(float x);
    static float ConvertScreenPosToPan(GameNode* node);

    /// Counts down the sound's time; a sound that was not looped gives up every
    /// use when it ends. Pans by the parent's screen position when asked.
    void Tick(int ms) override;

    Sound* GetSound() const { return m_Sound; }
    int GetChannel() const { return m_Channel; }
    bool IsLooped() const { return m_Looped; }
    bool IsPaused() const { return m_Paused; }
    int GetUsers() const { return m_Users; }
    float GetVolume() const { return m_Volume; }
    float GetPan() const { return m_Pan; }
    float GetPitch() const { return m_Pitch; }
    bool IsScreenPosPanning() const { return m_ScreenPosPanning; }
    void SetScreenPosPanning(bool on) { m_ScreenPosPanning = on; }
    int GetPanMinX() const { return m_PanMinX; }
    int GetPanMaxX() const { return m_PanMaxX; }
    float GetPanMinValue() const { return m_PanMinValue; }
    float GetPanMaxValue() const { return m_PanMaxValue; }
    bool IsForcedRestart() const { return m_ForcedRestart; }
    void SetForcedRestart(bool on) { m_ForcedRestart = on; }
    bool IsForcedStop() const { return m_ForcedStop; }
    void SetForcedStop(bool on) { m_ForcedStop = on; }
    int GetMaxUsers() const { return m_MaxUsers; }
    void SetMaxUsers(int users) { m_MaxUsers = users; }
    int GetRemaining() const { return m_Remaining; }
    int GetMinStartInterval() const { return m_MinStartInterval; }
    void SetMinStartInterval(int ms) { m_MinStartInterval = ms; }

private:
    void ReadData(AbstractProperty* data);
    bool CanPlay() const;

    SmartPtr<Sound> m_Sound;
    int m_Channel = -1;
    bool m_Looped = false;
    bool m_Paused = false;
    int m_Users = 0;
    float m_Volume = 1.0f;
    float m_Pan = 0.0f;
    float m_Pitch = 1.0f;
    bool m_ScreenPosPanning = false;
    int m_PanMinX = -1;
    int m_PanMaxX = -1;
    float m_PanMinValue = -1.0f;
    float m_PanMaxValue = 1.0f;
    bool m_ForcedRestart = false;
    bool m_ForcedStop = false;
    int m_MaxUsers = 1;
    int m_Remaining = 0;
    int m_MinStartInterval = 200;
};

} // namespace Orv2
