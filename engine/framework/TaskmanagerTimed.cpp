/*
 * A frame that comes early sleeps for the rest of its minimum time and reads the clock again, so
 * the tasks get the time that really passed.
 */
#include "engine/framework/TaskmanagerTimed.h"

namespace Orv2 {

TaskmanagerTimed::TaskmanagerTimed()
{
    m_MinimumFrameTime = 16;
}

TaskmanagerTimed* TaskmanagerTimed::CreateInstance()
{
    TaskmanagerTimed* manager = new TaskmanagerTimed();
    iInstance<TaskManager>::g_Instance = manager;
    manager->AddRef();
    return manager;
}

void TaskmanagerTimed::UpdateTasks()
{
    std::int64_t elapsed = Elapsed();
    if (elapsed < m_MinimumFrameTime) {
        // With a minimum of 16 and 10 ms elapsed, this asks for 6 ms.
        Sleep(static_cast<unsigned long>(m_MinimumFrameTime - elapsed));
        SetCurrentTime();
        elapsed = Elapsed();
    }
    // After a stall of 5000 ms the tasks are told 100.
    UpdateAllTasks(static_cast<int>(elapsed > MAX_FRAME_TIME ? MAX_FRAME_TIME : elapsed));
}

} // namespace Orv2
