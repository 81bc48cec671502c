/*
 * Checks a modifier that swings alpha between two values, A and B, fading and holding in turn. The
 * constructor takes A, B, the two fade times, the two hold times and a cycle count. A tick shows
 * the state for the time before it, so expected values are worked out from the elapsed time at the
 * start of the tick.
 */
#include "engine/modifier/ModifierBlink.h"

#include "engine/core/SmartPtr.h"
#include "tests/modifier/SettingsNode.h"

#include <gtest/gtest.h>

using Orv2::ModifierBlink;
using Orv2::SmartPtr;
using OrvTest::SettingsNode;

TEST(ModifierBlink, FadesHoldsAndEndsAtTheStartOfTheLastHoldOfA)
{
    SmartPtr<SettingsNode> node = new SettingsNode();
    SmartPtr<ModifierBlink> blink = new ModifierBlink(1.0f, 0.0f, 100, 100, 50, 50, 2);
    node->AddModifier(blink, true);
    // What each 10 ms tick shows, by the time before it: one cycle is 300 ms.
    auto expected = [](int before) {
        int const t = before % 300;
        if (t < 100)
            return 1.0f - t / 100.0f;
        if (t < 150)
            return 0.0f;
        if (t < 250)
            return (t - 150) / 100.0f;
        return 1.0f;
    };
    int before = 0;
    // The limit of 1000 ms keeps a blink that does not end from hanging the test.
    while (!blink->IsDone() && before < 1000) {
        node->TickUpdate(10);
        if (!blink->IsDone())
            EXPECT_NEAR(node->GetColor().GetAlpha(), expected(before), 1e-5f) << before;
        before += 10;
    }
    // The second cycle reaches its hold of A at 300 + 250 = 550 ms, and that tick makes it 560.
    EXPECT_EQ(before, 560) << "the tick after 550 ms starts the second hold of A";
    EXPECT_FLOAT_EQ(node->GetColor().GetAlpha(), 1.0f);
    EXPECT_EQ(blink->GetCycles(), 2);
}

TEST(ModifierBlink, WritesToItsTargetsInsteadOfItsClient)
{
    SmartPtr<SettingsNode> node = new SettingsNode();
    SettingsNode first("first");
    SettingsNode second("second");
    // Without fade times the first tick jumps straight to B, so the targets drop to 0 while the
    // client keeps its 1.
    SmartPtr<ModifierBlink> blink = new ModifierBlink(1.0f, 0.0f, 0, 0, 100, 100, 0);
    blink->GetTargets().push_back(&first);
    blink->GetTargets().push_back(&second);
    node->AddModifier(blink, true);
    node->TickUpdate(10);
    EXPECT_FLOAT_EQ(first.GetColor().GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(second.GetColor().GetAlpha(), 0.0f);
    EXPECT_FLOAT_EQ(node->GetColor().GetAlpha(), 1.0f);
    // Ending early puts the targets back to A.
    blink->EndModifier();
    EXPECT_FLOAT_EQ(first.GetColor().GetAlpha(), 1.0f);
}

TEST(ModifierBlink, BlinksForEverWithoutACycleCount)
{
    SmartPtr<SettingsNode> node = new SettingsNode();
    SmartPtr<ModifierBlink> blink = new ModifierBlink(0.0f, 1.0f, 500, 500, 0, 0, -1);
    node->AddModifier(blink, true);
    for (int i = 0; i < 100; ++i)
        node->TickUpdate(250);
    EXPECT_FALSE(blink->IsDone());
    // The last tick starts at 99 * 250 = 24750 ms: 24 full cycles of 1000 ms, then 750 ms, which
    // is halfway through the fade back.
    EXPECT_EQ(blink->GetCycles(), 24);
    EXPECT_FLOAT_EQ(node->GetColor().GetAlpha(), 0.5f);
}

TEST(ModifierBlink, PhasesOfNoTimeEndTheBlink)
{
    SmartPtr<SettingsNode> node = new SettingsNode();
    node->SetAlpha(0.3f);
    // A cycle that takes no time could repeat without end inside one tick, so the blink finishes
    // at once and leaves A.
    SmartPtr<ModifierBlink> blink = new ModifierBlink(0.8f, 0.1f, 0, 0, 0, 0, 0);
    node->AddModifier(blink, true);
    node->TickUpdate(16);
    EXPECT_TRUE(blink->IsDone());
    EXPECT_FLOAT_EQ(node->GetColor().GetAlpha(), 0.8f);
}
