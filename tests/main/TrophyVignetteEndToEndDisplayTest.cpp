/*
 * Drives the real game through its scenes with lists of named stages, each a small function that
 * returns false while the state it waits for is not there yet and true once its work is done. Each
 * test takes the stages that lead to the main menu from ToTheMenu, adds its own and hands the
 * whole list to Play. Input goes in as mouse events or presses on named children, and the checks
 * read the live scene objects, the player and the screen. The order of the stages matters, since
 * later ones use the scene or position an earlier one reached. The last stage of each list quits
 * the application.
 */
#include "engine/framework/Application.h"
#include "engine/framework/SceneManager.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageDataOpenGL.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/Region.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "source/scenes/SceneTrophy.h"
#include "source/scenes/SceneVignette.h"
#include "source/scenes/SpriteTrophy.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5Player.h"
#include "tests/main/GameHome.h"
#include "tests/main/GameJourney.h"
#include "tests/main/KeptPicture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace GameTest;
using Varnel5::SceneTrophy;
using Varnel5::SceneVignette;
using Varnel5::SpriteTrophy;

namespace {

/// The trophy room and the opening pages reached through the real game from the main menu.
using TrophyVignetteEndToEndDisplay = GameEndToEndDisplay;

// The check over all the trophies spells out the same three numbers, and the stages that enlarge a
// trophy press number 4, so a change here has to be made there too.
int const EARNED[] = {1, 4, 9};
/// The README's pictures of the real game, kept in docs/.
constexpr char TROPHY_ROOM_PICTURE[] = "game-trophy-room.png";
constexpr char STORY_PAGE_PICTURE[] = "game-story-page.png";
constexpr char ATTIC_PICTURE[] = "game-attic.png";

// The motion comes first so that the pointer is already at the spot when the button goes down;
// press and release share that spot, which makes it a click and not a drag.
void ClickAt(Orv2::Point_t<float> const& at)
{
    PushMouse(SDL_MOUSEMOTION, at);
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    PushMouse(SDL_MOUSEBUTTONUP, at);
}

// The reveal stage tests the result for null because the room may not be current yet. The later
// stages use it unchecked, relying on that stage having passed.
SceneTrophy* Room()
{
    return Orv2::CheckCast<SceneTrophy>(CurrentScene());
}

/// Whether the page's picture already has its texture, so that showing it uploads nothing.
bool Uploaded(char const* page)
{
    // Each step of the lookup may come back null, and a null at any of them counts as not
    // uploaded.
    Orv2::Image* const image = Orv2::ResourceManager::g_Instance->GetImage(page, Varnel5::SECTION_SCENE_VIGNETTE);
    Orv2::ImageFrame* const frame = image ? image->GetFrame() : nullptr;
    auto* const data = frame ? Orv2::CheckCast<Orv2::ImageDataOpenGL>(frame->GetImageData()) : nullptr;
    // A texture name alone is not enough: the data may have a texture and still be waiting for an
    // upload.
    return data && data->GetTextureName() != 0 && !data->NeedsUpload();
}

} // namespace

TEST_F(TrophyVignetteEndToEndDisplay, ThreeTrophiesAreRevealedEnlargedPutBackAndTheRoomLeadsBackToTheMenu)
{
    std::vector<Stage> stages = ToTheMenu();
    // Goes in behind the first stage of the way to the menu, so the trophies are earned before the
    // menu is reached. The list must hold at least one stage for this position to exist.
    stages.insert(stages.begin() + 1, Stage{"three trophies earned",
                                            [] {
                                                Varnel5::Varnel5Player* const player = Varnel5::Varnel5Player::GetCurrent();
                                                for (int t : EARNED)
                                                    player->SetTrophyGotten(static_cast<Varnel5::eTrophy>(t));
                                                return true;
                                            }});
    // Written by the stage that presses trophy 4 and read by the one that waits for its return.
    // Both hold it by reference, so it has to live until Play is done.
    Orv2::Point_t<float> home(0.0f, 0.0f);
    std::vector<Stage> const room = {
        {"press the trophy button", [] { return ClickChild(CurrentScene(), "BUTTON_TROPHY"); }},
        {"the room has revealed the three trophies",
         [] {
             SceneTrophy* const scene = Room();
             if (!scene || !TakesInput(scene) || !scene->IsRevealDone())
                 return false;
             // Waits for full opacity before anything is asserted, so a trophy still fading in
             // means another try and not a failure.
             for (int t : EARNED)
                 if (scene->GetTrophy(t)->GetColor().GetAlpha() != 1.0f)
                     return false;
             // Covers the unearned trophies as well: they must stay fully transparent and unseen,
             // while the reveal has marked the earned ones as seen.
             for (int t = 0; t < Varnel5::NUM_TROPHIES; ++t) {
                 bool const earned = t == 1 || t == 4 || t == 9;
                 EXPECT_EQ(scene->GetTrophy(t)->GetColor().GetAlpha(), earned ? 1.0f : 0.0f) << t;
                 EXPECT_EQ(Varnel5::Varnel5Player::GetCurrent()->HasTrophyBeenSeen(static_cast<Varnel5::eTrophy>(t)),
                           earned)
                     << t;
             }
             EXPECT_FALSE(scene->GetChild(SceneTrophy::BUTTON_ATTIC, true)->IsVisible());
             // Compares what is drawn with the trophy and without it; equal results would mean
             // that it adds nothing visible, whatever its alpha says.
             Drawn const drawn = DrawnBy(scene->GetTrophy(4));
             EXPECT_NE(drawn.with, drawn.without) << "trophy 4 does not show";
             KeepPicture(DocsPicture(TROPHY_ROOM_PICTURE), ReadScreen());
             return true;
         }},
        {"press trophy 4",
         [&home] {
             SpriteTrophy* const trophy = Room()->GetTrophy(4);
             // Has to be read before the click, because the trophy leaves its shelf position once
             // it is enlarged.
             home = Orv2::Point_t<float>(trophy->GetX(), trophy->GetY());
             Orv2::Point_t<float> const at = PointInside(trophy);
             EXPECT_GE(at.x, 0.0f) << "trophy 4 takes no press anywhere";
             ClickAt(at);
             return true;
         }},
        {"trophy 4 enlarged in the middle",
         [] {
             SceneTrophy* const scene = Room();
             SpriteTrophy* const trophy = scene->GetTrophy(4);
             // The zoomed index alone does not end the wait; the scale and the backdrop must have
             // reached their end values too, or the checks below would read a trophy in motion.
             if (scene->GetZoomedTrophy() != 4 || trophy->GetScaleY() != 1.0f ||
                 scene->GetBackdrop()->GetColor().GetAlpha() != 1.0f)
                 return false;
             EXPECT_FLOAT_EQ(trophy->GetScaleX(), SceneTrophy::s_TrophyXScales[4]);
             EXPECT_FLOAT_EQ(trophy->GetSkewX(), SceneTrophy::s_TrophyXSkews[4]);
             EXPECT_TRUE(WithinScreen(ScreenArea(trophy)));
             EXPECT_FALSE(scene->GetBackButton()->IsEnabled());
             EXPECT_FALSE(scene->GetTitleLabel()->GetText().empty());
             return true;
         }},
        {"press beside it", [] {
             // A point near the screen corner, meant to miss the enlarged trophy, so that the
             // click puts it back.
             ClickAt(Orv2::Point_t<float>(20.0f, 20.0f));
             return true;
         }},
        {"trophy 4 back on its shelf",
         [&home] {
             SceneTrophy* const scene = Room();
             SpriteTrophy* const trophy = scene->GetTrophy(4);
             // The comparison is exact on purpose: the trophy has to land on the very position it
             // left, and a small remaining offset would keep this stage from finishing.
             if (scene->GetZoomedTrophy() != -1 || trophy->GetScaleY() != SpriteTrophy::SHELF_SCALE ||
                 trophy->GetX() != home.x || trophy->GetY() != home.y)
                 return false;
             EXPECT_FLOAT_EQ(trophy->GetSkewX(), 0.0f);
             // The return counts as complete once the back button works again, which was disabled
             // while the trophy was enlarged.
             return scene->GetBackButton()->IsEnabled();
         }},
        {"press the main menu button", [] { return ClickChild(Room(), SceneTrophy::BUTTON_MAINMENU); }},
        {"back in the main menu",
         [] {
             if (!IsCurrent(Varnel5::SCENE_SELECTION) || !TakesInput(CurrentScene()))
                 return false;
             // The room must be gone from the scene manager, not merely hidden behind the menu.
             EXPECT_EQ(SceneManager::g_Instance->GetScene(SceneTrophy::SCENE_TROPHY), nullptr);
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), room.begin(), room.end());
    Play(std::move(stages));
}

TEST_F(TrophyVignetteEndToEndDisplay, ANewPlayersAtticButtonShowsTheThreeOpeningPagesThenTheAttic)
{
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> const opening = {
        {"press the attic button", [] { return ClickChild(CurrentScene(), "BUTTON_ATTIC"); }},
        {"opening page 1",
         [] {
             // The picture for the docs is taken after this wait, so it does not catch a
             // half-faded page.
             if (!PageShown(SceneVignette::IMAGE_OPENING_1))
                 return false;
             KeepPicture(DocsPicture(STORY_PAGE_PICTURE), ReadScreen());
             // The pages a click brings up cost no upload on the frame they appear.
             for (char const* const page : {SceneVignette::IMAGE_OPENING_2, SceneVignette::IMAGE_OPENING_3})
                 EXPECT_TRUE(Uploaded(page)) << page;
             return true;
         }},
        {"continue", [] { return PressContinue(); }},
        {"opening page 2 faded in", [] { return PageShown(SceneVignette::IMAGE_OPENING_2); }},
        {"continue again", [] { return PressContinue(); }},
        {"opening page 3 faded in", [] { return PageShown(SceneVignette::IMAGE_OPENING_3); }},
        {"continue to the attic", [] { return PressContinue(); }},
        {"the attic",
         [] {
             // A new player's attic opens with its first tutorial: the picture waits until the
             // box has faded in and takes input.
             if (!IsCurrent(Varnel5::SCENE_ATTIC) || !TakesInput(CurrentScene()) || TopBoxHeader().empty())
                 return false;
             KeepPicture(DocsPicture(ATTIC_PICTURE), ReadScreen());
             // The opening pages must have been removed by the time the attic takes input.
             EXPECT_EQ(SceneManager::g_Instance->GetScene(Varnel5::SCENE_VIGNETTE), nullptr);
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), opening.begin(), opening.end());
    Play(std::move(stages));
}
