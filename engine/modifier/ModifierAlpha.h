#pragma once

#include "engine/modifier/ModifierFraction.h"

namespace Orv2 {

class GraphicsSettings;

/// Tweens the alpha of its client's per-draw settings in one run, with straight timing.
/// The settings are looked up once, when the client is set; a client without them is
/// left unchanged.
class ModifierAlpha : public ModifierFraction {
    ORV_RTTI("ModifierAlpha", &ModifierFraction::rtti)
public:
    ModifierAlpha(float from, float to, int ms);
    /// From the client's alpha when it starts (1 until then) to `to`, or by `to` when relative.
    ModifierAlpha(float to, int ms, bool relative);

    /// Keeps the node's per-draw settings, then sets the client.
    void SetClient(GameNode* node) override;
    /// Only keeps the settings that the alpha is read from and written to; they belong to
    /// no node.
    virtual void SetClient(GraphicsSettings* settings);

    void OnInitialize() override;
    void Tick(int ms) override;
    /// Ends the run and applies the end alpha.
    void EndModifier() override;

    float GetFrom() const { return m_From; }
    /// The end alpha, an offset added to the start when relative.
    float GetTarget() const;
    GraphicsSettings* GetSettings() const { return m_Settings; }

    /// The modifier text, then "[from -> target] ".
    std::string ToString() const override;

private:
    /// The kept settings, unless they came from a node that is no longer the client: the
    /// animation tree clears the client of a modifier whose node is destroyed, and the
    /// settings would then belong to a freed node.
    GraphicsSettings* LiveSettings() const;
    void SetAlpha(float alpha);

    float m_From;
    float m_To;
    GraphicsSettings* m_Settings = nullptr;
    GameNode* m_SettingsOwner = nullptr;
};

} // namespace Orv2
