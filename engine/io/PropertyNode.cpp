#include "engine/io/PropertyNode.h"

#include "engine/core/Platform.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

#include <mutex>
#include <unordered_set>

namespace Orv2 {

namespace {

// By address, without a temporary smart pointer that could free an unheld property.
SmartPtr<AbstractProperty>* FindChild(PropertyNode::ChildList& children,
                                      AbstractProperty const* property)
{
    for (auto& child : children)
        if (child.Get() == property)
            return &child;
    return children.end();
}

// Walks that may run other code (factory functions, templates) work on a copy, so
// changes to the node cannot pull the map out from under them.
PropertyNode::ChildList InNameOrder(PropertyNode::ChildMap const& children)
{
    PropertyNode::ChildList list;
    for (auto const& entry : children)
        list.push_back(entry.second);
    return list;
}

// A caller borrows the value an insertion returns, as the node holds it; the dummy holds
// nothing, so what it makes is kept for the program's life instead of dangling or leaking.
// Writing into a dummy is a caller's slip, so few of these ever pile up.
PropertyValue* KeptForTheProgram(PropertyValue* value)
{
    static std::mutex s_Mutex;
    static OrvVector<SmartPtr<PropertyValue>> s_Kept;
    std::lock_guard<std::mutex> const lock(s_Mutex);
    s_Kept.push_back(value);
    return value;
}

} // namespace

PropertyNode::PropertyNode(std::string const& name, std::string const& type)
    : AbstractProperty(name, type)
{
    m_Kind = PROPERTY_KIND_NODE;
}

AbstractProperty* PropertyNode::InsertProperty(AbstractProperty* property)
{
    Link(nullptr, property);
    return property;
}

AbstractProperty* PropertyNode::InsertPropertyBefore(AbstractProperty* before, AbstractProperty* property)
{
    if (before)
        Link(before, property);
    return property;
}

void PropertyNode::Link(AbstractProperty* before, AbstractProperty* property)
{
    if (!property || IsDummy())
        return;
    if (WouldCycle(property)) {
        Platform::OutputDebugStringFormat("PropertyNode '%s': '%s' not inserted into itself.\n",
                                          m_Name.c_str(), property->GetName().c_str());
        return;
    }
    // One search of the map, where a removal and an insertion would take two; the entry
    // is only built when the name is new.
    auto [slot, added] = m_Children.try_emplace(property->GetName(), property);
    if (!added) {
        // Held across the removal: property may be the very child it replaces.
        SmartPtr<AbstractProperty> const child(property);
        SmartPtr<AbstractProperty> const replaced = slot->second;
        slot->second = child;
        // By identity, not by name: a consumed "setup" child of the same name stays listed.
        auto* listed = FindChild(m_Order, replaced);
        if (listed != m_Order.end())
            m_Order.erase(listed, listed + 1);
    }
    auto* position = before ? FindChild(m_Order, before) : m_Order.end();
    m_Order.insert(position, &slot->second, &slot->second + 1);
}

PropertyValue* PropertyNode::InsertBoolean(std::string const& name, bool value, bool untyped)
{
    auto* boolean = new PropertyValue(name, untyped ? std::string() : std::string(XML_BOOLEAN),
                                      std::string(value ? XML_TRUE : XML_FALSE));
    if (IsDummy())
        return KeptForTheProgram(boolean);
    SmartPtr<PropertyValue> const hold(boolean);
    InsertProperty(boolean);
    return boolean;
}

void PropertyNode::RemoveProperty(std::string const& name)
{
    auto const found = m_Children.find(name);
    if (found == m_Children.end())
        return;
    SmartPtr<AbstractProperty> const child = found->second;
    m_Children.erase(found);
    // By identity, not by name: a consumed "setup" child of the same name stays listed.
    auto* listed = FindChild(m_Order, child);
    if (listed != m_Order.end())
        m_Order.erase(listed, listed + 1);
}

void PropertyNode::RemoveProperty(AbstractProperty* property)
{
    if (!property)
        return;
    for (auto entry = m_Children.begin(); entry != m_Children.end(); ++entry) {
        if (entry->second.Get() == property) {
            SmartPtr<AbstractProperty> const child = entry->second;
            m_Children.erase(entry);
            auto* listed = FindChild(m_Order, child);
            if (listed != m_Order.end())
                m_Order.erase(listed, listed + 1);
            return;
        }
    }
}

void PropertyNode::Clear()
{
    m_Children.clear();
    m_Order.clear();
}

PropertyNode* PropertyNode::Clone() const
{
    auto* clone = new PropertyNode(m_Name, m_Type);
    for (auto const& child : m_Order)
        clone->InsertProperty(child->Clone());
    return clone;
}

void PropertyNode::CopyFrom(AbstractProperty* source)
{
    if (!source || source == this || IsDummy() || !source->IsNode())
        return;
    auto const* node = static_cast<PropertyNode const*>(source);
    std::unordered_set<AbstractProperty const*> refused;
    for (auto const& child : node->m_Order) {
        if (WouldCycle(child)) {
            refused.insert(child);
            Platform::OutputDebugStringFormat("PropertyNode '%s': '%s' not copied into itself.\n",
                                              m_Name.c_str(), child->GetName().c_str());
        }
    }
    AbstractProperty::CopyFrom(source);
    // Built aside first: the source's children may be held only by this node's containers.
    ChildMap children;
    ChildList order;
    for (auto const& entry : node->m_Children)
        if (!refused.count(entry.second))
            children.insert(entry);
    for (auto const& child : node->m_Order)
        if (!refused.count(child))
            order.push_back(child);
    m_Children.swap(children);
    m_Order = order;
}

void PropertyNode::Setup()
{
    SetupVisit visited;
    SetupWalk(visited);
}

void PropertyNode::SetupWalk(SetupVisit& visited)
{
    if (!visited.insert(this).second)
        return;
    auto const found = m_Children.find(PROP_SETUP);
    if (found != m_Children.end()) {
        std::string const templateName = found->second->ToValue()->ToString();
        m_Children.erase(found);
        if (!templateName.empty() && !MergeTemplate(templateName))
            return;
    }
    for (auto const& child : InNameOrder(m_Children))
        SetupChild(child, visited);
}

bool PropertyNode::MergeTemplate(std::string const& templateName)
{
    PropertyNode* const pattern = BasicProperties::GetNode(templateName);
    if (!pattern)
        return false;
    if (pattern == this)
        return true;
    SmartPtr<PropertyNode> const hold(pattern);
    for (auto const& entry : pattern->m_Children) {
        if (!m_Children.count(entry.first))
            InsertProperty(entry.second);
    }
    return true;
}

bool PropertyNode::HasProperty(std::string const& name) const
{
    return m_Children.count(name) != 0;
}

AbstractProperty* PropertyNode::GetProperty(std::string const& name) const
{
    auto const found = m_Children.find(name);
    return found != m_Children.end() ? found->second.Get() : nullptr;
}

PropertyValue* PropertyNode::GetValue(std::string const& name) const
{
    AbstractProperty* const child = GetProperty(name);
    return child ? child->ToValue() : dummyPropertyValue();
}

PropertyNode* PropertyNode::GetNode(std::string const& name) const
{
    AbstractProperty* const child = GetProperty(name);
    return child ? child->ToNode() : dummyPropertyNode();
}

PropertyVector* PropertyNode::GetVector(std::string const& name) const
{
    AbstractProperty* const child = GetProperty(name);
    return child ? child->ToVector() : dummyPropertyVector();
}

std::string PropertyNode::GetPropString(std::string const& name) const
{
    return GetValue(name)->ToString();
}

bool PropertyNode::GetPropBool(std::string const& name) const
{
    return GetValue(name)->ToBoolean();
}

void PropertyNode::Parse()
{
    for (auto const& child : InNameOrder(m_Children))
        ParseObject(child);
}

void PropertyNode::ParseObject(AbstractProperty* property)
{
    if (!property || property->IsComment())
        return;
    // Taken and given back at once: an object that nothing else holds goes again here.
    SmartPtr<BaseObject> const object(ObjectFactory::Instance()->CreateObject(property));
}

PropertyNode* dummyPropertyNode()
{
    // The reference taken here is never given back, so no holder's Release can
    // destroy the dummy.
    static PropertyNode* const s_Dummy = [] {
        auto* dummy = new PropertyNode("DUMMY_NODE", std::string());
        dummy->AddRef();
        dummy->MarkAsDummy();
        return dummy;
    }();
    return s_Dummy;
}

} // namespace Orv2
