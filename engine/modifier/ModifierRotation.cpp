/*
 * Drives the rotation in the client's per-draw settings from a count of elapsed milliseconds. Tick
 * applies the angle for the current m_Elapsed and only then adds the new time; it ends a timed run
 * once the duration is reached, but never ends a continuous turn. m_End has two meanings: the end
 * angle or offset of a timed run, and the direction, 1 or -1, of a continuous one.
 */
#include "engine/modifier/ModifierRotation.h"

#include "engine/core/Utils.h"
#include "engine/modifier/ClientSettings.h"

#include <climits>

namespace Orv2 {

namespace {

constexpr float TWO_PI = 6.2831855f;

} // namespace

ModifierRotation::ModifierRotation(int msPerTurn, bool increasing, float startAngle)
    : m_Start(startAngle), m_End(increasing ? 1.0f : -1.0f), m_Duration(msPerTurn),
      m_Continuous(true)
{
}

ModifierRotation::ModifierRotation(float from, float to, int ms)
    : m_Start(from), m_End(to), m_Duration(ms), m_Continuous(false)
{
}

ModifierRotation::ModifierRotation(float angle, int ms, bool relative)
    : ModifierRotation(0.0f, angle, ms)
{
    SetFlag(eModifierFlag::StartFromClient, true);
    SetFlag(eModifierFlag::Relative, relative);
}

void ModifierRotation::OnInitialize()
{
    if (!HasFlag(eModifierFlag::StartFromClient))
        return;
    if (GraphicsSettings const* const settings = GetClientSettings(GetClient()))
        m_Start = settings->GetRotation();
}

void ModifierRotation::Tick(int ms)
{
    if (m_Continuous) {
        SetRotation(ContinuousAngle());
    } else {
        // Checked before the division, so a zero duration ends on the first tick. With a duration
        // of 1000 and ticks of 400, the angles for 0, 400 and 800 are shown and the fourth tick
        // ends the run.
        if (m_Elapsed >= m_Duration) {
            EndModifier();
            return;
        }
        float f = static_cast<float>(m_Elapsed) / static_cast<float>(m_Duration);
        // Smoothstep: 0.25 becomes 0.0625 * 2.5 = 0.15625, while 0, 0.5 and 1 keep their values.
        if (m_EaseInOut)
            f = f * f * (3.0f - 2.0f * f);
        SetRotation(m_Start + f * (GetTarget() - m_Start));
    }
    AddTime(ms);
}

void ModifierRotation::EndModifier()
{
    m_Elapsed = m_Duration;
    // A continuous turn goes back to its start angle, since its m_End is a direction and not an
    // angle.
    SetRotation(m_Continuous ? m_Start : GetTarget());
    Modifier::EndModifier();
}

void ModifierRotation::SetRotation(float angle)
{
    if (GraphicsSettings* const settings = GetClientSettings(GetClient()))
        settings->SetRotation(angle);
}

float ModifierRotation::GetTarget() const
{
    return HasFlag(eModifierFlag::Relative) ? m_Start + m_End : m_End;
}

std::string ModifierRotation::ToString() const
{
    std::string text = Modifier::ToString();
    if (m_Continuous)
        text += "Continuously rotating";
    else
        text += "[" + Utils::ToString(m_Start, 2, false) + " -> " +
                Utils::ToString(GetTarget(), 2, false) + "]";
    return text + " in " + Utils::ToString(m_Duration) + "ms; ";
}

float ModifierRotation::ContinuousAngle() const
{
    // A turn of no time has no speed: the rotation stays at its start.
    if (m_Duration <= 0)
        return m_Start;
    // At 250 of 1000 ms this adds a quarter turn, about 1.57, or subtracts it when m_End is -1.
    return m_Start +
           TWO_PI * m_End * static_cast<float>(m_Elapsed) / static_cast<float>(m_Duration);
}

void ModifierRotation::AddTime(int ms)
{
    // Summed in 64 bits so that the addition cannot overflow before the range checks below.
    long long elapsed = static_cast<long long>(m_Elapsed) + ms;
    // An endless turn outlives the 32-bit count; whole turns change no angle.
    if (m_Continuous && elapsed > INT_MAX && m_Duration > 0)
        elapsed %= m_Duration;
    // A timed run is clamped instead of wrapped; INT_MAX still counts as having reached any
    // duration, so the run can end.
    m_Elapsed =
        elapsed > INT_MAX ? INT_MAX : elapsed < INT_MIN ? INT_MIN : static_cast<int>(elapsed);
}

} // namespace Orv2
