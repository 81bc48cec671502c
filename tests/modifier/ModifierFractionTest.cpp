/*
 * Checks the base that turns elapsed time into a fraction from 0 to 1, with repeats and an
 * optional curve. Long ticks carry their remainder into the next run, and each run end is reported
 * through OnDurationEnded, with true for the last.
 */
#include "engine/modifier/ModifierFraction.h"

#include <gtest/gtest.h>

#include <vector>

using Orv2::ModifierFraction;

namespace {

/// Records its run ends.
class Runs : public ModifierFraction {
public:
    Runs(int duration, int repeats, Redistribution redistribution = nullptr)
        : ModifierFraction(duration, repeats, redistribution)
    {
    }
    void OnDurationEnded(bool final) override { ends.push_back(final); }

    std::vector<bool> ends;
};

} // namespace

TEST(ModifierFraction, RedistributionsMapTheRun)
{
    struct {
        float x, straight, eased;
    } const cases[] = {
        {0.0f, 0.0f, 0.0f},
        {0.25f, 0.25f, 0.15625f},
        {0.5f, 0.5f, 0.5f},
        {1.0f, 1.0f, 1.0f},
    };
    for (auto const& c : cases) {
        EXPECT_FLOAT_EQ(ModifierFraction::RedistStraight(c.x), c.straight) << c.x;
        EXPECT_FLOAT_EQ(ModifierFraction::RedistEaseInOut(c.x), c.eased) << c.x;
    }
}

TEST(ModifierFraction, ALongTickCompletesSeveralRuns)
{
    Runs m(1000, 3);
    // 2500 ms complete two runs of 1000 and leave 500 in the third.
    m.DoTick(2500);
    EXPECT_EQ(m.ends, (std::vector<bool>{false, false}));
    EXPECT_FALSE(m.IsDone());
    EXPECT_EQ(m.GetElapsed(), 500);
    EXPECT_FLOAT_EQ(m.GetFraction(), 0.5f);

    m.DoTick(499);
    EXPECT_FALSE(m.IsDone());
    m.DoTick(1);
    EXPECT_EQ(m.ends, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(m.IsDone());
    EXPECT_FLOAT_EQ(m.GetFraction(), 1.0f);
    // After the final run the elapsed time stays at the duration and does not wrap to 0.
    EXPECT_EQ(m.GetElapsed(), 1000);
}

TEST(ModifierFraction, EndlessRunsWrapAround)
{
    Runs m(1000, 0, &ModifierFraction::RedistEaseInOut);
    // Ten ticks make 7500 ms, which is seven full runs and 500 ms.
    for (int i = 0; i < 10; ++i)
        m.DoTick(750);
    EXPECT_FALSE(m.IsDone());
    EXPECT_EQ(m.ends.size(), 7u);
    EXPECT_EQ(m.GetElapsed(), 500);
    EXPECT_FLOAT_EQ(m.GetFraction(), 0.5f);
}

TEST(ModifierFraction, ADurationOfZeroOrLessEndsAtTheFirstTick)
{
    for (int duration : {0, -5}) {
        Runs m(duration, 1);
        // Even a tick of 0 ms ends the run, and the fraction is 1 with no division by the
        // duration.
        m.DoTick(0);
        EXPECT_TRUE(m.IsDone()) << duration;
        EXPECT_FLOAT_EQ(m.GetFraction(), 1.0f);
        EXPECT_EQ(m.ends, std::vector<bool>{true});
    }
}

TEST(ModifierFraction, TextGivesTheDuration)
{
    Runs m(250, 1);
    std::string const text = m.ToString();
    // The expected ending is 10 characters long, and the text must be at least that long for
    // substr to work.
    EXPECT_EQ(text.substr(text.size() - 10), "in 250ms; ");
}
