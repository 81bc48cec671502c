#include "engine/core/MutexMac.h"

#include <chrono>

namespace Orv2 {

Mutex* Mutex::Create(std::string const& name)
{
    return new MutexMac(name);
}

bool MutexMac::Lock()
{
    m_Region.lock();
    return true;
}

bool MutexMac::TryLock(unsigned int timeoutMs)
{
    return m_Region.try_lock_for(std::chrono::milliseconds(timeoutMs));
}

bool MutexMac::Unlock()
{
    m_Region.unlock();
    return true;
}

} // namespace Orv2
