/*
 * Steps a clock through four phases and writes the alpha that belongs to the current one. Tick
 * first lets AdvancePhases use up the elapsed time, then either ends the blink at its cycle limit
 * or applies the alpha. It adds its own ms last.
 */
#include "engine/modifier/ModifierBlink.h"

#include "engine/modifier/ClientSettings.h"

#include <climits>

namespace Orv2 {

ModifierBlink::ModifierBlink(float alphaA, float alphaB, int fadeToB, int fadeToA, int holdB,
                             int holdA, int maxCycles)
    : m_AlphaA(alphaA), m_AlphaB(alphaB), m_Current(alphaA), m_FadeToB(fadeToB),
      m_FadeToA(fadeToA), m_HoldB(holdB), m_HoldA(holdA), m_MaxCycles(maxCycles)
{
}

void ModifierBlink::Tick(int ms)
{
    // Phases that all take no time would be stepped through for ever.
    if (m_FadeToB == 0 && m_FadeToA == 0 && m_HoldB == 0 && m_HoldA == 0) {
        m_Current = m_AlphaA;
        EndModifier();
        return;
    }
    AdvancePhases();
    // A cycle is counted when the fade to A is over, so a limit of 1 ends without a hold at A.
    // EndModifier does not touch m_Current, so it is set here.
    if (m_MaxCycles > 0 && m_Cycles >= m_MaxCycles) {
        m_Current = m_AlphaA;
        EndModifier();
        return;
    }
    // AdvancePhases leaves m_Elapsed below m_PhaseLength, so the divisor is never 0.
    float const progress = static_cast<float>(m_Elapsed) / static_cast<float>(m_PhaseLength);
    switch (m_Phase) {
    case 0:
        m_Current = m_AlphaA;
        break;
    case 1:
        m_Current = m_AlphaA + progress * (m_AlphaB - m_AlphaA);
        break;
    case 2:
        m_Current = m_AlphaB;
        break;
    default:
        m_Current = m_AlphaB + progress * (m_AlphaA - m_AlphaB);
        break;
    }
    UpdateAlpha(m_Current);
    m_Elapsed += static_cast<std::uint32_t>(ms);
}

void ModifierBlink::EndModifier()
{
    Modifier::EndModifier();
    UpdateAlpha(m_AlphaA);
}

void ModifierBlink::UpdateAlpha(float alpha)
{
    // Entries are used without a null check, so a target must not be null.
    if (!m_Targets.empty()) {
        for (int i = 0; i < m_Targets.size(); ++i)
            m_Targets[i]->SetAlpha(alpha);
        return;
    }
    if (GraphicsSettings* const settings = GetClientSettings(GetClient()))
        settings->SetAlpha(alpha);
}

void ModifierBlink::AdvancePhases()
{
    // Phase 0 begins with length 0, so the first tick moves straight on to the fade to B. Excess
    // time carries over: 120 ms in a fade of 100 leave 20 for the hold at B. A phase of length 0
    // is passed over.
    while (m_Elapsed >= m_PhaseLength) {
        m_Elapsed -= m_PhaseLength;
        m_Phase = (m_Phase + 1) % 4;
        switch (m_Phase) {
        case 0:
            // The count stops at INT_MAX, because an endless blink could otherwise overflow it.
            if (m_Cycles < INT_MAX)
                ++m_Cycles;
            m_PhaseLength = static_cast<std::uint32_t>(m_HoldA);
            break;
        case 1:
            m_PhaseLength = static_cast<std::uint32_t>(m_FadeToB);
            break;
        case 2:
            m_PhaseLength = static_cast<std::uint32_t>(m_HoldB);
            break;
        default:
            m_PhaseLength = static_cast<std::uint32_t>(m_FadeToA);
            break;
        }
    }
}

} // namespace Orv2
