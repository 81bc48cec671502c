/*
 * Checks a modifier that hides, shows or flips the visibility of its client and ends with that one
 * tick. A table covers each kind on a node of its own, and a second test runs two flips as a chain
 * in an animation tree.
 */
#include "engine/modifier/ModifierVisible.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameNode.h"

#include <gtest/gtest.h>

#include <functional>

using Orv2::ModifierVisible;
using Orv2::SmartPtr;

TEST(ModifierVisible, HidesShowsOrFlipsItsClientOnce)
{
    struct {
        char const* what;
        // Makes a new modifier for each row, so that none is created before its node takes it.
        std::function<ModifierVisible*()> make;
        bool before, after;
    } const cases[] = {
        {"hide", [] { return new ModifierVisible(Orv2::VISIBLE_HIDE); }, true, false},
        {"show", [] { return new ModifierVisible(true); }, false, true},
        {"hide a hidden node", [] { return new ModifierVisible(false); }, false, false},
        {"flip", [] { return new ModifierVisible(Orv2::VISIBLE_FLIP); }, true, false},
        {"any other value flips", [] { return new ModifierVisible(static_cast<Orv2::eVisible>(7)); }, false, true},
    };
    for (auto const& c : cases) {
        SmartPtr<Orv2::GameNode> node = new Orv2::GameNode("node");
        node->SetVisible(c.before);
        node->AddModifier(c.make(), true);
        node->TickUpdate(0);
        EXPECT_EQ(node->IsVisible(), c.after) << c.what;
        EXPECT_TRUE(node->GetModifiers().empty());
    }
}

TEST(ModifierVisible, TwoFlipsInAChainLeaveTheNodeVisible)
{
    SmartPtr<Orv2::AnimTree> root = new Orv2::AnimTree();
    SmartPtr<Orv2::GameNode> node = new Orv2::GameNode("node");
    using Orv2::AnimTree;
    Orv2::Modifier* const first = AnimTree::LinkNodeUnder(root, new ModifierVisible(Orv2::VISIBLE_FLIP), node);
    AnimTree::LinkNodeUnder(first, new ModifierVisible(Orv2::VISIBLE_FLIP), node);

    // One visit has to run both flips, the second under the first. Had only the first one run, the
    // node would be hidden now.
    Orv2::AnimTree::VisitAnimTree(root, 16);

    EXPECT_TRUE(node->IsVisible());
    // first is a plain pointer and still valid, as the tree was not purged and holds the modifier.
    EXPECT_EQ(first->ToString().substr(first->ToString().size() - 6), "flip; ");
}
