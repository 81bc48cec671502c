#pragma once

#include "engine/framework/TaskManager.h"

namespace Orv2 {

/// The task manager in use: holds each frame to the minimum frame time by
/// sleeping, and passes at most 100 ms on to the tasks.
class TaskmanagerTimed : public TaskManager {
    ORV_RTTI("TaskmanagerTimed", &TaskManager::rtti)
public:
    static constexpr int MAX_FRAME_TIME = 100;

    TaskmanagerTimed();

    /// Creates the timed manager as the task-manager singleton.
    static TaskmanagerTimed* CreateInstance();
    static TaskManager* Instance() { return iInstance<TaskManager>::g_Instance; }

protected:
    void UpdateTasks() override;
};

} // namespace Orv2
