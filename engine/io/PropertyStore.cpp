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

#include <tinyxml.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Orv2 {

namespace {

// TinyXML steps over a UTF-8 lead byte and the bytes it announces without looking at
// them, so text that ends inside such a sequence would be read past its terminator.
// Every text it parses ends in this many zeros.
constexpr std::size_t PARSE_PADDING = 8;

// TinyXML looks each new attribute up among the element's earlier ones: an element with
// a attributes costs a * (a - 1) / 2 comparisons. Past this sum a file would take
// seconds to parse; no file the game writes or ships comes near it.
constexpr std::uint64_t MAX_ATTRIBUTE_WORK = 30000000;

// A property may be written as an empty element, which the parser does not count as a
// level: the tree can be two levels deeper than the document it is written as.
constexpr int MAX_TREE_DEPTH = PropertyStore::MAX_XML_DEPTH + 2;

constexpr char TEMPORARY_SUFFIX[] = ".tmp";
std::string const EMPTY_STRING;

// TinyXML keeps its white-space switch globally: each parse sets it and parses under
// this lock, whichever thread it runs on.
std::mutex& ParserMutex()
{
    static std::mutex s_Mutex;
    return s_Mutex;
}

// TinyXML's character classes, from the C library calls it makes itself, looked up in a
// table: the shape walk asks for every byte of a file.
enum : unsigned char {
    CLASS_WHITE = 1,
    CLASS_NAME_START = 2,
    CLASS_NAME = 4,
};

struct CharClasses {
    unsigned char of[256] = {};

    CharClasses()
    {
        for (int c = 1; c < 256; ++c) {
            if (std::isspace(c) || c == '\n' || c == '\r')
                of[c] |= CLASS_WHITE;
            // Every byte from 127 up counts as a letter.
            if (c >= 127 || std::isalpha(c) || c == '_')
                of[c] |= CLASS_NAME_START;
            if (c >= 127 || std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':')
                of[c] |= CLASS_NAME;
        }
    }
};

unsigned char const* Classes()
{
    static CharClasses const s_Classes;
    return s_Classes.of;
}

unsigned char ClassOf(unsigned char c)
{
    return Classes()[c];
}

bool IsWhite(unsigned char c)
{
    return (ClassOf(c) & CLASS_WHITE) != 0;
}

bool IsNameStart(unsigned char c)
{
    return (ClassOf(c) & CLASS_NAME_START) != 0;
}

bool IsNameChar(unsigned char c)
{
    return (ClassOf(c) & CLASS_NAME) != 0;
}

// The byte-order mark and the two non-characters that TinyXML skips with the white space
// of UTF-8 text.
bool IsByteOrderMark(unsigned char const* p, std::size_t available)
{
    return available >= 3 && p[0] == 0xEF &&
           ((p[1] == 0xBB && p[2] == 0xBF) || (p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)));
}

// Also false for a name that starts with a byte-order mark: TinyXML skips it before a
// name in UTF-8 text, so the name would not read back.
bool IsXMLName(std::string const& name)
{
    auto const* bytes = reinterpret_cast<unsigned char const*>(name.data());
    if (name.empty() || !IsNameStart(bytes[0]) || IsByteOrderMark(bytes, name.size()))
        return false;
    return std::all_of(name.begin() + 1, name.end(),
                       [](char c) { return IsNameChar(static_cast<unsigned char>(c)); });
}

// What TinyXML drops as a text, whatever its white-space setting.
bool IsBlank(std::string const& text)
{
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return IsWhite(static_cast<unsigned char>(c)); });
}

std::uint64_t AttributeWork(std::uint64_t attributes)
{
    return attributes * (attributes > 0 ? attributes - 1 : 0) / 2;
}

// The number of bytes TinyXML takes for the character that starts with c in UTF-8 text.
int Utf8Length(unsigned char c)
{
    int const length = TiXmlBase::utf8ByteTable[c];
    return length > 0 ? length : 1;
}

// Whether the UTF-8 sequence of that length starting at the byte is whole.
bool IsCompleteSequence(std::string const& text, std::size_t at, int length)
{
    if (at + static_cast<std::size_t>(length) > text.size())
        return false;
    for (int i = 1; i < length; ++i) {
        auto const c = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if (c < 0x80 || c > 0xBF)
            return false;
    }
    return true;
}

// Whether the byte at the position starts a UTF-8 sequence that is cut short: a save
// writes such a byte as a character reference.
bool IsCutLeadByte(std::string const& text, std::size_t at)
{
    auto const c = static_cast<unsigned char>(text[at]);
    if (c < 0x80)
        return false;
    int const length = Utf8Length(c);
    return length > 1 && !IsCompleteSequence(text, at, length);
}

// The text as a save keeps it. A UTF-8 lead byte whose sequence is cut short (a damaged
// file, or a file of another encoding) is saved as a character reference, which reads
// back as the character of the byte's number, two bytes of UTF-8; every other byte is
// saved as it is. A text read is taken in that form at once, so that it reads the same
// after any number of saves. Answers the text itself when nothing changes, else changed.
std::string const& AsSaved(std::string const& text, std::string& changed)
{
    std::size_t const size = text.size();
    std::size_t at = 0;
    while (at < size && !IsCutLeadByte(text, at)) {
        auto const c = static_cast<unsigned char>(text[at]);
        at += c < 0x80 ? 1 : static_cast<std::size_t>(Utf8Length(c));
    }
    if (at >= size)
        return text;
    changed.assign(text, 0, at);
    while (at < size) {
        auto const c = static_cast<unsigned char>(text[at]);
        if (IsCutLeadByte(text, at)) {
            changed += static_cast<char>(0xC0 | (c >> 6));
            changed += static_cast<char>(0x80 | (c & 0x3F));
            ++at;
            continue;
        }
        std::size_t const length = c < 0x80 ? 1 : std::min(static_cast<std::size_t>(Utf8Length(c)), size - at);
        changed.append(text, at, length);
        at += length;
    }
    return changed;
}

struct XmlShape {
    int depth = 0;
    std::uint64_t attributeWork = 0;
    // The walk must try both readings of the first declaration's encoding.
    bool encodingMatters = false;
    bool ascii = false;
    // No byte from 0x80 up and no character reference: every text the parser makes of it
    // is ASCII, which a save keeps as it is (AsSaved changes nothing).
    bool plainTexts = false;
};

// Follows TinyXML's reading of a text closely enough to know how deep its recursion
// goes and how many attributes each element gets, without recursing or allocating.
// Where TinyXML would stop with an error the walk may go on: whatever it finds after
// that point only makes the measure larger. The document's encoding is switched by its
// first declaration in a way the walk does not evaluate; the caller measures both ways.
class ShapeWalk {
public:
    /// ascii says that no byte of the text is from 0x80 up: then no character is longer
    /// than a byte and there is no byte-order mark, whichever the encoding.
    ShapeWalk(unsigned char const* text, std::size_t size, bool declarationMeansUtf8, bool ascii)
        : m_Text(text), m_End(text + size), m_DeclarationMeansUtf8(declarationMeansUtf8), m_Ascii(ascii)
    {
    }

    XmlShape Measure()
    {
        unsigned char const* p = m_Text;
        if (m_End - p >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
            m_Utf8 = true;
            m_EncodingKnown = true;
        }
        int depth = 0;
        p = SkipWhite(p);
        while (p < m_End) {
            if (*p != '<') {
                if (depth == 0)
                    break; // TinyXML ends the document at top-level text
                p = SkipText(p, '<');
                continue;
            }
            unsigned char const next = p + 1 < m_End ? p[1] : 0;
            if (depth > 0 && next == '/') {
                --depth;
                p = SkipPast(p + 2, '>');
            } else if (next == '?' && StartsWith(p, "<?xml", true)) {
                p = SkipDeclaration(p + 5);
                if (depth == 0 && !m_EncodingKnown) {
                    m_Utf8 = m_DeclarationMeansUtf8;
                    m_EncodingKnown = true;
                }
            } else if (next == '!' && StartsWith(p, "<!--", false)) {
                p = SkipPast(p + 4, "-->");
            } else if (next == '!' && StartsWith(p, "<![CDATA[", false)) {
                p = SkipPast(p + 9, "]]>");
            } else if (p + 1 < m_End && IsNameStart(next)) {
                bool opened = false;
                p = SkipStartTag(p + 1, opened);
                if (opened) {
                    ++depth;
                    m_Shape.depth = std::max(m_Shape.depth, depth);
                }
            } else {
                p = SkipPast(p + 1, '>');
            }
            // Inside an element, white space and text alike run to the next '<'.
            p = depth > 0 ? SkipText(p, '<') : SkipWhite(p);
        }
        return m_Shape;
    }

private:
    bool IsWhite(unsigned char c) const { return (m_Classes[c] & CLASS_WHITE) != 0; }
    bool IsNameStart(unsigned char c) const { return (m_Classes[c] & CLASS_NAME_START) != 0; }
    bool IsNameChar(unsigned char c) const { return (m_Classes[c] & CLASS_NAME) != 0; }

    unsigned char const* SkipWhite(unsigned char const* p) const
    {
        if (m_Ascii || !m_Utf8) {
            while (p < m_End && IsWhite(*p))
                ++p;
            return p;
        }
        while (p < m_End) {
            if (IsByteOrderMark(p, static_cast<std::size_t>(m_End - p)))
                p += 3;
            else if (IsWhite(*p))
                ++p;
            else
                break;
        }
        return p;
    }

    bool StartsWith(unsigned char const* p, char const* tag, bool ignoreCase) const
    {
        for (; *tag; ++p, ++tag) {
            if (p >= m_End)
                return false;
            unsigned char const a = ignoreCase ? static_cast<unsigned char>(std::tolower(*p)) : *p;
            unsigned char const b = static_cast<unsigned char>(ignoreCase ? std::tolower(*tag) : *tag);
            if (a != b)
                return false;
        }
        return true;
    }

    unsigned char const* SkipPast(unsigned char const* p, unsigned char end) const
    {
        p = std::min(p, m_End);
        auto const* found = static_cast<unsigned char const*>(std::memchr(p, end, m_End - p));
        return found ? found + 1 : m_End;
    }

    unsigned char const* SkipPast(unsigned char const* p, char const* end) const
    {
        for (p = std::min(p, m_End); p < m_End; ++p)
            if (StartsWith(p, end, false))
                return p + std::strlen(end);
        return m_End;
    }

    // Text and quoted attribute values: TinyXML reads them a character at a time, and a
    // UTF-8 lead byte hides the bytes that belong to it. Leaves p on the end byte.
    unsigned char const* SkipText(unsigned char const* p, unsigned char end) const
    {
        if (!m_Utf8 || m_Ascii) {
            p = std::min(p, m_End);
            auto const* found = static_cast<unsigned char const*>(std::memchr(p, end, m_End - p));
            return found ? found : m_End;
        }
        while (p < m_End && *p != end)
            p += Utf8Length(*p);
        return std::min(p, m_End);
    }

    unsigned char const* SkipName(unsigned char const* p) const
    {
        while (p < m_End && IsNameChar(*p))
            ++p;
        return p;
    }

    // One attribute: name, '=', and a quoted or bare value. Null where TinyXML stops.
    unsigned char const* SkipAttribute(unsigned char const* p) const
    {
        p = SkipWhite(p);
        if (p >= m_End || !IsNameStart(*p))
            return nullptr;
        p = SkipWhite(SkipName(p));
        if (p >= m_End || *p != '=')
            return nullptr;
        p = SkipWhite(p + 1);
        if (p >= m_End)
            return nullptr;
        if (*p == '\'' || *p == '"') {
            p = SkipText(p + 1, *p);
            return p < m_End ? p + 1 : nullptr;
        }
        while (p < m_End && !IsWhite(*p) && *p != '/' && *p != '>') {
            if (*p == '\'' || *p == '"')
                return nullptr;
            ++p;
        }
        return p;
    }

    unsigned char const* SkipStartTag(unsigned char const* p, bool& opened)
    {
        p = SkipWhite(p);
        if (p >= m_End || !IsNameStart(*p))
            return m_End;
        p = SkipName(p);
        std::uint64_t attributes = 0;
        while (p != nullptr && p < m_End) {
            p = SkipWhite(p);
            if (p >= m_End)
                break;
            if (*p == '/') {
                p = p + 1 < m_End && p[1] == '>' ? p + 2 : nullptr;
                break;
            }
            if (*p == '>') {
                opened = true;
                ++p;
                break;
            }
            p = SkipAttribute(p);
            ++attributes;
        }
        m_Shape.attributeWork += AttributeWork(attributes);
        return p ? p : m_End;
    }

    unsigned char const* SkipDeclaration(unsigned char const* p) const
    {
        while (p < m_End) {
            if (*p == '>')
                return p + 1;
            p = SkipWhite(p);
            if (p >= m_End)
                break;
            if (StartsWith(p, "version", true) || StartsWith(p, "encoding", true) ||
                StartsWith(p, "standalone", true)) {
                p = SkipAttribute(p);
                if (!p)
                    return m_End;
            } else {
                while (p < m_End && *p != '>' && !IsWhite(*p))
                    ++p;
            }
        }
        return m_End;
    }

    unsigned char const* const m_Text;
    unsigned char const* const m_End;
    bool const m_DeclarationMeansUtf8;
    bool const m_Ascii;
    unsigned char const* const m_Classes = Classes();
    bool m_Utf8 = false;
    bool m_EncodingKnown = false;
    XmlShape m_Shape;
};

// Whether the text holds "&#", which the parser reads as a character of any number.
bool HasCharacterReference(char const* text, std::size_t size)
{
    char const* const end = text + size;
    for (char const* p = text; (p = static_cast<char const*>(std::memchr(p, '&', end - p))) != nullptr; ++p) {
        if (p + 1 < end && p[1] == '#')
            return true;
    }
    return false;
}

// Counts that bound the shape from above, so that most texts need no walk. Every start
// tag is a '<' before a byte that is none of "/!?", every attribute has its '='. The
// loop has no branch on the bytes, so that it runs over many at a time.
XmlShape RoughShape(char const* text, std::size_t size)
{
    auto const* bytes = reinterpret_cast<unsigned char const*>(text);
    std::uint64_t opens = 0;
    std::uint64_t equals = 0;
    unsigned char high = 0;
    // Byte-wide counts, added up before they could overflow, keep many bytes to a step.
    constexpr std::size_t BLOCK = 240;
    std::size_t start = 0;
    // Past that many start tags the text is walked anyway, and the walk measures both
    // bounds itself: the rest is only looked at for bytes from 0x80 up.
    for (; start + 1 < size && opens <= static_cast<std::uint64_t>(PropertyStore::MAX_XML_DEPTH); start += BLOCK) {
        std::size_t const end = std::min(start + BLOCK, size - 1);
        unsigned char blockOpens = 0;
        unsigned char blockEquals = 0;
        for (std::size_t i = start; i < end; ++i) {
            unsigned char const c = bytes[i];
            unsigned char const next = bytes[i + 1];
            blockEquals += c == '=';
            blockOpens += (c == '<') & (next != '/') & (next != '!') & (next != '?');
            high |= c;
        }
        opens += blockOpens;
        equals += blockEquals;
    }
    for (std::size_t i = start; i + 1 < size; ++i)
        high |= bytes[i];
    if (size > 0) {
        equals += bytes[size - 1] == '=';
        high |= bytes[size - 1];
    }
    bool const ascii = high < 0x80;
    XmlShape shape;
    shape.depth = static_cast<int>(std::min<std::uint64_t>(opens, INT_MAX));
    shape.attributeWork = equals * equals / 2;
    shape.ascii = ascii;
    shape.plainTexts = ascii && !HasCharacterReference(text, size);
    // Without a byte from 0x80 up both encodings read alike; a leading byte-order mark
    // settles the encoding before any declaration.
    shape.encodingMatters = !ascii && !(size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF);
    return shape;
}

// Whether TinyXML may be given a document of that shape: not too deep, not quadratic.
bool IsWithinLimits(XmlShape const& shape, std::string& reason)
{
    if (shape.depth > PropertyStore::MAX_XML_DEPTH) {
        reason = "elements nested deeper than " + std::to_string(PropertyStore::MAX_XML_DEPTH);
        return false;
    }
    if (shape.attributeWork > MAX_ATTRIBUTE_WORK) {
        reason = "too many attributes in one element";
        return false;
    }
    return true;
}

// Refuses texts that would drive TinyXML too deep or into quadratic work; tells whether
// every text the parser makes of it reads as it is saved.
bool IsParseable(char const* text, std::size_t size, std::string& reason, bool& plainTexts)
{
    XmlShape shape = RoughShape(text, size);
    plainTexts = shape.plainTexts;
    if (shape.depth > PropertyStore::MAX_XML_DEPTH || shape.attributeWork > MAX_ATTRIBUTE_WORK) {
        auto const* bytes = reinterpret_cast<unsigned char const*>(text);
        XmlShape const asUtf8 = ShapeWalk(bytes, size, true, shape.ascii).Measure();
        XmlShape const asLegacy =
            shape.encodingMatters ? ShapeWalk(bytes, size, false, shape.ascii).Measure() : asUtf8;
        shape.depth = std::max(asUtf8.depth, asLegacy.depth);
        shape.attributeWork = std::max(asUtf8.attributeWork, asLegacy.attributeWork);
    }
    return IsWithinLimits(shape, reason);
}

// A text ready for TinyXML: its bytes up to the first zero, then the padding zeros.
class ParseText {
public:
    ParseText(char const* text, std::size_t size)
    {
        m_Bytes.reserve(size + PARSE_PADDING);
        m_Bytes.assign(text, size);
        Terminate();
    }
    /// Takes the bytes over; there is no second copy when they have room for the padding.
    explicit ParseText(std::string&& bytes) : m_Bytes(std::move(bytes)) { Terminate(); }

    char const* Data() const { return m_Bytes.data(); }
    std::size_t Size() const { return m_Bytes.size() - PARSE_PADDING; }

    // What TinyXML does to a file it loads itself: every CR LF and every lone CR become LF.
    void NormaliseLineEnds()
    {
        std::size_t const size = Size();
        auto const* first = static_cast<char const*>(std::memchr(m_Bytes.data(), '\r', size));
        if (!first)
            return;
        std::size_t write = static_cast<std::size_t>(first - m_Bytes.data());
        for (std::size_t read = write; read < size; ++read) {
            char const c = m_Bytes[read];
            if (c == '\r') {
                m_Bytes[write++] = '\n';
                if (read + 1 < size && m_Bytes[read + 1] == '\n')
                    ++read;
            } else {
                m_Bytes[write++] = c;
            }
        }
        m_Bytes.resize(write);
        m_Bytes.append(PARSE_PADDING, '\0');
    }

private:
    void Terminate()
    {
        auto const* zero = static_cast<char const*>(std::memchr(m_Bytes.data(), '\0', m_Bytes.size()));
        if (zero)
            m_Bytes.resize(static_cast<std::size_t>(zero - m_Bytes.data()));
        m_Bytes.append(PARSE_PADDING, '\0');
    }

    std::string m_Bytes;
};

// False, with the reason, when the text was refused or did not parse. plainTexts, when
// given, says whether every text of the document reads as it is saved.
bool ParseDocument(TiXmlDocument& document, ParseText const& text, bool condenseWhiteSpace,
                   std::string& reason, bool* plainTexts = nullptr)
{
    bool plain = false;
    if (!IsParseable(text.Data(), text.Size(), reason, plain))
        return false;
    if (plainTexts)
        *plainTexts = plain;
    {
        std::lock_guard<std::mutex> const lock(ParserMutex());
        bool const previous = TiXmlBase::IsWhiteSpaceCondensed();
        TiXmlBase::SetCondenseWhiteSpace(condenseWhiteSpace);
        // Lines and columns are only ever read from an error, and keeping them up to date
        // takes the parser a good part of its time: a text that fails is parsed again
        // with them.
        int const tabSize = document.TabSize();
        document.SetTabSize(0);
        document.Parse(text.Data());
        document.SetTabSize(tabSize);
        if (document.Error()) {
            document.Clear();
            document.Parse(text.Data());
        }
        TiXmlBase::SetCondenseWhiteSpace(previous);
    }
    if (!document.Error())
        return true;
    reason = document.ErrorDesc();
    if (document.ErrorRow() > 0)
        reason += Utils::Printf(" (line %d, column %d)", document.ErrorRow(), document.ErrorCol());
    return false;
}

// A name that is no XML name, or that is the id, could not be read back as an
// attribute; such a value is written as an element.
bool CanBeAttribute(AbstractProperty const* property)
{
    if (!property || !property->IsValue() || !static_cast<PropertyValue const*>(property)->IsAttribute())
        return false;
    std::string const& name = property->GetName();
    return IsXMLName(name) && name != PROP_ID;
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
    std::uint64_t const all = AttributeWork(own + untyped);
    bool const fits = all <= MAX_ATTRIBUTE_WORK && spent <= MAX_ATTRIBUTE_WORK - all;
    spent += fits ? all : AttributeWork(own);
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
        return IsXMLName(type) ? type : fallback;
    }

    void WriteValue(PropertyValue const& value)
    {
        std::string const& name = ElementName(value, m_StringElement);
        std::uint64_t attributes = OpenElement(name, value);
        std::string const text = value.ToString();
        // TinyXML drops a text of white space alone, whatever its setting; the "value"
        // attribute keeps every character.
        if (IsBlank(text)) {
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
        m_Shape.attributeWork += AttributeWork(attributes);
        m_AttributeWork += AttributeWork(attributes);
    }

    void WriteVector(PropertyVector const& vector)
    {
        std::string const& name = ElementName(vector, m_VectorElement);
        m_Shape.attributeWork += AttributeWork(OpenElement(name, vector));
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
        m_Shape.attributeWork += AttributeWork(attributes);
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
            int const length = c >= 0x80 ? Utf8Length(c) : 1;
            bool const special = c < 32 || c == '&' || c == '<' || c == '>' || c == '"' || c == '\'';
            bool const complete = length == 1 || IsCompleteSequence(text, i, length);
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

// Device, inode, size and modification time: what changes when anyone rewrites the file.
std::string FileIdentity(std::string const& path)
{
    struct stat info {};
    if (stat(path.c_str(), &info) != 0)
        return std::string();
    return Utils::Printf("%lu:%lu:%lld:%lld.%09ld", static_cast<unsigned long>(info.st_dev),
                         static_cast<unsigned long>(info.st_ino), static_cast<long long>(info.st_size),
                         static_cast<long long>(info.st_mtim.tv_sec), info.st_mtim.tv_nsec);
}

bool SyncFolderOf(std::string const& file)
{
    std::string folder = GetDirectoryOnly(file);
    if (folder.empty())
        folder = !file.empty() && (file[0] == '/' || file[0] == '\\') ? "/" : ".";
    int const descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    bool const synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

// The new contents go to a temporary file beside the target, reach the disk, and only
// then take the target's name: a crash or a full disk on the way leaves the old file.
bool ReplaceFile(std::string const& target, std::string const& bytes)
{
    std::string const temporary = target + TEMPORARY_SUFFIX;
    // Left behind by a save that was cut short.
    unlink(temporary.c_str());
    int const descriptor = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        Platform::OutputDebugStringFormat("The file '%s' can't be created: %s.\n", temporary.c_str(),
                                          std::strerror(errno));
        return false;
    }
    bool written = WriteAll(descriptor, bytes.data(), bytes.size()) && fsync(descriptor) == 0;
    int error = errno;
    written = close(descriptor) == 0 && written;
    if (written && rename(temporary.c_str(), target.c_str()) != 0) {
        written = false;
        error = errno;
    }
    if (!written) {
        Platform::OutputDebugStringFormat("The file '%s' can't be written: %s.\n", target.c_str(),
                                          std::strerror(error));
        unlink(temporary.c_str());
        return false;
    }
    if (!SyncFolderOf(target))
        Platform::OutputDebugStringFormat("The folder of '%s' can't be synchronised.\n", target.c_str());
    return true;
}

} // namespace

PropertyStore::PropertyStore(std::string const& file)
    : PropertyNode(std::string(), PROP_ROOT)
{
    if (!file.empty())
        AddFile(file);
}

void PropertyStore::AddFile(std::string const& file)
{
    m_Files.push_back(file);
    m_FileName = file;
}

BitFlags_t<eArchiveType> PropertyStore::GetArchiveType() const
{
    if (m_ArchiveType.GetValue() == ARCHIVETYPE_CURRENT)
        return BitFlags_t<eArchiveType>(static_cast<std::uint32_t>(FileArchive::g_CurrentArchiveType));
    return m_ArchiveType;
}

bool PropertyStore::Load(std::string const& file)
{
    AddFile(file);
    return LoadStore(file);
}

bool PropertyStore::Load()
{
    bool loaded = true;
    for (auto const& file : m_Files)
        loaded = LoadStore(file) && loaded;
    return loaded;
}

bool PropertyStore::LoadStore(std::string const& file)
{
    return LoadStore(file, GetArchiveType());
}

bool PropertyStore::LoadStore(std::string const& file, BitFlags_t<eArchiveType> const& type)
{
    std::string const path = MakeValidPath(file);
    BitFlags_t<eArchiveType> resolved = type;
    FileArchive::GetCurrentArchiveType(resolved);
    bool const loose = resolved.GetValue() == 0;
    if (loose && !FileExists(path)) {
        Platform::OutputDebugString("The file '" + path + "' could not be found.", std::string());
        Platform::OutputDebugString("\n", std::string());
        return true;
    }
    std::string bytes;
    if (!FileArchive::LoadFile(path, bytes, resolved, PARSE_PADDING, m_MaxFileSize)) {
        if (errno == EFBIG && !resolved.IsFlagSet(ARCHIVETYPE_ZIP))
            Platform::OutputDebugStringFormat("The file '%s' is larger than %llu bytes; it is not read.\n",
                                              path.c_str(), static_cast<unsigned long long>(m_MaxFileSize));
        else if (loose || FileArchive::DataFileExists(path, resolved))
            Platform::OutputDebugStringFormat("The file '%s' can't be read.\n", path.c_str());
        else
            Platform::OutputDebugStringFormat("The %s file '%s' wasn't found.\n",
                                              resolved.IsFlagSet(ARCHIVETYPE_ENCRYPT) ? "ENCRYPTED" : "ZIP",
                                              path.c_str());
        return false;
    }
    TiXmlDocument document;
    std::string reason;
    bool parsed = false;
    bool plainTexts = false;
    {
        // The parser keeps no pointer into the text: it goes before the tree is built.
        ParseText text(std::move(bytes));
        if (loose)
            text.NormaliseLineEnds();
        parsed = ParseDocument(document, text, m_CondenseWhiteSpace, reason, &plainTexts);
    }
    if (!parsed) {
        Platform::OutputDebugStringFormat("The file '%s' isn't valid XML: %s.\n", path.c_str(),
                                          reason.c_str());
        return false;
    }
    if (!resolved.IsFlagSet(ARCHIVETYPE_ZIP))
        m_ReadableFile = FileIdentity(GetEncryptFileName(path, resolved));
    return TakeDocument(document, plainTexts);
}

bool PropertyStore::LoadStore(TiXmlDocument& document)
{
    if (document.Error())
        return false;
    for (TiXmlElement const* top = document.FirstChildElement(); top; top = top->NextSiblingElement())
        AddChildren(this, top);
    return true;
}

bool PropertyStore::TakeDocument(TiXmlDocument& document, bool plainTexts)
{
    if (document.Error())
        return false;
    for (TiXmlElement* top = document.FirstChildElement(); top; top = top->NextSiblingElement())
        TakeChildren(top, plainTexts);
    return true;
}

bool PropertyStore::ParseFromBuffer(char const* text)
{
    if (!text)
        return false;
    TiXmlDocument document;
    std::string reason;
    bool plainTexts = false;
    if (!ParseDocument(document, ParseText(text, std::strlen(text)), m_CondenseWhiteSpace, reason, &plainTexts)) {
        Platform::OutputDebugStringFormat("The text isn't valid XML: %s.\n", reason.c_str());
        return false;
    }
    return TakeDocument(document, plainTexts);
}

bool PropertyStore::IsValidXMLBuffer(char const* text)
{
    if (!text)
        return false;
    TiXmlDocument document;
    std::string reason;
    return ParseDocument(document, ParseText(text, std::strlen(text)), true, reason);
}

bool PropertyStore::IsValidXMLFile(std::string const& file) const
{
    BitFlags_t<eArchiveType> const type = GetArchiveType();
    if (!FileArchive::DataFileExists(file, type))
        return false;
    MemoryBuffer_t<unsigned char> buffer;
    if (!FileArchive::LoadFile(file, buffer, type, m_MaxFileSize))
        return false;
    ParseText text(reinterpret_cast<char const*>(buffer.GetBuffer()),
                   static_cast<std::size_t>(buffer.GetSize()));
    if (type.GetValue() == 0)
        text.NormaliseLineEnds();
    TiXmlDocument document;
    std::string reason;
    return ParseDocument(document, text, m_CondenseWhiteSpace, reason);
}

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
    if (!IsWithinLimits(writer.Shape(), reason)) {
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
        ParseText const text(reinterpret_cast<char const*>(buffer.GetBuffer()),
                             static_cast<std::size_t>(buffer.GetSize()));
        TiXmlDocument document;
        std::string reason;
        readable = ParseDocument(document, text, m_CondenseWhiteSpace, reason);
    }
    if (readable)
        return true;
    std::string aside;
    if (!KeepDamagedFile(target, false, aside)) {
        Platform::OutputDebugStringFormat("The unreadable file '%s' can't be moved aside: %s.\n",
                                          target.c_str(), std::strerror(errno));
        return false;
    }
    Platform::OutputDebugStringFormat("The unreadable file '%s' was kept as '%s'.\n", target.c_str(),
                                      aside.c_str());
    return true;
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
        auto* element = new TiXmlElement(IsXMLName(type) ? type : std::string(XML_STRING));
        parent->LinkEndChild(element);
        AddIDToXML(value, element);
        std::string const text = value->ToString();
        // TinyXML drops a text of white space alone, whatever its setting; the "value"
        // attribute keeps every character.
        if (IsBlank(text))
            element->SetAttribute(std::string(PROP_VALUE), text);
        else
            element->LinkEndChild(new TiXmlText(text));
        m_AttributeWork += AttributeWork(CountAttributes(element));
        return;
    }
    if (!property->IsNode() && !property->IsVector())
        return;
    std::string const& type = property->GetType();
    std::string const fallback = property->IsNode() ? XML_NODE : XML_VECTOR;
    auto* element = new TiXmlElement(IsXMLName(type) ? type : fallback);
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
// MAX_ATTRIBUTE_WORK, counted in document order as here. A node whose untyped values
// would pass that gets them as elements, which read back as "String" values.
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

AbstractProperty* PropertyStore::CreateData(TiXmlNode const* node) const
{
    if (!node)
        return nullptr;
    if (TiXmlElement const* element = node->ToElement())
        return CreateData(element);
    return CreateShell(node, false);
}

AbstractProperty* PropertyStore::CreateData(TiXmlElement const* element) const
{
    if (!element)
        return nullptr;
    AbstractProperty* const property = CreateShell(element, false);
    AddChildren(property, element);
    return property;
}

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

} // namespace

namespace {

// The texts of one node as the tree keeps them: as a save keeps them (AsSaved), or as
// they are where the document can hold no text that a save would change.
class SavedTexts {
public:
    explicit SavedTexts(bool plain) : m_Plain(plain) {}

    /// Each slot holds one changed text at a time.
    std::string const& Of(std::string const& text, int slot)
    {
        return m_Plain ? text : AsSaved(text, m_Changed[slot]);
    }

private:
    bool const m_Plain;
    std::string m_Changed[4];
};

} // namespace

AbstractProperty* PropertyStore::CreateShell(TiXmlNode const* node, bool plainTexts) const
{
    SavedTexts saved(plainTexts);
    if (TiXmlComment const* comment = node->ToComment())
        return m_KeepComments ? new PropertyValue(saved.Of(comment->ValueStr(), 0)) : nullptr;
    TiXmlElement const* const element = node->ToElement();
    if (!element)
        return nullptr;
    std::string const& elementName = saved.Of(element->ValueStr(), 0);
    Keywords const& keys = Keys();
    TiXmlAttribute const* const id = FindAttribute(element, keys.id);
    std::string const& name = id ? saved.Of(id->ValueStr(), 1) : EMPTY_STRING;
    if (elementName == keys.vector)
        return new PropertyVector(name);

    TiXmlText const* const text = FirstText(element);
    TiXmlNode const* const first = element->FirstChild();
    bool const typed = IsTypedValue(elementName);
    if (typed || (!m_UseAttributes && (!first || first->ToText()))) {
        // Element text wins over a "value" attribute.
        TiXmlAttribute const* const attribute = text ? nullptr : FindAttribute(element, keys.value);
        std::string const& value = saved.Of(text        ? text->ValueStr()
                                            : attribute ? attribute->ValueStr()
                                                        : EMPTY_STRING,
                                            2);
        if (typed)
            return new PropertyValue(name, elementName, value);
        return new PropertyValue(elementName, std::string(), value);
    }

    auto* property = new PropertyNode(name, elementName);
    // Inserted a handful at a time, without a container on the heap.
    constexpr int BATCH = 16;
    AbstractProperty* values[BATCH];
    int count = 0;
    for (TiXmlAttribute const* attribute = element->FirstAttribute(); attribute; attribute = attribute->Next()) {
        if (attribute->NameTStr() == keys.id)
            continue;
        values[count++] =
            new PropertyValue(saved.Of(attribute->NameTStr(), 2), EMPTY_STRING, saved.Of(attribute->ValueStr(), 3));
        if (count == BATCH) {
            property->InsertProperties(values, count);
            count = 0;
        }
    }
    if (text && m_UseAttributes)
        values[count++] = new PropertyValue(keys.value, keys.typed[4], saved.Of(text->ValueStr(), 2));
    // The children the tree build links next, counted so that the node grows once.
    int room = 0;
    for (TiXmlNode const* child = first; child; child = child->NextSibling())
        ++room;
    property->InsertProperties(values, count, room);
    return property;
}

// The walk's state: breadth lives on the heap, not the stack.
struct PropertyStore::TreeBuild {
    using Pending = std::pair<AbstractProperty*, TiXmlElement const*>;

    TreeBuild() = default;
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

    // Whether the document's texts read as they are saved.
    bool plainTexts = false;
    // Each entry holds one reference: a count of its own moves with the vector for free.
    std::vector<Pending> pending;
    // The children of one element, linked into a node all at once: one sort for a wide node.
    std::vector<AbstractProperty*> batch;
};

// Each child is linked into its parent before its own children are read, so the cycle
// check of the insertion only ever looks at a property that holds its attributes.
void PropertyStore::AddShells(AbstractProperty* into, TiXmlElement const* from, TreeBuild& build) const
{
    bool const intoNode = into->IsNode();
    if (!intoNode && !into->IsVector())
        return;
    build.batch.clear();
    for (TiXmlNode const* child = from->FirstChild(); child; child = child->NextSibling()) {
        AbstractProperty* const property = CreateShell(child, build.plainTexts);
        if (!property)
            continue;
        TiXmlElement const* const childElement = child->ToElement();
        if (childElement && childElement->FirstChild() && (property->IsNode() || property->IsVector()))
            build.Hold(property, childElement);
        build.batch.push_back(property);
    }
    // A refused shell is gone now unless it is a container to fill, which pending keeps.
    if (intoNode)
        into->ToNode()->InsertProperties(build.batch.data(), static_cast<int>(build.batch.size()));
    else
        into->ToVector()->InsertProperties(build.batch.data(), static_cast<int>(build.batch.size()));
}

void PropertyStore::FillPending(TreeBuild& build) const
{
    while (!build.pending.empty()) {
        auto const [into, from] = build.pending.back();
        build.pending.pop_back();
        AddShells(into, from, build);
        into->Release();
    }
}

void PropertyStore::AddChildren(AbstractProperty* target, TiXmlElement const* element) const
{
    // The target is the caller's, and may be held by no count yet.
    TreeBuild build;
    AddShells(target, element, build);
    FillPending(build);
}

// Each child of the element leaves the document as soon as its properties are in the
// tree: the tree's allocations then reuse the memory the document just gave back, still
// in the cache, instead of memory the document holds until it is gone.
void PropertyStore::TakeChildren(TiXmlElement* element, bool plainTexts)
{
    TreeBuild build;
    build.plainTexts = plainTexts;
    AddShells(this, element, build);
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
}

int PropertyStore::ParameterToInt(AbstractProperty const* node, std::string const& key,
                                  char const* const* names, int count, int fallback)
{
    if (!node || !node->ToNode()->HasProperty(key))
        return fallback;
    std::string const text = node->ToNode()->GetPropString(key);
    for (int i = 0; names && i < count; ++i)
        if (names[i] && text == names[i])
            return i;
    return fallback;
}

PropertyStore* PropertyStore::Clone() const
{
    auto* clone = new PropertyStore();
    clone->m_Name = m_Name;
    clone->m_Type = m_Type;
    clone->CopySettings(*this);
    for (auto const& entry : GetNamedChildren())
        clone->InsertProperty(entry.second->Clone());
    return clone;
}

void PropertyStore::CopyFrom(AbstractProperty* source)
{
    if (!source || source == this)
        return;
    PropertyNode::CopyFrom(source);
    if (PropertyStore const* const store = CheckCast<PropertyStore>(source))
        CopySettings(*store);
}

void PropertyStore::CopySettings(PropertyStore const& source)
{
    m_Files = source.m_Files;
    m_FileName = source.m_FileName;
    m_ArchiveType = source.m_ArchiveType;
    m_UseAttributes = source.m_UseAttributes;
    m_CondenseWhiteSpace = source.m_CondenseWhiteSpace;
    m_KeepComments = source.m_KeepComments;
    m_MaxFileSize = source.m_MaxFileSize;
}

} // namespace Orv2
