/*
 * Drives the real game with simulated input, once into a blitz round that is paused, resumed and
 * left through its menu, and once through the help pages to the credits. A script is a vector of
 * stages, a description paired with a callable that returns false while it is still waiting and
 * true once its part is done. Both tests start from ToTheMenu(), append their own stages and hand
 * the result to Play(), and the order of the stages matters because later ones build on the state
 * earlier ones reached. What the stages observe goes into locals captured by reference, which the
 * expectations after Play() then judge.
 */
#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/Application.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/math/Region.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogHelp.h"
#include "source/dialogs/DialogMenu.h"
#include "source/dialogs/DialogPause.h"
#include "source/scenes/SceneBlitzMenu.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/SceneGameBase.h"
#include "source/scenes/SceneTransitionTitle.h"
#include "source/utils/GameConstants.h"
#include "tests/main/GameJourney.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace GameTest;
using Varnel5::DialogHelp;

namespace {

/// The pause, the in-round menu and help, played through the real game.
using PauseMenuHelpEndToEndDisplay = GameEndToEndDisplay;

// Looks the wording up by key, so the stages can recognise a box by its header without holding a
// copy of the text.
std::string Text(char const* key)
{
    return Orv2::BasicProperties::GetString(key);
}

/// From the main menu into the first blitz round, until it takes presses.
std::vector<Stage> IntoABlitzRound()
{
    // Needs the main menu to be taking input when the first stage runs. The lambdas capture
    // nothing, so the vector can outlive this call and be joined to another script.
    return {
        {"a click on the blitz button", [] { return ClickChild(CurrentScene(), "BUTTON_BLITZ"); }},
        {"the blitz menu's first visit box",
         [] {
             return IsCurrent(Varnel5::SceneBlitzMenu::SCENE_BLITZ) &&
                    AnswerBox(Text(Varnel5::SceneBlitzMenu::TEXT_TUTORIAL_HEADER));
         }},
        {"a click on the first level",
         [] {
             auto* const menu = Orv2::CheckCast<Varnel5::SceneBlitzMenu>(CurrentScene());
             // Holds the click back until the blitz menu is the current scene, takes input and has
             // lost its first visit box.
             if (!menu || !TakesInput(menu) || TopBox())
                 return false;
             Orv2::Button* const level = menu->GetLevelButton(0);
             EXPECT_NE(level, nullptr);
             // EXPECT_NE notes the failure but goes on, so the null case needs its own way out;
             // true ends the stage rather than waiting for a button that isn't there.
             if (!level)
                 return true;
             Orv2::Region_t<float> const area = ScreenArea(level);
             // The middle is cut to a whole pixel: edges at 100 and 151 give 125.5, and the click
             // lands on 125.
             ClickAt(static_cast<int>((area.minX + area.maxX) / 2), static_cast<int>((area.minY + area.maxY) / 2));
             return true;
         }},
        {"a click on the title card",
         &ClickTitleCard},
        {"the round's start box",
         [] { return CurrentRound() && AnswerBox(Text(Varnel5::SceneGame::TEXT_HOW_TO_PLAY_HEADER)); }},
        {"the round runs",
         [] {
             Varnel5::SceneGame const* const round = CurrentRound();
             // Ctrl+P is pushed just once in the stage that follows, so the round must be active,
             // unpaused and free of boxes and transitions before this one ends.
             return round && round->IsRoundActive() && !round->IsPaused() && !TopBox() &&
                    !SceneManager::g_Instance->GetTransition();
         }},
    };
}

// False when there is no sound manager, so a true answer proves both that one exists and that it
// is muted.
bool Muted()
{
    return Orv2::SoundManager::g_Instance && Orv2::SoundManager::g_Instance->IsUserMuted();
}

} // namespace

TEST_F(PauseMenuHelpEndToEndDisplay, ABlitzRoundPausesAndResumesAndItsMenuLeadsBackToTheMainMenu)
{
    // These start at values the closing checks reject, so a stage that never ran shows up as a
    // failure. clockHeld is the exception: it starts true because the paused frames can only turn
    // it false.
    int pausedAt = -1;
    int pausedFrames = 0;
    bool clockHeld = true;
    bool mutedWhilePaused = false;
    bool blitzButtonShown = false;
    bool atticButtonShown = true;
    std::vector<Stage> stages = ToTheMenu();
    // Held in a variable because insert() needs both iterators from one vector; two calls would
    // yield two separate temporaries.
    std::vector<Stage> const blitz = IntoABlitzRound();
    stages.insert(stages.end(), blitz.begin(), blitz.end());
    std::vector<Stage> const pausing = {
        {"Ctrl+P",
         [] {
             PushCtrlKey(SDLK_p, SDL_SCANCODE_P);
             return true;
         }},
        {"the pause takes input",
         [&] {
             Orv2::Dialog* const pause = CurrentScene()->GetDialog(Varnel5::DIALOG_PAUSE);
             if (!TakesInput(pause))
                 return false;
             EXPECT_NE(Orv2::CheckCast<Varnel5::DialogPause>(pause), nullptr);
             EXPECT_TRUE(CurrentRound()->IsPaused());
             // The reference for the stages below: the clock must stay equal to it while paused
             // and exceed it after resuming.
             pausedAt = CurrentRound()->GetTimeMs();
             return true;
         }},
        {"a while paused",
         [&] {
             // One deviating reading turns clockHeld false for good, whereas a single muted frame
             // is enough for mutedWhilePaused.
             clockHeld = clockHeld && CurrentRound()->GetTimeMs() == pausedAt;
             mutedWhilePaused = mutedWhilePaused || Muted();
             // Counts the present call too, so the stage ends on its thirtieth call.
             return ++pausedFrames == 30;
         }},
        {"a click anywhere",
         [] {
             ClickAt(SCREEN_WIDTH / 4, SCREEN_HEIGHT / 4);
             return true;
         }},
        {"the round runs again",
         [&] {
             Varnel5::SceneGame const* const round = CurrentRound();
             if (CurrentScene()->GetDialog(Varnel5::DIALOG_PAUSE) || round->IsPaused())
                 return false;
             EXPECT_FALSE(Muted());
             // Being unpaused isn't enough: the stage goes on waiting until the clock has moved
             // past the reading taken in the pause.
             return round->GetTimeMs() > pausedAt;
         }},
        {"a click on the menu button", [] { return ClickChild(CurrentScene(), "BUTTON_MENU"); }},
        {"the menu takes input",
         [&] {
             Orv2::Dialog* const menu = CurrentScene()->GetDialog(Varnel5::DIALOG_MENU);
             if (!TakesInput(menu))
                 return false;
             EXPECT_TRUE(CurrentRound()->IsPaused());
             // Read while the menu is known to be up, before the click that leads out of the
             // round.
             blitzButtonShown = menu->GetChild(Varnel5::SceneGameBase::BUTTON_BLITZ_MENU, true)->IsVisible();
             atticButtonShown = menu->GetChild(Varnel5::SceneGameBase::BUTTON_ATTIC, true)->IsVisible();
             return ClickChild(menu, "BUTTON_MAINMENU");
         }},
        {"the exit question, answered yes",
         [] {
             // Any other header, or none yet, keeps the stage waiting, so the yes goes to the exit
             // question alone.
             if (TopBoxHeader() != Text(Varnel5::DialogMenu::TEXT_EXIT_HEADER))
                 return false;
             EXPECT_NE(CurrentScene()->GetDialog(Varnel5::DIALOG_MENU), nullptr) << "the menu stays under it";
             return ClickChild(TopBox(), "BUTTON_RIGHT");
         }},
        {"the main menu takes input again",
         [] { return IsCurrent(Varnel5::SCENE_SELECTION) && TakesInput(CurrentScene()); }},
        {"the end",
         [] {
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), pausing.begin(), pausing.end());
    Play(std::move(stages));

    EXPECT_GE(pausedAt, 0);
    EXPECT_TRUE(clockHeld) << "the clock ran while paused";
    EXPECT_TRUE(mutedWhilePaused);
    EXPECT_TRUE(blitzButtonShown);
    EXPECT_FALSE(atticButtonShown);
    // Muted() copes with a missing sound manager, so it can still be asked after the game was told
    // to quit.
    EXPECT_FALSE(Muted());
}

TEST_F(PauseMenuHelpEndToEndDisplay, HelpFromTheMainMenuPagesThroughToTheCreditsAndCloses)
{
    // Looked up afresh at each use instead of being kept, so a null result can later tell that
    // help has closed.
    auto const help = [] { return Orv2::CheckCast<DialogHelp>(CurrentScene()->GetDialog(Varnel5::DIALOG_HELP)); };
    // A page is shown once its fade has ended.
    auto const shows = [&](int page) {
        auto const* const node =
            Orv2::CheckCast<Orv2::Sprite>(help()->GetChild(DialogHelp::PAGE_PREFIX + std::to_string(page), true));
        // Full alpha alone isn't taken as the end, since a modifier still attached could go on
        // changing the sprite.
        return node && node->GetColor().GetAlpha() == 1.0f && node->GetModifiers().empty();
    };
    std::string version;
    std::string sources;
    // The three starting values are the opposite of what the credits page must show, so they fail
    // unless that stage replaces them.
    bool nextOnLastPage = true;
    float creditsHeader = 0.0f;
    float plainHeader = 1.0f;
    std::vector<Stage> stages = ToTheMenu();
    stages.push_back({"a click on how to play", [] { return ClickChild(CurrentScene(), "BUTTON_HOWTOPLAY"); }});
    stages.push_back({"help takes input on its first page", [&] {
                          // shows() reads from the dialog directly, so the input check has to come
                          // first and cut the expression short.
                          if (!TakesInput(help()) || !shows(1))
                              return false;
                          auto const* const label =
                              Orv2::CheckCast<Orv2::Label>(help()->GetChild(DialogHelp::LABEL_VERSION, true));
                          version = label ? label->GetText() : std::string();
                          return true;
                      }});
    // Help opens on page 1, so the clicks begin with page 2; a CREDITS_PAGE of 4 would add three
    // pairs of stages.
    for (int page = 2; page <= DialogHelp::CREDITS_PAGE; ++page) {
        stages.push_back({"a click on next", [&] { return ClickChild(help(), DialogHelp::BUTTON_NEXT); }});
        // page is copied because the loop variable is gone when the stage runs; shows lives as
        // long as the test and can be referenced.
        stages.push_back({"page " + std::to_string(page), [&shows, page] { return shows(page); }});
    }
    stages.push_back({"the credits", [&] {
                          auto const* const next =
                              Orv2::CheckCast<Orv2::Button>(help()->GetChild(DialogHelp::BUTTON_NEXT, true));
                          nextOnLastPage = next && next->IsEnabled();
                          // The two alphas are read together: the credits header must be fully
                          // opaque and the ordinary one fully transparent, so one has taken the
                          // other's place.
                          creditsHeader = Orv2::CheckCast<Orv2::Sprite>(
                                              help()->GetChild(DialogHelp::LABEL_HEADER_CREDITS, true))
                                              ->GetColor()
                                              .GetAlpha();
                          plainHeader =
                              Orv2::CheckCast<Orv2::Sprite>(help()->GetChild(DialogHelp::LABEL_HEADER, true))
                                  ->GetColor()
                                  .GetAlpha();
                          auto const* const list =
                              Orv2::CheckCast<Orv2::Label>(help()->GetChild("CREDITS_SOURCES", true));
                          sources = list ? list->GetText() : std::string();
                          return ClickChild(help(), DialogHelp::BUTTON_OK);
                      }});
    stages.push_back({"help has closed and the main menu takes input",
                      [&] { return !help() && TakesInput(CurrentScene()); }});
    stages.push_back({"the end", [] {
                          Application::QuitApp_Callback(nullptr, nullptr);
                          return true;
                      }});
    Play(std::move(stages));

    EXPECT_EQ(version, Orv2::Platform::GetGameVersion().GetBytes());
    EXPECT_FALSE(nextOnLastPage);
    EXPECT_EQ(creditsHeader, 1.0f);
    EXPECT_EQ(plainHeader, 0.0f);
    // One known entry stands for the whole list, and a failure prints the text that was found.
    EXPECT_NE(sources.find("fonts-dejavu-core"), std::string::npos) << sources;
}
