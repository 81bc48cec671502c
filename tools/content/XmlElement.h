#pragma once
// The property-store XML the engine reads: elements whose attributes are untyped values
// and whose child elements are nodes, vectors or typed values.

#include <string>
#include <utility>
#include <vector>

namespace Varnel5Content {

class XmlElement {
public:
    explicit XmlElement(std::string type, std::string id = std::string());

    XmlElement& Set(std::string const& key, std::string const& value);
    XmlElement& Set(std::string const& key, int value);
    XmlElement& Set(std::string const& key, double value);
    XmlElement& SetText(std::string const& text);
    /// Appends a child and answers it, for building nested elements in place.
    XmlElement& Add(XmlElement child);
    /// Appends every child of another element, in their order.
    void AddChildrenOf(XmlElement other);

    std::string const& Type() const { return m_Type; }
    /// The last child whose "id" is `id` (any child when `id` is empty), or null.
    XmlElement* LastChild(std::string const& id = std::string());
    /// The attribute's value, empty when it is not set.
    std::string Attribute(std::string const& key) const;
    /// The whole element, indented, with the attributes in the order they were set.
    std::string ToString(int indent = 0) const;
    /// A store file: the element under a "root" element.
    static std::string Document(std::vector<XmlElement> const& children);

private:
    std::string m_Type;
    std::vector<std::pair<std::string, std::string>> m_Attributes;
    std::vector<XmlElement> m_Children;
    std::string m_Text;
};

/// Text made safe for an attribute or element body.
std::string XmlEscape(std::string const& text);
/// A number as the engine's parsers read it, the same on every machine.
std::string FormatNumber(double value);

} // namespace Varnel5Content
