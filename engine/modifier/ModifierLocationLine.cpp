/*
 * Moves a node between a start and a target by turning m_Fraction, read after the base tick, into
 * a point on the line. EndModifier then puts the client exactly on the target. A relative target
 * is worked out from the start at each use, so a start taken from the client must be read before
 * the first tick.
 */
#include "engine/modifier/ModifierLocationLine.h"

#include "engine/framework/GameNode.h"

namespace Orv2 {

ModifierLocationLine::ModifierLocationLine(float x, float y, int ms, bool relative, bool easeInOut)
    : ModifierLocationLine(0.0f, 0.0f, x, y, ms, easeInOut)
{
    SetFlag(eModifierFlag::StartFromClient, true);
    SetFlag(eModifierFlag::Relative, relative);
}

ModifierLocationLine::ModifierLocationLine(float x0, float y0, float x1, float y1, int ms,
                                           bool easeInOut)
    : ModifierLocation(x0, y0, ms, 1), m_TargetX(x1), m_TargetY(y1)
{
    if (easeInOut)
        m_Redistribution = &ModifierFraction::RedistEaseInOut;
}

void ModifierLocationLine::OnInitialize()
{
    if (!HasFlag(eModifierFlag::StartFromClient))
        return;
    if (GameNode const* const client = GetClient())
        SetStartPosition(client->GetX(), client->GetY());
}

void ModifierLocationLine::Tick(int ms)
{
    ModifierLocation::Tick(ms);
    // Once the run has ended no interpolated point is written, so the end position stands.
    if (HasRunEnded())
        return;
    SetPosition(m_StartX + m_Fraction * (GetTargetX() - m_StartX),
                m_StartY + m_Fraction * (GetTargetY() - m_StartY));
}

void ModifierLocationLine::EndModifier()
{
    ModifierLocation::EndModifier();
    SetPosition(GetTargetX(), GetTargetY());
}

float ModifierLocationLine::GetTargetX() const
{
    // With a start of 100 and a relative offset of 50 the target is 150, and at fraction 0.5 Tick
    // writes 125.
    return HasFlag(eModifierFlag::Relative) ? m_StartX + m_TargetX : m_TargetX;
}

float ModifierLocationLine::GetTargetY() const
{
    return HasFlag(eModifierFlag::Relative) ? m_StartY + m_TargetY : m_TargetY;
}

} // namespace Orv2
