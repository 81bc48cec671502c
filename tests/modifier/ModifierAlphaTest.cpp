/*
 * Checks a modifier that fades the alpha of the node it is attached to. It takes its start value
 * from the constructor or from the client, and reaches the client through graphics settings looked
 * up in SetClient. The remaining tests cover clients that are null, have no settings or are
 * destroyed while the fade is running.
 */
#include "engine/modifier/ModifierAlpha.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "tests/modifier/SettingsNode.h"

#include <gtest/gtest.h>

using Orv2::AnimTree;
using Orv2::ModifierAlpha;
using Orv2::SmartPtr;
using OrvTest::SettingsNode;

TEST(ModifierAlpha, FadesTheClientsAlpha)
{
    struct {
        float from, to;
        bool fromClient, relative;
        float mid, end;
    } const cases[] = {
        {0.0f, 1.0f, false, false, 0.5f, 1.0f},
        {0.0f, 0.5f, true, true, 0.5f, 0.75f},   // 0.25 when it starts, plus 0.5
        {0.0f, 0.75f, true, false, 0.5f, 0.75f}, // 0.25 when it starts, to 0.75
    };
    for (auto const& c : cases) {
        SmartPtr<SettingsNode> node = new SettingsNode();
        ModifierAlpha* const alpha = c.fromClient ? new ModifierAlpha(c.to, 1000, c.relative)
                                                  : new ModifierAlpha(c.from, c.to, 1000);
        node->AddModifier(alpha, true);
        // Set after the modifier was added, so the client's start value must be read at the first
        // tick and not on adding.
        node->SetAlpha(0.25f);
        node->TickUpdate(500);
        EXPECT_FLOAT_EQ(node->GetColor().GetAlpha(), c.mid) << c.to << " " << c.relative;
        node->TickUpdate(500);
        EXPECT_FLOAT_EQ(node->GetColor().GetAlpha(), c.end) << c.to << " " << c.relative;
        // A finished modifier leaves the node's list by itself.
        EXPECT_TRUE(node->GetModifiers().empty());
    }
}

TEST(ModifierAlpha, KeepsTheSettingsOfTheClientItWasGiven)
{
    SmartPtr<SettingsNode> node = new SettingsNode();
    SmartPtr<ModifierAlpha> alpha = new ModifierAlpha(1.0f, 0.0f, 100);
    // The node is also a GraphicsSettings object; the modifier finds that part from a plain
    // GameNode pointer.
    alpha->SetClient(static_cast<Orv2::GameNode*>(node.Get()));
    EXPECT_EQ(alpha->GetSettings(), static_cast<Orv2::GraphicsSettings*>(node.Get()));
    alpha->SetClient(static_cast<Orv2::GameNode*>(nullptr));
    EXPECT_EQ(alpha->GetSettings(), nullptr);

    SmartPtr<Orv2::GameNode> plain = new Orv2::GameNode("plain");
    alpha->SetClient(plain.Get());
    EXPECT_EQ(alpha->GetSettings(), nullptr);
    alpha->DoTick(100);
    EXPECT_TRUE(alpha->IsDone()) << "a client without settings is left alone";

    EXPECT_NE(alpha->ToString().find("[1.00 -> 0.00] "), std::string::npos) << alpha->ToString();
}

TEST(ModifierAlpha, WritesNothingOnceItsClientIsDestroyed)
{
    SmartPtr<AnimTree> root = new AnimTree();
    SmartPtr<ModifierAlpha> alpha = new ModifierAlpha(1.0f, 0.0f, 100);
    {
        SmartPtr<SettingsNode> node = new SettingsNode();
        // Linking does not keep the node alive: when the scope ends the node is destroyed and the
        // client becomes null.
        AnimTree::LinkNodeUnder(root, alpha, node);
        AnimTree::VisitAnimTree(root, 50);
        EXPECT_FLOAT_EQ(node->GetColor().GetAlpha(), 0.5f);
    }
    EXPECT_EQ(alpha->GetClient(), nullptr);
    // The settings it kept went with the node.
    alpha->EndModifier();
    // Both calls would normally write an alpha, so the kept settings pointer must have been
    // cleared together with the client.
    alpha->DoTick(50);
    EXPECT_TRUE(alpha->IsDone());
}
