/*
 * Runs the tick, the purge and the drawing of a frame in order over one node tree and one
 * animation tree, then checks which nodes were drawn and which links are left. Nodes become
 * obsolete through modifiers that mark their client when done. The fixture shares both trees
 * between the two tasks and collects the drawn names for the assertions.
 */
#include "engine/framework/TaskPurge.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/TaskRender.h"
#include "engine/framework/TaskTickUpdate.h"
#include "engine/graphics/Graphics.h"
#include "tests/framework/StepModifier.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::AnimTree;
using Orv2::GameNode;
using Orv2::GameTree;
using Orv2::Graphics;
using Orv2::SmartPtr;
using Orv2::TaskPurge;
using Orv2::TaskRender;
using Orv2::TaskTickUpdate;
using OrvTest::StepModifier;

namespace {

// The walk takes LogName as a plain function pointer with no room for a context, so the name list
// of the running fixture is reached through this global. SetUp must set it before a walk, because
// LogName dereferences it unchecked.
std::vector<std::string>* g_Drawn = nullptr;

void LogName(GameNode* node, Graphics*)
{
    g_Drawn->push_back(node->GetName());
}

/// One frame's tick, purge and drawing over two trees, as the task list runs them.
class Frame : public ::testing::Test {
protected:
    void SetUp() override { g_Drawn = &drawn; }
    void TearDown() override { g_Drawn = nullptr; }

    void Run()
    {
        // Only the names drawn in the latest frame count, while log keeps growing over several
        // runs.
        drawn.clear();
        tick->OnUpdate(16);
        purge->OnUpdate(16);
        TaskRender::VisitAllChildren(root, graphics, &TaskRender::DefaultValidGameNodeFunc,
                                     &LogName);
    }

    GameNode* Add(char const* name)
    {
        GameNode* const node = new GameNode(name);
        GameTree::LinkNodeUnder(root, node);
        return node;
    }

    std::vector<std::string> log;
    std::vector<std::string> drawn;
    // The trees must be declared before the tasks, since members are initialised in declaration
    // order and both tasks are built from them.
    SmartPtr<GameTree> root = new GameTree();
    SmartPtr<AnimTree> anims = new AnimTree();
    SmartPtr<Graphics> graphics = new Graphics(nullptr);
    SmartPtr<TaskTickUpdate> tick = new TaskTickUpdate(root, anims);
    SmartPtr<TaskPurge> purge = new TaskPurge(root, anims);
};

} // namespace

TEST_F(Frame, ANodeMarkedDuringTheTickIsPurgedBeforeTheDrawing)
{
    // This reference keeps the node alive after the purge has unlinked it, so its state can still
    // be examined below.
    SmartPtr<GameNode> node = Add("node");
    Add("other");
    StepModifier* const last = new StepModifier(log, "last", 1);
    last->SetFlag(Orv2::eModifierFlag::ObsoleteClientWhenDone, true);
    node->AddModifier(last, true);

    Run();

    // The first entry is the root, which the drawing walk visits too.
    EXPECT_EQ(drawn, (std::vector<std::string>{"", "other"}));
    EXPECT_EQ(node->GetParent(), nullptr);
    EXPECT_FALSE(node->IsObsolete());
    EXPECT_EQ(node->GetRefCount(), 1);
}

TEST_F(Frame, TheAnimationTreeIsPurgedAfterTheNodeTree)
{
    GameNode* const node = Add("node");
    StepModifier* const last = new StepModifier(log, "last", 1);
    last->SetFlag(Orv2::eModifierFlag::ObsoleteClientWhenDone, true);
    AnimTree::LinkNodeUnder(anims, last, node);

    Run();
    // The animation purge marked the client after the node purge had run.
    EXPECT_EQ(drawn, std::vector<std::string>{""});
    // The node is still linked here, so the raw pointer is still good. After the second run the
    // tree has let go of it, and only the root is asked.
    EXPECT_EQ(node->GetParent(), root.Get());
    EXPECT_EQ(anims->GetFirstChild(), nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"last", "last!", "last~"}));

    Run();
    EXPECT_EQ(root->GetFirstChild(), nullptr);
}

TEST(TaskPurge, HoldsTheTreesItWalks)
{
    SmartPtr<GameTree> root = new GameTree();
    SmartPtr<AnimTree> anims = new AnimTree();
    {
        SmartPtr<TaskPurge> task = new TaskPurge(root, anims);
        EXPECT_EQ(root->GetRefCount(), 2);
        EXPECT_EQ(anims->GetRefCount(), 2);
        // Either tree may be null, and updating such a task must do nothing.
        SmartPtr<TaskPurge> empty = new TaskPurge(nullptr, nullptr);
        empty->OnUpdate(16);
    }
    EXPECT_EQ(root->GetRefCount(), 1);
    EXPECT_EQ(anims->GetRefCount(), 1);
}
