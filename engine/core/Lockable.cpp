/*
 * Nested locks share the outermost lock's mode and its single DoLock call.
 */
#include "engine/core/Lockable.h"

namespace Orv2 {

bool Lockable::Lock(bool readOnly)
{
    if (m_LockCount <= 0) {
        if (!DoLock(readOnly))
            return false;
        // Set only after DoLock succeeds; nested locks leave it unchanged.
        m_ReadOnly = readOnly;
    } else if (!readOnly && m_ReadOnly) {
        return false;
    }
    ++m_LockCount;
    return true;
}

bool Lockable::Unlock()
{
    if (m_LockCount <= 0)
        return true;
    return --m_LockCount == 0 ? DoUnlock() : true;
}

} // namespace Orv2
