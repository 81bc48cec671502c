/*
 * Interpolates the x and y scale in the client's per-draw settings over one run, with the timing
 * curve picked at construction. Tick lets the base class go first and then blends start and end by
 * m_Fraction; EndModifier writes the exact end scale. The start comes from the constructor or,
 * with the StartFromClient flag, from the client in OnInitialize, and a relative end follows
 * whichever start is stored.
 */
#include "engine/modifier/ModifierScale.h"

#include "engine/modifier/ClientSettings.h"

namespace Orv2 {

namespace {

ModifierFraction::Redistribution Timing(bool easeInOut)
{
    return easeInOut ? &ModifierFraction::RedistEaseInOut : &ModifierFraction::RedistStraight;
}

} // namespace

ModifierScale::ModifierScale(float from, float to, int ms, bool easeInOut)
    : ModifierScale(from, from, to, to, ms, easeInOut)
{
}

ModifierScale::ModifierScale(float fromX, float fromY, float toX, float toY, int ms, bool easeInOut)
    : ModifierFraction(ms, 1, Timing(easeInOut)), m_StartX(fromX), m_StartY(fromY), m_EndX(toX),
      m_EndY(toY)
{
}

ModifierScale::ModifierScale(float toX, float toY, int ms, bool relative, bool easeInOut)
    : ModifierScale(1.0f, 1.0f, toX, toY, ms, easeInOut)
{
    SetFlag(eModifierFlag::StartFromClient, true);
    SetFlag(eModifierFlag::Relative, relative);
}

void ModifierScale::OnInitialize()
{
    if (!HasFlag(eModifierFlag::StartFromClient))
        return;
    if (GraphicsSettings const* const settings = GetClientSettings(GetClient())) {
        m_StartX = settings->GetScaleX();
        m_StartY = settings->GetScaleY();
    }
}

void ModifierScale::Tick(int ms)
{
    ModifierFraction::Tick(ms);
    // Past the end, a write here would replace the end scale with an interpolated one.
    if (HasRunEnded())
        return;
    SetScale(m_StartX + m_Fraction * (GetEndX() - m_StartX),
             m_StartY + m_Fraction * (GetEndY() - m_StartY));
}

void ModifierScale::EndModifier()
{
    ModifierFraction::EndModifier();
    SetScale(GetEndX(), GetEndY());
}

void ModifierScale::SetScale(float x, float y)
{
    // Looked up at each write instead of being kept, so no pointer to the settings is held between
    // ticks.
    GraphicsSettings* const settings = GetClientSettings(GetClient());
    if (!settings)
        return;
    if (m_ScaleX)
        settings->SetScaleX(x);
    if (m_ScaleY)
        settings->SetScaleY(y);
}

float ModifierScale::GetEndX() const
{
    // Relative means added, not multiplied: a start of 2 and an offset of 0.5 end at 2.5, and
    // fraction 0.5 gives 2.25.
    return HasFlag(eModifierFlag::Relative) ? m_StartX + m_EndX : m_EndX;
}

float ModifierScale::GetEndY() const
{
    return HasFlag(eModifierFlag::Relative) ? m_StartY + m_EndY : m_EndY;
}

} // namespace Orv2
