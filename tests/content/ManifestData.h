#pragma once
// The generated data as the game loads it: every store and section file that the
// manifest names, through the data manager and the resource manager.

#include "tests/content/GeneratedData.h"
#include "tests/content/RoundDataNames.h"

#include "engine/framework/GameTree.h"
#include "engine/framework/Scene.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ContentTest {

inline char const* const MANIFEST_FILE = "properties/application.xml";

/// The "file" entries of the list of the manifest's command; empty when there is none.
inline std::vector<std::string> ManifestFiles(char const* command)
{
    std::vector<std::string> files;
    Orv2::SmartPtr<Orv2::PropertyStore> const manifest(new Orv2::PropertyStore);
    if (!manifest->Load(std::string(ORV_GENERATED_DATA_DIR) + "/" + MANIFEST_FILE))
        return files;
    for (Orv2::AbstractProperty* const element : manifest->GetVector("commands")->GetElements()) {
        Orv2::PropertyNode* const node = element->IsComment() ? nullptr : element->ToNode();
        if (!node || node->GetPropString("name") != command)
            continue;
        for (Orv2::AbstractProperty* const file : node->GetVector("files")->GetElements()) {
            if (!file->IsComment())
                files.push_back(file->ToNode()->GetPropString("file"));
        }
    }
    return files;
}

/// The string tables and the scene and dialog stores that the manifest names, loaded as the
/// game loads them.
inline void LoadManifestStores()
{
    Orv2::BasicProperties::CreateInstance();
    Orv2::GameTree::CreateInstance();
    Orv2::DataManager::CreateInstance();
    for (std::string const& file : ManifestFiles("datamanager"))
        Orv2::DataManager::g_Instance->AddFile(file);
    Orv2::DataManager::g_Instance->Reload();
}

inline void UnloadManifestStores()
{
    Orv2::DataManager::RemoveInstance();
    Orv2::GameTree::RemoveInstance();
    Orv2::BasicProperties::RemoveInstance();
}

class ManifestData : public GeneratedData {
protected:
    void SetUp() override
    {
        GeneratedData::SetUp();
        for (std::string const& file : ManifestFiles("resourcemanager")) {
            if (file != RESOURCE_FILE)
                manager->AddResourceFile(file);
        }
        manager->ParseResourceFiles();
        LoadManifestStores();
    }
    void TearDown() override
    {
        UnloadManifestStores();
        GeneratedData::TearDown();
    }

    /// The scene description of that name, built as a plain scene with those of its
    /// components whose types are linked in: the validator checks the data whether or not
    /// the classes that read it are there yet.
    Orv2::SmartPtr<Orv2::Scene> BuildScene(std::string const& name)
    {
        Orv2::PropertyNode* const node = Orv2::DataManager::g_Instance->GetScenes()->GetNode(name);
        if (!node->HasProperty("scenecomponents"))
            return Orv2::SmartPtr<Orv2::Scene>();
        Orv2::SmartPtr<Orv2::PropertyNode> const copy(node->Clone());
        Orv2::OrvVector<std::string> const known = Orv2::ObjectFactory::Instance()->GetListOfObjectTypes();
        Orv2::PropertyVector* const components = copy->GetVector("scenecomponents");
        std::vector<Orv2::AbstractProperty*> unknown;
        for (Orv2::AbstractProperty* const element : components->GetElements()) {
            if (std::find(known.begin(), known.end(), element->GetType()) == known.end())
                unknown.push_back(element);
        }
        for (Orv2::AbstractProperty* const element : unknown)
            components->RemoveProperty(element);
        m_Descriptions.push_back(copy);
        Orv2::SmartPtr<Orv2::Scene> const scene(new Orv2::Scene(copy));
        scene->Initialize();
        return scene;
    }

    std::vector<Orv2::SmartPtr<Orv2::PropertyNode>> m_Descriptions;

    static std::string SceneType(std::string const& name)
    {
        return Orv2::DataManager::g_Instance->GetScenes()->GetNode(name)->GetType();
    }
};

/// Every sprite below node, depth first.
inline void CollectSprites(Orv2::GameNode const* node, std::vector<Orv2::Sprite*>& sprites)
{
    for (Orv2::GameNode const* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* const sprite = Orv2::CheckCast<Orv2::Sprite>(const_cast<Orv2::GameNode*>(child)))
            sprites.push_back(sprite);
        CollectSprites(child, sprites);
    }
}

} // namespace ContentTest
