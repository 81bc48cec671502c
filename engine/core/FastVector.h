/*
 * Keeps a contiguous run of elements behind three pointers: begin, end of the live elements, and
 * end of the storage. The derived class passes in its inline bytes, and reserve moves the elements
 * to the heap once a request exceeds the capacity. Elements are added through resize and removed
 * through erase or clear; whether begin still equals the inline address decides if there is a heap
 * block to free.
 */
#pragma once

#include <cstddef>
#include <new>
#include <utility>

namespace Orv2 {

/// A small-buffer array: elements live in the derived class's inline storage
/// until they outgrow it, then in a heap array of exactly the requested size.
template <class T>
class fastvector {
public:
    // A memberwise copy would point into the other object's inline storage.
    fastvector(fastvector const&) = delete;
    fastvector& operator=(fastvector const&) = delete;

    T* begin() { return m_Begin; }
    T* end() { return m_End; }
    std::size_t size() const { return static_cast<std::size_t>(m_End - m_Begin); }
    std::size_t capacity() const { return static_cast<std::size_t>(m_Limit - m_Begin); }
    T* data() { return m_Begin; }
    bool IsInline() const { return m_Begin == m_Inline; }

    void reserve(unsigned long n)
    {
        if (capacity() >= n)
            return;
        T* items = static_cast<T*>(::operator new(sizeof(T) * n));
        std::size_t const count = size();
        for (std::size_t j = 0; j < count; ++j) {
            new (items + j) T(std::move(m_Begin[j]));
            m_Begin[j].~T();
        }
        // Must run before m_Begin changes, because it frees whatever m_Begin points at unless that
        // is the inline storage.
        ReleaseHeap();
        m_Begin = items;
        m_End = items + count;
        m_Limit = items + n;
    }

    void resize(unsigned long n, T const& value)
    {
        if (n < size()) {
            erase(m_Begin + n, m_End);
            return;
        }
        reserve(n);
        while (size() < n)
            new (m_End++) T(value);
    }

    T* erase(T* first, T* last)
    {
        T* target = first;
        for (T* source = last; source != m_End; ++source, ++target)
            *target = std::move(*source);
        // Erasing indices 1 and 2 of five elements moves 3 and 4 down to 1 and 2, then destroys
        // slots 3 and 4.
        for (T* it = target; it != m_End; ++it)
            it->~T();
        m_End = target;
        return first;
    }

    void clear()
    {
        for (T* it = m_Begin; it != m_End; ++it)
            it->~T();
        // Heap capacity is given up here, so the vector is back to its inline count.
        ReleaseHeap();
        m_Begin = m_End = m_Inline;
        m_Limit = m_Inline + m_InlineCount;
    }

protected:
    fastvector(T* inlineStorage, std::size_t inlineCount)
        : m_Begin(inlineStorage), m_End(inlineStorage), m_Limit(inlineStorage + inlineCount),
          m_Inline(inlineStorage), m_InlineCount(inlineCount)
    {
    }
    ~fastvector()
    {
        for (T* it = m_Begin; it != m_End; ++it)
            it->~T();
        ReleaseHeap();
    }

private:
    void ReleaseHeap()
    {
        if (m_Begin != m_Inline)
            ::operator delete(m_Begin);
    }

    T* m_Begin;
    T* m_End;
    T* m_Limit;
    T* m_Inline;
    std::size_t m_InlineCount;
};

/// fastvector with inline storage for N elements.
template <class T, std::size_t N>
class fastvector_n : public fastvector<T> {
public:
    fastvector_n() : fastvector<T>(reinterpret_cast<T*>(m_Storage), N) {}

private:
    // Raw bytes, so no T is constructed until resize places one.
    alignas(T) unsigned char m_Storage[sizeof(T) * N];
};

} // namespace Orv2
