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

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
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
/// What the game tells of every start: where its data is and, on a machine without a sound
/// card, that it runs silent.
constexpr char STARTUP_WORK_PATH[] = "Selected working directory:";
constexpr char STARTUP_NO_SOUND[] = "No audio device opens";
/// The clock is run forward to this much before its end, the rest runs frame by frame.
constexpr int TIME_LEFT_MS = 1000;
/// The most pairs a play mode asks for.
int const MAX_PAIRS = *std::max_element(std::begin(SceneGameBonus::GOAL_COUNTS), std::end(SceneGameBonus::GOAL_COUNTS));
/// A drag moves the pointer in this many steps, one a frame.
constexpr int DRAG_STEPS = 3;

std::string Text(std::string const& key)
{
    return Orv2::BasicProperties::GetString(key);
}

/// A container's round as the attic's table names it: a location and a round or play mode.
struct Entry {
    std::string location;
    int number = 0;
};

Entry AtticEntry(int container, int round)
{
    Orv2::UTF8String identifier;
    Entry entry;
    SceneAttic::ParseLocationNameAndLocationRoundNumber(Text(std::to_string(container) + "_" + std::to_string(round)),
                                                        identifier, entry.number);
    entry.location = identifier.GetBytes();
    return entry;
}

SceneGameBonus* CurrentBonus()
{
    return Orv2::CheckCast<SceneGameBonus>(CurrentScene());
}

/// The bonus round on screen, its fade over and no box in front: it takes presses.
bool BonusRuns()
{
    SceneGameBonus const* const bonus = CurrentBonus();
    return bonus && bonus->IsRoundActive() && !bonus->IsPaused() && !SceneManager::g_Instance->GetTransition() &&
           !TopBox();
}

SceneAttic* CurrentAttic()
{
    return Orv2::CheckCast<SceneAttic>(CurrentScene());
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

Orv2::Point_t<float> ToFloat(Orv2::Point_t<int> const& point)
{
    return {static_cast<float>(point.x), static_cast<float>(point.y)};
}

/// Plays a bonus round as a player who knows where every half is, one pair after the other,
/// each by the play mode's gesture: BUILD and MOVE pieces alternately dragged and carried by
/// click, move and click; MATCH and COMBINE halves clicked A, then B.
class BonusPlayer {
public:
    /// Plays the first open pair; true once it is done. Fails the test on a half that can't
    /// be seen and pressed.
    bool PlayPair()
    {
        SceneGameBonus* const bonus = CurrentBonus();
        if (!bonus)
            return false;
        if (m_Steps.empty()) {
            if (!BonusRuns())
                return false;
            BonusItemPair* const pair = OpenPair(*bonus);
            EXPECT_NE(pair, nullptr) << "no pair left to play";
            if (!pair)
                return true;
            Plan(*bonus, *pair);
        }
        // One step a frame, so that the game sees each gesture's events as a player makes them.
        bool const stepDone = m_Steps.front()();
        if (m_Failed) {
            m_Failed = false;
            m_Steps.clear();
            return true;
        }
        if (!stepDone)
            return false;
        m_Steps.pop_front();
        if (!m_Steps.empty())
            return false;
        ++m_Played;
        return true;
    }
    /// Between two pairs.
    bool Idle() const { return m_Steps.empty(); }
    int Dragged() const { return m_Dragged; }
    int Carried() const { return m_Carried; }

private:
    static BonusItemPair* OpenPair(SceneGameBonus const& bonus)
    {
        for (BonusItemPair* const pair : bonus.GetPairs())
            if (!pair->IsMatched())
                return pair;
        return nullptr;
    }

    static int RowOf(SceneGameBonus const& bonus, BonusItemPair const& pair)
    {
        for (int row = 0; row < static_cast<int>(bonus.GetPairs().size()); ++row)
            if (bonus.GetPairs()[row] == &pair)
                return row;
        return -1;
    }

    /// Where to press a half: on its own visible pixels in the bonus round's play area.
    static Orv2::Point_t<int> PointOnHalf(SceneGameBonus& bonus, FindableItem* half)
    {
        Orv2::Point_t<int> const at = PointOn(half, &bonus, SceneGameBonus::PLAY_AREA_TOP_BONUS,
                                              static_cast<float>(SCREEN_HEIGHT));
        EXPECT_GE(at.x, 0) << bonus.GetName() << ": \"" << half->GetItemNameSingular().GetBytes()
                           << "\" can't be seen and pressed";
        return at;
    }

    void Plan(SceneGameBonus& bonus, BonusItemPair& pair)
    {
        Orv2::SmartPtr<SceneGameBonus> const round(&bonus);
        Orv2::SmartPtr<BonusItemPair> const held(&pair);
        auto const done = [round, held] {
            // The pair's end waits for its animation, in MATCH for the halves' meeting.
            return held->IsMatched() && (round->IsRoundComplete() || BonusRuns());
        };
        switch (bonus.GetPlayMode()) {
        case Varnel5::PLAY_MODE_MATCH:
            m_Steps = {[this, round, held] { return ClickHalf(*round, held->GetItemA()); },
                       [held] { return held->GetCopyA() != nullptr; },
                       [this, round, held] { return ClickHalf(*round, held->GetItemB()); }, done};
            break;
        case Varnel5::PLAY_MODE_COMBINE: {
            int const row = RowOf(bonus, pair);
            // Each half comes to rest in its pair's row of the screen, scaled into its cell.
            auto const rests = [round, row](FindableItem* copy, float column) {
                FindableItem const* const screen = round->GetScreen();
                if (!copy || !screen)
                    return false;
                float const x = screen->GetX() + column;
                float const y = screen->GetY() + SceneGameBonus::COMBINE_ROW_Y +
                                SceneGameBonus::COMBINE_ROW_STEP * static_cast<float>(row);
                return std::abs(copy->GetX() - x) < 0.5f && std::abs(copy->GetY() - y) < 0.5f &&
                       copy->GetWidth() * copy->GetScaleX() <= SceneGameBonus::COMBINE_CELL + 0.5f &&
                       copy->GetHeight() * copy->GetScaleY() <= SceneGameBonus::COMBINE_CELL + 0.5f;
            };
            m_Steps = {[this, round, held] { return ClickHalf(*round, held->GetItemA()); },
                       [held, rests] { return rests(held->GetCopyA(), SceneGameBonus::COMBINE_A_X); },
                       [this, round, held] { return ClickHalf(*round, held->GetItemB()); },
                       [held, rests] { return rests(held->GetCopyB(), SceneGameBonus::COMBINE_B_X); }, done};
            break;
        }
        default:
            PlanBuildMove(bonus, pair, done);
            break;
        }
    }

    /// Takes the A piece to its B spot: every other piece by a drag, the others by a click on
    /// the piece, a move and a click on the spot.
    void PlanBuildMove(SceneGameBonus& bonus, BonusItemPair& pair, std::function<bool()> const& done)
    {
        Orv2::SmartPtr<SceneGameBonus> const round(&bonus);
        Orv2::SmartPtr<BonusItemPair> const held(&pair);
        Orv2::Point_t<int> const from = PointOnHalf(bonus, pair.GetItemA());
        Orv2::Point_t<int> const to = PointOnHalf(bonus, pair.GetItemB());
        if (from.x < 0 || to.x < 0) {
            m_Steps = {[this] { return m_Failed = true; }};
            return;
        }
        auto const carried = [round] { return round->GetCarriedItem() != nullptr; };
        auto const placed = [held] {
            FindableItem const* const piece = held->GetItemA();
            FindableItem const* const spot = held->GetItemB();
            if (!held->IsMatched())
                return false;
            EXPECT_FLOAT_EQ(piece->GetX(), spot->GetX() + SceneGameBonus::PLACED_OFFSET);
            EXPECT_FLOAT_EQ(piece->GetY(), spot->GetY() + SceneGameBonus::PLACED_OFFSET);
            EXPECT_TRUE(piece->IsVisible());
            EXPECT_FALSE(spot->IsVisible());
            return true;
        };
        if (m_Played % 2 == 0) {
            ++m_Dragged;
            m_Steps = {[from] {
                           PushMouse(SDL_MOUSEMOTION, ToFloat(from));
                           PushMouse(SDL_MOUSEBUTTONDOWN, ToFloat(from));
                           return true;
                       },
                       carried};
            for (int step = 1; step < DRAG_STEPS; ++step) {
                float const t = static_cast<float>(step) / DRAG_STEPS;
                Orv2::Point_t<float> const at(static_cast<float>(from.x) + t * static_cast<float>(to.x - from.x),
                                              static_cast<float>(from.y) + t * static_cast<float>(to.y - from.y));
                m_Steps.push_back([at] {
                    PushMouse(SDL_MOUSEMOTION, at);
                    return true;
                });
            }
            m_Steps.push_back([to] {
                PushMouse(SDL_MOUSEMOTION, ToFloat(to));
                PushMouse(SDL_MOUSEBUTTONUP, ToFloat(to));
                return true;
            });
        } else {
            ++m_Carried;
            m_Steps = {[from] {
                           ClickAt(from.x, from.y);
                           return true;
                       },
                       // Released where it was pressed: the piece stays on the pointer.
                       [round, carried] { return carried() && !round->IsDragging(); },
                       [to] {
                           PushMouse(SDL_MOUSEMOTION, ToFloat(to));
                           return true;
                       },
                       [round, carried] { return carried() && round->IsDragging(); },
                       [to] {
                           ClickAt(to.x, to.y);
                           return true;
                       }};
        }
        m_Steps.push_back(placed);
        m_Steps.push_back(done);
    }

    /// Clicks the half where a player sees it; done once the click is pushed.
    bool ClickHalf(SceneGameBonus& bonus, FindableItem* half)
    {
        Orv2::Point_t<int> const at = PointOnHalf(bonus, half);
        if (at.x < 0) {
            m_Failed = true;
            return false;
        }
        ClickAt(at.x, at.y);
        return true;
    }

    std::deque<std::function<bool()>> m_Steps;
    bool m_Failed = false;
    int m_Played = 0;
    int m_Dragged = 0;
    int m_Carried = 0;
};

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

    // A script error, a missing picture or a wait cut short would have been told here.
    std::istringstream told(g_Debug);
    for (std::string line; std::getline(told, line);) {
        bool const startUp = line.rfind(STARTUP_WORK_PATH, 0) == 0 || line.rfind(STARTUP_NO_SOUND, 0) == 0;
        EXPECT_TRUE(startUp || line.empty()) << "the game told: " << line;
    }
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
