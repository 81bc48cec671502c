#pragma once

#include <atomic>

namespace Orv2 {

/// The counting interface of every engine object.
template <class T>
class IRefCount {
public:
    virtual ~IRefCount() = default;
    virtual void AddRef() = 0;
    virtual void Release() = 0;
    virtual T* GetPtr() const = 0;
};

/// Intrusive reference count. A new object has count 0; the Release that brings
/// it back to 0 deletes the object. The count is atomic because objects are made
/// on the loading thread and handed to the main thread.
template <class T>
class IRefCountImpl : public IRefCount<T> {
public:
    IRefCountImpl() = default;
    // A copy is a new object: it starts unreferenced.
    IRefCountImpl(IRefCountImpl const&) : m_Count(0) {}
    IRefCountImpl& operator=(IRefCountImpl const&) { return *this; }

    // Final, so that a call through any engine class is a direct one.
    void AddRef() final { m_Count.fetch_add(1, std::memory_order_relaxed); }

    void Release() final
    {
        // The last holder is alone with the object: nobody may take a reference without
        // holding one, so it needs no locked decrement (most releases free a tree's leaves).
        if (m_Count.load(std::memory_order_acquire) == 1) {
            m_Count.store(0, std::memory_order_relaxed);
            Destroy();
        } else if (m_Count.fetch_sub(1, std::memory_order_acq_rel) == 1) {
            Destroy();
        }
    }

    T* GetPtr() const final { return const_cast<T*>(static_cast<T const*>(this)); }

    virtual void Destroy()
    {
        if (T* object = GetPtr())
            delete object;
    }

    int GetRefCount() const { return m_Count.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_Count{0};
};

} // namespace Orv2
