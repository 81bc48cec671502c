#pragma once

#include "engine/core/BaseObject.h"

namespace Orv2 {

/// Owns a loaded file's bytes: exactly size elements, no terminating zero.
template <class T>
class MemoryBuffer_t : public BaseObject {
    ORV_RTTI("MemoryBuffer_t", &BaseObject::rtti)
public:
    MemoryBuffer_t() = default;
    explicit MemoryBuffer_t(int size)
    {
        if (size > 0)
            CreateBuffer(size);
    }
    MemoryBuffer_t(MemoryBuffer_t const&) = delete;
    MemoryBuffer_t& operator=(MemoryBuffer_t const&) = delete;
    ~MemoryBuffer_t() override { Flush(); }

    /// Replaces the contents by a new uninitialised array of size elements.
    T* CreateBuffer(int size)
    {
        Flush();
        if (size > 0) {
            m_Buffer = new T[size];
            m_Size = size;
        }
        return m_Buffer;
    }

    void Flush()
    {
        delete[] m_Buffer;
        delete[] m_Buffer2;
        m_Buffer = nullptr;
        m_Buffer2 = nullptr;
        m_Size = 0;
        m_Size2 = 0;
    }

    T* GetBuffer() const { return m_Buffer; }
    int GetSize() const { return m_Size; }

private:
    T* m_Buffer = nullptr;
    int m_Size = 0;
    T* m_Buffer2 = nullptr;
    int m_Size2 = 0;
};

using MemoryBuffer = MemoryBuffer_t<unsigned char>;

} // namespace Orv2
