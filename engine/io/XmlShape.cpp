#include "engine/io/XmlShape.h"

#include "engine/io/PropertyStore.h"
#include "engine/io/XmlCharacters.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>

namespace Orv2 {

namespace {

using Chars = XmlCharacters;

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
        if (m_Ascii)
            return MeasureAscii();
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
    // Measure for a text without a byte from 0x80 up, where each character is a byte
    // whatever the encoding. The text is followed by a zero and holds none before its
    // end, so the zero stops every loop over white space, names and values at the end.
    XmlShape MeasureAscii()
    {
        unsigned char const* p = SkipAsciiWhite(m_Text);
        int depth = 0;
        while (p < m_End) {
            if (*p != '<') {
                if (depth == 0)
                    break;
                p = FindAscii(p, '<');
                continue;
            }
            unsigned char const next = p[1];
            if (depth > 0 && next == '/') {
                --depth;
                p = FindAscii(p + 2, '>');
                p = p < m_End ? p + 1 : m_End;
            } else if (IsNameStart(next)) {
                bool opened = false;
                p = SkipAsciiStartTag(p + 1, opened);
                if (opened) {
                    ++depth;
                    m_Shape.depth = std::max(m_Shape.depth, depth);
                }
            } else if (next == '?' && StartsWith(p, "<?xml", true)) {
                p = SkipDeclaration(p + 5);
            } else if (next == '!' && StartsWith(p, "<!--", false)) {
                p = SkipPast(p + 4, "-->");
            } else if (next == '!' && StartsWith(p, "<![CDATA[", false)) {
                p = SkipPast(p + 9, "]]>");
            } else {
                p = SkipPast(p + 1, '>');
            }
            p = depth > 0 ? FindAscii(p, '<') : SkipAsciiWhite(p);
        }
        return m_Shape;
    }

    unsigned char const* FindAscii(unsigned char const* p, unsigned char end) const
    {
        if (p >= m_End)
            return m_End;
        auto const* found = static_cast<unsigned char const*>(std::memchr(p, end, m_End - p));
        return found ? found : m_End;
    }

    unsigned char const* SkipAsciiWhite(unsigned char const* p) const
    {
        while (IsWhite(*p))
            ++p;
        return p;
    }

    unsigned char const* SkipAsciiName(unsigned char const* p) const
    {
        while (IsNameChar(*p))
            ++p;
        return p;
    }

    // SkipStartTag for the text Measure Ascii walks; p is on the name.
    unsigned char const* SkipAsciiStartTag(unsigned char const* p, bool& opened)
    {
        p = SkipAsciiName(p);
        std::uint64_t attributes = 0;
        for (;;) {
            p = SkipAsciiWhite(p);
            if (p >= m_End)
                break;
            if (*p == '>') {
                opened = true;
                ++p;
                break;
            }
            if (*p == '/') {
                p = p[1] == '>' ? p + 2 : m_End;
                break;
            }
            // The attribute, or the end of the walk where TinyXML stops.
            ++attributes;
            if (!IsNameStart(*p)) {
                p = m_End;
                break;
            }
            p = SkipAsciiWhite(SkipAsciiName(p));
            if (*p != '=') {
                p = m_End;
                break;
            }
            p = SkipAsciiWhite(p + 1);
            if (*p == '\'' || *p == '"') {
                p = FindAscii(p + 1, *p);
                if (p >= m_End)
                    break;
                ++p;
                continue;
            }
            for (; *p && !IsWhite(*p) && *p != '/' && *p != '>'; ++p) {
                if (*p == '\'' || *p == '"')
                    break;
            }
            if (*p == '\'' || *p == '"' || !*p) {
                p = m_End;
                break;
            }
        }
        m_Shape.attributeWork += XmlShape::AttributeWork(attributes);
        return p;
    }

    bool IsWhite(unsigned char c) const { return (m_Classes[c] & Chars::CLASS_WHITE) != 0; }
    bool IsNameStart(unsigned char c) const { return (m_Classes[c] & Chars::CLASS_NAME_START) != 0; }
    bool IsNameChar(unsigned char c) const { return (m_Classes[c] & Chars::CLASS_NAME) != 0; }

    unsigned char const* SkipWhite(unsigned char const* p) const
    {
        if (m_Ascii || !m_Utf8) {
            while (p < m_End && IsWhite(*p))
                ++p;
            return p;
        }
        while (p < m_End) {
            if (Chars::IsByteOrderMark(p, static_cast<std::size_t>(m_End - p)))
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
            p += Chars::Utf8Length(*p);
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
        m_Shape.attributeWork += XmlShape::AttributeWork(attributes);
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
    unsigned char const* const m_Classes = Chars::Classes();
    bool m_Utf8 = false;
    bool m_EncodingKnown = false;
    XmlShape m_Shape;
};

// Counts that bound the shape from above, so that most texts need no walk. Every start
// tag is a '<' before a byte that is none of "/!?", every attribute has its '='. The
// loops have no branch on the bytes, so that they run over many at a time; they also
// find any byte from 0x80 up and any "&#", which the parser reads as a character of any
// number.
XmlShape RoughShape(char const* text, std::size_t size)
{
    auto const* bytes = reinterpret_cast<unsigned char const*>(text);
    std::uint64_t opens = 0;
    std::uint64_t equals = 0;
    unsigned char high = 0;
    unsigned char reference = 0;
    // Byte-wide counts, added up before they could overflow, keep many bytes to a step.
    constexpr std::size_t BLOCK = 240;
    std::size_t start = 0;
    // Past that many start tags the text is walked anyway, and the walk measures both
    // bounds itself: the rest is only looked at for bytes from 0x80 up and references.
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
            reference |= (c == '&') & (next == '#');
        }
        opens += blockOpens;
        equals += blockEquals;
    }
    for (std::size_t i = start; i + 1 < size; ++i) {
        high |= bytes[i];
        reference |= (bytes[i] == '&') & (bytes[i + 1] == '#');
    }
    if (size > 0) {
        equals += bytes[size - 1] == '=';
        high |= bytes[size - 1];
    }
    bool const ascii = high < 0x80;
    XmlShape shape;
    shape.depth = static_cast<int>(std::min<std::uint64_t>(opens, INT_MAX));
    shape.attributeWork = equals * equals / 2;
    shape.ascii = ascii;
    shape.plainTexts = ascii && !reference;
    // Without a byte from 0x80 up both encodings read alike; a leading byte-order mark
    // settles the encoding before any declaration.
    shape.encodingMatters = !ascii && !(size >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF);
    return shape;
}

} // namespace

std::uint64_t XmlShape::AttributeWork(std::uint64_t attributes)
{
    return attributes * (attributes > 0 ? attributes - 1 : 0) / 2;
}

XmlShape XmlShape::Of(char const* text, std::size_t size)
{
    XmlShape shape = RoughShape(text, size);
    if (shape.depth > PropertyStore::MAX_XML_DEPTH || shape.attributeWork > MAX_ATTRIBUTE_WORK) {
        auto const* bytes = reinterpret_cast<unsigned char const*>(text);
        XmlShape const asUtf8 = ShapeWalk(bytes, size, true, shape.ascii).Measure();
        XmlShape const asLegacy =
            shape.encodingMatters ? ShapeWalk(bytes, size, false, shape.ascii).Measure() : asUtf8;
        shape.depth = std::max(asUtf8.depth, asLegacy.depth);
        shape.attributeWork = std::max(asUtf8.attributeWork, asLegacy.attributeWork);
    }
    return shape;
}

bool XmlShape::IsWithinLimits(std::string& reason) const
{
    if (depth > PropertyStore::MAX_XML_DEPTH) {
        reason = "elements nested deeper than " + std::to_string(PropertyStore::MAX_XML_DEPTH);
        return false;
    }
    if (attributeWork > MAX_ATTRIBUTE_WORK) {
        reason = "too many attributes in one element";
        return false;
    }
    return true;
}

} // namespace Orv2
