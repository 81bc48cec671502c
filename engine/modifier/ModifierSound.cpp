/*
 * Plays a sound once, either its own or that of a SoundNode client, and stays active for the
 * sound's length unless told to end at once. Tick and EndModifier both go through PlaySound, where
 * m_Played lets only the first call act, so a modifier ended before its first tick still starts
 * its sound.
 */
#include "engine/modifier/ModifierSound.h"

#include "engine/io/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundNode.h"

namespace Orv2 {

namespace {

Sound* FindSound(std::string const& name, std::string const& section)
{
    ResourceManager* const resources = ResourceManager::g_Instance;
    // A null result, as when there is no resource manager, makes PlaySound turn to the client
    // instead.
    return resources ? CheckCast<Sound>(resources->GetResource(name, section)) : nullptr;
}

} // namespace

ModifierSound::ModifierSound(std::string const& name, std::string const& section, bool endAtOnce)
    : m_Sound(FindSound(name, section)), m_EndAtOnce(endAtOnce)
{
}

ModifierSound::ModifierSound(Sound* sound, bool endAtOnce) : m_Sound(sound), m_EndAtOnce(endAtOnce)
{
}

ModifierSound::ModifierSound(bool endAtOnce) : m_EndAtOnce(endAtOnce)
{
}

ModifierSound::~ModifierSound() = default;

void ModifierSound::PlaySound()
{
    if (m_Played)
        return;
    m_Played = true;
    if (m_Sound) {
        m_Sound->PlaySample(1.0f, 0.0f, 1.0f, false);
        m_Remaining = static_cast<int>(m_Sound->GetLength());
    } else if (SoundNode* const node = CheckCast<SoundNode>(GetClient())) {
        node->PlaySample(false);
        m_Remaining = node->GetSound() ? static_cast<int>(node->GetSound()->GetLength()) : 0;
    } else {
        Modifier::EndModifier();
    }
}

void ModifierSound::EndModifier()
{
    Modifier::EndModifier();
    PlaySound();
}

void ModifierSound::Tick(int ms)
{
    PlaySound();
    if (m_EndAtOnce) {
        EndModifier();
        return;
    }
    // The first tick's time counts too: a length of 500 with ticks of 200 leaves 300, 100 and
    // -100, so the third tick ends it.
    m_Remaining -= ms;
    if (m_Remaining <= 0)
        EndModifier();
}

} // namespace Orv2
