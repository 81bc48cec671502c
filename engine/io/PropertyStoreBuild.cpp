#include "engine/io/PropertyStore.h"

#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/XmlCharacters.h"

#include <tinyxml.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace Orv2 {

namespace {

// The names the tree build compares every element and attribute with, as strings: a
// comparison of two strings looks at their lengths first.
struct Keywords {
    std::string const id{PROP_ID};
    std::string const value{PROP_VALUE};
    std::string const vector{XML_VECTOR};
    std::string const typed[5]{XML_INTEGER, XML_DOUBLE, XML_FLOAT, XML_BOOLEAN, XML_STRING};
};

Keywords const& Keys()
{
    static Keywords const s_Keywords;
    return s_Keywords;
}

bool IsTypedValue(std::string const& elementName)
{
    Keywords const& keys = Keys();
    return std::any_of(std::begin(keys.typed), std::end(keys.typed),
                       [&](std::string const& type) { return elementName == type; });
}

TiXmlText const* FirstText(TiXmlElement const* element)
{
    for (TiXmlNode const* child = element->FirstChild(); child; child = child->NextSibling())
        if (TiXmlText const* text = child->ToText())
            return text;
    return nullptr;
}

TiXmlAttribute const* FindAttribute(TiXmlElement const* element, std::string const& name)
{
    for (TiXmlAttribute const* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
        if (attribute->NameTStr() == name)
            return attribute;
    return nullptr;
}

// The texts of a document as the tree keeps them: as a save keeps them (AsSaved), or as
// they are where the document can hold no text that a save would change. A document the
// store parsed itself goes as its tree is built, so its texts are moved out of it rather
// than copied.
class DocumentTexts {
public:
    DocumentTexts(bool plain, bool take) : m_Plain(plain), m_Take(take) {}

    std::string Of(std::string const& text) const
    {
        // TinyXML made the document's strings without const; only the store holds it.
        if (m_Plain && m_Take)
            return std::move(const_cast<std::string&>(text));
        return Kept(text);
    }

private:
    std::string Kept(std::string const& text) const
    {
        std::string changed;
        std::string const& kept = m_Plain ? text : XmlCharacters::AsSaved(text, changed);
        if (&kept != &text)
            return changed;
        if (m_Take)
            return std::move(const_cast<std::string&>(text));
        return text;
    }

    bool const m_Plain;
    bool const m_Take;
};

// A node of the document that the tree takes no property for loses nothing when it is a
// comment, or the text a node took as its "value".
bool LosesNothing(TiXmlNode const* node, TiXmlText const* taken)
{
    return node == taken || node->Type() == TiXmlNode::TINYXML_COMMENT;
}

// Whether a value's element holds more than the value takes: an attribute besides its
// name and its text, or a child besides its text and comments.
bool ValueLeavesOut(TiXmlElement const* element, TiXmlAttribute const* name, TiXmlText const* text,
                    TiXmlAttribute const* value)
{
    for (TiXmlAttribute const* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
        if (attribute != name && attribute != value)
            return true;
    for (TiXmlNode const* child = element->FirstChild(); child; child = child->NextSibling())
        if (!LosesNothing(child, text))
            return true;
    return false;
}

// Whether the element has an attribute besides the one of that name.
bool HasAttributeBesides(TiXmlElement const* element, std::string const& name)
{
    for (TiXmlAttribute const* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next())
        if (attribute->NameTStr() != name)
            return true;
    return false;
}

// Whether the document holds, beside its elements, anything other than comments and
// declarations.
bool LeavesOutAtTop(TiXmlDocument const& document)
{
    for (TiXmlNode const* node = document.FirstChild(); node; node = node->NextSibling())
        if (!node->ToElement() && !node->ToComment() && !node->ToDeclaration())
            return true;
    return false;
}

// Whether the property made for the element gets more from it: a node its attributes,
// text and children, a vector its children.
bool NeedsFilling(AbstractProperty const* property, TiXmlElement const* element)
{
    if (property->IsNode())
        return element->FirstAttribute() || element->FirstChild();
    return property->IsVector() && element->FirstChild();
}

} // namespace

// The walk's state: breadth lives on the heap, not the stack.
struct PropertyStore::TreeBuild {
    using Pending = std::pair<AbstractProperty*, TiXmlElement const*>;

    TreeBuild(bool plainTexts, bool take) : texts(plainTexts, take) {}
    TreeBuild(TreeBuild const&) = delete;
    TreeBuild& operator=(TreeBuild const&) = delete;
    ~TreeBuild()
    {
        for (Pending const& entry : pending)
            entry.first->Release();
    }

    /// Holds a reference to the container until it is filled: a later namesake may
    /// replace it in its parent before that.
    void Hold(AbstractProperty* container, TiXmlElement const* from)
    {
        container->AddRef();
        pending.emplace_back(container, from);
    }

    DocumentTexts const texts;
    // Set once the document holds anything the tree takes nothing from, which a save of
    // the tree would lose.
    bool leftOut = false;
    // Each entry holds one reference: a count of its own moves with the vector for free.
    std::vector<Pending> pending;
    // What one container gets from its element, linked all at once: one sort for a node.
    std::vector<AbstractProperty*> batch;
};

AbstractProperty* PropertyStore::CreateData(TiXmlNode const* node) const
{
    if (!node)
        return nullptr;
    if (TiXmlElement const* element = node->ToElement())
        return CreateData(element);
    TreeBuild build(false, false);
    return CreateShell(node, build);
}

AbstractProperty* PropertyStore::CreateData(TiXmlElement const* element) const
{
    if (!element)
        return nullptr;
    TreeBuild build(false, false);
    AbstractProperty* const property = CreateShell(element, build);
    Fill(property, element, build, true);
    FillPending(build);
    return property;
}

AbstractProperty* PropertyStore::CreateShell(TiXmlNode const* node, TreeBuild& build) const
{
    DocumentTexts const& texts = build.texts;
    if (TiXmlComment const* comment = node->ToComment())
        return m_KeepComments ? new PropertyValue(texts.Of(comment->ValueStr())) : nullptr;
    TiXmlElement const* const element = node->ToElement();
    if (!element)
        return nullptr;
    Keywords const& keys = Keys();
    // Compared as it is: a keyword is ASCII, which the saved form of a name keeps as it is.
    std::string const& elementName = element->ValueStr();
    TiXmlAttribute const* const id = FindAttribute(element, keys.id);
    std::string name = id ? texts.Of(id->ValueStr()) : std::string();
    if (elementName == keys.vector)
        return new PropertyVector(name);

    TiXmlNode const* const first = element->FirstChild();
    bool const typed = IsTypedValue(elementName);
    if (typed || (!m_UseAttributes && (!first || first->ToText()))) {
        // Element text wins over a "value" attribute.
        TiXmlText const* const text = FirstText(element);
        TiXmlAttribute const* const attribute = text ? nullptr : FindAttribute(element, keys.value);
        // A plain value is named by its element: an id is left out.
        if (ValueLeavesOut(element, typed ? id : nullptr, text, attribute))
            build.leftOut = true;
        std::string value = text        ? texts.Of(text->ValueStr())
                            : attribute ? texts.Of(attribute->ValueStr())
                                        : std::string();
        if (typed)
            return new PropertyValue(std::move(name), texts.Of(elementName), std::move(value));
        return new PropertyValue(texts.Of(elementName), std::string(), std::move(value));
    }
    return new PropertyNode(name, texts.Of(elementName));
}

// A node gets its untyped values, its text and the properties of its children in one
// batch, in that order, which one insertion after another would give as well.
void PropertyStore::Fill(AbstractProperty* into, TiXmlElement const* from, TreeBuild& build, bool ownData) const
{
    bool const intoNode = into->IsNode();
    if (!intoNode && !into->IsVector())
        return;
    std::vector<AbstractProperty*>& batch = build.batch;
    batch.clear();
    Keywords const& keys = Keys();
    TiXmlText const* taken = nullptr;
    if (intoNode && ownData) {
        for (TiXmlAttribute const* attribute = from->FirstAttribute(); attribute; attribute = attribute->Next()) {
            if (attribute->NameTStr() != keys.id)
                batch.push_back(new PropertyValue(build.texts.Of(attribute->NameTStr()), std::string(),
                                                  build.texts.Of(attribute->ValueStr())));
        }
        taken = m_UseAttributes ? FirstText(from) : nullptr;
        if (taken)
            batch.push_back(new PropertyValue(std::string(keys.value), std::string(keys.typed[4]),
                                              build.texts.Of(taken->ValueStr())));
    } else if (ownData ? HasAttributeBesides(from, keys.id) : from->FirstAttribute() != nullptr) {
        // A vector takes its name alone, the document's top element nothing.
        build.leftOut = true;
    }
    for (TiXmlNode const* child = from->FirstChild(); child; child = child->NextSibling()) {
        AbstractProperty* const property = CreateShell(child, build);
        if (!property) {
            if (!LosesNothing(child, taken))
                build.leftOut = true;
            continue;
        }
        TiXmlElement const* const childElement = child->ToElement();
        if (childElement && NeedsFilling(property, childElement))
            build.Hold(property, childElement);
        batch.push_back(property);
    }
    // A replaced shell is gone now unless it is a container to fill, which pending keeps.
    int const count = static_cast<int>(batch.size());
    if (!intoNode) {
        static_cast<PropertyVector*>(into)->AdoptElements(batch.data(), count);
        return;
    }
    auto* const node = static_cast<PropertyNode*>(into);
    bool const empty = node->GetChildren().empty();
    node->AdoptChildren(batch.data(), count);
    // Of several children of one name only the last stays.
    if (empty && node->GetChildren().size() != count)
        build.leftOut = true;
}

void PropertyStore::FillPending(TreeBuild& build) const
{
    while (!build.pending.empty()) {
        auto const [into, from] = build.pending.back();
        build.pending.pop_back();
        Fill(into, from, build, true);
        into->Release();
    }
}

bool PropertyStore::AddChildren(TiXmlElement const* element, int& added)
{
    TreeBuild build(false, false);
    Fill(this, element, build, false);
    added += static_cast<int>(build.batch.size());
    FillPending(build);
    return !build.leftOut;
}

// Each child of the element leaves the document as soon as its properties are in the
// tree: the tree's allocations then reuse the memory the document just gave back, still
// in the cache, instead of memory the document holds until it is gone.
bool PropertyStore::TakeChildren(TiXmlElement* element, bool plainTexts, int& added)
{
    TreeBuild build(plainTexts, true);
    Fill(this, element, build, false);
    added += static_cast<int>(build.batch.size());
    std::vector<TreeBuild::Pending> level;
    level.swap(build.pending);
    for (std::size_t i = 0; i < level.size(); ++i) {
        TiXmlElement const* const last = level[i].second;
        // The entry's reference goes with it.
        build.pending.push_back(level[i]);
        FillPending(build);
        for (TiXmlNode* read = element->FirstChild(); read; read = element->FirstChild()) {
            bool const done = read == last;
            element->RemoveChild(read);
            if (done)
                break;
        }
    }
    return !build.leftOut;
}

bool PropertyStore::LoadStore(TiXmlDocument& document)
{
    return TakeDocument(document, false, false, true);
}

bool PropertyStore::TakeDocument(TiXmlDocument& document, bool take, bool plainTexts, bool readToEnd)
{
    if (document.Error()) {
        m_TakenWhole = false;
        return false;
    }
    int const held = GetChildren().size();
    int added = 0;
    bool whole = readToEnd && !LeavesOutAtTop(document);
    for (TiXmlElement* top = document.FirstChildElement(); top; top = top->NextSiblingElement())
        whole = (take ? TakeChildren(top, plainTexts, added) : AddChildren(top, added)) && whole;
    // A later namesake among the document's own top-level properties replaced an earlier one.
    m_TakenWhole = whole && (held > 0 || GetChildren().size() == added);
    return true;
}

} // namespace Orv2
