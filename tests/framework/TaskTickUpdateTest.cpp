#include "engine/framework/TaskTickUpdate.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "tests/framework/StepModifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::AnimTree;
using Orv2::GameNode;
using Orv2::GameTree;
using Orv2::SmartPtr;
using Orv2::TaskTickUpdate;
using OrvTest::StepModifier;

namespace {

/// Logs its ticks ("name:ms") into a shared log.
class TickLog : public GameNode {
public:
    TickLog(std::vector<std::string>& log, std::string const& name) : GameNode(name), m_Log(log) {}
    void Tick(int ms) override { m_Log.push_back(GetName() + ":" + std::to_string(ms)); }

private:
    std::vector<std::string>& m_Log;
};

} // namespace

TEST(TaskTickUpdate, TicksNodesDepthFirstThenTheAnimationTree)
{
    std::vector<std::string> log;
    SmartPtr<GameTree> root = new GameTree();
    SmartPtr<AnimTree> anims = new AnimTree();
    auto add = [&log](GameNode* parent, char const* name) {
        GameNode* const node = new TickLog(log, name);
        GameTree::LinkNodeUnder(parent, node);
        return node;
    };
    GameNode* const a = add(root, "A");
    add(a, "A1");
    add(a, "A2");
    GameNode* const hidden = add(root, "Hidden");
    hidden->SetVisible(false);
    add(hidden, "H1");
    GameNode* const suspended = add(root, "Suspended");
    suspended->SetSuspended(true);
    add(suspended, "S1");
    GameNode* const obsolete = add(root, "Obsolete");
    obsolete->SetObsolete(true);
    add(obsolete, "O1");
    a->AddModifier(new StepModifier(log, "own", 5), true);
    AnimTree::LinkNodeUnder(anims, new StepModifier(log, "anim", 5));
    root->SetSuspended(true);

    SmartPtr<TaskTickUpdate> task = new TaskTickUpdate(root, anims);
    task->OnUpdate(16);

    // The root ticks although suspended; a node's own modifiers run before its children;
    // hidden nodes tick, suspended and obsolete ones are skipped with their subtrees.
    std::vector<std::string> const expected = {"A:16", "own", "A1:16", "A2:16",
                                               "Hidden:16", "H1:16", "anim"};
    EXPECT_EQ(log, expected);
}

TEST(TaskTickUpdate, HoldsTheTreesItWalks)
{
    SmartPtr<GameTree> root = new GameTree();
    SmartPtr<AnimTree> anims = new AnimTree();
    {
        SmartPtr<TaskTickUpdate> task = new TaskTickUpdate(root, anims);
        EXPECT_EQ(root->GetRefCount(), 2);
        EXPECT_EQ(anims->GetRefCount(), 2);
        SmartPtr<TaskTickUpdate> empty = new TaskTickUpdate(nullptr, nullptr);
        empty->OnUpdate(16);
    }
    EXPECT_EQ(root->GetRefCount(), 1);
    EXPECT_EQ(anims->GetRefCount(), 1);
    EXPECT_STREQ(TaskTickUpdate::rtti.GetName(), "TaskTickUpdate");
}
