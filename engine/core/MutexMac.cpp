#include "engine/core/MutexMac.h"

#include <algorithm>
#include <chrono>
#include <thread>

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
    // The standard timed wait goes through pthread_mutex_clocklock, which the thread
    // sanitizer does not see, so it would report every unlock of such a lock as foreign.
    // Tries in short steps instead; the limit is a bound for rare stalls, not a timer.
    using Clock = std::chrono::steady_clock;
    auto const deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    constexpr auto STEP = std::chrono::microseconds(500);
    while (!m_Region.try_lock()) {
        auto const now = Clock::now();
        if (now >= deadline)
            return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(STEP, deadline - now));
    }
    return true;
}

bool MutexMac::Unlock()
{
    m_Region.unlock();
    return true;
}

} // namespace Orv2
