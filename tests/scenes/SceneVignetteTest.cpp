/*
 * Tests the story pages shown before and after the game. The static g_EndGameType selects the
 * page: 1 to 3 are the opening, 4 to 7 the closing, and other values show none. Activation may set
 * or ignore it depending on the player's progress, UpdateVignette turns it into a page with a
 * continue button, and the button's command moves it on or leaves the scene. Because that value
 * outlives every scene, each test sets it before entering or before updating the page.
 */
#include "source/scenes/SceneVignette.h"

#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMedium.h"
#include "tests/scenes/TrophyVignetteTestData.h"

#include <gtest/gtest.h>

using Varnel5::SceneVignette;

namespace {

// Saves and restores the static page type around each test, so that no value leaks into a test
// that runs later.
class SceneVignetteTest : public TrophyVignetteTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        m_SavedType = SceneVignette::g_EndGameType;
    }
    void TearDown() override
    {
        SceneVignette::g_EndGameType = m_SavedType;
        Fixture::TearDown();
    }

    /// A player who has begun the story, so that activation shows no page by itself.
    void BeginStory() { player->SetRoundScore(1, 1, 10); }
    SceneVignette* EnterVignettes() { return Enter<SceneVignette>(Varnel5::SCENE_VIGNETTE); }
    /// The continue button pressed as a click fires it.
    static void Continue(SceneVignette* scene)
    {
        // Calls the click handler directly and so skips the rule that a frame must have shown the
        // button. Tests of that rule use Press at a screen point instead.
        SceneVignette::OnVignetteClicked(scene, scene->GetContinueButton());
    }
    /// The open message box named name; null without one.
    static Varnel5::DialogMedium* Box(Orv2::Scene const* scene, std::string const& name)
    {
        return Orv2::CheckCast<Varnel5::DialogMedium>(scene->GetDialog(name));
    }

private:
    int m_SavedType = 0;
};

TEST_F(SceneVignetteTest, EachEndGameTypeShowsItsPage)
{
    // An opening page has the page before it behind, so it can fade in over that one; page 1 has
    // none. A closing page has its own picture behind. Only type 3 changes by being shown: it
    // falls to 0, as the opening is over once its last page is up.
    const struct {
        int type;
        char const* page;
        char const* behind;  // null: the scene's own picture is left as it was
        char const* command;
        int typeAfter;
    } cases[] = {
        {1, "OPENING_VIGNETTE_1", nullptr, "Show_Opening_Vignette_2", 1},
        {2, "OPENING_VIGNETTE_2", "OPENING_VIGNETTE_1", "Show_Opening_Vignette_3", 2},
        {3, "OPENING_VIGNETTE_3", "OPENING_VIGNETTE_2", "Show_Attic", 0},
        {4, "CLOSING_VIGNETTE_1", "CLOSING_VIGNETTE_1", "ClosingVignette_2", 4},
        {5, "CLOSING_VIGNETTE_2", "CLOSING_VIGNETTE_2", "ClosingVignette_3", 5},
        {6, "CLOSING_VIGNETTE_3", "CLOSING_VIGNETTE_3", "ClosingVignette_4", 6},
        {7, "CLOSING_VIGNETTE_4", "CLOSING_VIGNETTE_4", "ClosingVignette_5", 7},
    };
    // Without a begun story, activation would show opening page 1 by itself, and the effect of
    // UpdateVignette could not be told apart.
    BeginStory();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.type);
        // Entering with 0 shows no page, so whatever appears afterwards comes from the type set
        // below.
        SceneVignette::g_EndGameType = 0;
        SceneVignette* const scene = EnterVignettes();
        ASSERT_NE(scene, nullptr);
        ASSERT_EQ(scene->GetBackground(), nullptr);
        SceneVignette::g_EndGameType = c.type;
        scene->UpdateVignette();
        ASSERT_NE(scene->GetBackground(), nullptr);
        EXPECT_EQ(scene->GetBackground()->GetImage(), VignetteImage(c.page));
        EXPECT_EQ(scene->GetImage(), c.behind ? VignetteImage(c.behind) : nullptr);
        Orv2::Button const* const button = scene->GetContinueButton();
        EXPECT_EQ(button->GetCommand(), c.command);
        EXPECT_EQ(button->GetImage(), VignetteImage(SceneVignette::IMAGE_CONTINUE));
        EXPECT_FLOAT_EQ(button->GetX(), 692.0f);
        EXPECT_FLOAT_EQ(button->GetY(), 502.0f);
        // The button lies in front of its page, both the scene's last children.
        EXPECT_EQ(button->GetParent(), scene);
        EXPECT_EQ(Orv2::GameTree::GetSiblingBefore(const_cast<Orv2::Button*>(button)), scene->GetBackground());
        EXPECT_EQ(SceneVignette::g_EndGameType, c.typeAfter);
    }
    // The values on both sides of the range 1 to 7, and 9, which the closing leaves behind when it
    // is finished.
    for (int const none : {0, 8, 9, -1, 10}) {
        SceneVignette::g_EndGameType = none;
        SceneVignette* const scene = EnterVignettes();
        scene->UpdateVignette();
        EXPECT_EQ(scene->GetContinueButton(), nullptr) << none;
        EXPECT_EQ(scene->GetBackground(), nullptr) << none;
    }
}

TEST_F(SceneVignetteTest, ActivationPicksTheOpeningOrTheClosingPages)
{
    // For a new player the type is overruled: even a stale 7 becomes 1. Once the story has begun,
    // a page needs both a bonus flag of 14 or more and a closing type. So type 4 without a flag
    // shows nothing, and neither does type 0 with flag 14. In these cases without a page the type
    // stays as it was.
    const struct {
        char const* who;
        bool begun;
        int flag;  // -1 none
        int typeBefore;
        char const* page;  // null: no page
        int typeAfter;
    } cases[] = {
        {"a new player", false, -1, 0, "OPENING_VIGNETTE_1", 1},
        {"a new player with a stale type", false, -1, 7, "OPENING_VIGNETTE_1", 1},
        {"after the last standard bonus round", true, 14, 4, "CLOSING_VIGNETTE_1", 4},
        {"after the final bonus round", true, 15, 5, "CLOSING_VIGNETTE_2", 5},
        {"past the final bonus round", true, 16, 5, "CLOSING_VIGNETTE_2", 5},
        {"a begun story without bonus flags", true, -1, 4, nullptr, 4},
        {"a finished game", true, 15, 9, nullptr, 9},
        {"no page due", true, 14, 0, nullptr, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.who);
        // Each case gets its own player; the flag 16 of the fifth case must not reach the sixth,
        // which expects none.
        PlayerWith({});
        Varnel5::Varnel5Player* const current = Varnel5::Varnel5Player::GetCurrent();
        if (c.begun)
            current->SetRoundScore(1, 1, 10);
        if (c.flag >= 0)
            current->SetBonusRoundCompleted(c.flag);
        SceneVignette::g_EndGameType = c.typeBefore;
        SceneVignette* const scene = EnterVignettes();
        ASSERT_NE(scene, nullptr);
        if (c.page) {
            ASSERT_NE(scene->GetBackground(), nullptr);
            EXPECT_EQ(scene->GetBackground()->GetImage(), VignetteImage(c.page));
        } else {
            EXPECT_EQ(scene->GetBackground(), nullptr);
            EXPECT_EQ(scene->GetContinueButton(), nullptr);
        }
        EXPECT_EQ(SceneVignette::g_EndGameType, c.typeAfter);
    }
}

TEST_F(SceneVignetteTest, TheOpeningLeadsThroughThreePagesToTheAttic)
{
    // The player has no score yet, so activation itself raises the type from 0 to 1 and shows the
    // first page.
    SceneVignette::g_EndGameType = 0;
    SceneVignette* const scene = EnterVignettes();
    ASSERT_NE(scene, nullptr);
    ASSERT_EQ(scene->GetBackground()->GetImage(), VignetteImage("OPENING_VIGNETTE_1"));
    // Page 1 shows at once.
    EXPECT_FLOAT_EQ(scene->GetBackground()->GetColor().GetAlpha(), 1.0f);
    Continue(scene);
    EXPECT_EQ(SceneVignette::g_EndGameType, 2);
    EXPECT_EQ(scene->GetBackground()->GetImage(), VignetteImage("OPENING_VIGNETTE_2"));
    Continue(scene);
    // The second continue shows page 3 and at once resets the type, so 3 is never seen here. The
    // way on is then held by the button's command alone.
    EXPECT_EQ(SceneVignette::g_EndGameType, 0);
    EXPECT_EQ(scene->GetContinueButton()->GetCommand(), "Show_Attic");
    Continue(scene);
    EXPECT_EQ(NextScene(), "SCENE_ATTIC");
    FinishTransition();
    EXPECT_EQ(manager->GetScene(Varnel5::SCENE_VIGNETTE), nullptr);
}

TEST_F(SceneVignetteTest, APageTakesAContinueClickOnlyOnceAFrameHasShownItsButton)
{
    SceneVignette::g_EndGameType = 0;
    SceneVignette* const scene = EnterVignettes();
    ASSERT_NE(scene, nullptr);
    Orv2::Button const* const button = scene->GetContinueButton();
    ASSERT_NE(button, nullptr);
    // The middle is given in the button's own coordinates and turned into a screen point, because
    // Press works on the screen and must hit the button wherever it lies.
    Orv2::Point_t<float> const middle = button->ToGlobal(button->GetWidth() / 2, button->GetHeight() / 2);
    Press(middle.x, middle.y);
    ASSERT_EQ(scene->GetBackground()->GetImage(), VignetteImage("OPENING_VIGNETTE_2"));
    // The next page and its button fade in; the second click of a double click is pressed
    // before the button shows, and so is one as long as no frame has drawn it.
    ASSERT_FLOAT_EQ(button->GetColor().GetAlpha(), 0.0f);
    Press(middle.x, middle.y);
    Frame(16);
    Press(middle.x, middle.y);
    EXPECT_EQ(scene->GetBackground()->GetImage(), VignetteImage("OPENING_VIGNETTE_2"));

    scene->GetContinueButton()->SetAlpha(0.3f); // as the page's fade-in shows it
    // The alpha alone does not open the button; a frame must also have drawn it with that alpha.
    // Partly faded in is enough, as 0.3 shows.
    Frame(16);
    Press(middle.x, middle.y);
    EXPECT_EQ(scene->GetBackground()->GetImage(), VignetteImage("OPENING_VIGNETTE_3"));
}

TEST_F(SceneVignetteTest, TheClosingPagesEndInTheReplayQuestion)
{
    BeginStory();
    // Flag 14 together with type 4 is what makes activation show the first closing page.
    player->SetBonusRoundCompleted(14);
    SceneVignette::g_EndGameType = 4;
    SceneVignette* const scene = EnterVignettes();
    ASSERT_NE(scene, nullptr);
    // Continue on closing page 1 starts the final bonus round and leaves the type to its prize.
    Continue(scene);
    EXPECT_EQ(SceneVignette::g_EndGameType, 4);
    EXPECT_NE(manager->GetScene("BOO"), nullptr);

    // Set by hand, since the bonus round that would move the type from 4 to 5 is not played here.
    SceneVignette::g_EndGameType = 5;
    scene->UpdateVignette();
    Continue(scene);
    EXPECT_EQ(SceneVignette::g_EndGameType, 6);
    Continue(scene);
    EXPECT_EQ(SceneVignette::g_EndGameType, 7);
    EXPECT_EQ(scene->GetImage(), VignetteImage("CLOSING_VIGNETTE_4"));
    Continue(scene);
    // The type goes from 7 straight to 9, a value without a page, so entering the scene again does
    // not repeat the closing.
    EXPECT_EQ(SceneVignette::g_EndGameType, 9);
    Varnel5::DialogMedium* const box = Box(scene, SceneVignette::REPLAY_DIALOG_NAME);
    ASSERT_NE(box, nullptr);
    // Two buttons, because the question has two answers: left for the main menu, right for the
    // attic.
    EXPECT_FALSE(box->IsSingleButton());
    EXPECT_EQ(Orv2::CheckCast<Orv2::Label>(box->GetChild("HEADER", true))->GetText(), "The End");
    EXPECT_EQ(Orv2::CheckCast<Orv2::Label>(box->GetChild("MESSAGE", true))->GetText(), "Play on?");
    EXPECT_EQ(Orv2::CheckCast<Orv2::Sprite>(box->GetChild("BUTTON_LEFT", true))->GetImage(),
              resources->GetImage(SceneVignette::IMAGE_BUTTON_MAIN_MENU, "default"));
    EXPECT_EQ(Orv2::CheckCast<Orv2::Sprite>(box->GetChild("BUTTON_RIGHT", true))->GetImage(),
              resources->GetImage(SceneVignette::IMAGE_BUTTON_ATTIC, "default"));
}

TEST_F(SceneVignetteTest, TheReplayQuestionsRoutesAwaitTheirDestinations)
{
    // The menu row stands twice to cover a second return, when a main menu has already been made
    // and entered once.
    const struct {
        char const* command;
        char const* destination;
    } cases[] = {
        {"GO_TO_ATTIC", "SCENE_ATTIC"},
        {"GO_TO_MAINMENU", "SCENE_SELECTION"},
        {"GO_TO_MAINMENU", "SCENE_SELECTION"},
    };
    BeginStory();
    // The scene's own section out of the way: awaiting it would count for nothing.
    resources->RemoveSection(Varnel5::SECTION_SCENE_VIGNETTE, true);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.command);
        // With 9 no page is shown, so the routes are tested as they are after the end of the game.
        SceneVignette::g_EndGameType = 9;
        SceneVignette* const scene = EnterVignettes();
        ASSERT_NE(scene, nullptr);
        int const menusBefore = static_cast<int>(manager->GetScenes().size());
        // The command goes to the scene without a dialog or a sender, so the route is tested apart
        // from the message box.
        scene->HandleCommand(c.command, nullptr);
        // A main menu is made each time before it is entered by name.
        EXPECT_EQ(static_cast<int>(manager->GetScenes().size()), menusBefore + 1);
        // Only the destination's section, not loaded yet, is awaited.
        EXPECT_LT(resources->GetLoadProgress(), 1.0f);
        EXPECT_EQ(NextScene(), c.destination);
        FinishTransition();
    }
}

} // namespace
