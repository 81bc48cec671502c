/*
 * Passes the game from a source scene to a destination in two separate moves. ActivateNextScene
 * swaps which scene is active, and GotoNextScene asks the scene manager to make the destination
 * current. InitWithScenes has to come before OnActivate, which already uses the source. Derived
 * transitions build their timing from these calls, with IsHeldByLoading as the gate to poll each
 * frame.
 */
#include "engine/framework/SceneTransition.h"

#include "engine/framework/GameWindow.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskRender.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/ResourceManager.h"

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("SceneTransition", &SceneTransition::OnData);

} // namespace

SceneTransition::SceneTransition(AbstractProperty* description) : Scene(description)
{
}

BaseObject* SceneTransition::OnData(AbstractProperty* data)
{
    return new SceneTransition(data);
}

void SceneTransition::OnActivate()
{
    if (m_Source)
        m_Source->SetInputListenerActive(false);
    Scene::OnActivate();
}

void SceneTransition::InitWithScenes(Scene* source, Scene* destination)
{
    m_Source = source;
    m_Destination = destination;
}

void SceneTransition::ActivateNextScene()
{
    // The source is null when the transition leads into the first scene.
    if (m_Source)
        m_Source->OnDeactivate();
    if (m_Destination)
        m_Destination->OnActivate();
}

void SceneTransition::GotoNextScene()
{
    // Must be set before EnterScene: the manager checks IsEnding and would otherwise hold the
    // request, leaving the transition current.
    m_Ending = true;
    if (SceneManager::g_Instance)
        SceneManager::g_Instance->EnterScene(m_Destination);
}

void SceneTransition::OnLoaded(BaseObject* target, BaseObject*)
{
    if (auto* const transition = CheckCast<SceneTransition>(target))
        transition->GotoNextScene();
}

bool SceneTransition::IsHeldByLoading()
{
    ResourceManager* const resources = ResourceManager::g_Instance;
    if (!resources || resources->IsComplete())
        return false;
    if (!resources->HasStalled(LOADING_STALL_LIMIT_MS, "the transition \"" + GetName() + "\""))
        return true;
    // Without this the next IsHeldByLoading call would find loading incomplete again.
    resources->ClearLoadProgress();
    return false;
}

Image* SceneTransition::CreateSceneImage(Scene* scene)
{
    if (!scene || !Renderer::g_Instance || !GameWindow::g_Instance)
        return nullptr;
    Image* const image = Renderer::g_Instance->CreateImageUnmanaged(
        GameWindow::g_Instance->GetWidth(), GameWindow::g_Instance->GetHeight(), true, 1, 1);
    if (!image)
        return nullptr;
    SmartPtr<Graphics> const graphics(image->CreateGraphics());
    if (graphics && graphics->BeginBatch()) {
        // Drawing needs a visible scene. It is left hidden afterwards whatever it was before, so a
        // caller that still wants it on screen must show it again.
        scene->SetVisible(true);
        TaskRender::Render(scene, graphics);
        scene->SetVisible(false);
        graphics->EndBatch();
    }
    return image;
}

} // namespace Orv2
