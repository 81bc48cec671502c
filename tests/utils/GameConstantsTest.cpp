#include "source/utils/GameConstants.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace Varnel5;

TEST(GameConstants, LocationNumbersComeFromThePlaceInTheTable)
{
    const struct { char const* identifier; int expected; } cases[] = {
        {"LEM", 1},
        {"CUB", 12},   // the last story location
        {"COR", 13},   // the first bonus scene
        {"BOO", 16},
        {"UNK", 0},    // the attic's "nothing selected"
        {"cub", 0},
        {"CUBE", 0},
        {"", 0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(GetLocationNumber(c.identifier), c.expected) << c.identifier;
}

TEST(GameConstants, EveryLocationHasItsOwnThreeLetterIdentifier)
{
    std::set<std::string> seen;
    for (int number = 1; number <= NUM_LOCATIONS; ++number) {
        std::string const identifier = g_LocationIdentifers[number - 1];
        EXPECT_EQ(identifier.size(), 3u) << number;
        EXPECT_TRUE(seen.insert(identifier).second) << identifier;
        EXPECT_EQ(GetLocationNumber(identifier), number) << identifier;
    }
    EXPECT_EQ(GetLocationNumber(g_LocationIdentifers[NUM_STORY_LOCATIONS]), NUM_STORY_LOCATIONS + 1);
}
