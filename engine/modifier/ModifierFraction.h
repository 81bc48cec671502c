#pragma once

#include "engine/modifier/Modifier.h"

namespace Orv2 {

/// The base of every modifier that runs for a duration, once or several times, with its
/// progress mapped through a redistribution.
class ModifierFraction : public Modifier {
    ORV_RTTI("ModifierFraction", &Modifier::rtti)
public:
    using Redistribution = float (*)(float);

    /// duration 0 or less ends at the first tick; repeats 1 is one run, n > 1 n runs,
    /// 0 or less endless; a null redistribution is RedistStraight.
    ModifierFraction(int duration, int repeats, Redistribution redistribution);

    /// Sets the done bit, fraction 1 and elapsed to the duration.
    void EndModifier() override;
    void Tick(int ms) override;
    /// Called at the end of every run; final for the last one.
    virtual void OnDurationEnded(bool final);

    static float RedistStraight(float x);
    /// Slow at both ends: x^2 (3 - 2x).
    static float RedistEaseInOut(float x);

    int GetDuration() const { return m_Duration; }
    int GetElapsed() const { return m_Elapsed; }
    int GetRepeats() const { return m_Repeats; }
    float GetFraction() const { return m_Fraction; }
    /// Whether the current run has just ended: its end call has applied the end value.
    bool HasRunEnded() const { return m_Repeats >= 0 && m_Elapsed >= m_Duration; }

    /// The modifier text, then "in <duration>ms; ".
    std::string ToString() const override;

protected:
    int m_Duration;
    int m_Elapsed = 0;
    int m_Repeats;
    float m_Fraction = 0.0f;
    Redistribution m_Redistribution;
};

} // namespace Orv2
