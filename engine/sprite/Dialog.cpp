#include "engine/sprite/Dialog.h"

#include "engine/core/Platform.h"
#include "engine/core/iGuiMethod.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceManager.h"

#include <cmath>

namespace Orv2 {

namespace {

ObjectInitializer const g_ObjectInitializer("Dialog", &Dialog::OnData);

GameNode* BuildComponent(AbstractProperty* entry)
{
    if (!entry || entry->IsComment())
        return nullptr;
    BaseObject* const object = ObjectFactory::Instance()->CreateObject(entry);
    if (!object)
        return nullptr;
    if (GameNode* const node = CheckCast<GameNode>(object))
        return node;
    Platform::OutputDebugString("\"" + entry->GetType() + "\" does not describe a component\n", std::string());
    object->AddRef();
    object->Release();
    return nullptr;
}

void BindSubtree(GameNode* node, Dialog* dialog)
{
    if (auto* const slot = static_cast<iGuiMethod*>(node->QueryInterface(iGuiMethod::rtti))) {
        if (!slot->GetMethod())
            slot->SetTargetAndMethod(dialog, &Dialog::HandleCommand_Callback);
    }
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling())
        BindSubtree(child, dialog);
}

} // namespace

Dialog::Dialog(AbstractProperty* description) : Sprite(description)
{
    SetExclusive(true);
    SetChildrenInputActive(false);
    m_Components = new GameNode(std::string());
    GameTree::LinkNodeUnder(this, m_Components);
    if (description) {
        m_Definition = description->ToNode();
        if (m_Definition->HasProperty(PROP_VEC_COMPONENTS))
            AddComponents(m_Definition->GetVector(PROP_VEC_COMPONENTS), true);
        SetProperties(m_Definition);
    }
    SetupMetatableForObject("orvx.Dialog", "orvx.Sprite", nullptr, "Dialog", nullptr);
}

Dialog::~Dialog() = default;

BaseObject* Dialog::OnData(AbstractProperty* data)
{
    return new Dialog(data);
}

Interface* Dialog::QueryInterface(RTTI const& record)
{
    if (&record == &iInputListener::rtti)
        return static_cast<iInputListener*>(this);
    return Sprite::QueryInterface(record);
}

void Dialog::SetProperties(PropertyNode* node)
{
    if (node->HasProperty(PROP_MOVABLE))
        m_Movable = node->GetValue(PROP_MOVABLE)->ToBoolean();
    if (node->HasProperty(PROP_AUTOCENTER))
        m_AutoCenter = node->GetValue(PROP_AUTOCENTER)->ToBoolean();
}

void Dialog::OnActivate()
{
    if (m_Definition && m_Definition->HasProperty(PROP_BACKGROUND) && m_Definition->HasProperty(PROP_SECTION)) {
        if (ResourceManager* const resources = ResourceManager::g_Instance)
            SetImage(resources->GetImage(m_Definition->GetPropString(PROP_BACKGROUND),
                                         m_Definition->GetPropString(PROP_SECTION)));
    }
    if (m_AutoCenter && GameWindow::g_Instance) {
        SetLocation(std::floor((static_cast<float>(GameWindow::g_Instance->GetWidth()) - GetWidth()) / 2.0f),
                    std::floor((static_cast<float>(GameWindow::g_Instance->GetHeight()) - GetHeight()) / 2.0f));
    }
    SetChildrenInputActive(true);
}

void Dialog::OnDeactivate()
{
    SetChildrenInputActive(false);
}

void Dialog::AddComponent(GameNode* node, bool bind)
{
    GameTree::LinkNodeUnder(m_Components, node);
    if (bind)
        BindSubtree(node, this);
}

void Dialog::AddComponents(PropertyVector* components, bool bind)
{
    for (auto const& entry : components->GetElements()) {
        if (GameNode* const node = BuildComponent(entry))
            AddComponent(node, bind);
    }
}

void Dialog::HandleCommand_Callback(BaseObject* target, BaseObject* sender)
{
    auto* const dialog = CheckCast<Dialog>(target);
    if (!dialog)
        return;
    std::string command;
    if (auto const* const sprite = CheckCast<Sprite>(sender))
        command = sprite->GetCommand().empty() ? sprite->GetName() : sprite->GetCommand();
    else if (auto const* const node = CheckCast<GameNode>(sender))
        command = node->GetName();
    dialog->HandleCommand(command, sender);
}

} // namespace Orv2
