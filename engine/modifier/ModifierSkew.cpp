/*
 * Blends the x and y skew of the client from start to end values in a single run. Each tick
 * advances the base class, then writes the skew for m_Fraction through SetSkew, which both Tick
 * and EndModifier use. When the start is to come from the client, OnInitialize has to run before
 * the first tick, because the blend and a relative end both build on the stored start.
 */
#include "engine/modifier/ModifierSkew.h"

#include "engine/modifier/ClientSettings.h"

namespace Orv2 {

namespace {

ModifierFraction::Redistribution Timing(bool easeInOut)
{
    return easeInOut ? &ModifierFraction::RedistEaseInOut : &ModifierFraction::RedistStraight;
}

} // namespace

ModifierSkew::ModifierSkew(float from, float to, int ms, bool easeInOut)
    : ModifierSkew(from, from, to, to, ms, easeInOut)
{
}

ModifierSkew::ModifierSkew(float fromX, float fromY, float toX, float toY, int ms, bool easeInOut)
    : ModifierFraction(ms, 1, Timing(easeInOut)), m_StartX(fromX), m_StartY(fromY), m_EndX(toX),
      m_EndY(toY)
{
}

ModifierSkew::ModifierSkew(float toX, float toY, int ms, bool relative, bool easeInOut)
    : ModifierSkew(1.0f, 1.0f, toX, toY, ms, easeInOut)
{
    SetFlag(eModifierFlag::StartFromClient, true);
    SetFlag(eModifierFlag::Relative, relative);
}

void ModifierSkew::OnInitialize()
{
    if (!HasFlag(eModifierFlag::StartFromClient))
        return;
    if (GraphicsSettings const* const settings = GetClientSettings(GetClient())) {
        m_StartX = settings->GetSkewX();
        m_StartY = settings->GetSkewY();
    }
}

void ModifierSkew::Tick(int ms)
{
    ModifierFraction::Tick(ms);
    if (HasRunEnded())
        return;
    // From 0.2 to 0.6 at fraction 0.25 this gives 0.2 + 0.25 * 0.4 = 0.3.
    SetSkew(m_StartX + m_Fraction * (GetEndX() - m_StartX),
             m_StartY + m_Fraction * (GetEndY() - m_StartY));
}

void ModifierSkew::EndModifier()
{
    ModifierFraction::EndModifier();
    SetSkew(GetEndX(), GetEndY());
}

void ModifierSkew::SetSkew(float x, float y)
{
    GraphicsSettings* const settings = GetClientSettings(GetClient());
    if (!settings)
        return;
    // An axis whose flag is off is not written, so the client keeps its own value there.
    if (m_SkewX)
        settings->SetSkewX(x);
    if (m_SkewY)
        settings->SetSkewY(y);
}

float ModifierSkew::GetEndX() const
{
    // Computed on demand and not stored, so a start replaced in OnInitialize moves the relative
    // end with it.
    return HasFlag(eModifierFlag::Relative) ? m_StartX + m_EndX : m_EndX;
}

float ModifierSkew::GetEndY() const
{
    return HasFlag(eModifierFlag::Relative) ? m_StartY + m_EndY : m_EndY;
}

} // namespace Orv2
