#pragma once

#include "engine/core/SmartPtr.h"
#include "source/scenes/SceneVarnel5.h"

#include <string>

namespace Orv2 {
class SoundNode;
}

namespace Varnel5 {

/// The main menu: greets the current player, opens the player, help and settings dialogs,
/// asks before quitting and starts the story, the blitz mode and the trophy room. It
/// removes itself from the scene manager when it is left, so every visit is a fresh scene.
class SceneSelection : public SceneVarnel5 {
    ORV_RTTI("SceneSelection", &SceneVarnel5::rtti)
public:
    explicit SceneSelection(Orv2::AbstractProperty* description);
    ~SceneSelection() override;

    /// Factory function of the type name "SceneSelection".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// Passes "REMOVE_PLAYER_YES" on to the open player selection; ignores everything else.
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;
    /// Starts the projector and the menu music, asks for a first player when there is
    /// none, starts the scripts' animations and the background loading of the next scenes.
    void OnActivate() override;
    /// Stops the projector, then leaves the scene manager for good.
    void OnDeactivate() override;
    /// The data's components, the more-games components and the button bindings.
    void Initialize() override;

    /// The welcome text, one space and the current player's name (nothing without players).
    void UpdatePlayerInfo();

    static void OnNameChangeClick(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    static void OnHowtoplayClick(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    static void OnSettingsClick(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    static void OnButtonTrophyClick(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    static void OnStartBlitz(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    static void OnStartAttic(Orv2::BaseObject* target, Orv2::BaseObject* sender);

    Orv2::SoundNode* GetProjectorSound() const { return m_ProjectorSound; }

private:
    void OpenDialog(char const* name);

    Orv2::SmartPtr<Orv2::SoundNode> m_ProjectorSound;
};

} // namespace Varnel5
