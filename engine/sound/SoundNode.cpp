/*
 * Plays one sound on a kit channel and counts its uses, so that overlapping requests can share one
 * start. PlaySample either starts a new channel or only raises m_Users; StopSample lowers the
 * count and stops the channel at zero, and Tick drops leftover uses when a sound that is not
 * looped runs out. SetVolume, SetPan and SetPitch store the clamped value first and reach the
 * channel only if CanPlay allows, so a silent node still remembers its settings. m_Channel and
 * m_Remaining describe the latest start only.
 */
#include "engine/sound/SoundNode.h"

#include "engine/framework/GameWindow.h"
#include "engine/io/AbstractProperty.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"

#include <algorithm>
#include <cmath>

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("SoundNode", &SoundNode::OnData);

constexpr float MIN_PITCH = 0.0001f;
constexpr float MAX_PITCH = 7056.0f;

// Comparisons with NaN are false, so std::clamp alone would hand a NaN on. Here it counts as 0 and
// is then held to the range: a NaN pitch becomes 0.0001. The caller must keep low <= high, as
// std::clamp requires.
float ClampOrZero(float value, float low, float high)
{
    return std::isnan(value) ? std::clamp(0.0f, low, high) : std::clamp(value, low, high);
}

} // namespace

SoundNode::SoundNode(Sound* sound) : GameNode(std::string()), m_Sound(sound)
{
}

SoundNode::SoundNode(AbstractProperty* data) : GameNode(data)
{
    if (data)
        ReadData(data);
}

SoundNode::~SoundNode()
{
    if (m_Channel >= 0)
        SoundManager::GetKit().StopSound(m_Channel);
}

BaseObject* SoundNode::OnData(AbstractProperty* data)
{
    return new SoundNode(data);
}

void SoundNode::ReadData(AbstractProperty* data)
{
    PropertyNode const* const node = data->ToNode();
    if (!node)
        return;
    if (node->HasProperty(PROP_SOUND) && node->HasProperty(PROP_SECTION)) {
        ResourceManager* const resources = ResourceManager::g_Instance;
        m_Sound = resources ? CheckCast<Sound>(resources->GetResource(node->GetPropString(PROP_SOUND),
                                                                      node->GetPropString(PROP_SECTION)))
                            : nullptr;
    }
    // A missing key leaves the field at its default; the next two lambdas follow the same rule.
    auto const readBool = [node](char const* key, bool& field) {
        if (node->HasProperty(key))
            field = node->GetValue(key)->ToBoolean();
    };
    auto const readInt = [node](char const* key, int& field) {
        if (node->HasProperty(key))
            field = node->GetValue(key)->ToInt();
    };
    auto const readFloat = [node](char const* key, float& field) {
        if (node->HasProperty(key))
            field = node->GetValue(key)->ToFloat();
    };
    readBool(PROP_LOOPED, m_Looped);
    readFloat(PROP_VOLUME, m_Volume);
    readFloat(PROP_PANNING, m_Pan);
    readFloat(PROP_PITCH, m_Pitch);
    readBool(PROP_PANNING_PARENT_POSITION_USED, m_ScreenPosPanning);
    readInt(PROP_PAN_MIN_X, m_PanMinX);
    readInt(PROP_PAN_MAX_X, m_PanMaxX);
    readFloat(PROP_PAN_MIN_VALUE, m_PanMinValue);
    readFloat(PROP_PAN_MAX_VALUE, m_PanMaxValue);
    readBool(PROP_FORCED_RESTART, m_ForcedRestart);
    readBool(PROP_FORCED_STOP, m_ForcedStop);
    readInt(PROP_MAX_USERS, m_MaxUsers);
    readInt(PROP_MIN_START_INTERVAL, m_MinStartInterval);
}

bool SoundNode::CanPlay() const
{
    return SoundManager::g_AudioAvailable && m_Sound;
}

int SoundNode::PlaySample(float volume, float pan, float pitch, bool looped, bool forced)
{
    if (!CanPlay())
        return -1;
    bool const restart = forced || m_ForcedRestart;
    bool const loop = looped || m_Looped;
    // Once m_MaxUsers uses are held, a looped sound is just shared, and any other may start again
    // only after m_MinStartInterval. With a length of 1000 and 900 remaining, 100 ms have passed,
    // less than the default 200, so the call only counts a use; at 700 remaining it starts again.
    if (!restart && m_Users >= m_MaxUsers) {
        int const sinceStart = static_cast<int>(m_Sound->GetLength()) - m_Remaining;
        if (loop || sinceStart < m_MinStartInterval) {
            ++m_Users;
            return m_Channel;
        }
    }
    // A previous channel of the node plays on to its end.
    m_Channel = m_Sound->PlaySample(volume, pan, pitch, loop);
    m_Looped = loop;
    m_Remaining = static_cast<int>(m_Sound->GetLength());
    ++m_Users;
    return m_Channel;
}

int SoundNode::PlaySample(bool looped)
{
    return PlaySample(m_Volume, m_Pan, m_Pitch, looped, false);
}

int SoundNode::PlaySample(float volume, float pan, bool looped, bool forced)
{
    // The pitch is 1 here, whatever m_Pitch holds.
    return PlaySample(volume, pan, 1.0f, looped, forced);
}

void SoundNode::StopSample(bool forced)
{
    if (!CanPlay())
        return;
    bool const stop = forced || m_ForcedStop;
    // Three uses drop to two and the channel plays on; a forced stop drops them to zero at once.
    // With no use held, only a forced stop goes further.
    if (m_Users > 0)
        m_Users = stop ? 0 : m_Users - 1;
    else if (!stop)
        return;
    if (m_Users == 0) {
        SoundManager::GetKit().StopSound(m_Channel);
        m_Channel = -1;
        m_Paused = false;
    }
}

void SoundNode::PauseSample(bool paused)
{
    if (!CanPlay())
        return;
    SetSuspended(paused);
    m_Paused = paused;
    SoundManager::GetKit().SetPaused(m_Channel, paused);
}

void SoundNode::SetVolume(float volume)
{
    m_Volume = ClampOrZero(volume, 0.0f, 1.0f);
    if (CanPlay())
        SoundManager::GetKit().SetVolume(m_Channel, iSoundKit::ToLevel(m_Volume * m_Sound->GetVolumeFactor()));
}

void SoundNode::SetPan(float pan)
{
    // std::min keeps the lower bound from passing the upper one: limits of 0.5 and -0.5 hold the
    // pan at -0.5.
    m_Pan = ClampOrZero(pan, std::min(m_PanMinValue, m_PanMaxValue), m_PanMaxValue);
    if (!CanPlay())
        return;
    // Clamped before the cast because the sound's factor can push the value out of range. A pan of
    // 0.5 with factor 1 gives 63.5, cut to 63 steps above the centre.
    float const offset = ClampOrZero(m_Pan * m_Sound->GetPanFactor() * 127.0f, -128.0f, 127.0f);
    SoundManager::GetKit().SetPan(m_Channel, iSoundKit::PAN_CENTRE + static_cast<int>(offset));
}

void SoundNode::SetPitch(float pitch)
{
    m_Pitch = ClampOrZero(pitch, MIN_PITCH, MAX_PITCH);
    if (!CanPlay())
        return;
    iSoundKit& kit = SoundManager::GetKit();
    double const factor = double(m_Sound->GetPitchFactor()) * m_Pitch;
    kit.SetFrequency(m_Channel, iSoundKit::ToFrequency(factor, kit.SampleGetDefaultFrequency(m_Sound->GetSample())));
}

void SoundNode::SetPanArea(int minX, int maxX)
{
    m_PanMinX = std::max(minX, 0);
    GameWindow const* const window = GameWindow::g_Instance;
    m_PanMaxX = window ? std::min(maxX, window->GetWidth()) : maxX;
}

void SoundNode::SetPanLimits(float min, float max)
{
    m_PanMinValue = std::max(min, -1.0f);
    m_PanMaxValue = std::min(max, 1.0f);
}

float SoundNode::ConvertScreenPosToPan(float x)
{
    GameWindow const* const window = GameWindow::g_Instance;
    if (!window || window->GetWidth() <= 0)
        return 0.0f;
    // At width 800, x = 200 gives 0.25 * 2 - 1 = -0.5. An x outside the window lands beyond -1..1,
    // which SetPan then limits.
    return x / static_cast<float>(window->GetWidth()) * 2.0f - 1.0f;
}

float SoundNode::ConvertScreenPosToPan(GameNode* node)
{
    return node ? ConvertScreenPosToPan(node->GetScreenX()) : 0.0f;
}

void SoundNode::Tick(int ms)
{
    if (!CanPlay())
        return;
    if (m_Remaining > 0) {
        m_Remaining -= ms;
        // Every use ends with the sound; one left over would hold off the next start.
        if (!m_Looped && m_Remaining <= 0 && m_Users > 0)
            StopSample(true);
    }
    if (m_ScreenPosPanning && GetParent())
        SetPan(ConvertScreenPosToPan(GetParent()));
}

} // namespace Orv2
