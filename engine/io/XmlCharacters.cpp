/*
 * Classifies bytes for reading and writing XML text and foretells how a text will look once saved.
 * The byte classes come from one table, while the lengths of UTF-8 sequences come from TinyXML's
 * own, so both sides agree on where a sequence ends. AsSaved builds on these length checks to find
 * the lead bytes whose sequence is cut short and to replace them.
 */
#include "engine/io/XmlCharacters.h"

#include <tinyxml.h>

#include <algorithm>
#include <cctype>

namespace Orv2 {

namespace {

struct CharClasses {
    unsigned char of[256] = {};

    CharClasses()
    {
        // Starts at 1, so the zero byte belongs to no class. Bytes from 127 up count as name
        // bytes, which lets names hold UTF-8 sequences; digits, "-", "." and ":" get only the
        // class for later places in a name.
        for (int c = 1; c < 256; ++c) {
            if (std::isspace(c) || c == '\n' || c == '\r')
                of[c] |= XmlCharacters::CLASS_WHITE;
            if (c >= 127 || std::isalpha(c) || c == '_')
                of[c] |= XmlCharacters::CLASS_NAME_START;
            if (c >= 127 || std::isalnum(c) || c == '_' || c == '-' || c == '.' || c == ':')
                of[c] |= XmlCharacters::CLASS_NAME;
        }
    }
};

// Whether the byte at the position starts a UTF-8 sequence that is cut short: a save
// writes such a byte as a character reference.
bool IsCutLeadByte(std::string const& text, std::size_t at)
{
    auto const c = static_cast<unsigned char>(text[at]);
    if (c < 0x80)
        return false;
    int const length = XmlCharacters::Utf8Length(c);
    return length > 1 && !XmlCharacters::IsCompleteSequence(text, at, length);
}

} // namespace

unsigned char const* XmlCharacters::Classes()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // pointer.
    static CharClasses const s_Classes;
    return s_Classes.of;
}

bool XmlCharacters::IsByteOrderMark(unsigned char const* p, std::size_t available)
{
    // Besides the mark EF BB BF this matches EF BF BE and EF BF BF, the encodings of U+FFFE and
    // U+FFFF.
    return available >= 3 && p[0] == 0xEF &&
           ((p[1] == 0xBB && p[2] == 0xBF) || (p[1] == 0xBF && (p[2] == 0xBE || p[2] == 0xBF)));
}

bool XmlCharacters::IsXMLName(std::string const& name)
{
    auto const* bytes = reinterpret_cast<unsigned char const*>(name.data());
    // The empty test must come first, since bytes[0] is read next. The mark needs its own test
    // because its first byte, 0xEF, is in the name-start class.
    if (name.empty() || !IsNameStart(bytes[0]) || IsByteOrderMark(bytes, name.size()))
        return false;
    return std::all_of(name.begin() + 1, name.end(),
                       [](char c) { return IsNameChar(static_cast<unsigned char>(c)); });
}

bool XmlCharacters::IsBlank(std::string const& text)
{
    // An empty text is not blank, though all_of alone would say so.
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return IsWhite(static_cast<unsigned char>(c)); });
}

int XmlCharacters::Utf8Length(unsigned char c)
{
    int const length = TiXmlBase::utf8ByteTable[c];
    // At least 1, so a loop that steps by this length always moves on.
    return length > 0 ? length : 1;
}

bool XmlCharacters::IsCompleteSequence(std::string const& text, std::size_t at, int length)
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

// Returns text itself, leaving changed untouched, when no sequence is cut; otherwise the result is
// built in changed. The reference is therefore good only as long as both arguments live.
std::string const& XmlCharacters::AsSaved(std::string const& text, std::string& changed)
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
            // Writes the byte as the two-byte UTF-8 form of the code point with its number: a cut
            // 0xE9 becomes 0xC3 0xA9, which is U+00E9. Only this one byte is consumed; those after
            // it are judged afresh.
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

} // namespace Orv2
