/*
 * Keeps an object with an intrusive count alive by pairing each AddRef with one Release.
 * Construction and assignment take a reference; reassignment and destruction give the old one
 * back. A null pointer is allowed and touches no count.
 */
#pragma once

namespace Orv2 {

/// Holds exactly one reference to the object it points to.
template <class T>
class SmartPtr final {
public:
    SmartPtr() = default;
    // A new object counts 0, so even a temporary made from a raw pointer can delete the object
    // when it dies.
    SmartPtr(T* object) : m_Object(object)
    {
        if (m_Object)
            m_Object->AddRef();
    }
    SmartPtr(SmartPtr const& other) : SmartPtr(other.m_Object) {}
    virtual ~SmartPtr()
    {
        if (m_Object)
            m_Object->Release();
    }

    SmartPtr& operator=(T* object)
    {
        // Take the new reference first: the old object may own the new one.
        if (object)
            object->AddRef();
        // m_Object is switched before the release, so code run by the old object's destructor sees
        // the new pointer.
        T* old = m_Object;
        m_Object = object;
        if (old)
            old->Release();
        return *this;
    }
    SmartPtr& operator=(SmartPtr const& other)
    {
        if (this != &other)
            *this = other.m_Object;
        return *this;
    }

    T* Get() const { return m_Object; }
    operator T*() const { return m_Object; }
    T* operator->() const { return m_Object; }
    T& operator*() const { return *m_Object; }
    bool IsNull() const { return m_Object == nullptr; }

    bool operator==(SmartPtr const& other) const { return m_Object == other.m_Object; }
    bool operator!=(SmartPtr const& other) const { return m_Object != other.m_Object; }
    bool operator==(T const* object) const { return m_Object == object; }
    bool operator!=(T const* object) const { return m_Object != object; }

private:
    T* m_Object = nullptr;
};

} // namespace Orv2
