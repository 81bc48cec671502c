#include "engine/io/PropertyStore.h"

#include "engine/core/CipherByteArray.h"
#include "engine/core/MemoryBuffer.h"
#include "engine/core/Platform.h"
#include "engine/core/Utils.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/XmlCharacters.h"
#include "engine/io/XmlShape.h"
#include "engine/io/XmlText.h"

#include <tinyxml.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace Orv2 {

namespace {

using Chars = XmlCharacters;

// A property may be written as an empty element, which the parser does not count as a
// level: the tree can be two levels deeper than the document it is written as.
constexpr int MAX_TREE_DEPTH = PropertyStore::MAX_XML_DEPTH + 2;

// A name that is no XML name, or that is the id, could not be read back as an
// attribute; such a value is written as an element.
bool CanBeAttribute(AbstractProperty const* property)
{
    if (!property || !property->IsValue() || !static_cast<PropertyValue const*>(property)->IsAttribute())
        return false;
    std::string const& name = property->GetName();
    return Chars::IsXMLName(name) && name != PROP_ID;
}

std::uint64_t CountAttributes(TiXmlElement const* element)
{
    std::uint64_t count = 0;
    for (TiXmlAttribute const* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
        ++count;
    return count;
}

// Spends the attribute work of an element with own attributes whose node has untyped
// values that could join them; false, spending only the own attributes' work, when those
// values would take the document past the load's budget.
bool SpendAttributeWork(std::uint64_t& spent, std::uint64_t own, std::uint64_t untyped)
{
    std::uint64_t const all = XmlShape::AttributeWork(own + untyped);
    bool const fits = all <= XmlShape::MAX_ATTRIBUTE_WORK && spent <= XmlShape::MAX_ATTRIBUTE_WORK - all;
    spent += fits ? all : XmlShape::AttributeWork(own);
    return fits;
}

// Writes a tree straight as the text TinyXML's printer makes of the document AddToXML
// builds from it, with two differences that keep every file it writes readable: every
// '&' is escaped (TinyXML passes "&#x" through, and without a ';' after it the file no
// longer parses), and a UTF-8 lead byte whose sequence is cut short is written as a
// character reference (TinyXML's reader would step over the markup that follows it). It
// measures what it writes as the shape walk measures a text.
class TreeWriter {
public:
    TreeWriter(AbstractProperty const* root, bool useAttributes, bool keepComments)
        : m_Root(root), m_UseAttributes(useAttributes), m_KeepComments(keepComments)
    {
    }

    void Write()
    {
        m_Text += DECLARATION;
        WriteProperty(m_Root);
    }

    std::string& Text() { return m_Text; }
    XmlShape const& Shape() const { return m_Shape; }

private:
    static constexpr char DECLARATION[] = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n";
    static constexpr std::size_t INDENT = 4;

    void WriteProperty(AbstractProperty const* property)
    {
        if (!property)
            return;
        if (property->IsComment()) {
            if (m_KeepComments)
                WriteComment(property->GetName());
        } else if (property->IsValue()) {
            WriteValue(*static_cast<PropertyValue const*>(property));
        } else if (property->IsVector()) {
            WriteVector(*static_cast<PropertyVector const*>(property));
        } else if (property->IsNode()) {
            WriteNode(*static_cast<PropertyNode const*>(property));
        }
    }

    bool HasElement(AbstractProperty const* property) const
    {
        if (!property)
            return false;
        if (property->IsComment())
            return m_KeepComments;
        return property->IsValue() || property->IsVector() || property->IsNode();
    }

    static std::string const& ElementName(AbstractProperty const& property, std::string const& fallback)
    {
        std::string const& type = property.GetType();
        return Chars::IsXMLName(type) ? type : fallback;
    }

    void WriteValue(PropertyValue const& value)
    {
        std::string const& name = ElementName(value, m_StringElement);
        std::uint64_t attributes = OpenElement(name, value);
        std::string const text = value.ToString();
        // TinyXML drops a text of white space alone, whatever its setting; the "value"
        // attribute keeps every character.
        if (Chars::IsBlank(text)) {
            AppendAttribute(m_ValueAttribute, text);
            ++attributes;
            m_Text += " />\n";
        } else {
            m_Shape.depth = std::max(m_Shape.depth, m_Depth + 1);
            m_Text += '>';
            AppendEscaped(text);
            m_Text += "</";
            m_Text += name;
            m_Text += ">\n";
        }
        m_Shape.attributeWork += XmlShape::AttributeWork(attributes);
        m_AttributeWork += XmlShape::AttributeWork(attributes);
    }

    void WriteVector(PropertyVector const& vector)
    {
        std::string const& name = ElementName(vector, m_VectorElement);
        m_Shape.attributeWork += XmlShape::AttributeWork(OpenElement(name, vector));
        auto const& elements = vector.GetElements();
        bool const any = std::any_of(elements.begin(), elements.end(),
                                     [this](AbstractProperty const* element) { return HasElement(element); });
        if (!any) {
            m_Text += " />\n";
            return;
        }
        OpenChildren();
        for (auto const& element : elements)
            WriteProperty(element);
        CloseChildren(name);
    }

    void WriteNode(PropertyNode const& node)
    {
        std::string const& name = ElementName(node, m_NodeElement);
        std::uint64_t attributes = OpenElement(name, node);
        // The root element's attributes are not read back, so the store's own untyped
        // values are written as elements.
        bool takesAttributes = false;
        if (&node != m_Root) {
            m_Attributes.clear();
            if (m_UseAttributes) {
                for (auto const& child : node.GetChildren()) {
                    if (CanBeAttribute(child))
                        m_Attributes.push_back(child);
                }
            }
            bool const fits = SpendAttributeWork(m_AttributeWork, attributes, m_Attributes.size());
            takesAttributes = fits && m_UseAttributes;
            if (takesAttributes)
                attributes += WriteAttributes();
        }
        m_Shape.attributeWork += XmlShape::AttributeWork(attributes);
        auto const& children = node.GetChildren();
        auto const isElement = [&](AbstractProperty const* child) {
            return !(takesAttributes && CanBeAttribute(child)) && HasElement(child);
        };
        if (std::none_of(children.begin(), children.end(), isElement)) {
            m_Text += " />\n";
            return;
        }
        OpenChildren();
        for (auto const& child : children) {
            if (isElement(child))
                WriteProperty(child);
        }
        CloseChildren(name);
    }

    // Writes the untyped values gathered as attributes, in order, and returns how many
    // attributes that makes. A name repeats only in a tree changed after it was built (a
    // renamed child, a consumed "setup" value): as with TinyXML's SetAttribute, the last
    // value of that name is written in the place of the first.
    std::uint64_t WriteAttributes()
    {
        std::size_t const count = m_Attributes.size();
        if (count > 1) {
            m_ByName.resize(count);
            for (std::size_t i = 0; i < count; ++i)
                m_ByName[i] = i;
            std::sort(m_ByName.begin(), m_ByName.end(), [this](std::size_t a, std::size_t b) {
                int const order = m_Attributes[a]->GetName().compare(m_Attributes[b]->GetName());
                return order < 0 || (order == 0 && a < b);
            });
            for (std::size_t run = 0; run < count;) {
                std::string const& runName = m_Attributes[m_ByName[run]]->GetName();
                std::size_t last = run;
                while (last + 1 < count && m_Attributes[m_ByName[last + 1]]->GetName() == runName)
                    ++last;
                if (last > run)
                    m_Attributes[m_ByName[run]] = m_Attributes[m_ByName[last]];
                for (std::size_t repeated = run + 1; repeated <= last; ++repeated)
                    m_Attributes[m_ByName[repeated]] = nullptr;
                run = last + 1;
            }
        }
        std::uint64_t written = 0;
        for (AbstractProperty const* value : m_Attributes) {
            if (value) {
                AppendAttribute(value->GetName(), value->ToString());
                ++written;
            }
        }
        return written;
    }

    // Starts the element's tag with its "id"; returns the number of attributes written.
    std::uint64_t OpenElement(std::string const& name, AbstractProperty const& property)
    {
        Indent();
        m_Text += '<';
        m_Text += name;
        if (property.GetName().empty())
            return 0;
        AppendAttribute(m_IdAttribute, property.GetName());
        return 1;
    }

    void OpenChildren()
    {
        m_Shape.depth = std::max(m_Shape.depth, m_Depth + 1);
        m_Text += ">\n";
        ++m_Depth;
    }

    void CloseChildren(std::string const& name)
    {
        --m_Depth;
        Indent();
        m_Text += "</";
        m_Text += name;
        m_Text += ">\n";
    }

    // TinyXML ends a comment at the first "-->" in it.
    void WriteComment(std::string value)
    {
        for (std::size_t at = value.find("-->"); at != std::string::npos; at = value.find("-->", at))
            value.replace(at, 3, "-- >");
        Indent();
        m_Text += "<!--";
        m_Text += value;
        m_Text += "-->\n";
    }

    void Indent() { m_Text.append(static_cast<std::size_t>(m_Depth) * INDENT, ' '); }

    void AppendAttribute(std::string const& name, std::string const& value)
    {
        m_Text += ' ';
        m_Text += name;
        m_Text += "=\"";
        AppendEscaped(value);
        m_Text += '"';
    }

    void AppendReference(unsigned char c) { m_Text += Utils::Printf("&#x%02X;", c); }

    void AppendEscaped(std::string const& text)
    {
        std::size_t const size = text.size();
        std::size_t plain = 0;
        for (std::size_t i = 0; i < size;) {
            auto const c = static_cast<unsigned char>(text[i]);
            int const length = c >= 0x80 ? Chars::Utf8Length(c) : 1;
            bool const special = c < 32 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
            bool const complete = length == 1 || Chars::IsCompleteSequence(text, i, length);
            if (!special && complete) {
                i += static_cast<std::size_t>(length);
                continue;
            }
            m_Text.append(text, plain, i - plain);
            switch (c) {
            case '&': m_Text += "&amp;"; break;
            case '<': m_Text += "&lt;"; break;
            case '>': m_Text += "&gt;"; break;
            case '"': m_Text += "&quot;"; break;
            case '\'': m_Text += "&apos;"; break;
            default: AppendReference(c); break;
            }
            plain = ++i;
        }
        m_Text.append(text, plain, size - plain);
    }

    AbstractProperty const* const m_Root;
    bool const m_UseAttributes;
    bool const m_KeepComments;
    std::string const m_NodeElement{XML_NODE};
    std::string const m_VectorElement{XML_VECTOR};
    std::string const m_StringElement{XML_STRING};
    std::string const m_IdAttribute{PROP_ID};
    std::string const m_ValueAttribute{PROP_VALUE};
    std::string m_Text;
    int m_Depth = 0;
    XmlShape m_Shape;
    // The budget as AddToXML spends it, which counts a repeated name twice.
    std::uint64_t m_AttributeWork = 0;
    // One node's at a time: a node writes its attributes before any of its children.
    std::vector<AbstractProperty const*> m_Attributes;
    std::vector<std::size_t> m_ByName;
};

// Levels of the tree below and including root, without recursion.
int TreeDepth(AbstractProperty const* root)
{
    int deepest = 0;
    std::vector<std::pair<AbstractProperty const*, int>> pending{{root, 1}};
    while (!pending.empty()) {
        auto const [property, depth] = pending.back();
        pending.pop_back();
        deepest = std::max(deepest, depth);
        if (property->IsNode()) {
            for (auto const& child : property->ToNode()->GetChildren())
                pending.emplace_back(child, depth + 1);
        } else if (property->IsVector()) {
            for (auto const& element : property->ToVector()->GetElements())
                pending.emplace_back(element, depth + 1);
        }
    }
    return deepest;
}

} // namespace

bool PropertyStore::Save()
{
    if (m_FileName.empty()) {
        Platform::OutputDebugString("A property store without a file name can't be saved.\n", std::string());
        return false;
    }
    BitFlags_t<eArchiveType> type = GetArchiveType();
    std::string const target = GetEncryptFileName(m_FileName, type);
    bool const encipher = type.IsFlagSet(ARCHIVETYPE_ENCRYPT);
    // Writing recurses once per level; a tree this deep could never be read back anyway.
    if (TreeDepth(this) > MAX_TREE_DEPTH) {
        Platform::OutputDebugStringFormat("The file '%s' is not saved: its elements would nest deeper than %d.\n",
                                          target.c_str(), MAX_XML_DEPTH);
        return false;
    }

    TreeWriter writer(this, m_UseAttributes, m_KeepComments);
    writer.Write();
    std::string& bytes = writer.Text();
    // The old file stays rather than be replaced by one that Load refuses.
    std::string reason;
    if (!writer.Shape().IsWithinLimits(reason)) {
        Platform::OutputDebugStringFormat("The file '%s' is not saved: it would not read back, %s.\n",
                                          target.c_str(), reason.c_str());
        return false;
    }
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        Platform::OutputDebugStringFormat("The file '%s' would be too large.\n", target.c_str());
        return false;
    }
    if (encipher)
        cipher::CipherByteArray::cipher(&bytes[0], static_cast<int>(bytes.size()));
    if (!KeepUnreadableFile(target, encipher) || !ReplaceFile(target, bytes))
        return false;
    m_ReadableFile = FileIdentity(target);
    return true;
}

bool PropertyStore::KeepUnreadableFile(std::string const& target, bool enciphered)
{
    // A link that leads nowhere, or to itself, is there all the same: it is kept as the link.
    struct stat info {};
    if (lstat(target.c_str(), &info) != 0)
        return true;
    if (!m_ReadableFile.empty() && FileIdentity(target) == m_ReadableFile)
        return true;
    MemoryBuffer_t<unsigned char> buffer;
    bool readable = FileArchive::LoadFile(target, buffer, BitFlags_t<eArchiveType>(0), m_MaxFileSize);
    if (readable) {
        if (enciphered)
            cipher::CipherByteArray::cipher(buffer.GetBuffer(), buffer.GetSize());
        readable = ReadsWhole(XmlText(reinterpret_cast<char const*>(buffer.GetBuffer()),
                                      static_cast<std::size_t>(buffer.GetSize())));
    }
    if (readable)
        return true;
    // Through a link to a file elsewhere, the file's bytes are kept beside the link, which
    // the save leaves as it is; anything else at the name is moved aside as it is.
    bool const throughLink = FileToReplace(target) != target;
    std::string aside;
    if (!KeepDamagedFile(target, throughLink, aside)) {
        Platform::OutputDebugStringFormat("The file '%s', which can't be read whole, can't be kept aside: %s.\n",
                                          target.c_str(), std::strerror(errno));
        return false;
    }
    Platform::OutputDebugStringFormat("The file '%s' can't be read whole; it was kept as '%s'.\n", target.c_str(),
                                      aside.c_str());
    return true;
}

bool PropertyStore::ReadsWhole(XmlText const& text) const
{
    PropertyStore probe;
    probe.CopySettings(*this);
    TiXmlDocument document;
    std::string reason;
    bool plainTexts = false;
    bool readToEnd = false;
    return text.Parse(document, m_CondenseWhiteSpace, reason, &plainTexts, &readToEnd) &&
           probe.TakeDocument(document, true, plainTexts, readToEnd) && probe.m_TakenWhole;
}

void PropertyStore::AddToXML(AbstractProperty* property, TiXmlNode* parent, bool insideNode) const
{
    if (!property || !parent)
        return;
    if (property == this)
        m_AttributeWork = 0;
    if (property->IsComment()) {
        if (m_KeepComments) {
            auto* comment = new TiXmlComment();
            comment->SetValue(property->GetName());
            parent->LinkEndChild(comment);
        }
        return;
    }
    if (property->IsValue()) {
        auto* const value = static_cast<PropertyValue*>(property);
        TiXmlElement* const owner = insideNode ? parent->ToElement() : nullptr;
        if (owner && m_UseAttributes && CanBeAttribute(value)) {
            owner->SetAttribute(value->GetName(), value->ToString());
            return;
        }
        std::string const& type = value->GetType();
        auto* element = new TiXmlElement(Chars::IsXMLName(type) ? type : std::string(XML_STRING));
        parent->LinkEndChild(element);
        AddIDToXML(value, element);
        std::string const text = value->ToString();
        // TinyXML drops a text of white space alone, whatever its setting; the "value"
        // attribute keeps every character.
        if (Chars::IsBlank(text))
            element->SetAttribute(std::string(PROP_VALUE), text);
        else
            element->LinkEndChild(new TiXmlText(text));
        m_AttributeWork += XmlShape::AttributeWork(CountAttributes(element));
        return;
    }
    if (!property->IsNode() && !property->IsVector())
        return;
    std::string const& type = property->GetType();
    std::string const fallback = property->IsNode() ? XML_NODE : XML_VECTOR;
    auto* element = new TiXmlElement(Chars::IsXMLName(type) ? type : fallback);
    parent->LinkEndChild(element);
    AddIDToXML(property, element);
    if (property->IsVector()) {
        for (auto const& child : property->ToVector()->GetElements())
            AddToXML(child, element, false);
    } else {
        // The root element's attributes are not read back, so the store's own untyped
        // values are written as elements.
        bool const asAttributes = property != this && TakeAttributeWork(*property->ToNode(), element);
        for (auto const& child : property->ToNode()->GetChildren())
            AddToXML(child, element, asAttributes);
    }
}

// Load refuses a document whose attributes together cost the parser more than
// XmlShape::MAX_ATTRIBUTE_WORK, counted in document order as here. A node whose untyped
// values would pass that gets them as elements, which read back as "String" values.
bool PropertyStore::TakeAttributeWork(PropertyNode const& node, TiXmlElement const* element) const
{
    std::uint64_t untyped = 0;
    if (m_UseAttributes) {
        for (auto const& child : node.GetChildren())
            untyped += CanBeAttribute(child) ? 1 : 0;
    }
    return SpendAttributeWork(m_AttributeWork, CountAttributes(element), untyped);
}

void PropertyStore::AddIDToXML(AbstractProperty* property, TiXmlElement* element) const
{
    if (property && element && !property->GetName().empty())
        element->SetAttribute(std::string(PROP_ID), property->GetName());
}

} // namespace Orv2
