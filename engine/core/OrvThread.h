#pragma once

#include "engine/core/Mutex.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace Orv2 {

/// A worker thread whose subclass supplies the body Run. Threads are never
/// killed: Stop asks the body to stop (it polls IsStopRequested or waits in
/// WaitIfSuspendRequested / WaitForStop), wakes it and joins it.
class OrvThread {
public:
    static constexpr unsigned int TIME_UNSET = 0xFFFFFFFFu;

    OrvThread();
    OrvThread(OrvThread const&) = delete;
    OrvThread& operator=(OrvThread const&) = delete;
    /// Stops the body. A subclass whose body uses its own members must call
    /// Stop in its own destructor, before those members are gone.
    virtual ~OrvThread();

    /// Stops a body that still runs, then starts a new one. Refused, with a diagnostic,
    /// when called from the running body itself.
    virtual void Start();
    /// Waits for the body to end: true when it ended; false when a positive time-out
    /// passed. Then the thread no longer counts as running and its body has been asked
    /// to stop; it is joined by the next Start, Stop or the destructor. 0 waits without limit.
    virtual bool Join(unsigned int timeoutMs);
    virtual void Suspend(int intervalMs);
    virtual void Resume();
    /// Asks the body to stop and waits until it has; from the body itself it only asks.
    virtual void Stop();
    /// Asks the body to stop and returns at once, taking no lock that the body holds: the
    /// thread no longer counts as running and its body ends by itself. The next Start, Stop
    /// or the destructor joins it. From the thread that starts and stops it.
    void RequestStop();
    virtual bool IsRunning() const;
    virtual bool IsCurrentThread() const;

    /// For the body: while a suspension is requested, sleeps in steps of the interval.
    void WaitIfSuspendRequested();
    /// For the body: whether Stop has asked it to end.
    bool IsStopRequested() const { return m_StopRequested.load(); }
    /// For the body: sleeps up to ms, waking early when a stop is requested; true when one is.
    bool WaitForStop(unsigned int ms);

    unsigned int GetStartTime() const { return m_StartTime.load(); }
    unsigned int GetEndTime() const { return m_EndTime.load(); }
    /// Milliseconds since since, in unsigned 32-bit arithmetic.
    static unsigned int GetElapsedTime(unsigned int since);

protected:
    virtual int Run() = 0;
    /// Called on the body's thread after the body has ended, as the thread's last use of
    /// the object: a subclass whose body keeps the object alive may let it go here.
    virtual void OnBodyEnded() {}
    /// Leaves the thread to end by itself, never to be joined: for a subclass that knows
    /// its body has made its last use of the object, or never ran.
    void Detach();

private:
    static int RunTask(void* thread);
    void Wake();
    bool InOwnBody() const;

    std::thread m_Task;
    std::unique_ptr<Mutex> m_Mutex;
    std::atomic<bool> m_Running{false};
    std::atomic<bool> m_StopRequested{false};
    std::atomic<bool> m_BodyEnded{true};
    std::atomic<int> m_SuspendInterval{0};
    std::atomic<unsigned int> m_StartTime{TIME_UNSET};
    std::atomic<unsigned int> m_EndTime{TIME_UNSET};
    std::thread::id m_TaskId;
    std::mutex m_WakeMutex;
    std::condition_variable m_Wake;
};

} // namespace Orv2
