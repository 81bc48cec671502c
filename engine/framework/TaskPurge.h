#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/framework/iTask.h"

namespace Orv2 {

class AnimTree;
class GameNode;
class GameTree;

/// Removes what was marked obsolete from the node tree, then the obsolete and done
/// modifiers from the animation tree, between the frame's tick and its drawing.
class TaskPurge : public iTask {
    ORV_RTTI("TaskPurge", &iTask::rtti)
public:
    /// Keeps a reference to each tree given; either may be null.
    TaskPurge(GameTree* gameTree, AnimTree* animTree);
    ~TaskPurge() override;

    void OnUpdate(int ms) override;

    /// Bottom up: every obsolete node below and including node leaves its parent, loses
    /// its mark and the tree's reference; it keeps its own children.
    static void PurgeTree(GameNode* node);

private:
    SmartPtr<GameTree> m_GameTree;
    SmartPtr<AnimTree> m_AnimTree;
};

} // namespace Orv2
