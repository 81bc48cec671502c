/*
 * Checks, on small worked numbers, how benchmark rounds are summed up: one test wants the same
 * spread from SpreadOf and from OfRatios, the other starts from raw times in OfRounds. Spreads are
 * compared as the text Describe makes of them.
 */
#include "bench/BenchRatio.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Text(BenchRatio::Spread const& spread)
{
    return BenchRatio::Describe(0, spread);
}

TEST(BenchRatio, TheSpreadIsThatOfTheRoundsMeasured)
{
    // The first two expected numbers are interpolated a quarter and three quarters along the
    // sorted rounds: 1, 2, 3, 4 gives 1.75 and 3.25. The last two are the least and the greatest.
    const struct {
        std::vector<double> rounds;
        BenchRatio::Spread spread;
    } cases[] = {
        {{}, {0, 0, 0, 0}},
        {{2.5}, {2.5, 2.5, 2.5, 2.5}},
        {{3, 1, 2}, {1.5, 2.5, 1, 3}},
        {{4, 1, 3, 2}, {1.75, 3.25, 1, 4}},
        {{5, 1, 4, 2, 3}, {2, 4, 1, 5}},
        {{1.08, 0.97, 1.02, 1.31, 0.99, 1.04, 1.01, 1.12, 0.95, 1.0, 1.06,
          1.03, 0.98, 1.05, 1.1, 1.0, 1.02, 1.07, 0.96, 1.01, 1.04},
         {1.0, 1.06, 0.95, 1.31}},
    };
    for (auto const& c : cases) {
        std::string const expected = Text(c.spread);
        EXPECT_EQ(Text(BenchRatio::SpreadOf(c.rounds)), expected) << c.rounds.size() << " rounds";
        // Every ratio printed carries the spread of its own rounds, in wall and in processor time.
        BenchRatio::Ratio const ratio = BenchRatio::OfRatios(c.rounds, c.rounds);
        EXPECT_EQ(ratio.rounds, c.rounds.size());
        EXPECT_EQ(Text(ratio.wallSpread), expected) << c.rounds.size() << " rounds";
        EXPECT_EQ(Text(ratio.processorSpread), expected) << c.rounds.size() << " rounds";
    }
}

// Rounds in which either side measured nothing are left out of the medians and their spread.
TEST(BenchRatio, RoundsOfRatiosLeaveOutRoundsThatMeasuredNothing)
{
    // The rounds kept give 2/1, 3/1 and 8/2, then 4/2, 3/1 and 8/2: 2, 3 and 4 both times. The
    // third round drops out for a 0 on top, the fifth for one at the bottom.
    std::vector<BenchRatio::Times> const top = {{2, 4}, {3, 3}, {0, 1}, {8, 8}, {1, 1}};
    std::vector<BenchRatio::Times> const bottom = {{1, 2}, {1, 1}, {1, 1}, {2, 2}, {1, 0}};
    BenchRatio::Ratio const ratio = BenchRatio::OfRounds(top, bottom);
    EXPECT_EQ(ratio.rounds, 3u);
    EXPECT_DOUBLE_EQ(ratio.wall, 3);
    EXPECT_DOUBLE_EQ(ratio.processor, 3);
    EXPECT_EQ(Text(ratio.wallSpread), Text({2.5, 3.5, 2, 4}));
    EXPECT_EQ(Text(ratio.processorSpread), Text({2.5, 3.5, 2, 4}));
}

} // namespace
