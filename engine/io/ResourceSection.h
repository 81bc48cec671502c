#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/ResourceObject.h"

#include <map>
#include <string>

namespace Orv2 {

class AbstractProperty;
class PropertyNode;

/// A named group of resource objects, each under an identifier unique in the
/// section: the unit in which the game loads and unloads its assets. Plain
/// calls without locks: the resource manager serialises access.
class ResourceSection : public BaseObject {
    ORV_RTTI("ResourceSection", &BaseObject::rtti)
public:
    using ObjectMap = std::map<std::string, SmartPtr<ResourceObject>>;

    ResourceSection(std::string const& name, bool autoLoad);
    /// Built from a section node: "name", "auto", and one object per child node,
    /// made by the object factory from the child's type.
    explicit ResourceSection(AbstractProperty* sectionNode);

    /// Reads "name" and "auto", each only when present.
    void SetProperties(PropertyNode* node);

    /// Both take a reference; an object already under the identifier is released.
    /// A null object is not stored.
    void AddResource(std::string const& id, ResourceObject* object);
    void InsertResource(std::string const& id, ResourceObject* object);
    bool HasResource(std::string const& id) const;
    /// Null when the identifier is not present.
    ResourceObject* GetResource(std::string const& id) const;

    int GetUnitsTotal() const;
    int GetUnitsLoaded() const;
    /// Every object has finished its load attempt; true when empty.
    bool IsLoaded() const;
    /// The first unfinished object in identifier order; null while not started.
    ResourceObject* GetObjectToLoad() const;

    std::string ToString() const override;

    std::string const& GetName() const { return m_Name; }
    bool IsAuto() const { return m_Auto; }
    bool HasStarted() const { return m_Started; }
    /// Queued for loading; never cleared.
    void SetStarted() { m_Started = true; }
    ObjectMap const& GetObjects() const { return m_Objects; }

private:
    ObjectMap m_Objects;
    std::string m_Name;
    bool m_Auto = false;
    bool m_Started = false;
};

} // namespace Orv2
