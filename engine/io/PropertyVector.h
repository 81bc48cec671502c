#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/AbstractProperty.h"

#include <string>

namespace Orv2 {

class PropertyValue;
class PropertyNode;

/// An ordered list of properties of type "Vector"; names need not be present or
/// unique, and the same element may appear twice.
class PropertyVector : public AbstractProperty {
    ORV_RTTI("PropertyVector", &AbstractProperty::rtti)
public:
    using ElementList = OrvVector<SmartPtr<AbstractProperty>>;

    explicit PropertyVector(std::string const& name);

    /// Appends property, taking a reference, and returns it. Keeps nothing on the dummy
    /// vector, and refuses a property that would contain this vector.
    virtual AbstractProperty* InsertProperty(AbstractProperty* property);
    /// The same as InsertProperty for each of them in turn; an empty vector takes room
    /// for exactly these. A refused property that nothing holds is freed.
    void InsertProperties(AbstractProperty* const* properties, int count);
    /// Appends an unnamed value of type "Boolean" and returns it. The dummy vector keeps
    /// nothing and returns a new value that no property holds; it lives until the program ends.
    virtual PropertyValue* InsertBoolean(bool value);
    virtual void Clear();

    /// The same name, with clones of the elements in order.
    PropertyVector* Clone() const override;
    /// Name and the element list of another vector; the elements are shared.
    void CopyFrom(AbstractProperty* source) override;
    void Setup() override;

    int GetCount() const { return m_Elements.size(); }
    ElementList const& GetElements() const { return m_Elements; }

    /// Null when index is out of range.
    AbstractProperty* GetProperty(int index) const;
    /// The element when it is of that kind, else the matching dummy; never null.
    PropertyValue* GetValue(int index) const;
    PropertyNode* GetNode(int index) const;
    PropertyVector* GetVector(int index) const;

    /// The first element of that name, or null.
    AbstractProperty* GetProperty(std::string const& name) const;
    bool HasProperty(std::string const& name) const;

    /// Inserts property in front of the first occurrence of before, or appends it when
    /// before is no element; nothing when either is null. Returns property.
    AbstractProperty* InsertPropertyBefore(AbstractProperty* before, AbstractProperty* property);
    /// Removes the first occurrence of property, if any.
    void RemoveProperty(AbstractProperty* property);

protected:
    void SetupWalk(SetupVisit& visited) override;

private:
    friend PropertyVector* dummyPropertyVector();
    friend class PropertyStore;

    /// InsertProperties for elements made for this vector, which hold nothing that could
    /// contain it (a tree read from XML), without looking for cycles.
    void AdoptElements(AbstractProperty* const* elements, int count);

    void Link(AbstractProperty* before, AbstractProperty* property);

    ElementList m_Elements;
};

/// The shared, read-only empty vector "DUMMY_VECTOR" that failed lookups hand out.
/// Never destroyed; safe to use from any thread.
PropertyVector* dummyPropertyVector();

} // namespace Orv2
