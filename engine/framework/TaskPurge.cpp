/*
 * Each frame hands the node tree and then the animation tree to their own purge functions,
 * skipping a tree that was not given.
 */
#include "engine/framework/TaskPurge.h"

#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"

namespace Orv2 {

TaskPurge::TaskPurge(GameTree* gameTree, AnimTree* animTree)
    : m_GameTree(gameTree), m_AnimTree(animTree)
{
}

TaskPurge::~TaskPurge() = default;

void TaskPurge::OnUpdate(int)
{
    if (m_GameTree)
        PurgeTree(m_GameTree);
    if (m_AnimTree)
        AnimTree::PurgeAnimTree(m_AnimTree);
}

void TaskPurge::PurgeTree(GameNode* node)
{
    GameTree::PurgeTree(node);
}

} // namespace Orv2
