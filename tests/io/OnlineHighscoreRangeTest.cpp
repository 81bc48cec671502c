/*
 * Tests the request for a run of places from the online score list. An answer holds one element
 * per entry; a factory supplied by the caller turns each into an object, and the entries are
 * numbered upwards from the first place asked for. Most tests call ReadAnswer() directly, while
 * those about the address, the length cap and stopping go through the loopback service. Entry()
 * and Entries() build the answers.
 */
#include "engine/io/OnlineHighscoreRange.h"

#include "engine/io/HighScoreEntry.h"
#include "engine/io/PropertyNode.h"
#include "OnlineScoreService.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <climits>
#include <string>
#include <thread>

namespace {

using Orv2::HighScoreEntry;
using Orv2::OnlineHighscoreRange;
using Orv2::SmartPtr;
using Server = LoopbackHttpServer;
using Clock = std::chrono::steady_clock;

// The caller's entry class, as the game's best-time entry is.
class TimeEntry : public HighScoreEntry {
    ORV_RTTI("OnlineHighscoreRangeTestEntry", &HighScoreEntry::rtti)
public:
    using HighScoreEntry::HighScoreEntry;
    // The factory handed to the requests; it gets the node of one entry.
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* node) { return new TimeEntry(node); }
};

// The texts go in as they are, so a caller must escape them itself, as with "B&amp;b".
std::string Entry(char const* uid, char const* name, char const* score)
{
    return std::string("<e><uid>") + uid + "</uid><name>" + name + "</name><score>" + score + "</score></e>";
}

TEST(OnlineHighscoreRange, AsksForItsPlacesAndNumbersTheEntriesFromTheFirst)
{
    std::string const answer = "<?xml version=\"1.0\"?>\n<highscores>" + Entry("5", "Ann", "30") +
                               Entry("6", "B&amp;b", "20") + Entry("7", "Cy", "10") + "</highscores>";
    OnlineScoreService service([&](std::string const&) { return Server::Ok(answer); });
    // The arguments after the mode are the first place and a count, not a last place: twelve are
    // asked for from 10 on, and the three that come get 10, 11 and 12.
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
    // The second entry, so 10 + 1 = 11; its name comes back with the entity decoded.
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
    // In the first case reading stops at the second element, so the good third one is not kept
    // either. In the last the missing end tag rejects the whole text, and even its complete first
    // entry is dropped.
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
        // Starting at place 0 makes a place equal to the entry's index, so places below "kept"
        // must be filled and the rest empty.
        OnlineHighscoreRange request(1, 0, 10, &TimeEntry::OnData, 1000);
        EXPECT_EQ(request.ReadAnswer(c.answer), -1) << c.what;
        for (int place = 0; place < 3; ++place)
            EXPECT_EQ(request.HasEntry(place), place < c.kept) << c.what << " " << place;
    }

    // A list without entries is a valid answer, unlike one without the list element.
    OnlineHighscoreRange empty(1, 0, 10, &TimeEntry::OnData, 1000);
    EXPECT_EQ(empty.ReadAnswer("<highscores></highscores>"), 0);
    EXPECT_FALSE(empty.HasEntry(0));
}

TEST(OnlineHighscoreRange, AFactoryThatBuildsNoEntryFailsTheAnswer)
{
    std::string const answer = "<highscores>" + Entry("1", "a", "3") + "</highscores>";
    OnlineHighscoreRange noFactory(1, 0, 10, nullptr, 1000);
    EXPECT_EQ(noFactory.ReadAnswer(answer), -1);
    // A PropertyNode is an object but no score entry, so the factory's result is checked for its
    // class and not just for null.
    OnlineHighscoreRange wrongClass(1, 0, 10, [](Orv2::AbstractProperty*) -> Orv2::BaseObject* {
        return new Orv2::PropertyNode("", "");
    }, 1000);
    EXPECT_EQ(wrongClass.ReadAnswer(answer), -1);
    EXPECT_FALSE(wrongClass.HasEntry(0));
}

// Entries differ only in their score, which falls from 100 by one each.
std::string Entries(int count)
{
    std::string entries;
    for (int i = 0; i < count; ++i)
        entries += Entry("1", "a", std::to_string(100 - i).c_str());
    return entries;
}

TEST(OnlineHighscoreRange, KeepsAtMostTheAskedNumberOfEntries)
{
    // Five entries come each time. Asking for 2 keeps places 10 and 11, and asking for 12 keeps
    // the five there are. Zero or a negative count keeps none, and the surplus is no failure.
    const struct {
        int count, kept;
    } cases[] = {{2, 2}, {5, 5}, {12, 5}, {0, 0}, {-3, 0}};
    for (auto const& c : cases) {
        OnlineHighscoreRange request(1, 10, c.count, &TimeEntry::OnData, 1000);
        EXPECT_EQ(request.ReadAnswer("<highscores>" + Entries(5) + "</highscores>"), 0) << c.count;
        for (int place = 10; place < 16; ++place)
            EXPECT_EQ(request.HasEntry(place), place < 10 + c.kept) << c.count << " " << place;
    }
}

// The answer may be as long as the asked entries need, never the whole connection's cap.
TEST(OnlineHighscoreRange, AnAnswerLongerThanTheAskedEntriesNeedFails)
{
    // Two valid entries and 64 KiB of blanks, so the length alone is at fault.
    std::string const padded = "<highscores>" + Entries(2) + std::string(64 * 1024, ' ') + "</highscores>";
    OnlineScoreService service([&](std::string const&) { return Server::Ok(padded); });
    SmartPtr<OnlineHighscoreRange> const request(new OnlineHighscoreRange(1, 0, 12, &TimeEntry::OnData, 5000));
    ASSERT_TRUE(request->WaitBlocking());
    EXPECT_TRUE(request->IsFailed());
    EXPECT_FALSE(request->HasEntry(0));
    EXPECT_LT(request->GetAnswerCap(), padded.size());

    OnlineHighscoreRange direct(1, 0, 12, &TimeEntry::OnData, 5000);
    EXPECT_EQ(direct.ReadAnswer(padded), -1);
    // The counterpart: as many entries as were asked for still fit under the cap, and the request
    // can read them after the failure before.
    std::string const full = "<highscores>" + Entries(12) + "</highscores>";
    EXPECT_EQ(direct.ReadAnswer(full), 0);
    EXPECT_TRUE(direct.HasEntry(11));
}

// A caller's factory that takes its time over each entry.
std::atomic<int> g_SlowEntries{0};

Orv2::BaseObject* SlowEntry(Orv2::AbstractProperty* node)
{
    // Counted before the pause, so the test can tell that an entry is being built while the
    // factory is still busy. The counter is atomic because the test polls it from another thread.
    ++g_SlowEntries;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return new TimeEntry(node);
}

TEST(OnlineHighscoreRange, AStopEndsTheReadingOfTheAnswer)
{
    OnlineScoreService service([](std::string const&) { return Server::Ok("<highscores>" + Entries(12) + "</highscores>"); });
    g_SlowEntries = 0;
    SmartPtr<OnlineHighscoreRange> const request(new OnlineHighscoreRange(1, 0, 12, &SlowEntry, 5000));
    request->Start();
    // Waits until the first entry is under way, so that the stop falls into the reading and not
    // into the transfer.
    ASSERT_TRUE(OnlineScoreService::WaitUntil([] { return g_SlowEntries > 0; }));
    Clock::time_point const start = Clock::now();
    request->Stop();
    // Twelve entries of 100 ms take 1.2 seconds, so returning within 250 ms with fewer than four
    // begun shows that the rest were skipped.
    EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count(), 250);
    EXPECT_LT(g_SlowEntries, 4);
    EXPECT_FALSE(request->IsFinished());
}

// The first entry takes INT_MAX and stays. The second would need a place one higher, which an int
// can't hold, so the answer fails and nothing turns up at INT_MIN, where a wrapped number would
// land.
TEST(OnlineHighscoreRange, PlacesNeverCountPastTheLargestInt)
{
    OnlineHighscoreRange request(1, INT_MAX, 2, &TimeEntry::OnData, 1000);
    EXPECT_EQ(request.ReadAnswer("<highscores>" + Entry("1", "a", "3") + Entry("2", "b", "2") + "</highscores>"), -1);
    EXPECT_TRUE(request.HasEntry(INT_MAX));
    EXPECT_FALSE(request.HasEntry(INT_MIN));
}

} // namespace
