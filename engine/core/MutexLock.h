#pragma once

#include "engine/core/Mutex.h"

namespace Orv2 {

/// Holds a mutex locked for its scope; a null mutex is allowed and ignored.
class MutexLock {
public:
    explicit MutexLock(Mutex* mutex) : m_Mutex(mutex)
    {
        if (m_Mutex)
            m_Mutex->Lock();
    }
    MutexLock(MutexLock const&) = delete;
    MutexLock& operator=(MutexLock const&) = delete;
    virtual ~MutexLock()
    {
        if (m_Mutex)
            m_Mutex->Unlock();
        m_Mutex = nullptr;
    }

private:
    Mutex* m_Mutex;
};

} // namespace Orv2
