#pragma once

#include "engine/core/Mutex.h"

#include <mutex>

namespace Orv2 {

/// The platform mutex, a recursive lock carrying its name.
class MutexMac : public Mutex {
public:
    explicit MutexMac(std::string const& name) : m_Name(name) {}

    bool Lock() override;
    bool Unlock() override;
    bool TryLock(unsigned int timeoutMs) override;
    std::string const& GetName() const { return m_Name; }

private:
    std::recursive_mutex m_Region;
    std::string m_Name;
};

} // namespace Orv2
