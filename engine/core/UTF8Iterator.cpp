/*
 * Steps forward by the length each lead byte announces and back by searching for the previous
 * start byte, keeping byte position, index and decoded character together. Past the last
 * character, and at byte -1 before the front, IsValid is false and the character reads 0.
 */
#include "engine/core/UTF8Iterator.h"

namespace Orv2 {

UTF8Iterator::UTF8Iterator(UTF8String const& string, int index) : m_String(&string)
{
    // There is no direct jump: index n takes n steps from the front, and a negative index starts
    // at 0.
    if (index > 0) {
        for (int step = 0; step < index; ++step)
            Next();
    } else if (string.GetByteLength() > 0) {
        m_Current = UTF8String::ConvertUTF8StringToUTF32Character(string.GetBytes(), 0);
    }
}

unsigned long UTF8Iterator::Next()
{
    if (m_BytePos < m_String->GetByteLength()) {
        m_BytePos += GetNumBytesToAdd();
        if (m_BytePos > m_String->GetByteLength())
            m_BytePos = m_String->GetByteLength();
        ++m_Index;
        m_Current = UTF8String::ConvertUTF8StringToUTF32Character(m_String->GetBytes(), m_BytePos);
    }
    return m_Current;
}

unsigned long UTF8Iterator::Prev()
{
    if (m_BytePos >= 0) {
        m_BytePos = m_String->GetPreviousBufferPosition(m_BytePos);
        --m_Index;
        m_Current = UTF8String::ConvertUTF8StringToUTF32Character(m_String->GetBytes(), m_BytePos);
    }
    return m_Current;
}

bool UTF8Iterator::HasNext() const
{
    return IsValid() && m_BytePos + GetNumBytesToAdd() < m_String->GetByteLength();
}

unsigned long UTF8Iterator::ReadNext() const
{
    if (!HasNext())
        return 0;
    return UTF8String::ConvertUTF8StringToUTF32Character(m_String->GetBytes(),
                                                         m_BytePos + GetNumBytesToAdd());
}

int UTF8Iterator::GetNumBytesToAdd() const
{
    // Prev can leave the position at -1; a step of 1 then brings Next back to byte 0.
    if (!IsValid())
        return 1;
    return UTF8String::GetNumBytesToAdd(static_cast<unsigned char>(m_String->GetBytes()[m_BytePos]));
}

} // namespace Orv2
