/*
 * Checks the lookups that join a location's three-letter identifier, its number and the names of
 * its data sections. A number is the place in the identifier table counted from 1, and 0 stands
 * for an identifier that isn't there.
 */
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
    // Numbers count from 1 and the table from 0, so number 1 is read at index 0 and must come back
    // as 1.
    for (int number = 1; number <= NUM_LOCATIONS; ++number) {
        std::string const identifier = g_LocationIdentifers[number - 1];
        EXPECT_EQ(identifier.size(), 3u) << number;
        EXPECT_TRUE(seen.insert(identifier).second) << identifier;
        EXPECT_EQ(GetLocationNumber(identifier), number) << identifier;
    }
    // Index 12 is the first entry after the twelve story locations, so its number is 13.
    EXPECT_EQ(GetLocationNumber(g_LocationIdentifers[NUM_STORY_LOCATIONS]), NUM_STORY_LOCATIONS + 1);
}

TEST(GameConstants, RoundSectionsAreNamedByKindNumberAndIdentifier)
{
    // The prefix changes between 12 and 13; 0 and 17 lie just outside the table and give empty
    // names.
    const struct { int location; char const* round; char const* animations; } cases[] = {
        {1, "scenegame_1_LEM", "scenegame_1_LEM_ani"},
        {12, "scenegame_12_CUB", "scenegame_12_CUB_ani"},
        {13, "scenegamebonus_13_COR", "scenegamebonus_13_COR_ani"},
        {16, "scenegamebonus_16_BOO", "scenegamebonus_16_BOO_ani"},
        {0, "", ""},
        {17, "", ""},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(GetRoundSectionName(c.location), c.round) << c.location;
        EXPECT_EQ(GetRoundAnimationSectionName(c.location), c.animations) << c.location;
    }
}
