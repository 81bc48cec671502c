/*
 * Checks what rounds have in common: which presses count, the lock-out, the clock and its warning,
 * pauses, the sparkle, and the way out to other scenes. After the first two tests, each one gets
 * its round from StartRound, drives it with presses, frames, messages and commands, and then reads
 * three things: the round's getters, the number of plays of a sound, and g_Calls, the shared log
 * of calls made on the round. Frames have to run between an action and its check wherever the
 * effect takes time. Tests that loop over cases and need a new round for each call TearDown and
 * SetUp at the end of a pass, after which the old round pointer must not be used.
 */
#include "source/scenes/SceneGameBase.h"

#include "engine/framework/MouseCursorCounter.h"
#include "engine/sound/SoundNode.h"
#include "engine/sprite/Label.h"
#include "source/scenes/SceneVignette.h"
#include "tests/scenes/RoundTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using RoundTest::g_Calls;
using RoundTest::MakeItem;
using RoundTest::Picture;
using RoundTest::TestRound;
using Varnel5::SceneGameBase;

namespace {

// Adds a started round and a counter of logged calls to RoundTest::Fixture.
class SceneGameBaseFixture : public RoundTest::Fixture {
protected:
    /// A story round of 800 x 600 whose round has started.
    TestRound* StartRound(Varnel5::ePlayMode mode = Varnel5::PLAY_MODE_STORY)
    {
        // The result may be null, hence the check below; callers assert on it before they use the
        // round.
        TestRound* const round = EnterRound("ICE", mode);
        if (round)
            round->Start();
        // Emptied last, because activating a round already logs BuildItems. Tests that compare the
        // whole log with an exact list depend on this.
        g_Calls.clear();
        return round;
    }
    // Compares whole entries, not parts of them: "clicked item_1" does not count a press logged as
    // "clicked item_1 item_2".
    static int Count(std::string const& call)
    {
        return static_cast<int>(std::count(g_Calls.begin(), g_Calls.end(), call));
    }
};

// Needs no fixture: the location comes from the description's name alone, without a manager or an
// activated round.
TEST(SceneGameBase, LocationIsThePlaceOfTheNodeNameAmongTheIdentifiers)
{
    // A name without a match gives 1, and case matters: "ICE" gives 3 but "ice" falls back to 1.
    const struct { char const* name; int location; } cases[] = {
        {"ICE", 3}, {"CUB", 12}, {"BOO", 16}, {"XYZ", 1}, {"ice", 1},
    };
    for (auto const& c : cases) {
        // Locals are destroyed in reverse order, so the round is let go before the description it
        // was built from.
        Orv2::SmartPtr<Orv2::PropertyNode> const description(new Orv2::PropertyNode(c.name, "TestRound"));
        Orv2::SmartPtr<TestRound> const round(new TestRound(description));
        EXPECT_EQ(round->GetLocation(), c.location) << c.name;
    }
}

// Creates and activates the round by hand instead of using StartRound, so that the log still holds
// what OnActivate wrote and the nodes are seen before the round starts.
TEST_F(SceneGameBaseFixture, TheSparkleIsInFrontOfAllAndTheWarningBehindTheClock)
{
    // The file is added before Reload so that the reload takes it in, and both come before
    // CreateScene, which needs a scene called ICE.
    Orv2::DataManager::g_Instance->AddFile(m_Data.Write(
        "round.xml", std::string("<root><Node id=\"scenes\">") + RoundTest::SCENES + "</Node></root>"));
    Orv2::DataManager::g_Instance->Reload();
    auto* const round = Orv2::CheckCast<TestRound>(manager->CreateScene("ICE"));
    ASSERT_NE(round, nullptr);
    round->OnActivate();
    // The whole log is compared: activation builds the items once and logs nothing else.
    EXPECT_EQ(g_Calls, std::vector<std::string>{"BuildItems"});
    // Later siblings are drawn later and so lie in front; the last child is therefore the
    // frontmost. The walk needs at least one child, since a null first child would be dereferenced
    // in the loop's condition.
    Orv2::GameNode const* last = round->GetFirstChild();
    while (last->GetNextSibling())
        last = last->GetNextSibling();
    EXPECT_EQ(last, round->GetSparkle());
    EXPECT_FLOAT_EQ(round->GetSparkle()->GetColor().GetAlpha(), 0.0f);
    // The label is the overlay's very next sibling, so nothing can be drawn between the warning
    // and the clock. Like the sparkle, the overlay is present from the start but fully
    // transparent.
    EXPECT_EQ(round->GetLowTimeOverlay()->GetNextSibling(), round->GetTimerLabel());
    EXPECT_FLOAT_EQ(round->GetLowTimeOverlay()->GetColor().GetAlpha(), 0.0f);
    // Matches the OnActivate above, which no scene change made and so none will undo.
    round->OnDeactivate();
}

TEST_F(SceneGameBaseFixture, PressesOnNoItemAreBadClicksOnlyInsideThePlayArea)
{
    // The edges themselves are outside. In STORY a press counts from 31 to 529, while 30 and 530
    // do not. MATCH moves the upper edge to 38, and MOVE still counts a press at 599 in a scene
    // 600 high.
    const struct { Varnel5::ePlayMode mode; float y; bool bad; } cases[] = {
        {Varnel5::PLAY_MODE_STORY, 30.0f, false},  // the top bar
        {Varnel5::PLAY_MODE_STORY, 31.0f, true},
        {Varnel5::PLAY_MODE_STORY, 529.0f, true},
        {Varnel5::PLAY_MODE_STORY, 530.0f, false}, // the request bubbles
        {Varnel5::PLAY_MODE_BLITZ, 31.0f, true},
        {Varnel5::PLAY_MODE_BLITZ, 530.0f, false},
        {Varnel5::PLAY_MODE_MATCH, 38.0f, false},  // the bonus rounds' taller bar
        {Varnel5::PLAY_MODE_MATCH, 39.0f, true},
        {Varnel5::PLAY_MODE_MOVE, 599.0f, true},   // and no bubbles
    };
    TestRound* const round = StartRound();
    ASSERT_NE(round, nullptr);
    for (auto const& c : cases) {
        // One round serves all cases, which also shows that the area follows the mode at the time
        // of the press and is not fixed when the round starts.
        round->SetPlayModeAndRound(c.mode, 0);
        // The number of plays keeps growing over the passes, so each case looks at the difference,
        // unlike the bad click count, which is back at zero when a pass begins.
        int const before = Plays(SceneGameBase::SOUND_BAD_CLICK);
        Press(400.0f, c.y);
        EXPECT_EQ(round->GetBogusClickCount(), c.bad ? 1 : 0) << c.mode << " at y " << c.y;
        EXPECT_EQ(Plays(SceneGameBase::SOUND_BAD_CLICK) - before, c.bad ? 1 : 0) << c.mode << " at y " << c.y;
        // Lets the click expire before the next case. Five of the cases are bad clicks; without
        // the wait the fourth, MATCH at 39, would lock the round and the press at 599 would be
        // ignored.
        Run(SceneGameBase::BAD_CLICK_MS, 100);
        ASSERT_EQ(round->GetBogusClickCount(), 0);
    }
}

TEST_F(SceneGameBaseFixture, TheFourthBadClickWithinTwoSecondsLocksPressesOut)
{
    // Each bad click expires on its own 2000 ms after it was made; a later click does not prolong
    // it. With gaps of 700 ms the fourth click finds only those made at 700 and 1400 ms, which
    // makes three and no lock.
    const struct { int clicks; int gapMs; bool locked; } cases[] = {
        {3, 100, false},
        {4, 100, true},
        {4, 600, true},   // the first still counts at the fourth, 1800 ms later
        {4, 700, false},  // the first has expired at 2000 ms, before the fourth at 2100 ms
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.clicks) + " clicks " + std::to_string(c.gapMs) + " ms apart");
        TestRound* const round = StartRound();
        ASSERT_NE(round, nullptr);
        for (int click = 0; click < c.clicks; ++click) {
            // Waits lie between clicks and not after the last one, so the checks see the state
            // just as that click left it.
            if (click > 0)
                Run(c.gapMs, 100);
            Press(400.0f, 300.0f);
        }
        EXPECT_EQ(round->IsLockedOut(), c.locked);
        // Checks both ends of the cursor change: the counter held by the round, and the selected
        // cursor, which is static and not part of the round.
        EXPECT_EQ(round->GetLockoutCursor().IsUsed(), c.locked);
        EXPECT_EQ(Orv2::MouseCursorCounter::GetSelectedCursorType(),
                  c.locked ? Orv2::CURSOR_LOCKED : Orv2::CURSOR_ARROW);
        // Begins the next case with no bad clicks and no lock-out left over from this one.
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBaseFixture, ALockOutIgnoresPressesForFourSecondsThenTheyCountAgain)
{
    TestRound* const round = StartRound();
    ASSERT_NE(round, nullptr);
    for (int click = 0; click < 4; ++click)
        Press(400.0f, 300.0f);
    ASSERT_TRUE(round->IsLockedOut());
    // Taken after the lock, so that the comparisons below do not depend on whether the locking
    // click itself made a sound.
    int const sounds = Plays(SceneGameBase::SOUND_BAD_CLICK);

    // Stops 100 ms short of the 4000 ms, so the press below still falls inside the lock-out.
    Run(3900, 100);
    Press(400.0f, 300.0f);
    EXPECT_TRUE(round->IsLockedOut());
    EXPECT_EQ(Plays(SceneGameBase::SOUND_BAD_CLICK), sounds) << "a locked-out press makes no sound";
    // At 3900 ms the four clicks are long past their own 2000 ms, so anything counted here could
    // only be the ignored press.
    EXPECT_EQ(round->GetBogusClickCount(), 0) << "and counts for nothing";

    // Reaches exactly 4000 ms. The lock ends on time, which shows that the press at 3900 ms did
    // not prolong it.
    Run(100, 100);
    EXPECT_FALSE(round->IsLockedOut());
    EXPECT_FALSE(round->GetLockoutCursor().IsUsed());
    // Counts as the first bad click again; nothing is carried over from before the lock-out.
    Press(400.0f, 300.0f);
    EXPECT_EQ(Plays(SceneGameBase::SOUND_BAD_CLICK), sounds + 1);
    EXPECT_EQ(round->GetBogusClickCount(), 1);
}

TEST_F(SceneGameBaseFixture, APressOnItemsGoesToTheRoundUnlessTheFirstIsClaimed)
{
    // A claimed item swallows the press: the round does not hear of it and no bad click is
    // counted. Decoys and covers are handed on and counted as bad as well, while an ignored item
    // is handed on without penalty.
    const struct { int type; bool claimed; int handedOn; int bad; } cases[] = {
        {Varnel5::FI_TYPE_REQUESTED, false, 1, 0},
        {Varnel5::FI_TYPE_REQUESTED, true, 0, 0},
        {Varnel5::FI_TYPE_SCENERY, false, 1, 1},  // the base's own rule for decoys
        {Varnel5::FI_TYPE_COVER, false, 1, 1},
        {Varnel5::FI_TYPE_IGNORED, false, 1, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.type) + (c.claimed ? ", claimed" : ""));
        TestRound* const round = StartRound();
        ASSERT_NE(round, nullptr);
        Varnel5::FindableItem* const item = AddItem(round, "item_1", c.type, Picture(20, 20), 100.0f, 100.0f, 4);
        item->SetClaimed(c.claimed);
        // The middle of the item, whose picture covers (100, 100) to (120, 120).
        Press(110.0f, 110.0f);
        EXPECT_EQ(Count("clicked item_1"), c.handedOn);
        EXPECT_EQ(Plays(SceneGameBase::SOUND_BAD_CLICK), c.bad);
        // What a press collects is gone once it has been handled, so that no item of this press
        // can turn up in the next.
        EXPECT_TRUE(round->GetClickedItems().empty());
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBaseFixture, APressGoesToWhatTakesClicksAsSeenThenInABonusRoundToTheShapesUnderItAndLastToWhatTakesNone)
{
    // Over (100, 100) to (140, 140): a wanted thing, an easel that takes no click, a faint
    // outline, or a bent rod whose bend lies over the press at (120, 118).
    enum Layer { THING, EASEL, FAINT_SPOT, ROD };
    // The logged names stand in order of precedence, not of drawing. The thing is named before the
    // easel that covers it, and the outline is also named first although it lies in front of the
    // easel. In STORY the faint outline and the rod's bend are left out altogether.
    const struct {
        char const* what;
        std::vector<Layer> backToFront;
        Varnel5::ePlayMode mode;
        char const* clicked;
    } cases[] = {
        {"the easel in front", {THING, EASEL}, Varnel5::PLAY_MODE_STORY, "clicked item_thing pocket_easel"},
        {"the easel in front", {THING, EASEL}, Varnel5::PLAY_MODE_BUILD, "clicked item_thing pocket_easel"},
        {"an outline over the easel", {EASEL, FAINT_SPOT}, Varnel5::PLAY_MODE_BUILD, "clicked item_spot pocket_easel"},
        {"an outline over the easel", {EASEL, FAINT_SPOT}, Varnel5::PLAY_MODE_STORY, "clicked pocket_easel"},
        {"the easel alone", {EASEL}, Varnel5::PLAY_MODE_MATCH, "clicked pocket_easel"},
        {"a rod's bend over a thing", {THING, ROD}, Varnel5::PLAY_MODE_MOVE, "clicked item_thing item_rod"},
        {"a rod's bend over a thing", {THING, ROD}, Varnel5::PLAY_MODE_STORY, "clicked item_thing"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " in play mode " + std::to_string(c.mode));
        TestRound* const round = StartRound(c.mode);
        ASSERT_NE(round, nullptr);
        for (Layer const layer : c.backToFront) {
            switch (layer) {
            case THING:
                AddItem(round, "item_thing", Varnel5::FI_TYPE_REQUESTED, Picture(40, 40), 100, 100, 1);
                break;
            case EASEL:
                AddItem(round, "pocket_easel", Varnel5::FI_TYPE_IGNORED, Picture(40, 40), 100, 100);
                break;
            case FAINT_SPOT:
                // Made faint by the third argument, so it takes no press as seen; only a bonus
                // round, which goes on to look at shapes, finds it.
                AddItem(round, "item_spot", Varnel5::FI_TYPE_REQUESTED, Picture(40, 40, 40), 100, 100, 2);
                break;
            case ROD:
                // With the picture's corner at (115, 115), the press at (120, 118) falls on column
                // 5 of row 3, counted from zero: a blank between the two arms. The rod is
                // therefore not hit as seen, and MOVE names it after the thing, by its shape.
                AddItem(round, "item_rod", Varnel5::FI_TYPE_REQUESTED,
                        RoundTest::PictureOf({"#        #", "#        #", " #      # ", " #      # ",
                                              "  #    #  ", "   #  #   ", "   ####   "}),
                        115, 115, 3);
                break;
            }
        }
        Press(120.0f, 118.0f);
        // Compares the whole log, so the press must be handed on once with all its items, not once
        // for each item.
        EXPECT_EQ(g_Calls, std::vector<std::string>{c.clicked});
        EXPECT_EQ(round->GetBogusClickCount(), 0);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBaseFixture, TheTimerShowsMinutesAndTwoDigitSeconds)
{
    // Milliseconds are cut off, not rounded: 9999 shows 0:09. Seconds are padded to two digits and
    // minutes are not, even after an hour: 3723000 ms is 1 h, 2 min and 3 s, shown as 1:2:03.
    const struct { int ms; char const* text; } cases[] = {
        {300000, "5:00"}, {999, "0:00"}, {9999, "0:09"}, {61000, "1:01"}, {3723000, "1:2:03"},
    };
    // A BLITZ clock counts up and gives no warning, so the short times in the table are nothing
    // but numbers to show.
    TestRound* const round = StartRound(Varnel5::PLAY_MODE_BLITZ);
    ASSERT_NE(round, nullptr);
    ASSERT_NE(round->GetTimerLabel(), nullptr);
    for (auto const& c : cases) {
        round->SetTimeMs(c.ms);
        // Zero elapsed time refreshes the label without moving the clock, so the text belongs to
        // exactly the time set above.
        round->UpdateTimer(0);
        EXPECT_EQ(round->GetTimerLabel()->GetText(), c.text) << c.ms;
    }
}

TEST_F(SceneGameBaseFixture, TheWarningStartsOnceAtTenSecondsLeftAndAPauseStopsIt)
{
    TestRound* const round = StartRound();
    ASSERT_NE(round, nullptr);
    // One frame of 10 ms leaves 10001 ms, a single millisecond above the point where the warning
    // starts.
    round->SetTimeMs(10011);
    Frame(10);
    EXPECT_EQ(round->GetTimeMs(), 10001);
    EXPECT_FALSE(round->IsLowTimeActive());
    EXPECT_TRUE(round->GetLowTimeOverlay()->GetModifiers().empty());
    EXPECT_EQ(Plays(SceneGameBase::SOUND_LOW_TIME), 0);

    // Crosses 10000 ms and goes on below it. The sound and the blink must start at the crossing
    // and not again in later frames, or there would be more than one of each.
    Run(100);
    EXPECT_TRUE(round->IsLowTimeActive());
    EXPECT_EQ(round->GetLowTimeOverlay()->GetModifiers().size(), 1) << "the blink, once";
    EXPECT_EQ(Plays(SceneGameBase::SOUND_LOW_TIME), 1);
    EXPECT_TRUE(Playing(SceneGameBase::SOUND_LOW_TIME));
    ASSERT_NE(round->GetLowTimeSound(), nullptr);
    EXPECT_TRUE(round->GetLowTimeSound()->IsLooped());

    round->HandleCommand(SceneGameBase::COMMAND_MENU, nullptr);
    // A pause that is asked for takes hold in a frame, so one has to run before the checks.
    Frame(10);
    ASSERT_TRUE(round->IsPaused());
    EXPECT_FALSE(round->IsLowTimeActive());
    EXPECT_FALSE(Playing(SceneGameBase::SOUND_LOW_TIME));
    EXPECT_TRUE(round->GetLowTimeOverlay()->GetModifiers().empty());
    // Read after the pause has begun, because the frame that opened the menu may still have moved
    // the clock.
    int const left = round->GetTimeMs();
    Run(1000);
    EXPECT_EQ(round->GetTimeMs(), left) << "the clock stands while paused";

    // Closing the dialog and resuming the round are separate steps; the test takes the dialog away
    // and then calls the callback itself, with the round as its target.
    round->RemoveDialog(Varnel5::DIALOG_MENU);
    SceneGameBase::OnDialogMenuOrPauseClosed(round, nullptr);
    Frame(10);
    EXPECT_TRUE(round->IsLowTimeActive());
    // Less than ten seconds are still left, so the warning starts afresh: a second play of the
    // sound, but again a single blink, since the pause had removed the first.
    EXPECT_EQ(Plays(SceneGameBase::SOUND_LOW_TIME), 2);
    EXPECT_EQ(round->GetLowTimeOverlay()->GetModifiers().size(), 1);
}

TEST_F(SceneGameBaseFixture, TheCountdownEndsTheRoundOnceAtZeroAndCountingUpNeverDoes)
{
    TestRound* const story = StartRound();
    ASSERT_NE(story, nullptr);
    // Runs out early in the 200 ms below. The remaining frames must neither take the clock below
    // zero nor end the round a second time.
    story->SetTimeMs(30);
    Run(200);
    EXPECT_EQ(story->GetTimeMs(), 0);
    EXPECT_EQ(Count("LevelOver"), 1);
    EXPECT_EQ(Plays(SceneGameBase::SOUND_TIME_EXPIRED), 1);
    EXPECT_FALSE(Playing(SceneGameBase::SOUND_LOW_TIME)) << "the warning ends with the clock";

    TearDown();
    SetUp();
    TestRound* const blitz = StartRound(Varnel5::PLAY_MODE_BLITZ);
    ASSERT_NE(blitz, nullptr);
    // Counts up from zero, so 20000 ms of play reads as 20000.
    Run(20000, 100);
    EXPECT_EQ(blitz->GetTimeMs(), 20000);
    EXPECT_EQ(Count("LevelOver"), 0);
    // The clock passed through the first ten seconds, a range in which a countdown would be giving
    // its warning.
    EXPECT_FALSE(blitz->IsLowTimeActive());
    EXPECT_EQ(Plays(SceneGameBase::SOUND_LOW_TIME), 0);
    EXPECT_EQ(Plays(SceneGameBase::SOUND_TIME_EXPIRED), 0);
}

TEST_F(SceneGameBaseFixture, TheClockStandsOnceTheLastRequestIsClaimed)
{
    // The last item's flight may end after the clock would have run out: the round is
    // judged by its delivery, not by the expiry.
    for (Varnel5::ePlayMode const mode : {Varnel5::PLAY_MODE_STORY, Varnel5::PLAY_MODE_BLITZ}) {
        SCOPED_TRACE(mode);
        TestRound* const round = StartRound(mode);
        ASSERT_NE(round, nullptr);
        // Half of the time that runs below: a moving STORY clock would expire, and a BLITZ clock
        // would read 1500.
        round->SetTimeMs(500);
        round->SetRoundComplete(true);
        Run(1000);
        EXPECT_EQ(round->GetTimeMs(), 500);
        EXPECT_EQ(Count("LevelOver"), 0);
        EXPECT_EQ(Plays(SceneGameBase::SOUND_TIME_EXPIRED), 0);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBaseFixture, LosingTheFocusPausesUnlessAlreadyPaused)
{
    TestRound* const round = StartRound();
    ASSERT_NE(round, nullptr);
    // Both messages carry the new focus state as their data: true for gained, false for lost.
    Orv2::Message const gained(Orv2::MSG_FOCUS_CHANGED, new Orv2::TemplateMessageData<bool>(true));
    Orv2::Message const lost(Orv2::MSG_FOCUS_CHANGED, new Orv2::TemplateMessageData<bool>(false));
    round->ProcessMessage(gained);
    EXPECT_FALSE(round->IsPauseRequested());

    round->ProcessMessage(lost);
    EXPECT_TRUE(round->IsPauseRequested());
    // The loss merely notes a request; the frame carries it out and opens the dialog.
    Frame(10);
    EXPECT_TRUE(round->IsPaused());
    EXPECT_NE(round->GetDialog(Varnel5::DIALOG_PAUSE), nullptr);

    // A loss while the dialog is open leaves no request behind. One that was kept would open the
    // pause again as soon as the player had closed it.
    round->ProcessMessage(lost);
    EXPECT_FALSE(round->IsPauseRequested()) << "the pause dialog is open";
}

TEST_F(SceneGameBaseFixture, APauseKeyDuringTheMenuOpensThePauseOnceTheMenuHasClosed)
{
    TestRound* const round = StartRound();
    ASSERT_NE(round, nullptr);
    round->HandleCommand(SceneGameBase::COMMAND_MENU, nullptr);
    Frame(10);
    ASSERT_NE(round->GetDialog(Varnel5::DIALOG_MENU), nullptr);

    // The request is kept while the menu is open and opens nothing, however many frames run.
    round->ProcessMessage(Orv2::Message(Orv2::MSG_PAUSE_REQUEST, nullptr));
    Run(100);
    EXPECT_EQ(round->GetDialog(Varnel5::DIALOG_PAUSE), nullptr);

    round->RemoveDialog(Varnel5::DIALOG_MENU);
    SceneGameBase::OnDialogMenuOrPauseClosed(round, nullptr);
    // Closing the menu resumes the round for a moment, until the next frame carries out the
    // waiting request.
    EXPECT_FALSE(round->IsPaused());
    Frame(10);
    EXPECT_NE(round->GetDialog(Varnel5::DIALOG_PAUSE), nullptr);
    EXPECT_TRUE(round->IsPaused());

    SceneGameBase::OnDialogMenuOrPauseClosed(nullptr, nullptr);
    EXPECT_TRUE(round->IsPaused()) << "a callback without target changes nothing";
}

TEST_F(SceneGameBaseFixture, TheMenuOffersTheWayBackOfThePlayMode)
{
    // A bonus round such as COMBINE leads back to the attic just as STORY does.
    const struct { Varnel5::ePlayMode mode; bool blitzMenu; } cases[] = {
        {Varnel5::PLAY_MODE_BLITZ, true},
        {Varnel5::PLAY_MODE_STORY, false},
        {Varnel5::PLAY_MODE_COMBINE, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.mode);
        TestRound* const round = StartRound(c.mode);
        ASSERT_NE(round, nullptr);
        round->HandleCommand(SceneGameBase::COMMAND_MENU, nullptr);
        Frame(10);
        Orv2::Dialog const* const menu = round->GetDialog(Varnel5::DIALOG_MENU);
        ASSERT_NE(menu, nullptr);
        // Both buttons are part of the dialog in every mode and one of them is hidden. A button
        // missing from it would be a null pointer here, not a failed comparison.
        EXPECT_EQ(menu->GetChild(SceneGameBase::BUTTON_BLITZ_MENU, true)->IsVisible(), c.blitzMenu);
        EXPECT_EQ(menu->GetChild(SceneGameBase::BUTTON_ATTIC, true)->IsVisible(), !c.blitzMenu);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBaseFixture, DelaysWaitWhileTheRoundIsPaused)
{
    TestRound* const round = StartRound();
    ASSERT_NE(round, nullptr);
    Press(400.0f, 300.0f);
    ASSERT_EQ(round->GetBogusClickCount(), 1);
    round->HandleCommand(SceneGameBase::COMMAND_MENU, nullptr);
    Frame(10);
    // More than twice the 2000 ms after which the click would expire in a running round.
    Run(5000, 100);
    EXPECT_EQ(round->GetBogusClickCount(), 1);

    round->RemoveDialog(Varnel5::DIALOG_MENU);
    SceneGameBase::OnDialogMenuOrPauseClosed(round, nullptr);
    // Little more than one frame can have passed between the press and the pause, so the click
    // needs nearly its full time again.
    Run(2000, 100);
    EXPECT_EQ(round->GetBogusClickCount(), 0);
}

TEST_F(SceneGameBaseFixture, TheSparkleLiesInsideTheSceneBelowTheBar)
{
    // The inner 70% leaves out 15% on each side and is then kept 3 pixels inside the scene and
    // below the bar. A 10-pixel item at (0, 0) would give 1.5 to 8.5: x is cut to 3 to 8.5, and y
    // is lifted to 30 + 3 = 33, or 38 + 3 = 41 under the taller bar. At 790 a 20-pixel item would
    // give 793 to 807, cut at 800 - 3 = 797.
    const struct {
        Varnel5::ePlayMode mode;
        float x, y, size;
        float left, top, right, bottom;
    } cases[] = {
        // The inner 70% of a 100-pixel item.
        {Varnel5::PLAY_MODE_STORY, 300.0f, 300.0f, 100.0f, 315.0f, 315.0f, 385.0f, 385.0f},
        {Varnel5::PLAY_MODE_STORY, 0.0f, 0.0f, 10.0f, 3.0f, 33.0f, 8.5f, 33.0f},
        {Varnel5::PLAY_MODE_BLITZ, 0.0f, 0.0f, 10.0f, 3.0f, 33.0f, 8.5f, 33.0f},
        {Varnel5::PLAY_MODE_BUILD, 0.0f, 0.0f, 10.0f, 3.0f, 41.0f, 8.5f, 41.0f},
        {Varnel5::PLAY_MODE_STORY, 790.0f, 590.0f, 20.0f, 793.0f, 593.0f, 797.0f, 597.0f},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " at " + std::to_string(c.x) + ", " + std::to_string(c.y));
        TestRound* const round = StartRound(c.mode);
        ASSERT_NE(round, nullptr);
        int const size = static_cast<int>(c.size);
        Varnel5::FindableItem* const item = AddItem(round, "item_1", 2, Picture(size, size), c.x, c.y, 1);
        // The place varies from call to call within the range, so one call would prove little.
        for (int draw = 0; draw < 20; ++draw) {
            round->SparkleItem(*item);
            Orv2::Sprite const* const sparkle = round->GetSparkle();
            EXPECT_GE(sparkle->GetX(), c.left);
            EXPECT_LE(sparkle->GetX(), c.right);
            EXPECT_GE(sparkle->GetY(), c.top);
            EXPECT_LE(sparkle->GetY(), c.bottom);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBaseFixture, TheSparkleShowsForThreeSecondsThenFadesAndTheNextIsTimed)
{
    TestRound* const round = StartRound();
    ASSERT_NE(round, nullptr);
    Varnel5::FindableItem* const item = AddItem(round, "item_1", 2, Picture(40, 40), 200.0f, 200.0f, 1);
    round->SparkleItem(*item);
    Run(300);
    EXPECT_FLOAT_EQ(round->GetSparkle()->GetColor().GetAlpha(), 1.0f);
    // Compared 200 ms later, when the animation must be on another frame.
    int const frame = round->GetSparkle()->GetCurrentFrame();
    Run(200);
    EXPECT_NE(round->GetSparkle()->GetCurrentFrame(), frame) << "it twinkles";
    // Brings the time since the start to 3200 ms, when the sparkle still holds; 200 ms later the
    // next one has been timed, once.
    Run(2700);
    EXPECT_EQ(Count("ResetSparkleTime long"), 0);
    Run(200);
    EXPECT_EQ(Count("ResetSparkleTime long"), 1);
    // At 3700 ms the fade is over as well.
    Run(300);
    EXPECT_FLOAT_EQ(round->GetSparkle()->GetColor().GetAlpha(), 0.0f);
}

TEST_F(SceneGameBaseFixture, LeavingEntersTheDestinationAndFreesTheLocationsSections)
{
    // The last column names the resource section that must have started loading for the
    // destination; the BLITZ menu and the BLITZ times share one.
    const struct {
        char const* command;
        Varnel5::eWhereToGo where;
        char const* scene;
        char const* section;
    } cases[] = {
        {SceneGameBase::COMMAND_EXIT_TO_ATTIC, Varnel5::WHERE_ATTIC, "SCENE_ATTIC", "sceneattic"},
        {SceneGameBase::COMMAND_EXIT_TO_MAIN_MENU, Varnel5::WHERE_MAIN_MENU, "SCENE_SELECTION", "sceneselection"},
        {SceneGameBase::COMMAND_EXIT_TO_BLITZ_MENU, Varnel5::WHERE_BLITZ_MENU, "SCENE_BLITZ", "blitz"},
        {nullptr, Varnel5::WHERE_BLITZ_TIMES, "SCENE_BLITZ_TIMES", "blitz"},
    };
    // Static, so that the lambda below can write to it without a capture. It is set back to 0 in
    // each pass, and 0 then means that the hook was not called.
    static int s_ShownLocation = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.scene);
        s_ShownLocation = 0;
        SceneGameBase::g_ShowNewBlitzTime = [](Orv2::Scene* scene, int location) {
            EXPECT_EQ(scene->GetName(), "SCENE_BLITZ_TIMES");
            s_ShownLocation = location;
        };
        TestRound* const round = StartRound();
        ASSERT_NE(round, nullptr);
        // Both sections of the location must hand out their picture before the exit; the check
        // after it is that these same pictures are no longer loaded.
        for (char const* section : {"scenegame_3_ICE", "scenegame_3_ICE_ani"})
            ASSERT_NE(resources->GetResource("PICTURE", section), nullptr);
        // The way to the BLITZ times has no command in the table, so that case calls StopRound
        // directly.
        if (c.command)
            round->HandleCommand(c.command, nullptr);
        else
            round->StopRound(c.where);

        ASSERT_NE(manager->GetNextScene(), nullptr);
        EXPECT_EQ(manager->GetNextScene()->GetName(), c.scene);
        // Leaving only prepares the change: the next scene and the transition are set, while the
        // change itself is still to come.
        ASSERT_NE(manager->GetTransition(), nullptr);
        EXPECT_EQ(manager->GetTransition()->GetName(), Varnel5::TRANSITION_DEFAULT);
        EXPECT_TRUE(resources->GetSection(c.section)->HasStarted());
        // 3 is the location of ICE. Ways out other than the one to the BLITZ times must leave the
        // hook alone.
        EXPECT_EQ(s_ShownLocation, c.where == Varnel5::WHERE_BLITZ_TIMES ? 3 : 0);
        for (char const* section : {"scenegame_3_ICE", "scenegame_3_ICE_ani"})
            EXPECT_FALSE(resources->GetSection(section)->GetResource("PICTURE")->IsLoaded()) << section;
        if (c.where == Varnel5::WHERE_ATTIC)
            EXPECT_EQ(player->GetAtticState(), Varnel5::ATTIC_BACK_FROM_MENU);
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameBaseFixture, TheAtticGivesWayToTheClosingPagesOnceTheBonusRoundsAreDone)
{
    // The closing pages need both conditions: the bonus rounds done, and an end game type other
    // than END_GAME_FINISHED. If either fails, the attic comes as usual.
    const struct { int endGameType; bool finished; char const* scene; } cases[] = {
        {1, false, "SCENE_ATTIC"},
        {1, true, "SCENE_VIGNETTE"},
        {Varnel5::SceneVignette::END_GAME_FINISHED, true, "SCENE_ATTIC"},
    };
    // A static value that outlives the fixture, so it is kept here and put back at the end for the
    // tests that follow.
    int const saved = Varnel5::SceneVignette::g_EndGameType;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.scene);
        Varnel5::SceneVignette::g_EndGameType = c.endGameType;
        // Sets all fifteen flags, 0 to 14, before the round starts.
        if (c.finished) {
            for (int flag = 0; flag <= 14; ++flag)
                player->SetBonusRoundCompleted(flag);
        }
        TestRound* const round = StartRound();
        ASSERT_NE(round, nullptr);
        round->StopRound(Varnel5::WHERE_ATTIC);
        ASSERT_NE(manager->GetNextScene(), nullptr);
        EXPECT_EQ(manager->GetNextScene()->GetName(), c.scene);
        TearDown();
        SetUp();
    }
    Varnel5::SceneVignette::g_EndGameType = saved;
}

TEST_F(SceneGameBaseFixture, LeavingClosesTheMenuAndTheLockOutAndDropsTheRound)
{
    TestRound* const round = StartRound();
    ASSERT_NE(round, nullptr);
    // Holds a reference of its own, so that the round can still be asked about its cursor and
    // dialog after the manager has dropped it.
    Orv2::SmartPtr<TestRound> const keep(round);
    for (int click = 0; click < 4; ++click)
        Press(400.0f, 300.0f);
    round->HandleCommand(SceneGameBase::COMMAND_MENU, nullptr);
    Frame(10);
    ASSERT_NE(round->GetDialog(Varnel5::DIALOG_MENU), nullptr);
    // Called with the menu still open, so the round goes on running with a dialog and a lock-out
    // both in place when it is left.
    SceneGameBase::OnDialogMenuOrPauseClosed(round, nullptr);
    ASSERT_TRUE(round->GetLockoutCursor().IsUsed());

    round->HandleCommand(SceneGameBase::COMMAND_EXIT_TO_MAIN_MENU, nullptr);
    Frame(10);
    Orv2::SceneTransition* const transition = manager->GetTransition();
    ASSERT_NE(transition, nullptr);
    // Carries out the transition by hand: the next scene is activated first and then becomes the
    // current one.
    transition->ActivateNextScene();
    transition->GotoNextScene();
    Run(100);
    EXPECT_NE(manager->GetCurrentMainScene(), round);
    EXPECT_FALSE(round->GetLockoutCursor().IsUsed());
    EXPECT_EQ(round->GetDialog(Varnel5::DIALOG_MENU), nullptr);
    // The manager no longer finds the round by its name; the pointer held above is what keeps it
    // readable here.
    EXPECT_EQ(manager->GetScene("ICE"), nullptr);
}

} // namespace
