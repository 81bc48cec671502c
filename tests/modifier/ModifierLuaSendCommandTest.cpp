/*
 * Checks a modifier that sends a text command to a target node once and then lets go of the nodes
 * it held. Receiver stores the commands and senders that reach it. One test runs the modifier
 * behind a delay in an animation tree, the other ticks it directly and then ends it a second time.
 */
#include "engine/modifier/ModifierLuaSendCommand.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameNode.h"
#include "engine/modifier/ModifierDelay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::AnimTree;
using Orv2::BaseObject;
using Orv2::GameNode;
using Orv2::ModifierLuaSendCommand;
using Orv2::SmartPtr;

namespace {

/// Records the commands it gets, with their senders.
class Receiver : public GameNode {
public:
    Receiver() : GameNode("receiver") {}
    void HandleCommand(std::string const& command, BaseObject* sender) override
    {
        commands.push_back(command);
        // Plain pointers, so that recording a sender does not change the reference counts that the
        // tests check.
        senders.push_back(sender);
    }

    std::vector<std::string> commands;
    std::vector<BaseObject*> senders;
};

} // namespace

TEST(ModifierLuaSendCommand, AtTheEndOfADelayChainItSendsOnceInTheFrameTheChainEnds)
{
    SmartPtr<AnimTree> tree = new AnimTree();
    SmartPtr<Receiver> target = new Receiver();
    SmartPtr<GameNode> sender = new GameNode("sender");
    Orv2::Modifier* const delay = AnimTree::LinkNodeUnder(tree, new Orv2::ModifierDelay(250));
    AnimTree::LinkNodeUnder(delay, new ModifierLuaSendCommand(target, "open", sender), sender);

    // The delay of 250 ms runs out in the third step of 100 ms. The fourth step shows that nothing
    // is sent twice.
    std::size_t const expected[] = {0, 0, 1, 1};
    for (std::size_t count : expected) {
        AnimTree::VisitAnimTree(tree, 100);
        AnimTree::PurgeAnimTree(tree);
        EXPECT_EQ(target->commands.size(), count);
    }
    EXPECT_EQ(target->commands[0], "open");
    EXPECT_EQ(target->senders[0], static_cast<BaseObject*>(sender.Get()));
    EXPECT_EQ(target->GetRefCount(), 1) << "the modifier let go of the target";
    EXPECT_EQ(sender->GetRefCount(), 1);
}

TEST(ModifierLuaSendCommand, ANullSenderIsHandedOnAndTheNodesAreReleasedOnce)
{
    SmartPtr<Receiver> target = new Receiver();
    SmartPtr<ModifierLuaSendCommand> send = new ModifierLuaSendCommand(target, "close", nullptr);
    // One reference belongs to the test and one to the modifier, which has to keep its target
    // alive until the command is sent.
    EXPECT_EQ(target->GetRefCount(), 2);
    EXPECT_NE(send->ToString().find("cmd=close; "), std::string::npos);

    send->DoTick(16);
    // Ending a modifier that is already done must neither send again nor release the target again,
    // which would take its count below the test's own reference.
    send->EndModifier();

    EXPECT_TRUE(send->IsDone());
    ASSERT_EQ(target->commands.size(), 1u) << "sent once";
    EXPECT_EQ(target->senders[0], nullptr);
    EXPECT_EQ(send->GetTarget(), nullptr);
    EXPECT_EQ(target->GetRefCount(), 1);
}
