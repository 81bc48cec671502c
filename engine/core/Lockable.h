#pragma once

#include "engine/core/Interface.h"

namespace Orv2 {

/// A counted lock: only the outermost Lock and the last Unlock reach the device.
class Lockable : public Interface {
public:
    Lockable() = default;

    /// False when the device refused or a writable lock was asked inside a read-only one.
    bool Lock(bool readOnly);
    /// Harmless without a lock; the last one returns DoUnlock's result.
    bool Unlock();

    int GetLockCount() const { return m_LockCount; }
    bool IsLocked() const { return m_LockCount > 0; }
    bool IsLockedReadOnly() const { return m_ReadOnly; }

protected:
    /// Outstanding locks are forgotten without reaching the device (a device
    /// that dropped its surfaces has nothing left to unlock).
    void ForgetLocks() { m_LockCount = 0; }
    virtual bool DoLock(bool readOnly) = 0;
    virtual bool DoUnlock() = 0;

private:
    int m_LockCount = 0;
    bool m_ReadOnly = false;
};

} // namespace Orv2
