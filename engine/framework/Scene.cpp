/*
 * Carries a scene through its life: it is built closed, filled with its components at the first
 * activation, opened by OnEnter and closed again by OnDeactivate. Activation only prepares the
 * content, so a scene can be made ready before it is shown. The state is set to inactive here,
 * while the current state comes from outside through SetState. Dialogs live in m_Dialogs, which
 * holds a reference to each and serves the lookups by name; ConstructDialog only lists one, and
 * ActivateDialog has to follow before it is linked under the scene.
 */
#include "engine/framework/Scene.h"

#include "engine/framework/GameTree.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/DataManager.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyVector.h"

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("Scene", &Scene::OnData);

} // namespace

// A null description is accepted: the container then gets an empty name and the scene's own name
// is not set.
Scene::Scene(AbstractProperty* description)
    : Dialog(description),
      m_ModifierContainer(new ModifierContainer(description ? description->GetName() : std::string(), false))
{
    SetExclusive(false);
    SetInputActive(false);
    if (description)
        SetName(description->GetName());
    SetVisible(false);
    SetSuspended(true);
    m_ModifierContainer->SetPaused(true);
}

Scene::~Scene()
{
    // The animation tree can still link the container, so giving up this reference is not enough;
    // the mark lets the purge unlink it.
    m_ModifierContainer->SetObsolete(true);
}

BaseObject* Scene::OnData(AbstractProperty* data)
{
    return new Scene(data);
}

void Scene::OnActivate()
{
    // Leaving STATE_NEW makes the set-up a one-time step. OnDeactivate also ends in
    // STATE_INACTIVE, so a scene activated again keeps its components.
    if (m_State == STATE_NEW) {
        Initialize();
        m_State = STATE_INACTIVE;
    }
    Dialog::OnActivate();
    // The dialog opened the components; the scene takes input only once it is entered.
    SetInputActive(false);
}

void Scene::OnDeactivate()
{
    if (Renderer::g_Instance)
        Renderer::g_Instance->FlushManagedTextures();
    SetVisible(false);
    SetSuspended(true);
    m_ModifierContainer->SetPaused(true);
    SetInputActive(false);
    m_State = STATE_INACTIVE;
    Dialog::OnDeactivate();
}

void Scene::OnEnter()
{
    SetVisible(true);
    SetSuspended(false);
    m_ModifierContainer->SetPaused(false);
    SetInputActive(true);
}

void Scene::OnLeave()
{
    SetInputActive(false);
}

void Scene::Initialize()
{
    PropertyNode* const definition = GetDefinition();
    if (definition && definition->HasProperty(PROP_SCENE_COMPONENTS))
        AddComponents(definition->GetVector(PROP_SCENE_COMPONENTS), true);
}

bool Scene::HandleCloseMessage()
{
    return false;
}

Dialog* Scene::ConstructDialog(std::string const& type, std::string const& name)
{
    std::string const dialogName = name.empty() ? type : name;
    // The name decides, not the type: after ConstructDialog("Menu", "main"), a call with "Shop"
    // and "main" returns the Menu dialog.
    if (Dialog* const listed = GetDialog(dialogName))
        return listed;
    DataManager* const data = DataManager::g_Instance;
    BaseObject* const built = data ? data->ConstructDialog(type) : nullptr;
    if (!built)
        return nullptr;
    Dialog* const dialog = CheckCast<Dialog>(built);
    if (!dialog) {
        // Taking and giving back one reference destroys the object of the wrong type if nobody
        // else holds it.
        built->AddRef();
        built->Release();
        return nullptr;
    }
    dialog->SetName(dialogName);
    m_Dialogs.push_back(SmartPtr<Dialog>(dialog));
    return dialog;
}

void Scene::ActivateDialog(Dialog* dialog)
{
    GameTree::LinkNodeUnder(this, dialog);
    dialog->OnActivate();
}

Dialog* Scene::GetDialog(std::string const& name) const
{
    for (SmartPtr<Dialog> const& dialog : m_Dialogs) {
        if (dialog->GetName() == name)
            return dialog;
    }
    return nullptr;
}

bool Scene::HasDialog(Dialog const* dialog) const
{
    for (SmartPtr<Dialog> const& listed : m_Dialogs) {
        if (listed.Get() == dialog)
            return true;
    }
    return false;
}

void Scene::RemoveDialog(Dialog* dialog)
{
    if (!dialog)
        return;
    // The list may hold the last reference.
    SmartPtr<Dialog> const keep(dialog);
    dialog->OnDeactivate();
    dialog->SetObsolete(true);
    m_Dialogs.remove(keep);
}

void Scene::RemoveDialog(std::string const& name)
{
    // An unknown name gives null, which the other overload ignores.
    RemoveDialog(GetDialog(name));
}

} // namespace Orv2
