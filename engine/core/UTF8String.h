#pragma once

#include "engine/core/OrvVector.h"

#include <string>

namespace Orv2 {

/// UTF-8 text with a cached character count; indexes are character indexes.
/// A character is counted at each byte that is not a continuation byte, so
/// ill-formed text still has a defined length.
class UTF8String {
public:
    UTF8String() = default;
    UTF8String(std::string const& bytes);
    UTF8String(char const* text);
    explicit UTF8String(unsigned long codePoint);

    std::string const& GetBytes() const { return m_Bytes; }
    char const* c_str() const { return m_Bytes.c_str(); }
    int GetByteLength() const { return static_cast<int>(m_Bytes.size()); }
    bool IsEmpty() const { return m_Bytes.empty(); }
    operator std::string const&() const { return m_Bytes; }

    /// Character count; recounted and cached when stale.
    int Length() const;
    /// Code point at index; 0 at or past the end.
    unsigned long GetCharacter(int index) const;
    void SetCharacter(int index, unsigned long codePoint);
    /// Characters [start, start + count) clipped at the end; a negative count takes the rest.
    /// Empty when start is negative or at or past the end.
    UTF8String SubString(int start, int count) const;
    int Find(std::string const& bytes, int start) const;
    int IndexOf(unsigned long codePoint) const;
    int FindFirstOfSet(UTF8String const& set, int start) const;
    /// start -1 searches from the last character.
    int FindLastOfSet(UTF8String const& set, int start) const;

    void Append(std::string const& bytes);
    void Append(unsigned long codePoint);
    void Insert(int index, std::string const& bytes);
    void Erase(int start, int count);
    /// Keeps the first count characters; a negative count keeps them all.
    void Truncate(int count);
    /// With all, every occurrence, by the rules of Utils::Replace.
    void Replace(std::string const& find, std::string const& with, bool all);
    UTF8String& Trim(UTF8String const& set, bool front, bool back);
    UTF8String& TrimWhiteSpace(bool front, bool back);
    /// An empty separator gives the whole text as one piece.
    void SplitInto(OrvVector<UTF8String>& out, UTF8String const& separator, bool keepEmpty) const;

    UTF8String operator+(UTF8String const& other) const;
    UTF8String operator+(std::string const& other) const;
    UTF8String operator+(char const* other) const;

    bool operator==(UTF8String const& other) const { return m_Bytes == other.m_Bytes; }
    bool operator!=(UTF8String const& other) const { return m_Bytes != other.m_Bytes; }
    bool operator<(UTF8String const& other) const { return m_Bytes < other.m_Bytes; }

    /// Byte index of the character at index; the byte length for a negative index or one past the end.
    int GetBufferPosition(int index) const;
    /// Nearest start byte before bytePos; -1 when there is none.
    int GetPreviousBufferPosition(int bytePos) const;
    /// Character index of the byte at bytePos; -1 for -1.
    int GetTextPosition(int bytePos) const;
    bool IsUTF8StartByte(int bytePos) const;
    bool IsLengthStale() const { return m_Stale; }

    /// Length of the sequence that lead begins.
    static int GetNumBytesToAdd(unsigned char lead);
    static std::string ConvertUTF32CharacterToUTF8String(unsigned long codePoint);
    /// The UTF-8 bytes packed into one value, first byte most significant; 0 above 0x1FFFFF.
    static unsigned long ConvertUTF32CharacterToIntegerComposite(unsigned long codePoint);
    /// Decodes at bytePos; never reads past the end of bytes (a cut sequence takes
    /// only the bytes that are there). 0 outside the bytes.
    static unsigned long ConvertUTF8StringToUTF32Character(std::string const& bytes, int bytePos);

private:
    std::string m_Bytes;
    mutable bool m_Stale = false;
    mutable int m_Length = 0;
};

UTF8String operator+(std::string const& left, UTF8String const& right);
UTF8String operator+(char const* left, UTF8String const& right);

} // namespace Orv2
