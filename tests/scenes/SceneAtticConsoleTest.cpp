/*
 * Drives the attic scene through its console, its scrapbook and its exits, and checks what the
 * player would then see, which script calls went out and which scene comes next. The first tests
 * hand script answers to HandleCommand themselves, so late or unexpected answers can be placed
 * exactly between clicks. The later fixtures run the scripts frame by frame and wait, within a
 * bound, for the book to show something. Progress is set on the player before the attic is
 * entered, because the attic is built from it. Picks, book pages and the replay flag live in
 * statics, so several tests set them by hand. Tests over a table of cases rebuild the fixture for
 * each row.
 */
#include "source/scenes/SceneAttic.h"

#include "engine/core/Platform.h"
#include "engine/framework/Application.h"
#include "source/dialogs/DialogMedium.h"
#include "source/dialogs/DialogScrapbook.h"
#include "source/dialogs/DialogYesNo.h"
#include "source/scenes/Keepsake.h"
#include "tests/scenes/AtticScriptedTestData.h"
#include "tests/scenes/AtticTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using Varnel5::SceneAttic;

namespace {

// Tests here play the scripts' part: a command passed to HandleCommand is an answer arriving, and
// Calls gives the script calls the attic has made since they were last read.
class SceneAtticConsoleTest : public AtticTest::Fixture {
protected:
    /// An attic in container 1 with its first round won and seen.
    SceneAttic* Browse()
    {
        // The order counts: progress has to be in place before EnterAttic. Marking the star as
        // shown keeps the won keepsake from flying to the book on entry, which would be one more
        // thing going on during a test.
        player->SetContainerOpened(1);
        Win(1, {12});
        player->SetStarShown(1, 1);
        SceneAttic* const attic = EnterAttic();
        // Reading the calls also empties the record, so the calls made on entry are dropped here
        // and a test's own Calls sees just what its actions caused.
        Calls();
        return attic;
    }
};

// Each row sends one command to a fresh attic and looks for its effect, either as a script call or
// as a change on the attic itself. A command wired to the wrong handler fails on its own row,
// named by the trace.
TEST_F(SceneAtticConsoleTest, TheScriptsAnswersReachTheirPartsOfTheAttic)
{
    // A row fills in call, check or both; a null one is skipped. The checks are lambdas without
    // captures, which is what lets them convert to plain function pointers.
    const struct {
        char const* command;
        char const* call;   // a script call it makes; null for none
        bool (*check)(SceneAttic const&);
    } cases[] = {
        {"DelayScrapbookButtonUpdate", nullptr,
         [](SceneAttic const& a) { return a.GetScrapbookButton()->IsVisible() && a.GetScrapbookButton()->IsEnabled(); }},
        {"enablePlayBonusButton", nullptr, [](SceneAttic const& a) { return a.GetBonusButton()->IsEnabled(); }},
        {"DelayUpdateButton", nullptr, [](SceneAttic const& a) { return a.GetPlayButton()->IsVisible(); }},
        {"shakeScrapbook", "shakeScrapbookButton node", nullptr},
        {"Update z order", "fadeInKeepsakeButton node node", nullptr},
        {"callBackHideSecondKeepsakeLocation", "fadeOutKeepsakeAndButton node node", nullptr},
        {"Update console titles", "fadeInConsoleTitle node", nullptr},
        {"Delay keepsakecontainer opening", nullptr,
         [](SceneAttic const& a) {
             return a.GetContainer(0)->GetCurrentFrame() == 1 && a.GetContainer(0)->GetColor().GetAlpha() == 1.0f;
         }},
        {"openScrapbook", nullptr,
         [](SceneAttic const& a) { return a.IsScrapbookShown() && a.GetDim()->IsVisible() && a.GetScrapbook(); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.command);
        SceneAttic* const attic = Browse();
        ASSERT_NE(attic, nullptr);
        // The bonus button and the container's frame are put into the opposite of what their rows
        // expect, so those checks can pass through the command alone and not through the state
        // left by entry.
        attic->GetBonusButton()->SetEnabled(false);
        attic->GetContainer(0)->SetCurrentFrame(0);
        attic->HandleCommand(c.command, nullptr);
        // Kept in a vector because a second read would find the record already emptied.
        std::vector<std::string> const calls = Calls();
        if (c.call)
            EXPECT_TRUE(Has(calls, c.call));
        if (c.check)
            EXPECT_TRUE(c.check(*attic));
        // GoogleTest calls SetUp and TearDown once per test, not per row, so the loop does it by
        // hand. The SetUp after the last row is matched by the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

// The window system may hand on a double click in one input update: both clicks reach the
// attic before the scene manager changes scenes.
TEST_F(SceneAtticConsoleTest, TwoClicksInOneUpdateStartOneRoundAndLaterClicksChangeNothing)
{
    // endOfContainer picks the starting position: the bonus button needs a container whose rounds
    // are won, while Play and the slot need a round still to be played. The round column names the
    // scene the double click must lead to.
    const struct {
        char const* what;
        bool endOfContainer;
        char const* round;
        void (*click)(SceneAttic&);
    } cases[] = {
        {"Play", false, "BIK", [](SceneAttic& a) { SceneAttic::OnClickPlay(&a, a.GetPlayButton()); }},
        {"the selected slot", false, "BIK", [](SceneAttic& a) { SceneAttic::OnClickKeepsake(&a, a.GetBigButton(1)); }},
        {"the bonus button", true, "COR",
         [](SceneAttic& a) {
             // This row goes through the attic's mouse handling and not a static handler, with a
             // point 10 units inside the button's corner.
             a.OnMouseLeftDown(Mouse(a.GetBonusButton()->GetX() + 10.0f, a.GetBonusButton()->GetY() + 10.0f));
         }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        SceneAttic* attic = nullptr;
        if (c.endOfContainer) {
            WinContainers(1);
            // With container 1 won, selecting its position 4 puts the attic at the bonus round,
            // whose scene is COR.
            player->SetCurrentContainerRound(4);
            attic = EnterAttic();
            ASSERT_NE(attic, nullptr);
            attic->HandleCommand(SceneAttic::CMD_ENABLE_BONUS_BUTTON, nullptr);
        } else {
            attic = Browse();
            ASSERT_NE(attic, nullptr);
            attic->HandleCommand(SceneAttic::CMD_DELAY_SELECTED_KEEPSAKE, nullptr);
        }
        // Read before the clicks, so that the later click on another slot can be shown to leave
        // the selection alone.
        int const selected = player->GetCurrentContainerRound();
        c.click(*attic);
        c.click(*attic);
        // After two clicks on the way out comes one on a different slot. It must neither select
        // that slot nor raise the flag for a changed selection, since the round is already on its
        // way.
        SceneAttic::OnClickKeepsake(attic, attic->GetSmallButton(2));
        auto const& scenes = manager->GetScenes();
        // The next scene's name alone would not reveal a second round, as a duplicate has the same
        // name. Counting the manager's scenes does: two clicks that each built BIK would give 2.
        EXPECT_EQ(std::count_if(scenes.begin(), scenes.end(),
                                [&c](Orv2::SmartPtr<Orv2::Scene> const& s) { return s->GetName() == c.round; }),
                  1);
        ASSERT_NE(manager->GetNextScene(), nullptr);
        EXPECT_EQ(manager->GetNextScene()->GetName(), c.round);
        EXPECT_EQ(player->GetCurrentContainerRound(), selected);
        EXPECT_FALSE(SceneAttic::g_HasSelectedKeepsakeChanged);
        TearDown();
        SetUp();
    }
}

// Clicks that reach the attic in one input update: the first that leaves the attic is the way
// taken, and nothing another click asked for opens over the attic on its way out, neither at
// once nor when the scripts answer later.
TEST_F(SceneAtticConsoleTest, TheFirstWayOutInOneUpdateIsTakenAndNothingOpensOverTheAtticBehindIt)
{
    using Click = void (*)(SceneAttic&);
    // The four clicks are captureless lambdas, so the table can pair them freely as function
    // pointers. Play, the slot and the menu leave the attic; the scrapbook stays inside it.
    Click const play = [](SceneAttic& a) { SceneAttic::OnClickPlay(&a, a.GetPlayButton()); };
    Click const slot = [](SceneAttic& a) { SceneAttic::OnClickKeepsake(&a, a.GetBigButton(1)); };
    Click const menu = [](SceneAttic& a) { SceneAttic::OnClickBack(&a, nullptr); };
    Click const book = [](SceneAttic& a) { SceneAttic::OnClickScrapbook(&a, a.GetScrapbookButton()); };
    // The expected scene belongs to the first click that leaves. Scrapbook then Play gives BIK,
    // because opening the book is no way out, while menu then Play gives SCENE_SELECTION and Play
    // then menu gives BIK.
    const struct {
        char const* what;
        Click first, second;
        char const* scene;
    } cases[] = {
        {"Play, then the scrapbook", play, book, "BIK"},
        {"the scrapbook, then Play", book, play, "BIK"},
        {"the selected slot, then the scrapbook", slot, book, "BIK"},
        {"the menu, then the scrapbook", menu, book, "SCENE_SELECTION"},
        {"the scrapbook, then the menu", book, menu, "SCENE_SELECTION"},
        {"Play, then the menu", play, menu, "BIK"},
        {"the menu, then Play", menu, play, "SCENE_SELECTION"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        SceneAttic* const attic = Browse();
        ASSERT_NE(attic, nullptr);
        attic->HandleCommand(SceneAttic::CMD_DELAY_SELECTED_KEEPSAKE, nullptr);
        c.first(*attic);
        c.second(*attic);
        // What the scripts answer after their delays: the book's opening and a tutorial.
        for (char const* answer : {SceneAttic::CMD_OPEN_SCRAPBOOK, SceneAttic::CMD_DIALOG_SCRAPBOOK})
            attic->HandleCommand(answer, nullptr);
        // The answers come in after the exit was chosen, so neither the book, the dimming behind
        // it nor a tutorial box may appear, even in the rows where the scrapbook was clicked
        // first.
        EXPECT_EQ(attic->GetScrapbook(), nullptr);
        EXPECT_FALSE(attic->IsScrapbookShown());
        EXPECT_FALSE(attic->GetDim()->IsVisible());
        EXPECT_TRUE(attic->GetDialogs().empty());
        ASSERT_NE(manager->GetNextScene(), nullptr);
        EXPECT_EQ(manager->GetNextScene()->GetName(), c.scene);
        auto const& scenes = manager->GetScenes();
        // Both destinations are counted together, so a losing click that still built its scene is
        // caught. For Play then menu, one BIK and no SCENE_SELECTION make the required 1; a menu
        // scene left in the manager would make 2.
        EXPECT_EQ(std::count_if(scenes.begin(), scenes.end(),
                                [](Orv2::SmartPtr<Orv2::Scene> const& s) {
                                    return s->GetName() == "BIK" || s->GetName() == "SCENE_SELECTION";
                                }),
                  1);
        TearDown();
        SetUp();
    }
}

// The attic must ignore names it has no answer for, without a script call, a scene change or a
// tutorial. Some of the names look much like real commands, and xyz is plain nonsense.
TEST_F(SceneAtticConsoleTest, ACommandOutsideTheTableChangesNothing)
{
    SceneAttic* const attic = Browse();
    ASSERT_NE(attic, nullptr);
    for (char const* command : {"CLOSE_START_TUTORIAL", "CLOSE_START_KEEPSAKE_TUTORIAL", "callBackSetTheStage",
                                "PlaySparkleContainerSound", "START_BONUS_GAME", "xyz"})
        attic->HandleCommand(command, nullptr);
    // This relies on Browse having emptied the record; otherwise the calls from entry would show
    // up here.
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(manager->GetNextScene(), nullptr);
    EXPECT_EQ(Tutorial(), "none");
}

TEST_F(SceneAtticConsoleTest, PlayWithTheScrapbookOpenReplaysTheRoundPickedThere)
{
    SceneAttic* const attic = Browse();
    ASSERT_NE(attic, nullptr);
    attic->HandleCommand(SceneAttic::CMD_OPEN_SCRAPBOOK, nullptr);
    ASSERT_TRUE(attic->IsScrapbookShown());
    // The pick is written straight into the statics that the replay reads, so no click in the book
    // is needed. The name and the round number belong together and are set as a pair.
    SceneAttic::g_SelectedKeepsakeName = "BIK";
    SceneAttic::g_SelectedLocationRoundNumber = 1;
    // Cleared so that the exact comparison below sees just what Play Again logs: one closing of
    // the book, in the variant that leaves the buttons alone.
    SceneTest::g_Log.clear();
    SceneAttic::OnClickPlay(attic, attic->GetReplayButton());
    EXPECT_TRUE(SceneAttic::g_ClickedReplayButton);
    EXPECT_EQ(player->GetAtticState(), Varnel5::ATTIC_REPLAY_FROM_SCRAPBOOK);
    EXPECT_FALSE(attic->GetDim()->IsVisible());
    EXPECT_EQ(SceneTest::g_Log, std::vector<std::string>{"scrapbook CloseScrapbook_NoButtonUpdate"});
    ASSERT_NE(manager->GetNextScene(), nullptr);
    EXPECT_EQ(manager->GetNextScene()->GetName(), "BIK");
}

// The scripts answer after their delays, also once the player has opened the book.
TEST_F(SceneAtticConsoleTest, LateAnswersLeaveTheOpenBooksConsoleAlone)
{
    // Each of these answers would, with the book closed, be free to touch the console or show a
    // tutorial. Arriving over the open book they must not bring back the attic's own buttons.
    for (char const* command : {"DelayUpdateButton", "DelayUpdatePlayButtons", "updateAtticConsoleButtons",
                                "DelayPlayBonusButtonUpdate", "DelayScrapbookButtonUpdate", "DelaySelectedKeepsake",
                                "setNewSelectedKeepsake", "Update console titles", "DelayDialog_HowToPlayScrapbook"}) {
        SCOPED_TRACE(command);
        SceneAttic* const attic = Browse();
        ASSERT_NE(attic, nullptr);
        SceneAttic::OnClickScrapbook(attic, attic->GetScrapbookButton());
        attic->HandleCommand(SceneAttic::CMD_OPEN_SCRAPBOOK, nullptr);
        // What the book asks of the console as it shows its page.
        attic->UpdateButtons(Varnel5::BUTTONS_REPLAY_DISABLED);
        // Guards the test's premise: with the book not really open, the expectations below would
        // say nothing about late answers.
        ASSERT_TRUE(attic->IsScrapbookDialogShown());
        attic->HandleCommand(command, nullptr);
        EXPECT_FALSE(attic->GetPlayButton()->IsVisible());
        EXPECT_FALSE(attic->GetBonusButton()->IsVisible());
        EXPECT_FALSE(attic->GetScrapbookButton()->IsVisible());
        EXPECT_TRUE(attic->IsScrapbookOpened());
        // Nothing is picked in the book: Play Again shows, dark.
        EXPECT_TRUE(attic->GetReplayButton()->IsVisible());
        EXPECT_FALSE(attic->GetReplayButton()->IsEnabled());
        EXPECT_EQ(Tutorial(), "none");
        TearDown();
        SetUp();
    }
}

TEST_F(SceneAtticConsoleTest, TheScrapbookClosedByItsButtonOffersTheNextRoundAgain)
{
    SceneAttic* const attic = Browse();
    ASSERT_NE(attic, nullptr);
    attic->HandleCommand(SceneAttic::CMD_OPEN_SCRAPBOOK, nullptr);
    // Puts the console into its state under an open book, with the scrapbook button hidden and
    // Play Again in use, so that closing has something to undo.
    attic->GetScrapbookButton()->SetVisible(false);
    attic->UpdateButtons(Varnel5::BUTTONS_REPLAY_SELECTED);
    // Closing is a static call that takes no attic, so it has to find the current one itself. The
    // checks on this attic show that it did.
    SceneAttic::CloseScrapbook(true);
    std::vector<std::string> const calls = Calls();
    EXPECT_TRUE(Has(calls, "animateClosingScrapbook node 1 node"));
    EXPECT_TRUE(Has(calls, "delaySelectedKeepsake node"));
    EXPECT_FALSE(attic->IsScrapbookShown());
    EXPECT_FALSE(attic->GetDim()->IsVisible());
    // Play Again leaves with the book: the scrapbook button comes back in its place.
    EXPECT_FALSE(attic->GetReplayButton()->IsVisible());
}

TEST_F(SceneAtticConsoleTest, AClickOnTheScrapbookWaitsForTheBookAloneNotForWhatWasQueuedBefore)
{
    SceneAttic* const attic = Browse();
    ASSERT_NE(attic, nullptr);
    // The book's section must be unloaded first, or the click would have nothing to wait for and
    // the timing below would prove nothing.
    resources->UnloadSection(Varnel5::DialogScrapbook::SECTION_DIALOG_SCRAPBOOK);
    // A location queued before the book, behind a loader that makes no progress.
    AddSection("scenegame_3_ICE");
    // From here the queued location cannot finish. The wait limit bounds how long a click that
    // waited for it would hang, so a failure shows up as a slow click and not as a stuck test.
    resources->SetLoadingEnabled(false);
    resources->SetLoaderWaitLimit(300);
    resources->WaitingFor("scenegame_3_ICE");
    unsigned int const start = Orv2::Platform::GetMilliseconds();
    SceneAttic::OnClickScrapbook(attic, attic->GetScrapbookButton());
    // The bound lies below the wait limit on purpose: a click that sat out the stalled location
    // would take about 300 ms and fail, while one that loads just the book stays under 250.
    EXPECT_LT(Orv2::Platform::GetMilliseconds() - start, 250u);
    // No longer waiting for the book's section means the click did load it, ahead of the older
    // entry; a click that skipped loading would be quick as well.
    EXPECT_FALSE(resources->WaitingFor(Varnel5::DialogScrapbook::SECTION_DIALOG_SCRAPBOOK));
    EXPECT_TRUE(Has(Calls(), "animateOpeningScrapbook node"));
    // Loading is switched back on before the fixture is torn down.
    resources->SetLoadingEnabled(true);
}

} // namespace

// The scripts answer a tutorial's delay after a player who did not wait may have pressed Play:
// the round, current by then, must not be left holding a box it never shows.
TEST_F(SceneAtticConsoleTest, ATutorialDueAfterTheAtticIsLeftIsShownNowhere)
{
    SceneAttic* const attic = Browse();
    ASSERT_NE(attic, nullptr);
    // Entering the round replaces the attic as the current scene. This reference keeps the object
    // alive, so the commands below reach a valid attic that has been left.
    Orv2::SmartPtr<SceneAttic> const keep(attic);
    RoundTest::TestRound* const round = EnterRound("ICE");
    ASSERT_NE(round, nullptr);
    for (char const* command : {SceneAttic::CMD_DIALOG_SCRAPBOOK, SceneAttic::CMD_DIALOG_KEEPSAKE_BUTTONS}) {
        attic->HandleCommand(command, nullptr);
        EXPECT_TRUE(round->GetDialogs().empty()) << command;
        // A box could also end up on the attic itself, so its direct children are searched besides
        // the round's dialogs.
        for (Orv2::GameNode* child = attic->GetFirstChild(); child; child = child->GetNextSibling())
            EXPECT_EQ(Orv2::CheckCast<Varnel5::DialogMedium>(child), nullptr) << command;
    }
}

namespace {

/// The attic with the real scrapbook, run by the game's own scripts.
class SceneAtticBookTest : public AtticScripted::Fixture {
protected:
    /// Frames until the attic's book shows that round's keepsake, within the scripts' bound.
    Varnel5::Keepsake* ShownInTheBook(SceneAttic const* attic, int round)
    {
        // Looks first and runs a frame afterwards, so a keepsake already on show costs no time.
        // The book is fetched anew each round because it may not exist yet, and null after the
        // bound means it never showed the keepsake.
        for (int waited = 0; waited < AtticScripted::ANSWER_BOUND_MS; waited += AtticScripted::FRAME_MS) {
            auto const* const book = Orv2::CheckCast<Varnel5::DialogScrapbook>(attic->GetScrapbook());
            Varnel5::Keepsake* const keepsake = book ? book->GetKeepsake(round) : nullptr;
            if (keepsake && keepsake->IsVisible())
                return keepsake;
            Frame(AtticScripted::FRAME_MS);
        }
        return nullptr;
    }

    /// A press on the middle of the keepsake in the book.
    static void Click(Orv2::Dialog* book, Varnel5::Keepsake const* keepsake)
    {
        // The keepsake's middle is in its own coordinates, while the press is given in global
        // ones, so it is converted first.
        Orv2::Point_t<float> const at = keepsake->ToGlobal(keepsake->GetWidth() / 2, keepsake->GetHeight() / 2);
        book->OnMouseLeftDown(Mouse(at.x, at.y));
    }
};

// Play Again and a second click on the keepsake picked in the book are two ways to one replay.
TEST_F(SceneAtticBookTest, TheBooksSecondClickReplaysExactlyWhenPlayAgainWould)
{
    enum Visit { PICKED, FLYING, FINISHED_SHORT, FINISHED_WHOLE, LEAVING };
    // The replays column is the expected answer for both ways at once: whether Play Again is lit
    // and whether the second click starts the replay.
    const struct {
        char const* what;
        Visit visit;
        bool replays;
    } cases[] = {
        {"a keepsake won before the visit", PICKED, true},
        {"the keepsake just won, still flying to the book", FLYING, false},
        {"a finished game short of a story round", FINISHED_SHORT, false},
        {"a finished game with every story round won", FINISHED_WHOLE, true},
        {"the menu clicked in the same input update", LEAVING, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The page numbers are statics that outlive the fixture, so a page left by an earlier row
        // or test would otherwise decide where the book opens.
        Varnel5::DialogScrapbook::g_CurrentScrapbookPage = 1;
        Varnel5::DialogScrapbook::m_PreviousPage = 1;
        player->SetContainerOpened(1);
        Win(1, {12});
        // Leaving the star unshown is what makes the keepsake fly in the FLYING row; in the others
        // it counts as already seen.
        if (c.visit != FLYING)
            player->SetStarShown(1, 1);
        if (c.visit == FINISHED_WHOLE)
            WinContainers(SceneAttic::NUM_TABLE_CONTAINERS);
        // Both finished visits complete the last container's bonus round. They differ in the
        // story: FINISHED_SHORT has a single round won, FINISHED_WHOLE has the table's containers
        // won as well.
        bool const finished = c.visit == FINISHED_SHORT || c.visit == FINISHED_WHOLE;
        if (finished)
            player->SetBonusRoundCompleted(Varnel5::NUM_CONTAINERS - 1);
        SceneAttic* const attic = EnterAttic();
        ASSERT_NE(attic, nullptr);
        // A finished game's attic shows the open book; otherwise the player opens it at once.
        if (!finished)
            SceneAttic::OnClickScrapbook(attic, attic->GetScrapbookButton());
        Varnel5::Keepsake* const keepsake = ShownInTheBook(attic, 1);
        ASSERT_NE(keepsake, nullptr) << "the book never shows the keepsake";
        auto* const book = Orv2::CheckCast<Varnel5::DialogScrapbook>(attic->GetScrapbook());
        // The first click only picks, which shows as a tint. It has to land before the menu click
        // in the LEAVING row, so that what blocks the replay is the exit and not a missing pick.
        Click(book, keepsake);
        ASSERT_TRUE(keepsake->IsTinted());
        if (c.visit == LEAVING)
            SceneAttic::OnClickBack(attic, nullptr);
        if (c.visit == FLYING)
            ASSERT_TRUE(attic->GetFlyingKeepsake()->IsVisible());
        // A tick of zero lets the attic bring its buttons up to date with the pick while no time
        // passes, so the keepsake in flight does not get any closer to landing.
        attic->Tick(0);
        // Read before the second click, since a replay changes the console and the comparison
        // would then be with the wrong moment.
        bool const lit = attic->GetReplayButton()->IsVisible() && attic->GetReplayButton()->IsEnabled();
        Click(book, keepsake);
        Orv2::Scene const* const next = manager->GetNextScene();
        // Having a next scene is not enough: in the LEAVING row the menu's scene is already
        // waiting. Only the picked round, LEM, counts as a replay.
        bool const replayed = next && next->GetName() == "LEM";
        EXPECT_EQ(replayed, c.replays);
        EXPECT_EQ(lit, c.replays) << "Play Again and the book disagree";
        EXPECT_EQ(book->IsClosing(), c.replays);
        TearDown();
        SetUp();
    }
}

} // namespace

namespace {

/// The attic of the real book and scripts, in a game whose data can't build some scenes.
class SceneAtticWayOutTest : public AtticScripted::Fixture {
protected:
    /// The scenes the store can't build: their descriptions are under other names.
    std::vector<std::string> unbuilt;

    // The fixture's scene descriptions with the ids of the unbuilt scenes changed, so that a
    // lookup under the usual name finds nothing.
    std::string Scenes() const override
    {
        std::string scenes = AtticScripted::Fixture::Scenes();
        for (std::string const& name : unbuilt) {
            // The quotes are part of the search, so BIK matches id="BIK" and not a longer id that
            // starts the same; it becomes id="BIK_UNBUILT". A name absent from the descriptions
            // makes replace throw std::out_of_range.
            std::string const id = "id=\"" + name + "\"";
            scenes.replace(scenes.find(id), id.size(), "id=\"" + name + "_UNBUILT\"");
        }
        return scenes;
    }

    /// What a player sees of the attic and what it keeps for the next visit.
    std::string Look(SceneAttic const* attic) const
    {
        // Two signs per button, visible then enabled: "play+-" is a Play button that shows but is
        // dark. A missing button reads as "--".
        auto const button = [](char const* name, Orv2::Button const* b) {
            return std::string(" ") + name + (b && b->IsVisible() ? "+" : "-") + (b && b->IsEnabled() ? "+" : "-");
        };
        auto const* const book = Orv2::CheckCast<Varnel5::DialogScrapbook>(attic->GetScrapbook());
        // The whole look is one string, so a single comparison covers it and a failure prints both
        // versions side by side.
        std::string look = button("play", attic->GetPlayButton()) + button("again", attic->GetReplayButton()) +
                           button("bonus", attic->GetBonusButton()) + button("book", attic->GetScrapbookButton());
        look += " dim" + std::to_string(attic->GetDim()->IsVisible()) + " open" +
                std::to_string(attic->IsScrapbookDialogShown()) + " closing" +
                std::to_string(book && book->IsClosing()) + " key" +
                std::to_string(attic->GetCursorKey() && attic->GetCursorKey()->IsVisible());
        look += " hover";
        for (int a = 0; a < SceneAttic::NUM_SLOTS; ++a)
            look += attic->GetKeepsake(a) && attic->GetKeepsake(a)->IsHoverActive() ? "+" : "-";
        // These values are kept by the player or in statics and would outlast the visit, so a
        // failed exit that changed one could go unseen on screen and still affect the next visit.
        look += " state" + std::to_string(player->GetAtticState()) + " story" +
                std::to_string(Varnel5::SceneVignette::g_EndGameType) + " replayed" +
                std::to_string(SceneAttic::g_ClickedReplayButton) + " picked " +
                SceneAttic::g_SelectedKeepsakeName.GetBytes() + "_" +
                std::to_string(SceneAttic::g_SelectedLocationRoundNumber) + " slot" +
                std::to_string(player->GetCurrentContainerRound());
        return look;
    }

    /// The message of the box on the attic; empty without one.
    static std::string BoxSays(SceneAttic const* attic)
    {
        // Boxes marked obsolete are skipped, so a box already on its way out is not taken for the
        // current message. The first box that yields a text wins; the quit question has its own
        // getter, the plain box a MESSAGE label.
        for (auto const& dialog : attic->GetDialogs()) {
            if (dialog->IsObsolete())
                continue;
            if (auto const* const question = Orv2::CheckCast<Varnel5::DialogYesNo>(dialog.Get()))
                return question->GetMessageText();
            if (Orv2::CheckCast<Varnel5::DialogMedium>(dialog.Get()))
                if (auto const* const message = Orv2::CheckCast<Orv2::Label>(dialog->GetChild("MESSAGE", true)))
                    return message->GetText();
        }
        return std::string();
    }

    /// Frames until the book is open and shows what is asked of it, within the scripts' bound.
    bool BookShows(SceneAttic const* attic, bool (*shows)(Varnel5::DialogScrapbook const&))
    {
        // The condition is tried only once the book exists and counts as open, so it may use the
        // book freely. False means the bound passed first.
        for (int waited = 0; waited < AtticScripted::ANSWER_BOUND_MS; waited += AtticScripted::FRAME_MS) {
            auto const* const book = Orv2::CheckCast<Varnel5::DialogScrapbook>(attic->GetScrapbook());
            if (book && attic->IsScrapbookDialogShown() && shows(*book))
                return true;
            Frame(AtticScripted::FRAME_MS);
        }
        return false;
    }

    /// The data manager answers a scene it has no description of with a box of its own: the
    /// boxes it showed so, forgotten.
    static int TakeBoxesOfMissingDescriptions()
    {
        auto& boxes = AtticScripted::g_Boxes;
        auto const missing = [](std::string const& box) { return box.find("Type not found") != std::string::npos; };
        // Counted before the erase, which removes the matching boxes. Boxes with other texts stay
        // in the shared list.
        int const count = static_cast<int>(std::count_if(boxes.begin(), boxes.end(), missing));
        boxes.erase(std::remove_if(boxes.begin(), boxes.end(), missing), boxes.end());
        return count;
    }

    // Counts the scenes the manager holds under a name, which tells a duplicate or a leftover from
    // the one scene expected.
    int ScenesNamed(std::string const& name) const
    {
        auto const& scenes = manager->GetScenes();
        return static_cast<int>(std::count_if(scenes.begin(), scenes.end(),
                                              [&name](Orv2::SmartPtr<Orv2::Scene> const& s) {
                                                  return s->GetName() == name;
                                              }));
    }
};

// A way out whose scene can't be made starts no scene change: the attic stays as it was, says
// why in its message box and takes the next way out.
TEST_F(SceneAtticWayOutTest, AWayOutThatStartsNoSceneChangeLeavesTheAtticAsItWasSaysWhyAndTakesTheNext)
{
    enum Visit { BROWSING, BOOK_OPEN, BOOK_ON_SECOND_PLACE, BOOK_ON_APPENDIX, END_OF_CONTAINER, FINAL_CONTAINER };
    using Click = void (*)(SceneAttic&);
    Click const play = [](SceneAttic& a) { SceneAttic::OnClickPlay(&a, a.GetPlayButton()); };
    Click const again = [](SceneAttic& a) { SceneAttic::OnClickPlay(&a, a.GetReplayButton()); };
    Click const bonus = [](SceneAttic& a) { SceneAttic::OnClickPlay(&a, a.GetBonusButton()); };
    Click const slotAgain = [](SceneAttic& a) { SceneAttic::OnClickKeepsake(&a, a.GetBigButton(1)); };
    Click const menu = [](SceneAttic& a) { SceneAttic::OnClickBack(&a, nullptr); };
    Click const trophies = [](SceneAttic& a) {
        auto* const book = Orv2::CheckCast<Varnel5::DialogScrapbook>(a.GetScrapbook());
        Varnel5::DialogScrapbook::OnButtonTrophyClick(book, book->GetTrophyButton());
    };
    // A click on the middle of the first round's keepsake in the book.
    Click const bookClick = [](SceneAttic& a) {
        // Neither the book nor its keepsake is checked for null here, so the book must be open on
        // a page that shows one; the test waits for that through BookShows.
        auto* const book = Orv2::CheckCast<Varnel5::DialogScrapbook>(a.GetScrapbook());
        Varnel5::Keepsake const* const keepsake = book->GetKeepsake(1);
        Orv2::Point_t<float> const at = keepsake->ToGlobal(keepsake->GetWidth() / 2, keepsake->GetHeight() / 2);
        book->OnMouseLeftDown(Mouse(at.x, at.y));
    };
    // Play of another keepsake: the third slot picked, then Play.
    Click const playAnother = [](SceneAttic& a) {
        // BIK cannot be built in the row that uses this, so trying Play again would fail again.
        // Picking the third slot first leads to ICE, which can.
        SceneAttic::OnClickKeepsake(&a, a.GetSmallButton(2));
        SceneAttic::OnClickPlay(&a, a.GetPlayButton());
    };
    // Play Again on another keepsake picked in the book.
    Click const againAnother = [](SceneAttic& a) {
        SceneAttic::g_SelectedKeepsakeName = "LEM";
        SceneAttic::g_SelectedLocationRoundNumber = 1;
        SceneAttic::OnClickPlay(&a, a.GetReplayButton());
    };
    // fail is the click that must come to nothing, says the message it leaves, then the click that
    // must work afterwards and next its scene. Rows with an empty unbuilt list rename nothing:
    // their scenes have no description in the test data to begin with.
    const struct {
        char const* what;
        std::vector<std::string> unbuilt;
        Visit visit;
        Click fail;
        char const* says;
        Click then;
        char const* next;
    } cases[] = {
        {"Play on a round whose scene can't be built", {"BIK"}, BROWSING, play, "No round.", playAnother, "ICE"},
        {"the picked slot clicked again", {"BIK"}, BROWSING, slotAgain, "No round.", menu, "SCENE_SELECTION"},
        {"Play Again with the book open", {"BIK"}, BOOK_OPEN, again, "No round.", againAnother, "LEM"},
        {"the book's second click on a keepsake", {"BIK"}, BOOK_ON_SECOND_PLACE, bookClick, "No round.", menu,
         "SCENE_SELECTION"},
        {"the bonus button", {"COR"}, END_OF_CONTAINER, bonus, "No round.", menu, "SCENE_SELECTION"},
        {"Play on the story's closing pages", {}, FINAL_CONTAINER, play, "No story pages.", menu, "SCENE_SELECTION"},
        {"the book's trophy button", {}, BOOK_ON_APPENDIX, trophies, "No trophy room.", menu, "SCENE_SELECTION"},
        {"the menu button", {"SCENE_SELECTION"}, BROWSING, menu, "No main menu: quit?", play, "BIK"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        // The names must be set before SetUp, which reads the descriptions through Scenes. The
        // rebuild therefore opens the row here, and the first TearDown closes the SetUp that
        // GoogleTest ran.
        unbuilt = c.unbuilt;
        TearDown();
        SetUp();
        // The trophy button is on the appendix, reached at page 13; the other rows open the book
        // at page 2. Both statics get the same page, as they outlive the fixture.
        Varnel5::DialogScrapbook::g_CurrentScrapbookPage = c.visit == BOOK_ON_APPENDIX ? 13 : 2;
        Varnel5::DialogScrapbook::m_PreviousPage = Varnel5::DialogScrapbook::g_CurrentScrapbookPage;
        player->SetContainerOpened(1);
        Win(1, {12});
        player->SetStarShown(1, 1);
        // The click on page 2 has to ask for BIK, the scene this row cannot build, so the second
        // round is won too and its star marked as seen.
        if (c.visit == BOOK_ON_SECOND_PLACE) {
            Win(1, {12, 12});
            player->SetStarShown(2, 1);
        } else if (c.visit == END_OF_CONTAINER) {
            WinContainers(1);
            player->SetCurrentContainerRound(4);
        } else if (c.visit == FINAL_CONTAINER) {
            WinContainers(SceneAttic::NUM_TABLE_CONTAINERS);
            for (int flag = 0; flag < SceneAttic::NUM_TABLE_CONTAINERS; ++flag)
                player->SetBonusRoundCompleted(flag);
        }
        SceneAttic* const attic = EnterAttic();
        ASSERT_NE(attic, nullptr);
        if (c.visit == END_OF_CONTAINER)
            attic->HandleCommand(SceneAttic::CMD_ENABLE_BONUS_BUTTON, nullptr);
        if (c.visit == BOOK_OPEN || c.visit == BOOK_ON_SECOND_PLACE || c.visit == BOOK_ON_APPENDIX) {
            SceneAttic::OnClickScrapbook(attic, attic->GetScrapbookButton());
            // How long to wait depends on the click to come: for the trophy button, for the
            // keepsake, or merely until the book is open.
            bool (*const shows)(Varnel5::DialogScrapbook const&) =
                c.visit == BOOK_ON_APPENDIX ? [](Varnel5::DialogScrapbook const& b) {
                    return b.GetTrophyButton() && b.GetTrophyButton()->IsVisible();
                }
                : c.visit == BOOK_ON_SECOND_PLACE ? [](Varnel5::DialogScrapbook const& b) {
                    return b.GetKeepsake(1) && b.GetKeepsake(1)->IsVisible();
                }
                : [](Varnel5::DialogScrapbook const&) { return true; };
            ASSERT_TRUE(BookShows(attic, shows)) << "the book never shows what is asked of it";
        }
        // This first click picks the keepsake, so that the fail click on the same spot is the
        // second one, which asks for the replay.
        if (c.visit == BOOK_ON_SECOND_PLACE)
            bookClick(*attic);
        if (c.visit == BOOK_OPEN) {
            SceneAttic::g_SelectedKeepsakeName = "BIK";
            SceneAttic::g_SelectedLocationRoundNumber = 1;
        }
        // Taken after the last step of preparation, so any difference later comes from the failed
        // exit alone.
        std::string const before = Look(attic);

        c.fail(*attic);
        // Exactly one box shows that the click really tried to make the scene, and tried once. A
        // click that was simply ignored would give 0 and also leave the attic unchanged.
        EXPECT_EQ(TakeBoxesOfMissingDescriptions(), 1);
        EXPECT_EQ(manager->GetNextScene(), nullptr);
        for (std::string const& name : c.unbuilt)
            EXPECT_EQ(ScenesNamed(name + "_UNBUILT"), 0);
        EXPECT_EQ(Look(attic), before) << "the attic as it was";
        EXPECT_EQ(BoxSays(attic), c.says);

        // The message box is still up at this point, so this also shows that it does not block the
        // next way out.
        c.then(*attic);
        ForgetOwed();
        // Reported without an ASSERT, which would return from the test and drop the remaining
        // rows. Moving on is fine because each row starts with its own rebuild.
        if (!manager->GetNextScene()) {
            ADD_FAILURE() << "the next way out is refused";
            continue;
        }
        EXPECT_EQ(manager->GetNextScene()->GetName(), c.next);
        EXPECT_EQ(ScenesNamed(c.next), 1);
    }
}

// With no main menu to be made the menu button still leads out: out of the game, if the player
// wants it, as the quit question does.
TEST_F(SceneAtticWayOutTest, WithNoMainMenuToMakeTheMenuButtonAsksWhetherToQuitTheGame)
{
    // Set before the rebuild for the same reason as in the table above: SetUp takes the
    // descriptions as they are at that moment.
    unbuilt = {"SCENE_SELECTION"};
    TearDown();
    SetUp();
    player->SetContainerOpened(1);
    SceneAttic* const attic = EnterAttic();
    ASSERT_NE(attic, nullptr);
    // The entry has to run its course first, or its own changes would make the later looks differ
    // from this one.
    Settle("the attic's entry");
    std::string const before = Look(attic);
    // No comes first and the attic is kept for the second pass, so declining must leave the menu
    // button able to ask again.
    for (char const* answer : {"BUTTON_NO", "BUTTON_YES"}) {
        SCOPED_TRACE(answer);
        SceneAttic::OnClickBack(attic, nullptr);
        EXPECT_EQ(TakeBoxesOfMissingDescriptions(), 1);
        ASSERT_EQ(BoxSays(attic), "No main menu: quit?");
        // The newest box is the last in the list, and that is the question just asked.
        Orv2::Dialog* const box = attic->GetDialogs().back();
        auto* const button = Orv2::CheckCast<Orv2::Button>(box->GetChild(answer, true));
        ASSERT_NE(button, nullptr);
        // Runs the button's own handler directly, with the button as its argument, so no mouse
        // position is involved.
        button->ExecuteMethod(button);
        // Gives the box time to go away before the attic's look is compared.
        Run(1000);
        // Still running after No, stopped after Yes. The std::string makes this a comparison of
        // text and not of two pointers.
        EXPECT_EQ(Orv2::Application::g_ApplicationRunning, answer == std::string("BUTTON_NO"));
        // The flag is global to the process, so the Yes pass must put it back or later tests would
        // start in an application that counts as stopped.
        Orv2::Application::g_ApplicationRunning = true;
        EXPECT_EQ(Look(attic), before);
        EXPECT_EQ(manager->GetNextScene(), nullptr);
    }
}

} // namespace
