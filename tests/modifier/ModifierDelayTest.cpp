/*
 * Checks a modifier that waits, either for a time or until a watched object is finished. A timed
 * delay counts its ticks down, while a watching delay ignores the tick length and asks the node or
 * modifier it holds. It is a blocking modifier, and a child linked under it runs once it is done.
 */
#include "engine/modifier/ModifierDelay.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameNode.h"
#include "engine/modifier/ModifierVisible.h"

#include <gtest/gtest.h>

using Orv2::AnimTree;
using Orv2::GameNode;
using Orv2::ModifierDelay;
using Orv2::SmartPtr;

TEST(ModifierDelay, CountsDownAndBlocks)
{
    struct {
        int ms;
        int ticksToEnd;
    } const cases[] = {{300, 3}, {0, 1}, {-10, 1}, {1, 1}};
    // A delay of zero or less still needs one tick to finish, the same as a delay of 1 ms.
    for (auto const& c : cases) {
        SmartPtr<ModifierDelay> delay = new ModifierDelay(c.ms);
        EXPECT_TRUE(delay->HasFlag(Orv2::eModifierFlag::Blocking));
        int ticks = 0;
        while (!delay->IsDone() && ticks < 10) {
            delay->DoTick(100);
            ++ticks;
        }
        EXPECT_EQ(ticks, c.ticksToEnd) << c.ms;
    }
}

TEST(ModifierDelay, AZeroDelayLetsItsChildRunInTheSameVisit)
{
    SmartPtr<AnimTree> root = new AnimTree();
    SmartPtr<GameNode> node = new GameNode("node");
    Orv2::Modifier* const delay = AnimTree::LinkNodeUnder(root, new ModifierDelay(0));
    AnimTree::LinkNodeUnder(delay, new Orv2::ModifierVisible(false), node);

    // A single visit must both finish the delay and run its child, so a zero delay costs no extra
    // frame.
    AnimTree::VisitAnimTree(root, 16);

    EXPECT_FALSE(node->IsVisible());
}

TEST(ModifierDelay, WaitsForAWatchedNodesOwnListToEmpty)
{
    SmartPtr<GameNode> node = new GameNode("node");
    {
        SmartPtr<ModifierDelay> delay = new ModifierDelay(node.Get());
        // The delay holds a reference to the watched node and gives it back when destroyed.
        EXPECT_EQ(node->GetRefCount(), 2);
        delay->DoTick(0);
        EXPECT_TRUE(delay->IsDone()) << "empty from the start";
    }
    EXPECT_EQ(node->GetRefCount(), 1);

    node->AddModifier(new ModifierDelay(150), true);
    SmartPtr<ModifierDelay> delay = new ModifierDelay(node.Get());
    for (bool done : {false, true}) {
        // The node ticks first: 50 ms are left after the first round, and the second empties its
        // list just before the delay looks.
        node->TickUpdate(100);
        delay->DoTick(100);
        EXPECT_EQ(delay->IsDone(), done);
    }
}

TEST(ModifierDelay, WaitsForAWatchedModifier)
{
    SmartPtr<ModifierDelay> watched = new ModifierDelay(200);
    SmartPtr<ModifierDelay> delay = new ModifierDelay(watched.Get());
    EXPECT_EQ(watched->GetRefCount(), 2);
    // Even 1000 ms do not end the wait, as the watched modifier has not been ticked itself.
    delay->DoTick(1000);
    EXPECT_FALSE(delay->IsDone());
    watched->EndModifier();
    delay->DoTick(0);
    EXPECT_TRUE(delay->IsDone());
    EXPECT_NE(delay->ToString().find("for <ModifierDelay: 0x"), std::string::npos);
}
