#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/iInstance.h"
#include "engine/framework/TransactionVector.h"
#include "engine/framework/iTask.h"

#include <atomic>
#include <cstdint>

namespace Orv2 {

/// Drives every frame: takes the time, lets the frame-time policy decide the
/// frame's length and updates the tasks in list order. Main thread only.
class TaskManager : public BaseObject, public iInstance<TaskManager> {
    ORV_RTTI("TaskManager", &BaseObject::rtti)
public:
    using Clock = unsigned int (*)();
    using Sleeper = void (*)(unsigned long ms);

    TaskManager();
    ~TaskManager() override;
    TaskManager(TaskManager const&) = delete;
    TaskManager& operator=(TaskManager const&) = delete;

    /// One frame; called by the main loop.
    void Update();
    /// Appends the task (a task already present moves to the end); deferred during the walk.
    void Attach(iTask* task);
    /// Tells the task OnKill at once; it leaves the list at the end of the walk.
    void Detach(iTask* task);
    /// Tells every task OnKill, then empties the list; during the walk, at its end.
    void DetachAll();
    virtual void ResetStatistics();
    void SetCurrentTime();
    void UpdateAllTasks(int ms);

    /// The frame budget for a rate; a rate of 0 or less means 60 frames per second.
    void SetMaximumFramesPerSecond(int maxFps);
    void SetMinimumFrameTime(std::int64_t ms) { m_MinimumFrameTime = ms; }
    std::int64_t GetMinimumFrameTime() const { return m_MinimumFrameTime; }
    std::int64_t GetCurrentTime() const { return m_CurrentTime.load(std::memory_order_relaxed); }
    std::int64_t GetFrameCount() const { return m_FrameCount; }
    OrvVector<SmartPtr<iTask>> const& GetTasks() const { return m_Tasks.m_Items; }

    /// Replace the platform clock and sleep, so frames can be driven without waiting.
    void SetClock(Clock clock, Sleeper sleeper);
    /// A wait inside a frame, through the sleep of the task manager in use (the platform's
    /// without one): frames driven without waiting are not held by it either.
    static void SleepInFrame(unsigned long ms);

protected:
    virtual void UpdateTasks();
    /// Milliseconds from the previous frame's start to this one's, across a clock wrap.
    std::int64_t Elapsed() const;
    void Sleep(unsigned long ms) const { m_Sleep(ms); }

    std::int64_t m_FrameCount = 0;
    // Also read by image data made on the loading thread.
    std::atomic<std::int64_t> m_CurrentTime{0};
    std::int64_t m_PreviousTime = 0;
    std::int64_t m_MinimumFrameTime = 0;
    TransactionVector<SmartPtr<iTask>> m_Tasks{true};

private:
    Clock m_Clock;
    Sleeper m_Sleep;
};

} // namespace Orv2
