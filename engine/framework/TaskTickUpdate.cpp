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
    node->TickUpdate(ms);
    for (GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (!child->IsSuspended() && !child->IsObsolete())
            VisitAllChildren(child, ms);
    }
}

} // namespace Orv2
