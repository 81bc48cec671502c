#include "engine/core/SmartPtr.h"
#include "engine/framework/Application.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/PlayerManager.h"
#include "engine/math/Region.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/scenes/BonusItemPair.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneGameBase.h"
#include "source/scenes/SceneGameBonus.h"
#include "source/scenes/SceneTransitionTitle.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5Player.h"
#include "tests/io/PictureFiles.h"
#include "tests/main/GameJourney.h"
#include "tests/main/GamePlay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace GameTest;
using Varnel5::BonusItemPair;
using Varnel5::FindableItem;
using Varnel5::SceneAttic;
using Varnel5::SceneGameBonus;
using Varnel5::Varnel5Player;

namespace {

/// The bonus rounds played through the real game: one of each play mode, to a win by clicks
/// and drags, and one lost by the clock.
using BonusEndToEndDisplay = GameEndToEndDisplay;

/// The containers whose bonus rounds are played: the first four, one play mode each.
constexpr int NUM_PLAYED_CONTAINERS = 4;
/// The container whose round is first lost by the clock, then replayed and won.
constexpr int LOST_CONTAINER = 2;
/// The clock is run forward to this much before its end, the rest runs frame by frame.
constexpr int TIME_LEFT_MS = 1000;
/// The most pairs a play mode asks for.
int const MAX_PAIRS = *std::max_element(std::begin(SceneGameBonus::GOAL_COUNTS), std::end(SceneGameBonus::GOAL_COUNTS));

std::string Text(std::string const& key)
{
    return Orv2::BasicProperties::GetString(key);
}

/// The attic on screen and taking input; a tutorial it shows on the way is read and closed.
bool AtticTakesInput()
{
    SceneAttic const* const attic = CurrentAttic();
    if (!attic || !TakesInput(attic))
        return false;
    if (TopBox()) {
        if (TakesInput(TopBox()))
            ClickChild(TopBox(), "BUTTON_CENTER");
        return false;
    }
    return true;
}

/// The picture of the game's window, kept beside the test's other temporary files for a look.
void KeepScreen(std::string const& name)
{
    PictureFiles::Bytes const file = PictureFiles::EncodePng(
        PictureFiles::MakePng(SCREEN_WIDTH, SCREEN_HEIGHT, PNG_COLOR_TYPE_RGB, 8, ReadScreen()));
    std::ofstream(::testing::TempDir() + "bonus-run-" + name + ".png", std::ios::binary)
        .write(reinterpret_cast<char const*>(file.data()), static_cast<std::streamsize>(file.size()));
}

/// Set the player's progress so that the first container's four story rounds are won and
/// its bonus round is due.
void WinFirstContainersRounds(Varnel5Player& player)
{
    player.SetContainerOpened(1);
    player.SetCurrentContainer(1);
    for (int slot = 1; slot <= SceneAttic::NUM_SLOTS; ++slot) {
        Entry const round = AtticEntry(1, slot);
        int const location = Varnel5::GetLocationNumber(round.location);
        player.SetRoundScore(location, round.number, Varnel5Player::MAX_ROUND_SCORE);
        // The last round's keepsake is still to fly to the scrapbook, as after its win.
        if (slot < SceneAttic::NUM_SLOTS)
            player.SetStarShown(location, round.number);
    }
    player.SetCurrentContainerRound(SceneAttic::NUM_SLOTS);
    player.SetAtticState(Varnel5::ATTIC_BROWSING);
}

} // namespace

TEST_F(BonusEndToEndDisplay, TheFourPlayModesAreWonByClicksAndDragsAndARoundLostByTheClockIsReplayed)
{
    BonusPlayer player;
    std::vector<Entry> bonusRounds;
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> run = {
        {"the first container's rounds won and the bonus rounds read",
         [&] {
             Varnel5Player* const current = Varnel5Player::GetCurrent();
             EXPECT_NE(current, nullptr);
             if (!current)
                 return true;
             WinFirstContainersRounds(*current);
             for (int c = 1; c <= NUM_PLAYED_CONTAINERS; ++c)
                 bonusRounds.push_back(AtticEntry(c, SceneAttic::BONUS_ROUND));
             for (int c = 1; c <= NUM_PLAYED_CONTAINERS; ++c)
                 EXPECT_EQ(bonusRounds[c - 1].number, c) << "container " << c << " plays no mode of its own";
             return true;
         }},
        {"a click on the menu's attic button", [] { return ClickChild(CurrentScene(), "BUTTON_ATTIC"); }},
        {"the attic offers the first container's bonus round",
         [] {
             SceneAttic* const attic = CurrentAttic();
             if (!AtticTakesInput())
                 return false;
             Orv2::Button* const button = attic->GetBonusButton();
             if (!button || !button->IsVisible() || !button->IsEnabled() ||
                 attic->GetCurrentRound() != SceneAttic::BONUS_ROUND)
                 return false;
             KeepScreen("attic-offers-bonus");
             Orv2::Region_t<float> const area = ScreenArea(button);
             ClickAt(static_cast<int>((area.minX + area.maxX) / 2), static_cast<int>((area.minY + area.maxY) / 2));
             return true;
         }},
    };
    // Each round: its title card, its instructions, its pairs and its win box.
    auto const playRound = [&](int container) {
        std::vector<Stage> round = {
            {"the bonus title card invites a click",
             &ClickTitleCard},
            {"the instructions of container " + std::to_string(container) + "'s round",
             [&, container] {
                 SceneGameBonus const* const bonus = CurrentBonus();
                 if (!bonus || TopBoxHeader() != Text(SceneGameBonus::TEXT_ROUND_HEADER))
                     return false;
                 Entry const& wanted = bonusRounds[container - 1];
                 EXPECT_EQ(bonus->GetName(), wanted.location);
                 EXPECT_EQ(bonus->GetPlayMode(), wanted.number);
                 EXPECT_EQ(static_cast<int>(bonus->GetPairs().size()),
                           SceneGameBonus::GOAL_COUNTS[wanted.number - 1]);
                 return ClickChild(TopBox(), "BUTTON_CENTER");
             }},
        };
        // The round's mode, hence its count of pairs, is read from the data once the game runs.
        for (int n = 1; n <= MAX_PAIRS; ++n) {
            round.push_back({"pair " + std::to_string(n) + " of container " + std::to_string(container) + "'s round",
                             [&, n, container] {
                                 SceneGameBonus const* const bonus = CurrentBonus();
                                 if (!bonus)
                                     return false;
                                 int const pairs = static_cast<int>(bonus->GetPairs().size());
                                 if (n > pairs)
                                     return true;
                                 if (n == pairs / 2 + 1 && BonusRuns() && player.Idle())
                                     KeepScreen("container-" + std::to_string(container) + "-playing");
                                 return player.PlayPair();
                             }});
        }
        round.push_back({"the win box of container " + std::to_string(container) + "'s round",
                         [container] {
                             SceneGameBonus const* const bonus = CurrentBonus();
                             if (!bonus || TopBoxHeader() != Text(SceneGameBonus::TEXT_WIN_HEADER))
                                 return false;
                             EXPECT_EQ(bonus->GetGoalsReached(), bonus->GetGoalCount());
                             Varnel5Player const* const current = Varnel5Player::GetCurrent();
                             EXPECT_TRUE(current && current->HasBonusRoundBeenCompleted(container - 1));
                             KeepScreen("container-" + std::to_string(container) + "-won");
                             return ClickChild(TopBox(), "BUTTON_CENTER");
                         }});
        return round;
    };
    auto const startFromAttic = [&](int container) {
        return Stage{"container " + std::to_string(container) + "'s round started as the attic starts it",
                     [&, container] {
                         if (!AtticTakesInput())
                             return false;
                         Varnel5Player::GetCurrent()->SetCurrentContainer(container);
                         Entry const& round = bonusRounds[container - 1];
                         SceneAttic::StartBonusGame(round.location, static_cast<Varnel5::ePlayMode>(round.number));
                         return true;
                     }};
    };
    std::vector<Stage> const first = playRound(1);
    run.insert(run.end(), first.begin(), first.end());
    run.push_back(startFromAttic(LOST_CONTAINER));
    std::vector<Stage> const lost = {
        {"the bonus title card invites a click",
         &ClickTitleCard},
        {"the instructions of the round to lose",
         [] { return CurrentBonus() && AnswerBox(Text(SceneGameBonus::TEXT_ROUND_HEADER)); }},
        // Three minutes of frames would take far too long: the clock runs forward as a
        // frame of nearly all the time left would run it.
        {"the clock run forward",
         [] {
             SceneGameBonus* const bonus = CurrentBonus();
             if (!BonusRuns())
                 return false;
             bonus->Tick(bonus->GetTimeMs() - TIME_LEFT_MS);
             return true;
         }},
        {"the lose box offers a replay",
         [] {
             SceneGameBonus const* const bonus = CurrentBonus();
             if (!bonus || TopBoxHeader() != Text(SceneGameBonus::TEXT_LOSE_HEADER))
                 return false;
             EXPECT_EQ(bonus->GetTimeMs(), 0);
             EXPECT_FALSE(bonus->IsRoundComplete());
             Varnel5Player const* const current = Varnel5Player::GetCurrent();
             EXPECT_TRUE(current && !current->HasBonusRoundBeenCompleted(LOST_CONTAINER - 1));
             KeepScreen("container-2-lost");
             return ClickChild(TopBox(), "BUTTON_LEFT");
         }},
    };
    run.insert(run.end(), lost.begin(), lost.end());
    std::vector<Stage> const replayed = playRound(LOST_CONTAINER);
    run.insert(run.end(), replayed.begin(), replayed.end());
    for (int c = LOST_CONTAINER + 1; c <= NUM_PLAYED_CONTAINERS; ++c) {
        run.push_back(startFromAttic(c));
        std::vector<Stage> const won = playRound(c);
        run.insert(run.end(), won.begin(), won.end());
    }
    run.push_back({"back in the attic",
                   [] {
                       if (!CurrentAttic() || !TakesInput(CurrentScene()))
                           return false;
                       Application::QuitApp_Callback(nullptr, nullptr);
                       return true;
                   }});
    stages.insert(stages.end(), run.begin(), run.end());
    Play(std::move(stages));

    ExpectNothingTold(g_Debug);
    EXPECT_GT(player.Dragged(), 0);
    EXPECT_GT(player.Carried(), 0);

    Application::g_GameID = GameTest::GAME_ID;
    Orv2::SmartPtr<Orv2::PlayerManager> const players(new Orv2::PlayerManager(true, std::string()));
    players->LoadFromDisk();
    auto const* const saved = Orv2::CheckCast<Varnel5Player>(players->GetPlayer(PLAYER_NAME));
    ASSERT_NE(saved, nullptr) << g_Debug;
    for (int c = 1; c <= NUM_PLAYED_CONTAINERS; ++c)
        EXPECT_TRUE(saved->HasBonusRoundBeenCompleted(c - 1)) << "container " << c;
    EXPECT_FALSE(saved->HasBonusRoundBeenCompleted(NUM_PLAYED_CONTAINERS));
}
