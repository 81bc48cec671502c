/*
 * Checks a single score entry: reading it from either of two key layouts, saving it, turning it
 * into request parameters, comparing it and matching it to the current player. An entry takes its
 * uid from the score manager when it is made and gets 0 when there is none, so a test has to
 * create the manager before the entries that need a uid. Tests that create the global managers
 * remove them at the end, so that the next one starts without them.
 */
#include "engine/io/HighScoreEntry.h"

#include "engine/io/HighScoreManager.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/URL.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using Orv2::HighScoreEntry;
using Orv2::HighScoreManager;
using Orv2::PropertyNode;
using Orv2::PropertyValue;
using Orv2::SmartPtr;

SmartPtr<PropertyNode> Node(std::initializer_list<std::pair<char const*, char const*>> values)
{
    SmartPtr<PropertyNode> node(new PropertyNode("", "Entry"));
    for (auto const& value : values)
        node->InsertProperty(new PropertyValue(value.first, std::string(value.second), true));
    return node;
}

TEST(HighScoreEntry, ReadsTheOnlineFormWhenTheNodeHasAUid)
{
    // A uid key selects the online keys, name and score. The extra playername "x" is a decoy that
    // would show if the local keys were read; the second node swaps the roles with a name of "x".
    SmartPtr<HighScoreEntry> const online(
        new HighScoreEntry(Node({{"uid", "77"}, {"name", "Ann"}, {"score", "120"}, {"playername", "x"}})));
    EXPECT_EQ(online->GetUID(), 77);
    EXPECT_EQ(online->GetPlayerName().GetBytes(), "Ann");
    EXPECT_EQ(online->GetScore(), 120);
    // Nothing in the node gives a place, and -1 stands for none.
    EXPECT_EQ(online->GetPlace(), -1);

    SmartPtr<HighScoreEntry> const local(new HighScoreEntry(
        Node({{"playername", "Bob"}, {"scorevalue", "30"}, {"isprefilledscore", "true"}, {"name", "x"}})));
    EXPECT_EQ(local->GetUID(), 0);
    EXPECT_EQ(local->GetPlayerName().GetBytes(), "Bob");
    EXPECT_EQ(local->GetScore(), 30);
    EXPECT_TRUE(local->IsPrefilled());

    // Missing keys give 0, false and an empty name instead of an error.
    SmartPtr<HighScoreEntry> const empty(new HighScoreEntry(Node({})));
    EXPECT_EQ(empty->GetScore(), 0);
    EXPECT_FALSE(empty->IsPrefilled());
    EXPECT_EQ(empty->GetPlayerName().GetBytes(), "");
}

TEST(HighScoreEntry, SavesItsTypeAndKeysAndReadsThemBack)
{
    // The markup characters and the negative score must survive the round trip unchanged.
    SmartPtr<HighScoreEntry> const entry(new HighScoreEntry("Ann & <Bob>", -5, true));
    SmartPtr<PropertyNode> const node(new PropertyNode("", ""));
    entry->Save(node);
    EXPECT_EQ(node->GetType(), "HighScoreEntry");
    ASSERT_EQ(node->GetChildren().size(), 3);
    EXPECT_EQ(node->GetChildren()[0]->GetName(), "scorevalue");
    EXPECT_EQ(node->GetChildren()[1]->GetName(), "playername");
    EXPECT_EQ(node->GetChildren()[2]->GetName(), "isprefilledscore");

    SmartPtr<Orv2::BaseObject> const read(HighScoreEntry::OnData(node));
    auto* const copy = Orv2::CheckCast<HighScoreEntry>(read);
    // An assertion rather than an expectation, since the lines after it dereference the pointer.
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetPlayerName().GetBytes(), "Ann & <Bob>");
    EXPECT_EQ(copy->GetScore(), -5);
    EXPECT_TRUE(copy->IsPrefilled());
}

TEST(HighScoreEntry, FillsItsOnlineParametersInOrder)
{
    // The manager has to exist before the entry is made, or the entry would not carry this
    // installation's uid.
    HighScoreManager::CreateInstance(false, "1.0");
    SmartPtr<HighScoreEntry> const entry(new HighScoreEntry("Ann B", 120, false));
    EXPECT_EQ(entry->GetUID(), HighScoreManager::g_Instance->GetUID());
    Orv2::URL url("h/p");
    entry->FillOnlineParameters(url);
    EXPECT_EQ(url.ComposeEncodedParameters(),
              "name=Ann%20B&uid=" + std::to_string(entry->GetUID()) + "&s=120");
    HighScoreManager::RemoveInstance();
}

TEST(HighScoreEntry, ComparesLocalEntriesByScoreAndOnlineOnesByPlace)
{
    // With both places at -1 the scores decide, and a tie counts as at or before. For INT_MIN
    // against INT_MAX a plain int subtraction would overflow and could give the wrong sign. In the
    // last row both scores are 0, so the places alone can decide.
    const struct {
        int score, otherScore, place, otherPlace;
        bool atOrBefore;
    } cases[] = {
        {30, 20, -1, -1, true},
        {20, 20, -1, -1, true},
        {10, 20, -1, -1, false},
        {INT_MIN, INT_MAX, -1, -1, false}, // the difference leaves the int range
        {INT_MAX, INT_MIN, -1, -1, true},
        {0, 100, 3, 5, true},              // online: the place decides, not the score
        {100, 0, 5, 3, false},
        {0, 0, INT_MAX, INT_MIN, false},
    };
    for (auto const& c : cases) {
        SmartPtr<HighScoreEntry> const entry(new HighScoreEntry("a", c.score, false));
        SmartPtr<HighScoreEntry> const other(new HighScoreEntry("b", c.otherScore, false));
        entry->SetPlace(c.place);
        other->SetPlace(c.otherPlace);
        EXPECT_EQ(entry->Compare(other) >= 0, c.atOrBefore) << c.score << " " << c.otherScore << " " << c.place;
    }
    EXPECT_EQ(HighScoreEntry("a", 30, false).CompareScore(20), 10);
}

TEST(HighScoreEntry, IsTheCurrentPlayersScoreOnlyWithNameAndUid)
{
    // Made before any manager exists, so it keeps uid 0 even after one is created below, and a
    // matching name is then not enough.
    SmartPtr<HighScoreEntry> const before(new HighScoreEntry("Ann", 1, false));
    EXPECT_FALSE(before->IsCurrentPlayerScore());

    HighScoreManager::CreateInstance(false, "1.0");
    Orv2::PlayerManager::CreateInstance(false, "1.0");
    Orv2::PlayerManager::g_Instance->AddPlayer(new Orv2::AbstractPlayer(std::string("Ann")));
    SmartPtr<HighScoreEntry> const mine(new HighScoreEntry("Ann", 1, false));
    SmartPtr<HighScoreEntry> const otherName(new HighScoreEntry("Bob", 1, false));
    EXPECT_TRUE(mine->IsCurrentPlayerScore());
    EXPECT_FALSE(otherName->IsCurrentPlayerScore());
    EXPECT_FALSE(before->IsCurrentPlayerScore()); // made on no installation: uid 0
    Orv2::PlayerManager::RemoveInstance();
    HighScoreManager::RemoveInstance();
}

} // namespace
