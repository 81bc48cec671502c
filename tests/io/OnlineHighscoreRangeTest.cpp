#include "engine/io/OnlineHighscoreRange.h"

#include "engine/io/HighScoreEntry.h"
#include "engine/io/PropertyNode.h"
#include "OnlineScoreService.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using Orv2::HighScoreEntry;
using Orv2::OnlineHighscoreRange;
using Orv2::SmartPtr;
using Server = LoopbackHttpServer;

// The caller's entry class, as the game's best-time entry is.
class TimeEntry : public HighScoreEntry {
    ORV_RTTI("OnlineHighscoreRangeTestEntry", &HighScoreEntry::rtti)
public:
    using HighScoreEntry::HighScoreEntry;
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* node) { return new TimeEntry(node); }
};

std::string Entry(char const* uid, char const* name, char const* score)
{
    return std::string("<e><uid>") + uid + "</uid><name>" + name + "</name><score>" + score + "</score></e>";
}

TEST(OnlineHighscoreRange, AsksForItsPlacesAndNumbersTheEntriesFromTheFirst)
{
    std::string const answer = "<?xml version=\"1.0\"?>\n<highscores>" + Entry("5", "Ann", "30") +
                               Entry("6", "B&amp;b", "20") + Entry("7", "Cy", "10") + "</highscores>";
    OnlineScoreService service([&](std::string const&) { return Server::Ok(answer); });
    SmartPtr<OnlineHighscoreRange> const request(new OnlineHighscoreRange(3, 10, 12, &TimeEntry::OnData, 5000));
    ASSERT_TRUE(request->WaitBlocking());
    EXPECT_FALSE(request->IsFailed());
    ASSERT_EQ(service.Server().Targets().size(), 1u);
    EXPECT_EQ(service.Server().Targets()[0],
              "/hs/request.php?game=Varnel%205&mode=3&action=range&start=10&count=12");

    for (int place : {10, 11, 12})
        EXPECT_TRUE(request->HasEntry(place)) << place;
    EXPECT_FALSE(request->HasEntry(9));
    EXPECT_FALSE(request->HasEntry(13));
    TimeEntry* const second = request->GetEntry<TimeEntry>(11);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPlayerName().GetBytes(), "B&b");
    EXPECT_EQ(second->GetUID(), 6);
    EXPECT_EQ(second->GetScore(), 20);
    EXPECT_EQ(second->GetPlace(), 11);
    EXPECT_EQ(request->GetEntry<TimeEntry>(13), nullptr);
}

TEST(OnlineHighscoreRange, ABadEntryFailsTheAnswerAndKeepsTheOnesBefore)
{
    const struct {
        char const* what;
        std::string answer;
        int kept;
    } cases[] = {
        {"text only", "<highscores>" + Entry("1", "a", "3") + "<e>just text</e>" + Entry("2", "b", "2") +
                          "</highscores>", 1},
        {"attributes only", "<highscores><e uid=\"1\" name=\"a\" score=\"3\"/></highscores>", 0},
        {"no highscores", "<scores>" + Entry("1", "a", "3") + "</scores>", 0},
        {"tag with attributes", "<highscores a=\"1\">" + Entry("1", "a", "3") + "</highscores>", 0},
        {"not XML", "<highscores>" + Entry("1", "a", "3"), 0},
    };
    for (auto const& c : cases) {
        OnlineHighscoreRange request(1, 0, 10, &TimeEntry::OnData, 1000);
        EXPECT_EQ(request.ReadAnswer(c.answer), -1) << c.what;
        for (int place = 0; place < 3; ++place)
            EXPECT_EQ(request.HasEntry(place), place < c.kept) << c.what << " " << place;
    }

    OnlineHighscoreRange empty(1, 0, 10, &TimeEntry::OnData, 1000);
    EXPECT_EQ(empty.ReadAnswer("<highscores></highscores>"), 0);
    EXPECT_FALSE(empty.HasEntry(0));
}

TEST(OnlineHighscoreRange, AFactoryThatBuildsNoEntryFailsTheAnswer)
{
    std::string const answer = "<highscores>" + Entry("1", "a", "3") + "</highscores>";
    OnlineHighscoreRange noFactory(1, 0, 10, nullptr, 1000);
    EXPECT_EQ(noFactory.ReadAnswer(answer), -1);
    OnlineHighscoreRange wrongClass(1, 0, 10, [](Orv2::AbstractProperty*) -> Orv2::BaseObject* {
        return new Orv2::PropertyNode("", "");
    }, 1000);
    EXPECT_EQ(wrongClass.ReadAnswer(answer), -1);
    EXPECT_FALSE(wrongClass.HasEntry(0));
}

TEST(OnlineHighscoreRange, PlacesNeverCountPastTheLargestInt)
{
    OnlineHighscoreRange request(1, INT_MAX, 2, &TimeEntry::OnData, 1000);
    EXPECT_EQ(request.ReadAnswer("<highscores>" + Entry("1", "a", "3") + Entry("2", "b", "2") + "</highscores>"), -1);
    EXPECT_TRUE(request.HasEntry(INT_MAX));
    EXPECT_FALSE(request.HasEntry(INT_MIN));
}

} // namespace
