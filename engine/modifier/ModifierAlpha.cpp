/*
 * Turns the base class's run fraction into an alpha between a start and an end value and writes it
 * to the client's settings. SetClient comes first, then OnInitialize may replace the start with
 * the client's current alpha. Ticks write a blend until EndModifier writes the end value.
 */
#include "engine/modifier/ModifierAlpha.h"

#include "engine/core/Utils.h"
#include "engine/modifier/ClientSettings.h"

namespace Orv2 {

ModifierAlpha::ModifierAlpha(float from, float to, int ms)
    : ModifierFraction(ms, 1, &ModifierFraction::RedistStraight), m_From(from), m_To(to)
{
}

ModifierAlpha::ModifierAlpha(float to, int ms, bool relative) : ModifierAlpha(1.0f, to, ms)
{
    SetFlag(eModifierFlag::StartFromClient, true);
    SetFlag(eModifierFlag::Relative, relative);
}

void ModifierAlpha::SetClient(GameNode* node)
{
    // The settings overload clears m_SettingsOwner, so the owner must be stored after this call.
    // Stored before, it would be lost and LiveSettings could not compare it with the client.
    SetClient(GetClientSettings(node));
    m_SettingsOwner = node;
    ModifierFraction::SetClient(node);
}

void ModifierAlpha::SetClient(GraphicsSettings* settings)
{
    m_Settings = settings;
    m_SettingsOwner = nullptr;
}

void ModifierAlpha::OnInitialize()
{
    if (!HasFlag(eModifierFlag::StartFromClient))
        return;
    if (GraphicsSettings const* const settings = LiveSettings())
        m_From = settings->GetColor().GetAlpha();
}

void ModifierAlpha::Tick(int ms)
{
    // The base tick may call EndModifier, which has then already written the target. A running
    // tween from 1 to 0.5 at fraction 0.5 writes 0.75.
    ModifierFraction::Tick(ms);
    if (!HasRunEnded())
        SetAlpha(m_From + m_Fraction * (GetTarget() - m_From));
}

void ModifierAlpha::EndModifier()
{
    ModifierFraction::EndModifier();
    SetAlpha(GetTarget());
}

float ModifierAlpha::GetTarget() const
{
    // A start of 0.25 with a relative value of 0.5 ends at 0.75.
    return HasFlag(eModifierFlag::Relative) ? m_From + m_To : m_To;
}

std::string ModifierAlpha::ToString() const
{
    return Modifier::ToString() + "[" + Utils::ToString(m_From, 2, false) + " -> " +
           Utils::ToString(GetTarget(), 2, false) + "] ";
}

GraphicsSettings* ModifierAlpha::LiveSettings() const
{
    if (m_SettingsOwner && m_SettingsOwner != GetClient())
        return nullptr;
    return m_Settings;
}

void ModifierAlpha::SetAlpha(float alpha)
{
    if (GraphicsSettings* const settings = LiveSettings())
        settings->SetAlpha(alpha);
}

} // namespace Orv2
