/*
 * Checks turns of a node: timed ones between two angles or relative to the client, and continuous
 * ones that go on until they are ended. In a turn the first tick shows the start angle and the
 * time counts from there, so a run of four steps needs five ticks. The last tests cover a time of
 * zero and very long runs.
 */
#include "engine/modifier/ModifierRotation.h"

#include "engine/core/SmartPtr.h"
#include "tests/modifier/SettingsNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Orv2::ModifierRotation;
using Orv2::SmartPtr;
using OrvTest::SettingsNode;

namespace {

float const PI = 3.14159f;

} // namespace

TEST(ModifierRotation, ATimedTurnShowsItsStartFirstAndEndsAtTheTickAfterItsTime)
{
    SmartPtr<SettingsNode> node = new SettingsNode();
    // An angle outside the run, to show that the first tick sets the start given to the modifier.
    node->SetRotation(2.0f);
    SmartPtr<ModifierRotation> rotation = new ModifierRotation(0.0f, PI, 1000);
    node->AddModifier(rotation, true);
    std::vector<float> const angles = {0.0f, PI / 4, PI / 2, 3 * PI / 4, PI};
    for (std::size_t i = 0; i < angles.size(); ++i) {
        EXPECT_FALSE(rotation->IsDone()) << i;
        node->TickUpdate(250);
        EXPECT_NEAR(node->GetRotation(), angles[i], 1e-5f) << "tick " << i;
    }
    EXPECT_TRUE(rotation->IsDone());
}

TEST(ModifierRotation, ARelativeTurnStartsFromTheClientAndCanEase)
{
    SmartPtr<SettingsNode> node = new SettingsNode();
    SmartPtr<ModifierRotation> rotation = new ModifierRotation(1.0f, 100, true);
    rotation->SetEaseInOut(true);
    node->AddModifier(rotation, true);
    // Set after adding but before the first tick, so the turn goes from 1 to 2. The eased quarter
    // step is 0.15625.
    node->SetRotation(1.0f);
    std::vector<float> const angles = {1.0f, 1.15625f, 1.5f, 1.84375f, 2.0f};
    for (float const angle : angles) {
        node->TickUpdate(25);
        EXPECT_FLOAT_EQ(node->GetRotation(), angle);
    }
    EXPECT_TRUE(rotation->IsDone());
}

TEST(ModifierRotation, AContinuousTurnNeverEndsByItself)
{
    SmartPtr<SettingsNode> node = new SettingsNode();
    SmartPtr<ModifierRotation> rotation = new ModifierRotation(2000, false, 0.0f);
    node->AddModifier(rotation, true);
    // One turn takes 2000 ms, so each 1000 ms after the first tick adds half a turn, here in the
    // negative direction. The full turn reads as -2 pi and is not wrapped to 0.
    for (float const angle : {0.0f, -3.1415927f, -6.2831855f}) {
        node->TickUpdate(1000);
        EXPECT_FLOAT_EQ(node->GetRotation(), angle);
    }
    EXPECT_FALSE(rotation->IsDone());
    // Ending the turn also puts the client back to 0, the start angle it was given.
    rotation->EndModifier();
    EXPECT_TRUE(rotation->IsDone());
    EXPECT_FLOAT_EQ(node->GetRotation(), 0.0f);
    EXPECT_NE(rotation->ToString().find("Continuously rotating in 2000ms; "), std::string::npos)
        << rotation->ToString();
}

TEST(ModifierRotation, NoTimeDividesByNothing)
{
    SmartPtr<SettingsNode> node = new SettingsNode();
    SmartPtr<ModifierRotation> timed = new ModifierRotation(0.5f, 1.5f, 0);
    SmartPtr<ModifierRotation> endless = new ModifierRotation(0, true, 0.5f);
    // Both share one node, and the endless turn comes second so that the angle checked below is
    // its own. Two ticks are needed because the first shows just the start; the division by the
    // time would come in the second.
    for (ModifierRotation* rotation : {timed.Get(), endless.Get()}) {
        rotation->SetClient(node);
        rotation->DoTick(16);
        rotation->DoTick(16);
    }
    EXPECT_TRUE(timed->IsDone());
    EXPECT_FALSE(endless->IsDone());
    EXPECT_FLOAT_EQ(node->GetRotation(), 0.5f) << "the endless turn stays at its start";
    EXPECT_NE(timed->ToString().find("[0.50 -> 1.50] in 0ms; "), std::string::npos)
        << timed->ToString();
}

TEST(ModifierRotation, AnEndlessTurnOutlivesItsMillisecondCount)
{
    SmartPtr<SettingsNode> node = new SettingsNode();
    SmartPtr<ModifierRotation> rotation = new ModifierRotation(1000, true, 0.0f);
    rotation->SetClient(node);
    // 30 ticks of 100000000 ms add up to 3000000000, more than the 2147483647 that a 32-bit int
    // can hold. The elapsed time must not turn negative on the way.
    for (int i = 0; i < 30; ++i)
        rotation->DoTick(100000000);
    EXPECT_GE(rotation->GetElapsed(), 0);
    EXPECT_TRUE(std::isfinite(node->GetRotation()));
}
