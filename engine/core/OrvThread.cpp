#include "engine/core/OrvThread.h"

#include "engine/core/MutexLock.h"
#include "engine/core/Platform.h"

#include <chrono>

namespace Orv2 {

OrvThread::OrvThread() : m_Mutex(Mutex::Create("ThreadMutex")) {}

OrvThread::~OrvThread()
{
    Stop();
    // A body that destroys its own thread object cannot join itself.
    if (m_Task.joinable())
        m_Task.detach();
}

void OrvThread::Start()
{
    if (InOwnBody()) {
        // Restarting means ending the running body first, which its own thread can't wait for.
        Platform::OutputDebugString("OrvThread: Start from the thread's own body refused.\n",
                                    std::string());
        return;
    }
    Stop();
    MutexLock lock(m_Mutex.get());
    m_StopRequested = false;
    m_BodyEnded = false;
    m_Running = true;
    // The new body's first step takes the mutex, so it waits until Start is done.
    m_Task = std::thread(&OrvThread::RunTask, this);
    m_TaskId = m_Task.get_id();
}

int OrvThread::RunTask(void* thread)
{
    OrvThread* self = static_cast<OrvThread*>(thread);
    {
        MutexLock lock(self->m_Mutex.get());
        self->m_StartTime = Platform::GetMilliseconds();
        self->m_EndTime = TIME_UNSET;
    }
    int const result = self->Run();
    {
        MutexLock lock(self->m_Mutex.get());
        self->m_EndTime = Platform::GetMilliseconds();
        self->m_Running = false;
        self->m_BodyEnded = true;
    }
    self->OnBodyEnded();
    return result;
}

void OrvThread::Stop()
{
    std::thread task;
    {
        MutexLock lock(m_Mutex.get());
        if (!m_Task.joinable())
            return;
        m_StopRequested = true;
        Wake();
        if (m_Task.get_id() == std::this_thread::get_id())
            return; // the body asked for its own end: it returns by itself
        task = std::move(m_Task);
    }
    // Joined outside the mutex: the body's last step needs it.
    task.join();
    m_Running = false;
}

bool OrvThread::Join(unsigned int timeoutMs)
{
    unsigned int const t0 = Platform::GetMilliseconds();
    while (IsRunning()) {
        if (static_cast<int>(timeoutMs) > 0 && GetElapsedTime(t0) >= timeoutMs) {
            // A body that doesn't poll may sit in a blocking call far past the time-out, and
            // the caller's wait must not: the body is joined later.
            RequestStop();
            return false;
        }
        Platform::Sleep(1);
    }
    // Reap a body that has ended, so the thread holds nothing; one that was abandoned
    // and still runs is left for the next Start, Stop or the destructor.
    std::thread task;
    {
        MutexLock lock(m_Mutex.get());
        if (m_BodyEnded && m_Task.joinable() && m_Task.get_id() != std::this_thread::get_id())
            task = std::move(m_Task);
    }
    if (task.joinable())
        task.join();
    return true;
}

void OrvThread::RequestStop()
{
    // Without the mutex, which the body takes as it starts and ends: a body the machine
    // doesn't run for a while holds no one who only asks it to stop.
    m_StopRequested = true;
    Wake();
    m_Running = false;
}

void OrvThread::Detach()
{
    std::thread task;
    {
        MutexLock lock(m_Mutex.get());
        task = std::move(m_Task);
    }
    if (task.joinable())
        task.detach();
}

bool OrvThread::InOwnBody() const
{
    MutexLock lock(m_Mutex.get());
    return !m_BodyEnded && m_TaskId == std::this_thread::get_id();
}

void OrvThread::Suspend(int intervalMs)
{
    m_SuspendInterval = intervalMs;
}

void OrvThread::Resume()
{
    m_SuspendInterval = 0;
    Wake();
}

bool OrvThread::IsRunning() const
{
    return m_Running.load();
}

bool OrvThread::IsCurrentThread() const
{
    MutexLock lock(m_Mutex.get());
    return m_Running && m_TaskId == std::this_thread::get_id();
}

void OrvThread::WaitIfSuspendRequested()
{
    for (int interval = m_SuspendInterval; interval > 0 && !IsStopRequested();
         interval = m_SuspendInterval)
        WaitForStop(static_cast<unsigned int>(interval));
}

bool OrvThread::WaitForStop(unsigned int ms)
{
    std::unique_lock<std::mutex> lock(m_WakeMutex);
    m_Wake.wait_for(lock, std::chrono::milliseconds(ms), [this] { return IsStopRequested(); });
    return IsStopRequested();
}

void OrvThread::Wake()
{
    std::lock_guard<std::mutex> lock(m_WakeMutex);
    m_Wake.notify_all();
}

unsigned int OrvThread::GetElapsedTime(unsigned int since)
{
    return Platform::GetMilliseconds() - since;
}

} // namespace Orv2
