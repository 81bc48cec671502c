#pragma once

#include <string>

namespace Orv2 {

/// A named recursive mutex; the thread that holds it may lock it again and
/// must unlock it as many times.
class Mutex {
public:
    virtual ~Mutex() = default;
    virtual bool Unlock() = 0;
    virtual bool Lock() = 0;
    /// Waits at most timeoutMs to take the lock (0: only tries); false when it was not taken.
    virtual bool TryLock(unsigned int timeoutMs) = 0;

    /// A new platform mutex; the caller owns it.
    static Mutex* Create(std::string const& name);
};

} // namespace Orv2
