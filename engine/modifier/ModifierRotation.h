#pragma once

#include "engine/modifier/Modifier.h"

namespace Orv2 {

/// Turns its client's per-draw settings: continuously, or in one timed run. Each tick
/// applies the angle for the time before it, so the first tick shows the start. A client
/// without per-draw settings is left unchanged.
class ModifierRotation : public Modifier {
    ORV_RTTI("ModifierRotation", &Modifier::rtti)
public:
    /// Turns for ever from startAngle, one full turn per msPerTurn, clockwise when increasing.
    ModifierRotation(int msPerTurn, bool increasing, float startAngle);
    /// From `from` to `to` radians in ms.
    ModifierRotation(float from, float to, int ms);
    /// From the client's rotation when it starts (0 until then) to angle, or by angle
    /// when relative.
    ModifierRotation(float angle, int ms, bool relative);

    void OnInitialize() override;
    void Tick(int ms) override;
    /// Applies the start (continuous) or the end angle, then sets the done bit.
    void EndModifier() override;

    /// Writes the rotation to the client's per-draw settings.
    void SetRotation(float angle);
    /// Eases a timed rotation in and out.
    void SetEaseInOut(bool easeInOut) { m_EaseInOut = easeInOut; }

    bool IsContinuous() const { return m_Continuous; }
    bool IsEaseInOut() const { return m_EaseInOut; }
    float GetStart() const { return m_Start; }
    /// The end angle of a timed rotation, an offset added to the start when relative.
    float GetTarget() const;
    int GetElapsed() const { return m_Elapsed; }
    int GetDuration() const { return m_Duration; }

    /// The modifier text, then "Continuously rotating" or "[start -> target]", then
    /// " in <duration>ms; ".
    std::string ToString() const override;

private:
    float ContinuousAngle() const;
    void AddTime(int ms);

    float m_Start;
    float m_End;
    int m_Elapsed = 0;
    int m_Duration;
    bool m_EaseInOut = false;
    bool m_Continuous;
};

} // namespace Orv2
