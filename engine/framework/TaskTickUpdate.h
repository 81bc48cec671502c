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
    /// suspended nor obsolete. Hidden nodes tick. A node relinked during the walk ticks at
    /// most once; one that moved behind the walk's place ticks in the next walk.
    static void VisitAllChildren(GameNode* node, int ms);

private:
    static void Visit(GameNode* node, int ms, unsigned int walk);

    SmartPtr<GameTree> m_GameTree;
    SmartPtr<AnimTree> m_AnimTree;
};

} // namespace Orv2
