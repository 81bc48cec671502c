#pragma once

#include "engine/core/OrvVector.h"
#include "engine/modifier/Modifier.h"

#include <cstdint>

namespace Orv2 {

class GraphicsSettings;

/// Blinks an alpha in cycles of four phases: fade to B, hold B, fade to A, hold A. It
/// writes to its targets, or to its client's per-draw settings when it has none. Each
/// tick applies the alpha for the time before it.
class ModifierBlink : public Modifier {
    ORV_RTTI("ModifierBlink", &Modifier::rtti)
public:
    /// maxCycles 0 or less blinks for ever. A blink whose four phases all take no time
    /// ends at its first tick.
    ModifierBlink(float alphaA, float alphaB, int fadeToB, int fadeToA, int holdB, int holdA,
                  int maxCycles);

    void Tick(int ms) override;
    /// Sets the done bit and applies alpha A.
    void EndModifier() override;

    /// Writes the alpha to every target, or to the client's per-draw settings when there
    /// are no targets.
    void UpdateAlpha(float alpha);

    /// The settings written instead of the client's; not counted, so they must outlive
    /// the blink or be removed. Whoever creates the blink may fill the list.
    OrvVector<GraphicsSettings*>& GetTargets() { return m_Targets; }
    int GetPhase() const { return m_Phase; }
    int GetCycles() const { return m_Cycles; }
    float GetCurrent() const { return m_Current; }

private:
    /// Moves on through the phases the elapsed time has used up.
    void AdvancePhases();

    std::uint32_t m_Elapsed = 0;
    std::uint32_t m_PhaseLength = 0;
    int m_Phase = 0;
    float m_AlphaA;
    float m_AlphaB;
    float m_Current;
    int m_FadeToB;
    int m_FadeToA;
    int m_HoldB;
    int m_HoldA;
    int m_Cycles = 0;
    int m_MaxCycles;
    OrvVector<GraphicsSettings*> m_Targets;
};

} // namespace Orv2
