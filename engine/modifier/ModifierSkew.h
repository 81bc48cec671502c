#pragma once

#include "engine/modifier/ModifierFraction.h"

namespace Orv2 {

/// Tweens the skew of its client's per-draw settings in one run. A client without
/// per-draw settings is left unchanged.
class ModifierSkew : public ModifierFraction {
    ORV_RTTI("ModifierSkew", &ModifierFraction::rtti)
public:
    /// Both axes from `from` to `to`.
    ModifierSkew(float from, float to, int ms, bool easeInOut);
    ModifierSkew(float fromX, float fromY, float toX, float toY, int ms, bool easeInOut);
    /// From the client's skew when it starts (1 until then) to (toX, toY), or by
    /// (toX, toY) when relative.
    ModifierSkew(float toX, float toY, int ms, bool relative, bool easeInOut);

    /// Reads the start from the client when it starts from the client.
    void OnInitialize() override;
    void Tick(int ms) override;
    /// Ends the run and applies the end skew.
    void EndModifier() override;

    /// Writes the axes this modifier skews to the client's per-draw settings.
    void SetSkew(float x, float y);

    float GetStartX() const { return m_StartX; }
    float GetStartY() const { return m_StartY; }
    /// The end values, offsets added to the start when relative.
    float GetEndX() const;
    float GetEndY() const;

private:
    float m_StartX;
    float m_StartY;
    float m_EndX;
    float m_EndY;
    bool m_SkewX = true;
    bool m_SkewY = true;
};

} // namespace Orv2
