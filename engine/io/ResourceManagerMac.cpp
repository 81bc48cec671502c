#include "engine/io/ResourceManagerMac.h"

#include "engine/core/Platform.h"

#include <string>

namespace Orv2 {

namespace {

class LoaderTask : public OrvThread {
public:
    explicit LoaderTask(ResourceManagerMac* manager) : m_Manager(manager) {}
    ~LoaderTask() override { Stop(); }

protected:
    int Run() override
    {
        m_Manager->Suspend();
        m_Manager->Run();
        return 0;
    }

private:
    ResourceManagerMac* m_Manager;
};

} // namespace

ResourceManagerMac::ResourceManagerMac()
{
    // Started last: the thread may use every member from its first step.
    m_LoaderTask = std::make_unique<LoaderTask>(this);
    m_LoaderTask->Start();
}

ResourceManagerMac::~ResourceManagerMac()
{
    // Before any member goes: the loader uses them all, so it is waited for whatever its
    // load takes. Shutdown does not come here while the loader is held in a load.
    AskToStop();
    if (m_LoaderTask && !m_LoaderTask->IsCurrentThread())
        m_LoaderTask.reset();
}

void ResourceManagerMac::AskToStop()
{
    ClearRunning();
    {
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        m_Stopping = true;
    }
    m_Wake.notify_all();
}

void ResourceManagerMac::Stop()
{
    AskToStop();
    if (!m_LoaderTask)
        return;
    if (m_LoaderTask->IsCurrentThread()) {
        m_LoaderTask->Stop();
        return;
    }
    unsigned int const limit = GetLoaderWaitLimit();
    // A limit of 0 would make the join wait for good.
    if (!m_LoaderTask->Join(limit > 0 ? limit : 1)) {
        Platform::OutputDebugString("ResourceManager: the loader did not end within " + std::to_string(limit) +
                                        " ms; it is left to end with its load.\n",
                                    std::string());
        return;
    }
    m_LoaderTask.reset();
}

void ResourceManagerMac::Suspend()
{
    std::unique_lock<std::mutex> lock(m_WakeMutex);
    m_Wake.wait(lock, [this] { return m_WakeSignalled || m_Stopping; });
    m_WakeSignalled = false;
}

void ResourceManagerMac::Resume()
{
    {
        std::lock_guard<std::mutex> lock(m_WakeMutex);
        m_WakeSignalled = true;
    }
    m_Wake.notify_all();
}

} // namespace Orv2
