/*
 * Switches scenes in two steps: EnterScene only records a request, and a later OnUpdate carries it
 * out. Without a transition the new scene is activated, the old one left, the new one entered and
 * the old one deactivated, in that order. With a transition the change takes two rounds: the
 * transition becomes current first, deactivates the source and activates the destination itself,
 * then asks for the destination. Requests and transitions that arrive while it runs wait in the
 * held members and move to the normal ones when it ends.
 */
#include "engine/framework/SceneManager.h"

#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/InputHandler.h"
#include "engine/io/DataManager.h"

namespace Orv2 {

namespace {

// The purge unlinks it from the node tree and its container from the animation tree.
void Drop(SceneTransition* transition)
{
    transition->SetObsolete(true);
    transition->GetModifierContainer()->SetObsolete(true);
}

} // namespace

SceneManager::SceneManager()
    : m_ScenesNode(new GameNode(std::string("ScenesNode"))),
      m_ModifierContainer(new ModifierContainer("Scene Manager", false))
{
    if (GameTree::g_Instance)
        GameTree::LinkNodeUnder(GameTree::g_Instance, m_ScenesNode);
    if (GameNode::g_ScriptHooks.publishGlobal && m_ScenesNode->GetScriptRef() != GameNode::NO_SCRIPT_REF)
        GameNode::g_ScriptHooks.publishGlobal(m_ScenesNode, "scenes");
    if (AnimTree::g_Instance)
        AnimTree::LinkNodeUnder(AnimTree::g_Instance, m_ModifierContainer);
}

SceneManager::~SceneManager()
{
    // A pending modifier may hold its own scene (a script's command for it), and the scene
    // holds its container: no frame runs after this to end them, and the animation tree's
    // release stops at the container the scene still holds. They are dropped, not run.
    for (Modifier* container = m_ModifierContainer->GetFirstChild(); container;
         container = container->GetNextSibling())
        AnimTree::ReleaseChildren(container);
    m_ScenesNode->SetObsolete(true);
    m_ModifierContainer->SetObsolete(true);
    m_PreviousScene = nullptr;
    m_CurrentScene = nullptr;
    m_NextScene = nullptr;
    m_Transition = nullptr;
    m_HeldScene = nullptr;
    m_HeldTransition = nullptr;
    m_ScenesNode = nullptr;
    m_ModifierContainer = nullptr;
    m_Scenes.clear();
}

Scene* SceneManager::CreateScene(std::string const& descriptionName, std::string const& name)
{
    DataManager* const data = DataManager::g_Instance;
    BaseObject* const built = data ? data->ConstructScene(descriptionName) : nullptr;
    if (!built)
        return nullptr;
    Scene* const scene = CheckCast<Scene>(built);
    if (!scene) {
        built->AddRef();
        built->Release();
        return nullptr;
    }
    scene->SetName(name.empty() ? descriptionName : name);
    m_Scenes.push_back(SmartPtr<Scene>(scene));
    GameTree::LinkNodeUnder(m_ScenesNode, scene);
    AnimTree::LinkNodeUnder(m_ModifierContainer, scene->GetModifierContainer());
    return scene;
}

Scene* SceneManager::GetScene(std::string const& name) const
{
    for (SmartPtr<Scene> const& scene : m_Scenes) {
        if (scene->GetName() == name)
            return scene;
    }
    return nullptr;
}

bool SceneManager::TransitionRuns() const
{
    // A set m_Transition is not enough: it is filled from creation on, and the transition runs
    // only once it is the current scene too.
    return m_Transition && m_CurrentScene.Get() == m_Transition.Get();
}

void SceneManager::EnterScene(Scene* scene)
{
    // Finishing early would skip the destination's activation and the source's deactivation.
    bool const handOver = m_Transition && m_Transition->IsEnding() && scene == m_Transition->GetDestinationScene();
    if (TransitionRuns() && !handOver) {
        // Only the latest request is held: asking for A and then B during a transition leaves B,
        // and a null request replaces an earlier one as well.
        m_HeldScene = scene;
        m_HoldsScene = true;
        return;
    }
    m_NextScene = scene;
}

SceneTransition* SceneManager::CreateSceneTransition(std::string const& descriptionName)
{
    DataManager* const data = DataManager::g_Instance;
    BaseObject* const built = data ? data->ConstructScene(descriptionName) : nullptr;
    if (!built)
        return nullptr;
    SceneTransition* const transition = CheckCast<SceneTransition>(built);
    if (!transition) {
        built->AddRef();
        built->Release();
        return nullptr;
    }
    // While transition A runs, creating B fills the held slot and leaves A alone; creating C after
    // that drops B and takes its place.
    SmartPtr<SceneTransition>& slot = TransitionRuns() ? m_HeldTransition : m_Transition;
    if (slot)
        Drop(slot);
    slot = transition;
    GameTree::LinkNodeUnder(m_ScenesNode, transition);
    AnimTree::LinkNodeUnder(m_ModifierContainer, transition->GetModifierContainer());
    return transition;
}

Scene* SceneManager::GetCurrentMainScene() const
{
    if (auto const* const transition = CheckCast<SceneTransition>(m_CurrentScene.Get()))
        return transition->GetDestinationScene();
    return m_CurrentScene;
}

void SceneManager::EnterScene(std::string const& name)
{
    EnterScene(GetScene(name));
}

void SceneManager::RemoveScene(Scene* scene)
{
    if (!scene)
        return;
    // Keeps the scene alive while it is marked and unlisted. m_CurrentScene and m_NextScene hold
    // references of their own, so a scene that is current or already requested survives its
    // removal from the list.
    SmartPtr<Scene> const keep(scene);
    scene->SetObsolete(true);
    m_Scenes.remove(keep);
}

void SceneManager::RemoveScene(std::string const& name)
{
    RemoveScene(GetScene(name));
}

void SceneManager::OnUpdate(int)
{
    // Runs backwards so that erasing entry i does not shift the entries still to be visited.
    // RemoveScene unlists at once, so this finds scenes marked obsolete by other means.
    for (int i = m_Scenes.size() - 1; i >= 0; --i) {
        if (m_Scenes[i]->IsObsolete() && m_Scenes[i]->GetState() != Scene::STATE_CURRENT)
            m_Scenes.erase(m_Scenes.begin() + i, m_Scenes.begin() + i + 1);
    }
    if (!m_CurrentScene) {
        if (m_NextScene)
            GotoNextScene();
    } else if (m_CurrentScene->GetState() == Scene::STATE_CURRENT && m_NextScene) {
        GotoNextScene();
        DeactivatePrevScene();
    }
}

void SceneManager::GotoNextScene()
{
    // The request is taken and cleared before any handler runs, so that an EnterScene call from
    // OnActivate, OnLeave or OnEnter leaves a new request for a later update instead of being
    // wiped here.
    SmartPtr<Scene> scene = m_NextScene;
    m_NextScene = nullptr;
    // Has to be read before m_Transition is replaced below, because the answer depends on it and
    // is needed again after the switch.
    bool const finishing = TransitionRuns();
    if (finishing) {
        // The transition has activated its destination already.
        Drop(m_Transition);
        m_Transition = m_HeldTransition;
        m_HeldTransition = nullptr;
        // A held request for the destination is fulfilled by this change.
        if (m_HoldsScene && m_HeldScene.Get() != scene.Get())
            m_NextScene = m_HeldScene;
        m_HeldScene = nullptr;
        m_HoldsScene = false;
    } else if (m_Transition) {
        // The requested scene becomes the transition's destination and the transition takes its
        // place as the scene to enter. The source is null when no scene was current.
        m_Transition->InitWithScenes(m_CurrentScene, scene);
        scene = m_Transition.Get();
    }
    m_PreviousScene = m_CurrentScene;
    m_CurrentScene = scene;
    // Transitions are not published, so while one runs the script global "scene" is not moved to
    // it; the destination is published when it is entered itself.
    if (GameNode::g_ScriptHooks.publishGlobal && scene->GetScriptRef() != GameNode::NO_SCRIPT_REF &&
        !CheckCast<SceneTransition>(scene.Get()))
        GameNode::g_ScriptHooks.publishGlobal(scene, "scene");
    if (!finishing)
        scene->OnActivate();
    if (m_PreviousScene)
        m_PreviousScene->OnLeave();
    scene->OnEnter();
    scene->SetState(Scene::STATE_CURRENT);
}

void SceneManager::DeactivatePrevScene()
{
    if (!m_PreviousScene || m_PreviousScene->GetState() != Scene::STATE_CURRENT)
        return;
    // Done even when a transition has just started and the deactivation below is left to it, so no
    // input state lingers in the scene being left.
    InputHandler::ResetInputStateOfChildren(m_PreviousScene);
    // A transition that has just started still shows the scene it leaves.
    if (!m_Transition || m_CurrentScene.Get() != m_Transition.Get())
        m_PreviousScene->OnDeactivate();
    // Set only for the length of a change; clearing it gives up the manager's last hold on a
    // finished transition.
    m_PreviousScene = nullptr;
}

} // namespace Orv2
