/*
 * Checks straight moves of a node, one relative to where it stands and others between two fixed
 * points, with and without easing. Each test adds the modifier to a node and compares the position
 * after ticks of a quarter or a half of the run.
 */
#include "engine/modifier/ModifierLocationLine.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameNode.h"

#include <gtest/gtest.h>

#include <vector>

using Orv2::GameNode;
using Orv2::ModifierLocationLine;
using Orv2::SmartPtr;

TEST(ModifierLocationLine, ARelativeMoveStartsWhereTheClientIsAtItsFirstTick)
{
    SmartPtr<GameNode> node = new GameNode("node");
    node->SetLocation(10.0f, 20.0f);
    SmartPtr<ModifierLocationLine> move = new ModifierLocationLine(100.0f, 0.0f, 500, true, false);
    node->AddModifier(move, true);
    // Moved after the modifier was added but before the first tick, so the run goes from 30 to 130
    // and not from 10 to 110. Halfway, at 250 of 500 ms, x is 30 + 50 = 80.
    node->SetX(30.0f);

    node->TickUpdate(250);
    EXPECT_FLOAT_EQ(node->GetX(), 80.0f);
    EXPECT_FLOAT_EQ(node->GetY(), 20.0f);
    node->TickUpdate(250);
    EXPECT_FLOAT_EQ(node->GetX(), 130.0f);
    EXPECT_FLOAT_EQ(node->GetY(), 20.0f);
    EXPECT_TRUE(move->IsDone());
    EXPECT_FLOAT_EQ(move->GetCurrentX(), 130.0f);
}

TEST(ModifierLocationLine, MovesBetweenTwoPoints)
{
    // The eased values fit 3t^2 - 2t^3: at t = 0.25 that is 0.1875 - 0.03125 = 0.15625, or 15.625
    // of 100.
    struct {
        bool easeInOut;
        std::vector<float> xs;
    } const cases[] = {
        {false, {25.0f, 50.0f, 75.0f, 100.0f}},
        {true, {15.625f, 50.0f, 84.375f, 100.0f}},
    };
    for (auto const& c : cases) {
        SmartPtr<GameNode> node = new GameNode("node");
        // Lies off the line on purpose: a move with its own start point must ignore where the node
        // was, so y is 10 from the first tick.
        node->SetLocation(-5.0f, -5.0f);
        node->AddModifier(new ModifierLocationLine(0.0f, 10.0f, 100.0f, 10.0f, 1000, c.easeInOut),
                          true);
        for (std::size_t i = 0; i < c.xs.size(); ++i) {
            node->TickUpdate(250);
            EXPECT_FLOAT_EQ(node->GetX(), c.xs[i]) << c.easeInOut << " tick " << i;
            EXPECT_FLOAT_EQ(node->GetY(), 10.0f);
        }
        EXPECT_TRUE(node->GetModifiers().empty());
    }
}
