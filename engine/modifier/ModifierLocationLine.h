#pragma once

#include "engine/modifier/ModifierLocation.h"

namespace Orv2 {

/// Moves its client along a straight line in one run.
class ModifierLocationLine : public ModifierLocation {
    ORV_RTTI("ModifierLocationLine", &ModifierLocation::rtti)
public:
    /// From the client's position when it starts ((0, 0) until then) to (x, y), or by
    /// (x, y) when relative.
    ModifierLocationLine(float x, float y, int ms, bool relative, bool easeInOut);
    ModifierLocationLine(float x0, float y0, float x1, float y1, int ms, bool easeInOut);

    /// Reads the start from the client when it starts from the client.
    void OnInitialize() override;
    void Tick(int ms) override;
    /// Ends the run and moves the client to the target.
    void EndModifier() override;

    /// The target, an offset added to the start when relative.
    float GetTargetX() const;
    float GetTargetY() const;

private:
    float m_TargetX;
    float m_TargetY;
};

} // namespace Orv2
