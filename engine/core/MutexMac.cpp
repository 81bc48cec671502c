#include "engine/core/MutexMac.h"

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

bool MutexMac::Unlock()
{
    m_Region.unlock();
    return true;
}

} // namespace Orv2
