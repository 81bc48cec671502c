/*
 * Checks a modifier that moves its client to another place in the node tree. The fixture builds a
 * small tree before each test, and Apply runs one relink on the client with a single tick.
 * Children then gives the order of a parent's children as a string, so a place in the tree can be
 * compared as text, such as "TXU".
 */
#include "engine/modifier/ModifierRelinkNode.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"

#include <gtest/gtest.h>

#include <string>

using Orv2::GameNode;
using Orv2::ModifierRelinkNode;
using Orv2::SmartPtr;

namespace {

std::string Children(GameNode const* parent)
{
    std::string names;
    for (GameNode const* child = parent->GetFirstChild(); child; child = child->GetNextSibling())
        names += child->GetName();
    return names;
}

/// A root with parents P (at 10, 10) and Q (at 100, 0); P holds A, B and the client X
/// (at 1, 2); Q holds T, U.
class ModifierRelinkNodeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GameNode* const p = root->AddChild(new GameNode("P"));
        GameNode* const q = root->AddChild(new GameNode("Q"));
        p->SetLocation(10, 10);
        q->SetLocation(100, 0);
        p->AddChild(new GameNode("A"));
        p->AddChild(new GameNode("B"));
        p->AddChild(client);
        client->SetLocation(1, 2);
        target = q->AddChild(new GameNode("T"));
        q->AddChild(new GameNode("U"));
    }

    void Apply(Orv2::eLinkKind kind, GameNode* to, bool keepPosition)
    {
        client->AddModifier(new ModifierRelinkNode(kind, to, keepPosition), true);
        // A tick of 0 ms is enough, as the relink needs no time to pass.
        client->TickUpdate(0);
    }

    SmartPtr<GameNode> root = new GameNode("root");
    SmartPtr<GameNode> client = new GameNode("X");
    // Not owned: it points into the tree under root and is valid only until root is replaced,
    // after which SetUp sets it anew.
    GameNode* target = nullptr;
};

} // namespace

TEST_F(ModifierRelinkNodeTest, MovesItsClientRelativeToTheTarget)
{
    // T has no children of its own, so linking under it or under its front gives the same result,
    // "X".
    struct {
        Orv2::eLinkKind kind;
        char const* underQ;
        char const* underT;
    } const cases[] = {
        {Orv2::LINK_UNDER, "TU", "X"},
        {Orv2::LINK_UNDER_FRONT, "TU", "X"},
        {Orv2::LINK_AFTER, "TXU", ""},
        {Orv2::LINK_BEFORE, "XTU", ""},
    };
    for (auto const& c : cases) {
        // Each row needs the starting tree again. The client outlives the old one through the
        // fixture's own pointer, and SetUp puts it under the new P.
        root = new GameNode("root");
        SetUp();
        Apply(c.kind, target, false);
        EXPECT_EQ(Children(target->GetParent()), c.underQ) << c.kind;
        EXPECT_EQ(Children(target), c.underT) << c.kind;
        EXPECT_EQ(client->GetX(), 1) << "the position stays as it was";
        EXPECT_EQ(client->GetY(), 2);
        // One reference is the fixture's, the other belongs to the new parent.
        EXPECT_EQ(client->GetRefCount(), 2);
    }
}

TEST_F(ModifierRelinkNodeTest, CanKeepTheScreenPosition)
{
    // Under P the client is on screen at 10 + 1, 10 + 2. Q lies at 100, 0, so the client's own
    // position has to change to stay at 11, 12.
    Apply(Orv2::LINK_UNDER, target, true);
    EXPECT_FLOAT_EQ(client->GetScreenX(), 11);
    EXPECT_FLOAT_EQ(client->GetScreenY(), 12);
}

TEST_F(ModifierRelinkNodeTest, ATargetWithoutParentChangesNothing)
{
    SmartPtr<GameNode> loose = new GameNode("loose");
    // A node without a parent has no row of siblings to join. The modifier must still end, as it
    // must for a null target.
    Apply(Orv2::LINK_AFTER, loose, false);
    Apply(Orv2::LINK_UNDER, nullptr, false);
    EXPECT_EQ(Children(client->GetParent()), "ABX");
    EXPECT_TRUE(client->GetModifiers().empty());
}
