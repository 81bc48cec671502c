/*
 * Checks what the game remembers about a player, in memory and across a save and a load of the
 * players file. Some tests flatten saved players into maps of keys and compare a changed player
 * with an untouched one, so the difference shows exactly what a change wrote. Others load a
 * hand-written file with values out of range or of the wrong shape. PlayerManager is a singleton
 * that the tests replace to play a restart, so a pointer to a player shouldn't be used once its
 * manager was removed.
 */
#include "source/utils/Varnel5Player.h"

#include "engine/core/Platform.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "tests/io/TempDataHome.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

using Orv2::PlayerManager;
using namespace Varnel5;

namespace {

// Everything a player's node holds, by path: "KEY" for a value of the player,
// "NODE/KEY" for a value of a child node, "VECTOR[i]" for an element; "...#type",
// "VECTOR#count" and "VECTOR[i]#element" (type and name) describe the shape.
using Keys = std::map<std::string, std::string>;

// Handles the children in three shapes: a value goes under its name, a vector under its name with
// an index for each element, and anything else is taken as a node whose own children are all
// values. A twelfth blitz time of 61000 gives BlitzTimes[11] = 61000 and BlitzTimes[11]#element =
// Integer int. If two children share a key, the later one wins.
Keys Flatten(Orv2::PropertyNode const* player)
{
    Keys keys{{"#type", player->GetType()}};
    for (auto const& child : player->GetChildren()) {
        std::string const& name = child->GetName();
        if (child->IsValue()) {
            keys[name] = child->ToValue()->ToString();
        } else if (child->IsVector()) {
            Orv2::PropertyVector const* const vector = child->ToVector();
            keys[name + "#count"] = std::to_string(vector->GetCount());
            for (int i = 0; i < vector->GetCount(); ++i) {
                std::string const element = name + "[" + std::to_string(i) + "]";
                keys[element] = vector->GetValue(i)->ToString();
                keys[element + "#element"] = vector->GetProperty(i)->GetType() + " " + vector->GetProperty(i)->GetName();
            }
        } else {
            keys[name + "#type"] = child->GetType();
            for (auto const& value : child->ToNode()->GetChildren())
                keys[name + "/" + value->GetName()] = value->ToValue()->ToString();
        }
    }
    return keys;
}

// The entries of changed that differ from base, and "<missing>" for those it lost.
Keys Difference(Keys const& base, Keys const& changed)
{
    // Going from A = 1, B = 2 to A = 1, C = 3 gives C with its text 3 and B marked as missing;
    // equal maps give an empty one.
    Keys difference;
    for (auto const& [key, text] : changed) {
        auto const old = base.find(key);
        if (old == base.end() || old->second != text)
            difference[key] = text;
    }
    // The loop above walks changed alone, so keys that exist just in base need this second pass.
    for (auto const& entry : base)
        if (!changed.count(entry.first))
            difference[entry.first] = "<missing>";
    return difference;
}

class Varnel5PlayerTest : public testing::Test {
protected:
    // The manager goes first, while m_Home and the folder of the players file are still there.
    void TearDown() override { PlayerManager::RemoveInstance(); }

    std::string ListFile() const { return m_Home.GameFolder() + "/players/players.plrs"; }

    // Writes the player as the only one of a fresh players file and reads its node back
    // from the file.
    Keys SaveThroughFile(Varnel5Player* player)
    {
        // The new manager loads nothing, so the player is its first and only entry. Pass a player
        // made with new: the manager takes it and the tests never delete it.
        PlayerManager::RemoveInstance();
        PlayerManager::CreateInstance(false, "1.0")->AddPlayer(player);
        EXPECT_TRUE(PlayerManager::SaveToDisk());
        Orv2::PropertyStore store;
        EXPECT_TRUE(store.Load(ListFile()));
        return Flatten(store.GetNode("players")->GetVector("playernames")->GetNode(0));
    }

    // The current player as the game finds it at its next start.
    static Varnel5Player* Restart()
    {
        // Removing the old manager first makes sure that the result comes from the file and not
        // from memory. It can be null, so callers check it before use.
        PlayerManager::RemoveInstance();
        PlayerManager::CreateInstance(false, "1.0")->LoadFromDisk();
        return Varnel5Player::GetCurrent();
    }

    TempDataHome m_Home;
};

} // namespace

TEST_F(Varnel5PlayerTest, ANewPlayerStartsAtTheBeginning)
{
    Varnel5Player const player("Ann");
    EXPECT_EQ(player.GetNumHints(), 3);
    EXPECT_EQ(player.GetCurrentContainer(), 1);
    EXPECT_EQ(player.GetCurrentContainerRound(), 1);
    EXPECT_EQ(player.GetPreviousContainerRound(), 1);
    EXPECT_EQ(player.GetAtticState(), ATTIC_RESET);
    EXPECT_TRUE(player.IsFirstTimeGameStarted());
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        // -1 stands for no round at all; rounds themselves count from 1.
        EXPECT_EQ(player.GetHighestCompletedLocationRound(location), -1);
        for (int round = 1; round <= NUM_ROUNDS_PER_LOCATION; ++round) {
            EXPECT_FALSE(player.IsReplay(location, round));
            EXPECT_EQ(player.GetGroupIDAssigned(location, round, NUM_REQUESTS_PER_ROUND), -1);
        }
    }
    // INT_MAX means no time yet, so a real time is smaller and counts as an improvement.
    for (int level = 1; level <= NUM_BLITZ_LEVELS; ++level)
        EXPECT_EQ(player.GetBlitzBestTime(level), INT_MAX);
    EXPECT_FALSE(player.HasAnsweredShareOnline());
    EXPECT_FALSE(player.SharesOnline());
}

// Each case makes one change and names the keys that may differ from an untouched player. The
// comparison is exact, so an accessor that writes into another's place fails as surely as one that
// writes nothing.
TEST_F(Varnel5PlayerTest, EachAccessorHasItsOwnKeysInThePlayersFile)
{
    // Locations and items count from 1, vector elements from 0. Where a location has several
    // items, the element is (location - 1) * items + index - 1: camera 2 of location 3 is 2 * 2 +
    // 1 = 5, can 3 of location 2 is 1 * 3 + 2 = 5, and hint 4 of location 12 is 11 * 4 + 3 = 47.
    // Bonus flags and tutorials count from 0 but their keys from 1, so flag 16 is brc_17.
    const struct {
        char const* what;
        std::function<void(Varnel5Player&)> change;
        // A refusal shows up here as 0, so an unanswered player can't be saved as 0 as well; the
        // difference would be empty.
        Keys keys;
        std::function<bool(Varnel5Player const&)> loaded;
    } cases[] = {
        {"current container", [](auto& p) { p.SetCurrentContainer(16); }, {{"CURRENT_CONTAINER", "16"}},
         [](auto const& p) { return p.GetCurrentContainer() == 16; }},
        {"current round", [](auto& p) { p.SetCurrentContainerRound(5); }, {{"CURRENT_ROUND", "5"}},
         [](auto const& p) { return p.GetCurrentContainerRound() == 5; }},
        {"previous round", [](auto& p) { p.SetPreviousContainerRound(4); }, {{"PREVIOUS_ROUND", "4"}},
         [](auto const& p) { return p.GetPreviousContainerRound() == 4; }},
        {"first blitz", [](auto& p) { p.SetHasPlayedFirstBlitz(); }, {{"BLITZ_ONLINE", "1"}},
         [](auto const& p) { return p.HasPlayedFirstBlitz(); }},
        {"agreed to share", [](auto& p) { p.SetShareOnline(true); }, {{"ShareOnline", "1"}},
         [](auto const& p) { return p.HasAnsweredShareOnline() && p.SharesOnline(); }},
        {"declined to share", [](auto& p) { p.SetShareOnline(false); }, {{"ShareOnline", "0"}},
         [](auto const& p) { return p.HasAnsweredShareOnline() && !p.SharesOnline(); }},
        {"hints", [](auto& p) { p.SetNumHints(0); }, {{"NumHints/NumHints", "0"}},
         [](auto const& p) { return p.GetNumHints() == 0; }},
        {"blitz time", [](auto& p) { p.SetBlitzBestTime(12, 61000); }, {{"BlitzTimes[11]", "61000"}},
         [](auto const& p) { return p.GetBlitzBestTime(12) == 61000 && p.GetBlitzBestTime(11) == INT_MAX; }},
        {"container", [](auto& p) { p.SetContainerOpened(16); }, {{"OpenedContainer[15]", "1"}},
         [](auto const& p) { return p.IsContainerOpened(16) && !p.IsContainerOpened(15); }},
        {"camera", [](auto& p) { p.SpecialItemHasBeenFound(3, FI_TYPE_CAMERA, 2); }, {{"CamerasFound[5]", "1"}},
         [](auto const& p) { return p.HasSpecialItemBeenFound(3, FI_TYPE_CAMERA, 2) && p.GetNumCamerasFound() == 1; }},
        {"collectable", [](auto& p) { p.SpecialItemHasBeenFound(12, FI_TYPE_COLLECTABLE, 0); },
         {{"CollectablesFound[11]", "1"}},
         [](auto const& p) { return p.GetNumCollectablesFoundThisContainer(12) == 1; }},
        {"can", [](auto& p) { p.SpecialItemHasBeenFound(2, FI_TYPE_EXPLODABLE, 3); },
         {{"ExplodablesFound[5]", "1"}},
         [](auto const& p) { return p.GetNumExplodingCansFoundThisContainer(2) == 1; }},
        {"trophy", [](auto& p) { p.SetTrophyGotten(TROPHY_ALL_PERFECT); }, {{"TrophiesFound[11]", "1"}},
         [](auto const& p) { return p.HasTrophyBeenGotten(TROPHY_ALL_PERFECT); }},
        {"hint item", [](auto& p) { p.SpecialItemHasBeenFound(12, FI_TYPE_HINT, 4); }, {{"HintsFound[47]", "1"}},
         [](auto const& p) { return p.HasSpecialItemBeenFound(12, FI_TYPE_HINT, 4); }},
        {"group", [](auto& p) { p.TrackAssignedGroupID(3, 2, 15, 42); },
         {{"Locale_3:Round_2/GroupIDByRqst_15", "42"}},
         [](auto const& p) { return p.GetGroupIDAssigned(3, 2, 15) == 42; }},
        {"score", [](auto& p) { p.SetRoundScore(12, 5, 15); }, {{"ScoreByLocation_12/Location_12_Round_5", "15"}},
         [](auto const& p) { return p.GetRoundScore(12, 5) == 15; }},
        {"star", [](auto& p) { p.SetStarShown(1, 2); }, {{"ScoreByLocat_1/Location_1_Round_2", "1"}},
         [](auto const& p) { return p.HasStarBeenShown(1, 2) && !p.HasStarBeenShown(1, 1); }},
        {"first bonus", [](auto& p) { p.SetBonusRoundCompleted(0); }, {{"bonusroundcompleted/brc_1", "1"}},
         [](auto const& p) { return p.HasBonusRoundBeenCompleted(0); }},
        {"unused bonus flag", [](auto& p) { p.SetBonusRoundCompleted(16); }, {{"bonusroundcompleted/brc_17", "1"}},
         [](auto const& p) { return p.HasBonusRoundBeenCompleted(16); }},
        {"trophy seen", [](auto& p) { p.SetTrophySeen(TROPHY_ALL_HINTS); }, {{"seentrophy/seentrophy_1", "1"}},
         [](auto const& p) { return p.HasTrophyBeenSeen(TROPHY_ALL_HINTS); }},
        {"tutorial", [](auto& p) { p.SetTutorialAsSeen(TUT_BLITZ_MENU); }, {{"seentutorial/seentutorial_11", "1"}},
         [](auto const& p) { return p.HasTutorialBeenSeen(TUT_BLITZ_MENU); }},
        {"unnamed tutorial", [](auto& p) { p.SetTutorialAsSeen(eTutorial(7)); }, {{"seentutorial/seentutorial_8", "1"}},
         [](auto const& p) { return p.HasTutorialBeenSeen(eTutorial(7)); }},
        {"thermometer", [](auto& p) { p.SpecialItemHasBeenFound(5, FI_TYPE_THERMOMETER, 2); },
         {{"ThermsByLocation_5/thermfound_2", "1"}},
         [](auto const& p) { return p.GetNumThermometersFoundThisContainer(5) == 1; }},
        {"unique items",
         [](auto& p) {
             // Items are saved in the order they were found, with their number under VectorSize_4;
             // 17 before 3 would expose a sort.
             p.TrackUniqueItemHasBeenFound(4, 17, true);
             p.TrackUniqueItemHasBeenFound(4, 3, true);
         },
         {{"LocationUniqueFound_4/VectorSize_4", "2"},
          {"LocationUniqueFound_4/VElement_0", "17"},
          {"LocationUniqueFound_4/VElement_1", "3"}},
         [](auto const& p) { return p.HasUniqueItemBeenFound(4, 17) && p.HasUniqueItemBeenFound(4, 3); }},
    };
    Keys const defaults = SaveThroughFile(new Varnel5Player("Ann"));
    for (auto const& c : cases) {
        auto* const player = new Varnel5Player("Ann");
        c.change(*player);
        EXPECT_EQ(Difference(defaults, SaveThroughFile(player)), c.keys) << c.what;
        // The manager that held the changed player is replaced here, so player isn't used after
        // this line.
        Varnel5Player const* const loaded = Restart();
        ASSERT_NE(loaded, nullptr) << c.what;
        EXPECT_TRUE(c.loaded(*loaded)) << c.what;
    }
}

TEST_F(Varnel5PlayerTest, TheFileHoldsEveryFieldInItsShape)
{
    Keys const keys = SaveThroughFile(new Varnel5Player("Ann"));
    // The item counts cover the 12 story locations: 2 cameras each give 24, 3 cans 36 and 4 hints
    // 48. Containers reach 16 because the bonus scenes have one as well.
    const struct { char const* key; char const* text; } expected[] = {
        {"#type", "Varnel5Player"},
        {"name", "Ann"},
        {"CURRENT_CONTAINER", "1"},
        {"BLITZ_ONLINE", "0"},
        {"BlitzTimes#count", "12"},
        {"BlitzTimes[0]", "2147483647"},
        {"BlitzTimes[0]#element", "Integer int"},
        {"OpenedContainer#count", "16"},
        {"CamerasFound#count", "24"},
        {"CollectablesFound#count", "12"},
        {"ExplodablesFound#count", "36"},
        {"TrophiesFound#count", "12"},
        {"HintsFound#count", "48"},
        {"HintsFound[47]#element", "Integer int"},
        {"NumHints#type", "NumHints"},
        {"NumHints/NumHints", "3"},
        {"Locale_12:Round_5#type", "ItemIDsByRequest"},
        {"Locale_1:Round_1/GroupIDByRqst_1", "-1"},
        {"ScoreByLocation_12#type", "RoundScoreByLocation"},
        {"ScoreByLocation_1/Location_1_Round_1", "0"},
        {"ScoreByLocat_12#type", "StarShownByLocation"},
        {"bonusroundcompleted#type", "BonusRoundCompleted"},
        {"seentrophy#type", "SeenTrophy"},
        {"seentrophy/seentrophy_12", "0"},
        {"seentutorial#type", "SeenTutorial"},
        {"LocationUniqueFound_12#type", "UniqueFound"},
        {"LocationUniqueFound_12/VectorSize_12", "0"},
        {"ThermsByLocation_12#type", "ThermometerFound"},
        {"ThermsByLocation_12/thermfound_1", "0"},
    };
    for (auto const& e : expected) {
        auto const found = keys.find(e.key);
        ASSERT_NE(found, keys.end()) << e.key;
        EXPECT_EQ(found->second, e.text) << e.key;
    }
    // The first five are one past the last of their kind, such as round 6 of 5; the attic state
    // isn't written at all.
    const char* const absent[] = {"BlitzTimes[12]", "Locale_13:Round_1#type", "Locale_1:Round_6#type",
                                  "bonusroundcompleted/brc_18", "seentutorial/seentutorial_12", "AtticState"};
    for (char const* key : absent)
        EXPECT_EQ(keys.count(key), 0u) << key;
}

TEST_F(Varnel5PlayerTest, SaveAndLoadGiveBackThePlayerButTheAtticState)
{
    auto* const player = new Varnel5Player("Ann");
    for (int location = 1; location <= NUM_STORY_LOCATIONS; ++location) {
        // Spreads the scores over the rounds so that mixed-up locations or rounds would show:
        // location 4 scores 4 in round 5, location 5 scores 5 in round 1. All of them stay within
        // the highest score of 15.
        player->SetRoundScore(location, location % 5 + 1, location);
        player->TrackAssignedGroupID(location, 2, location, 100 + location);
        player->SpecialItemHasBeenFound(location, FI_TYPE_HINT, location % 4 + 1);
        // Found twice on purpose, and location 7 gets it a third time below: duplicates have to
        // survive the file.
        player->TrackUniqueItemHasBeenFound(location, 7, true);
        player->TrackUniqueItemHasBeenFound(location, 7, true);
        player->TrackUniqueItemHasBeenFound(location, location, true);
    }
    player->SetBonusRoundCompleted(14);
    player->SetBlitzBestTime(3, 123456);
    // Has to differ from the reset state, or the check after the load couldn't tell a dropped
    // value from a kept one.
    player->SetAtticState(ATTIC_BACK_FROM_MENU);
    Keys const saved = SaveThroughFile(player);

    Varnel5Player* const loaded = Restart();
    ASSERT_NE(loaded, nullptr);
    EXPECT_FALSE(std::filesystem::exists(ListFile() + ".bad")) << "the file the game wrote is taken whole";
    EXPECT_EQ(loaded->GetName().GetBytes(), "Ann");
    EXPECT_EQ(loaded->GetAtticState(), ATTIC_RESET);
    EXPECT_EQ(loaded->GetNumHintsFound(), NUM_STORY_LOCATIONS);
    EXPECT_TRUE(Varnel5Player::FinishedLastStandardBonusRound());

    // Saving the loaded player again and comparing with the first save covers the fields that have
    // no check of their own here.
    PlayerManager::SaveToDisk();
    Orv2::PropertyStore store;
    ASSERT_TRUE(store.Load(ListFile()));
    EXPECT_EQ(Difference(saved, Flatten(store.GetNode("players")->GetVector("playernames")->GetNode(0))), Keys());
}

TEST_F(Varnel5PlayerTest, ADamagedOrHostilePlayersFileLoadsWithinTheRanges)
{
    std::string sixtyOnes;
    for (int i = 0; i < 60; ++i)
        sixtyOnes += "<Integer id=\"int\">1</Integer>";
    // Nothing has been saved yet, and an ofstream doesn't create missing folders.
    std::filesystem::create_directories(m_Home.GameFolder() + "/players");
    // The stream is a temporary, closed at the end of the statement and so before Restart reads
    // the file. The text mixes numbers out of range, a word in place of a number, vectors of the
    // wrong length, counts that don't match their elements, and entries of another shape than the
    // game writes.
    std::ofstream(ListFile()) << R"(<root><Players id="players" version="1.0" currentplayer="Eve">
<Vector id="playernames">
<Varnel5Player name="Eve" CURRENT_CONTAINER="99" CURRENT_ROUND="-4" PREVIOUS_ROUND="0x7fffffff" BLITZ_ONLINE="0"
  ShareOnline="true">
  <Vector id="OpenedContainer"><Integer id="int">1</Integer></Vector>
  <Vector id="HintsFound">)" << sixtyOnes << R"(</Vector>
  <BlitzTimes id="BlitzTimes" />
  <String id="NumHints">7</String>
  <RoundScoreByLocation id="ScoreByLocation_1" Location_1_Round_1="99" Location_1_Round_2="-3" Location_1_Round_3="many" />
  <UniqueFound id="LocationUniqueFound_1" VectorSize_1="2147483647" VElement_0="5" VElement_1="9" />
  <UniqueFound id="LocationUniqueFound_2" VectorSize_2="-8" VElement_0="5" />
  <UniqueFound id="LocationUniqueFound_3" VectorSize_3="3" VElement_0="4" VElement_2="6" />
  <Vector id="ThermsByLocation_1"><Integer id="int">1</Integer></Vector>
  <ItemIDsByRequest id="Locale_1:Round_1" GroupIDByRqst_1="12" GroupIDByRqst_16="13" />
</Varnel5Player>
</Vector></Players></root>)";

    Varnel5Player const* const player = Restart();
    ASSERT_NE(player, nullptr);
    // Loading brings a number to the nearer end of its range: 99 becomes 16 and -4 becomes 1. The
    // hexadecimal previous round must be read and then limited to 5; if it were skipped, the
    // default of 1 would remain.
    EXPECT_EQ(player->GetCurrentContainer(), 16);
    EXPECT_EQ(player->GetCurrentContainerRound(), 1);
    EXPECT_EQ(player->GetPreviousContainerRound(), 5);
    EXPECT_FALSE(player->HasPlayedFirstBlitz());
    EXPECT_FALSE(player->SharesOnline()); // only 1 is an agreement
    EXPECT_TRUE(player->IsContainerOpened(1));
    EXPECT_FALSE(player->IsContainerOpened(2));  // past the end of a short vector
    EXPECT_EQ(player->GetNumHintsFound(), 48);    // the surplus of a long one is dropped
    // BlitzTimes is a node in this file and not a vector, and NumHints below is a string and not a
    // node. An entry of the wrong shape is passed over and the default stays.
    EXPECT_EQ(player->GetBlitzBestTime(1), INT_MAX);
    EXPECT_EQ(player->GetNumHints(), 3);
    // Scores are held between 0 and 15: 99 gives 15, -3 gives 0, and a word gives 0.
    EXPECT_EQ(player->GetRoundScore(1, 1), 15);
    EXPECT_EQ(player->GetRoundScore(1, 2), 0);
    EXPECT_EQ(player->GetRoundScore(1, 3), 0);
    // The count claims INT_MAX items but just two elements exist; those two are taken, so the
    // count can't decide alone how much is read.
    EXPECT_TRUE(player->HasUniqueItemBeenFound(1, 5));
    EXPECT_TRUE(player->HasUniqueItemBeenFound(1, 9));
    // A negative count means no items, even though an element is there.
    EXPECT_FALSE(player->HasUniqueItemBeenFound(2, 5));
    // Element 1 is missing between 0 and 2: the gap doesn't end the list and doesn't turn into an
    // item 0.
    EXPECT_TRUE(player->HasUniqueItemBeenFound(3, 4));
    EXPECT_TRUE(player->HasUniqueItemBeenFound(3, 6));
    EXPECT_FALSE(player->HasUniqueItemBeenFound(3, 0));
    EXPECT_EQ(player->GetNumThermometersFound(), 0);
    EXPECT_EQ(player->GetGroupIDAssigned(1, 1, 1), 12);
    EXPECT_EQ(player->GetGroupIDAssigned(1, 1, 2), -1);
}

// Counts and times are no indices, but a count one step from overflowing or a best time that
// no round can beat breaks the game all the same.
TEST_F(Varnel5PlayerTest, HintCountsAndBestTimesFromTheFileAreKeptUsable)
{
    // Hints are held between 0 and MAX_NUM_HINTS, and a time that isn't positive or doesn't fit an
    // int counts as no time. Cut down to 32 bits, the largest values would look plausible:
    // 4294967299 is 2^32 + 3 and would read as 3, 4294967396 is 2^32 + 100 and would read as 100.
    const struct {
        char const* hints;
        char const* time; // null: a shorter vector, without the element
        int hintsRead;
        int timeRead;
    } cases[] = {
        {"12", "61000", 12, 61000},
        {"2147483647", "0", Varnel5Player::MAX_NUM_HINTS, INT_MAX},
        {"99999999999", "-3", Varnel5Player::MAX_NUM_HINTS, INT_MAX},
        {"4294967299", "4294967396", Varnel5Player::MAX_NUM_HINTS, INT_MAX}, // past 32 bits
        {"-5", nullptr, 0, INT_MAX},
    };
    std::filesystem::create_directories(m_Home.GameFolder() + "/players");
    for (auto const& c : cases) {
        std::string const times = c.time ? std::string("<Integer id=\"int\">") + c.time + "</Integer>" : "";
        std::ofstream(ListFile()) << R"(<root><Players id="players" version="1.0" currentplayer="Eve">
<Vector id="playernames"><Varnel5Player name="Eve">
  <Vector id="BlitzTimes">)" << times << R"(</Vector>
  <NumHints id="NumHints" NumHints=")" << c.hints << R"(" />
</Varnel5Player></Vector></Players></root>)";
        Varnel5Player* const player = Restart();
        ASSERT_NE(player, nullptr) << c.hints;
        EXPECT_EQ(player->GetNumHints(), c.hintsRead) << c.hints;
        EXPECT_EQ(player->GetBlitzBestTime(1), c.timeRead) << (c.time ? c.time : "none");
        // 60000 is below both 61000 and INT_MAX, so it has to be accepted in each case.
        EXPECT_TRUE(player->SetBlitzBestTime(1, 60000)) << "a real time beats what was read";
    }

    Varnel5Player player("Ann");
    // SetNumHints limits its argument as loading does, instead of ignoring it like the setters of
    // locations and rounds.
    const struct { int set; int kept; } counts[] = {{INT_MAX, Varnel5Player::MAX_NUM_HINTS}, {-1, 0}, {4, 4}};
    for (auto const& c : counts) {
        player.SetNumHints(c.set);
        EXPECT_EQ(player.GetNumHints(), c.kept) << c.set;
    }
    // A stored zero or negative time would block every real one, so both are refused and the level
    // stays without a time.
    EXPECT_FALSE(player.SetBlitzBestTime(2, 0));
    EXPECT_FALSE(player.SetBlitzBestTime(2, -1000));
    EXPECT_EQ(player.GetBlitzBestTime(2), INT_MAX);
}

TEST_F(Varnel5PlayerTest, BestScoresAndBestTimesOnlyImprove)
{
    Varnel5Player player("Ann");
    // The rows share one player, so their order counts: 5 after 8 is dropped, and 12 then replaces
    // 8.
    const struct { int score; int kept; } scores[] = {{8, 8}, {5, 8}, {8, 8}, {12, 12}};
    for (auto const& c : scores) {
        player.SetRoundScore(2, 3, c.score);
        EXPECT_EQ(player.GetRoundScore(2, 3), c.kept) << c.score;
    }
    // An equal time is no improvement, so the second 90000 returns false, while one unit less
    // returns true.
    const struct { int time; bool stored; int kept; } times[] = {
        {90000, true, 90000}, {90000, false, 90000}, {95000, false, 90000}, {89999, true, 89999}};
    for (auto const& c : times) {
        EXPECT_EQ(player.SetBlitzBestTime(4, c.time), c.stored) << c.time;
        EXPECT_EQ(player.GetBlitzBestTime(4), c.kept) << c.time;
    }
}

TEST_F(Varnel5PlayerTest, TheHighestScoredRoundIsNotTheHighestCompletedOne)
{
    // Highest is the largest round number with a score above 0, whatever lies below it: a score in
    // round 5 alone gives 5, and no score gives -1. Completion asks for more, 10 being enough and
    // 9 not, so in the last case round 3 is the highest without being completed.
    const struct { int scores[5]; int highest; bool firstCompleted; } cases[] = {
        {{5, 3, 0, 0, 0}, 2, false},
        {{0, 0, 0, 0, 0}, -1, false},
        {{0, 0, 0, 0, 1}, 5, false},
        {{10, 0, 9, 0, 0}, 3, true},
    };
    for (auto const& c : cases) {
        Varnel5Player player("Ann");
        for (int round = 1; round <= 5; ++round)
            player.SetRoundScore(7, round, c.scores[round - 1]);
        EXPECT_EQ(player.GetHighestCompletedLocationRound(7), c.highest) << c.highest;
        EXPECT_EQ(player.GameRoundHasBeenCompleted(7, 1), c.firstCompleted) << c.highest;
        EXPECT_FALSE(player.GameRoundHasBeenCompleted(7, 3)) << "a score of 9 is not enough";
        EXPECT_EQ(player.IsFirstTimeGameStarted(), c.highest == -1);
    }
}

TEST_F(Varnel5PlayerTest, AGroupIsFoundOnlyInRoundsUpToTheHighestScoredOne)
{
    Varnel5Player player("Ann");
    // Group 30 goes into rounds 1 and 2 through two different setters, neither of which touches
    // the first request.
    player.TrackAssignedGroupID(1, 1, 4, 30);
    player.SetRoundGroupItems(1, 2, 15, 30);
    player.TrackAssignedGroupID(1, 3, 1, 31);   // set up, then left without a score
    // No round has a score yet, so there is none to search, although the group is already
    // assigned.
    EXPECT_EQ(player.GetRoundGroupIDPreviouslyAssigned(1, 30), -1);
    player.SetRoundScore(1, 2, 4);
    // The search now covers rounds 1 and 2. Both hold the group, and the later one is returned.
    EXPECT_EQ(player.GetRoundGroupIDPreviouslyAssigned(1, 30), 2);
    // Group 31 sits in round 3, above the highest scored round 2, and so isn't found.
    EXPECT_EQ(player.GetRoundGroupIDPreviouslyAssigned(1, 31), -1);
    // Unlike the search, IsReplay doesn't ask for a score: the group at request 1 is enough.
    EXPECT_TRUE(player.IsReplay(1, 3));
    EXPECT_FALSE(player.IsReplay(1, 2));   // only the first request marks a round as set up
    EXPECT_EQ(player.GetRoundGroupIDPreviouslyAssigned(2, 30), -1);
}

TEST_F(Varnel5PlayerTest, TheFinalBonusGameFollowsTheLastStandardOne)
{
    Varnel5Player player("Ann");
    // Until flag 14, the last standard game, is set, a flag is simply set under its own number.
    player.SetBonusRoundCompleted(3);
    EXPECT_TRUE(player.HasBonusRoundBeenCompleted(3));
    player.SetBonusRoundCompleted(14);
    EXPECT_EQ(player.GetCurrentContainer(), 1);
    // From here on a completed bonus game counts as the final one: flag 5 sets 15 in its place and
    // moves the player to container 16.
    player.SetBonusRoundCompleted(5);
    EXPECT_TRUE(player.HasBonusRoundBeenCompleted(15));
    EXPECT_FALSE(player.HasBonusRoundBeenCompleted(5));
    EXPECT_EQ(player.GetCurrentContainer(), 16);

    // The player above was never given to a manager, so there is no current one: the static
    // queries have to cope with that and answer no.
    EXPECT_EQ(Varnel5Player::GetCurrent(), nullptr);
    EXPECT_FALSE(Varnel5Player::FinishedEndOfGameFinalBonusRound());
    PlayerManager::CreateInstance(false, "1.0")->AddPlayer(new Varnel5Player("Bob"));
    Varnel5Player::GetCurrent()->SetBonusRoundCompleted(14);
    // The static queries ask the current player, now Bob, and not the one on the stack whose flag
    // 15 is set.
    EXPECT_TRUE(Varnel5Player::FinishedLastStandardBonusRound());
    EXPECT_FALSE(Varnel5Player::FinishedEndOfGameFinalBonusRound());
}

TEST_F(Varnel5PlayerTest, ABonusFlagOutsideTheFlagsChangesNothingAndSaysSo)
{
    // Static, so that the lambda can reach it without a capture.
    static std::string diagnostics;
    Orv2::Platform::SetOutputDebugStringCallback([](std::string const& text) { diagnostics += text; });
    // Both states are tried because a flag takes another path once 14 is set: there a bad number
    // must not be turned into the final game, 15.
    for (bool const lastStandardDone : {false, true}) {
        for (int const flag : {-1, NUM_BONUS_FLAGS}) {
            diagnostics.clear();
            Varnel5Player player("Ann");
            if (lastStandardDone)
                player.SetBonusRoundCompleted(14);
            player.SetBonusRoundCompleted(flag);
            for (int other = 0; other < NUM_BONUS_FLAGS; ++other)
                EXPECT_EQ(player.HasBonusRoundBeenCompleted(other), lastStandardDone && other == 14)
                    << "flag " << flag << " set flag " << other;
            EXPECT_EQ(player.GetCurrentContainer(), 1) << flag;
            EXPECT_NE(diagnostics.find("bonus flag " + std::to_string(flag)), std::string::npos)
                << flag << ": " << diagnostics;
        }
    }
    // The callback isn't tied to this test; left in place, it would go on collecting the output of
    // later ones.
    Orv2::Platform::SetOutputDebugStringCallback(nullptr);
}

TEST_F(Varnel5PlayerTest, UniqueItemsKeepDuplicatesAndLeaveOneAtATime)
{
    Varnel5Player player("Ann");
    // Two finds make two entries, so the first removal below leaves one and the second takes the
    // last.
    player.TrackUniqueItemHasBeenFound(6, 40, true);
    player.TrackUniqueItemHasBeenFound(6, 40, true);
    player.TrackUniqueItemHasBeenFound(6, 41, false);   // not there: nothing changes
    player.TrackUniqueItemHasBeenFound(6, 40, false);
    EXPECT_TRUE(player.HasUniqueItemBeenFound(6, 40));
    EXPECT_FALSE(player.HasUniqueItemBeenFound(5, 40));
    player.TrackUniqueItemHasBeenFound(6, 40, false);
    EXPECT_FALSE(player.HasUniqueItemBeenFound(6, 40));
}

TEST_F(Varnel5PlayerTest, SpecialItemsCountByKindAndLocation)
{
    Varnel5Player player("Ann");
    // The first and the last location use the two ends of the stored vectors; 2 * 4 hints make the
    // 8 expected below.
    for (int location : {1, 12}) {
        for (int index = 1; index <= 4; ++index)
            player.SpecialItemHasBeenFound(location, FI_TYPE_HINT, index);
        player.SpecialItemHasBeenFound(location, FI_TYPE_EXPLODABLE, 3);
        // A location has one collectable and its index is ignored: 99 is stored where index 1
        // finds it.
        player.SpecialItemHasBeenFound(location, FI_TYPE_COLLECTABLE, 99);
    }
    // These two kinds aren't kept for the player, so none of the counts below moves.
    player.SpecialItemHasBeenFound(2, FI_TYPE_REQUESTED, 1);
    player.SpecialItemHasBeenFound(2, FI_TYPE_SCENERY, 1);
    EXPECT_EQ(player.GetNumHintsFound(), 8);
    EXPECT_EQ(player.GetNumHintsFoundThisContainer(12), 4);
    EXPECT_EQ(player.GetNumHintsFoundThisContainer(2), 0);
    EXPECT_EQ(player.GetNumExplodingCansFound(), 2);
    EXPECT_EQ(player.GetNumCollectablesFound(), 2);
    EXPECT_EQ(player.GetNumThermometersFound() + player.GetNumCamerasFound(), 0);
    EXPECT_TRUE(player.HasSpecialItemBeenFound(1, FI_TYPE_COLLECTABLE, 1));
    EXPECT_FALSE(player.HasSpecialItemBeenFound(1, FI_TYPE_REQUESTED, 1));
}

TEST_F(Varnel5PlayerTest, NumbersOutOfRangeChangeNothingAndReadAsDefaults)
{
    // The entries lie just outside a range, and the range depends on the accessor: containers go
    // to 16 but scores to location 12, and an item's index ends at 4 for hints and at 3 for cans.
    // SetNumHints isn't here because it limits its argument and would change the player.
    std::function<void(Varnel5Player&)> const changes[] = {
        [](auto& p) { p.SetCurrentContainer(17); },
        [](auto& p) { p.SetCurrentContainer(0); },
        [](auto& p) { p.SetCurrentContainerRound(6); },
        [](auto& p) { p.SetPreviousContainerRound(-1); },
        [](auto& p) { p.SetRoundScore(13, 1, 5); },
        [](auto& p) { p.SetRoundScore(0, 1, 5); },
        [](auto& p) { p.SetRoundScore(1, 6, 5); },
        [](auto& p) { p.TrackAssignedGroupID(1, 1, 16, 9); },
        [](auto& p) { p.TrackAssignedGroupID(1, 0, 1, 9); },
        [](auto& p) { p.SetContainerOpened(17); },
        [](auto& p) { p.SetBonusRoundCompleted(17); },
        [](auto& p) { p.SetBonusRoundCompleted(-1); },
        [](auto& p) { p.SetStarShown(12, 0); },
        [](auto& p) { p.SetTutorialAsSeen(eTutorial(NUM_TUTORIALS)); },
        [](auto& p) { p.SetTrophyGotten(eTrophy(-1)); },
        [](auto& p) { p.SetTrophySeen(eTrophy(NUM_TROPHIES)); },
        [](auto& p) { EXPECT_FALSE(p.SetBlitzBestTime(13, 5)); },
        [](auto& p) { EXPECT_FALSE(p.SetBlitzBestTime(0, 5)); },
        [](auto& p) { p.SpecialItemHasBeenFound(1, FI_TYPE_HINT, 5); },
        [](auto& p) { p.SpecialItemHasBeenFound(1, FI_TYPE_CAMERA, 0); },
        [](auto& p) { p.SpecialItemHasBeenFound(1, FI_TYPE_EXPLODABLE, 4); },
        [](auto& p) { p.SpecialItemHasBeenFound(13, FI_TYPE_COLLECTABLE, 1); },
        [](auto& p) { p.TrackUniqueItemHasBeenFound(13, 5, true); },
    };
    // Saves into a node in memory, without manager or file, which is enough to compare players by
    // their keys.
    auto const saved = [](Varnel5Player& player) {
        Orv2::SmartPtr<Orv2::PropertyNode> const node(new Orv2::PropertyNode("", ""));
        player.Save(node);
        return Flatten(node);
    };
    Varnel5Player untouched("Ann");
    Keys const defaults = saved(untouched);
    for (std::size_t i = 0; i < std::size(changes); ++i) {
        Varnel5Player player("Ann");
        changes[i](player);
        // The changes have no names, so the index tells which entry of the array failed.
        EXPECT_EQ(Difference(defaults, saved(player)), Keys()) << "change " << i;
    }

    // This player was never changed. Out of range, the readers answer as a new player does in
    // range: 0 for a score or a count, -1 for a group or a round, INT_MAX for a time and no for
    // the rest.
    Varnel5Player const& p = untouched;
    EXPECT_EQ(p.GetRoundScore(13, 1), 0);
    EXPECT_EQ(p.GetGroupIDAssigned(1, 1, 0), -1);
    EXPECT_FALSE(p.IsReplay(0, 1));
    EXPECT_EQ(p.GetBlitzBestTime(13), INT_MAX);
    EXPECT_FALSE(p.IsContainerOpened(0));
    EXPECT_FALSE(p.HasBonusRoundBeenCompleted(17));
    EXPECT_FALSE(p.HasStarBeenShown(1, 6));
    EXPECT_FALSE(p.HasTutorialBeenSeen(eTutorial(-1)));
    EXPECT_FALSE(p.HasTrophyBeenGotten(eTrophy(NUM_TROPHIES)));
    EXPECT_FALSE(p.HasTrophyBeenSeen(eTrophy(NUM_TROPHIES)));
    EXPECT_FALSE(p.HasSpecialItemBeenFound(0, FI_TYPE_COLLECTABLE, 1));
    EXPECT_FALSE(p.HasSpecialItemBeenFound(1, FI_TYPE_THERMOMETER, 3));
    EXPECT_EQ(p.GetNumCamerasFoundThisContainer(13), 0);
    EXPECT_EQ(p.GetNumCollectablesFoundThisContainer(0), 0);
    EXPECT_FALSE(p.HasUniqueItemBeenFound(13, 0));
    EXPECT_EQ(p.GetHighestCompletedLocationRound(13), -1);
    EXPECT_EQ(p.GetRoundGroupIDPreviouslyAssigned(0, -1), -1);
}
