/*
 * Runs one frame per Update: the last frame's time is kept, the clock is read again, and the
 * difference goes to the tasks in the list. Attach and Detach change that list, which records
 * changes instead of making them while UpdateAllTasks walks it. A task's attached flag changes at
 * once, so one detached in mid-walk gets no further update although it is still listed.
 */
#include "engine/framework/TaskManager.h"

#include "engine/core/Platform.h"

namespace Orv2 {

TaskManager::TaskManager() : m_Clock(&Platform::GetMilliseconds), m_Sleep(&Platform::Sleep) {}

TaskManager::~TaskManager()
{
    DetachAll();
}

void TaskManager::Update()
{
    // The old time has to be saved before the clock is read, or Elapsed would give 0.
    m_PreviousTime = m_CurrentTime;
    SetCurrentTime();
    UpdateTasks();
}

void TaskManager::Attach(iTask* task)
{
    if (!task)
        return;
    m_Tasks.push_back(SmartPtr<iTask>(task));
    task->SetAttached(true);
}

void TaskManager::Detach(iTask* task)
{
    if (!task)
        return;
    SmartPtr<iTask> const keep(task); // OnKill may drop the caller's last reference
    task->SetAttached(false);
    task->OnKill();
    m_Tasks.remove(keep);
}

void TaskManager::DetachAll()
{
    // OnKill may detach or attach further tasks: walk a copy.
    OrvVector<SmartPtr<iTask>> const tasks(m_Tasks.m_Items);
    for (auto const& task : tasks) {
        task->SetAttached(false);
        task->OnKill();
    }
    m_Tasks.clear();
}

void TaskManager::ResetStatistics() {}

void TaskManager::SetCurrentTime()
{
    Platform::BeginHighTimeGranularity();
    m_CurrentTime = static_cast<std::int64_t>(m_Clock());
    Platform::EndHighTimeGranularity();
}

void TaskManager::UpdateAllTasks(int ms)
{
    ++m_Tasks.m_LockCount;
    // The size holds for the whole loop because the raised lock count defers adds and removes; a
    // task attached by another task gets its first update in the next walk.
    int const count = m_Tasks.m_Items.size();
    for (int i = 0; i < count; ++i) {
        SmartPtr<iTask> const task = m_Tasks.m_Items[i];
        if (task->IsKillRequested()) {
            m_Tasks.remove(task);
            continue;
        }
        if (!task->IsActive() || !task->IsAttached())
            continue;
        if (!task->IsInitialized()) {
            task->OnInitialize();
            task->SetInitialized(true);
        }
        task->OnUpdate(ms);
    }
    // A nested walk takes the count from 2 to 1 and replays nothing, which keeps the outer loop's
    // indexes valid.
    if (--m_Tasks.m_LockCount == 0)
        m_Tasks.PurgeActions();
    ++m_FrameCount;
}

void TaskManager::SetMaximumFramesPerSecond(int maxFps)
{
    // Integer division: 60 gives 16 ms, 144 gives 6, and a rate above 1000 gives 0.
    m_MinimumFrameTime = 1000 / (maxFps > 0 ? maxFps : 60);
}

void TaskManager::SetClock(Clock clock, Sleeper sleeper)
{
    // A null argument puts the platform function back, so neither pointer is ever null when
    // called.
    m_Clock = clock ? clock : &Platform::GetMilliseconds;
    m_Sleep = sleeper ? sleeper : &Platform::Sleep;
}

void TaskManager::SleepInFrame(unsigned long ms)
{
    if (g_Instance)
        g_Instance->Sleep(ms);
    else
        Platform::Sleep(ms);
}

void TaskManager::UpdateTasks()
{
    UpdateAllTasks(static_cast<int>(Elapsed()));
}

// From 4294967290 to 10 the result is 16.
std::int64_t TaskManager::Elapsed() const
{
    // The clock is a 32-bit count: differences are taken modulo 2^32, so a
    // wrap is a short frame rather than a negative or weeks-long one.
    return static_cast<std::uint32_t>(static_cast<std::uint32_t>(m_CurrentTime) -
                                      static_cast<std::uint32_t>(m_PreviousTime));
}

} // namespace Orv2
