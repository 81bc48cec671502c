/*
 * Groups resource objects under string identifiers and answers what the loading needs: the next
 * object to load, and the finished part of the total weight. A section is filled from a node
 * through the object factory, or by AddResource. GetObjectToLoad hands out nothing until
 * SetStarted, then one unfinished object at a time; the object's own finished flag moves the
 * search on, so the section keeps no position of its own.
 */
#include "engine/io/ResourceSection.h"

#include "engine/core/Platform.h"
#include "engine/io/AbstractProperty.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"

#include <climits>

namespace Orv2 {

namespace {

// Weights come from data: a sum never overflows, it stops at the limit.
int AddUnits(int sum, int units)
{
    // Added in 64 bits, so the sum itself can't wrap: 2147483647 + 80 makes 2147483727 and is cut
    // to 2147483647.
    long long const total = static_cast<long long>(sum) + units;
    if (total > INT_MAX)
        return INT_MAX;
    if (total < INT_MIN)
        return INT_MIN;
    return static_cast<int>(total);
}

} // namespace

ResourceSection::ResourceSection(std::string const& name, bool autoLoad) : m_Name(name), m_Auto(autoLoad) {}

ResourceSection::ResourceSection(AbstractProperty* sectionNode)
{
    if (!sectionNode)
        return;
    PropertyNode* const node = sectionNode->ToNode();
    // Read before the children, so that the diagnostic below can give the section's name.
    SetProperties(node);
    // A copy: a factory function may change the node it is built from.
    PropertyNode::ChildList const children = node->GetChildren();
    for (auto const& child : children) {
        if (!child->IsNode())
            continue;
        // Held, so that an object of another class is deleted again.
        SmartPtr<BaseObject> const object(ObjectFactory::Instance()->CreateObject(child));
        if (object.IsNull())
            continue;
        ResourceObject* const resource = CheckCast<ResourceObject>(object);
        if (!resource) {
            Platform::OutputDebugStringFormat("Resource section '%s': '%s' of type '%s' is no resource.\n",
                                              m_Name.c_str(), child->GetName().c_str(),
                                              child->GetType().c_str());
            continue;
        }
        // The map's own reference keeps the object once the local one goes. Of two children with
        // one name the later stays.
        InsertResource(child->GetName(), resource);
    }
}

void ResourceSection::SetProperties(PropertyNode* node)
{
    if (!node)
        return;
    if (node->HasProperty(PROP_NAME))
        m_Name = node->GetPropString(PROP_NAME);
    if (node->HasProperty(PROP_AUTO))
        m_Auto = node->GetPropBool(PROP_AUTO);
}

void ResourceSection::AddResource(std::string const& id, ResourceObject* object)
{
    InsertResource(id, object);
}

void ResourceSection::InsertResource(std::string const& id, ResourceObject* object)
{
    // Every walk over the objects relies on there being one behind each identifier.
    if (object)
        m_Objects[id] = object;
}

bool ResourceSection::HasResource(std::string const& id) const
{
    return m_Objects.find(id) != m_Objects.end();
}

ResourceObject* ResourceSection::GetResource(std::string const& id) const
{
    auto const found = m_Objects.find(id);
    return found != m_Objects.end() ? found->second.Get() : nullptr;
}

int ResourceSection::GetUnitsTotal() const
{
    int units = 0;
    for (auto const& entry : m_Objects)
        units = AddUnits(units, entry.second->GetUnits());
    return units;
}

// A failed attempt counts as well, so the progress still reaches the total when a file is missing.
// With weights 80 and 1 and the first finished, the answer is 80 of 81.
int ResourceSection::GetUnitsLoaded() const
{
    int units = 0;
    for (auto const& entry : m_Objects) {
        if (entry.second->IsLoaded())
            units = AddUnits(units, entry.second->GetUnits());
    }
    return units;
}

bool ResourceSection::IsLoaded() const
{
    for (auto const& entry : m_Objects) {
        if (!entry.second->IsLoaded())
            return false;
    }
    return true;
}

// Searches from the start on each call, so an object freed meanwhile is found again, while a
// failed one, being finished, is not retried.
ResourceObject* ResourceSection::GetObjectToLoad() const
{
    if (!m_Started)
        return nullptr;
    for (auto const& entry : m_Objects) {
        if (!entry.second->IsLoaded())
            return entry.second;
    }
    return nullptr;
}

std::string ResourceSection::ToString() const
{
    std::string text = "Name: " + m_Name + "; Auto Load: " + (m_Auto ? "Y" : "N") +
                       "; Has Started: " + (m_Started ? "Y" : "N") + ";\n  Objects:\n";
    for (auto const& entry : m_Objects)
        text += "\t" + entry.second->ToString() + "\n";
    return text;
}

} // namespace Orv2
