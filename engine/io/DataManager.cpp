#include "engine/io/DataManager.h"

#include "engine/core/Platform.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyStore.h"

namespace Orv2 {

namespace {

// Factory functions may change the node they were read from, so walks work on a copy.
PropertyNode::ChildList InNameOrder(PropertyNode const* node)
{
    PropertyNode::ChildList children;
    for (auto const& entry : node->GetNamedChildren())
        children.push_back(entry.second);
    return children;
}

bool IsDescriptionNode(AbstractProperty const* child)
{
    if (!child->IsNode())
        return false;
    std::string const& name = child->GetName();
    return name == PROP_NODE_SETUPS || name == PROP_NODE_BLUEPRINTS || name == PROP_NODE_DIALOGS ||
           name == PROP_NODE_SCENES;
}

void CollectDescriptions(PropertyNode const* from, PropertyNode* into)
{
    for (auto const& description : InNameOrder(from))
        into->InsertProperty(description);
}

} // namespace

DataManager::DataManager()
    : m_Blueprints(new PropertyNode(std::string(), std::string())),
      m_Dialogs(new PropertyNode(std::string(), std::string())),
      m_Scenes(new PropertyNode(std::string(), std::string())),
      m_Stores(new PropertyVector(std::string()))
{
}

void DataManager::AddFile(std::string const& file)
{
    m_Files.push_back(file);
}

void DataManager::Reload()
{
    m_Stores->Clear();
    LoadStores();
    m_Stores->Clear();
}

void DataManager::LoadStores()
{
    m_Blueprints->Clear();
    m_Dialogs->Clear();
    m_Scenes->Clear();

    OrvVector<SmartPtr<PropertyStore>> stores;
    for (auto const& file : m_Files) {
        SmartPtr<PropertyStore> const store(new PropertyStore(file));
        store->SetCondenseWhiteSpace(false);
        store->SetKeepComments(m_KeepComments);
        // A store that fails stays empty; the store itself reports why.
        store->Load();
        m_Stores->InsertProperty(store);
        stores.push_back(store);
    }

    // The order is the data's contract: every store's templates are registered before
    // any store is set up, and "properties" is parsed after the templates were applied.
    for (auto const& store : stores) {
        for (auto const& child : InNameOrder(store)) {
            if (!IsDescriptionNode(child))
                PropertyNode::ParseObject(child);
        }
    }
    for (auto const& store : stores)
        store->GetNode(PROP_NODE_SETUPS)->Parse();
    for (auto const& store : stores)
        store->Setup();
    for (auto const& store : stores)
        store->GetNode(PROP_NODE_PROPERTIES)->Parse();
    for (auto const& store : stores) {
        CollectDescriptions(store->GetNode(PROP_NODE_BLUEPRINTS), m_Blueprints);
        CollectDescriptions(store->GetNode(PROP_NODE_DIALOGS), m_Dialogs);
        CollectDescriptions(store->GetNode(PROP_NODE_SCENES), m_Scenes);
    }
}

BaseObject* DataManager::Construct(PropertyNode const* descriptions, std::string const& name)
{
    // Held while the factory runs: a factory function may reload the descriptions.
    SmartPtr<PropertyNode> const description(descriptions->GetNode(name));
    return ObjectFactory::Instance()->CreateObject(description);
}

BaseObject* DataManager::ConstructScene(std::string const& name)
{
    return Construct(m_Scenes, name);
}

BaseObject* DataManager::ConstructDialog(std::string const& name)
{
    return Construct(m_Dialogs, name);
}

BaseObject* DataManager::ConstructBlueprintObject(std::string const& name)
{
    // A blueprint that names itself, directly or through the blueprints it is built
    // from, would otherwise recurse until the stack runs out.
    if (!m_BlueprintsInProgress.insert(name).second) {
        Platform::OrvMessageBox("Blueprint is built inside itself: " + name + "\n", std::string(),
                                MESSAGESTYLE_OK, nullptr);
        return nullptr;
    }
    BaseObject* const object = Construct(m_Blueprints, name);
    m_BlueprintsInProgress.erase(name);
    return object;
}

PropertyNode* DataManager::GetBlueprint(std::string const& name) const
{
    if (m_Blueprints.IsNull() || !m_Blueprints->HasProperty(name))
        return nullptr;
    AbstractProperty* const blueprint = m_Blueprints->GetProperty(name);
    return blueprint && blueprint->IsNode() ? blueprint->ToNode() : nullptr;
}

} // namespace Orv2
