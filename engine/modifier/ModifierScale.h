#pragma once

#include "engine/modifier/ModifierFraction.h"

namespace Orv2 {

/// Tweens the scale of its client's per-draw settings in one run. A client without
/// per-draw settings is left unchanged.
class ModifierScale : public ModifierFraction {
    ORV_RTTI("ModifierScale", &ModifierFraction::rtti)
public:
    /// Both axes from `from` to `to`.
    ModifierScale(float from, float to, int ms, bool easeInOut);
    ModifierScale(float fromX, float fromY, float toX, float toY, int ms, bool easeInOut);
    /// From the client's scale when it starts (1 until then) to (toX, toY), or by
    /// (toX, toY) when relative.
    ModifierScale(float toX, float toY, int ms, bool relative, bool easeInOut);

    /// Reads the start from the client when it starts from the client.
    void OnInitialize() override;
    void Tick(int ms) override;
    /// Ends the run and applies the end scale.
    void EndModifier() override;

    /// Writes the axes this modifier scales to the client's per-draw settings.
    void SetScale(float x, float y);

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
    bool m_ScaleX = true;
    bool m_ScaleY = true;
};

} // namespace Orv2
