#pragma once

#include "engine/core/OrvThread.h"
#include "engine/io/ResourceManager.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace Orv2 {

/// The resource manager with its loading thread. The thread first waits to be
/// woken, then runs the loading loop. Its wake-up is a semaphore with a count
/// of at most one: wake-ups while one is pending are dropped, and one that
/// comes between the loader's last look and its wait is not lost.
class ResourceManagerMac : public ResourceManager {
    ORV_RTTI("ResourceManagerMac", &ResourceManager::rtti)
public:
    ResourceManagerMac();
    ~ResourceManagerMac() override;

    /// Asks the loader to stop, wakes it and joins it; the object it is loading
    /// finishes first. A loader still inside its load after the wait limit is
    /// left running, with a diagnostic. Call without holding the manager's locks.
    void Stop() override;
    void Suspend() override;
    void Resume() override;

    /// Whether the loading thread exists: until Stop has seen it end.
    bool HasLoaderTask() const { return m_LoaderTask != nullptr; }

private:
    void AskToStop();

    std::mutex m_WakeMutex;
    std::condition_variable m_Wake;
    bool m_WakeSignalled = false;
    bool m_Stopping = false;
    std::unique_ptr<OrvThread> m_LoaderTask;
};

} // namespace Orv2
