#pragma once

#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>
#include <utility>

namespace Orv2 {

/// The engine's dynamic array. Capacity grows to 16, then doubles, and never
/// shrinks; elements are relocated by move construction (a block copy for
/// trivially copyable types). Positions are element pointers.
template <class T>
class OrvVector {
public:
    using value_type = T;
    using iterator = T*;
    using const_iterator = T const*;

    OrvVector() = default;
    OrvVector(int count, int reserve)
    {
        int const capacity = count > reserve ? count : reserve;
        if (capacity > 0)
            AllocNewBuffer(capacity);
        if (count > 0) {
            CallConstructRange(m_Items, m_Items + count);
            m_Count = count;
        }
    }
    OrvVector(OrvVector const& other)
    {
        if (other.m_Count > 0) {
            AllocNewBuffer(other.m_Count);
            CopyConstruct(m_Items, other.m_Items, other.m_Count);
            m_Count = other.m_Count;
        }
    }
    OrvVector& operator=(OrvVector const& other)
    {
        if (this == &other)
            return *this;
        CallDestructRange(begin(), end());
        m_Count = 0;
        if (m_Capacity < other.m_Count)
            AllocNewBuffer(other.m_Count);
        CopyConstruct(m_Items, other.m_Items, other.m_Count);
        m_Count = other.m_Count;
        return *this;
    }
    virtual ~OrvVector()
    {
        CallDestructRange(begin(), end());
        std::free(m_Items);
    }

    T& operator[](int index) { return m_Items[index]; }
    T const& operator[](int index) const { return m_Items[index]; }
    int size() const { return m_Count; }
    int capacity() const { return m_Capacity; }
    bool empty() const { return m_Count == 0; }
    T* begin() { return m_Items; }
    T* end() { return m_Items + m_Count; }
    T const* begin() const { return m_Items; }
    T const* end() const { return m_Items + m_Count; }
    T& front() { return m_Items[0]; }
    T const& front() const { return m_Items[0]; }
    T& back() { return m_Items[m_Count - 1]; }
    T const& back() const { return m_Items[m_Count - 1]; }

    T* push_back(T const& value)
    {
        T copy(value); // the value may live in this array, which may move
        ReserveBuffer(m_Count + 1);
        T* slot = new (m_Items + m_Count) T(std::move(copy));
        ++m_Count;
        return slot;
    }

    T* push_back_if_unique(T const& value)
    {
        T* found = find(value);
        return found != end() ? found : push_back(value);
    }

    T* insert(T* pos, T const* first, T const* last)
    {
        int const k = static_cast<int>(last - first);
        int const i = static_cast<int>(pos - m_Items);
        if (k <= 0)
            return pos;
        if (first >= m_Items && first < m_Items + m_Count) {
            // Inserting a part of this array: copy it out before anything moves.
            OrvVector copy;
            copy.ReserveBuffer(k);
            copy.CopyConstruct(copy.m_Items, first, k);
            copy.m_Count = k;
            return insert(pos, copy.begin(), copy.end());
        }
        if (i >= m_Count) {
            ReserveBuffer(m_Count + k);
        } else if (m_Count + k <= m_Capacity) {
            // Shift the tail up, last element first.
            for (int j = m_Count - 1; j >= i; --j)
                Relocate(m_Items + j + k, m_Items + j, 1);
        } else {
            int capacity = m_Capacity < 16 ? 16 : m_Capacity;
            while (capacity < m_Count + k)
                capacity *= 2;
            T* items = Allocate(capacity);
            Relocate(items, m_Items, i);
            Relocate(items + i + k, m_Items + i, m_Count - i);
            std::free(m_Items);
            m_Items = items;
            m_Capacity = capacity;
        }
        int const at = i < m_Count ? i : m_Count;
        CopyConstruct(m_Items + at, first, k);
        m_Count += k;
        return m_Items + at;
    }

    T* erase(T const* first, T const* last)
    {
        int const n = static_cast<int>(last - first);
        int const i = static_cast<int>(first - m_Items);
        if (n <= 0)
            return m_Items + i;
        CallDestructRange(m_Items + i, m_Items + i + n);
        int const tail = m_Count - (i + n);
        if (i == 0 && n < tail && m_Capacity < 16) {
            // A front erase with a longer tail takes fresh storage of at least 16, so an
            // exactly sized array comes out with the growth rule's smallest capacity.
            // Larger storage keeps its size, and the tail can shift in place instead.
            T* items = Allocate(16);
            Relocate(items, m_Items + n, tail);
            std::free(m_Items);
            m_Items = items;
            m_Capacity = 16;
        } else {
            // Move the tail down, first element first.
            for (int j = i + n; j < m_Count; ++j)
                Relocate(m_Items + j - n, m_Items + j, 1);
        }
        m_Count -= n;
        return m_Items + i;
    }

    void remove(T const& value) { remove(begin(), end(), value); }
    void remove(T* first, T* last, T const& value)
    {
        for (T* it = first; it != last; ++it) {
            if (*it == value) {
                erase(it, it + 1);
                return;
            }
        }
    }

    void pop_back()
    {
        if (m_Count > 0)
            erase(end() - 1, end());
    }
    void pop_front()
    {
        if (m_Count > 0)
            erase(begin(), begin() + 1);
    }

    /// Grows with value-initialised elements or destroys the surplus.
    void resize(int n)
    {
        if (n == m_Count || n < 0)
            return;
        ReserveBuffer(n);
        if (n > m_Count)
            CallConstructRange(m_Items + m_Count, m_Items + n);
        else
            CallDestructRange(m_Items + n, m_Items + m_Count);
        m_Count = n;
    }

    /// Destroys every element; the storage is kept.
    void clear() { resize(0); }

    T* find(T const& value) { return const_cast<T*>(Find(begin(), end(), value)); }
    T const* find(T const& value) const { return Find(begin(), end(), value); }
    /// The first equal element in [first, last); the end of the whole array when absent.
    T const* Find(T const* first, T const* last, T const& value) const
    {
        for (T const* it = first; it != last; ++it) {
            if (*it == value)
                return it;
        }
        return end();
    }
    bool contains(T const& value) const { return find(value) != end(); }

    /// Shuffles with the C library's rand (seeded once by the application).
    void randomize() { randomize(begin(), end()); }
    void randomize(T* first, T* last)
    {
        int const m = static_cast<int>(last - first);
        for (int j = 1; j < m; ++j) {
            int const r = std::rand() % (j + 1);
            if (r != j) {
                using std::swap;
                swap(first[j], first[r]);
            }
        }
    }

    void ReserveBuffer(int n)
    {
        if (m_Capacity >= n)
            return;
        int capacity = m_Capacity < 16 ? 16 : m_Capacity;
        while (capacity < n)
            capacity *= 2;
        ResizeBuffer(capacity);
    }
    void ResizeBuffer(int n) { ResizeBuffer(n, m_Count); }
    /// New storage of n elements keeping the first keep elements (keep <= count, keep <= n).
    void ResizeBuffer(int n, int keep)
    {
        if (m_Count == 0) {
            AllocNewBuffer(n);
            return;
        }
        T* items = Allocate(n);
        Relocate(items, m_Items, keep);
        CallDestructRange(m_Items + keep, m_Items + m_Count);
        std::free(m_Items);
        m_Items = items;
        m_Capacity = n;
        m_Count = keep;
    }
    /// Frees the storage and takes exactly n elements' worth; the array must hold no elements.
    void AllocNewBuffer(int n)
    {
        std::free(m_Items);
        m_Items = n > 0 ? Allocate(n) : nullptr;
        m_Capacity = n > 0 ? n : 0;
    }
    static void CallConstructRange(T* first, T* last)
    {
        for (T* it = first; it != last; ++it)
            new (it) T();
    }
    static void CallDestructRange(T* first, T* last)
    {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (T* it = first; it != last; ++it)
                it->~T();
        }
    }

private:
    static T* Allocate(int n)
    {
        void* memory = std::malloc(sizeof(T) * static_cast<std::size_t>(n));
        if (!memory)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    static void CopyConstruct(T* target, T const* source, int n)
    {
        for (int j = 0; j < n; ++j)
            new (target + j) T(source[j]);
    }
    /// Moves n elements into uninitialised storage and ends the sources' lives.
    static void Relocate(T* target, T* source, int n)
    {
        if (n <= 0)
            return;
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memmove(static_cast<void*>(target), static_cast<void const*>(source), sizeof(T) * n);
        } else {
            for (int j = 0; j < n; ++j) {
                new (target + j) T(std::move(source[j]));
                source[j].~T();
            }
        }
    }

    T* m_Items = nullptr;
    int m_Count = 0;
    int m_Capacity = 0;
};

} // namespace Orv2
