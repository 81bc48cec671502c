#include "engine/framework/TaskTickUpdate.h"

#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"

namespace Orv2 {

TaskTickUpdate::TaskTickUpdate(GameTree* gameTree, AnimTree* animTree)
    : m_GameTree(gameTree), m_AnimTree(animTree)
{
}

TaskTickUpdate::~TaskTickUpdate() = default;

void TaskTickUpdate::OnUpdate(int ms)
{
    if (m_GameTree)
        VisitAllChildren(m_GameTree, ms);
    if (m_AnimTree)
        AnimTree::VisitAnimTree(m_AnimTree, ms);
}

void TaskTickUpdate::VisitAllChildren(GameNode* node, int ms)
{
    if (!node)
        return;
    static unsigned int s_Walk = 0;
    // 0 is the mark of a node no walk has reached yet.
    s_Walk = s_Walk + 1 != 0 ? s_Walk + 1 : 1;
    Visit(node, ms, s_Walk);
}

void TaskTickUpdate::Visit(GameNode* node, int ms, unsigned int walk)
{
    node->m_TickWalk = walk;
    node->TickUpdate(ms);
    SmartPtr<GameNode> child(node->GetFirstChild());
    while (child) {
        // Taken before the tick and held: a tick may relink its own node or its next
        // sibling, or release it from the tree.
        SmartPtr<GameNode> const next(child->GetNextSibling());
        if (child->m_TickWalk != walk && !child->IsSuspended() && !child->IsObsolete())
            Visit(child, ms, walk);
        // When the chain around the child changed, look through the children again: the
        // mark skips those that have ticked, so none ticks twice and none still here is missed.
        if (child->GetParent() == node && child->GetNextSibling() == next.Get())
            child = next.Get();
        else
            child = node->GetFirstChild();
    }
}

} // namespace Orv2
