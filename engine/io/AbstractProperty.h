#pragma once

#include "engine/core/BaseObject.h"

#include <string>
#include <unordered_set>

namespace Orv2 {

class PropertyValue;
class PropertyNode;
class PropertyVector;

/// What a property is; tests for value, node or vector read this, never the type record.
enum ePropertyKind : int {
    PROPERTY_KIND_NONE = 0,
    PROPERTY_KIND_COMMENT = 1,
    PROPERTY_KIND_VALUE = 2,
    PROPERTY_KIND_VECTOR = 3,
    PROPERTY_KIND_NODE = 4,
};

/// One entry of the data tree: a value, a node of named children, a vector or a comment.
/// The type is the XML element name it is read from and written as; an empty type marks
/// an untyped value (an XML attribute). Lookups never hand back null for a kind view:
/// a property of another kind answers with one of the shared, read-only dummies.
class AbstractProperty : public BaseObject {
    ORV_RTTI_BODY("AbstractProperty", nullptr)
public:
    AbstractProperty(std::string const& name, std::string const& type);
    AbstractProperty(AbstractProperty const&) = delete;
    AbstractProperty& operator=(AbstractProperty const&) = delete;
    ~AbstractProperty() override = default;

    /// A new, unreferenced deep copy.
    virtual AbstractProperty* Clone() const = 0;
    /// Copies kind, type and name. Subclasses copy their contents as well and ignore a
    /// source of another class; nothing is copied into a dummy.
    virtual void CopyFrom(AbstractProperty* source);
    /// Applies the "setup" templates below this property.
    virtual void Setup() = 0;

    int GetKind() const { return m_Kind; }
    bool IsComment() const { return m_Kind == PROPERTY_KIND_COMMENT; }
    bool IsValue() const { return m_Kind == PROPERTY_KIND_VALUE; }
    bool IsVector() const { return m_Kind == PROPERTY_KIND_VECTOR; }
    bool IsNode() const { return m_Kind == PROPERTY_KIND_NODE; }

    std::string const& GetName() const { return m_Name; }
    /// Ignored on a dummy. Renaming a child does not move it in its parent's name map.
    void SetName(std::string const& name);
    std::string const& GetType() const { return m_Type; }
    /// Ignored on a dummy.
    void SetType(std::string const& type);

    /// This property when it is a value, else dummyPropertyValue(); never null.
    PropertyValue* ToValue() const;
    /// This property when it is a node, else dummyPropertyNode(); never null.
    PropertyNode* ToNode() const;
    /// This property when it is a vector, else dummyPropertyVector(); never null.
    PropertyVector* ToVector() const;

    // Each reads ToValue(): a node, vector or comment converts like the empty dummy value.
    operator int() const;
    operator bool() const;
    operator float() const;
    operator double() const;
    operator std::string() const;

protected:
    using SetupVisit = std::unordered_set<AbstractProperty const*>;

    /// One step of a Setup walk; visited holds what this walk has set up already, so
    /// shared template children are set up once and the walk always ends.
    virtual void SetupWalk(SetupVisit& visited);
    static void SetupChild(AbstractProperty* child, SetupVisit& visited);

    /// True for the three shared dummies, which no operation may change.
    bool IsDummy() const { return m_IsDummy; }
    void MarkAsDummy() { m_IsDummy = true; }

    /// True when linking child under this property would make the tree a cycle:
    /// child is this property or holds it somewhere below.
    bool WouldCycle(AbstractProperty const* child) const;

    int m_Kind = PROPERTY_KIND_NONE;

private:
    // Beside the kind, in its padding: a value then takes 120 bytes, which the C
    // library's allocator serves from its quickest bins (those of 128 bytes at most).
    bool m_IsDummy = false;

protected:
    std::string m_Name;
    std::string m_Type;
};

} // namespace Orv2
