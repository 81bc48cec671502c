#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/iInstance.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyVector.h"

#include <set>
#include <string>

namespace Orv2 {

/// Loads the game's data stores, fills the string table from them, applies the "setup"
/// templates and keeps the scene, dialog and blueprint descriptions by name, from which
/// it builds new objects through the object factory. Main thread only.
class DataManager : public BaseObject, public iInstance<DataManager> {
public:
    DataManager();
    DataManager(DataManager const&) = delete;
    DataManager& operator=(DataManager const&) = delete;

    /// Appends a store file; files load in the order they were added.
    void AddFile(std::string const& file);
    OrvVector<std::string> const& GetFiles() const { return m_Files; }

    /// Loads every store again and rebuilds the descriptions; afterwards only the
    /// descriptions and the string table hold data of the stores.
    virtual void Reload();
    void LoadStores();

    // New objects, with count 0, built from the description of that name; null after
    // the factory's message box when no description has that name.
    BaseObject* ConstructScene(std::string const& name);
    BaseObject* ConstructDialog(std::string const& name);
    /// Also null, after a message box, for a blueprint that would be built inside itself.
    BaseObject* ConstructBlueprintObject(std::string const& name);

    PropertyNode* GetBlueprints() const { return m_Blueprints; }
    /// The blueprint node of that name, or null (no message box: asking is allowed).
    PropertyNode* GetBlueprint(std::string const& name) const;
    PropertyNode* GetDialogs() const { return m_Dialogs; }
    PropertyNode* GetScenes() const { return m_Scenes; }

private:
    static BaseObject* Construct(PropertyNode const* descriptions, std::string const& name);

    OrvVector<std::string> m_Files;
    SmartPtr<PropertyNode> m_Blueprints;
    SmartPtr<PropertyNode> m_Dialogs;
    SmartPtr<PropertyNode> m_Scenes;
    SmartPtr<PropertyVector> m_Stores;
    bool m_KeepComments = false;
    /// The names of the blueprints whose objects are being built right now.
    std::set<std::string> m_BlueprintsInProgress;
};

} // namespace Orv2
