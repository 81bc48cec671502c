#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/iInstance.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneTransition.h"
#include "engine/framework/iTask.h"
#include "engine/modifier/ModifierContainer.h"

#include <string>

namespace Orv2 {

/// The task that owns the game's scenes and switches the current one. A change asked for
/// with EnterScene never happens inside that call but at the manager's next update, so a
/// scene can ask for its successor from its own handlers.
class SceneManager : public iTask, public iInstance<SceneManager> {
    ORV_RTTI("SceneManager", &iTask::rtti)
public:
    /// Links the scenes node under the node tree's root and its container under the
    /// animation tree's, where those exist.
    SceneManager();
    SceneManager(SceneManager const&) = delete;
    SceneManager& operator=(SceneManager const&) = delete;
    ~SceneManager() override;

    /// Drops obsolete scenes that are not current, then performs a pending change.
    void OnUpdate(int ms) override;

    /// The scene the data manager builds from that description, named name (or the
    /// description's name), listed and linked; null when it can't be built.
    Scene* CreateScene(std::string const& descriptionName, std::string const& name = std::string());
    Scene* GetScene(std::string const& name) const;
    /// Asks for the change at the next update; null (or an unknown name) cancels the request.
    /// While a transition runs, a request is held until the transition has ended, the
    /// transition's own request for its destination excepted; a held request for that
    /// destination is then fulfilled.
    void EnterScene(Scene* scene);
    void EnterScene(std::string const& name);
    /// Marks the scene obsolete and unlists it; a current scene stays current until the
    /// next change.
    void RemoveScene(Scene* scene);
    void RemoveScene(std::string const& name);
    /// The transition of the next change, built from the scene store, listed nowhere;
    /// without a description the next change goes without transition. One created while a
    /// transition runs serves the change after it. A transition replaced before it ran is
    /// dropped.
    SceneTransition* CreateSceneTransition(std::string const& descriptionName);
    /// The current scene, or a running transition's destination; null when none is current.
    Scene* GetCurrentMainScene() const;

    GameNode* GetScenesNode() const { return m_ScenesNode; }
    ModifierContainer* GetModifierContainer() const { return m_ModifierContainer; }
    Scene* GetNextScene() const { return m_NextScene; }
    Scene* GetPreviousScene() const { return m_PreviousScene; }
    /// The running transition, else the one of the next change.
    SceneTransition* GetTransition() const { return m_Transition; }
    OrvVector<SmartPtr<Scene>> const& GetScenes() const { return m_Scenes; }

private:
    bool TransitionRuns() const;
    void GotoNextScene();
    void DeactivatePrevScene();

    OrvVector<SmartPtr<Scene>> m_Scenes;
    SmartPtr<Scene> m_PreviousScene;
    SmartPtr<Scene> m_CurrentScene;
    SmartPtr<Scene> m_NextScene;
    SmartPtr<GameNode> m_ScenesNode;
    SmartPtr<ModifierContainer> m_ModifierContainer;
    SmartPtr<SceneTransition> m_Transition;
    // A request made while the transition ran; it becomes the next request once the
    // transition is over, so the scene is activated as every entered scene is.
    SmartPtr<Scene> m_HeldScene;
    bool m_HoldsScene = false;
    // A transition created while another ran: the transition of the held request.
    SmartPtr<SceneTransition> m_HeldTransition;
};

} // namespace Orv2
