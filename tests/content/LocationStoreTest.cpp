/*
 * Checks the loaded scenes and texts of the story locations against what a game round needs from
 * them: item names and kinds, one picture and one named text for each group, and enough groups of
 * each difficulty. The tests walk STORY_LOCATIONS and read a location's components through the
 * LocationData fixture. Where groups matter, Groups sorts the requested items by group number, and
 * that number together with the location's number forms the key of the group's text. Difficulty
 * then reads the grade from the end of that text.
 */
#include "tests/content/LocationData.h"

#include "source/scenes/FindableItem.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <regex>

using ContentTest::LocationData;
using ContentTest::Placed;
using ContentTest::STORY_LOCATIONS;

namespace {

// The kind of item that belongs to a numbered group; Groups and the item_ count leave out the
// other kinds.
constexpr int REQUESTED = 2;
// The fewest groups a round must be able to choose while it keeps to its difficulty quotas.
constexpr int REQUESTS_PER_ROUND = 15;

/// The item groups of a location: group number -> its items.
std::map<int, std::vector<Placed>> Groups(std::vector<Placed> const& components)
{
    std::map<int, std::vector<Placed>> groups;
    for (auto const& item : components) {
        // A group comes into being only when an item is put into it, so items.front() always
        // exists for the tests, and the items keep the order of the components.
        if (item.kind == REQUESTED)
            groups[item.group].push_back(item);
    }
    return groups;
}

/// The difficulty of the item text "singular!plural@d", or 0 when it has none.
int Difficulty(std::string const& text)
{
    std::size_t const at = text.find('@');
    // Exactly one character may follow the first "@", and a singular must stand before it.
    // "cup!cups@3" gives 3, while "cup@12", "@3" and "!cups@3" give 0. The last character is not
    // tested for being a digit, so callers check the range 1 to 4 themselves.
    if (at == std::string::npos || at + 2 != text.size() || at == 0 || text[0] == '!')
        return 0;
    return text[at + 1] - '0';
}

} // namespace

TEST_F(LocationData, EveryLocationNumbersItsItemsWithoutGapsUnderUniqueNames)
{
    for (char const* location : STORY_LOCATIONS) {
        std::vector<Placed> const components = Components(location);
        // An assertion ends the whole test, so the node below is asked for its type only when the
        // location has components.
        ASSERT_FALSE(components.empty()) << location << " has no scene";
        EXPECT_EQ(Orv2::DataManager::g_Instance->GetScenes()->GetNode(location)->GetType(), "SceneGame");
        std::set<std::string> names;
        int requested = 0;
        for (auto const& item : components) {
            EXPECT_TRUE(names.insert(item.name).second) << location << " repeats " << item.name;
            requested += item.kind == REQUESTED;
        }
        // The round looks its items up as item_0, item_1, ... and stops at the first gap.
        for (int n = 0; n < requested; ++n)
            EXPECT_TRUE(names.count("item_" + std::to_string(n))) << location << " lacks item_" << n;
        // With three requested items, item_0 to item_2 must exist and item_3 must not. The loop
        // below then makes sure that no requested item goes by another kind of name.
        EXPECT_FALSE(names.count("item_" + std::to_string(requested))) << location;
        for (auto const& item : components) {
            if (item.kind == REQUESTED)
                EXPECT_EQ(item.name.rfind("item_", 0), 0u) << location << " " << item.name;
        }
    }
}

TEST_F(LocationData, EveryLocationHidesTheSpecialItemsTheRoundCounts)
{
    // The numbers of these items start at 1, unlike those of item_, and count is the last number
    // allowed.
    const struct {
        char const* prefix;
        int count;
        int kind;
    } specials[] = {
        {"hint_", 4, 3}, {"thermometer_", 2, 4}, {"camera_", 2, 6}, {"explodable_", 3, 7},
    };
    for (char const* location : STORY_LOCATIONS) {
        std::map<std::string, int> kinds;
        for (auto const& item : Components(location))
            kinds[item.name] = item.kind;
        for (auto const& special : specials) {
            for (int i = 1; i <= special.count; ++i) {
                std::string const name = special.prefix + std::to_string(i);
                // Looking up a missing name adds it with kind 0, which none of the expected kinds
                // equals, so an absent item fails here too.
                EXPECT_EQ(kinds[name], special.kind) << location << " " << name;
            }
            // The number after the last, such as hint_5, must not exist; count looks it up without
            // adding it.
            EXPECT_FALSE(kinds.count(special.prefix + std::to_string(special.count + 1))) << location;
        }
        EXPECT_EQ(kinds["collectable"], 8) << location;
    }
}

TEST_F(LocationData, EveryGroupIsOnePictureWithANameAndADifficulty)
{
    for (int index = 0; index < 12; ++index) {
        char const* const location = STORY_LOCATIONS[index];
        std::map<int, std::vector<Placed>> const groups = Groups(Components(location));
        EXPECT_GE(groups.size(), 30u) << location;
        std::set<std::string> pictures, singulars;
        for (auto const& [group, items] : groups) {
            std::string const key = "ITEMNAME_" + std::to_string(Number(index)) + "_" + std::to_string(group);
            ASSERT_TRUE(Orv2::BasicProperties::HasString(key)) << key;
            std::string const text = Orv2::BasicProperties::GetString(key);
            int const difficulty = Difficulty(text);
            EXPECT_TRUE(difficulty >= 1 && difficulty <= 4) << key << " = " << text;
            // A customer asks by name: two groups of one name could not be told apart.
            EXPECT_TRUE(singulars.insert(text.substr(0, text.find_first_of("!@"))).second) << key << " = " << text;
            // Requests match items by their picture: a group is one picture, and no other
            // group of the location shows it.
            for (auto const& item : items)
                EXPECT_EQ(item.sheet, items.front().sheet) << key << " " << item.name;
            // The loop above has compared the sheets within the group, so its first item stands
            // for all of them here.
            EXPECT_TRUE(pictures.insert(items.front().image + "/" + items.front().sheet).second) << key;
        }
        EXPECT_FALSE(Orv2::BasicProperties::GetString(std::to_string(Number(index)) + "_LOCATION_NAME").empty());
    }
}

TEST_F(LocationData, EveryGroupOfSeveralItemsHasAPluralToCountThemIn)
{
    using Varnel5::FindableItem;
    for (int index = 0; index < static_cast<int>(std::size(STORY_LOCATIONS)); ++index) {
        for (auto const& [group, items] : Groups(Components(STORY_LOCATIONS[index]))) {
            if (items.size() < 2)
                continue;
            std::string const key =
                FindableItem::TEXT_ITEMNAME + std::to_string(Number(index)) + "_" + std::to_string(group);
            std::string const& text = Orv2::BasicProperties::GetString(key);
            Orv2::UTF8String singular;
            std::string plural;
            int difficulty = 0;
            // The parser of FindableItem splits the text here, not Difficulty, because Difficulty
            // accepts a text that has no plural.
            FindableItem::ParseItemString(text, singular, plural, difficulty);
            // The request bubble asks for "2" and the plural: without one it shows a bare number.
            EXPECT_FALSE(plural.empty()) << key << " = " << text << " names " << items.size() << " items";
        }
    }
}

TEST_F(LocationData, EveryStoryRoundCanKeepToItsDifficultyQuotas)
{
    // The most groups of difficulty 1 to 4 that story rounds 1 to 5 may choose.
    const int quotas[5][4] = {{9, 7, 4, 0}, {7, 9, 6, 3}, {5, 8, 8, 6}, {4, 5, 8, 7}, {4, 5, 7, 8}};
    for (int index = 0; index < 12; ++index) {
        int counts[4] = {};
        for (auto const& [group, items] : Groups(Components(STORY_LOCATIONS[index]))) {
            std::string const key = "ITEMNAME_" + std::to_string(Number(index)) + "_" + std::to_string(group);
            int const difficulty = Difficulty(Orv2::BasicProperties::GetString(key));
            // Keeps the index within the four counters; a text without a valid difficulty adds to
            // none of them.
            if (difficulty >= 1 && difficulty <= 4)
                ++counts[difficulty - 1];
        }
        for (int round = 0; round < 5; ++round) {
            // Groups beyond a quota do not help the round. Counts of 5, 5, 10 and 10 give round 1
            // only 5 + 5 + 4 + 0 = 14 choosable groups, one too few, although the location has 30.
            int choosable = 0;
            for (int d = 0; d < 4; ++d)
                choosable += std::min(counts[d], quotas[round][d]);
            EXPECT_GE(choosable, REQUESTS_PER_ROUND) << STORY_LOCATIONS[index] << " round " << round + 1;
        }
    }
}
