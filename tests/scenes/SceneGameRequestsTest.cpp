/*
 * Checks which item groups a round asks for: a random pick within difficulty quotas, groups new to
 * the player first, stored groups on a replay, and the whole location in blitz. A test describes
 * the location as a list of groups, a group's id being its index there, writes the player's
 * history, enters the round and reads its requests back, as a set through AskedGroups() or in
 * sequence through RequestOrder(). The history shapes the pick, so it has to be written before
 * EnterGame(). Where chance plays a part, several tests reseed std::rand and try more than one
 * seed.
 */
#include "source/scenes/SceneGame.h"

#include "source/scenes/RequestBubble.h"
#include "tests/scenes/SceneGameTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

using GameTest::Group;
using Varnel5::SceneGame;

namespace {

class SceneGameRequestsTest : public GameTest::Fixture {
protected:
    /// How many of the round's groups have each difficulty.
    static std::map<int, int> Difficulties(SceneGame const& game, std::vector<Group> const& groups)
    {
        // Only difficulties that occur get an entry, so callers check count() before they use
        // at(), which throws for a missing key.
        std::map<int, int> counts;
        for (int const id : AskedGroups(game))
            ++counts[groups[static_cast<std::size_t>(id)].difficulty];
        return counts;
    }
    static std::vector<int> StoredGroups(Varnel5::Varnel5Player const& player, int round)
    {
        // Requests are numbered from 1, and one never assigned reads as -1, as the blitz test
        // relies on.
        std::vector<int> stored;
        for (int request = 1; request <= Varnel5::NUM_REQUESTS_PER_ROUND; ++request)
            stored.push_back(player.GetGroupIDAssigned(3, round, request));
        return stored;
    }
    /// Round r of location 3 asked for these groups and was played with that score.
    void Played(int round, std::vector<int> const& groups, int score = 12)
    {
        // Index 0 becomes request 1, matching StoredGroups(). The default score of 12 is enough
        // for a bronze star.
        for (std::size_t k = 0; k < groups.size(); ++k)
            player->TrackAssignedGroupID(3, round, static_cast<int>(k) + 1, groups[k]);
        player->SetRoundScore(3, round, score);
    }
};

TEST_F(SceneGameRequestsTest, RoundOneKeepsToItsDifficultyQuotasBeforeToppingUp)
{
    // The first case has groups enough to fill 15 within the quotas. In the second 3 + 3 come
    // within them, and the nine still needed are of difficulty 4 although its quota is 0; most and
    // least are equal there, so the mix is fixed.
    const struct {
        std::vector<int> perDifficulty; // groups of difficulty 1, 2, 3, 4
        std::map<int, int> most;        // the most the round may ask for of each difficulty
        std::map<int, int> least;
    } cases[] = {
        // Enough within the quotas of 9, 7, 4 and 0: nothing of difficulty 4.
        {{12, 10, 8, 8}, {{1, 9}, {2, 7}, {3, 4}, {4, 0}}, {}},
        // The quotas leave 6: the rest comes from the groups over quota.
        {{3, 3, 0, 20}, {{1, 3}, {2, 3}, {4, 9}}, {{1, 3}, {2, 3}, {4, 9}}},
    };
    for (auto const& c : cases) {
        std::vector<Group> groups;
        for (int d = 1; d <= 4; ++d)
            for (int i = 0; i < c.perDifficulty[static_cast<std::size_t>(d - 1)]; ++i)
                groups.push_back({d, 2, nullptr});
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(seed);
            std::srand(seed);
            SceneGame* const game = EnterGame(groups);
            ASSERT_NE(game, nullptr);
            EXPECT_EQ(game->GetGoalCount(), 15);
            EXPECT_EQ(AskedGroups(*game).size(), 15u);
            std::map<int, int> const counts = Difficulties(*game, groups);
            for (auto const& [difficulty, most] : c.most)
                EXPECT_LE(counts.count(difficulty) ? counts.at(difficulty) : 0, most) << "difficulty " << difficulty;
            for (auto const& [difficulty, least] : c.least)
                EXPECT_GE(counts.count(difficulty) ? counts.at(difficulty) : 0, least) << "difficulty " << difficulty;
            // Without a new player the next seed would replay the groups this round stored.
            TearDown();
            SetUp();
        }
    }
}

TEST_F(SceneGameRequestsTest, AnItemTextWithoutADifficultyOfOneToFourTakesNoQuota)
{
    // Twelve groups the quotas of round 3 all take, and eight whose texts name no
    // difficulty the quotas know: they come only to fill the round.
    std::vector<Group> groups;
    // Ids 0 to 11, four groups of each difficulty from 1 to 3; the texts below get ids 12 to 19,
    // which is how the count further down tells them apart.
    for (int i = 0; i < 12; ++i)
        groups.push_back({i % 3 + 1, 2, nullptr});
    for (char const* text : {"cup!cups", "jar!jars@", "box@0", "pan@5", "pot@9", "mug@x", "", "@-1"})
        groups.push_back({0, 2, text});
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        SceneGame* const game = EnterGame(groups, Varnel5::PLAY_MODE_STORY, 3);
        ASSERT_NE(game, nullptr);
        std::set<int> const asked = AskedGroups(*game);
        EXPECT_EQ(asked.size(), 15u);
        int unknown = 0;
        for (int const id : asked)
            unknown += id >= 12;
        EXPECT_EQ(unknown, 3) << "only the three the round needs beyond the twelve";
        // What four groups taken from each of difficulties 1 to 3 leave of 5, 8, 8 and 6.
        // Difficulty 4 had no group to give, and the three unknown ones took nothing.
        int const quotasLeft[] = {1, 4, 4, 6};
        for (int d = 1; d <= 4; ++d)
            EXPECT_EQ(game->GetDifficultyQuota(d), quotasLeft[d - 1]) << "difficulty " << d;
        EXPECT_EQ(game->GetReuseAllowance(), 3);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameRequestsTest, LaterRoundsAskForNewGroupsFirstAndGroupsOfTheRoundBeforeLast)
{
    std::vector<Group> const groups = GameTest::Groups(40);
    std::vector<int> roundOne, roundTwo;
    for (int id = 0; id < 15; ++id)
        roundOne.push_back(id);
    for (int id = 15; id < 30; ++id)
        roundTwo.push_back(id);
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        // Round 2: 25 groups never asked for are enough.
        Played(1, roundOne);
        SceneGame* const second = EnterGame(groups, Varnel5::PLAY_MODE_STORY, 2);
        ASSERT_NE(second, nullptr);
        for (int const id : AskedGroups(*second))
            EXPECT_GE(id, 15) << "group " << id << " of round 1";
        TearDown();
        SetUp();

        // Round 3: the ten new groups open the round and come first; groups of round 1
        // fill it, three through the allowance; the groups of round 2 are not needed.
        std::srand(seed);
        // SetUp() brought a new player, so round 1 has to be written again before round 2 is
        // added.
        Played(1, roundOne);
        Played(2, roundTwo);
        SceneGame* const third = EnterGame(groups, Varnel5::PLAY_MODE_STORY, 3);
        ASSERT_NE(third, nullptr);
        std::vector<int> const order = RequestOrder(*third);
        ASSERT_EQ(order.size(), 15u);
        for (std::size_t k = 0; k < order.size(); ++k) {
            EXPECT_TRUE(order[k] < 15 || order[k] >= 30) << "group " << order[k] << " of round 2";
            if (k < 5)
                EXPECT_GE(order[k], 30) << "the first five are new";
        }
        EXPECT_EQ(StoredGroups(*player, 3), order);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameRequestsTest, AReplayAsksForTheStoredGroupsInANewOrderAndKeepsThem)
{
    std::vector<Group> const groups = GameTest::Groups(30);
    SceneGame* const first = EnterGame(groups);
    ASSERT_NE(first, nullptr);
    std::vector<int> const stored = StoredGroups(*player, 1);
    EXPECT_EQ(RequestOrder(*first), stored);

    bool reordered = false;
    for (unsigned seed : {11u, 12u, 13u}) {
        std::srand(seed);
        // No TearDown() in this loop: the replay depends on the player still holding the groups of
        // the first round.
        SceneGame* const replay = EnterGame(groups);
        ASSERT_NE(replay, nullptr);
        std::vector<int> const order = RequestOrder(*replay);
        // Equal sets alone would miss a group asked for twice, which the size of 15 rules out.
        EXPECT_EQ(std::set<int>(order.begin(), order.end()), std::set<int>(stored.begin(), stored.end()));
        EXPECT_EQ(order.size(), 15u);
        // A shuffle may by chance give the stored order, so one different order among the three
        // seeds is enough.
        reordered = reordered || order != stored;
        EXPECT_EQ(StoredGroups(*player, 1), stored);
    }
    EXPECT_TRUE(reordered);
}

TEST_F(SceneGameRequestsTest, AReplayOfGroupsTheLocationNoLongerHasAsksForOthersInstead)
{
    std::vector<Group> const groups = GameTest::Groups(20);
    // A players file from other data: two groups this location lacks, one named twice.
    std::vector<int> const stored = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 41, 99, 3, 11};
    // Stored are 15 entries but only 12 usable groups, 0 to 11: 41 and 99 are not among ids 0 to
    // 19, and 3 is listed twice. Three of the groups 12 to 19 have to fill the gaps.
    Played(1, stored, 0);
    SceneGame* const game = EnterGame(groups);
    ASSERT_NE(game, nullptr);
    std::vector<int> const order = RequestOrder(*game);
    std::set<int> const asked(order.begin(), order.end());
    EXPECT_EQ(order.size(), 15u);
    EXPECT_EQ(asked.size(), 15u);
    for (int id = 0; id <= 11; ++id)
        EXPECT_EQ(asked.count(id), 1u) << id;
    EXPECT_EQ(asked.count(41) + asked.count(99), 0u);
    EXPECT_EQ(game->GetGoalCount(), 15);
    // The substitutes serve this round only; the stored list keeps its 41, 99 and second 3.
    EXPECT_EQ(StoredGroups(*player, 1), stored);
    // Every request can be served: the round reaches its goal.
    ServeUntil(*game, 15);
    EXPECT_EQ(game->GetGoalsReached(), 15);
}

TEST_F(SceneGameRequestsTest, AnUnfinishedGroupKeepsItsFoundItemsHiddenUntilItIsFinished)
{
    // Group 0 has three items, item_0 to item_2.
    std::vector<Group> groups = GameTest::Groups(20);
    groups[0].copies = 3;
    player->TrackUniqueItemHasBeenFound(3, 1, true); // found in round 1
    Played(1, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}, 12);
    SceneGame* const game = EnterGame(groups, Varnel5::PLAY_MODE_STORY, 2);
    ASSERT_NE(game, nullptr);
    Varnel5::ItemGroup const* const group = game->GetItemGroup(0);
    ASSERT_NE(group, nullptr);
    // The size still counts the found item, while the list of items holds only the two left to
    // find.
    EXPECT_EQ(group->GetSize(), 3);
    EXPECT_EQ(group->GetItems().size(), 2);
    EXPECT_EQ(std::vector<int>(group->GetUniqueIDs().begin(), group->GetUniqueIDs().end()),
              (std::vector<int>{0, 1, 2}));
    Varnel5::FindableItem const* const found = Item(*game, "item_1");
    EXPECT_TRUE(!found || found->IsObsolete());

    // Finding one of the two left keeps it hidden for later rounds; finding the other
    // finishes the group and brings all three back.
    Orv2::SmartPtr<Varnel5::FindableItem> const first(group->GetItems()[0]);
    // Held by smart pointers, since the group is gone once the second item is tracked.
    Orv2::SmartPtr<Varnel5::FindableItem> const second(group->GetItems()[1]);
    game->TrackUniqueItemFound(*first);
    EXPECT_TRUE(player->HasUniqueItemBeenFound(3, first->GetItemNumber()));
    EXPECT_NE(game->GetItemGroup(0), nullptr);
    game->TrackUniqueItemFound(*second);
    // Finishing the group clears the marks of all three items, item 1 from round 1 included, so
    // none of them is hidden in a later round.
    for (int number : {0, 1, 2})
        EXPECT_FALSE(player->HasUniqueItemBeenFound(3, number)) << number;
    EXPECT_EQ(game->GetItemGroup(0), nullptr);
}

TEST_F(SceneGameRequestsTest, AGroupWhoseItemsAreAllFoundIsNeverAskedFor)
{
    // A players file that lists both items of group 4 as found.
    player->TrackUniqueItemHasBeenFound(3, 8, true);
    // With two items to a group, group 4 has the numbers 4 * 2 = 8 and 9. Of 16 groups 15 remain,
    // just enough for the goal.
    player->TrackUniqueItemHasBeenFound(3, 9, true);
    SceneGame* const game = EnterGame(GameTest::Groups(16));
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(AskedGroups(*game).count(4), 0u);
    EXPECT_EQ(game->GetGoalCount(), 15);
}

TEST_F(SceneGameRequestsTest, ABlitzRoundAsksForEveryGroupOnceAndHidesThePhoto)
{
    player->TrackUniqueItemHasBeenFound(3, 2, true); // no matter in blitz
    player->SpecialItemHasBeenFound(3, Varnel5::FI_TYPE_HINT, 1);
    SceneGame* const game = EnterGame(GameTest::Groups(23), Varnel5::PLAY_MODE_BLITZ, 0);
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->GetGoalCount(), 23);
    // A set of 23 and a sequence of 23 together mean that each group is asked for exactly once,
    // beyond the story's 15.
    EXPECT_EQ(AskedGroups(*game).size(), 23u);
    EXPECT_EQ(RequestOrder(*game).size(), 23u);
    EXPECT_FALSE(Item(*game, "collectable")->IsVisible());
    EXPECT_TRUE(Item(*game, "hint_1")->IsVisible());
    EXPECT_FALSE(Item(*game, "item_2")->IsObsolete());
    // A blitz round stores no groups, so it cannot turn the story's first round into a replay.
    EXPECT_EQ(StoredGroups(*player, 1), std::vector<int>(15, -1));
}

TEST_F(SceneGameRequestsTest, SpecialItemsFoundBeforeStayHiddenInTheStory)
{
    player->SpecialItemHasBeenFound(3, Varnel5::FI_TYPE_HINT, 2);
    player->SpecialItemHasBeenFound(3, Varnel5::FI_TYPE_HINT, 4);
    player->SpecialItemHasBeenFound(3, Varnel5::FI_TYPE_THERMOMETER, 1);
    player->SpecialItemHasBeenFound(3, Varnel5::FI_TYPE_CAMERA, 2);
    player->SpecialItemHasBeenFound(3, Varnel5::FI_TYPE_EXPLODABLE, 3);
    player->SpecialItemHasBeenFound(3, Varnel5::FI_TYPE_COLLECTABLE, 1);
    player->SpecialItemHasBeenFound(4, Varnel5::FI_TYPE_HINT, 1); // another location's
    SceneGame* const game = EnterGame(GameTest::Groups(16));
    ASSERT_NE(game, nullptr);
    // The magnet is hidden without having been marked as found, whereas hint_1 has to stay visible
    // although location 4 lists its hint 1.
    std::set<std::string> const hidden = {"hint_2", "hint_4", "thermometer_1", "camera_2",
                                          "explodable_3", "collectable", "magnet"};
    for (char const* name : {"hint_1", "hint_2", "hint_3", "hint_4", "thermometer_1", "thermometer_2", "camera_1",
                             "camera_2", "explodable_1", "explodable_2", "explodable_3", "collectable", "magnet"})
        EXPECT_EQ(Item(*game, name)->IsVisible(), hidden.count(name) == 0) << name;
    EXPECT_EQ(game->GetHintItemsLeft(), 2);
    auto const* const moreHints = Orv2::CheckCast<Orv2::Button>(game->GetChild(SceneGame::BUTTON_MOREHINTS, true));
    EXPECT_TRUE(moreHints->IsEnabled());
}

} // namespace
