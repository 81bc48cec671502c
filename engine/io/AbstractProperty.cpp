/*
 * Implements what the kinds of property share: identity, checked views, conversions and the search
 * that keeps the tree free of cycles. The views choose by m_Kind and fall back to a shared dummy,
 * so the conversions can chain calls without null checks. Dummies ignore changes to their name,
 * type and kind made here, because every failed view shares them.
 */
#include "engine/io/AbstractProperty.h"

#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

#include <utility>
#include <vector>

namespace Orv2 {

// The kind is still PROPERTY_KIND_NONE after this constructor, so each view answers with a dummy
// until the kind is set.
AbstractProperty::AbstractProperty(std::string const& name, std::string const& type)
    : m_Name(name), m_Type(type)
{
}

AbstractProperty::AbstractProperty(std::string&& name, std::string&& type)
    : m_Name(std::move(name)), m_Type(std::move(type))
{
}

void AbstractProperty::CopyFrom(AbstractProperty* source)
{
    if (!source || source == this || IsDummy())
        return;
    // The kind is taken over unchecked, and the views cast by it, so a subclass must turn away a
    // source of another class before calling this.
    m_Kind = source->m_Kind;
    m_Type = source->m_Type;
    m_Name = source->m_Name;
}

void AbstractProperty::SetName(std::string const& name)
{
    if (!IsDummy())
        m_Name = name;
}

void AbstractProperty::SetType(std::string const& type)
{
    if (!IsDummy())
        m_Type = type;
}

PropertyValue* AbstractProperty::ToValue() const
{
    // The kind is only ever copied between properties of the same class, so it tells
    // the class as well.
    if (m_Kind == PROPERTY_KIND_VALUE)
        return static_cast<PropertyValue*>(const_cast<AbstractProperty*>(this));
    return dummyPropertyValue();
}

PropertyNode* AbstractProperty::ToNode() const
{
    if (m_Kind == PROPERTY_KIND_NODE)
        return static_cast<PropertyNode*>(const_cast<AbstractProperty*>(this));
    return dummyPropertyNode();
}

PropertyVector* AbstractProperty::ToVector() const
{
    if (m_Kind == PROPERTY_KIND_VECTOR)
        return static_cast<PropertyVector*>(const_cast<AbstractProperty*>(this));
    return dummyPropertyVector();
}

AbstractProperty::operator int() const
{
    return ToValue()->ToInt();
}

AbstractProperty::operator bool() const
{
    return ToValue()->ToBoolean();
}

AbstractProperty::operator float() const
{
    return ToValue()->ToFloat();
}

AbstractProperty::operator double() const
{
    return ToValue()->ToDouble();
}

AbstractProperty::operator std::string() const
{
    return ToValue()->ToString();
}

// The default ends the walk here; a property with children overrides it to go on.
void AbstractProperty::SetupWalk(SetupVisit&)
{
}

// Lets subclasses continue the walk on any child: C++ denies them a direct call to the protected
// SetupWalk through an AbstractProperty pointer.
void AbstractProperty::SetupChild(AbstractProperty* child, SetupVisit& visited)
{
    if (child)
        child->SetupWalk(visited);
}

// Searches in two stages: a pass over the direct children that allocates nothing, then a full
// search only when one of them is itself a container.
bool AbstractProperty::WouldCycle(AbstractProperty const* child) const
{
    // A null child gives false, the property itself true.
    if (!child || child == this)
        return child == this;
    // Values and empty containers hold nothing: by far the most inserts.
    if (child->IsNode() ? child->ToNode()->GetChildren().empty()
                        : !child->IsVector() || child->ToVector()->GetElements().empty())
        return false;
    // A node read from a file holds its attributes, values alone: nothing to search below.
    bool deeper = false;
    // Returns true on a direct hit and otherwise notes whether a container was seen; null entries
    // count as neither.
    auto const look = [&](AbstractProperty const* grandChild) {
        if (grandChild == this)
            return true;
        deeper = deeper || (grandChild && (grandChild->IsNode() || grandChild->IsVector()));
        return false;
    };
    if (child->IsNode()) {
        for (auto const& grandChild : child->ToNode()->GetChildren())
            if (look(grandChild.Get()))
                return true;
    } else {
        for (auto const& element : child->ToVector()->GetElements())
            if (look(element.Get()))
                return true;
    }
    if (!deeper)
        return false;
    // Templates share children, so the tree below child may be a wide DAG: remember
    // what was searched to keep the search linear.
    std::unordered_set<AbstractProperty const*> searched;
    // An explicit stack instead of recursion, so a deep tree cannot exhaust the call stack.
    std::vector<AbstractProperty const*> pending{child};
    while (!pending.empty()) {
        AbstractProperty const* property = pending.back();
        pending.pop_back();
        if (property == this)
            return true;
        // If child holds A and B and both hold C, C is pushed twice, but the second insert fails
        // and its subtree is searched once.
        if (!searched.insert(property).second)
            continue;
        if (property->IsNode()) {
            for (auto const& grandChild : property->ToNode()->GetChildren())
                if (grandChild)
                    pending.push_back(grandChild.Get());
        } else if (property->IsVector()) {
            for (auto const& element : property->ToVector()->GetElements())
                if (element)
                    pending.push_back(element.Get());
        }
    }
    return false;
}

} // namespace Orv2
