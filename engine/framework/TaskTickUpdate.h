#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/framework/iTask.h"

namespace Orv2 {

class AnimTree;
class GameNode;
class GameTree;

/// Advances every node of the node tree, then the animation tree, by the frame time.
class TaskTickUpdate : public iTask {
    ORV_RTTI("TaskTickUpdate", &iTask::rtti)
public:
    /// Keeps a reference to each tree given; either may be null.
    TaskTickUpdate(GameTree* gameTree, AnimTree* animTree);
    ~TaskTickUpdate() override;

    void OnUpdate(int ms) override;

    /// Ticks node, whatever its flags, then depth first every child that is neither
    /// suspended nor obsolete. Hidden nodes tick.
    static void VisitAllChildren(GameNode* node, int ms);

private:
    SmartPtr<GameTree> m_GameTree;
    SmartPtr<AnimTree> m_AnimTree;
};

} // namespace Orv2
