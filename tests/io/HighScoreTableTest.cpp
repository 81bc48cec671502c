/*
 * Tests a score table in memory and through its stored property tree: ranking and cutting to the
 * maximum, the queries on scores and players, saving and reading back, and which stored children
 * become entries. StoredTable and StoredEntry build by hand the tree a table is read from, and
 * Listing turns the table into one "name:score" text, so a single comparison covers order, names
 * and scores. CountedEntry and Gadget are registered with the factory and count their
 * constructions, so the loading tests see what was built as well as what was kept. These counters
 * and the platform handlers are process-wide, so tests reset them around use.
 */
#include "engine/io/HighScoreTable.h"

#include "engine/core/Platform.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orv2::AbstractProperty;
using Orv2::HighScoreEntry;
using Orv2::HighScoreTable;
using Orv2::PropertyNode;
using Orv2::SmartPtr;

// A score entry that counts how many were built.
class CountedEntry : public HighScoreEntry {
    // The parent rtti places this type in the score entry family. Gadget names BaseObject's rtti
    // instead, and that difference is what the loading tests rely on.
    ORV_RTTI("HighScoreTableTestEntry", &HighScoreEntry::rtti)
public:
    using HighScoreEntry::HighScoreEntry;
    static Orv2::BaseObject* OnData(AbstractProperty* node)
    {
        // Counted in the factory callback and not in a constructor, so an entry made directly with
        // new would not show up in the count.
        ++s_Built;
        return new CountedEntry(node);
    }
    static inline int s_Built = 0;
};

// A type of another family that the factory knows: a score file must never build it.
class Gadget : public Orv2::BaseObject {
    ORV_RTTI("HighScoreTableTestGadget", &Orv2::BaseObject::rtti)
public:
    static Orv2::BaseObject* OnData(AbstractProperty*)
    {
        ++s_Built;
        return new Gadget;
    }
    static inline int s_Built = 0;
};

// These objects are constructed during static initialisation, before a test runs. The names must
// match the type strings given to StoredEntry below.
Orv2::ObjectInitializer const g_CountedEntryType("HighScoreTableTestEntry", &CountedEntry::OnData,
                                                 &CountedEntry::rtti);
Orv2::ObjectInitializer const g_GadgetType("HighScoreTableTestGadget", &Gadget::OnData, &Gadget::rtti);

// Builds the node a table is read from. A null maximum leaves "maxentries" out altogether, which
// is a different case from "0". The maximum is stored as text, so the table has to convert it
// itself.
SmartPtr<PropertyNode> StoredTable(char const* maximum, std::vector<AbstractProperty*> const& entries)
{
    SmartPtr<PropertyNode> const node(new PropertyNode("BIK", "ScoreTable"));
    if (maximum)
        node->InsertProperty(new Orv2::PropertyValue("maxentries", std::string(maximum), true));
    // The vector is filled through this pointer after it has been inserted, so it relies on the
    // node keeping this very object.
    auto* const vector = new Orv2::PropertyVector("entries");
    node->InsertProperty(vector);
    for (AbstractProperty* const entry : entries)
        vector->InsertProperty(entry);
    return node;
}

// Derives the name from the score: 7 is stored with the name "s7" and shows up in Listing as
// "s7:7".
PropertyNode* StoredEntry(char const* type, int score)
{
    auto* const entry = new PropertyNode("", type);
    entry->InsertProperty(new Orv2::PropertyValue("scorevalue", score, true));
    entry->InsertProperty(new Orv2::PropertyValue("playername", "s" + std::to_string(score), true));
    return entry;
}

SmartPtr<HighScoreEntry> Entry(std::string const& name, int score)
{
    return SmartPtr<HighScoreEntry>(new HighScoreEntry(name, score, false));
}

// Entries are separated by one blank, with none in front of the first. An empty table gives an
// empty text, and an entry without a name starts with the colon, as in ":99".
std::string Listing(HighScoreTable const& table)
{
    std::string text;
    for (int i = 0; i < table.GetCount(); ++i)
        text += (i ? " " : "") + table.GetEntry(i)->GetPlayerName().GetBytes() + ":" +
                std::to_string(table.GetEntry(i)->GetScore());
    return text;
}

TEST(HighScoreTable, KeepsScoresBestFirstWithinItsMaximum)
{
    // Each case fills a table with scores, adds one more named "new" and gives the index it must
    // land on, or -1 when it does not get in. In the first case the added 20 goes to index 1,
    // ahead of the older 20; that makes four entries for a maximum of 3, so s10 is dropped.
    const struct {
        int maximum;
        std::vector<int> scores;
        int added;
        int place;
        char const* listing;
    } cases[] = {
        {3, {30, 20, 10}, 20, 1, "s30:30 new:20 s20:20"}, // equal scores: the newest first, 10 drops out
        {3, {30, 20, 10}, 5, -1, "s30:30 s20:20 s10:10"},
        {3, {30, 20}, 5, 2, "s30:30 s20:20 new:5"},
        {3, {30, 20, 10}, 40, 0, "new:40 s30:30 s20:20"},
        {0, {30, 20, 10}, 5, 3, "s30:30 s20:20 s10:10 new:5"}, // 0: no maximum
        {-1, {}, 7, 0, "new:7"},
    };
    for (auto const& c : cases) {
        HighScoreTable table(c.maximum);
        for (int score : c.scores)
            table.AddScore(Entry("s" + std::to_string(score), score));
        EXPECT_EQ(table.AddScore(Entry("new", c.added)), c.place) << c.listing;
        // The table must remember the result of the latest AddScore, and a refused score is
        // remembered as -1 too.
        EXPECT_EQ(table.GetLastPlace(), c.place) << c.listing;
        EXPECT_EQ(Listing(table), c.listing);
    }
}

TEST(HighScoreTable, TellsHighScoresAndPlayers)
{
    HighScoreTable table(2);
    EXPECT_FALSE(table.IsHighScore(100)); // an empty table has nothing to beat
    table.AddScore("Prefilled", 50, false);
    table.AddScore(Entry("Ann", 40));
    EXPECT_TRUE(table.GetEntry(0)->IsPrefilled());
    // The table is full with 50 and 40. Since a new score ranks ahead of an equal one, 40 would
    // still get in, while 39 would come third of two.
    EXPECT_TRUE(table.IsHighScore(40));
    EXPECT_FALSE(table.IsHighScore(39));
    EXPECT_TRUE(table.ContainsPlayer("Ann"));
    // The name is in the table at index 0, but a prefilled entry does not count as a player.
    EXPECT_FALSE(table.ContainsPlayer("Prefilled"));
    // A null entry is refused like a score that is too low, with -1.
    EXPECT_EQ(table.AddScore(SmartPtr<HighScoreEntry>()), -1);
    table.Clear();
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.GetLastPlace(), -1);
}

TEST(HighScoreTable, ReadsBackWhatItSavedInTheStoredOrder)
{
    // Answers any message box with 0 instead of showing it, so the unknown type stored below
    // cannot stop the run. The handler is removed at the end of the test.
    Orv2::Platform::SetMessageBoxHandler([](Orv2::Platform::MessageBoxRequest const&) { return 0; });
    HighScoreTable table(5);
    table.AddScore(Entry("Ann", 20));
    table.AddScore(Entry("Bob", 30));
    SmartPtr<PropertyNode> const node(new PropertyNode("BIK", "ScoreTable"));
    table.Save(node);
    EXPECT_EQ(node->GetValue("maxentries")->ToInt(), 5);
    // Bob was added last and his 30 beat Ann's 20, so the last place is index 0.
    EXPECT_EQ(node->GetValue("lastscore")->ToInt(), 0);

    // A stored order is taken as it is; unknown types and values are skipped.
    auto* const entries = node->GetVector("entries");
    auto* const stranger = new PropertyNode("", "NoSuchEntryType");
    entries->InsertProperty(stranger);
    entries->InsertProperty(new Orv2::PropertyValue("HIGHSCORE_SUBMIT_URL", "String", std::string("http://x/")));
    // This entry has the highest score and no name, and it is stored last. It must come out as
    // ":99" behind Ann; a table that sorted while reading would put it first.
    auto* const worse = new PropertyNode("", "HighScoreEntry");
    worse->InsertProperty(new Orv2::PropertyValue("scorevalue", 99, true));
    entries->InsertProperty(worse);
    HighScoreTable const read(node);
    EXPECT_EQ(Listing(read), "Bob:30 Ann:20 :99");
    EXPECT_EQ(read.GetMaxEntries(), 5);

    // An empty table still saves its maximum but no "entries" vector. The 0 it saved reads back as
    // 0, whereas a node without "maxentries" gives -1.
    SmartPtr<PropertyNode> const empty(new PropertyNode("T", "ScoreTable"));
    HighScoreTable(0).Save(empty);
    EXPECT_FALSE(empty->HasProperty("entries"));
    EXPECT_EQ(HighScoreTable(empty).GetMaxEntries(), 0);
    EXPECT_EQ(HighScoreTable(SmartPtr<PropertyNode>(new PropertyNode("T", "ScoreTable"))).GetMaxEntries(), -1);
    Orv2::Platform::SetMessageBoxHandler(nullptr);
}

// A file may hold any number of entries: no more than the maximum are built.
TEST(HighScoreTable, ReadsNoMoreEntriesThanItsMaximum)
{
    // Of these maxima just "3" cuts the list. Zero, a missing value and a negative one all mean no
    // limit, and 2000 is more than the 1000 entries stored.
    const struct {
        char const* maximum;
        int kept;
    } cases[] = {{"3", 3}, {"0", 1000}, {nullptr, 1000}, {"-5", 1000}, {"2000", 1000}};
    for (auto const& c : cases) {
        std::vector<AbstractProperty*> entries;
        // Scores run from 1000 down to 1, so the stored order is already best first and entry 0
        // must be 1000 in each case.
        for (int i = 0; i < 1000; ++i)
            entries.push_back(StoredEntry("HighScoreTableTestEntry", 1000 - i));
        SmartPtr<PropertyNode> const node = StoredTable(c.maximum, entries);
        // Cleared for each case, as the counter would otherwise still hold the entries built for
        // the case before.
        CountedEntry::s_Built = 0;
        HighScoreTable const table(node);
        EXPECT_EQ(table.GetCount(), c.kept) << (c.maximum ? c.maximum : "none");
        // Equal counts show that reading stops at the maximum. Building all 1000 and dropping 997
        // would pass the check above but fail here.
        EXPECT_EQ(CountedEntry::s_Built, c.kept) << (c.maximum ? c.maximum : "none");
        EXPECT_EQ(table.GetEntry(0)->GetScore(), 1000);
    }
}

// The score file is the user's: it builds score entries only, reaches no other
// constructor, shows no box and puts nothing in the string table.
TEST(HighScoreTable, BuildsNothingButScoreEntries)
{
    // Static so that the lambda can reach it without a capture. It is set to 0 separately because
    // a static keeps its value when the test is repeated in one process.
    static int s_Boxes;
    s_Boxes = 0;
    Orv2::Platform::SetMessageBoxHandler([](Orv2::Platform::MessageBoxRequest const&) { return ++s_Boxes, 0; });
    Orv2::Platform::SetOutputDebugStringCallback([](std::string const&) {});
    // The instance must exist before the table is read; the GetNode check below looks in it for
    // the planted name.
    Orv2::BasicProperties::CreateInstance();
    auto* const planted = new PropertyNode("HighScoreTableTestTemplate", "Node");
    planted->InsertProperty(new Orv2::PropertyValue("setup", std::string("x"), true));
    // Five children are stored and just the one with score 7 may become an entry. The Gadget
    // matters most: the factory knows its type, so it has to be turned down for its family and not
    // for being unknown.
    SmartPtr<PropertyNode> const node =
        StoredTable("5", {StoredEntry("HighScoreTableTestGadget", 9), planted, StoredEntry("NoSuchEntryType", 8),
                          StoredEntry("HighScoreEntry", 7), StoredEntry("Sprite", 6)});
    Gadget::s_Built = 0;
    HighScoreTable const table(node);
    EXPECT_EQ(Listing(table), "s7:7");
    EXPECT_EQ(Gadget::s_Built, 0);
    EXPECT_EQ(s_Boxes, 0);
    EXPECT_EQ(Orv2::BasicProperties::GetNode("HighScoreTableTestTemplate"), nullptr);
    Orv2::BasicProperties::RemoveInstance();
    Orv2::Platform::SetOutputDebugStringCallback(nullptr);
    Orv2::Platform::SetMessageBoxHandler(nullptr);
}

} // namespace
