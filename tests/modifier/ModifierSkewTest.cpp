/*
 * Checks that both skew axes of a node move on their own, between fixed values or by an amount
 * added to the skew the client has.
 */
#include "engine/modifier/ModifierSkew.h"

#include "engine/core/SmartPtr.h"
#include "tests/modifier/SettingsNode.h"

#include <gtest/gtest.h>

using Orv2::ModifierSkew;
using Orv2::SmartPtr;
using OrvTest::SettingsNode;

TEST(ModifierSkew, TweensEachAxisOfTheClientsSkew)
{
    SmartPtr<SettingsNode> node = new SettingsNode();
    // The start pair comes first, then the end pair: x goes from 0 to 0.5 and y from 0.2 to -0.2,
    // which crosses 0 halfway.
    node->AddModifier(new ModifierSkew(0.0f, 0.2f, 0.5f, -0.2f, 200, false), true);
    node->TickUpdate(100);
    EXPECT_FLOAT_EQ(node->GetSkewX(), 0.25f);
    EXPECT_FLOAT_EQ(node->GetSkewY(), 0.0f);
    node->TickUpdate(100);
    EXPECT_FLOAT_EQ(node->GetSkewX(), 0.5f);
    EXPECT_FLOAT_EQ(node->GetSkewY(), -0.2f);
    EXPECT_TRUE(node->GetModifiers().empty());
}

TEST(ModifierSkew, ARelativeSkewAddsToTheClientsSkewAtItsStart)
{
    SmartPtr<SettingsNode> node = new SettingsNode();
    node->SetSkewX(0.1f);
    node->AddModifier(new ModifierSkew(0.3f, 0.4f, 100, true, true), true);
    node->TickUpdate(100);
    // 0.1 that the node had plus 0.3; y had none and gets the full 0.4.
    EXPECT_FLOAT_EQ(node->GetSkewX(), 0.4f);
    EXPECT_FLOAT_EQ(node->GetSkewY(), 0.4f);
}
