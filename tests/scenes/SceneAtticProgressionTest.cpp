#include "source/scenes/SceneAttic.h"

#include "engine/sprite/Button.h"
#include "source/scenes/Keepsake.h"
#include "source/scenes/SceneTransitionTitle.h"
#include "tests/scenes/AtticScriptedTestData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Varnel5::SceneAttic;

namespace {

class SceneAtticProgressionTest : public AtticScripted::Fixture {
protected:
    /// A new visit, as after a round: every wait of the visit before is over with it.
    SceneAttic* Visit(std::string const& step)
    {
        SceneAttic* const attic = EnterAttic();
        Settle(step);
        return attic;
    }

    /// Play starts the offered round; the round is played through its title card and won
    /// with that score, as the round leaves it in the player's progress.
    void PlayAndWin(SceneAttic* attic, std::string const& location, int container, int slot, int score)
    {
        ASSERT_TRUE(attic->GetPlayButton()->IsVisible() && attic->GetPlayButton()->IsEnabled()) << location;
        SceneAttic::OnClickPlay(attic, attic->GetPlayButton());
        ASSERT_NE(manager->GetNextScene(), nullptr) << location;
        EXPECT_EQ(manager->GetNextScene()->GetName(), location);
        // The title card waits for a click pressed once it shows, which counts once the round
        // has loaded.
        ASSERT_NE(Orv2::CheckCast<Varnel5::SceneTransitionTitle>(manager->GetTransition()), nullptr);
        // The round's sections load on the loader's thread, in real time.
        for (int waited = 0; waited < AtticScripted::ANSWER_BOUND_MS && manager->GetTransition();
             waited += AtticScripted::FRAME_MS) {
            if (auto* const card = Orv2::CheckCast<Varnel5::SceneTransitionTitle>(manager->GetTransition()))
                card->OnMouseLeftDown(Mouse(400.0f, 300.0f));
            Frame(AtticScripted::FRAME_MS);
            Orv2::Platform::Sleep(AtticScripted::FRAME_MS);
        }
        ASSERT_EQ(manager->GetTransition(), nullptr) << "the round " << location << " never started";
        ASSERT_NE(manager->GetCurrentMainScene(), nullptr);
        EXPECT_EQ(manager->GetCurrentMainScene()->GetName(), location);
        // What the attic left owed to itself ends with it.
        ForgetOwed();
        Calls();
        AtticScripted::g_Received.clear();
        player->SetRoundScore(AtticTest::EntryLocation(container, slot), AtticTest::EntryRound(container, slot),
                              score);
    }

    static bool Usable(Orv2::Button const* button)
    {
        return button && button->IsVisible() && button->IsEnabled();
    }
};

TEST_F(SceneAtticProgressionTest, ANewPlayersFirstContainerIsPlayedThroughWithoutAWaitThatNeverEnds)
{
    // A new player: the first container is staged, the key on the cursor.
    SceneAttic* attic = Visit("the first visit");
    ASSERT_NE(attic, nullptr);
    EXPECT_EQ(Tutorial(), "Dust the trunk.");
    ASSERT_TRUE(attic->GetCursorKey() && attic->GetCursorKey()->IsVisible());
    EXPECT_FALSE(attic->IsPlayAllowed());

    // The key opens the container; its keepsakes pop out and the second tutorial follows.
    float const x = AtticTest::ContainerX(0) + 20.0f;
    float const y = AtticTest::CONTAINER_Y + 20.0f;
    EXPECT_TRUE(attic->OnMouseLeftDown(Mouse(x, y)));
    std::vector<std::string> calls = Settle("the container's opening");
    EXPECT_TRUE(Has(calls, "delayHowToPlayKeepsakeButtonsDialog node"));
    EXPECT_TRUE(player->IsContainerOpened(1));
    EXPECT_EQ(Tutorial(), "Pick a keepsake.");
    EXPECT_TRUE(attic->IsPlayAllowed());
    EXPECT_EQ(attic->GetContainer(0)->GetCurrentFrame(), 1);
    EXPECT_TRUE(Usable(attic->GetPlayButton()));
    EXPECT_EQ(SceneAttic::g_SelectedKeepsakeName.GetBytes(), "LEM");

    // Round 1 won: its keepsake flies from its slot to the scrapbook, which then is shown.
    PlayAndWin(attic, "LEM", 1, 1, 12);
    attic = Visit("the first keepsake's flight");
    ASSERT_NE(attic, nullptr);
    EXPECT_TRUE(player->HasStarBeenShown(1, 1));
    ASSERT_NE(attic->GetFlyingKeepsake(), nullptr);
    EXPECT_FALSE(attic->GetFlyingKeepsake()->IsVisible());
    EXPECT_EQ(Tutorial(), "Your scrapbook.");
    EXPECT_TRUE(Usable(attic->GetScrapbookButton()));
    EXPECT_EQ(SceneAttic::g_SelectedKeepsakeName.GetBytes(), "BIK");
    EXPECT_TRUE(Usable(attic->GetPlayButton()));

    // The scrapbook opens on the first location's page, with the keepsake won and its star,
    // and closes by its button once the book has enabled it.
    SceneAttic::OnClickScrapbook(attic, attic->GetScrapbookButton());
    calls = Settle("the scrapbook's opening");
    EXPECT_TRUE(Has(calls, "delayScrapbookCloseButtonEnabled node"));
    EXPECT_TRUE(attic->IsScrapbookShown());
    auto const* const book = Orv2::CheckCast<Varnel5::DialogScrapbook>(attic->GetScrapbook());
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(Varnel5::DialogScrapbook::g_CurrentScrapbookPage, 1u);
    ASSERT_NE(book->GetKeepsake(1), nullptr);
    EXPECT_TRUE(book->GetKeepsake(1)->IsVisible());
    ASSERT_NE(book->GetStar(1), nullptr);
    EXPECT_TRUE(book->GetStar(1)->IsVisible());
    EXPECT_TRUE(attic->GetDim()->IsVisible());
    CloseScrapbookByItsButton(attic);
    Settle("the scrapbook's closing");
    EXPECT_FALSE(attic->IsScrapbookShown());
    EXPECT_TRUE(Usable(attic->GetScrapbookButton()));
    EXPECT_TRUE(Usable(attic->GetPlayButton()));

    // Rounds 2 to 4 won: the fourth ends the container and offers its bonus round.
    PlayAndWin(attic, "BIK", 1, 2, 15);
    attic = Visit("the second keepsake");
    ASSERT_NE(attic, nullptr);
    PlayAndWin(attic, "ICE", 1, 3, 10);
    attic = Visit("the third keepsake");
    ASSERT_NE(attic, nullptr);
    std::string const fourth = Varnel5::g_LocationIdentifers[3];
    EXPECT_EQ(SceneAttic::g_SelectedKeepsakeName.GetBytes(), fourth);
    PlayAndWin(attic, fourth, 1, 4, 13);
    attic = Visit("the end of the container");
    ASSERT_NE(attic, nullptr);
    EXPECT_EQ(attic->GetCurrentRound(), SceneAttic::BONUS_ROUND);
    EXPECT_TRUE(Usable(attic->GetBonusButton()));
    EXPECT_FALSE(attic->GetPlayButton()->IsVisible());
    for (int a = 0; a < SceneAttic::NUM_SLOTS; ++a)
        EXPECT_FALSE(attic->GetKeepsake(a) && attic->GetKeepsake(a)->IsVisible()) << a;

    SceneAttic::OnClickScrapbook(attic, attic->GetScrapbookButton());
    Settle("the scrapbook's opening before the bonus round");
    CloseScrapbookByItsButton(attic);
    Settle("the scrapbook's closing before the bonus round");
    EXPECT_TRUE(Usable(attic->GetBonusButton()));
    EXPECT_TRUE(attic->OnMouseLeftDown(Mouse(attic->GetBonusButton()->GetX() + 10.0f,
                                             attic->GetBonusButton()->GetY() + 10.0f)));
    ASSERT_NE(manager->GetNextScene(), nullptr);
    EXPECT_EQ(manager->GetNextScene()->GetName(), "COR");
}

} // namespace
