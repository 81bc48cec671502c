/*
 * Pins the frame statistics with small hand-made samples whose figures can be worked out on paper.
 * The tests cover the percentiles and budget counts, the one-frame and no-frame cases, and the
 * printed table with its list of slow frames.
 */
#include "tests/main/FrameReport.h"

#include <gtest/gtest.h>

#include <vector>

using GameTest::FrameSample;
using GameTest::Figures;

TEST(FrameReport, FiguresTakeNearestRankPercentilesAndCountFramesOverOneAndTwoBudgets)
{
    // A hundred played frames of 1..100 ms in reverse order, among loading frames that
    // must not count: the 99th percentile is the second worst, and a frame of exactly a
    // budget is within it.
    std::vector<FrameSample> samples;
    for (int ms = 100; ms >= 1; --ms) {
        samples.push_back({static_cast<double>(ms), false, 0});
        samples.push_back({500.0, true, 0});
    }
    auto const played = Figures(samples, false);
    EXPECT_EQ(played.frames, 100u);
    // The rank is ceil(0.5 * 100) = 50, counted from one, so the 50th shortest time is taken and
    // not a mean of two.
    EXPECT_EQ(played.median, 50.0);
    EXPECT_EQ(played.p90, 90.0);
    EXPECT_EQ(played.p99, 99.0);
    EXPECT_EQ(played.worst, 100.0);
    // Over 16 ms lie 17 to 100, which is 84 frames; over 32 ms lie 33 to 100, which is 68.
    EXPECT_EQ(played.overBudget, 84u);
    EXPECT_EQ(played.overTwoBudgets, 68u);

    auto const loading = Figures(samples, true);
    EXPECT_EQ(loading.frames, 100u);
    EXPECT_EQ(loading.worst, 500.0);
    EXPECT_EQ(loading.overTwoBudgets, 100u);
}

TEST(FrameReport, ASingleFrameIsEveryPercentileAndNoFramesGiveNoFigures)
{
    auto const one = Figures({{40.0, false, 0}}, false);
    EXPECT_EQ(one.frames, 1u);
    EXPECT_EQ(one.median, 40.0);
    EXPECT_EQ(one.p99, 40.0);
    EXPECT_EQ(one.worst, 40.0);
    // Asks for loading frames where the only sample is a played one.
    auto const none = Figures({{40.0, false, 0}}, true);
    EXPECT_EQ(none.frames, 0u);
    EXPECT_EQ(none.worst, 0.0);
}

TEST(FrameReport, TheTableHasARowPerSceneAndKindOfFrameThatHasFrames)
{
    GameTest::FrameSamples samples;
    samples["SCENE_GAME"] = {{10.0, false, 0}, {40.0, false, 1}, {300.0, true, 0}};
    samples["SCENE_MENU"] = {{5.0, false, 0}};
    std::string const table = GameTest::FrameTable(samples);
    // With two frames the median has rank ceil(0.5 * 2) = 1, the 10 ms frame; 90% has rank
    // ceil(1.8) = 2, the 40 ms one.
    EXPECT_NE(table.find("| SCENE_GAME | play | 2 | 10.0 | 40.0 | 40.0 | 40.0 | 1 | 1 |"), std::string::npos) << table;
    EXPECT_NE(table.find("| SCENE_GAME | loading | 1 |"), std::string::npos) << table;
    EXPECT_NE(table.find("| SCENE_MENU | play | 1 |"), std::string::npos) << table;
    EXPECT_EQ(table.find("| SCENE_MENU | loading"), std::string::npos) << table;

    // The 300 ms frame is the longest but was spent loading, so only the 40 ms frame is listed.
    auto const slow = GameTest::FramesOverTwoBudgets(samples);
    ASSERT_EQ(slow.size(), 1u);
    EXPECT_EQ(slow[0].first, "SCENE_GAME");
    EXPECT_EQ(slow[0].second.stage, 1u);
}
