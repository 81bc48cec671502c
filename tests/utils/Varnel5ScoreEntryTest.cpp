/*
 * Checks score entries that rank by time: where name and time come from when an entry is built
 * from numbers, a name or a property node, how it saves and compares, and how a file of such
 * entries is loaded again. Time and online score mirror each other around 1048575. Tests that need
 * the player or high-score manager create the instance and remove it again, so that later tests in
 * the same process start without it.
 */
#include "source/utils/Varnel5ScoreEntry.h"

#include "engine/core/Platform.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "source/utils/Varnel5Player.h"
#include "tests/io/TempDataHome.h"

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <string>

using Orv2::PropertyNode;
using Orv2::SmartPtr;
using Varnel5::Varnel5ScoreEntry;

namespace {

SmartPtr<PropertyNode> EntryNode(std::initializer_list<std::pair<char const*, char const*>> values)
{
    SmartPtr<PropertyNode> node(new PropertyNode("", "Varnel5Score"));
    for (auto const& value : values)
        node->InsertProperty(new Orv2::PropertyValue(value.first, std::string(value.second), true));
    return node;
}

} // namespace

TEST(Varnel5ScoreEntry, ANewTimeIsTheCurrentPlayersAndAPrefilledOneIsNot)
{
    Orv2::PlayerManager::CreateInstance(false, "1.0")->AddPlayer(new Varnel5::Varnel5Player("Ann"));
    SmartPtr<Varnel5ScoreEntry> const played(new Varnel5ScoreEntry(95000));
    // Removing the manager before the name is read shows that the entry took "Ann" at construction
    // and doesn't look it up later.
    Orv2::PlayerManager::RemoveInstance();
    EXPECT_EQ(played->GetPlayerName().GetBytes(), "Ann");
    EXPECT_EQ(played->GetTime(), 95000);
    EXPECT_EQ(played->GetScore(), 0);
    EXPECT_FALSE(played->IsPrefilled());

    SmartPtr<Varnel5ScoreEntry> const prefilled(new Varnel5ScoreEntry("Bob", 240000));
    EXPECT_EQ(prefilled->GetPlayerName().GetBytes(), "Bob");
    EXPECT_TRUE(prefilled->IsPrefilled());
    // With no player manager left, the constructor has to cope with a missing current player and
    // yields an empty name.
    EXPECT_EQ(SmartPtr<Varnel5ScoreEntry>(new Varnel5ScoreEntry(1))->GetPlayerName().GetBytes(), "");
}

TEST(Varnel5ScoreEntry, SavedEntriesAreBuiltBackByTheFactory)
{
    SmartPtr<Varnel5ScoreEntry> const entry(new Varnel5ScoreEntry("Bob", 61234));
    // The node starts with an empty type, so the type checked below can only come from Save.
    SmartPtr<PropertyNode> const node(new PropertyNode("", ""));
    entry->Save(node);
    EXPECT_EQ(node->GetType(), "Varnel5Score");
    // ASSERT rather than EXPECT: the next line dereferences the value, so the test must stop here
    // if it is absent.
    ASSERT_TRUE(node->HasProperty("time"));
    EXPECT_EQ(node->GetValue("time")->GetType(), "");
    EXPECT_EQ(node->GetPropString("time"), "61234");
    EXPECT_EQ(node->GetPropString("playername"), "Bob");

    // Goes through the factory instead of a constructor, so this also covers the link between the
    // saved type and the class built for it.
    SmartPtr<Orv2::BaseObject> const built(Orv2::ObjectFactory::Instance()->CreateObject(node));
    auto* const loaded = Orv2::CheckCast<Varnel5ScoreEntry>(built);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetTime(), 61234);
    EXPECT_EQ(loaded->GetPlayerName().GetBytes(), "Bob");
    EXPECT_TRUE(loaded->IsPrefilled());
}

TEST(Varnel5ScoreEntry, AnOnlineEntryWithoutATimeTakesItFromTheScore)
{
    // The time is 1048575 minus the score: 1048575 - 988575 = 60000. For the lowest int the
    // difference would be 2148532223, above INT_MAX, so it is capped there.
    const struct { char const* score; int time; } cases[] = {
        {"1048575", 0},
        {"988575", 60000},
        {"0", 1048575},
        {"-2147483648", INT_MAX},   // a hostile answer: held within the int range
    };
    for (auto const& c : cases) {
        SmartPtr<Varnel5ScoreEntry> const entry(
            new Varnel5ScoreEntry(EntryNode({{"uid", "7"}, {"name", "Cy"}, {"score", c.score}})));
        EXPECT_EQ(entry->GetTime(), c.time) << c.score;
    }
    // A time in the node wins over the score; a score of 5 alone would have given 1048570.
    SmartPtr<Varnel5ScoreEntry> const timed(
        new Varnel5ScoreEntry(EntryNode({{"uid", "7"}, {"score", "5"}, {"time", "300"}})));
    EXPECT_EQ(timed->GetTime(), 300);
}

TEST(Varnel5ScoreEntry, ShorterTimesScoreHigherOnline)
{
    // The reverse mapping, 1048575 - time. INT_MAX gives -2146435072, which still fits an int;
    // INT_MIN would give 2148532223 and is capped.
    const struct { int time; int online; } cases[] = {
        {0, 1048575},
        {60000, 988575},
        {INT_MAX, INT_MIN + 1048576},
        {INT_MIN, INT_MAX},   // a damaged table: held within the int range
    };
    for (auto const& c : cases)
        EXPECT_EQ(SmartPtr<Varnel5ScoreEntry>(new Varnel5ScoreEntry("A", c.time))->GetOnlineScoreValue(), c.online)
            << c.time;
}

TEST(Varnel5ScoreEntry, LocalEntriesRankByTimeAndOnlineOnesByPlace)
{
    SmartPtr<Varnel5ScoreEntry> const fast(new Varnel5ScoreEntry("A", 1000));
    SmartPtr<Varnel5ScoreEntry> const slow(new Varnel5ScoreEntry("B", 4000));
    // Compare returns the other entry's time minus its own, 4000 - 1000, so a positive result
    // means this entry is the faster.
    EXPECT_EQ(fast->Compare(slow), 3000);
    EXPECT_EQ(slow->Compare(fast), -3000);
    EXPECT_EQ(fast->Compare(fast), 0);

    SmartPtr<Varnel5ScoreEntry> const hostile(new Varnel5ScoreEntry("C", INT_MIN));
    // 4000 - INT_MIN exceeds an int; a wrapped difference would turn negative and reverse the
    // ranking.
    EXPECT_EQ(hostile->Compare(slow), INT_MAX);

    // Once both have places, these decide instead of the times: 2 - 5 = -3, so the faster entry
    // now ranks lower.
    fast->SetPlace(5);
    slow->SetPlace(2);
    EXPECT_EQ(fast->Compare(slow), -3);
    EXPECT_EQ(slow->Compare(fast), 3);
}

// The best times the game writes are taken whole at the next start: nothing is kept aside.
TEST(Varnel5ScoreEntry, ABestTimesFileOfTheGameIsTakenWhole)
{
    TempDataHome home;
    Orv2::Platform::SetOutputDebugStringCallback([](std::string const&) {});
    Orv2::HighScoreManager* manager = Orv2::HighScoreManager::CreateInstance(false, "1.0");
    manager->LoadFromDisk();
    auto* const table = new Orv2::HighScoreTable(10);
    manager->AddHighScoreTable("blitz3", table);
    table->AddScore(SmartPtr<Orv2::HighScoreEntry>(new Varnel5ScoreEntry("Bob", 240000)));
    // The quote, ampersand, angle bracket and accented letter have to survive being written and
    // read back.
    table->AddScore(SmartPtr<Orv2::HighScoreEntry>(new Varnel5ScoreEntry("Ann \"&< é", 61234)));
    ASSERT_TRUE(Orv2::HighScoreManager::SaveToDisk());

    // Only a fresh instance makes the second load depend on the file rather than on tables still
    // in memory.
    Orv2::HighScoreManager::RemoveInstance();
    manager = Orv2::HighScoreManager::CreateInstance(false, "1.0");
    manager->LoadFromDisk();
    // Copied into a string because the manager is removed before the name is used.
    std::string const file = manager->GetHighScoreFileName();
    Orv2::HighScoreManager::RemoveInstance();
    Orv2::Platform::SetOutputDebugStringCallback(nullptr);
    EXPECT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(file + ".bad"));
}
