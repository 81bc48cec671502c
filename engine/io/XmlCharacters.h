#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace Orv2 {

/// Characters as TinyXML reads them, and texts as a property store saves them: what the
/// measure of a text, the tree's build and the writer must agree on.
class XmlCharacters {
public:
    enum : unsigned char {
        CLASS_WHITE = 1,
        CLASS_NAME_START = 2,
        CLASS_NAME = 4,
    };

    /// TinyXML's character classes of every byte, from the C library calls it makes itself:
    /// the measure of a text asks for every byte of a file. Every byte from 127 up counts as
    /// a letter.
    static unsigned char const* Classes();
    static bool IsWhite(unsigned char c) { return (Classes()[c] & CLASS_WHITE) != 0; }
    static bool IsNameStart(unsigned char c) { return (Classes()[c] & CLASS_NAME_START) != 0; }
    static bool IsNameChar(unsigned char c) { return (Classes()[c] & CLASS_NAME) != 0; }

    /// The byte-order mark and the two non-characters that TinyXML skips with the white
    /// space of UTF-8 text, within the available bytes.
    static bool IsByteOrderMark(unsigned char const* p, std::size_t available);
    /// Whether the name reads back as an element or attribute name. False for a name that
    /// starts with a byte-order mark: TinyXML skips it before a name in UTF-8 text.
    static bool IsXMLName(std::string const& name);
    /// What TinyXML drops as a text, whatever its white-space setting.
    static bool IsBlank(std::string const& text);

    /// The number of bytes TinyXML takes for the character that starts with c in UTF-8 text.
    static int Utf8Length(unsigned char c);
    /// Whether the UTF-8 sequence of that length starting at the byte is whole.
    static bool IsCompleteSequence(std::string const& text, std::size_t at, int length);

    /// The text as a save keeps it. A UTF-8 lead byte whose sequence is cut short (a damaged
    /// file, or a file of another encoding) is saved as a character reference, which reads
    /// back as the character of the byte's number, two bytes of UTF-8; every other byte is
    /// saved as it is. A text read is taken in that form at once, so that it reads the same
    /// after any number of saves. Answers the text itself when nothing changes, else changed.
    static std::string const& AsSaved(std::string const& text, std::string& changed);
};

} // namespace Orv2
