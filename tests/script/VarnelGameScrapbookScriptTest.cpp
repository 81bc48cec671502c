/*
 * Checks the script behind the scrapbook dialog: the delayed commands it sends to the dialog, the
 * fades of what a page shows, and the page turn picture. Tests run script calls, step frames of 10
 * ms and then read the recorded commands or the visibility and alpha of a node. The table tests
 * keep one scene for their rows, so the state a row leaves, including the alpha an object had
 * before its fade, carries over to the next row about that object.
 */
#include "tests/script/AtticSceneFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using RoundScript::g_Answers;

namespace {

using VarnelGameScrapbookScript = AtticScript::AtticSceneFixture;
using AtticScript::QUIET_MS;

} // namespace

TEST_F(VarnelGameScrapbookScript, EachAnswerComesOnceFromTheDialogInItsTime)
{
    // A missing title or icon does not hold back the command, since the dialog is both its target
    // and its sender. Without a dialog nothing is sent. The last row also covers the fades and
    // page flips, which are to stay silent even with their nodes present.
    const struct {
        char const* call;
        std::vector<AtticScript::Expected> answers;
    } cases[] = {
        {"delayUpdateScrapbookTitleAndIcon(DIALOG)",
         {{"DIALOG_SCRAPBOOK <- DelayUpdateScrapbookTitleAndIcon from DIALOG_SCRAPBOOK", 300}}},
        {"delayScrapbookPageTitle(PAGE_TITLE, DIALOG)",
         {{"DIALOG_SCRAPBOOK <- DelayScrapbookPageTitle from DIALOG_SCRAPBOOK", 100}}},
        {"delayScrapbookPageIcon(TITLE_ICON, DIALOG)",
         {{"DIALOG_SCRAPBOOK <- DelayScrapbookPageIcon from DIALOG_SCRAPBOOK", 100}}},
        {"delayScrapbookCloseButtonEnabled(DIALOG)",
         {{"DIALOG_SCRAPBOOK <- DelayScrapbookCloseButtonEnabled from DIALOG_SCRAPBOOK", 800}}},
        {"delayScrapbookPageTitle(nil, DIALOG)",
         {{"DIALOG_SCRAPBOOK <- DelayScrapbookPageTitle from DIALOG_SCRAPBOOK", 100}}},
        {"delayScrapbookPageIcon(nil, DIALOG)",
         {{"DIALOG_SCRAPBOOK <- DelayScrapbookPageIcon from DIALOG_SCRAPBOOK", 100}}},
        {"delayScrapbookPageTitle(PAGE_TITLE, nil) delayUpdateScrapbookTitleAndIcon(nil)"
         " delayScrapbookCloseButtonEnabled(nil) fadeInOnScrapbook(nil, 150) fadeOutOnScrapbook(nil, 150)"
         " fadeInOnScrapbook(SILHOUETTE_2, 150) fadeOutOnScrapbook(BONUS_KEY_3, 275) flipRightPage() flipLeftPage()",
         {}},
    };
    for (auto const& c : cases) {
        g_Answers.clear();
        ASSERT_EQ(Run(c.call), "none") << c.call;
        AtticScript::ExpectAnswers(RunTimed(QUIET_MS), c.call, c.answers);
    }
}

/// A page refresh fades out all a page can show, then fades in, or shows at once, what the
/// new page shows: each object ends as the last request about it says.
TEST_F(VarnelGameScrapbookScript, AnObjectEndsAsTheLastRequestAboutItSays)
{
    // An object must return to the alpha it had before fading, not to the one a running fade
    // happens to pass through. SILHOUETTE_2 starts at 0.3, and the fourth row leaves it hidden at
    // 0; the ninth row fades it in without setting an alpha, turns it out and in again at 250 ms,
    // and still expects 0.3. An alpha set by the page after the request overrides the fade.
    const struct {
        char const* what;
        std::vector<std::pair<int, char const*>> steps; // at ms after the first, run
        char const* node;
        bool shown;
        float alpha;
    } cases[] = {
        {"faded in to the alpha the page gave it",
         {{0, "fadeInOnScrapbook(SILHOUETTE_2, 150)"}},
         "SILHOUETTE_2", true, 0.3f},
        {"faded out",
         {{0, "keyOfABonusNotWon() fadeOutOnScrapbook(BONUS_KEY_3, 150)"}},
         "BONUS_KEY_3", false, 0.0f},
        {"faded out, then in by the same refresh",
         {{0, "fadeOutOnScrapbook(PAGE_TITLE, 275) fadeInOnScrapbook(PAGE_TITLE, 275)"}},
         "PAGE_TITLE", true, 1.0f},
        {"faded in, then out before it showed",
         {{0, "fadeInOnScrapbook(SILHOUETTE_2, 275) fadeOutOnScrapbook(SILHOUETTE_2, 150)"}},
         "SILHOUETTE_2", false, 0.0f},
        {"asked to fade out, then shown at once by the page",
         {{0, "fadeOutOnScrapbook(PICTURE_FRAME_7, 150) PICTURE_FRAME_7:setAlpha(0.18)"
              " PICTURE_FRAME_7:setVisible(true)"}},
         "PICTURE_FRAME_7", true, 0.18f},
        {"asked to fade out, then given another alpha by the page",
         {{0, "keyOfABonusNotWon() fadeOutOnScrapbook(BONUS_KEY_3, 150) BONUS_KEY_3:setAlpha(1)"}},
         "BONUS_KEY_3", true, 1.0f},
        {"faded out, then in again at the alpha it had",
         {{0, "keyOfABonusNotWon() fadeOutOnScrapbook(BONUS_KEY_3, 150)"},
          {1000, "fadeInOnScrapbook(BONUS_KEY_3, 150)"}},
         "BONUS_KEY_3", true, 0.4f},
        {"faded out, then given a new alpha and faded in",
         {{0, "keyOfABonusNotWon() fadeOutOnScrapbook(BONUS_KEY_3, 150)"},
          {1000, "BONUS_KEY_3:setAlpha(1) fadeInOnScrapbook(BONUS_KEY_3, 150)"}},
         "BONUS_KEY_3", true, 1.0f},
        {"turned again while fading in",
         {{0, "fadeInOnScrapbook(SILHOUETTE_2, 150)"},
          {250, "fadeOutOnScrapbook(SILHOUETTE_2, 150) fadeInOnScrapbook(SILHOUETTE_2, 150)"}},
         "SILHOUETTE_2", true, 0.3f},
        {"turned again while fading out",
         {{0, "fadeOutOnScrapbook(PAGE_TITLE, 150)"}, {250, "fadeInOnScrapbook(PAGE_TITLE, 150)"}},
         "PAGE_TITLE", true, 1.0f},
        {"a turn to a higher page: the title's fade-out yields to its delayed heading",
         {{0, "fadeOutOnScrapbook(PAGE_TITLE, 275) delayUpdateScrapbookTitleAndIcon(DIALOG)"},
          {300, "delayScrapbookPageTitle(PAGE_TITLE, DIALOG) delayScrapbookPageIcon(TITLE_ICON, DIALOG)"}},
         "PAGE_TITLE", true, 1.0f},
        {"the icon, hidden at once by the refresh, comes with its heading",
         {{0, "TITLE_ICON:setVisible(false) delayScrapbookPageIcon(TITLE_ICON, DIALOG)"}},
         "TITLE_ICON", true, 1.0f},
    };
    // Puts the key in a known state, visible at 0.4, for the rows that begin with it, whatever the
    // previous row did to it.
    ASSERT_EQ(Run("function keyOfABonusNotWon() BONUS_KEY_3:setVisible(true) BONUS_KEY_3:setAlpha(0.4) end"), "none");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        Orv2::Sprite const* const node = Child(c.node);
        int elapsed = 0;
        for (auto const& [at, code] : c.steps) {
            // Step times count from the first step, so just the difference is run: for steps at 0
            // and 1000 that is no frame, then 100 frames. Steps have to be listed in rising order,
            // as a negative difference runs nothing.
            RunFor(at - elapsed);
            elapsed = at;
            ASSERT_EQ(Run(code), "none") << code;
        }
        RunFor(2000);
        // An object that has faded out must be hidden as well as transparent, so both are
        // compared.
        EXPECT_EQ(node->IsVisible(), c.shown);
        EXPECT_NEAR(node->GetColor().GetAlpha(), c.alpha, 1e-4f);
    }
}

TEST_F(VarnelGameScrapbookScript, AFadeInWaitsForItsDelay)
{
    ASSERT_EQ(Run("SILHOUETTE_2:setAlpha(0.3) fadeInOnScrapbook(SILHOUETTE_2, 275)"
                  " PAGE_TITLE:setAlpha(1) PAGE_TITLE:setVisible(true) fadeInOnScrapbook(PAGE_TITLE, 150)"),
              "none");
    Orv2::Sprite const* const silhouette = Child("SILHOUETTE_2");
    Orv2::Sprite const* const title = Child("PAGE_TITLE");
    // The title was visible at alpha 1 before the call. It has to drop to 0 before a frame runs,
    // or the new text would flash up during the delay.
    EXPECT_EQ(title->GetColor().GetAlpha(), 0.0f) << "a shown object with a new text waits unseen";
    // 250 ms lies between the two delays: the title, due at 150, has begun to appear, while the
    // silhouette, due at 275, has not.
    RunFor(250);
    EXPECT_FALSE(silhouette->IsVisible()) << "the left half comes 125 ms after the right";
    EXPECT_GT(title->GetColor().GetAlpha(), 0.0f);
    RunFor(500);
    EXPECT_TRUE(silhouette->IsVisible());
}

TEST_F(VarnelGameScrapbookScript, ThePageTurnPictureShowsWhileTheLeafTurns)
{
    // The rows form a sequence. Two turns use the dialog's own picture, the third row removes it,
    // and the fourth must then manage without it.
    const struct {
        char const* call;
        bool ownPicture; // else a passing one stands in, under the dialog
    } cases[] = {
        {"flipRightPage()", true},
        {"flipLeftPage()", true},
        {"PAGE_FLIP:removeFromParent()", true},
        {"flipLeftPage()", false},
    };
    for (auto const& c : cases) {
        ASSERT_EQ(Run(c.call), "none") << c.call;
        // The removal row does not begin with "flip", so it gets one frame to take effect and
        // skips the checks for a turn.
        if (std::string(c.call).find("flip") != 0) {
            Frame();
            continue;
        }
        RunFor(100);
        Orv2::Sprite const* const flip = Child("PAGE_FLIP");
        ASSERT_NE(flip, nullptr) << c.call;
        EXPECT_TRUE(flip->IsVisible()) << c.call;
        EXPECT_EQ(flip->GetParent(), Child("DIALOG_SCRAPBOOK")) << c.call;
        RunFor(1000);
        // The dialog's own picture stays in the scene and is hidden after the turn. The passing
        // one leaves the tree and may be destroyed by then, so it is looked up again by name and
        // the earlier pointer is not used.
        if (c.ownPicture) {
            EXPECT_FALSE(flip->IsVisible()) << c.call;
        } else {
            EXPECT_EQ(Child("PAGE_FLIP"), nullptr) << c.call;
        }
    }
    EXPECT_TRUE(g_Answers.empty());
}
