#include "engine/core/SmartPtr.h"
#include "engine/framework/Application.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/PlayerManager.h"
#include "engine/math/Region.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/dialogs/DialogMenu.h"
#include "source/dialogs/DialogPause.h"
#include "source/scenes/BonusItemPair.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/SceneAttic.h"
#include "source/scenes/SceneGameBase.h"
#include "source/scenes/SceneGameBonus.h"
#include "source/scenes/SceneTransitionTitle.h"
#include "source/scenes/SceneVignette.h"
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

#include <unistd.h>

#include "tests/platform/XServer.h"

using namespace GameTest;
using Varnel5::BonusItemPair;
using Varnel5::FindableItem;
using Varnel5::SceneAttic;
using Varnel5::SceneGameBonus;
using Varnel5::Varnel5Player;

namespace {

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

/// Set the current player's progress so that the first container's four story rounds are won
/// and its bonus round is due; the player, or null (a failure) when there is none.
Varnel5Player* WinFirstContainersRounds()
{
    Varnel5Player* const current = Varnel5Player::GetCurrent();
    EXPECT_NE(current, nullptr);
    if (!current)
        return nullptr;
    Varnel5Player& player = *current;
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
    return current;
}

/// The game's window as the X server knows it, which the test focuses and clicks as the window
/// system and a click-to-focus window manager do.
class ServedWindow {
public:
    ServedWindow() : m_Window(m_Server.WindowOf(getpid())) { EXPECT_NE(m_Window, 0u) << "no window of the game"; }

    /// The player turns to another program, and back when `back`.
    void Away(bool back) const
    {
        m_Server.FocusAway(m_Window);
        if (back)
            m_Server.Focus(m_Window);
    }
    /// The one click on the game's window that brings it back.
    void ClickBack() const { m_Server.ClickToFocus(m_Window, SCREEN_WIDTH / 4, SCREEN_HEIGHT / 4); }

private:
    PlatformTest::XServer const m_Server;
    Window const m_Window;
};

Varnel5::SceneGameBase* CurrentRoundOfAnyKind()
{
    return Orv2::CheckCast<Varnel5::SceneGameBase>(CurrentScene());
}

/// A round held by the pause screen: when its start has run, the clock still where it started
/// and the pause taking input; a round that runs on without it fails the test and ends the game.
class HeldRound {
public:
    /// How long a round may run before its pause shows: its fade-in.
    static constexpr int MOST_FRAMES_TO_PAUSE = 30;
    static constexpr int PAUSED_FRAMES = 30;

    std::vector<Stage> Stages(std::string const& what, std::string const& screen)
    {
        return {
            {"the pause holds " + what + " once it runs",
             [this, what, screen] {
                 Varnel5::SceneGameBase const* const round = CurrentRoundOfAnyKind();
                 if (!round || !round->IsRoundActive() || SceneManager::g_Instance->GetTransition())
                     return false;
                 if (m_Frames == 0)
                     m_StartedAt = round->GetTimeMs();
                 if (!TakesInput(CurrentScene()->GetDialog(Varnel5::DIALOG_PAUSE))) {
                     if (++m_Frames <= MOST_FRAMES_TO_PAUSE)
                         return false;
                     ADD_FAILURE() << what << " runs with the game in the background: its clock went from "
                                   << m_StartedAt << " to " << round->GetTimeMs() << " ms";
                     Application::QuitApp_Callback(nullptr, nullptr);
                     return true;
                 }
                 EXPECT_TRUE(round->IsPaused());
                 // The first frame of the round may count before the pause opens.
                 EXPECT_LE(std::abs(round->GetTimeMs() - m_StartedAt), 100) << what;
                 m_HeldAt = round->GetTimeMs();
                 m_Frames = 0;
                 KeepScreen(screen);
                 return true;
             }},
            {"a while paused",
             [this, what] {
                 EXPECT_EQ(CurrentRoundOfAnyKind()->GetTimeMs(), m_HeldAt) << what << "'s clock ran while paused";
                 if (++m_Frames < PAUSED_FRAMES)
                     return false;
                 m_Frames = 0;
                 return true;
             }},
        };
    }

private:
    int m_Frames = 0;
    int m_StartedAt = 0;
    int m_HeldAt = 0;
};

/// A round that runs on its own once it has started: no pause opens while its clock runs for
/// a while; one that pauses fails the test and ends the game.
class RunningRound {
public:
    static constexpr int RUNNING_FRAMES = 60;

    Stage Runs(std::string const& what)
    {
        return {what + " runs with no pause", [this, what] {
                    Varnel5::SceneGameBase const* const round = CurrentRoundOfAnyKind();
                    if (!round || !round->IsRoundActive() || SceneManager::g_Instance->GetTransition())
                        return false;
                    if (m_Frames == 0)
                        m_StartedAt = round->GetTimeMs();
                    if (round->GetDialog(Varnel5::DIALOG_PAUSE) || round->IsPaused()) {
                        ADD_FAILURE() << what << " pauses for a focus that came back before it ran";
                        Application::QuitApp_Callback(nullptr, nullptr);
                        return true;
                    }
                    if (++m_Frames < RUNNING_FRAMES)
                        return false;
                    EXPECT_NE(round->GetTimeMs(), m_StartedAt) << what << "'s clock stands";
                    m_Frames = 0;
                    return true;
                }};
    }

    /// The click that brings the game's window back closes the pause opened for its focus: a
    /// pause still open a while after it asks for a second click, fails the test and ends the game.
    std::vector<Stage> ClosedByTheClickBack(std::string const& what)
    {
        return {
            {"the click that brings the window back to " + what,
             [] {
                 ServedWindow().ClickBack();
                 return true;
             }},
            {"that click closes the pause over " + what,
             [this, what] {
                 Varnel5::SceneGameBase const* const round = CurrentRoundOfAnyKind();
                 if (round && !round->IsPaused() && !round->GetDialog(Varnel5::DIALOG_PAUSE)) {
                     m_Frames = 0;
                     return true;
                 }
                 if (++m_Frames <= MOST_FRAMES_TO_CLOSE)
                     return false;
                 ADD_FAILURE() << "the click that brought the window back left " << what << " paused";
                 Application::QuitApp_Callback(nullptr, nullptr);
                 return true;
             }},
        };
    }

private:
    /// The pause's fade-out, and a little more.
    static constexpr int MOST_FRAMES_TO_CLOSE = 60;

    int m_Frames = 0;
    int m_StartedAt = 0;
};

/// A bonus round as the attic starts it, how its pieces are carried and what the player tries
/// besides.
struct BonusPlay {
    Entry round;
    Carry carry;
    Probe probe = Probe::NONE;
};

/// Every bonus round the game offers: each container's (once where containers share one),
/// then the story's final game. BUILD and MOVE rounds are played twice, their pieces carried
/// once by drags and once by clicks; the first play of each round also presses clear of each
/// thing and lets each piece go clear of its outline.
std::vector<BonusPlay> EveryBonusPlay()
{
    std::vector<Entry> rounds;
    for (int c = 1; c <= SceneAttic::NUM_TABLE_CONTAINERS; ++c)
        rounds.push_back(AtticEntry(c, SceneAttic::BONUS_ROUND));
    rounds.push_back({Varnel5::SceneVignette::FINAL_BONUS_LOCATION, Varnel5::SceneVignette::FINAL_BONUS_MODE});
    std::vector<BonusPlay> plays;
    for (Entry const& round : rounds) {
        bool const known = std::any_of(plays.begin(), plays.end(), [&round](BonusPlay const& play) {
            return play.round.location == round.location && play.round.number == round.number;
        });
        if (known)
            continue;
        if (round.number == Varnel5::PLAY_MODE_BUILD || round.number == Varnel5::PLAY_MODE_MOVE) {
            plays.push_back({round, Carry::DRAG, Probe::CLEAR_OF_IT});
            plays.push_back({round, Carry::CLICK});
        } else {
            plays.push_back({round, Carry::ALTERNATE, Probe::CLEAR_OF_IT});
        }
    }
    return plays;
}

/// Plays the bonus rounds chosen once the game has read its table, each started as the attic
/// starts it and played to its win box by its player; a round a player could not win fails the
/// test and is lost by the clock. The players tell what they did.
class EveryRound {
public:
    explicit EveryRound(std::function<std::vector<BonusPlay>()> choose) : m_Choose(std::move(choose)) {}

    /// Stages are made before the game has read its table: as many as the most rounds could ask.
    static constexpr int MAX_PLAYS = 2 * (SceneAttic::NUM_TABLE_CONTAINERS + 1);

    std::vector<Stage> Stages()
    {
        m_RunForward.assign(MAX_PLAYS, false);
        std::vector<Stage> stages;
        stages.push_back({"the first container's rounds won and the bonus rounds read",
                          [this] {
                              if (!WinFirstContainersRounds())
                                  return true;
                              m_Plays = m_Choose();
                              EXPECT_LE(static_cast<int>(m_Plays.size()), MAX_PLAYS);
                              for (BonusPlay const& play : m_Plays)
                                  m_Players.emplace_back(play.carry, play.probe);
                              return true;
                          }});
        stages.push_back(
            {"a click on the menu's attic button", [] { return ClickChild(CurrentScene(), "BUTTON_ATTIC"); }});
        for (int i = 0; i < MAX_PLAYS; ++i) {
            auto const past = [this, i] { return i >= static_cast<int>(m_Plays.size()); };
            std::vector<Stage> const round = {
                {"bonus round " + std::to_string(i + 1) + " started as the attic starts it",
                 [this, i, past] {
                     if (past())
                         return true;
                     if (!AtticTakesInput())
                         return false;
                     SceneAttic::StartBonusGame(m_Plays[i].round.location,
                                                static_cast<Varnel5::ePlayMode>(m_Plays[i].round.number));
                     return true;
                 }},
                {"bonus round " + std::to_string(i + 1) + "'s title card",
                 [past] { return past() || ClickTitleCard(); }},
                {"bonus round " + std::to_string(i + 1) + "'s instructions",
                 [past] {
                     return past() || (CurrentBonus() && AnswerBox(Text(SceneGameBonus::TEXT_ROUND_HEADER)));
                 }},
                {"bonus round " + std::to_string(i + 1) + "'s things, one pair after the other",
                 [this, i, past] {
                     if (past())
                         return true;
                     SceneGameBonus const* const bonus = CurrentBonus();
                     if (!bonus)
                         return false;
                     EXPECT_EQ(bonus->GetName(), m_Plays[i].round.location);
                     EXPECT_EQ(bonus->GetPlayMode(), m_Plays[i].round.number);
                     if (bonus->GetGoalsReached() == 1 && BonusRuns() && m_Players[i].Idle())
                         KeepScreen("every-thing-" + std::to_string(i + 1));
                     m_Players[i].PlayPair();
                     return m_Players[i].PlayedAll();
                 },
                 [this, i, past] { return past() ? 0 : m_Players[i].StepsDone(); }},
                {"bonus round " + std::to_string(i + 1) + "'s end box, back to the attic",
                 [this, i, past] {
                     if (past())
                         return true;
                     SceneGameBonus* const bonus = CurrentBonus();
                     if (!bonus)
                         return false;
                     if (TopBoxHeader() == Text(SceneGameBonus::TEXT_WIN_HEADER)) {
                         ++m_Won;
                         return ClickChild(TopBox(), "BUTTON_CENTER");
                     }
                     // A round a player could not win is lost by the clock, run forward once.
                     if (!m_RunForward[i] && BonusRuns() && m_Players[i].PlayedAll() &&
                         bonus->GetGoalsReached() < bonus->GetGoalCount()) {
                         ADD_FAILURE() << Name(i) << " is not won by taking every thing where the window shows it";
                         bonus->Tick(bonus->GetTimeMs() - TIME_LEFT_MS);
                         m_RunForward[i] = true;
                     }
                     return TopBoxHeader() == Text(SceneGameBonus::TEXT_LOSE_HEADER) &&
                            ClickChild(TopBox(), "BUTTON_RIGHT");
                 }},
            };
            stages.insert(stages.end(), round.begin(), round.end());
        }
        stages.push_back({"back in the attic", [] {
                              if (!AtticTakesInput())
                                  return false;
                              Application::QuitApp_Callback(nullptr, nullptr);
                              return true;
                          }});
        return stages;
    }

    std::vector<BonusPlay> const& Plays() const { return m_Plays; }
    std::vector<BonusPlayer> const& Players() const { return m_Players; }
    int Won() const { return m_Won; }
    std::string Name(std::size_t i) const
    {
        return m_Plays[i].round.location + " in play mode " + std::to_string(m_Plays[i].round.number);
    }

private:
    std::function<std::vector<BonusPlay>()> m_Choose;
    std::vector<BonusPlay> m_Plays;
    std::vector<BonusPlayer> m_Players;
    std::vector<bool> m_RunForward;
    int m_Won = 0;
};

/// Many rounds: their openings, meetings and prizes pass four frames of game time a drawn frame,
/// as in the playthrough; each gesture still takes a frame of its own.
struct FastFrames {
    FastFrames() { g_FramesPerFrame = 4; }
    ~FastFrames() { g_FramesPerFrame = 1; }
};

/// The bonus rounds played through the real game: one of each play mode, to a win by clicks
/// and drags, and one lost by the clock; every bonus round to its win.
class BonusEndToEndDisplay : public GameEndToEndDisplay {
protected:
    /// Plays the rounds chosen from the main menu on; each must be won.
    void PlayToTheirWins(EveryRound& every)
    {
        std::vector<Stage> stages = ToTheMenu();
        std::vector<Stage> const rounds = every.Stages();
        stages.insert(stages.end(), rounds.begin(), rounds.end());
        Play(std::move(stages));

        ExpectNothingTold(g_Debug);
        EXPECT_GT(every.Plays().size(), std::size_t(0));
        EXPECT_EQ(every.Won(), static_cast<int>(every.Plays().size()));
    }
};

} // namespace

/// The bonus rounds of one play mode in a game of their own, so that the display test shards
/// share the plays of every mode.
class BonusEndToEndDisplayByMode : public BonusEndToEndDisplay, public ::testing::WithParamInterface<int> {};

TEST_P(BonusEndToEndDisplayByMode,
       EveryThingOfEveryBonusRoundIsTakenAndPlacedAtTheMiddleOfWhatTheWindowShowsAndRefusedEightPixelsClearOfIt)
{
    FastFrames const fast;
    int const mode = GetParam();
    EveryRound every([mode] {
        std::vector<BonusPlay> plays = EveryBonusPlay();
        plays.erase(std::remove_if(plays.begin(), plays.end(),
                                   [mode](BonusPlay const& play) { return play.round.number != mode; }),
                    plays.end());
        return plays;
    });
    PlayToTheirWins(every);
    for (std::size_t i = 0; i < every.Players().size(); ++i) {
        BonusPlayer const& player = every.Players()[i];
        EXPECT_EQ(player.Failures(), 0) << every.Name(i);
        if (every.Plays()[i].probe != Probe::CLEAR_OF_IT)
            continue;
        // Both halves of every pair, each piece once more.
        int const pairs = SceneGameBonus::GOAL_COUNTS[every.Plays()[i].round.number - 1];
        EXPECT_EQ(player.Refused(), 2 * pairs) << every.Name(i);
        bool const carried = every.Plays()[i].round.number == Varnel5::PLAY_MODE_BUILD ||
                             every.Plays()[i].round.number == Varnel5::PLAY_MODE_MOVE;
        EXPECT_EQ(player.SentBack(), carried ? pairs : 0) << every.Name(i);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, BonusEndToEndDisplayByMode,
                         ::testing::Range(static_cast<int>(Varnel5::PLAY_MODE_BUILD),
                                          static_cast<int>(Varnel5::PLAY_MODE_MOVE) + 1),
                         [](::testing::TestParamInfo<int> const& info) {
                             return std::string(FindableItem::BONUS_MODE_WORDS[info.param]);
                         });

TEST_F(BonusEndToEndDisplay, APieceHeldByItsEdgeAndLaidOnItsCellIsPlacedWithThePointerOnANeighbourOrALaterOutline)
{
    FastFrames const fast;
    EveryRound every([] {
        std::vector<BonusPlay> build;
        for (BonusPlay const& play : EveryBonusPlay()) {
            if (play.round.number == Varnel5::PLAY_MODE_BUILD)
                build.push_back({play.round, play.carry, Probe::BY_THE_EDGE});
        }
        return build;
    });
    PlayToTheirWins(every);
    for (std::size_t i = 0; i < every.Players().size(); ++i) {
        EXPECT_EQ(every.Players()[i].Failures(), 0) << every.Name(i);
        EXPECT_GT(every.Players()[i].PlacedByTheEdge(), 0) << every.Name(i);
    }
}

TEST_F(BonusEndToEndDisplay, TheFourPlayModesAreWonByClicksAndDragsAndARoundLostByTheClockIsReplayed)
{
    BonusPlayer player;
    std::vector<Entry> bonusRounds;
    std::vector<Stage> stages = ToTheMenu();
    std::vector<Stage> run = {
        {"the first container's rounds won and the bonus rounds read",
         [&] {
             if (!WinFirstContainersRounds())
                 return true;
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

TEST_F(BonusEndToEndDisplay, ARoundHoldsForTheFocusGoneAsItsClockStartsOrWhileItRunsAndOneClickBringsItBack)
{
    constexpr int BUILD_CONTAINER = 1, MATCH_CONTAINER = 2, COMBINE_CONTAINER = 3;
    /// Frames into the screen's lowering when the focus goes, and how long it stays away.
    constexpr int LOWERING_FRAMES = 20, AWAY_FRAMES = 10;
    HeldRound held;
    RunningRound running;
    int frames = 0;
    std::vector<Stage> stages = ToTheMenu();
    stages.push_back({"the first container's rounds won, the blitz round's box seen",
                      [] {
                          Varnel5Player* const current = WinFirstContainersRounds();
                          if (!current)
                              return true;
                          current->SetTutorialAsSeen(Varnel5::TUT_BLITZ);
                          return true;
                      }});
    stages.push_back({"a click on the menu's attic button", [] { return ClickChild(CurrentScene(), "BUTTON_ATTIC"); }});
    auto const start = [](int container) {
        return Stage{"container " + std::to_string(container) + "'s round started as the attic starts it",
                     [container] {
                         if (!AtticTakesInput())
                             return false;
                         Varnel5::Varnel5Player::GetCurrent()->SetCurrentContainer(container);
                         Entry const round = AtticEntry(container, SceneAttic::BONUS_ROUND);
                         SceneAttic::StartBonusGame(round.location, static_cast<Varnel5::ePlayMode>(round.number));
                         return true;
                     }};
    };
    // The focus goes while the screen comes down, after Play, and comes back before it is down
    // when `back`.
    auto const lowering = [&](int container, std::string const& what, bool back) {
        return std::vector<Stage>{
            start(container),
            {"the bonus title card invites a click", &ClickTitleCard},
            {"Play on " + what + "'s instructions",
             [] { return CurrentBonus() && AnswerBox(Text(SceneGameBonus::TEXT_ROUND_HEADER)); }},
            {"the focus lost while " + what + "'s screen lowers",
             [&frames] {
                 SceneGameBonus const* const bonus = CurrentBonus();
                 if (!bonus || TopBox() || bonus->IsRoundActive() || ++frames < LOWERING_FRAMES)
                     return false;
                 ServedWindow().Away(false);
                 frames = 0;
                 return true;
             }},
            {"a while away while " + what + "'s screen lowers",
             [&frames, what, back] {
                 if (++frames < AWAY_FRAMES)
                     return false;
                 EXPECT_FALSE(CurrentBonus()->IsRoundActive()) << what << " runs already";
                 if (back)
                     ServedWindow().Away(true);
                 frames = 0;
                 return true;
             }},
        };
    };
    // The focus goes and comes back during the title card and again at the instructions.
    auto const titleAndInstructions = [&](int container, std::string const& what) {
        return std::vector<Stage>{
            start(container),
            {"the focus lost and back during " + what + "'s title card, then a click on it",
             [] {
                 if (!TitleCardInvitesAClick())
                     return false;
                 ServedWindow().Away(true);
                 return ClickTitleCard();
             }},
            {"the focus lost and back at " + what + "'s instructions, then Play",
             [] {
                 if (!CurrentBonus() || TopBoxHeader() != Text(SceneGameBonus::TEXT_ROUND_HEADER) ||
                     !TakesInput(TopBox()))
                     return false;
                 ServedWindow().Away(true);
                 return ClickChild(TopBox(), "BUTTON_CENTER");
             }},
        };
    };
    auto const lostWhileRunning = [](std::string const& what) {
        return Stage{"the focus lost while " + what + " runs", [] {
                         ServedWindow().Away(false);
                         return true;
                     }};
    };
    // The round runs, and its menu leads back to the attic.
    std::vector<Stage> const backToTheAttic = {
        {"the round runs", [] { return BonusRuns(); }},
        {"a click on the menu button", [] { return ClickChild(CurrentScene(), "BUTTON_MENU"); }},
        {"the menu's attic button",
         [] {
             Orv2::Dialog* const menu = CurrentScene()->GetDialog(Varnel5::DIALOG_MENU);
             return TakesInput(menu) && ClickChild(menu, Varnel5::SceneGameBase::BUTTON_ATTIC);
         }},
        {"the exit question, answered yes",
         [] {
             if (TopBoxHeader() != Text(Varnel5::DialogMenu::TEXT_EXIT_HEADER))
                 return false;
             return ClickChild(TopBox(), "BUTTON_RIGHT");
         }},
    };
    auto const add = [&stages](std::vector<Stage> const& more) {
        stages.insert(stages.end(), more.begin(), more.end());
    };
    add(lowering(BUILD_CONTAINER, "the BUILD round", true));
    add({running.Runs("the BUILD round"), lostWhileRunning("the BUILD round")});
    add(held.Stages("the BUILD round", "focus-lost-build"));
    add(running.ClosedByTheClickBack("the BUILD round"));
    add(backToTheAttic);
    add(lowering(COMBINE_CONTAINER, "the COMBINE round", false));
    add(held.Stages("the COMBINE round", "focus-lost-combine"));
    add(running.ClosedByTheClickBack("the COMBINE round"));
    add(backToTheAttic);
    add(titleAndInstructions(MATCH_CONTAINER, "the MATCH round"));
    add({running.Runs("the MATCH round")});
    add(backToTheAttic);
    // The blitz round starts as soon as its title card is gone: the focus goes with the card's
    // click, before the round listens to the window, and stays away.
    add({
        {"the first blitz round started as the blitz menu starts it",
         [] {
             if (!AtticTakesInput())
                 return false;
             SceneAttic::StartGame(Varnel5::g_LocationIdentifers[0], 0, Varnel5::PLAY_MODE_BLITZ);
             return true;
         }},
        {"the blitz title card clicked, and the focus lost",
         [] {
             if (!ClickTitleCard())
                 return false;
             ServedWindow().Away(false);
             return true;
         }},
    });
    add(held.Stages("the blitz round", "focus-lost-blitz"));
    add(running.ClosedByTheClickBack("the blitz round"));
    stages.push_back({"the end", [] {
                          Application::QuitApp_Callback(nullptr, nullptr);
                          return true;
                      }});
    Play(std::move(stages));
    ExpectNothingTold(g_Debug);
}

TEST_F(BonusEndToEndDisplay, ARoundStaysHeldForAFocusLostAsThePauseOrTheMenuFadesOut)
{
    constexpr int MATCH_CONTAINER = 2;
    HeldRound held;
    RunningRound running;
    // The box that was fading out when the focus went.
    Orv2::Dialog const* fading = nullptr;
    std::vector<Stage> stages = ToTheMenu();
    stages.push_back({"the first container's rounds won", [] {
                          WinFirstContainersRounds();
                          return true;
                      }});
    stages.push_back({"a click on the menu's attic button", [] { return ClickChild(CurrentScene(), "BUTTON_ATTIC"); }});
    stages.push_back({"the MATCH round started as the attic starts it", [] {
                          if (!AtticTakesInput())
                              return false;
                          Varnel5Player::GetCurrent()->SetCurrentContainer(MATCH_CONTAINER);
                          Entry const round = AtticEntry(MATCH_CONTAINER, SceneAttic::BONUS_ROUND);
                          SceneAttic::StartBonusGame(round.location, static_cast<Varnel5::ePlayMode>(round.number));
                          return true;
                      }});
    stages.push_back({"the bonus title card invites a click", &ClickTitleCard});
    stages.push_back({"Play on the instructions",
                      [] { return CurrentBonus() && AnswerBox(Text(SceneGameBonus::TEXT_ROUND_HEADER)); }});
    stages.push_back({"the focus lost while the round runs", [] {
                          if (!BonusRuns())
                              return false;
                          ServedWindow().Away(false);
                          return true;
                      }});
    std::vector<Stage> const pausedInTheBonusRoom = held.Stages("the MATCH round", "pause-in-a-bonus-room");
    stages.insert(stages.end(), pausedInTheBonusRoom.begin(), pausedInTheBonusRoom.end());
    stages.push_back({"the pause's words fit a bonus room", [] {
                          Orv2::Dialog* const pause = CurrentScene()->GetDialog(Varnel5::DIALOG_PAUSE);
                          auto const* const message =
                              pause ? Orv2::CheckCast<Orv2::Label>(pause->GetChild("MESSAGE", true)) : nullptr;
                          EXPECT_NE(message, nullptr);
                          if (message) {
                              // A label turns the text's escaped line breaks into breaks.
                              std::string words = Text("PAUSE_MESSAGE");
                              for (std::size_t at = words.find("\\n"); at != std::string::npos;
                                   at = words.find("\\n", at + 1))
                                  words.replace(at, 2, "\n");
                              EXPECT_EQ(message->GetText(), words);
                              EXPECT_EQ(message->GetText().find("shop"), std::string::npos) << message->GetText();
                          }
                          return true;
                      }});
    stages.push_back({"the click that brings the window back", [] {
                          ServedWindow().ClickBack();
                          return true;
                      }});
    stages.push_back({"the focus lost again as the pause fades out", [&fading] {
                          auto const* const pause = Orv2::CheckCast<Varnel5::DialogPause>(
                              CurrentScene()->GetDialog(Varnel5::DIALOG_PAUSE));
                          if (!pause || !pause->IsClosing())
                              return false;
                          fading = pause;
                          ServedWindow().Away(false);
                          return true;
                      }});
    stages.push_back({"the pause faded out", [&fading] {
                          return CurrentScene()->GetDialog(Varnel5::DIALOG_PAUSE) != fading;
                      }});
    std::vector<Stage> const afterThePause =
        held.Stages("the MATCH round after its pause", "focus-lost-as-the-pause-fades");
    stages.insert(stages.end(), afterThePause.begin(), afterThePause.end());
    std::vector<Stage> const backAfterThePause = running.ClosedByTheClickBack("the MATCH round");
    stages.insert(stages.end(), backAfterThePause.begin(), backAfterThePause.end());
    stages.push_back({"a click on the menu button", [] {
                          return BonusRuns() && ClickChild(CurrentScene(), "BUTTON_MENU");
                      }});
    stages.push_back({"Continue on the menu", [] {
                          Orv2::Dialog* const menu = CurrentScene()->GetDialog(Varnel5::DIALOG_MENU);
                          return TakesInput(menu) && ClickChild(menu, "BUTTON_CONTINUE");
                      }});
    stages.push_back({"the focus lost as the menu fades out", [&fading] {
                          Orv2::Dialog const* const menu = CurrentScene()->GetDialog(Varnel5::DIALOG_MENU);
                          if (!menu || TakesInput(menu))
                              return false;
                          fading = menu;
                          ServedWindow().Away(false);
                          return true;
                      }});
    stages.push_back({"the menu faded out", [] { return !CurrentScene()->GetDialog(Varnel5::DIALOG_MENU); }});
    std::vector<Stage> const afterTheMenu =
        held.Stages("the MATCH round after its menu", "focus-lost-as-the-menu-fades");
    stages.insert(stages.end(), afterTheMenu.begin(), afterTheMenu.end());
    std::vector<Stage> const backAfterTheMenu = running.ClosedByTheClickBack("the MATCH round");
    stages.insert(stages.end(), backAfterTheMenu.begin(), backAfterTheMenu.end());
    stages.push_back({"the end", [] {
                          Application::QuitApp_Callback(nullptr, nullptr);
                          return true;
                      }});
    Play(std::move(stages));
    ExpectNothingTold(g_Debug);
}
