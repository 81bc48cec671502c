/*
 * Plays the game through its own screens, from the splash and a new player's name to the main
 * menu, the attic's rounds, the trophy room and the blitz, then checks what the run left on disk.
 * A run is a list of stages, each a label and a function that looks at the running scene, presses
 * what is due and returns true once its step is done. The lists are put together before the game
 * runs, so what depends on the running game is read inside those functions. On the way the stages
 * note what they finished in one shared record, which is later compared with the freshly loaded
 * players file and score tables. A child process then runs the second test case on the same home
 * folder and has to find the player and the attic in the state the first run ended in.
 */
#include "engine/core/SmartPtr.h"
#include "engine/framework/Application.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/HighScoreEntry.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/HighScoreTable.h"
#include "engine/io/PlayerManager.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogScrapbook.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/Keepsake.h"
#include "source/scenes/RequestBubble.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneBlitzMenu.h"
#include "source/scenes/SceneBlitzTimes.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/SceneGameBonus.h"
#include "source/scenes/SceneTrophy.h"
#include "source/scenes/SceneVignette.h"
#include "source/scenes/SpriteTrophy.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5Player.h"
#include "source/utils/Varnel5ScoreEntry.h"
#include "tests/main/GameJourney.h"
#include "tests/main/GamePlay.h"
#include "tests/main/TestInChild.h"
#include "tests/platform/ScopedVariable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>

using namespace GameTest;
using Varnel5::DialogScrapbook;
using Varnel5::SceneAttic;
using Varnel5::SceneGame;
using Varnel5::SceneGameBonus;
using Varnel5::SceneVignette;
using Varnel5::Varnel5Player;

namespace {

/// Set, the whole game is played; unset, one container with its bonus round and one blitz round.
constexpr char FULL_FORM_VARIABLE[] = "ORV_PLAYTHROUGH_FULL";
/// The bonus flag that the final bonus round, between the first and the second closing page, sets.
constexpr int FINAL_BONUS_FLAG = Varnel5::NUM_CONTAINERS - 1;

/// The game's clock runs this many frames a drawn frame, still under the longest frame the game
/// ticks: its animations, most of what the player waits for, pass that much faster.
constexpr unsigned int FRAMES_PER_FRAME = 4;

/// The second start's test case, and what its process is told: the home folder of the first
/// start and where the first start ended (the container staged next, or the game's end).
constexpr char SECOND_START_TEST[] = "ASecondStartResumesWhereTheFirstEnded";
// Holds the folder above the data folder, because the second start appends "/data" and "/config"
// to it itself.
constexpr char RESUME_HOME_VARIABLE[] = "ORV_PLAYTHROUGH_RESUME_HOME";
// Either a container number in decimal, "2" after the shortened form, or the end marker below.
// Without this variable and the one above, the second start's test case skips itself.
constexpr char RESUME_AT_VARIABLE[] = "ORV_PLAYTHROUGH_RESUME_AT";
constexpr char RESUME_AT_END[] = "end";
/// A sanitized start-up to the attic, and the leak check at the process's end.
constexpr auto SECOND_START_LIMIT = std::chrono::minutes(5);

// Unset, empty and "0" all mean the shortened form. Any other value, "1" as well as "no", selects
// the whole game.
bool FullForm()
{
    char const* const value = std::getenv(FULL_FORM_VARIABLE);
    // The null check has to come first, since building a std::string from a null pointer is
    // undefined.
    return value && *value && std::string(value) != "0";
}

// Box headers are compared with the text found under the game's own key, so the checks hold no
// copy of the wording.
std::string Text(std::string const& key)
{
    return Orv2::BasicProperties::GetString(key);
}

// The stages use the result without a null check, so they ask for it only after a player has been
// created or loaded.
Varnel5Player* Current()
{
    return Varnel5Player::GetCurrent();
}

/// Closes the box on top of the scene with its centre button once it takes input: the
/// tutorials the scenes show on the way. True while there is a box.
bool CloseTutorial()
{
    // A box that doesn't take input yet still gives true, without a click. Callers thus hold back
    // from the scene beneath it until the box has gone.
    Orv2::Dialog* const box = TopBox();
    if (!box)
        return false;
    if (TakesInput(box))
        ClickChild(box, "BUTTON_CENTER");
    // Also true on the look that has just clicked the box away, so the caller carries on at a
    // later look at the earliest.
    return true;
}

/// The attic on screen and taking input, the tutorials it shows on the way read and closed.
bool AtticReady()
{
    SceneAttic const* const attic = CurrentAttic();
    // This check can click. The order matters: CloseTutorial() comes last, so no box is touched
    // unless the attic is current and takes input.
    return attic && TakesInput(attic) && !CloseTutorial();
}

// Unlike AtticReady(), this closes nothing: a box over the menu simply makes it false, and a stage
// waiting on it goes on waiting.
bool MenuReady()
{
    return IsCurrent(Varnel5::SCENE_SELECTION) && TakesInput(CurrentScene()) && !TopBox();
}

/// Why a wanted item offers no point to click: how much of its extent shows it at all, how much
/// plainly, and how much would take a press.
std::string WhyUnclickable(SceneGame* round)
{
    // Collects one entry for each wanted item without a click point and joins them into one text.
    // It stays empty when no bubble holds such an item.
    std::string why;
    for (int slot = 0; slot < SceneGame::NUM_BUBBLES; ++slot) {
        Varnel5::RequestBubble const* const bubble = round->GetBubble(slot);
        if (!bubble)
            continue;
        for (auto const& item : bubble->GetItems()) {
            // Passes over items that are already claimed, that the bubble doesn't ask for, or that
            // do have a point to click. A negative x from PointOn() stands for no point.
            if (item->IsClaimed() || !bubble->IsItemRequested(*item, false) || PointOn(item, round).x >= 0)
                continue;
            Orv2::Region_t<float> const area = ScreenArea(item);
            Drawn const drawn = DrawnBy(item);
            int shows = 0, plainly = 0, takes = 0;
            // The extent is cut to the screen so that the pixel index stays inside the drawn
            // images. An item from y = -10.5 to 40.2 is looked at in rows 0 to 39: int(-10.5) is
            // -10, which max() lifts to 0, and int(40.2) is the excluded end.
            for (int y = std::max(0, int(area.minY)); y < std::min(SCREEN_HEIGHT, int(area.maxY)); ++y) {
                for (int x = std::max(0, int(area.minX)); x < std::min(SCREEN_WIDTH, int(area.maxX)); ++x) {
                    std::size_t const i = PixelAt(x, y);
                    // Compares three bytes of the pixel drawn with the item and without it. A
                    // difference in one of them is enough: 10, 20, 30 against 10, 20, 31 adds one
                    // to the count.
                    shows += !std::equal(&drawn.with[i], &drawn.with[i] + 3, &drawn.without[i]);
                    plainly += ShowsClearly(drawn, x, y);
                    // Asks the item's own hit test, independent of what is drawn there. Comparing
                    // the three counts tells a hidden item (few pixels show it) from one that is
                    // visible but takes no press.
                    takes += item->IsInside(float(x), float(y));
                }
            }
            // Each entry ends in "; " so that the entries of several items can follow one another
            // in a single failure message.
            why += round->GetName() + " round " + std::to_string(round->GetRound()) + ": " + item->GetName() + " \"" +
                   item->GetItemNameSingular().GetBytes() + "\" at (" + std::to_string(area.minX) + ", " +
                   std::to_string(area.minY) + ")-(" + std::to_string(area.maxX) + ", " + std::to_string(area.maxY) +
                   "), alpha " + std::to_string(item->GetColor().GetAlpha()) + ", " + std::to_string(shows) +
                   " pixels show it, " + std::to_string(plainly) + " plainly, " + std::to_string(takes) +
                   " take a press; ";
        }
    }
    return why;
}

/// True once the round player is done: every request served, or a wanted item that offers no
/// point to click, which ends the run at once.
bool Finished(bool done)
{
    // The round can be null here, when the scene has already changed. In that case the round
    // player's own answer is passed on.
    SceneGame* const round = CurrentRound();
    // Three cases leave with the answer unchanged: the player isn't done, there is no round any
    // more, or the goals are all reached. Only a player that is done with goals still open, say 18
    // of 20, goes on to the failure below.
    if (!done || !round || round->GetGoalsReached() == round->GetGoalCount())
        return done;
    // ADD_FAILURE() records the failure and lets the function go on, so the quit below still
    // happens. A fatal FAIL() would not compile in a function that returns a value.
    ADD_FAILURE() << "the round can't be finished: " << WhyUnclickable(round);
    Application::QuitApp_Callback(nullptr, nullptr);
    // Stays false although the round player is done, so the stage does not count as reached while
    // the game is quitting.
    return false;
}

/// What the run played, as the saved files must hold it.
struct Played {
    // Pairs of location number and round number, not of container and slot, because the saved
    // player is asked by location. As a set it counts a round once even if it is noted twice.
    std::set<std::pair<int, int>> storyRounds;
    // Container numbers from 1. The saved bonus flags count from 0, so container 1 belongs to flag
    // 0.
    std::set<int> bonusContainers;
    std::set<int> openedContainers;
    bool finalBonus = false;
    // Level number to the time in milliseconds read from the round. A level that wasn't played has
    // no entry, which the check of the saved files relies on.
    std::map<int, int> blitzTimes;
};

/// The playthrough's steps, each a run of stages that reads what to press from the running scene.
class PlaythroughEndToEndDisplay : public GameEndToEndDisplay {
protected:
    void SetUp() override
    {
        GameEndToEndDisplay::SetUp();
        // A global of the process, not of the fixture, which is why TearDown() has to put it back
        // to 1. Otherwise the next test in the same process would run at this speed too.
        g_FramesPerFrame = FRAMES_PER_FRAME;
    }
    void TearDown() override
    {
        g_FramesPerFrame = 1;
        GameEndToEndDisplay::TearDown();
    }

    /// A new player from the splash through the name dialog and the three opening pages.
    std::vector<Stage> PlayOpening()
    {
        std::vector<Stage> stages = ToTheMenuAsANewPlayer();
        std::vector<Stage> const pages = {
            {"a new player's click on the menu's attic button",
             [] { return Press(FindSprite(CurrentScene(), "BUTTON_ATTIC")); }},
            {"opening page 1", [] { return PageShown(SceneVignette::IMAGE_OPENING_1); }},
            {"continue on opening page 1", &PressContinue},
            {"opening page 2", [] { return PageShown(SceneVignette::IMAGE_OPENING_2); }},
            {"continue on opening page 2", &PressContinue},
            {"opening page 3", [] { return PageShown(SceneVignette::IMAGE_OPENING_3); }},
            {"continue to the attic", &PressContinue},
        };
        // The stages are appended in playing order. Each page is first waited for and only then
        // continued from, so a press can't land on the page before it.
        stages.insert(stages.end(), pages.begin(), pages.end());
        return stages;
    }

    /// The key of the previous container, riding on the cursor, pressed on the next container.
    std::vector<Stage> OpenContainer(int container)
    {
        std::string const which = "container " + std::to_string(container);
        return {
            {which + " staged with the key on the cursor",
             [container] {
                 // May be null. It is used below only after AtticReady(), which is false without a
                 // current attic, has been asked in the same condition.
                 SceneAttic* const attic = CurrentAttic();
                 // Waits until the key exists and is visible. Checked earlier, the expectations
                 // below could fail on an attic that is still setting up the container.
                 if (!AtticReady() || !attic->GetCursorKey() || !attic->GetCursorKey()->IsVisible())
                     return false;
                 EXPECT_EQ(Current()->GetCurrentContainer(), container);
                 // Containers are numbered from 1 but the attic indexes them from 0: container 3
                 // is index 2, here and in the press below.
                 EXPECT_EQ(attic->GetContainerState(container - 1), Varnel5::CONTAINER_CLOSED);
                 return PressContainer(attic->GetContainer(container - 1), attic->GetCursorKey());
             }},
            {which + " opened",
             [this, container] {
                 // The player's record decides that the container is open, not what is drawn. The
                 // same record is read again from disk at the end.
                 if (!CurrentAttic() || !Current()->IsContainerOpened(container))
                     return false;
                 m_Played.openedContainers.insert(container);
                 return true;
             }},
        };
    }

    /// Play on the round the attic offers, which must be the container's next slot, to a gold win.
    std::vector<Stage> PlayStoryRound(int container, int slot)
    {
        // Shared, because the stage's two functions below and the copies made of them as stage
        // lists are joined must all work on one round player. Held by value, each copy would count
        // its own clicks.
        auto const player = std::make_shared<RoundPlayer>();
        std::string const which = "container " + std::to_string(container) + "'s round " + std::to_string(slot);
        return {
            {"the attic offers " + which,
             [container, slot] {
                 SceneAttic* const attic = CurrentAttic();
                 // Besides a usable play button, the keepsake won in the round before must have
                 // finished its flight, so that the attic is at rest before it is left again.
                 if (!AtticReady() || !attic->IsPlayAllowed() || !Usable(attic->GetPlayButton()) ||
                     (attic->GetFlyingKeepsake() && attic->GetFlyingKeepsake()->IsVisible()))
                     return false;
                 // Looked up when the attic is on screen, not when the stage list is built, since
                 // the table belongs to the running game.
                 Entry const round = AtticEntry(container, slot);
                 // The attic's own selection has to agree with the table entry before the button
                 // is pressed, so a wrong offer is reported here and not as an odd failure inside
                 // the round.
                 EXPECT_EQ(SceneAttic::g_SelectedKeepsakeName.GetBytes(), round.location);
                 EXPECT_EQ(SceneAttic::g_SelectedLocationRoundNumber, round.number);
                 return Press(attic->GetPlayButton());
             }},
            {"the title card of " + which, &ClickTitleCard},
            {"every request of " + which + " served",
             [player, container, slot] {
                 SceneGame const* const round = CurrentRound();
                 if (!round)
                     return false;
                 // A box that comes up while requests are still open is closed here, and play
                 // resumes at a later look. Once the goals are all reached, a box is the win box
                 // or a trophy box and is left to the next stage.
                 if (round->GetGoalsReached() < round->GetGoalCount() && TopBox() && TakesInput(TopBox())) {
                     EXPECT_EQ(round->GetName(), AtticEntry(container, slot).location);
                     ClickChild(TopBox(), "BUTTON_CENTER");
                     return false;
                 }
                 return Finished(player->Play());
             },
             [player] { return static_cast<std::size_t>(player->Clicks()); }},
            {"the gold win box of " + which + " leads back to the attic",
             [this, container, slot] {
                 std::string const header = TopBoxHeader();
                 if (header.empty())
                     return false;
                 // New trophies are announced ahead of the gold box. A click that lands is negated
                 // to false, so this stage goes on looking until the gold header comes up.
                 if (header == Text(SceneGame::TEXT_NEW_TROPHY_HEADER))
                     return !ClickChild(TopBox(), "BUTTON_CENTER");
                 // A non-fatal check: with another header the failure is recorded, and the run
                 // still tries to close the box and go on.
                 EXPECT_EQ(header, Text(SceneGame::TEXT_GOLD_HEADER));
                 Entry const round = AtticEntry(container, slot);
                 int const location = Varnel5::GetLocationNumber(round.location);
                 // The score is checked while the win box is still up, which shows that the
                 // player's record is updated before the box is closed.
                 EXPECT_EQ(Current()->GetRoundScore(location, round.number), Varnel5Player::MAX_ROUND_SCORE);
                 // Noted by location number, as the scrapbook's pages and the saved player are
                 // asked later.
                 m_Played.storyRounds.emplace(location, round.number);
                 return ClickChild(TopBox(), "BUTTON_CENTER");
             }},
        };
    }

    /// The bonus round the attic offers once the container's four keepsakes are won.
    std::vector<Stage> PlayBonusRoundFromAttic(int container)
    {
        std::vector<Stage> stages = {
            {"the attic offers container " + std::to_string(container) + "'s bonus round",
             [container] {
                 SceneAttic* const attic = CurrentAttic();
                 // The attic has to stand on its bonus slot as well as show a usable button, so
                 // the press isn't made while it still stands on a story round.
                 if (!AtticReady() || !Usable(attic->GetBonusButton()) ||
                     attic->GetCurrentRound() != SceneAttic::BONUS_ROUND)
                     return false;
                 EXPECT_EQ(Current()->GetCurrentContainer(), container);
                 return Press(attic->GetBonusButton());
             }},
        };
        // The last argument is the bonus flag, counted from 0: container 1 sets flag 0. The
        // expected entry is passed as a function so that the table is read when the round runs.
        std::vector<Stage> const round =
            PlayBonusRound("container " + std::to_string(container) + "'s bonus round",
                           [container] { return AtticEntry(container, SceneAttic::BONUS_ROUND); }, container - 1);
        stages.insert(stages.end(), round.begin(), round.end());
        return stages;
    }

    /// A bonus round from its title card to its win box, by the gestures of its play mode. Its
    /// location and mode are read from the game's table once it runs.
    std::vector<Stage> PlayBonusRound(std::string const& which, std::function<Entry()> const& expected, int flag)
    {
        // One bonus player for both functions of the pair stage and for their copies, so that a
        // gesture begun at one look is carried on at the next.
        auto const player = std::make_shared<BonusPlayer>();
        return {
            {"the title card of " + which, &ClickTitleCard},
            {"the instructions of " + which,
             [expected] {
                 SceneGameBonus const* const bonus = CurrentBonus();
                 if (!bonus || TopBoxHeader() != Text(SceneGameBonus::TEXT_ROUND_HEADER))
                     return false;
                 EXPECT_EQ(bonus->GetName(), expected().location);
                 // For a bonus round the entry's number holds the play mode, where for a story
                 // round it holds the round number.
                 EXPECT_EQ(bonus->GetPlayMode(), expected().number);
                 return ClickChild(TopBox(), "BUTTON_CENTER");
             }},
            {"every pair of " + which,
             [player] {
                 SceneGameBonus const* const bonus = CurrentBonus();
                 if (!bonus)
                     return false;
                 // The goal count alone isn't enough. The player must also be idle, so that the
                 // last gesture is finished before the stage ends.
                 if (player->Idle() && bonus->GetGoalsReached() == bonus->GetGoalCount())
                     return true;
                 // Called again at later looks until the check above holds. The stage never ends
                 // on the look that makes a gesture.
                 player->PlayPair();
                 return false;
             },
             [player] { return player->StepsDone(); }},
            {"the win box of " + which,
             [this, flag] {
                 SceneGameBonus const* const bonus = CurrentBonus();
                 if (!bonus || TopBoxHeader() != Text(SceneGameBonus::TEXT_WIN_HEADER))
                     return false;
                 EXPECT_EQ(bonus->GetGoalsReached(), bonus->GetGoalCount());
                 // The flag must already be set while the win box is up. It is read from the
                 // current player, in the same way as it is later read from the saved one.
                 EXPECT_TRUE(Current()->HasBonusRoundBeenCompleted(flag)) << "flag " << flag;
                 // Flags below the number of table containers belong to those containers, so flag
                 // 0 is noted as container 1. A flag at or above that number is the final bonus
                 // round, which has no container to note.
                 if (flag < SceneAttic::NUM_TABLE_CONTAINERS)
                     m_Played.bonusContainers.insert(flag + 1);
                 else
                     m_Played.finalBonus = true;
                 return ClickChild(TopBox(), "BUTTON_CENTER");
             }},
        };
    }

    /// The scrapbook opened from the attic on each of the locations' pages, every won round's
    /// keepsake on its page, then closed. The locations are read once the game runs.
    std::vector<Stage> VisitScrapbook(std::vector<std::function<int()>> const& locations)
    {
        std::vector<Stage> stages = {
            {"a click on the scrapbook button",
             [] {
                 SceneAttic* const attic = CurrentAttic();
                 return AtticReady() && Usable(attic->GetScrapbookButton()) && Press(attic->GetScrapbookButton());
             }},
        };
        for (std::size_t n = 0; n < locations.size(); ++n) {
            // Copied, because the functions below run long after the caller's list of pages has
            // gone. A reference captured here would dangle.
            std::function<int()> const location = locations[n];
            std::string const which = "the scrapbook's " + std::to_string(n + 1) + ". location page";
            stages.push_back({"a click on the tab of " + which, [location] {
                                  DialogScrapbook* const book = ScrapbookReady();
                                  if (!book)
                                      return false;
                                  unsigned int const page = static_cast<unsigned int>(location());
                                  // Nothing to press if the book is already open at the wanted
                                  // page.
                                  if (DialogScrapbook::g_CurrentScrapbookPage == page)
                                      return true;
                                  // A tab stands on the left for pages before the open one and on
                                  // the right for pages after it. With page 5 open, page 3 is
                                  // pressed on the left and page 7 on the right. Equal pages have
                                  // left the function above.
                                  bool const left = page <= DialogScrapbook::g_CurrentScrapbookPage;
                                  return Press(book->GetTab(location(), left));
                              }});
            stages.push_back({which + " with its keepsakes", [this, location] {
                                  DialogScrapbook* const book = ScrapbookReady();
                                  // Checks the page again, since the press only starts the turn:
                                  // ScrapbookReady() gives nothing while the page flip is visible.
                                  if (!book || DialogScrapbook::g_CurrentScrapbookPage != unsigned(location()))
                                      return false;
                                  for (int round = 1; round <= Varnel5::NUM_ROUNDS_PER_LOCATION; ++round) {
                                      bool const won = m_Played.storyRounds.count({location(), round}) > 0;
                                      // A won round's keepsake or star that isn't shown yet makes
                                      // the stage wait, since it may still be on its way.
                                      if (won && (!Shown(book->GetKeepsake(round)) || !Shown(book->GetStar(round))))
                                          return false;
                                      // A star for a round that wasn't won is a failure at once,
                                      // because waiting wouldn't make it right. The keepsake of
                                      // such a round is not checked.
                                      EXPECT_FALSE(!won && Shown(book->GetStar(round)))
                                          << "location " << location() << " round " << round;
                                  }
                                  return true;
                              }});
        }
        stages.push_back({"the scrapbook closed", [] {
                              DialogScrapbook* const book = ScrapbookReady();
                              return book && Press(book->GetCloseButton());
                          }});
        // Pressing the close button isn't the end of it: the stage lasts until the attic no longer
        // reports the scrapbook as shown, so that the next press goes to the attic.
        stages.push_back({"the attic again", [] {
                              SceneAttic const* const attic = CurrentAttic();
                              return AtticReady() && !attic->IsScrapbookShown();
                          }});
        return stages;
    }

    /// From the attic to the main menu.
    std::vector<Stage> LeaveAttic()
    {
        return {
            {"a click on the attic's main menu button",
             [] { return AtticReady() && Press(FindSprite(CurrentAttic(), SceneAttic::BUTTON_MM)); }},
            {"the main menu", &MenuReady},
        };
    }

    /// The trophy room from the main menu: every trophy the player has earned revealed, and back.
    std::vector<Stage> VisitTrophyRoom()
    {
        return {
            {"a click on the trophy button",
             [] { return MenuReady() && Press(FindSprite(CurrentScene(), "BUTTON_TROPHY")); }},
            {"the trophy room has revealed the earned trophies",
             [] {
                 // The cast also serves as the check for the right scene: while another scene is
                 // current it gives null and the stage waits.
                 auto* const room = Orv2::CheckCast<Varnel5::SceneTrophy>(CurrentScene());
                 if (!room || !TakesInput(room) || CloseTutorial() || !room->IsRevealDone())
                     return false;
                 for (int t = 0; t < Varnel5::NUM_TROPHIES; ++t) {
                     bool const earned = Current()->HasTrophyBeenGotten(static_cast<Varnel5::eTrophy>(t));
                     // An earned trophy has to be fully opaque. One still fading in, at alpha 0.5
                     // for example, sends the stage back to waiting even though the room reports
                     // its reveal as done.
                     if (earned && room->GetTrophy(t)->GetColor().GetAlpha() != 1.0f)
                         return false;
                     // Holds both ways: an earned trophy must be marked as seen, and one that
                     // wasn't earned must not be.
                     EXPECT_EQ(Current()->HasTrophyBeenSeen(static_cast<Varnel5::eTrophy>(t)), earned) << t;
                 }
                 return Press(FindSprite(room, Varnel5::SceneTrophy::BUTTON_MAINMENU));
             }},
            {"the main menu after the trophy room", &MenuReady},
        };
    }

    /// A blitz round of every level the blitz menu lets the player play, each to a best time.
    std::vector<Stage> PlayBlitz(int levels)
    {
        std::vector<Stage> stages = {
            {"a click on the blitz button",
             [] { return MenuReady() && Press(FindSprite(CurrentScene(), "BUTTON_BLITZ")); }},
        };
        for (int window = 0; window < levels; ++window) {
            // The windows follow the order in which levels unlock, so a window's index is not its
            // level number. Reading the order by index means that a run of one level takes the
            // first to unlock.
            int const location = Varnel5::SceneBlitzMenu::s_BlitzUnlockOrder[window];
            std::string const which = "the blitz round of level " + std::to_string(location);
            auto const player = std::make_shared<RoundPlayer>();
            // Carries the time from the result stage to the best times stage, where the round that
            // held it is gone. It stays at -1 until the result has been read.
            auto const time = std::make_shared<int>(-1);
            std::vector<Stage> const round = {
                {"a click on the window of level " + std::to_string(location),
                 [window] {
                     auto* const menu = Orv2::CheckCast<Varnel5::SceneBlitzMenu>(CurrentScene());
                     if (!menu || !TakesInput(menu) || CloseTutorial())
                         return false;
                     Orv2::Button* const level = menu->GetLevelButton(window);
                     // A window that isn't playable is reported here, and the next line then keeps
                     // it from being pressed.
                     EXPECT_TRUE(Usable(level)) << "window " << window << " is not playable";
                     return Usable(level) && Press(level);
                 }},
                {"the title card of " + which, &ClickTitleCard},
                {"every request of " + which + " served",
                 [player] {
                     if (!CurrentRound())
                         return false;
                     SceneGame const* const round = CurrentRound();
                     // As in a story round, only a box that comes up before the last request is
                     // closed here. The result box is left for the next stage.
                     if (round->GetGoalsReached() < round->GetGoalCount() && TopBox() && TakesInput(TopBox()))
                         return !ClickChild(TopBox(), "BUTTON_CENTER");
                     return Finished(player->Play());
                 },
                 [player] { return static_cast<std::size_t>(player->Clicks()); }},
                {"the result of " + which,
                 [time] {
                     std::string const header = TopBoxHeader();
                     // The round has to be there as well as the box, because its time is read
                     // below.
                     if (header.empty() || !CurrentRound())
                         return false;
                     if (header == Text(SceneGame::TEXT_NEW_TROPHY_HEADER))
                         return !ClickChild(TopBox(), "BUTTON_CENTER");
                     EXPECT_EQ(header, Text(SceneGame::TEXT_BLITZ_BEST_HEADER)) << "a first time is a best time";
                     *time = CurrentRound()->GetTimeMs();
                     return ClickChild(TopBox(), "BUTTON_CENTER");
                 }},
                {"the best times of " + which,
                 [this, location, time] {
                     // Until the round has left, a box it still shows is closed.
                     if (CurrentRound()) {
                         // Closes whatever box is on top, not just tutorials. The answer isn't
                         // needed, as the stage waits for the round to go either way.
                         CloseTutorial();
                         return false;
                     }
                     auto const* const times = Orv2::CheckCast<Varnel5::SceneBlitzTimes>(CurrentScene());
                     if (!times || !TakesInput(times) || CloseTutorial())
                         return false;
                     EXPECT_EQ(times->GetLevel(), location);
                     // The time on the player's record must be the very one the round reported, to
                     // the millisecond. It is then noted for the check of the saved files.
                     EXPECT_EQ(Current()->GetBlitzBestTime(location), *time);
                     m_Played.blitzTimes[location] = *time;
                     return ClickChild(CurrentScene(), "BUTTON_BACK");
                 }},
            };
            stages.insert(stages.end(), round.begin(), round.end());
        }
        // Leaving the blitz menu comes once, after the last level: the best times' back button has
        // led to this menu, where the next window is clicked.
        stages.push_back({"a click on the blitz menu's main menu button", [] {
                              auto* const menu = Orv2::CheckCast<Varnel5::SceneBlitzMenu>(CurrentScene());
                              return menu && TakesInput(menu) && !CloseTutorial() &&
                                     ClickChild(menu, "BUTTON_BLITZ_MAINMENU");
                          }});
        stages.push_back({"the main menu after the blitz rounds", &MenuReady});
        return stages;
    }

    /// From the last container's bonus round: the closing pages around the final bonus round,
    /// and the replay question answered with the main menu.
    std::vector<Stage> PlayClosing()
    {
        std::vector<Stage> stages = {
            {"closing page 1", [] { return PageShown(SceneVignette::IMAGE_CLOSING_1); }},
            {"continue to the final bonus round", &PressContinue},
        };
        // The final round isn't in the attic's table, so its location and play mode come from the
        // closing scene's constants. Its flag lies beyond those of the table containers, which
        // marks it as the final one.
        std::vector<Stage> const final = PlayBonusRound(
            "the final bonus round",
            [] { return Entry{SceneVignette::FINAL_BONUS_LOCATION, SceneVignette::FINAL_BONUS_MODE}; },
            FINAL_BONUS_FLAG);
        stages.insert(stages.end(), final.begin(), final.end());
        std::vector<Stage> const pages = {
            {"closing page 2", [] { return PageShown(SceneVignette::IMAGE_CLOSING_2); }},
            {"continue on closing page 2", &PressContinue},
            {"closing page 3", [] { return PageShown(SceneVignette::IMAGE_CLOSING_3); }},
            {"continue on closing page 3", &PressContinue},
            {"closing page 4", [] { return PageShown(SceneVignette::IMAGE_CLOSING_4); }},
            {"continue on closing page 4", &PressContinue},
            {"the replay question, answered with the main menu",
             [] {
                 // Both the scene and the header are checked before the left button is clicked, so
                 // another box with a left button isn't answered by mistake.
                 if (!CurrentVignettes() || TopBoxHeader() != Text(SceneVignette::TEXT_REPLAY_HEADER))
                     return false;
                 // The second start expects the same value, so the finished story has to be
                 // recorded by this point.
                 EXPECT_EQ(SceneVignette::g_EndGameType, SceneVignette::END_GAME_FINISHED);
                 return ClickChild(TopBox(), "BUTTON_LEFT");
             }},
            {"the main menu after the story", &MenuReady},
        };
        stages.insert(stages.end(), pages.begin(), pages.end());
        return stages;
    }

    // The open scrapbook once it can be used, else null. It counts as unusable while it takes no
    // input, its close button can't be pressed or a page is turning, so callers need only this one
    // check.
    static DialogScrapbook* ScrapbookReady()
    {
        SceneAttic const* const attic = CurrentAttic();
        auto* const book = attic ? Orv2::CheckCast<DialogScrapbook>(attic->GetScrapbook()) : nullptr;
        if (!book || !TakesInput(book) || !Usable(book->GetCloseButton()) ||
            (book->GetPageFlip() && book->GetPageFlip()->IsVisible()))
            return nullptr;
        return book;
    }

    // Its function returns true on the first look, without waiting for the game to end, so it
    // belongs at the end of a stage list.
    static Stage Quit(std::string const& what)
    {
        return {what, [] {
                    Application::QuitApp_Callback(nullptr, nullptr);
                    return true;
                }};
    }

    /// The players file and the score tables as a later start reads them hold what was played.
    void ExpectSavedAsPlayed(bool full)
    {
        // The comparisons below only show that the disk agrees with the notes. If a stage had
        // noted too little, both could be short by the same amount, so the whole game's counts are
        // checked against the game's constants first.
        if (full) {
            // Checked against the whole game, not only what the run noted on its way.
            EXPECT_EQ(m_Played.storyRounds.size(),
                      std::size_t(Varnel5::NUM_STORY_LOCATIONS * Varnel5::NUM_ROUNDS_PER_LOCATION));
            EXPECT_EQ(m_Played.openedContainers.size(), std::size_t(SceneAttic::NUM_TABLE_CONTAINERS));
            EXPECT_EQ(m_Played.bonusContainers.size(), std::size_t(SceneAttic::NUM_TABLE_CONTAINERS));
            EXPECT_TRUE(m_Played.finalBonus);
            EXPECT_EQ(m_Played.blitzTimes.size(), std::size_t(Varnel5::NUM_BLITZ_LEVELS));
        }
        Application::g_GameID = GameTest::GAME_ID;
        // A new manager filled from disk, so that the checks see what was written and not the
        // player object the run worked with.
        Orv2::SmartPtr<Orv2::PlayerManager> const players(new Orv2::PlayerManager(true, std::string()));
        players->LoadFromDisk();
        auto const* const saved = Orv2::CheckCast<Varnel5Player>(players->GetPlayer(PLAYER_NAME));
        // A fatal check, since the lines below use the pointer. It leaves this function only: the
        // test that called it goes on to the second start.
        ASSERT_NE(saved, nullptr) << g_Debug;
        for (int location = 1; location <= Varnel5::NUM_STORY_LOCATIONS; ++location) {
            for (int round = 1; round <= Varnel5::NUM_ROUNDS_PER_LOCATION; ++round) {
                bool const played = m_Played.storyRounds.count({location, round}) > 0;
                // Both sides are compared for each round, so a round that was saved without being
                // played fails just as a lost one does.
                EXPECT_EQ(saved->GameRoundHasBeenCompleted(location, round), played) << location << "_" << round;
                // Every won round's keepsake flew to the scrapbook, its star with it.
                EXPECT_EQ(saved->HasStarBeenShown(location, round), played) << location << "_" << round;
                // Rounds that weren't played have no score to compare, so the score is checked for
                // the played ones alone.
                if (played)
                    EXPECT_EQ(saved->GetRoundScore(location, round), Varnel5Player::MAX_ROUND_SCORE);
            }
        }
        for (int container = 1; container <= SceneAttic::NUM_TABLE_CONTAINERS; ++container) {
            EXPECT_EQ(saved->IsContainerOpened(container), m_Played.openedContainers.count(container) > 0)
                << "container " << container;
            // Container 1 is bonus flag 0, the same shift by one as when the flag was noted.
            EXPECT_EQ(saved->HasBonusRoundBeenCompleted(container - 1), m_Played.bonusContainers.count(container) > 0)
                << "container " << container;
        }
        EXPECT_EQ(saved->HasBonusRoundBeenCompleted(FINAL_BONUS_FLAG), m_Played.finalBonus);

        Orv2::HighScoreManager::CreateInstance(true, Text("HIGHSCORES_VERSION"))->LoadFromDisk();
        for (int level = 1; level <= Varnel5::NUM_BLITZ_LEVELS; ++level) {
            auto const played = m_Played.blitzTimes.find(level);
            // A level that wasn't played must hold the marker for no time, so the loop covers all
            // blitz levels in the shortened form too.
            int const expected = played == m_Played.blitzTimes.end() ? Varnel5Player::NO_BLITZ_TIME : played->second;
            EXPECT_EQ(saved->GetBlitzBestTime(level), expected) << "level " << level;
            Orv2::SmartPtr<Orv2::HighScoreTable> const table(Varnel5::SceneBlitzTimes::GetHighScoreTable(level));
            // A missing table counts as an empty one, which is right for a level that wasn't
            // played.
            int const count = table ? table->GetCount() : 0;
            // One round was played per level, so its table holds exactly one entry. The check is
            // fatal because entry 0 is read next.
            ASSERT_EQ(count, played == m_Played.blitzTimes.end() ? 0 : 1) << "level " << level;
            if (count == 1) {
                auto const* const entry = Orv2::CheckCast<Varnel5::Varnel5ScoreEntry>(table->GetEntry(0));
                ASSERT_NE(entry, nullptr);
                EXPECT_EQ(entry->GetTime(), expected);
                EXPECT_EQ(entry->GetPlayerName().GetBytes(), PLAYER_NAME);
            }
        }
        Orv2::HighScoreManager::RemoveInstance();
    }

    /// The worst frame and the count of frames of each scene, for a look at where time goes.
    void PrintFrameTimes() const
    {
        PrintFrameReport();
    }

    /// The stages, each also counting the time its looks at the game take, so that the driver's
    /// own share of the run can be told from the game's.
    std::vector<Stage> Timed(std::vector<Stage> stages)
    {
        for (Stage& stage : stages) {
            // The stage's function is replaced by one that calls the old one. The label and the
            // old function are copied into the capture before the assignment, so the wrapper calls
            // the original and not itself.
            stage.reached = [this, what = stage.what, reached = stage.reached] {
                auto const start = std::chrono::steady_clock::now();
                bool const done = reached();
                auto const taken = std::chrono::steady_clock::now() - start;
                // Adds one record per look, not per stage. A stage that waits for 200 looks leaves
                // 200 records, which are summed up when printed.
                m_StageTimes.emplace_back(what, std::chrono::duration<double>(taken).count());
                return done;
            };
        }
        return stages;
    }

    /// The stages whose looks took longest.
    void PrintStageTimes()
    {
        std::map<std::string, double> sums;
        double all = 0.0;
        for (auto const& [what, seconds] : m_StageTimes) {
            // Looks are summed by label: 0.2 s and 0.3 s under one label become 0.5 s. Stages that
            // shared a label would be added together, which is why the labels name their
            // container, round or level.
            sums[what] += seconds;
            all += seconds;
        }
        std::vector<std::pair<double, std::string>> longest;
        for (auto const& [what, seconds] : sums)
            longest.emplace_back(seconds, what);
        // Sorting through reverse iterators puts the largest time first: 0.5, 2.0 and 1.0 end up
        // as 2.0, 1.0, 0.5. Equal times are ordered by label, backwards.
        std::sort(longest.rbegin(), longest.rend());
        std::printf("the driver's looks: %.1f s\n", all);
        // At most eight lines, fewer if there are fewer labels. The template argument is needed
        // because size() and the literal 8 differ in type.
        for (std::size_t i = 0; i < std::min<std::size_t>(longest.size(), 8); ++i)
            std::printf("  %.1f s: %s\n", longest[i].first, longest[i].second.c_str());
    }

    // Filled by the stages through their captured this, so it is complete only after Play() has
    // returned.
    Played m_Played;
    std::vector<std::pair<std::string, double>> m_StageTimes;
};

} // namespace

TEST_F(PlaythroughEndToEndDisplay, ANewPlayerPlaysTheStoryAndBlitzAndASecondStartResumesWhereItEnded)
{
    bool const full = FullForm();
    int const containers = full ? SceneAttic::NUM_TABLE_CONTAINERS : 1;
    auto const append = [](std::vector<Stage>& to, std::vector<Stage> const& from) {
        to.insert(to.end(), from.begin(), from.end());
    };
    auto const started = std::chrono::steady_clock::now();
    // From here down to Play() nothing is played, only listed. The order of the appends is the
    // order of play.
    std::vector<Stage> stages = PlayOpening();
    for (int container = 1; container <= containers; ++container) {
        append(stages, OpenContainer(container));
        for (int slot = 1; slot <= SceneAttic::NUM_SLOTS; ++slot)
            append(stages, PlayStoryRound(container, slot));
        // The scrapbook is visited after the last container's rounds but before its bonus round,
        // because in the whole game that bonus round leads on to the closing pages and not back to
        // the attic.
        if (container == containers) {
            // The whole game's scrapbook is looked through on every story location's page, the
            // shortened one's on the pages of the container's rounds.
            std::vector<std::function<int()>> pages;
            for (int n = 1; n <= (full ? Varnel5::NUM_STORY_LOCATIONS : SceneAttic::NUM_SLOTS); ++n)
                pages.push_back(full ? std::function<int()>([n] { return n; }) : [n] {
                    // The shortened form plays container 1 alone, so its pages are the locations
                    // of that container's slots, looked up when the page is wanted. In the whole
                    // game page n is simply location n.
                    return Varnel5::GetLocationNumber(AtticEntry(1, n).location);
                });
            append(stages, VisitScrapbook(pages));
        }
        append(stages, PlayBonusRoundFromAttic(container));
    }
    if (full) {
        append(stages, PlayClosing());
    } else {
        // After the first bonus round the attic goes on to container 2. Waiting for its key to be
        // visible puts the player in the state that the second start is told to expect with "2".
        stages.push_back({"the attic stages the second container", [] {
                              SceneAttic* const attic = CurrentAttic();
                              return AtticReady() && attic->GetCursorKey() && attic->GetCursorKey()->IsVisible();
                          }});
        append(stages, LeaveAttic());
    }
    append(stages, VisitTrophyRoom());
    append(stages, PlayBlitz(full ? Varnel5::NUM_BLITZ_LEVELS : 1));
    stages.push_back(Quit("the end of the first start"));
    // The stages are moved in and gone from here on. The checks and reports below need the
    // finished run.
    Play(Timed(std::move(stages)));
    ExpectNothingTold(g_Debug);
    PrintFrameTimes();
    PrintStageTimes();
    std::printf("first start: %.0f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    // Done before the second start, which uses the same files and could change them.
    ExpectSavedAsPlayed(full);

    // A second start, in a process of its own, finds the player and the attic where the first
    // one left them, from the saved files alone.
    auto const second = std::chrono::steady_clock::now();
    std::string const output = m_Home / "second-start.txt";
    // Runs the one test case named here, out of this same suite. What it needs to know goes
    // through the two environment variables, since the two processes share no memory.
    TestInChild child(std::string(::testing::UnitTest::GetInstance()->current_test_suite()->name()) + "." +
                          SECOND_START_TEST,
                      {{RESUME_HOME_VARIABLE, std::filesystem::path(m_Home.DataFolder()).parent_path()},
                       {RESUME_AT_VARIABLE, full ? RESUME_AT_END : "2"}},
                      output);
    ASSERT_TRUE(child.Started());
    int status = 0;
    // The status means something only if the child ended in time, so it is looked at after this
    // flag in the condition below.
    bool const ended = child.Wait(SECOND_START_LIMIT, status);
    std::string const told = child.Output();
    // Exit code 0 isn't proof enough. GoogleTest also exits with 0 when the test was skipped or no
    // test matched the name, but it then reports 0 tests passed, and the search for "1 test"
    // fails.
    EXPECT_TRUE(ended && WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                told.find("[  PASSED  ] 1 test") != std::string::npos)
        << (ended ? "the second start failed:\n" : "the second start did not end in time:\n") << told;
    std::printf("second start: %.0f s\n",
                std::chrono::duration<double>(std::chrono::steady_clock::now() - second).count());
}

/// The second start of the playthrough, run by it in a process of its own with its home.
TEST_F(PlaythroughEndToEndDisplay, ASecondStartResumesWhereTheFirstEnded)
{
    // Both variables are set by the playthrough. In an ordinary run of the whole test program they
    // are missing, and the case skips itself.
    char const* const home = std::getenv(RESUME_HOME_VARIABLE);
    char const* const at = std::getenv(RESUME_AT_VARIABLE);
    if (!home || !at)
        GTEST_SKIP() << "started by the playthrough, in a process of its own";
    // Named variables, so that the two settings last until the test ends. As unnamed temporaries
    // they would be destroyed at once, before the game runs.
    PlatformTest::ScopedVariable const data("XDG_DATA_HOME", std::string(home) + "/data");
    PlatformTest::ScopedVariable const config("XDG_CONFIG_HOME", std::string(home) + "/config");
    bool const finished = std::string(at) == RESUME_AT_END;
    // Zero after the whole game, where the container isn't looked at. Otherwise "2" becomes
    // container 2.
    int const container = finished ? 0 : std::atoi(at);

    // Goes to the menu without making a new player, so the name checked below has to come from the
    // saved files.
    std::vector<Stage> stages = ToTheMenuOpening();
    std::vector<Stage> const resumed = {
        {"the player of the first start is current",
         [] {
             if (!MenuReady())
                 return false;
             EXPECT_EQ(CurrentPlayerName(), PLAYER_NAME);
             return Press(FindSprite(CurrentScene(), "BUTTON_ATTIC"));
         }},
        {"the attic as the first start left it",
         [finished, container] {
             SceneAttic* const attic = CurrentAttic();
             // AtticReady() isn't used at this point, because after the whole game the scrapbook
             // is expected to be open over the attic, and AtticReady() tries to close what is on
             // top.
             if (!attic || !TakesInput(attic))
                 return false;
             if (finished) {
                 EXPECT_EQ(SceneVignette::g_EndGameType, SceneVignette::END_GAME_FINISHED);
                 return attic->IsScrapbookShown();
             }
             if (!AtticReady() || !attic->GetCursorKey() || !attic->GetCursorKey()->IsVisible())
                 return false;
             EXPECT_EQ(Current()->GetCurrentContainer(), container);
             // With container 2 staged, the loop checks index 0 as completed, and the line after
             // it checks index 1 as still closed.
             for (int done = 1; done < container; ++done)
                 EXPECT_EQ(attic->GetContainerState(done - 1), Varnel5::CONTAINER_COMPLETED) << done;
             EXPECT_EQ(attic->GetContainerState(container - 1), Varnel5::CONTAINER_CLOSED);
             // Returns without a press: the stage looks at the attic and leaves it unchanged.
             return true;
         }},
        Quit("the end of the second start"),
    };
    stages.insert(stages.end(), resumed.begin(), resumed.end());
    // Played without the timing wrapper, as this process prints no stage times. The first start
    // judges it by its exit code and output.
    Play(std::move(stages));
    ExpectNothingTold(g_Debug);
}
