#pragma once

#include "engine/core/UTF8String.h"

namespace Orv2 {

/// Walks a UTF8String code point by code point in both directions. The string
/// must outlive the iterator and stay unchanged while it is used.
class UTF8Iterator {
public:
    UTF8Iterator(UTF8String const& string, int index);

    /// Whether the iterator stands on a character.
    bool IsValid() const { return m_BytePos >= 0 && m_BytePos < m_String->GetByteLength(); }
    unsigned long Current() const { return m_Current; }
    int GetIndex() const { return m_Index; }
    int GetBytePosition() const { return m_BytePos; }

    unsigned long Next();
    unsigned long Prev();
    bool HasNext() const;
    unsigned long ReadNext() const;
    int GetNumBytesToAdd() const;

private:
    UTF8String const* m_String;
    int m_BytePos = 0;
    int m_Index = 0;
    unsigned long m_Current = 0;
};

} // namespace Orv2
