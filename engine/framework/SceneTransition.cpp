#include "engine/framework/SceneTransition.h"

#include "engine/framework/SceneManager.h"
#include "engine/io/ObjectInitializer.h"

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
    if (m_Source)
        m_Source->OnDeactivate();
    if (m_Destination)
        m_Destination->OnActivate();
}

void SceneTransition::GotoNextScene()
{
    if (SceneManager::g_Instance)
        SceneManager::g_Instance->EnterScene(m_Destination);
}

void SceneTransition::OnLoaded(BaseObject* target, BaseObject*)
{
    if (auto* const transition = CheckCast<SceneTransition>(target))
        transition->GotoNextScene();
}

} // namespace Orv2
