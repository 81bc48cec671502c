/*
 * Stores text as UTF-8 bytes but takes and returns positions as character indexes, counting each
 * byte outside 0x80 to 0xBF as the start of a character. GetBufferPosition turns an index into a
 * byte offset and GetTextPosition turns an offset back; both walk from the front, so their cost
 * grows with the text. Code that edits the bytes has to set m_Stale, so that Length recounts on
 * its next call. Searches by character go through UTF8Iterator, which decodes with the static
 * conversion functions.
 */
#include "engine/core/UTF8String.h"

#include "engine/core/UTF8Iterator.h"
#include "engine/core/Utils.h"

namespace Orv2 {

namespace {

bool IsStartByte(unsigned char byte)
{
    return byte < 0x80 || byte > 0xBF;
}

unsigned char ByteAt(std::string const& bytes, std::size_t pos)
{
    return static_cast<unsigned char>(bytes[pos]);
}

} // namespace

UTF8String::UTF8String(std::string const& bytes) : m_Bytes(bytes), m_Stale(!bytes.empty()) {}

UTF8String::UTF8String(char const* text) : m_Bytes(text ? text : ""), m_Stale(true) {}

UTF8String::UTF8String(unsigned long codePoint)
    : m_Bytes(ConvertUTF32CharacterToUTF8String(codePoint)), m_Length(m_Bytes.empty() ? 0 : 1)
{
}

// Const, yet it refreshes the cached count: the first call after an edit walks the whole text,
// later ones do not.
int UTF8String::Length() const
{
    if (m_Stale) {
        int count = 0;
        for (char c : m_Bytes)
            count += IsStartByte(static_cast<unsigned char>(c)) ? 1 : 0;
        m_Length = count;
        m_Stale = false;
    }
    return m_Length;
}

unsigned long UTF8String::GetCharacter(int index) const
{
    if (index < 0 || index >= Length())
        return 0;
    return ConvertUTF8StringToUTF32Character(m_Bytes, GetBufferPosition(index));
}

void UTF8String::SetCharacter(int index, unsigned long codePoint)
{
    if (index < 0 || index >= Length())
        return;
    int const pos = GetBufferPosition(index);
    int count = GetNumBytesToAdd(ByteAt(m_Bytes, pos));
    if (pos + count > GetByteLength())
        count = GetByteLength() - pos;
    m_Bytes.replace(pos, count, ConvertUTF32CharacterToUTF8String(codePoint));
    // The lead byte may have announced more bytes than the character had.
    m_Stale = true;
}

UTF8String UTF8String::SubString(int start, int count) const
{
    int const length = Length();
    // A negative start counts as past the end, as in GetBufferPosition.
    if (start < 0 || start >= length)
        return UTF8String();
    // Comparing with length - start avoids overflow in start + count. With length 5, start 3 and
    // count 10, stop is 5, for which GetBufferPosition gives the end of the bytes.
    int const stop = (count < 0 || count > length - start) ? length : start + count;
    int const from = GetBufferPosition(start);
    int const to = GetBufferPosition(stop);
    UTF8String result(m_Bytes.substr(from, to - from));
    result.m_Length = stop - start;
    result.m_Stale = false;
    return result;
}

int UTF8String::Find(std::string const& bytes, int start) const
{
    // A negative start searches from the end, where only an empty pattern matches. The hit is a
    // byte offset and has to be converted: in "é=1" the "=" is at byte 2 but index 1.
    std::size_t const found = m_Bytes.find(bytes, GetBufferPosition(start));
    return found == std::string::npos ? -1 : GetTextPosition(static_cast<int>(found));
}

int UTF8String::IndexOf(unsigned long codePoint) const
{
    for (UTF8Iterator it(*this, 0); it.IsValid(); it.Next()) {
        if (it.Current() == codePoint)
            return it.GetIndex();
    }
    return -1;
}

int UTF8String::FindFirstOfSet(UTF8String const& set, int start) const
{
    if (start < 0)
        start = 0;
    for (UTF8Iterator it(*this, start); it.IsValid(); it.Next()) {
        if (set.IndexOf(it.Current()) >= 0)
            return it.GetIndex();
    }
    return -1;
}

int UTF8String::FindLastOfSet(UTF8String const& set, int start) const
{
    // Both -1 and a start past the last character mean the last one. On an empty text that is
    // again -1, caught by the next test.
    if (start == -1 || start >= Length())
        start = Length() - 1;
    if (start < 0)
        return -1;
    for (UTF8Iterator it(*this, start); it.IsValid(); it.Prev()) {
        if (set.IndexOf(it.Current()) >= 0)
            return it.GetIndex();
    }
    return -1;
}

void UTF8String::Append(std::string const& bytes)
{
    m_Bytes += bytes;
    m_Stale = true;
}

void UTF8String::Append(unsigned long codePoint)
{
    Append(ConvertUTF32CharacterToUTF8String(codePoint));
}

// A negative or too large index yields the end of the bytes, so the new text is then appended.
void UTF8String::Insert(int index, std::string const& bytes)
{
    m_Bytes.insert(GetBufferPosition(index), bytes);
    m_Stale = true;
}

void UTF8String::Erase(int start, int count)
{
    if (start < 0 || count <= 0)
        return;
    int const from = GetBufferPosition(start);
    int const to = GetBufferPosition(start + count);
    m_Bytes.erase(from, to - from);
    m_Stale = true;
}

void UTF8String::Truncate(int count)
{
    // A negative count reaches past the end: the text is kept whole.
    m_Bytes.resize(GetBufferPosition(count));
    m_Stale = true;
}

void UTF8String::Replace(std::string const& find, std::string const& with, bool all)
{
    if (Utils::Replace(m_Bytes, find, with, all))
        m_Stale = true;
}

// Finds the first and last characters outside the set and keeps that span: " ab " trimmed of
// spaces gives first 1, last 2 and so "ab". Without back the scan stops at the first such
// character, and last stays at the end of the text. A text made only of set characters becomes
// empty.
UTF8String& UTF8String::Trim(UTF8String const& set, bool front, bool back)
{
    bool anyOutside = false;
    int first = 0;
    int last = Length() - 1;
    for (UTF8Iterator it(*this, 0); it.IsValid(); it.Next()) {
        if (set.IndexOf(it.Current()) >= 0)
            continue;
        if (front && !anyOutside)
            first = it.GetIndex();
        if (back)
            last = it.GetIndex();
        anyOutside = true;
        if (!back)
            break;
    }
    if (!anyOutside) {
        *this = UTF8String();
        return *this;
    }
    if (first == 0 && last == Length() - 1)
        return *this;
    *this = SubString(first, last - first + 1);
    return *this;
}

UTF8String& UTF8String::TrimWhiteSpace(bool front, bool back)
{
    static UTF8String const whiteSpace(std::string(" \t\xE2\x80\x82\xC2\xA0"));
    return Trim(whiteSpace, front, back);
}

// Adds to out without clearing it. Splitting "a,,b" at "," gives "a" and "b", with an empty piece
// between them only if keepEmpty is set; a separator at the very end adds no empty piece after it.
void UTF8String::SplitInto(OrvVector<UTF8String>& out, UTF8String const& separator,
                           bool keepEmpty) const
{
    int const separatorLength = separator.Length();
    int position = 0;
    // An empty separator would be found at the same position forever; skipping the loop leaves a
    // non-empty text as one piece.
    if (separatorLength > 0) {
        for (int found = Find(separator.m_Bytes, position); found >= 0;
             found = Find(separator.m_Bytes, position)) {
            if (found > position)
                out.push_back(SubString(position, found - position));
            else if (keepEmpty)
                out.push_back(UTF8String());
            position = found + separatorLength;
        }
    }
    if (position < Length())
        out.push_back(SubString(position, -1));
}

UTF8String UTF8String::operator+(UTF8String const& other) const
{
    return UTF8String(m_Bytes + other.m_Bytes);
}

UTF8String UTF8String::operator+(std::string const& other) const
{
    return UTF8String(m_Bytes + other);
}

UTF8String UTF8String::operator+(char const* other) const
{
    return UTF8String(m_Bytes + (other ? other : ""));
}

UTF8String operator+(std::string const& left, UTF8String const& right)
{
    return UTF8String(left + right.GetBytes());
}

UTF8String operator+(char const* left, UTF8String const& right)
{
    return UTF8String(std::string(left ? left : "") + right.GetBytes());
}

// Counts start bytes until index is reached: in "aéb", bytes 61 C3 A9 62, index 2 is byte 3. An
// index with no character, negative ones included, gives the byte length, which callers use as the
// end of a cut.
int UTF8String::GetBufferPosition(int index) const
{
    int const byteLength = GetByteLength();
    if (index < 0)
        return byteLength;
    int count = -1;
    for (int pos = 0; pos < byteLength; ++pos) {
        if (IsStartByte(ByteAt(m_Bytes, pos)) && ++count == index)
            return pos;
    }
    return byteLength;
}

// Walks back over continuation bytes: from byte 3 of "aéb" it passes A9 and stops at 1. With no
// start byte before the position it gives -1, which UTF8Iterator takes as standing before the
// front.
int UTF8String::GetPreviousBufferPosition(int bytePos) const
{
    int pos = bytePos - 1;
    if (pos > GetByteLength() - 1)
        pos = GetByteLength() - 1;
    for (; pos >= 0; --pos) {
        if (IsStartByte(ByteAt(m_Bytes, pos)))
            return pos;
    }
    return -1;
}

int UTF8String::GetTextPosition(int bytePos) const
{
    if (bytePos == -1)
        return -1;
    int const end = bytePos < GetByteLength() ? bytePos : GetByteLength();
    int count = 0;
    for (int pos = 0; pos < end; ++pos)
        count += IsStartByte(ByteAt(m_Bytes, pos)) ? 1 : 0;
    return count;
}

bool UTF8String::IsUTF8StartByte(int bytePos) const
{
    return bytePos >= 0 && bytePos < GetByteLength() && IsStartByte(ByteAt(m_Bytes, bytePos));
}

int UTF8String::GetNumBytesToAdd(unsigned char lead)
{
    // These bytes can't start valid UTF-8, so each counts as one byte alone, as a stray
    // continuation byte does in the last return. No result is below 1, so a walk by these lengths
    // moves on even through malformed text.
    if (lead == 0xC0 || lead == 0xC1 || lead >= 0xF5)
        return 1;
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC2)
        return 2;
    return 1;
}

// The first byte carries the length and the top bits, each later byte six more bits: 0x20AC >> 12
// is 2, giving E2, followed by 82 and AC. Values above 0x1FFFFF give an empty string.
std::string UTF8String::ConvertUTF32CharacterToUTF8String(unsigned long c)
{
    std::string out;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 + (c >> 6));
        out += static_cast<char>(0x80 + (c & 0x3F));
    } else if (c <= 0xFFFF) {
        out += static_cast<char>(0xE0 + (c >> 12));
        out += static_cast<char>(0x80 + ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 + (c & 0x3F));
    } else if (c <= 0x1FFFFF) {
        out += static_cast<char>(0xF0 + (c >> 18));
        out += static_cast<char>(0x80 + ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 + ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 + (c & 0x3F));
    }
    return out;
}

// Packs the UTF-8 bytes into one number, first byte highest: 0x20AC becomes 0xE282AC.
unsigned long UTF8String::ConvertUTF32CharacterToIntegerComposite(unsigned long codePoint)
{
    unsigned long composite = 0;
    for (char c : ConvertUTF32CharacterToUTF8String(codePoint))
        composite = (composite << 8) | static_cast<unsigned char>(c);
    return composite;
}

unsigned long UTF8String::ConvertUTF8StringToUTF32Character(std::string const& bytes, int bytePos)
{
    if (bytePos < 0 || static_cast<std::size_t>(bytePos) >= bytes.size())
        return 0;
    std::size_t const pos = static_cast<std::size_t>(bytePos);
    unsigned long const b0 = ByteAt(bytes, pos);
    int const count = GetNumBytesToAdd(static_cast<unsigned char>(b0));
    // A sequence cut short by the end takes zero bits for the missing bytes.
    auto tail = [&](std::size_t offset) -> unsigned long {
        return pos + offset < bytes.size() ? (ByteAt(bytes, pos + offset) & 0x3F) : 0;
    };
    switch (count) {
    case 4:
        return ((b0 & 0x07) << 18) | (tail(1) << 12) | (tail(2) << 6) | tail(3);
    case 3:
        return ((b0 & 0x0F) << 12) | (tail(1) << 6) | tail(2);
    case 2:
        return ((b0 & 0x1F) << 6) | tail(1);
    default:
        // A byte that starts no valid sequence is returned as its own value, just like ASCII.
        return b0;
    }
}

} // namespace Orv2
