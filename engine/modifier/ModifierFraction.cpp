/*
 * Adds up time, splits it into runs and maps the position in the current run to m_Fraction. The
 * last run ends through the virtual EndModifier, so a derived override runs inside this Tick,
 * before the derived Tick continues.
 */
#include "engine/modifier/ModifierFraction.h"

#include "engine/core/Utils.h"

#include <climits>

namespace Orv2 {

ModifierFraction::ModifierFraction(int duration, int repeats, Redistribution redistribution)
    : m_Duration(duration),
      m_Repeats(repeats),
      m_Redistribution(redistribution ? redistribution : &ModifierFraction::RedistStraight)
{
}

void ModifierFraction::EndModifier()
{
    Modifier::EndModifier();
    m_Fraction = 1.0f;
    m_Elapsed = m_Duration;
}

void ModifierFraction::Tick(int ms)
{
    // A duration of 0 would divide by 0 below and, with endless repeats, never leave the loop.
    if (m_Duration <= 0) {
        OnDurationEnded(true);
        EndModifier();
        return;
    }
    long long const elapsed = static_cast<long long>(m_Elapsed) + ms;
    m_Elapsed = elapsed > INT_MAX ? INT_MAX : elapsed < INT_MIN ? INT_MIN : static_cast<int>(elapsed);
    // One long tick can finish several runs: duration 100, 3 repeats and 250 ms leave 50 elapsed,
    // 1 repeat and an input of 0.5.
    while (m_Elapsed >= m_Duration) {
        if (m_Repeats == 1) {
            OnDurationEnded(true);
            EndModifier();
            return;
        }
        m_Elapsed -= m_Duration;
        if (m_Repeats > 0)
            --m_Repeats;
        OnDurationEnded(false);
    }
    m_Fraction = m_Redistribution(static_cast<float>(m_Elapsed) / static_cast<float>(m_Duration));
}

void ModifierFraction::OnDurationEnded(bool)
{
}

float ModifierFraction::RedistStraight(float x)
{
    return x;
}

float ModifierFraction::RedistEaseInOut(float x)
{
    return x * x * (3.0f - 2.0f * x);
}

std::string ModifierFraction::ToString() const
{
    return Modifier::ToString() + "in " + Utils::ToString(m_Duration) + "ms; ";
}

} // namespace Orv2
