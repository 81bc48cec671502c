/*
 * Checks scaling of a node over time, from fixed values or from the scale the client has when the
 * run starts. The tests add a modifier to a node, tick it in equal steps and compare both axes.
 * The last one uses a plain GameNode, which has no scale to set, and expects the modifier to run
 * to its end regardless.
 */
#include "engine/modifier/ModifierScale.h"

#include "engine/core/SmartPtr.h"
#include "tests/modifier/SettingsNode.h"

#include <gtest/gtest.h>

#include <vector>

using Orv2::ModifierScale;
using Orv2::SmartPtr;
using OrvTest::SettingsNode;

TEST(ModifierScale, StepsThroughTheRunAndEndsAtTheTarget)
{
    struct {
        bool easeInOut;
        std::vector<float> scales;
    } const cases[] = {
        {false, {1.25f, 1.5f, 1.75f, 2.0f}},
        {true, {1.15625f, 1.5f, 1.84375f, 2.0f}},
    };
    for (auto const& c : cases) {
        SmartPtr<SettingsNode> node = new SettingsNode();
        ModifierScale* const scale = new ModifierScale(1.0f, 2.0f, 1000, c.easeInOut);
        node->AddModifier(scale, true);
        // Taken before the first tick: the node lets go of the modifier once it is done, and the
        // checks after the loop still read it.
        SmartPtr<ModifierScale> keep = scale;
        for (std::size_t i = 0; i < c.scales.size(); ++i) {
            EXPECT_FALSE(scale->IsDone()) << i;
            // The first tick already moves the scale, by 250 of 1000 ms, so four ticks complete
            // the run.
            node->TickUpdate(250);
            EXPECT_FLOAT_EQ(node->GetScaleX(), c.scales[i]) << c.easeInOut << " tick " << i;
            EXPECT_FLOAT_EQ(node->GetScaleY(), c.scales[i]) << c.easeInOut << " tick " << i;
        }
        EXPECT_TRUE(scale->IsDone());
        EXPECT_TRUE(node->GetModifiers().empty()) << "the own list lets go of a done modifier";
    }
}

TEST(ModifierScale, ReadsItsStartFromTheClientWhenItStarts)
{
    // From a scale of 2, 3 the absolute run ends at 1, -1 and passes 1.5, 1 halfway. The relative
    // one adds the same values, ends at 3, 2 and passes 2.5, 2.5.
    struct {
        bool relative;
        float endX, endY;
    } const cases[] = {
        {false, 1.0f, -1.0f},
        {true, 3.0f, 2.0f},
    };
    for (auto const& c : cases) {
        SmartPtr<SettingsNode> node = new SettingsNode();
        node->AddModifier(new ModifierScale(1.0f, -1.0f, 100, c.relative, false), true);
        // The scale at the first tick counts, not the one when the modifier was made.
        node->SetScaleX(2.0f);
        node->SetScaleY(3.0f);
        node->TickUpdate(50);
        EXPECT_FLOAT_EQ(node->GetScaleX(), 2.0f + 0.5f * (c.endX - 2.0f)) << c.relative;
        EXPECT_FLOAT_EQ(node->GetScaleY(), 3.0f + 0.5f * (c.endY - 3.0f)) << c.relative;
        node->TickUpdate(50);
        EXPECT_FLOAT_EQ(node->GetScaleX(), c.endX) << c.relative;
        EXPECT_FLOAT_EQ(node->GetScaleY(), c.endY) << c.relative;
    }
}

TEST(ModifierScale, AClientWithoutSettingsIsLeftAlone)
{
    SmartPtr<Orv2::GameNode> node = new Orv2::GameNode("plain");
    SmartPtr<ModifierScale> scale = new ModifierScale(2.0f, 2.0f, 100, false, false);
    node->AddModifier(scale, true);
    node->TickUpdate(50);
    node->TickUpdate(50);
    EXPECT_TRUE(scale->IsDone());
    // With no scale to read from the client, the start remains 1.
    EXPECT_FLOAT_EQ(scale->GetStartX(), 1.0f);
}
