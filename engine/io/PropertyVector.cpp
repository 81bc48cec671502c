/*
 * Keeps an ordered list of reference-counted properties and guards it against containing itself.
 * Single and batch insertions pass through Link, which drops null, anything offered to the dummy
 * vector and whatever would close a cycle; AdoptElements, Clone and CopyFrom fill the list
 * directly. Elements are shared by reference, except in Clone, which duplicates them. Setup walks
 * the tree with a set of visited properties, and the typed getters turn a failed lookup into a
 * shared dummy, so their callers need no null check.
 */
#include "engine/io/PropertyVector.h"

#include "engine/core/Platform.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"

namespace Orv2 {

namespace {

// By address, without a temporary smart pointer that could free an unheld property.
SmartPtr<AbstractProperty>* FindElement(PropertyVector::ElementList& elements,
                                        AbstractProperty const* property)
{
    // Gives the first match, so with the same element held twice the earlier one is used; end()
    // means not found.
    for (auto& element : elements)
        if (element.Get() == property)
            return &element;
    return elements.end();
}

} // namespace

PropertyVector::PropertyVector(std::string const& name) : AbstractProperty(name, XML_VECTOR)
{
    m_Kind = PROPERTY_KIND_VECTOR;
}

AbstractProperty* PropertyVector::InsertProperty(AbstractProperty* property)
{
    Link(nullptr, property);
    return property;
}

PropertyValue* PropertyVector::InsertBoolean(bool value)
{
    // The dummy node makes the same unnamed "Boolean" value and keeps it alive for us.
    if (IsDummy())
        return dummyPropertyNode()->InsertBoolean(std::string(), value, false);
    auto* boolean = new PropertyValue(std::string(), XML_BOOLEAN, std::string(value ? XML_TRUE : XML_FALSE));
    // Holds a reference across the virtual InsertProperty; once this goes out of scope, the list's
    // own reference keeps the returned pointer valid.
    SmartPtr<PropertyValue> hold(boolean);
    InsertProperty(boolean);
    return boolean;
}

void PropertyVector::Clear()
{
    m_Elements.clear();
}

PropertyVector* PropertyVector::Clone() const
{
    // Null elements stay null, and an element listed twice becomes two separate clones.
    auto* clone = new PropertyVector(m_Name);
    for (auto const& element : m_Elements)
        clone->m_Elements.push_back(element ? element->Clone() : nullptr);
    return clone;
}

void PropertyVector::CopyFrom(AbstractProperty* source)
{
    if (!source || source == this || IsDummy() || !source->IsVector())
        return;
    AbstractProperty::CopyFrom(source);
    // Built aside because source may itself be an element of this vector: replacing m_Elements
    // during the loop could free the list being read.
    ElementList elements;
    for (auto const& element : static_cast<PropertyVector*>(source)->m_Elements) {
        if (WouldCycle(element))
            Platform::OutputDebugStringFormat("PropertyVector '%s': element '%s' not copied into itself.\n",
                                              m_Name.c_str(), element->GetName().c_str());
        else
            elements.push_back(element);
    }
    m_Elements = elements;
}

void PropertyVector::Setup()
{
    SetupVisit visited;
    SetupWalk(visited);
}

void PropertyVector::SetupWalk(SetupVisit& visited)
{
    // A vector reachable by two routes is set up once per walk, and shared elements cannot make
    // the walk repeat.
    if (!visited.insert(this).second)
        return;
    // A copy: setting up an element may run code that changes this vector.
    ElementList const elements = m_Elements;
    for (auto const& element : elements)
        SetupChild(element, visited);
}

AbstractProperty* PropertyVector::GetProperty(int index) const
{
    if (index < 0 || index >= m_Elements.size())
        return nullptr;
    return m_Elements[index];
}

PropertyValue* PropertyVector::GetValue(int index) const
{
    AbstractProperty* element = GetProperty(index);
    // An index out of range and a stored null both arrive here as null, and both give the dummy.
    return element ? element->ToValue() : dummyPropertyValue();
}

PropertyNode* PropertyVector::GetNode(int index) const
{
    AbstractProperty* element = GetProperty(index);
    return element ? element->ToNode() : dummyPropertyNode();
}

PropertyVector* PropertyVector::GetVector(int index) const
{
    AbstractProperty* element = GetProperty(index);
    return element ? element->ToVector() : dummyPropertyVector();
}

AbstractProperty* PropertyVector::GetProperty(std::string const& name) const
{
    for (auto const& element : m_Elements)
        if (element && element->GetName() == name)
            return element;
    return nullptr;
}

bool PropertyVector::HasProperty(std::string const& name) const
{
    return GetProperty(name) != nullptr;
}

AbstractProperty* PropertyVector::InsertPropertyBefore(AbstractProperty* before,
                                                       AbstractProperty* property)
{
    // Link takes a null before to mean "append", so null has to be stopped here for nothing to be
    // inserted.
    if (before)
        Link(before, property);
    return property;
}

void PropertyVector::RemoveProperty(AbstractProperty* property)
{
    // The list can hold null elements, and without this test a null argument would remove the
    // first of them. Removing A from A, B, A leaves B, A.
    if (property) {
        auto* found = FindElement(m_Elements, property);
        if (found != m_Elements.end())
            m_Elements.erase(found, found + 1);
    }
}

void PropertyVector::InsertProperties(AbstractProperty* const* properties, int count)
{
    if (count <= 0)
        return;
    // Only a list that has no buffer yet is sized to count; a later batch grows it as insert
    // needs.
    if (m_Elements.capacity() == 0 && !IsDummy())
        m_Elements.ResizeBuffer(count);
    for (int i = 0; i < count; ++i) {
        AbstractProperty* const property = properties[i];
        Link(nullptr, property);
        // A vector lets go of nothing it took, so an element without holders was refused.
        if (property && property->GetRefCount() == 0)
            SmartPtr<AbstractProperty> const unheld(property);
    }
}

void PropertyVector::AdoptElements(AbstractProperty* const* elements, int count)
{
    if (!m_Elements.empty() || IsDummy() || count <= 0) {
        InsertProperties(elements, count);
        return;
    }
    // Room is made once, then resize creates null slots that the loop fills, each assignment
    // taking a reference. Unlike Link, this stores a null from the array as a null element.
    m_Elements.ResizeBuffer(count);
    m_Elements.resize(count);
    for (int i = 0; i < count; ++i)
        m_Elements[i] = elements[i];
}

void PropertyVector::Link(AbstractProperty* before, AbstractProperty* property)
{
    if (!property || IsDummy())
        return;
    // Has to come before the smart pointer below: a temporary reference to an unheld property
    // would free it on return, while InsertProperties still reads its count and InsertProperty
    // still returns it.
    if (WouldCycle(property)) {
        Platform::OutputDebugStringFormat("PropertyVector '%s': '%s' not inserted into itself.\n",
                                          m_Name.c_str(), property->GetName().c_str());
        return;
    }
    SmartPtr<AbstractProperty> const element(property);
    // A before that is not in the list yields end(), so property is appended. With A, B and before
    // B, inserting X gives A, X, B.
    auto* position = before ? FindElement(m_Elements, before) : m_Elements.end();
    m_Elements.insert(position, &element, &element + 1);
}

PropertyVector* dummyPropertyVector()
{
    // The reference taken here is never given back, so no holder's Release can
    // destroy the dummy.
    static PropertyVector* const s_Dummy = [] {
        auto* dummy = new PropertyVector("DUMMY_VECTOR");
        dummy->AddRef();
        dummy->MarkAsDummy();
        return dummy;
    }();
    return s_Dummy;
}

} // namespace Orv2
