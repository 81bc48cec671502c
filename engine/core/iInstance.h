#pragma once

namespace Orv2 {

/// Singleton holder mixed into each singleton class; g_Instance holds one reference.
template <class T>
class iInstance {
public:
    virtual ~iInstance() = default;

    /// Creates the one T and stores it. Does not look for an existing instance:
    /// callers create each singleton once.
    template <class... Args>
    static T* CreateInstance(Args&&... args)
    {
        g_Instance = new T(static_cast<Args&&>(args)...);
        g_Instance->AddRef();
        return g_Instance;
    }

    /// Clears g_Instance first, then releases the object; a second call does nothing.
    static void RemoveInstance()
    {
        if (T* instance = g_Instance) {
            g_Instance = nullptr;
            instance->Release();
        }
    }

    static inline T* g_Instance = nullptr;
};

} // namespace Orv2
