#pragma once

#include "engine/core/BaseObject.h"

namespace Orv2 {

/// A unit of per-frame work that the task manager initialises once and then
/// updates every frame while it is active and attached.
class iTask : public BaseObject {
    ORV_RTTI("iTask", &BaseObject::rtti)
public:
    /// Once, right before the first update of an active, attached task.
    virtual void OnInitialize() {}
    /// Every frame while active and attached; ms is the frame time.
    virtual void OnUpdate(int ms) { (void)ms; }
    /// When the task is detached.
    virtual void OnKill() {}
    virtual void SetActive(bool active) { m_Active = active; }

    bool IsActive() const { return m_Active; }
    bool IsKillRequested() const { return m_KillRequested; }
    void SetKillRequested(bool kill) { m_KillRequested = kill; }
    bool IsAttached() const { return m_Attached; }
    void SetAttached(bool attached) { m_Attached = attached; }
    bool IsInitialized() const { return m_Initialized; }
    void SetInitialized(bool initialized) { m_Initialized = initialized; }
    bool IsBusy() const { return m_Busy; }
    void SetBusy(bool busy) { m_Busy = busy; }

private:
    bool m_Active = true;
    bool m_KillRequested = false;
    bool m_Attached = false;
    bool m_Initialized = false;
    bool m_Busy = false;
};

} // namespace Orv2
