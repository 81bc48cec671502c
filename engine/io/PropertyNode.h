#pragma once

#include "engine/core/OrvVector.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/AbstractProperty.h"

#include <string>
#include <vector>

namespace Orv2 {

class PropertyValue;
class PropertyVector;

/// Named children, unique by name: a later child replaces an earlier one of the same
/// name. The map orders names byte-wise (the order of Parse and Setup); the list keeps
/// insertion order (the order of writing and cloning). A "setup" child consumed by Setup
/// leaves the map but stays in the list.
class PropertyNode : public AbstractProperty {
    ORV_RTTI("PropertyNode", &AbstractProperty::rtti)
public:
    /// A child under the name it was inserted with (a later rename does not change it).
    /// The entry borrows the child: every child in the map is also in the order list,
    /// which holds the reference, so building and freeing a tree counts each child once.
    struct NamedChild {
        std::string first;
        AbstractProperty* second = nullptr;
    };
    /// One entry per name, in byte-wise name order: one block instead of a tree node per child.
    using ChildMap = std::vector<NamedChild>;
    using ChildList = OrvVector<SmartPtr<AbstractProperty>>;

    PropertyNode(std::string const& name, std::string const& type);

    /// Replaces any child of property's name; property goes to the end of the order.
    /// Keeps nothing on the dummy node, and refuses null or a property that would
    /// contain this node. Returns property.
    virtual AbstractProperty* InsertProperty(AbstractProperty* property);
    /// The same as InsertProperty for each of them in turn, with one sort for all: a
    /// wide node is built in n log n rather than n * n. A refused property that nothing
    /// holds is freed; a child replaced within the batch may be gone when it returns.
    /// room is how many more children are expected soon, so that the name index grows once.
    void InsertProperties(AbstractProperty* const* properties, int count, int room = 0);
    /// Inserts a value "true" or "false", untyped or of type "Boolean", and returns it. The
    /// dummy node keeps nothing and returns a new value that no property holds; it lives
    /// until the program ends.
    virtual PropertyValue* InsertBoolean(std::string const& name, bool value, bool untyped);
    /// Removes the child of that name from the map and the order list.
    virtual void RemoveProperty(std::string const& name);
    virtual void Clear();

    /// The same name and type, with clones of the children in insertion order.
    PropertyNode* Clone() const override;
    /// Kind, type, name and both child containers of another node; the children are shared.
    void CopyFrom(AbstractProperty* source) override;
    /// Takes over, shared, every child this node lacks from the template named by its
    /// "setup" value, then sets up every child.
    void Setup() override;

    bool HasProperty(std::string const& name) const;
    /// The child of that name, or null.
    AbstractProperty* GetProperty(std::string const& name) const;
    /// The child of that name when it is of that kind, else the matching dummy; never null.
    PropertyValue* GetValue(std::string const& name) const;
    PropertyNode* GetNode(std::string const& name) const;
    PropertyVector* GetVector(std::string const& name) const;
    /// The text of the value of that name; empty when missing or not a value.
    std::string GetPropString(std::string const& name) const;
    /// False when missing or not a value, else the value's ToBoolean().
    bool GetPropBool(std::string const& name) const;

    /// Like InsertProperty, but placed in front of the first occurrence of before (at the
    /// end when before is no child); nothing when either is null.
    AbstractProperty* InsertPropertyBefore(AbstractProperty* before, AbstractProperty* property);
    /// Removes property from the map and the order list; nothing when it is no child.
    void RemoveProperty(AbstractProperty* property);

    ChildMap const& GetNamedChildren() const { return m_Children; }
    ChildList const& GetChildren() const { return m_Order; }

    /// Builds the object of every child, in name order (ParseObject).
    void Parse();
    /// Builds the object that property describes through the object factory and releases
    /// it again at once: only objects that registered themselves elsewhere survive.
    /// Comments are skipped.
    static void ParseObject(AbstractProperty* property);

protected:
    void SetupWalk(SetupVisit& visited) override;

private:
    friend PropertyNode* dummyPropertyNode();
    friend class PropertyStore;

    /// InsertProperties for children made for this node, which hold nothing that could
    /// contain it (a tree read from XML), without looking for cycles. Into a node without
    /// children they go in sorted once; of several of one name the last stays.
    void AdoptChildren(AbstractProperty* const* children, int count);

    bool MergeTemplate(std::string const& templateName);
    void Link(AbstractProperty* before, AbstractProperty* property);
    bool MayTake(AbstractProperty* property) const;
    ChildMap::iterator FindName(std::string const& name);
    ChildMap::const_iterator FindName(std::string const& name) const;

    ChildMap m_Children;
    ChildList m_Order;
};

/// The shared, read-only empty node "DUMMY_NODE" that failed lookups hand out.
/// Never destroyed; safe to use from any thread.
PropertyNode* dummyPropertyNode();

} // namespace Orv2
