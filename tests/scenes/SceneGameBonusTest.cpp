/*
 * Plays bonus rounds through the shared fixture in four play modes and checks what the scene
 * shows, plays, saves and leads to. EnterBonus leaves a test at the instructions box, where
 * COMMAND_PLAY has to be sent before the clock can start; PlayBonus goes straight to a round ready
 * for input. Run then moves game time on, so the expected results depend on how many milliseconds
 * have been run since the last command or click. Tests that enter a round for each table row
 * rebuild the fixture between rows, and a scene pointer belongs to its own pass only.
 */
#include "source/scenes/SceneGameBonus.h"

#include "source/dialogs/DialogScrapbook.h"
#include "tests/scenes/SceneGameBonusTestData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using BonusTest::Fixture;
using Varnel5::ePlayMode;
using Varnel5::FindableItem;
using Varnel5::SceneGameBonus;

namespace {

using SceneGameBonusFixture = Fixture;

TEST_F(SceneGameBonusFixture, EachPlayModeSetsUpItsOwnPairsPocketsAndBar)
{
    const struct {
        ePlayMode mode;
        char const* pairs;   // A half / B half of each pair, in order
        // Also the goal count of the round. It is not the number of pairs in the test data: MATCH
        // has two pairs here but five markers.
        int markers;
        // Both layouts share a middle: ten markers run from 463 to 463 + 9 * 20 = 643, five from
        // 493 to 493 + 4 * 30 = 613, and each span centres on 553.
        float firstMarkerX, markerStep;
        float prizeScale;
        // bHalvesShown is the state at the instructions. BUILD keeps its B halves hidden until its
        // clock starts.
        bool screen, finalImage, bHalvesShown;
        // Texts of the row labels in row order, each followed by a bar; empty for a mode that has
        // no labels.
        char const* rows;
    } cases[] = {
        {Varnel5::PLAY_MODE_BUILD, "mast a/mast b sail a/sail b ", 10, 463, 20, 0.5f, true, true, false, ""},
        {Varnel5::PLAY_MODE_MATCH, "shell a/shell b coral a/coral b ", 5, 493, 30, 0.4f, false, false, true, ""},
        {Varnel5::PLAY_MODE_COMBINE, "COMBINE red a/red b COMBINE blue a/blue b ", 5, 493, 30, 0.6f, true, false,
         true, "red|blue|"},
        {Varnel5::PLAY_MODE_MOVE, "drum a/drum b flute a/flute b ", 10, 463, 20, 0.25f, false, false, true, ""},
    };
    // A failed ASSERT returns from the whole test, so the rows after it are not tried; a failed
    // EXPECT lets the loop go on.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.mode);
        SceneGameBonus* const bonus = EnterBonus(c.mode);
        ASSERT_NE(bonus, nullptr);
        std::string pairs;
        // Joining the names into one string checks the number of pairs, their order and which half
        // is A in a single comparison. The trailing space after each pair is part of the expected
        // text.
        for (Varnel5::BonusItemPair const* const pair : bonus->GetPairs())
            pairs += pair->GetItemA()->GetItemNameSingular().GetBytes() + "/" +
                     pair->GetItemB()->GetItemNameSingular().GetBytes() + " ";
        EXPECT_EQ(pairs, c.pairs);
        // Goes through the halves of the test data whatever their mode, so a half that belongs to
        // another mode must be hidden too.
        for (std::size_t i = 0; i < BonusTest::HALVES.size(); ++i) {
            FindableItem* const item = Half(*bonus, BonusTest::HALVES[i].singular);
            bool const ofMode = item->GetItemBonusMode() == c.mode;
            // The halves are told apart by the last letter of their singular name, so new test
            // data has to keep the " a" and " b" endings.
            bool const isB = std::string(BonusTest::HALVES[i].singular).back() == 'b';
            EXPECT_EQ(item->IsVisible(), ofMode && (!isB || c.bHalvesShown)) << item->GetName();
        }

        ASSERT_NE(bonus->GetPrize(), nullptr);
        EXPECT_EQ(bonus->GetPrize()->GetItemBonusMode(), c.mode);
        EXPECT_FLOAT_EQ(bonus->GetPrize()->GetScaleX(), c.prizeScale);
        EXPECT_TRUE(bonus->GetPrize()->IsVisible());
        EXPECT_EQ(bonus->GetScreen() != nullptr, c.screen);
        // The check above does not stop the test on a mismatch, and modes without a screen return
        // null here.
        if (c.screen)
            EXPECT_FLOAT_EQ(bonus->GetScreen()->GetY(), 100.0f - BonusTest::SCREEN_HEIGHT);   // above the picture
        EXPECT_EQ(bonus->GetFinalImage() != nullptr, c.finalImage);
        if (c.finalImage) {
            EXPECT_FALSE(bonus->GetFinalImage()->IsVisible());
            EXPECT_FLOAT_EQ(bonus->GetFinalImage()->GetColor().GetAlpha(), 0.3f);
        }
        std::string rows;
        // Rows without a label are skipped. In COMBINE, rows 0 and 1 give y 33 and 93.
        for (int row = 0; row < SceneGameBonus::NUM_COMBINE_ROWS; ++row)
            if (Orv2::Label const* const label = bonus->GetRowLabel(row)) {
                rows += label->GetText() + "|";
                EXPECT_EQ(label->GetParent(), bonus->GetScreen());
                EXPECT_FLOAT_EQ(label->GetY(), 33.0f + 60.0f * static_cast<float>(row));
            }
        EXPECT_EQ(rows, c.rows);

        EXPECT_EQ(bonus->GetGoalCount(), c.markers);
        // Covers every marker slot, not just the used ones, so slots from c.markers upward must be
        // null.
        for (int i = 0; i < Varnel5::SceneGameBase::NUM_UIBAR_MARKERS; ++i) {
            Orv2::Sprite const* const marker = bonus->GetUIBarMarker(i);
            ASSERT_EQ(marker != nullptr, i < c.markers) << i;
            if (marker) {
                EXPECT_FLOAT_EQ(marker->GetX(), c.firstMarkerX + c.markerStep * static_cast<float>(i));
                // Frame 0 is the marker of a goal not yet reached; a won round shows frame 5 on a
                // reached one.
                EXPECT_EQ(marker->GetCurrentFrame(), 0);
            }
        }
        EXPECT_EQ(bonus->GetTitleLabel()->GetText(), "Title " + BonusTest::ModeSuffix(c.mode));
        // A hint control may be gone or still be in the tree marked obsolete; both count as
        // removed.
        for (char const* hint : {SceneGameBonus::LABEL_NUM_HINTS, SceneGameBonus::BUTTON_HINT,
                                 SceneGameBonus::BUTTON_MOREHINTS})
            EXPECT_TRUE(bonus->GetChild(hint, true) == nullptr || bonus->GetChild(hint, true)->IsObsolete()) << hint;
        EXPECT_FLOAT_EQ(bonus->GetChild(SceneGameBonus::BUTTON_MENU, true)->GetX(), 6.0f);
        EXPECT_FLOAT_EQ(bonus->GetTimerLabel()->GetX(), 696.0f);
        EXPECT_FLOAT_EQ(bonus->GetTimerLabel()->GetY(), 8.0f);
        // OpenBoxes gives one line per box, so an exact match also proves that no second box is
        // open.
        EXPECT_EQ(OpenBoxes(), "Bonus / Play " + BonusTest::ModeSuffix(c.mode) + "\n");
        // Rebuilds the fixture for the next row. The order keeps the calls balanced with the SetUp
        // before and the TearDown after the body that the test framework makes itself.
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBonusFixture, TheClockWaitsForTheInstructionsAndTheScreen)
{
    // startMs is the time from Play to the running clock. Zero means that the command itself
    // starts it, without a frame in between.
    const struct { ePlayMode mode; int startMs; } cases[] = {
        {Varnel5::PLAY_MODE_BUILD, 2500},
        {Varnel5::PLAY_MODE_COMBINE, 2000},
        {Varnel5::PLAY_MODE_MATCH, 0},
        {Varnel5::PLAY_MODE_MOVE, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.mode);
        SceneGameBonus* const bonus = EnterBonus(c.mode);
        ASSERT_NE(bonus, nullptr);
        // Five seconds at the instructions must cost the player nothing.
        Run(5000);
        EXPECT_EQ(bonus->GetTimeMs(), SceneGameBonus::BONUS_TIME_MS);
        EXPECT_TRUE(bonus->IsPaused());

        bonus->HandleCommand(SceneGameBonus::COMMAND_PLAY, nullptr);
        if (c.startMs > 0) {
            // Brackets the start by 50 ms on each side: for BUILD the clock still stands at 2450
            // ms and runs at 2550 ms.
            Run(c.startMs - 50);
            EXPECT_TRUE(bonus->IsTimerStopped());
            EXPECT_FALSE(bonus->IsRoundActive());
            EXPECT_EQ(bonus->GetTimeMs(), SceneGameBonus::BONUS_TIME_MS);
            if (c.mode == Varnel5::PLAY_MODE_BUILD) {
                EXPECT_FALSE(bonus->GetFinalImage()->IsVisible());
                EXPECT_FALSE(Half(*bonus, "mast b")->IsVisible());
            }
            Run(100);
        }
        // For MATCH and MOVE no time has been run since Play when this is checked.
        EXPECT_FALSE(bonus->IsTimerStopped());
        EXPECT_TRUE(bonus->IsRoundActive());
        EXPECT_FALSE(bonus->IsPaused());
        if (bonus->GetScreen())
            EXPECT_FLOAT_EQ(bonus->GetScreen()->GetY(), 100.0f);
        if (c.mode == Varnel5::PLAY_MODE_BUILD) {
            EXPECT_TRUE(bonus->GetFinalImage()->IsVisible());
            EXPECT_TRUE(Half(*bonus, "mast b")->IsVisible());
        }
        Run(1000);
        EXPECT_LT(bonus->GetTimeMs(), SceneGameBonus::BONUS_TIME_MS);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBonusFixture, TheRoundHoldsWhenTheGameIsInTheBackgroundAsItsClockStartsOrWhileItRuns)
{
    // Both are negative so that awayMs >= 0 can mean a real delay after Play.
    constexpr int BEFORE_ENTERING = -2, AT_THE_INSTRUCTIONS = -1;
    const struct { ePlayMode mode; int awayMs; bool back; } cases[] = {
        // awayMs: when the focus goes, before the round is entered (its title card), at the
        // instructions, or that long after Play; back: it comes back before the round runs.
        {Varnel5::PLAY_MODE_MATCH, BEFORE_ENTERING, true},
        {Varnel5::PLAY_MODE_MOVE, BEFORE_ENTERING, false},
        {Varnel5::PLAY_MODE_MATCH, AT_THE_INSTRUCTIONS, true},
        {Varnel5::PLAY_MODE_MOVE, AT_THE_INSTRUCTIONS, false},
        {Varnel5::PLAY_MODE_BUILD, 1000, true},      // the screen lowers
        {Varnel5::PLAY_MODE_BUILD, 2200, false},     // the screen is down, the spots still hidden
        {Varnel5::PLAY_MODE_COMBINE, 1500, true},    // the screen lowers
        {Varnel5::PLAY_MODE_COMBINE, 1500, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " away at " + std::to_string(c.awayMs) + (c.back ? ", back" : ""));
        // The window has to exist before the round is entered, since some rows take its focus away
        // before then.
        OrvTest::FakeWindow* const window = OpenWindow();
        // When the focus comes back it does so with no frame in between, so the scene cannot count
        // on seeing a frame without focus.
        auto const away = [&] {
            window->SetFocus(false);
            if (c.back)
                window->SetFocus(true);
        };
        if (c.awayMs == BEFORE_ENTERING)
            away();
        SceneGameBonus* const bonus = EnterBonus(c.mode);
        ASSERT_NE(bonus, nullptr);
        if (c.awayMs == AT_THE_INSTRUCTIONS)
            away();
        bonus->HandleCommand(SceneGameBonus::COMMAND_PLAY, nullptr);
        if (c.awayMs >= 0) {
            Run(c.awayMs);
            // Keeps the row meaningful: if a mode's start came sooner than awayMs, the focus would
            // go during play and a different path would be tested.
            ASSERT_FALSE(bonus->IsRoundActive()) << "the round already runs";
            away();
        }
        // Long enough for the latest start: a BUILD round left at 1000 ms is at 4000 ms
        // afterwards, past its 2500 ms.
        Run(3000);
        // A held round still counts as active; the pause shows in the dialog and in IsPaused, not
        // here.
        EXPECT_TRUE(bonus->IsRoundActive());
        EXPECT_EQ(bonus->GetDialog(Varnel5::DIALOG_PAUSE) != nullptr, !c.back);
        EXPECT_EQ(bonus->IsPaused(), !c.back);
        int const at = bonus->GetTimeMs();
        Run(5000);
        if (c.back) {
            EXPECT_LT(bonus->GetTimeMs(), at) << "the round runs";
            // The rows with a returning focus go on to lose it again, now with the clock running,
            // which must open the pause box.
            window->SetFocus(false);
            Run(100);
            EXPECT_NE(bonus->GetDialog(Varnel5::DIALOG_PAUSE), nullptr) << "a focus lost while it runs holds it";
            EXPECT_TRUE(bonus->IsPaused());
        } else {
            // At most 10 ms may pass between the clock's start and the hold, and none after it.
            EXPECT_GE(at, SceneGameBonus::BONUS_TIME_MS - 10) << "the clock ran before the pause";
            EXPECT_EQ(bonus->GetTimeMs(), at);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBonusFixture, AFocusLostAsThePauseOrTheMenuLetsTheRoundGoOnHoldsIt)
{
    constexpr int FADE_MS = 100; // the fixture's fade time
    // Pairs each holder once with a focus that stays away and once with one that returns.
    const struct { ePlayMode mode; eHolder holder; bool back; } cases[] = {
        // back: the focus comes back before the fade-out ends.
        {Varnel5::PLAY_MODE_MATCH, HELD_BY_THE_PAUSE, false},
        {Varnel5::PLAY_MODE_BUILD, HELD_BY_THE_PAUSE, true},
        {Varnel5::PLAY_MODE_MOVE, HELD_BY_THE_MENU, false},
        {Varnel5::PLAY_MODE_COMBINE, HELD_BY_THE_MENU, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) +
                     (c.holder == HELD_BY_THE_MENU ? " held by the menu" : " held by the pause") +
                     (c.back ? ", back" : ""));
        OrvTest::FakeWindow* const window = OpenWindow();
        SceneGameBonus* const bonus = PlayBonus(c.mode);
        ASSERT_NE(bonus, nullptr);
        LetGoAsTheFocusGoes(*bonus, *window, c.holder, c.back, FADE_MS);
        ExpectHeldUnlessBack(*bonus, c.back);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBonusFixture, TimeUpShowsExactlyOneLoseBoxHalfASecondLater)
{
    SceneGameBonus* const bonus = PlayBonus(Varnel5::PLAY_MODE_MOVE);
    ASSERT_NE(bonus, nullptr);
    CloseBoxes();
    // Leaves about a second, then goes on in 10 ms frames so that the expiry is noticed at most
    // one frame late. The 450 ms and 100 ms below then fall on either side of the half second.
    Run(bonus->GetTimeMs() - 1000, 100);
    while (bonus->GetTimeMs() > 0)
        Frame(10);
    EXPECT_EQ(Plays(Varnel5::SceneGameBase::SOUND_TIME_EXPIRED), 1);
    EXPECT_FALSE(bonus->IsRoundActive());
    Run(450);
    EXPECT_EQ(OpenBoxes(), "");
    Run(100);
    EXPECT_EQ(OpenBoxes(), "Lost / None done, again?\n");
    EXPECT_TRUE(bonus->IsPaused());
    // Staying at zero must not open another box or play the sound again.
    Run(5000);
    EXPECT_EQ(OpenBoxes(), "Lost / None done, again?\n");
    EXPECT_EQ(Plays(Varnel5::SceneGameBase::SOUND_TIME_EXPIRED), 1);
    // Flags count from zero, so index 2 belongs to container 3.
    EXPECT_FALSE(player->HasBonusRoundBeenCompleted(2));

    bonus->HandleCommand(SceneGameBonus::COMMAND_REPLAY, nullptr);
    ASSERT_NE(manager->GetNextScene(), nullptr);
    // Replay builds a new scene under the location's name instead of restarting this one.
    EXPECT_NE(manager->GetNextScene(), bonus);
    EXPECT_EQ(manager->GetNextScene()->GetName(), BonusTest::LOCATION_ID);
}

TEST_F(SceneGameBonusFixture, TheOutOfTimeBoxSaysHowFarThePlayerGot)
{
    // The close message starts between 70 and 80 percent: 7 of 10 and 3 of 5 still give the count,
    // 8 of 10 and 4 of 5 do not.
    const struct { int reached, count; char const* message; } cases[] = {
        {0, 10, "None done, again?"},
        {1, 10, "1 of 10 done, again?"},
        {7, 10, "7 of 10 done, again?"},
        {8, 10, "So close, again?"},
        {9, 10, "So close, again?"},
        {0, 5, "None done, again?"},
        {3, 5, "3 of 5 done, again?"},
        {4, 5, "So close, again?"},
    };
    SceneGameBonus* const bonus = PlayBonus(Varnel5::PLAY_MODE_MATCH);
    ASSERT_NE(bonus, nullptr);
    for (auto const& c : cases)
        EXPECT_EQ(SceneGameBonus::LoseMessage(c.reached, c.count), c.message) << c.reached << " of " << c.count;

    CloseBoxes();
    Click(*Half(*bonus, "shell a"));
    Click(*Half(*bonus, "shell b"));
    // One pair is reported as 1 of 5, because the message counts against the goal count. The extra
    // second outlasts the half second before the box.
    Run(bonus->GetTimeMs() + 1000, 100);
    EXPECT_EQ(OpenBoxes(), "Lost / 1 of 5 done, again?\n");
}

TEST_F(SceneGameBonusFixture, TheClockStopsWithTheLastPairSoThePrizeNeverRacesIt)
{
    SceneGameBonus* const bonus = PlayBonus(Varnel5::PLAY_MODE_MATCH);
    ASSERT_NE(bonus, nullptr);
    CloseBoxes();
    Click(*Half(*bonus, "shell a"));
    Click(*Half(*bonus, "shell b"));
    Run(1600);
    ASSERT_TRUE(bonus->IsRoundActive());
    // Brings the clock into its low time, so the last pair also has a warning sound to silence.
    Run(bonus->GetTimeMs() - 1000, 100);
    ASSERT_TRUE(bonus->IsLowTimeActive());

    Click(*Half(*bonus, "coral a"));
    Click(*Half(*bonus, "coral b"));
    int const left = bonus->GetTimeMs();
    EXPECT_TRUE(bonus->IsTimerStopped());
    EXPECT_FALSE(Playing(Varnel5::SceneGameBase::SOUND_LOW_TIME));
    // Far longer than the second that was left, so a clock still running would have expired.
    Run(5000);
    EXPECT_EQ(bonus->GetTimeMs(), left);
    EXPECT_EQ(Plays(Varnel5::SceneGameBase::SOUND_TIME_EXPIRED), 0);
    EXPECT_EQ(OpenBoxes(), "Won / Prize " + BonusTest::ModeSuffix(Varnel5::PLAY_MODE_MATCH) + "\n");
}

// Where the save of a won round wrote its files, told by the thread of the diagnostic a write
// that cannot be made gives.
std::mutex g_WritersMutex;
// At namespace scope because the callback that fills it captures nothing; the mutex is needed
// since that callback may run on another thread.
std::vector<std::thread::id> g_Writers;

TEST_F(SceneGameBonusFixture, TheWinsSaveReachesTheDiskOffTheFrameThread)
{
    SceneGameBonus* const bonus = PlayBonus(Varnel5::PLAY_MODE_MATCH);
    ASSERT_NE(bonus, nullptr);
    CloseBoxes();
    // A directory takes the place of the temporary file and is not empty, so a plain remove cannot
    // clear it either. The write fails and reports from the thread that tried it.
    std::filesystem::create_directories(m_Home.GameFolder() + "/players/players.plrs.tmp/in the way");
    Orv2::Platform::SetOutputDebugStringCallback([](std::string const&) {
        std::lock_guard<std::mutex> const lock(g_WritersMutex);
        g_Writers.push_back(std::this_thread::get_id());
    });
    Click(*Half(*bonus, "shell a"));
    Click(*Half(*bonus, "shell b"));
    Run(1600);
    Click(*Half(*bonus, "coral a"));
    Click(*Half(*bonus, "coral b"));
    Run(3100);
    EXPECT_EQ(OpenBoxes(), "Won / Prize " + BonusTest::ModeSuffix(Varnel5::PLAY_MODE_MATCH) + "\n");
    // Has to come before the lock: the callback takes the same mutex, so waiting while holding it
    // could block the writer for good.
    EXPECT_TRUE(Orv2::BackgroundSaver::Instance().WaitUntilWritten());
    std::lock_guard<std::mutex> const lock(g_WritersMutex);
    // Without an entry the loop below would pass having checked nothing.
    ASSERT_FALSE(g_Writers.empty()) << "the list's write did not fail";
    for (std::thread::id const writer : g_Writers)
        EXPECT_NE(writer, std::this_thread::get_id());
    g_Writers.clear();
}

TEST_F(SceneGameBonusFixture, AWinRecordsAndSavesTheBonusRoundBeforeThePrizeBox)
{
    SceneGameBonus* const bonus = PlayBonus(Varnel5::PLAY_MODE_MATCH);
    ASSERT_NE(bonus, nullptr);
    CloseBoxes();
    // Starts on another page so that the later check shows the win moved it.
    Varnel5::DialogScrapbook::SetCurrentScrapbookPage(2);
    FindableItem* const prize = bonus->GetPrize();
    EXPECT_FLOAT_EQ(prize->GetScaleX(), 0.4f);   // location 15 in MATCH
    Click(*Half(*bonus, "shell a"));
    Click(*Half(*bonus, "shell b"));
    Run(1600);
    Click(*Half(*bonus, "coral a"));
    Click(*Half(*bonus, "coral b"));
    Run(1600);
    // At 1600 ms the win is recorded in the player only; the saved flags and the prize box follow
    // within the next 1500 ms.
    EXPECT_TRUE(bonus->IsRoundComplete());
    EXPECT_TRUE(player->HasBonusRoundBeenCompleted(2));   // container 3
    EXPECT_EQ(prize->GetParent(), bonus);
    EXPECT_EQ(OpenBoxes(), "");
    EXPECT_EQ(SavedBonusFlags(), "");

    Run(1500);
    EXPECT_EQ(OpenBoxes(), "Won / Prize " + BonusTest::ModeSuffix(Varnel5::PLAY_MODE_MATCH) + "\n");
    // The saved key uses the container number, 3, for flag index 2.
    EXPECT_EQ(SavedBonusFlags(), "brc_3=1 ");
    EXPECT_EQ(Varnel5::DialogScrapbook::g_CurrentScrapbookPage, SceneGameBonus::SCRAPBOOK_APPENDIX_PAGE);
    EXPECT_FLOAT_EQ(prize->GetScaleX(), 1.0f);
    EXPECT_FLOAT_EQ(prize->GetX(), 400.0f);
    EXPECT_FLOAT_EQ(prize->GetY(), 300.0f);
    EXPECT_FLOAT_EQ(prize->GetColor().GetAlpha(), 1.0f);
    EXPECT_EQ(Varnel5::SceneVignette::g_EndGameType, 1);
    EXPECT_EQ(bonus->GetUIBarMarker(1)->GetCurrentFrame(), 5);
}

TEST_F(SceneGameBonusFixture, TheLastBonusRoundsLeadToTheClosingPages)
{
    // flagsDone sets the flags from 0 up to flagsDone - 1, and the win adds one more: container 15
    // starts with flags 0 to 13.
    const struct { int container; int flagsDone; int endGameType; char const* next; } cases[] = {
        {3, 0, 1, "SCENE_ATTIC"},
        {15, 14, 4, "SCENE_VIGNETTE"},    // the last standard bonus round
        {16, 15, 5, "SCENE_VIGNETTE"},    // the final game
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.container);
        player->SetCurrentContainer(c.container);
        for (int flag = 0; flag < c.flagsDone; ++flag)
            player->SetBonusRoundCompleted(flag);
        SceneGameBonus* const bonus = PlayBonus(Varnel5::PLAY_MODE_MOVE);
        ASSERT_NE(bonus, nullptr);
        CloseBoxes();
        // MOVE is solved by dragging an A half onto the middle of its B half. The prize box is up
        // 1600 ms later, sooner than after a MATCH win, which shows none by then.
        for (char const* piece : {"drum", "flute"})
            Drag(*Half(*bonus, std::string(piece) + " a"), Middle(*Half(*bonus, std::string(piece) + " b")));
        Run(1600);
        EXPECT_EQ(OpenBoxes(), "Won / Prize " + BonusTest::ModeSuffix(Varnel5::PLAY_MODE_MOVE) + "\n");
        EXPECT_EQ(Varnel5::SceneVignette::g_EndGameType, c.endGameType);
        bonus->HandleCommand(SceneGameBonus::COMMAND_TO_ATTIC, nullptr);
        ASSERT_NE(manager->GetNextScene(), nullptr);
        EXPECT_EQ(manager->GetNextScene()->GetName(), c.next);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBonusFixture, TheStingerGivesWayToTheBonusLoopEvenAfterTheRound)
{
    SceneGameBonus* const bonus = EnterBonus(Varnel5::PLAY_MODE_MOVE);
    ASSERT_NE(bonus, nullptr);
    EXPECT_EQ(Music(), "none");
    CloseBoxes();
    bonus->HandleCommand(SceneGameBonus::COMMAND_PLAY, nullptr);
    EXPECT_EQ(Music(), "stinger4.ogg");
    for (char const* piece : {"drum", "flute"})
        Drag(*Half(*bonus, std::string(piece) + " a"), Middle(*Half(*bonus, std::string(piece) + " b")));
    Run(1600);
    ASSERT_TRUE(bonus->IsRoundComplete());
    // Counts the 1600 ms already run, ending 100 ms before the loop is due; the next 200 ms end
    // 100 ms after. The round is won by then, so the change of music must not depend on an active
    // round.
    Run(SceneGameBonus::MUSIC_LOOP_DELAY_MS - 1600 - 100);
    EXPECT_EQ(Music(), "stinger4.ogg");
    Run(200);
    EXPECT_EQ(Music(), "bonusloop.ogg");
}

} // namespace
