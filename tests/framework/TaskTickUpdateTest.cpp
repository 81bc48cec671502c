/*
 * Checks the order in which the tick walk reaches nodes and modifiers, and that the walk survives
 * nodes being moved, marked or released while it runs. Test nodes log each tick and can run one
 * action from inside it, which is how a tree is changed in the middle of a walk. Comparing the log
 * with an expected list then shows skipped and repeated ticks alike.
 */
#include "engine/framework/TaskTickUpdate.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "tests/framework/StepModifier.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

using Orv2::AnimTree;
using Orv2::GameNode;
using Orv2::GameTree;
using Orv2::SmartPtr;
using Orv2::TaskTickUpdate;
using OrvTest::StepModifier;

namespace {

/// Logs its ticks ("name:ms") into a shared log, then runs a one-shot action.
class TickLog : public GameNode {
public:
    TickLog(std::vector<std::string>& log, std::string const& name) : GameNode(name), m_Log(log) {}
    void Tick(int ms) override
    {
        m_Log.push_back(GetName() + ":" + std::to_string(ms));
        if (action) {
            // The action is moved into a local because it may relink or release nodes, and a
            // callable stored in the node should not be running while that happens. A moved-from
            // function is left in an unspecified state, so it is set to null to make it run just
            // once. Nothing in the node is touched after the call.
            auto const run = std::move(action);
            action = nullptr;
            run();
        }
    }
    std::function<void()> action;

private:
    std::vector<std::string>& m_Log;
};

} // namespace

TEST(TaskTickUpdate, TicksNodesDepthFirstThenTheAnimationTree)
{
    std::vector<std::string> log;
    SmartPtr<GameTree> root = new GameTree();
    SmartPtr<AnimTree> anims = new AnimTree();
    // Links in call order, so siblings tick in the order they are added.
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
    // Both modifiers write to the same log as the nodes, which lets one list show how modifiers
    // and nodes interleave.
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
        // A task without trees must get through an update.
        empty->OnUpdate(16);
    }
    // Both tasks are gone at the end of the scope, and the references they held with them.
    EXPECT_EQ(root->GetRefCount(), 1);
    EXPECT_EQ(anims->GetRefCount(), 1);
    EXPECT_STREQ(TaskTickUpdate::rtti.GetName(), "TaskTickUpdate");
}

TEST(TaskTickUpdate, NodesRelinkedDuringTheWalkTickOnceAndTheirFormerSiblingsStillTick)
{
    // The root holds A, B, C and Q, in that order; Q holds Q1. The actor's tick runs the move.
    using Nodes = std::map<std::string, TickLog*>;
    // The actor names the node whose tick performs the move. The expected names carry no time; it
    // is added before the comparison.
    struct Case {
        char const* name;
        char const* actor;
        std::function<void(Nodes&)> move;
        std::vector<std::string> expected;
    };
    // A node moved ahead of the walk is still reached: B placed under Q comes after Q1, giving A,
    // C, Q, Q1, B. A node that has already ticked must not tick again at its new place, so moving
    // A under Q leaves the order A, B, C, Q, Q1. Releasing B and the siblings after it leaves only
    // A.
    Case const cases[] = {
        {"a node moves itself under a later parent", "A",
         [](Nodes& n) { GameTree::LinkNodeUnder(n["Q"], n["A"]); },
         {"A", "B", "C", "Q", "Q1"}},
        {"a node moves itself to the end of its parent", "A",
         [](Nodes& n) { GameTree::LinkNodeUnder(n["A"]->GetParent(), n["A"]); },
         {"A", "B", "C", "Q", "Q1"}},
        {"a node moves one that has ticked under a later parent", "C",
         [](Nodes& n) { GameTree::LinkNodeUnder(n["Q"], n["A"]); },
         {"A", "B", "C", "Q", "Q1"}},
        {"a node moves its next sibling under a later parent", "A",
         [](Nodes& n) { GameTree::LinkNodeUnder(n["Q"], n["B"]); },
         {"A", "C", "Q", "Q1", "B"}},
        {"a node moves its next sibling to the end", "A",
         [](Nodes& n) { GameTree::LinkNodeUnder(n["B"]->GetParent(), n["B"]); },
         {"A", "C", "Q", "Q1", "B"}},
        {"a node marks its next sibling obsolete", "A", [](Nodes& n) { n["B"]->SetObsolete(true); },
         {"A", "C", "Q", "Q1"}},
        {"a node releases its later siblings", "A",
         [](Nodes& n) { GameTree::ReleaseSiblings(n["B"]); }, {"A"}},
        // Moved behind the walk's place: its turn comes in the next walk.
        {"a node moves a later one to the front", "A",
         [](Nodes& n) { GameTree::LinkNodeUnderAtFront(n["A"]->GetParent(), n["C"]); },
         {"A", "B", "Q", "Q1"}},
    };
    for (auto const& c : cases) {
        std::vector<std::string> log;
        SmartPtr<GameTree> root = new GameTree();
        Nodes nodes;
        auto add = [&](GameNode* parent, char const* name) {
            auto* const node = new TickLog(log, name);
            GameTree::LinkNodeUnder(parent, node);
            // These are bare pointers, and a case may release some of the nodes, so they are not
            // used once the walk has run.
            nodes[name] = node;
        };
        for (char const* name : {"A", "B", "C", "Q"})
            add(root, name);
        add(nodes["Q"], "Q1");
        TickLog* const actor = nodes[c.actor];
        // Captured by reference, which works because the nodes and the case both outlive the walk
        // of this iteration.
        actor->action = [&nodes, &c] { c.move(nodes); };

        // The node walk is called directly, without a task or an animation tree. Its 0
        // milliseconds are the ":0" in the expected entries.
        TaskTickUpdate::VisitAllChildren(root, 0);
        std::vector<std::string> expected;
        for (auto const& name : c.expected)
            expected.push_back(name + ":0");
        EXPECT_EQ(log, expected) << c.name;
    }
}
