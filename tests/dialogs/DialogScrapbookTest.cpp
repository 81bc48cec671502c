/*
 * Drives the scrapbook dialog and checks what its pages show, how they turn and where closing or
 * leaving leads. Player results that a test needs are set before Open(page, previous), and the
 * book is then worked through static click handlers, mouse messages or HandleCommand, which stands
 * for the commands the scripts send back. Calls() yields the script calls made since it was last
 * asked and forgets them, so asking once clears the way for the step being measured. The open page
 * and the attic's replay choice are static and can carry over between loop cases.
 */
#include "source/dialogs/DialogScrapbook.h"

#include "engine/core/Platform.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "tests/dialogs/ScrapbookTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

using Varnel5::DialogScrapbook;
using Varnel5::SceneAttic;
using BookFixture = ScrapbookTest::Fixture;

/// The calls that name the node, in order.
std::vector<std::string> Naming(std::vector<std::string> const& calls, std::string const& part)
{
    std::vector<std::string> found;
    std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                 [&part](std::string const& call) { return call.find(part) != std::string::npos; });
    return found;
}

TEST(DialogScrapbook, TabCommandsNameTheirPage)
{
    // The number after the prefix decides, whatever the prefix is, and leading zeros do not count:
    // "x013" is page 13. Zero stands for no page: it answers text without digits, numbers outside
    // 1 to 13, and digits too many for an integer, which must not wrap round to a real page.
    const struct { char const* command; int page; } cases[] = {
        {"tab_12", 12}, {"tab_1", 1}, {"x13", 13}, {"ICON_7", 7}, {"x013", 13},
        {"x0", 0}, {"x14", 0}, {"xy", 0}, {"", 0}, {"tab_", 0}, {"x99999999999999999999", 0},
    };
    for (auto const& c : cases)
        EXPECT_EQ(DialogScrapbook::ParseTabCommand(c.command), c.page) << c.command;
}

TEST(DialogScrapbook, StarFramesFollowTheBestScore)
{
    // The scores on both sides of each step are listed: 9 earns nothing, 10 to 12 give frame 0, 13
    // and 14 frame 1, 15 frame 2. A result of -1 means that no star is shown, not a frame to draw.
    const struct { int score, frame; } cases[] = {{0, -1}, {9, -1}, {10, 0}, {12, 0}, {13, 1}, {14, 1}, {15, 2}};
    for (auto const& c : cases)
        EXPECT_EQ(DialogScrapbook::StarFrame(c.score), c.frame) << c.score;
}

TEST_F(BookFixture, ALocationPageShowsCollectedKeepsakesWithTheirStarsAndSilhouettesOfTheRest)
{
    // Entry r - 1 is the score of round r. Round 1 stays one point short of the 10 that collects a
    // keepsake and round 5 scores nothing, so both must show silhouettes, while rounds 2 to 4
    // cover the three star frames.
    int const scores[] = {9, 10, 13, 15, 0};
    for (int r = 1; r <= 5; ++r)
        player->SetRoundScore(3, r, scores[r - 1]);
    ASSERT_TRUE(Open(3, 3));
    const struct { int round; bool keepsake; int frame; } cases[] = {
        {1, false, -1}, {2, true, 0}, {3, true, 1}, {4, true, 2}, {5, false, -1},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(book->GetKeepsake(c.round)->IsVisible(), c.keepsake) << c.round;
        EXPECT_EQ(book->GetSilhouette(c.round)->IsVisible(), !c.keepsake) << c.round;
        EXPECT_EQ(book->GetStar(c.round)->IsVisible(), c.frame >= 0) << c.round;
        if (c.frame >= 0)
            EXPECT_EQ(book->GetStar(c.round)->GetCurrentFrame(), c.frame) << c.round;
        EXPECT_EQ(book->GetKeepsake(c.round)->GetX(), 100.0f * c.round);
        EXPECT_EQ(book->GetStar(c.round)->GetY(), 300.0f);
        EXPECT_EQ(book->GetKeepsake(c.round)->GetCommand(), "KEEPSAKE_ICE_" + std::to_string(c.round));
    }
}

TEST_F(BookFixture, SilhouettesAreBrownShapesOfTheKeepsakeAtAThirdOfItsAlpha)
{
    ASSERT_TRUE(Open(3, 3));
    Varnel5::Keepsake* const silhouette = book->GetSilhouette(1);
    EXPECT_FLOAT_EQ(silhouette->GetColor().GetAlpha(), 0.3f);
    EXPECT_FALSE(silhouette->IsEnabled());
    Orv2::Image* const image = silhouette->GetImage();
    ASSERT_NE(image, nullptr);
    // Recolouring changes the picture's pixels, so a silhouette that shared the image with its
    // keepsake would turn the collected keepsake brown as well.
    ASSERT_NE(image, book->GetKeepsake(1)->GetImage()) << "a picture of its own";
    ASSERT_TRUE(image->Lock(true));
    unsigned int const* const pixels = image->GetPixelData();
    // The pitch counts bytes per row and a pixel takes four, so this is the row's length in
    // pixels. Adding it to x below reads the second row, which fails if width and pitch are
    // confused.
    int const pitch = image->GetFrame()->GetImageData()->GetPitch() / 4;
    // Each pixel takes the brown and keeps its own alpha: column 0 becomes 0xFF695A2E and column 1
    // 0x00695A2E. The brown is expected under transparent pixels too.
    for (int x = 0; x < 6; ++x) {
        // The keepsake's picture is transparent in every other column.
        unsigned int const expected = (x % 2 ? 0x00000000u : 0xFF000000u) | 0x695A2Eu;
        EXPECT_EQ(pixels[pitch + x], expected) << x;
    }
    image->Unlock();
}

TEST_F(BookFixture, LocationCountersShowWhatWasFoundThereOfWhatItHolds)
{
    for (int index : {1, 3})
        player->SpecialItemHasBeenFound(3, Varnel5::FI_TYPE_HINT, index);
    for (int index : {1, 2})
        player->SpecialItemHasBeenFound(3, Varnel5::FI_TYPE_CAMERA, index);
    for (int index : {1, 2, 3})
        player->SpecialItemHasBeenFound(3, Varnel5::FI_TYPE_EXPLODABLE, index);
    player->SpecialItemHasBeenFound(3, Varnel5::FI_TYPE_COLLECTABLE, 1);
    player->SpecialItemHasBeenFound(4, Varnel5::FI_TYPE_THERMOMETER, 1);  // another location's
    ASSERT_TRUE(Open(3, 3));
    // Totals are those of one location and do not depend on what was found. The thermometer stays
    // at "0" although one was found in location 4, which shows that finds of other locations are
    // left out.
    const struct { DialogScrapbook::eSpecialKind kind; char const* count; char const* total; } cases[] = {
        {DialogScrapbook::KIND_HINT, "2", "4"},
        {DialogScrapbook::KIND_THERMOMETER, "0", "2"},
        {DialogScrapbook::KIND_CAMERA, "2", "2"},
        {DialogScrapbook::KIND_EXPLODING_CANS, "3", "3"},
        {DialogScrapbook::KIND_PICTURE_FRAME, "1", "1"},
    };
    for (auto const& c : cases) {
        EXPECT_EQ(book->GetCountLabel(c.kind)->GetText(), c.count) << c.kind;
        EXPECT_EQ(book->GetTotalLabel(c.kind)->GetText(), c.total) << c.kind;
        EXPECT_TRUE(book->GetCountLabel(c.kind)->IsVisible()) << c.kind;
    }
}

TEST_F(BookFixture, TurningMovesTheTabsBetweenThePagesToTheOtherEdgeAndFadesOnlyThem)
{
    ASSERT_TRUE(Open(3, 3));
    // The second case turns back over the pages the first one turned, so the order matters: it
    // starts on page 8 only because the first ended there.
    const struct { int from, to; char const* flip; char const* fadedSide; char const* hiddenSide; } cases[] = {
        {3, 8, "flipRightPage", "BUTTON_TAB_LEFT_", "BUTTON_TAB_RIGHT_"},
        {8, 3, "flipLeftPage", "BUTTON_TAB_RIGHT_", "BUTTON_TAB_LEFT_"},
    };
    for (auto const& c : cases) {
        ASSERT_EQ(DialogScrapbook::g_CurrentScrapbookPage, static_cast<unsigned int>(c.from));
        Calls();
        // The second argument of GetTab picks the tab on the left edge. Going back from 8 to 3 the
        // wanted tab stands there; going on from 3 to 8 it still stands on the right.
        DialogScrapbook::OnTabClick(book, book->GetTab(c.to, c.to < c.from));
        std::vector<std::string> const calls = Calls();
        EXPECT_EQ(std::count(calls.begin(), calls.end(), c.flip), 1) << c.from;
        std::vector<std::string> faded;
        for (int n = 1; n <= 13; ++n) {
            // Tab 13 has a node name of its own with SHORT_ in it. Since Naming matches
            // substrings, the space after the name keeps the search for tab 1 from finding tabs 10
            // to 12.
            std::string const tab = (n == 13 ? std::string(c.fadedSide) + "SHORT_" : c.fadedSide) + std::to_string(n);
            if (!Naming(calls, "fadeIn " + tab + " ").empty())
                faded.push_back(std::to_string(n));
            bool const onLeft = n <= c.to;
            EXPECT_TRUE(book->GetTab(n, onLeft)->IsVisible()) << c.from << " -> " << c.to << ": tab " << n;
            EXPECT_FALSE(book->GetTab(n, !onLeft)->IsVisible()) << c.from << " -> " << c.to << ": tab " << n;
        }
        // Between pages 3 and 8 the tabs 4 to 8 change edges in either direction. Tab 3 stays on
        // the left both times, since 3 <= 3 and 3 <= 8, and must not fade.
        EXPECT_EQ(faded, (std::vector<std::string>{"4", "5", "6", "7", "8"})) << c.from << " -> " << c.to;
        EXPECT_EQ(DialogScrapbook::m_FirstChangedTab, 3u);
        EXPECT_EQ(DialogScrapbook::m_LastChangedTab, 8u);
        EXPECT_EQ(DialogScrapbook::g_CurrentScrapbookPage, static_cast<unsigned int>(c.to));
    }
}

TEST_F(BookFixture, OnlyTabsOfLocationsWithAWonRoundAndTheAppendixAreEnabled)
{
    // A location counts as won from a round score of 10: location 5 passes with exactly that,
    // location 6 fails with 9.
    player->SetRoundScore(5, 2, 10);
    player->SetRoundScore(6, 1, 9);
    ASSERT_TRUE(Open(1, 1));
    // Tab 1 is left out because it belongs to the open page and stands on the left edge. Tab 13,
    // the appendix, needs no won round.
    for (int n = 2; n <= 13; ++n) {
        bool const enabled = n == 5 || n == 13;
        EXPECT_EQ(book->GetTab(n, false)->IsEnabled(), enabled) << n;
        EXPECT_FLOAT_EQ(book->GetTabIcon(n)->GetColor().GetAlpha(), enabled ? 1.0f : 0.15f) << n;
    }
    EXPECT_TRUE(book->GetTab(1, true)->IsVisible());
    EXPECT_FALSE(book->GetTab(1, true)->IsEnabled()) << "the open page's tab";
}

TEST_F(BookFixture, TheReplayFlagFollowsTheCloseCommand)
{
    // The close button clears the flag, and the other two close commands set it. Each is run from
    // both starting values, because a command that merely left the flag alone would pass from one
    // of them.
    const struct { char const* command; bool before, after; } cases[] = {
        {DialogScrapbook::CMD_CLOSE_VIA_CLOSE_BUTTON, true, false},
        {DialogScrapbook::CMD_CLOSE_VIA_CLOSE_BUTTON, false, false},
        {DialogScrapbook::CMD_CLOSE, false, true},
        {DialogScrapbook::CMD_CLOSE, true, true},
        {DialogScrapbook::CMD_CLOSE_NO_BUTTON_UPDATE, false, true},
        {DialogScrapbook::CMD_CLOSE_NO_BUTTON_UPDATE, true, true},
    };
    EnterAttic();
    for (auto const& c : cases) {
        ASSERT_TRUE(Open(1, 1));
        SceneAttic::g_ClickedReplayButton = c.before;
        book->HandleCommand(c.command, nullptr);
        EXPECT_EQ(SceneAttic::g_ClickedReplayButton, c.after) << c.command << " after " << c.before;
        EXPECT_TRUE(book->IsClosing());
        Run(200);
    }
}

TEST_F(BookFixture, ABookClosedWhileAnotherSceneIsCurrentLeavesThatSceneAlone)
{
    // During the transition into a round the round is the current main scene.
    ASSERT_TRUE(Open(3, 3));
    for (char const* command : {DialogScrapbook::CMD_CLOSE, DialogScrapbook::CMD_CLOSE_VIA_CLOSE_BUTTON}) {
        book->HandleCommand(command, nullptr);
        Run(200);
    }
    // The round is still the main scene because the test never entered the attic; a close that
    // switched scenes without looking at the current one would show up here.
    EXPECT_EQ(manager->GetCurrentMainScene(), round);
}

TEST_F(BookFixture, LateCommandsOfAClosedBookLoadNothingOfItsFreedSection)
{
    EnterAttic();
    // After a turn to a higher page the title and icon come only with the scripts' commands.
    ASSERT_TRUE(Open(3, 3));
    DialogScrapbook::OnTabClick(book, book->GetTab(8, false));
    Orv2::Image* const icon = book->GetTitleIcon()->GetImage();
    book->HandleCommand(DialogScrapbook::CMD_CLOSE_NO_BUTTON_UPDATE, nullptr);
    // The round that starts frees the book's sections while the book still fades out.
    resources->UnloadSection(DialogScrapbook::SECTION_DIALOG_SCRAPBOOK);
    resources->UnloadSection(Varnel5::SECTION_SCENE_ATTIC);
    // Asking for a picture of a freed section could load it again, so a closing book has to ignore
    // each of these answers however late it comes.
    for (char const* command : {DialogScrapbook::CMD_DELAY_UPDATE_TITLE_AND_ICON, DialogScrapbook::CMD_DELAY_PAGE_ICON,
                                DialogScrapbook::CMD_DELAY_PAGE_TITLE,
                                DialogScrapbook::CMD_DELAY_CLOSE_BUTTON_ENABLED}) {
        book->HandleCommand(command, nullptr);
        Run(20);
    }
    for (char const* section : {DialogScrapbook::SECTION_DIALOG_SCRAPBOOK, Varnel5::SECTION_SCENE_ATTIC}) {
        for (auto const& entry : resources->GetSection(section)->GetObjects())
            EXPECT_FALSE(entry.second->IsLoaded()) << entry.first << " of " << section << " was loaded again";
    }
    EXPECT_EQ(book->GetTitleIcon()->GetImage(), icon);
    EXPECT_FALSE(book->GetCloseButton()->IsVisible());
    // What is still shown keeps its pictures and draws.
    Orv2::SmartPtr<Orv2::Graphics> const graphics(new Orv2::Graphics(nullptr));
    std::vector<std::string> missing;
    // A std::function rather than auto, because the lambda calls itself by name to walk the tree.
    // Hidden nodes and nodes that are no sprites are passed over together with their children.
    std::function<void(Orv2::GameNode*)> const draw = [&](Orv2::GameNode* node) {
        for (Orv2::GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
            auto* const sprite = Orv2::CheckCast<Orv2::Sprite>(child);
            if (!child->IsVisible() || !sprite)
                continue;
            if (!Orv2::CheckCast<Orv2::Label>(sprite) && !sprite->GetImageFrame())
                missing.push_back(sprite->ToStringShort());
            sprite->Render(graphics);
            draw(child);
        }
    };
    draw(book);
    EXPECT_EQ(missing, std::vector<std::string>());
}

TEST_F(BookFixture, OpeningWaitsForTheBookAloneNotForWhatWasQueuedBefore)
{
    // A location queued before the book, and a loader that has not started yet.
    resources->SetLoadingEnabled(false);
    resources->WaitingFor("scenegame_3_ICE");
    // Success alone does not prove a short wait, hence the clock: ending well under the bound of
    // 3000 shows that the queued location did not hold it up.
    unsigned int const start = Orv2::Platform::GetMilliseconds();
    EXPECT_TRUE(DialogScrapbook::WaitForSections(3000, 10));
    EXPECT_LT(Orv2::Platform::GetMilliseconds() - start, 1000u);
    EXPECT_FALSE(resources->WaitingFor(DialogScrapbook::SECTION_DIALOG_SCRAPBOOK));
}

TEST_F(BookFixture, AWaitPastItsBoundGivesUpWithADiagnostic)
{
    resources->SetLoadingEnabled(false);
    // The loader is off as in the test above, but a bound of 0 leaves no time to load, so the call
    // has to return false instead of waiting on.
    EXPECT_FALSE(DialogScrapbook::WaitForSections(0, 1));
    EXPECT_NE(Diagnostics().find("dialogscrapbook"), std::string::npos) << Diagnostics();
}

} // namespace

namespace {

TEST_F(BookFixture, TheAppendixShowsKeysPhotosAndTheGamesTotals)
{
    // Bonus rounds count from 0 and keys from 1, so completing round 2 lights key 3.
    player->SetBonusRoundCompleted(2);
    player->SpecialItemHasBeenFound(7, Varnel5::FI_TYPE_COLLECTABLE, 1);
    player->SpecialItemHasBeenFound(7, Varnel5::FI_TYPE_HINT, 2);
    ASSERT_TRUE(Open(13, 13));
    for (int key = 1; key <= 16; ++key)
        EXPECT_FLOAT_EQ(book->GetBonusKey(key)->GetColor().GetAlpha(), key == 3 ? 1.0f : 0.4f) << key;
    for (int photo = 1; photo <= 12; ++photo) {
        Orv2::OneFrameButton const* const frame = book->GetPictureFrame(photo);
        EXPECT_EQ(frame->IsEnabled(), photo == 7) << photo;
        EXPECT_FLOAT_EQ(frame->GetColor().GetAlpha(), photo == 7 ? 1.0f : 0.18f) << photo;
        // A missing photo needs a visible mask over it, while for the found one no mask at all is
        // as good as a hidden one.
        EXPECT_EQ(frame->GetMaskSprite() && frame->GetMaskSprite()->IsVisible(), photo != 7) << photo;
    }
    // The totals are twelve times those of a single location: 4 hints give 48, 2 thermometers 24,
    // 3 cans 36 and 1 picture frame 12. The counts cover the finds of the whole game.
    const struct { DialogScrapbook::eSpecialKind kind; char const* count; char const* total; } totals[] = {
        {DialogScrapbook::KIND_HINT, "1", "48"},          {DialogScrapbook::KIND_THERMOMETER, "0", "24"},
        {DialogScrapbook::KIND_CAMERA, "0", "24"},        {DialogScrapbook::KIND_EXPLODING_CANS, "0", "36"},
        {DialogScrapbook::KIND_PICTURE_FRAME, "1", "12"},
    };
    for (auto const& c : totals) {
        EXPECT_EQ(book->GetCountLabel(c.kind)->GetText(), c.count) << c.kind;
        EXPECT_EQ(book->GetTotalLabel(c.kind)->GetText(), c.total) << c.kind;
    }
    EXPECT_FALSE(book->GetKeepsake(1) && book->GetKeepsake(1)->IsVisible());

    // A found photo enlarges; the next press anywhere only hides it.
    DialogScrapbook::OnClickPictureFrame(book, book->GetPictureFrame(7));
    Orv2::Sprite const* const large = book->GetLargePictureFrame();
    ASSERT_TRUE(large->IsVisible());
    EXPECT_EQ(large->GetImage(), resources->GetImage("COLLECTABLE_" + std::string(Varnel5::g_LocationIdentifers[6]),
                                                     Orv2::SECTION_DEFAULT));
    EXPECT_EQ(large->GetX(), 341.0f);
    EXPECT_EQ(large->GetY(), 43.0f);
    // Not by a press in the same update, before a frame showed it.
    book->OnMouseLeftDown(Orv2::MouseMessageData(100.0f, 100.0f, Orv2::BitFlags_t<Orv2::eMouseState>(0u), false));
    EXPECT_TRUE(large->IsVisible());
    Frame(16);
    DialogScrapbook::OnClickPictureFrame(book, book->GetPictureFrame(7));
    EXPECT_FALSE(large->IsVisible());
    DialogScrapbook::OnClickPictureFrame(book, book->GetPictureFrame(2));
    EXPECT_FALSE(large->IsVisible()) << "a missing photo does not enlarge";
}

TEST_F(BookFixture, ASecondClickOnACollectedKeepsakeReplaysItsRound)
{
    // A player past the first container's key, whose attic takes Play.
    player->SetContainerOpened(1);
    player->SetRoundScore(3, 2, 12);
    player->SetRoundScore(3, 4, 15);
    EnterAttic();
    ASSERT_TRUE(Open(3, 3));
    Varnel5::Keepsake* const second = book->GetKeepsake(2);
    Varnel5::Keepsake* const fourth = book->GetKeepsake(4);
    // The book finds the keepsake under the pointer itself, so the helper sends a point just
    // inside the sprite's corner, converted to global coordinates.
    auto const press = [this](Orv2::Sprite const* at) {
        Orv2::Point_t<float> const global = at->ToGlobal(1.0f, 1.0f);
        book->OnMouseLeftDown(
            Orv2::MouseMessageData(global.x, global.y, Orv2::BitFlags_t<Orv2::eMouseState>(0u), false));
    };
    press(book->GetSilhouette(1));
    EXPECT_FALSE(book->GetKeepsake(1)->IsTinted()) << "an uncollected round cannot be picked";
    // The first press only picks: it tints the keepsake and records location name and round for
    // the attic. The book stays open until the picked one is pressed again.
    press(second);
    EXPECT_TRUE(second->IsTinted());
    EXPECT_EQ(SceneAttic::g_SelectedKeepsakeName.GetBytes(), "ICE");
    EXPECT_EQ(SceneAttic::g_SelectedLocationRoundNumber, 2);
    press(book->GetStar(4));
    EXPECT_FALSE(second->IsTinted());
    EXPECT_TRUE(fourth->IsTinted()) << "the star stands for its keepsake";
    EXPECT_FALSE(book->IsClosing());
    // Round 4 was picked through its star, and pressing the keepsake itself still counts as the
    // second press. Closing starts at once, but the scene of the round becomes current only during
    // the updates of Run.
    press(fourth);
    EXPECT_TRUE(book->IsClosing());
    EXPECT_EQ(player->GetAtticState(), Varnel5::ATTIC_REPLAY_FROM_SCRAPBOOK);
    EXPECT_TRUE(SceneAttic::g_ClickedReplayButton);
    Run(50);
    EXPECT_EQ(manager->GetCurrentMainScene()->GetName(), "ICE");
}

} // namespace

namespace {

TEST_F(BookFixture, OpeningShowsThePageWithoutTurningAndLetsTheScriptsEnableClosing)
{
    // The previous page differs from the opened one in the second and third cases, yet the book
    // must open directly without turning. With END_GAME_FINISHED it does not ask the script for
    // the close button, which stays hidden.
    const struct { unsigned int page, previous; int endGame; bool closeAsked; char const* title; } cases[] = {
        {1, 1, 0, true, "Location 1"},
        {7, 2, 0, true, "Location 7"},    // after a round of location 7
        {13, 7, 0, true, "Appendix"},     // after a bonus round
        {4, 4, Varnel5::SceneVignette::END_GAME_FINISHED, false, "Location 4"},
    };
    for (auto const& c : cases) {
        Varnel5::SceneVignette::g_EndGameType = c.endGame;
        Calls();
        ASSERT_TRUE(Open(c.page, c.previous));
        std::vector<std::string> const calls = Calls();
        for (char const* turn : {"flipRightPage", "flipLeftPage", "delayUpdateScrapbookTitleAndIcon"})
            EXPECT_EQ(std::count(calls.begin(), calls.end(), turn), 0) << c.page << ": " << turn;
        EXPECT_EQ(std::count(calls.begin(), calls.end(), "delayScrapbookCloseButtonEnabled"), c.closeAsked ? 1 : 0)
            << c.page;
        EXPECT_EQ(book->GetTitle()->GetText(), c.title);
        EXPECT_TRUE(book->GetTitle()->IsVisible()) << c.page;
        EXPECT_EQ(book->GetTitleIcon()->GetImage(),
                  resources->GetImage("ICON_" + std::to_string(c.page), DialogScrapbook::SECTION_DIALOG_SCRAPBOOK));
        EXPECT_FALSE(book->GetCloseButton()->IsVisible()) << "shown only when the script answers";
        EXPECT_EQ(DialogScrapbook::g_CurrentScrapbookPage, c.page);
        if (c.closeAsked) {
            book->HandleCommand(DialogScrapbook::CMD_DELAY_CLOSE_BUTTON_ENABLED, nullptr);
            EXPECT_TRUE(book->GetCloseButton()->IsVisible() && book->GetCloseButton()->IsEnabled());
        }
        round->RemoveDialog(book);
        Run(20);
    }
}

TEST_F(BookFixture, AfterATurnToAHigherPageTitleAndIconComeWithTheScriptsCommands)
{
    ASSERT_TRUE(Open(2, 2));
    // A turn to a higher page starts a chain: the click asks for delayUpdateScrapbookTitleAndIcon,
    // its answer asks for title and icon separately, and only their two answers fill them in and
    // show them. The test sends each answer by hand.
    DialogScrapbook::OnTabClick(book, book->GetTab(5, false));
    std::vector<std::string> calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "delayUpdateScrapbookTitleAndIcon"), 1);
    EXPECT_EQ(book->GetTurnDirection(), 0);
    EXPECT_FALSE(book->GetTitle()->IsVisible());
    book->HandleCommand(DialogScrapbook::CMD_DELAY_UPDATE_TITLE_AND_ICON, nullptr);
    calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "delayScrapbookPageTitle"), 1);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "delayScrapbookPageIcon"), 1);
    book->HandleCommand(DialogScrapbook::CMD_DELAY_PAGE_TITLE, nullptr);
    book->HandleCommand(DialogScrapbook::CMD_DELAY_PAGE_ICON, nullptr);
    EXPECT_EQ(book->GetTitle()->GetText(), "Location 5");
    EXPECT_TRUE(book->GetTitle()->IsVisible());
    EXPECT_EQ(book->GetTitleIcon()->GetImage(),
              resources->GetImage("ICON_5", DialogScrapbook::SECTION_DIALOG_SCRAPBOOK));
    EXPECT_TRUE(book->GetTitleIcon()->IsVisible());

    // Clicking the open page's tab changes nothing.
    DialogScrapbook::OnTabClick(book, book->GetTab(5, true));
    calls = Calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "flipLeftPage"), 0);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "flipRightPage"), 0);
}

TEST_F(BookFixture, TheGlowFollowsTheMouseFromKeepsakeToKeepsake)
{
    for (int r : {2, 4})
        player->SetRoundScore(3, r, 11);
    ASSERT_TRUE(Open(3, 3));
    // The result tells whether the glow has reached another keepsake. Moving within one gives
    // false, and so does moving off all of them, though that clears the glow.
    auto const move = [this](float x, float y) {
        return book->OnMouseMoved(Orv2::MouseMessageData(x, y, Orv2::BitFlags_t<Orv2::eMouseState>(0u), false));
    };
    auto const over = [this](int r) { return book->GetKeepsake(r)->ToGlobal(2.0f, 2.0f); };
    EXPECT_TRUE(move(over(2).x, over(2).y));
    EXPECT_TRUE(book->GetKeepsake(2)->IsHilighted());
    EXPECT_FALSE(move(over(2).x + 1.0f, over(2).y)) << "still on the same keepsake";
    EXPECT_TRUE(move(over(4).x, over(4).y));
    EXPECT_FALSE(book->GetKeepsake(2)->IsHilighted());
    EXPECT_TRUE(book->GetKeepsake(4)->IsHilighted());
    EXPECT_FALSE(move(5.0f, 590.0f));
    for (int r = 1; r <= 5; ++r)
        EXPECT_FALSE(book->GetKeepsake(r)->IsHilighted()) << r;
}

} // namespace

namespace {

TEST_F(BookFixture, TheTrophyButtonClosesTheBookAndLeavesForTheTrophyRoom)
{
    EnterAttic();
    ASSERT_TRUE(Open(13, 13));
    Orv2::OneFrameButton* const trophies = book->GetTrophyButton();
    ASSERT_NE(trophies, nullptr);
    EXPECT_TRUE(trophies->IsVisible());
    EXPECT_EQ(trophies->GetCommand(), DialogScrapbook::CMD_TROPHY_BUTTON);
    SceneTest::g_Log.clear();
    DialogScrapbook::OnButtonTrophyClick(book, trophies);
    EXPECT_TRUE(book->IsClosing());
    Run(100);
    EXPECT_EQ(manager->GetCurrentMainScene()->GetName(), DialogScrapbook::SCENE_TROPHY);
    EXPECT_TRUE(std::any_of(SceneTest::g_Log.begin(), SceneTest::g_Log.end(),
                            [](std::string const& entry) { return entry.rfind("TRANSITION_DEFAULT.", 0) == 0; }))
        << "through the default transition";
}

// The menu button stands below the open book: both may be clicked in one input update.
TEST_F(BookFixture, TheTrophyRoomAndTheMenuInOneUpdateLeaveTheAtticOnce)
{
    const struct {
        bool trophiesFirst;
        char const* scene;
    } cases[] = {{true, DialogScrapbook::SCENE_TROPHY}, {false, Varnel5::SCENE_SELECTION}};
    for (auto const& c : cases) {
        EnterAttic();
        auto* const attic = Orv2::CheckCast<SceneAttic>(manager->GetCurrentMainScene());
        ASSERT_NE(attic, nullptr);
        ASSERT_TRUE(Open(13, 13));
        // The second entry is the opposite of the first, so each case makes both clicks in its own
        // order. No update runs in between, so the first departure is still pending when the
        // second click comes.
        for (bool const trophies : {c.trophiesFirst, !c.trophiesFirst}) {
            if (trophies)
                DialogScrapbook::OnButtonTrophyClick(book, book->GetTrophyButton());
            else
                SceneAttic::OnClickBack(attic, nullptr);
        }
        ASSERT_NE(manager->GetNextScene(), nullptr) << c.scene;
        EXPECT_EQ(manager->GetNextScene()->GetName(), c.scene);
        auto const& scenes = manager->GetScenes();
        // Both names are counted together: a second click that added its own scene without
        // becoming the next one would still leave two here.
        EXPECT_EQ(std::count_if(scenes.begin(), scenes.end(),
                                [](Orv2::SmartPtr<Orv2::Scene> const& scene) {
                                    return scene->GetName() == DialogScrapbook::SCENE_TROPHY ||
                                           scene->GetName() == Varnel5::SCENE_SELECTION;
                                }),
                  1)
            << c.scene;
        // Each case needs a manager without a pending scene, so the fixture is rebuilt by hand.
        // Ending with SetUp leaves a live one for the TearDown that the test framework runs last.
        TearDown();
        SetUp();
    }
}

} // namespace
