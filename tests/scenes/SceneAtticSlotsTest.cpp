/*
 * Checks what the attic's slots show and offer for given round scores: keepsakes still to win,
 * stars, the flight to the scrapbook, the bonus round and the round a click starts. Each test
 * writes scores and flags into the player before EnterAttic, because the scene is staged from them
 * on entry. Scripts are recorded, not waited for: Calls() hands over what was called since it was
 * last read, and a test sends through HandleCommand the commands it wants answered at once.
 */
#include "source/scenes/SceneAttic.h"

#include "source/scenes/Keepsake.h"
#include "tests/scenes/AtticTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Varnel5::SceneAttic;

namespace {

class SceneAtticSlotsTest : public AtticTest::Fixture {};

TEST_F(SceneAtticSlotsTest, SlotsShowTheKeepsakesStillToWinAndTheStarsOfThoseWon)
{
    // One score for each slot, entry a being slot and round a + 1. A 9 leaves the keepsake in its
    // slot and 10 wins it, so 10 is the lowest winning score; 13 and 15 then raise the star's
    // frame to 1 and 2.
    const struct {
        int score;
        bool keepsake;
        int frame; // of the star; -1 for none
    } cases[] = {{9, true, -1}, {10, false, 0}, {13, false, 1}, {15, false, 2}};
    player->SetContainerOpened(1);
    for (std::size_t a = 0; a < 4; ++a)
        player->SetRoundScore(AtticTest::EntryLocation(1, int(a) + 1), AtticTest::EntryRound(1, int(a) + 1),
                              cases[a].score);
    player->SetAtticState(Varnel5::ATTIC_BROWSING);
    SceneAttic* const attic = EnterAttic();
    ASSERT_NE(attic, nullptr);
    std::vector<std::string> const calls = Calls();
    EXPECT_EQ(CountOf(calls, "showCompletedKeepsakeStar"), 3);
    for (int a = 0; a < 4; ++a) {
        SCOPED_TRACE(cases[a].score);
        Varnel5::Keepsake const* const keepsake = attic->GetKeepsake(a);
        ASSERT_NE(keepsake, nullptr);
        EXPECT_EQ(keepsake->IsVisible(), cases[a].keepsake);
        if (cases[a].keepsake) {
            EXPECT_FLOAT_EQ(keepsake->GetScaleX(), SceneAttic::SLOT_SCALE);
            EXPECT_EQ(keepsake->GetImage(),
                      resources->GetImage("KEEPSAKE_" + AtticTest::StoryEntry(1, a + 1) + "_SMALL", "sceneattic"));
        } else {
            // Reached only for a won slot, so the -1 of the first case is never compared with a
            // frame.
            EXPECT_EQ(attic->GetStar(a)->GetCurrentFrame(), cases[a].frame);
        }
        // The command ends in the slot's number counted from 1, after the keepsake's entry: the
        // first slot's is KEEPSAKE_LEM_1_1.
        EXPECT_EQ(attic->GetSmallButton(a)->GetCommand(),
                  "KEEPSAKE_" + AtticTest::StoryEntry(1, a + 1) + "_" + std::to_string(a + 1));
    }
}

TEST_F(SceneAtticSlotsTest, AKeepsakeWonFliesToTheScrapbookOnceAndTheFirstBringsItsTutorial)
{
    player->SetContainerOpened(1);
    Win(1, {12});
    player->SetCurrentContainerRound(1);
    SceneAttic* attic = EnterAttic();
    ASSERT_NE(attic, nullptr);
    std::vector<std::string> calls = Calls();
    EXPECT_TRUE(Has(calls, "sendKeepsakeToScrapbook node node node"));
    EXPECT_TRUE(Has(calls, "delayHowToPlayScrapbookDialog node"));
    EXPECT_TRUE(player->HasStarBeenShown(1, 1));
    ASSERT_NE(attic->GetFlyingKeepsake(), nullptr);
    EXPECT_TRUE(attic->GetFlyingKeepsake()->IsVisible());
    EXPECT_EQ(attic->GetFlyingKeepsake()->GetImage(), resources->GetImage("KEEPSAKE_LEM_1_SMALL", "sceneattic"));
    EXPECT_TRUE(attic->IsKeepsakeCollected());
    // The offered round moved on to the first slot still to win.
    EXPECT_EQ(player->GetCurrentContainerRound(), 2);
    EXPECT_EQ(SceneAttic::g_SelectedKeepsakeName.GetBytes(), "BIK");
    attic->HandleCommand(SceneAttic::CMD_DIALOG_SCRAPBOOK, nullptr);
    EXPECT_EQ(Tutorial(), "Your scrapbook.");
    EXPECT_TRUE(attic->GetScrapbookButton()->IsEnabled());

    // The next visit: the same keepsake stays in the book; a second one flies without tutorial.
    attic = EnterAttic();
    ASSERT_NE(attic, nullptr);
    // Round 1's star was marked as shown on the visit before, so nothing is new to fly.
    EXPECT_EQ(CountOf(Calls(), "sendKeepsakeToScrapbook"), 0);
    EXPECT_FALSE(attic->GetFlyingKeepsake()->IsVisible());
    Win(1, {12, 14});
    // Round 2 is the fresh win here: 14 in slot 2 with no star shown yet gives one flight, and the
    // tutorial is not repeated.
    player->SetCurrentContainerRound(2);
    attic = EnterAttic();
    ASSERT_NE(attic, nullptr);
    calls = Calls();
    EXPECT_EQ(CountOf(calls, "sendKeepsakeToScrapbook"), 1);
    EXPECT_EQ(CountOf(calls, "delayHowToPlayScrapbookDialog"), 0);
}

TEST_F(SceneAtticSlotsTest, TheFourthKeepsakeEndsTheContainerAndOffersItsBonusRound)
{
    player->SetContainerOpened(1);
    Win(1, {12, 12, 12, 12});
    // Rounds 1 to 3 count as already shown, which leaves the fourth keepsake as the only new one
    // on this visit.
    for (int r = 1; r <= 3; ++r)
        player->SetStarShown(AtticTest::EntryLocation(1, r), AtticTest::EntryRound(1, r));
    player->SetCurrentContainerRound(4);
    SceneAttic* const attic = EnterAttic();
    ASSERT_NE(attic, nullptr);
    std::vector<std::string> const calls = Calls();
    EXPECT_TRUE(Has(calls, "endOfContainerAnimSequence node 4 1 node"));
    EXPECT_TRUE(Has(calls, "delayPlayBonusButtonUpdate node node"));
    EXPECT_EQ(attic->GetCurrentRound(), SceneAttic::BONUS_ROUND);
    ASSERT_NE(attic->GetBonusButton(), nullptr);
    EXPECT_TRUE(attic->GetBonusButton()->IsVisible());
    // Visible but disabled at first: it becomes usable with CMD_ENABLE_BONUS_BUTTON, sent by hand
    // below.
    EXPECT_FALSE(attic->GetBonusButton()->IsEnabled());
    EXPECT_FALSE(attic->GetPlayButton()->IsVisible());
    attic->HandleCommand(SceneAttic::CMD_ENABLE_BONUS_BUTTON, nullptr);
    EXPECT_TRUE(attic->GetBonusButton()->IsEnabled());
    attic->HandleCommand(SceneAttic::CMD_START_BONUS_GAME, nullptr);
    ASSERT_NE(manager->GetNextScene(), nullptr);
    EXPECT_EQ(manager->GetNextScene()->GetName(), "COR");
}

TEST_F(SceneAtticSlotsTest, AClickOnAnotherSlotSelectsItAndOnTheSelectedOneStartsItsRound)
{
    player->SetContainerOpened(1);
    Win(1, {12});
    player->SetStarShown(1, 1);
    SceneAttic* const attic = EnterAttic();
    ASSERT_NE(attic, nullptr);
    ASSERT_EQ(player->GetCurrentContainerRound(), 2);
    // Drops the calls made on entry, so that the count of fadeConsoleTitle below covers the click
    // alone.
    Calls();

    // Button index 2 is round 3, while round 2 is selected: the click moves the selection, keeps 2
    // as the previous round and starts nothing.
    SceneAttic::OnClickKeepsake(attic, attic->GetSmallButton(2));
    EXPECT_EQ(manager->GetNextScene(), nullptr);
    EXPECT_EQ(player->GetCurrentContainerRound(), 3);
    EXPECT_EQ(player->GetPreviousContainerRound(), 2);
    EXPECT_EQ(SceneAttic::g_SelectedKeepsakeName.GetBytes(), "ICE");
    EXPECT_EQ(attic->GetTitleDirection(), 1);
    EXPECT_TRUE(SceneAttic::g_HasSelectedKeepsakeChanged);
    EXPECT_EQ(CountOf(Calls(), "fadeConsoleTitle"), 1);
    Frame(16);
    // The click only flags the change; the next frame takes the flag down, and the big button is
    // then that of slot index 2.
    EXPECT_FALSE(SceneAttic::g_HasSelectedKeepsakeChanged);
    EXPECT_TRUE(attic->GetBigButton(2)->IsVisible());
    EXPECT_FALSE(attic->GetBigButton(1)->IsVisible());

    SceneAttic::OnClickKeepsake(attic, attic->GetBigButton(2));
    ASSERT_NE(manager->GetNextScene(), nullptr);
    EXPECT_EQ(manager->GetNextScene()->GetName(), "ICE");
}

// A players file edited, damaged or written by another version may name a container the rounds
// won disagree with: the attic works the container out again, and its slots follow it.
TEST_F(SceneAtticSlotsTest, TheSlotsAreThoseOfTheContainerWorkedOutNotOfTheOneTheFileNames)
{
    for (int const saved : {16, 3}) {
        SCOPED_TRACE(saved);
        player->SetContainerOpened(1);
        Win(1, {12});
        player->SetStarShown(1, 1);
        player->SetCurrentContainer(saved);
        SceneAttic* const attic = EnterAttic();
        ASSERT_NE(attic, nullptr);
        ASSERT_EQ(player->GetCurrentContainer(), 1);
        attic->HandleCommand(SceneAttic::CMD_DELAY_SELECTED_KEEPSAKE, nullptr);
        for (int a = 0; a < SceneAttic::NUM_SLOTS; ++a) {
            std::string const entry = AtticTest::StoryEntry(1, a + 1);
            ASSERT_NE(attic->GetSmallButton(a), nullptr) << a;
            EXPECT_EQ(attic->GetSmallButton(a)->GetCommand(), "KEEPSAKE_" + entry + "_" + std::to_string(a + 1));
            ASSERT_NE(attic->GetKeepsake(a), nullptr) << a;
            EXPECT_EQ(attic->GetKeepsake(a)->GetName(), "KEEPSAKE_" + entry);
        }
        EXPECT_TRUE(attic->GetKeepsake(1)->IsVisible());
        // The offered second slot is selected: its big button plays the first container's round.
        SceneAttic::OnClickKeepsake(attic, attic->GetBigButton(1));
        ASSERT_NE(manager->GetNextScene(), nullptr);
        EXPECT_EQ(manager->GetNextScene()->GetName(), "BIK");
        // Each saved value needs a player without the progress of the one before. The pair is
        // called by hand and ends with SetUp, so the framework's own TearDown finds a fixture that
        // is set up.
        TearDown();
        SetUp();
    }
}

} // namespace
