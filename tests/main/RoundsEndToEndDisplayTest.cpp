#include "engine/core/SmartPtr.h"
#include "engine/core/Utils.h"
#include "engine/framework/Application.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/MouseCursorCounter.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskTickUpdate.h"
#include "engine/framework/TaskmanagerTimed.h"
#include "engine/graphics/PixelSight.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/HighScoreEntry.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/HighScoreTable.h"
#include "engine/io/OnlineHighscoreInfo.h"
#include "engine/io/PlayerManager.h"
#include "engine/math/Random.h"
#include "engine/math/Region.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Switch.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/RequestBubble.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneBlitzMenu.h"
#include "source/scenes/SceneBlitzTimes.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/SceneGameBase.h"
#include "source/scenes/SceneTransitionTitle.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5Player.h"
#include "source/utils/Varnel5ScoreEntry.h"
#include "tests/io/LoopbackHttpServer.h"
#include "tests/io/OnlineScoreService.h"
#include "tests/main/GameHome.h"
#include "tests/main/GameJourney.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace GameTest;

namespace {

/// The rounds played through the real game from the main menu.
using RoundsEndToEndDisplay = GameEndToEndDisplay;

constexpr int SECOND_MS = 1000;

/// The blitz menu on screen and taking input, its first visit's box closed.
bool BlitzMenuTakesInput()
{
    return IsCurrent(Varnel5::SceneBlitzMenu::SCENE_BLITZ) && TakesInput(CurrentScene()) && !TopBox();
}

/// From the main menu to the blitz menu on its first visit: its box answered, it takes input.
std::vector<Stage> IntoTheBlitzMenu()
{
    return {
        {"a click on the blitz button", [] { return ClickChild(CurrentScene(), "BUTTON_BLITZ"); }},
        {"the blitz menu's first visit box",
         [] {
             return IsCurrent(Varnel5::SceneBlitzMenu::SCENE_BLITZ) &&
                    AnswerBox(Orv2::BasicProperties::GetString(Varnel5::SceneBlitzMenu::TEXT_TUTORIAL_HEADER));
         }},
        {"the blitz menu takes input", [] { return BlitzMenuTakesInput(); }},
    };
}

/// Appends, to stages that end at the main menu, the way to the start box of the first
/// location's first round. The attic, from which the story's rounds start, is not built
/// yet: the round starts as the attic will start it.
void ToTheFirstRoundsStartBox(std::vector<Stage>& stages)
{
    stages.push_back({"the first round of the first location starts", [] {
                          Varnel5::SceneAttic::StartGame(Varnel5::g_LocationIdentifers[0], 1,
                                                         Varnel5::PLAY_MODE_STORY);
                          return true;
                      }});
    stages.push_back({"the round's start box", [] {
                          return CurrentRound() && AnswerBox(Orv2::BasicProperties::GetString(
                                                       Varnel5::SceneGame::TEXT_HOW_TO_PLAY_HEADER));
                      }});
}

} // namespace

TEST_F(RoundsEndToEndDisplay, ANewPlayerWinsTheFirstBlitzRoundFromTheMainMenuAndFindsTheTimeAmongTheBestTimes)
{
    using Varnel5::SceneGame;
    RoundPlayer player;
    int time = -1;
    std::string shownTime;
    std::string shownName;
    std::string menuTime;
    std::string scoresVersion;
    auto const text = [](char const* key) { return Orv2::BasicProperties::GetString(key); };
    // The player dialogs are not built yet: the new player is made as the name dialog will.
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> const menu = IntoTheBlitzMenu();
    stages.insert(stages.end(), menu.begin(), menu.end());
    std::vector<Stage> const blitz = {
        {"a click on the first level",
         [] {
             auto* const menu = Orv2::CheckCast<Varnel5::SceneBlitzMenu>(CurrentScene());
             Orv2::Button* const level = menu ? menu->GetLevelButton(0) : nullptr;
             EXPECT_TRUE(level && level->IsVisible() && level->IsEnabled());
             if (!level)
                 return false;
             Orv2::Region_t<float> const area = ScreenArea(level);
             ClickAt(static_cast<int>((area.minX + area.maxX) / 2), static_cast<int>((area.minY + area.maxY) / 2));
             return true;
         }},
        {"the title card invites a click",
         &TitleCardInvitesAClick},
        {"a click on the card",
         [] {
             ClickAt(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
             return true;
         }},
        {"the round's start box",
         [&] { return CurrentRound() && AnswerBox(text(SceneGame::TEXT_HOW_TO_PLAY_HEADER)); }},
        {"every request served", [&] { return player.Play(); },
         [&] { return static_cast<std::size_t>(player.Clicks()); }},
        {"the trophy of a fast blitz round", [&] { return AnswerBox(text(SceneGame::TEXT_NEW_TROPHY_HEADER)); }},
        {"the result box",
         [&] {
             if (CurrentRound())
                 time = CurrentRound()->GetTimeMs();
             return AnswerBox(text(SceneGame::TEXT_BLITZ_BEST_HEADER));
         }},
        {"the best times take input",
         [&] {
             auto const* const times = Orv2::CheckCast<Varnel5::SceneBlitzTimes>(CurrentScene());
             if (!times || !TakesInput(CurrentScene()))
                 return false;
             EXPECT_EQ(times->GetLevel(), 1);
             EXPECT_EQ(times->GetView(), 0);
             // The shipped data names no online service: no question came, and no online view.
             EXPECT_FALSE(times->IsOnline());
             EXPECT_FALSE(times->GetChild(Varnel5::SceneBlitzTimes::BUTTON_GLOBAL, true)->IsVisible());
             shownTime = times->GetTimeLabel(0)->GetText();
             shownName = times->GetNameLabel(0)->GetText();
             EXPECT_NE(times->GetBlink(), nullptr) << "the new time does not blink";
             return true;
         }},
        {"a click on back", [] { return ClickChild(CurrentScene(), "BUTTON_BACK"); }},
        {"the blitz menu again",
         [&] {
             if (!BlitzMenuTakesInput())
                 return false;
             menuTime = Orv2::CheckCast<Varnel5::SceneBlitzMenu>(CurrentScene())->GetBestTimeLabel(0)->GetText();
             return true;
         }},
        {"a click on the main menu button", [] { return ClickChild(CurrentScene(), "BUTTON_BLITZ_MAINMENU"); }},
        {"the main menu takes input again",
         [] { return IsCurrent(Varnel5::SCENE_SELECTION) && TakesInput(CurrentScene()); }},
        {"the end",
         [&] {
             // The score file names the version of the data that wrote it.
             scoresVersion = text("HIGHSCORES_VERSION");
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), blitz.begin(), blitz.end());
    Play(std::move(stages));

    ASSERT_GT(time, 0);
    std::string const expected = Utils::LongToTimeStr(static_cast<unsigned long>(time), true, false);
    EXPECT_EQ(shownTime, expected);
    EXPECT_EQ(shownName, PLAYER_NAME);
    EXPECT_EQ(menuTime, expected);
    EXPECT_GT(player.Clicks(), 0);

    Application::g_GameID = GameTest::GAME_ID;
    Orv2::SmartPtr<Orv2::PlayerManager> const players(new Orv2::PlayerManager(true, std::string()));
    players->LoadFromDisk();
    auto const* const saved = Orv2::CheckCast<Varnel5::Varnel5Player>(players->GetPlayer(PLAYER_NAME));
    ASSERT_NE(saved, nullptr) << g_Debug;
    EXPECT_EQ(saved->GetBlitzBestTime(1), time);
    EXPECT_FALSE(saved->HasAnsweredShareOnline());
    Orv2::HighScoreManager::CreateInstance(true, scoresVersion)->LoadFromDisk();
    Orv2::SmartPtr<Orv2::HighScoreTable> const table(Varnel5::SceneBlitzTimes::GetHighScoreTable(1));
    Orv2::HighScoreManager::RemoveInstance();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetCount(), 1) << g_Debug;
    auto const* const entry = Orv2::CheckCast<Varnel5::Varnel5ScoreEntry>(table->GetEntry(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetTime(), time);
    EXPECT_EQ(table->GetEntry(0)->GetPlayerName().GetBytes(), PLAYER_NAME);
}

// Against a service that never answers, the level a player clicks last is counted at once,
// and so is a new visit's: nothing the view let go runs ahead of it.
TEST_F(RoundsEndToEndDisplay, TheBestTimesAskASilentServiceForWhatTheyShowAtOnce)
{
    using Varnel5::SceneBlitzTimes;
    std::unique_ptr<LoopbackHttpServer> service;
    std::vector<int> levels;
    int framesWaited = 0;
    auto const text = [](char const* key) { return Orv2::BasicProperties::GetString(key); };
    auto const times = [] { return Orv2::CheckCast<SceneBlitzTimes>(CurrentScene()); };
    // The count of the level shown runs within a frame or two of the click that asked for it.
    auto const countRunsAtOnce = [&](char const* when) {
        return [&, when] {
            SceneBlitzTimes const* const scene = times();
            if (!scene || !TakesInput(CurrentScene()))
                return false;
            ++framesWaited;
            Orv2::OnlineHighscoreInfo const* const count = scene->GetInfoRequest();
            bool const runs = count && count->IsRunning();
            if (!runs && framesWaited <= 2)
                return false;
            EXPECT_TRUE(runs) << when << ": level " << scene->GetLevel() << " waits behind what went before";
            framesWaited = 0;
            return true;
        };
    };
    auto const serviceAsked = [&] {
        std::string const wanted = "mode=" + std::to_string(times()->GetLevel()) + "&action=info";
        std::vector<std::string> const targets = service->Targets();
        return !targets.empty() && targets.back().find(wanted) != std::string::npos;
    };
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> const online = {
        {"a service that never answers named, and a player who shares and has played every room",
         [&] {
             service = std::make_unique<LoopbackHttpServer>(
                 [](std::string const&) { return LoopbackHttpServer::Reply{LoopbackHttpServer::Mode::Silent, ""}; });
             OnlineScoreService::SetString("HIGHSCORE_REQUEST_URL", service->Address("request"));
             OnlineScoreService::SetString("HIGHSCORE_SUBMIT_URL", service->Address("submit"));
             Varnel5::Varnel5Player* const player = Varnel5::Varnel5Player::GetCurrent();
             player->SetShareOnline(true);
             for (int location = 1; location <= Varnel5::NUM_BLITZ_LEVELS; ++location)
                 for (int round = 1; round <= Varnel5::NUM_ROUNDS_PER_LOCATION; ++round)
                     player->SetRoundScore(location, round, 10);
             return true;
         }},
    };
    stages.insert(stages.end(), online.begin(), online.end());
    std::vector<Stage> const menu = IntoTheBlitzMenu();
    stages.insert(stages.end(), menu.begin(), menu.end());
    std::vector<Stage> const view = {
        {"a click on the best times", [] { return ClickChild(CurrentScene(), "BUTTON_BLITZ_BESTTIMES"); }},
        {"the online view counts the first level's times", countRunsAtOnce("the first visit")},
    };
    stages.insert(stages.end(), view.begin(), view.end());
    // One click a frame on the level switches, each on another level.
    for (int i = 1; i <= 10; ++i)
        stages.push_back({"a click on level switch " + std::to_string(i), [&, i] {
                              Orv2::Switch* const level = times() ? times()->GetLevelSwitch(i) : nullptr;
                              if (!level || !level->IsVisible() || !level->IsEnabled())
                                  return false;
                              Orv2::Point_t<float> const at = PointInside(level);
                              ClickAt(static_cast<int>(at.x), static_cast<int>(at.y));
                              levels.push_back(Varnel5::SceneBlitzMenu::s_BlitzUnlockOrder[i]);
                              return true;
                          }});
    std::vector<Stage> const after = {
        {"the last level clicked is shown", [&] { return times() && times()->GetLevel() == levels.back(); }},
        {"its count runs at once", countRunsAtOnce("after ten clicks")},
        {"the service is asked for it", serviceAsked},
        {"the view says that it counts",
         [&] {
             Orv2::Label const* const message = times()->GetMessageLabel();
             EXPECT_TRUE(message->IsVisible());
             EXPECT_EQ(message->GetText(), text(SceneBlitzTimes::TEXT_COUNTING));
             return true;
         }},
        {"a click on back", [] { return ClickChild(CurrentScene(), "BUTTON_BACK"); }},
        {"the blitz menu takes input again", [] { return BlitzMenuTakesInput(); }},
        {"a click on the best times again", [] { return ClickChild(CurrentScene(), "BUTTON_BLITZ_BESTTIMES"); }},
        {"the new visit's count runs at once", countRunsAtOnce("the new visit")},
        {"the service is asked for the new visit's count", serviceAsked},
        {"the end",
         [] {
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), after.begin(), after.end());
    Play(std::move(stages));
    EXPECT_EQ(levels.size(), 10u);
}

namespace {

/// The room's own pixels around a bad click: none of them may show an item.
constexpr int EMPTY_REACH = 3;

/// A point of the play area where the window shows the room alone, no findable item drawn on
/// it or near it: a click a player makes on nothing.
Orv2::Point_t<int> EmptyPoint(Varnel5::SceneGame* round)
{
    std::vector<Varnel5::FindableItem*> shown;
    for (Varnel5::FindableItem* const item : ItemsOf(round))
        if (item->IsVisible())
            shown.push_back(item);
    PictureFiles::Bytes const with = ReadScreen();
    for (Varnel5::FindableItem* const item : shown)
        item->SetVisible(false);
    PictureFiles::Bytes const room = ReadScreen();
    for (Varnel5::FindableItem* const item : shown)
        item->SetVisible(true);
    auto const roomAlone = [&](int x, int y) {
        for (int dy = -EMPTY_REACH; dy <= EMPTY_REACH; ++dy) {
            for (int dx = -EMPTY_REACH; dx <= EMPTY_REACH; ++dx) {
                std::size_t const i = PixelAt(x + dx, y + dy);
                if (!std::equal(&with[i], &with[i] + 3, &room[i]))
                    return false;
            }
        }
        return true;
    };
    for (int y = static_cast<int>(Varnel5::SceneGameBase::PLAY_AREA_TOP) + 10;
         y < static_cast<int>(Varnel5::SceneGameBase::PLAY_AREA_BOTTOM) - EMPTY_REACH; y += 7) {
        for (int x = 10; x < SCREEN_WIDTH - EMPTY_REACH; x += 7) {
            if (roomAlone(x, y))
                return {x, y};
        }
    }
    return {-1, -1};
}

/// A findable item's edge counts as soft from this alpha on, below the half from which it
/// alone would be seen: faint enough to see through, plain enough to catch a pointer.
constexpr float SOFT_EDGE_FROM = 0.1f;
/// Where the first round's draws start in the test of a click through a soft edge.
constexpr unsigned int SOFT_EDGE_ROUND_SEED = 1;
/// An alpha is read from a pixel whose picture beneath is at least this bright in a colour.
constexpr int BRIGHT_ENOUGH = 64;
/// A pixel that holds no more than this in any colour is black.
constexpr int BLACK = 2;

/// Where a player sees a wanted item through the soft edge of a findable item drawn over it.
struct UnderAnEdge {
    Orv2::Point_t<int> at{-1, -1};
    Varnel5::FindableItem* edge = nullptr;
    float alpha = 0.0f;
};

/// How much of the pixel a picture covers, read from the screen with the picture drawn black
/// and without it: what it takes away from the picture beneath, in that picture's brightest
/// colour. -1 where the picture beneath is too dark to tell.
float CoverAt(PictureFiles::Bytes const& black, PictureFiles::Bytes const& without, int x, int y)
{
    std::size_t const i = PixelAt(x, y);
    std::size_t const c = std::max_element(&without[i], &without[i] + 3) - &without[i];
    if (without[i + c] < BRIGHT_ENOUGH)
        return -1.0f;
    return 1.0f - static_cast<float>(black[i + c]) / static_cast<float>(without[i + c]);
}

/// The pixel of the play area where the window shows the wanted item whole, nothing in front
/// of it but a findable item's soft edge, at the edge's most opaque; none when no such edge
/// lies over the item. Everything is read from the screen: the edge's cover from the picture
/// with the edge drawn black and without it, the item's from the picture without the edge
/// and the item drawn black, which stays black only where the item covers the pixel and
/// nothing else is drawn in front of it.
UnderAnEdge PointUnderASoftEdge(Varnel5::FindableItem* item, Varnel5::SceneGame* round)
{
    std::vector<Varnel5::FindableItem*> const around = ItemsAround(item, round);
    UnderAnEdge best;
    Orv2::Region_t<float> const area = ScreenArea(item);
    int const top = std::max(static_cast<int>(area.minY), static_cast<int>(Varnel5::SceneGameBase::PLAY_AREA_TOP) + 2);
    int const bottom =
        std::min(static_cast<int>(area.maxY), static_cast<int>(Varnel5::SceneGameBase::PLAY_AREA_BOTTOM) - 1);
    int const left = std::max(1, static_cast<int>(area.minX));
    int const right = std::min(SCREEN_WIDTH - 1, static_cast<int>(area.maxX));
    for (auto over = std::find(around.begin(), around.end(), item) + 1; over < around.end(); ++over) {
        Varnel5::FindableItem* const edge = *over;
        if (!edge->IsVisible() || edge->IsDisabled() || edge->GetType() < Varnel5::FI_TYPE_REQUESTED)
            continue;
        PictureFiles::Bytes const withoutEdge = ScreenWith({}, {edge});
        PictureFiles::Bytes const edgeBlack = ScreenWith({edge}, {});
        PictureFiles::Bytes const itemBlack = ScreenWith({item}, {edge});
        PictureFiles::Bytes const neither = ScreenWith({}, {edge, item});
        auto const edgeDrawn = [&](int x, int y) {
            std::size_t const i = PixelAt(x, y);
            return !std::equal(&edgeBlack[i], &edgeBlack[i] + 3, &withoutEdge[i]);
        };
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                std::size_t const i = PixelAt(x, y);
                float const cover = CoverAt(edgeBlack, withoutEdge, x, y);
                if (cover < SOFT_EDGE_FROM || cover >= Orv2::PixelSight::SEEN_ALONE || cover <= best.alpha)
                    continue;
                bool const itemWhole = *std::max_element(&itemBlack[i], &itemBlack[i] + 3) <= BLACK &&
                                       *std::max_element(&neither[i], &neither[i] + 3) >= BRIGHT_ENOUGH;
                bool withinEdge = true;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        withinEdge = withinEdge && edgeDrawn(x + dx, y + dy);
                if (itemWhole && withinEdge)
                    best = {{x, y}, edge, cover};
            }
        }
    }
    return best;
}

/// The first item a customer asks for that has not been clicked yet.
Varnel5::FindableItem* WantedItem(Varnel5::SceneGame const* round)
{
    for (int slot = 0; slot < Varnel5::SceneGame::NUM_BUBBLES; ++slot) {
        if (Varnel5::RequestBubble const* const bubble = round->GetBubble(slot)) {
            for (auto const& item : bubble->GetItems())
                if (!item->IsClaimed() && bubble->IsItemRequested(*item, false))
                    return item;
        }
    }
    return nullptr;
}

} // namespace

TEST_F(RoundsEndToEndDisplay, AStoryRoundLocksOutFourBadClicksForFourSecondsAndIsLostWhenTheCountdownRunsOut)
{
    using Varnel5::SceneGame;
    using Varnel5::SceneGameBase;
    auto const text = [](char const* key) { return Orv2::BasicProperties::GetString(key); };
    int badClicks = 0;
    std::uint32_t lockedAt = 0;
    std::uint32_t freedAt = 0;
    Orv2::SmartPtr<Varnel5::FindableItem> wanted;
    bool warned = false;
    int timeLeft = -1;
    std::string timerText;
    std::vector<Stage> stages = ToTheMenu();
    ToTheFirstRoundsStartBox(stages);
    std::vector<Stage> const story = {
        {"four bad clicks, one a frame",
         [&] {
             if (!RoundRuns())
                 return false;
             EXPECT_FALSE(CurrentRound()->IsLockedOut()) << badClicks << " bad clicks lock the player out";
             Orv2::Point_t<int> const at = EmptyPoint(CurrentRound());
             EXPECT_GE(at.x, 0) << "the room has no empty spot";
             ClickAt(at.x, at.y);
             return ++badClicks == SceneGameBase::MAX_BAD_CLICKS + 1;
         }},
        {"the player is locked out",
         [&] {
             if (!CurrentRound()->IsLockedOut())
                 return false;
             lockedAt = g_GameTime;
             EXPECT_EQ(Orv2::GameWindow::g_Instance->GetCursorType(), Orv2::CURSOR_LOCKED);
             return true;
         }},
        {"a click on a wanted item while locked out",
         [&] {
             wanted = WantedItem(CurrentRound());
             Orv2::Point_t<int> const at = wanted ? PointOn(wanted, CurrentRound()) : Orv2::Point_t<int>(-1, -1);
             EXPECT_GE(at.x, 0) << "no wanted item to click";
             ClickAt(at.x, at.y);
             return true;
         }},
        {"the lock-out ends",
         [&] {
             if (CurrentRound()->IsLockedOut())
                 return false;
             freedAt = g_GameTime;
             return true;
         }},
        // The clock runs on a second a frame: nobody waits five minutes for the end. A frame
        // gives the game at most a tenth of a second however long it took, so the rest of
        // the second is ticked here, as the frame ticks the tree.
        {"the countdown runs out",
         [&] {
             SceneGame const* const round = CurrentRound();
             warned = warned || round->IsLowTimeActive();
             if (round->GetTimeMs() > 0) {
                 Orv2::TaskTickUpdate::VisitAllChildren(Orv2::GameTree::g_Instance,
                                                        SECOND_MS - Orv2::TaskmanagerTimed::MAX_FRAME_TIME);
                 return false;
             }
             return true;
         }},
        {"the lose box",
         [&] {
             if (TopBoxHeader() != text(SceneGame::TEXT_LOSE_HEADER))
                 return false;
             // Its buttons' pictures carry their words: no caption may cover them.
             for (char const* name : {"BUTTON_LEFT", "BUTTON_RIGHT"}) {
                 Orv2::GameNode* const button = TopBox()->GetChild(name, true);
                 EXPECT_NE(button, nullptr) << name;
                 for (Orv2::GameNode* child = button ? button->GetFirstChild() : nullptr; child;
                      child = child->GetNextSibling())
                     EXPECT_FALSE(Orv2::CheckCast<Orv2::Label>(child) && child->IsVisible())
                         << name << " has a caption over its picture's words";
             }
             timeLeft = CurrentRound()->GetTimeMs();
             timerText = CurrentRound()->GetTimerLabel()->GetText();
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), story.begin(), story.end());
    Play(std::move(stages));

    EXPECT_GE(freedAt - lockedAt, static_cast<std::uint32_t>(SceneGameBase::LOCKOUT_MS) - 20);
    EXPECT_LE(freedAt - lockedAt, static_cast<std::uint32_t>(SceneGameBase::LOCKOUT_MS) + 40);
    ASSERT_NE(wanted, nullptr);
    EXPECT_FALSE(wanted->IsClaimed()) << "a click counted during the lock-out";
    EXPECT_TRUE(warned) << "no warning in the last ten seconds";
    EXPECT_EQ(timeLeft, 0);
    EXPECT_EQ(timerText, "0:00");
}

TEST_F(RoundsEndToEndDisplay, TheRoundPlayerWaitsOutAFoundItemThatFliesOverAWantedOne)
{
    using Varnel5::SceneGame;
    RoundPlayer player;
    Orv2::SmartPtr<Varnel5::FindableItem> wanted;
    std::vector<Stage> stages = ToTheMenu();
    ToTheFirstRoundsStartBox(stages);
    std::vector<Stage> const story = {
        {"a found item in the air over the first wanted item, and the player goes on",
         [&] {
             if (!RoundRuns())
                 return false;
             SceneGame* const round = CurrentRound();
             wanted = WantedItem(round);
             std::vector<Varnel5::FindableItem*> const items = ItemsOf(round);
             EXPECT_NE(wanted.Get(), items.back());
             if (!wanted || wanted.Get() == items.back())
                 return true;
             // The last item drawn, claimed and blown up over the wanted one, as a found item
             // is on its way to its customer: several times the wanted one's size whatever the
             // two items' shapes, then centred on it, so that only its opaque middle lies over it.
             Varnel5::FindableItem* const flying = items.back();
             Orv2::Region_t<float> const under = ScreenArea(wanted.Get());
             Orv2::Region_t<float> const before = ScreenArea(flying);
             float const grow = 4.0f * std::max({(under.maxX - under.minX) / (before.maxX - before.minX),
                                                 (under.maxY - under.minY) / (before.maxY - before.minY), 3.0f});
             flying->SetScaleX(flying->GetScaleX() * grow);
             flying->SetScaleY(flying->GetScaleY() * grow);
             Orv2::Region_t<float> const over = ScreenArea(flying);
             flying->SetX(flying->GetX() + (under.minX + under.maxX - over.minX - over.maxX) / 2);
             flying->SetY(flying->GetY() + (under.minY + under.maxY - over.minY - over.maxY) / 2);
             flying->SetClaimed(true);
             EXPECT_LT(PointOn(wanted.Get(), round).x, 0) << "the found item does not cover the wanted one";
             EXPECT_FALSE(player.Play()) << "the round is given up while a found item is in the air";
             EXPECT_FALSE(wanted->IsClaimed());
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), story.begin(), story.end());
    Play(stages);
}

TEST_F(RoundsEndToEndDisplay, AWantedItemSeenThroughTheSoftEdgeOfAnotherFindableItemTakesTheClickThere)
{
    using Varnel5::SceneGame;
    RoundPlayer player;
    Orv2::SmartPtr<Varnel5::FindableItem> wanted;
    Orv2::SmartPtr<Varnel5::FindableItem> edge;
    float edgeAlpha = 0.0f;
    int framesAfter = 0;
    std::vector<Stage> stages = ToTheMenu();
    // The round's requests are drawn from a known start, one whose wanted items meet such edges.
    stages.push_back({"the round's draws seeded", [] {
                          std::srand(SOFT_EDGE_ROUND_SEED);
                          Orv2::Random::g_Instance->SetSeed(SOFT_EDGE_ROUND_SEED);
                          return true;
                      }});
    ToTheFirstRoundsStartBox(stages);
    std::vector<Stage> const story = {
        {"a wanted item seen through a findable item's soft edge, clicked there",
         [&] {
             // A trophy the served requests earn on the way holds the round until it is answered.
             if (AnswerBox(Orv2::BasicProperties::GetString(SceneGame::TEXT_NEW_TROPHY_HEADER)))
                 return false;
             SceneGame* const round = CurrentRound();
             if (!RoundRuns() || round->IsLockedOut() || RoundPlayer::FoundItemInTheAir(round))
                 return false;
             for (Varnel5::FindableItem* const item : WantedItems(round)) {
                 UnderAnEdge const under = PointUnderASoftEdge(item, round);
                 if (under.at.x < 0)
                     continue;
                 // The edge shows on screen where the player clicks: it is drawn over the item.
                 Drawn const drawn = DrawnBy(under.edge);
                 std::size_t const i = (std::size_t(under.at.y) * SCREEN_WIDTH + std::size_t(under.at.x)) * 3;
                 EXPECT_FALSE(std::equal(&drawn.with[i], &drawn.with[i] + 3, &drawn.without[i]));
                 wanted = item;
                 edge = under.edge;
                 edgeAlpha = under.alpha;
                 ClickAt(under.at.x, under.at.y);
                 return true;
             }
             // None yet: serve a request as a player would and look among the next ones.
             if (player.Play()) {
                 ADD_FAILURE() << "no wanted item of the round lies under another findable item's soft edge";
                 Application::QuitApp_Callback(nullptr, nullptr);
                 return true;
             }
             return false;
         }},
        {"the wanted item takes the click",
         [&] {
             if (!wanted->IsClaimed() && ++framesAfter < 30)
                 return false;
             EXPECT_TRUE(wanted->IsClaimed()) << wanted->GetName() << " under the edge of " << edge->GetName()
                                              << " at alpha " << edgeAlpha;
             EXPECT_EQ(CurrentRound()->GetBogusClickCount(), 0);
             EXPECT_FALSE(edge->IsClaimed());
             EXPECT_EQ(TopBox(), nullptr) << "the click opened a box";
             Application::QuitApp_Callback(nullptr, nullptr);
             return true;
         }},
    };
    stages.insert(stages.end(), story.begin(), story.end());
    Play(std::move(stages));
    EXPECT_NE(wanted, nullptr);
}
