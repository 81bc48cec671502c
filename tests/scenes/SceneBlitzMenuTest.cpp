/*
 * Checks the menu of blitz locations by the state of its widgets and by the scene it leads to. A
 * test adds a player, sets that player's progress, enters the menu, and then either compares a
 * window with ExpectLook or sends a command or click and reads NextScene. Windows count from 0 in
 * the order of unlocking, while scores, times and START_BLITZ_ commands go by location number:
 * window 3 stands for location 11. Where the cases of a table must not affect one another, the
 * loop takes the fixture down and sets it up again by hand.
 */
#include "source/scenes/SceneBlitzMenu.h"

#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "source/utils/Varnel5Player.h"
#include "tests/scenes/BlitzScenesTestData.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using Varnel5::SceneBlitzMenu;
using Varnel5::Varnel5Player;

namespace {

/// How a window looks: its button shown and playable, its best time, its picture's frame
/// and whether the lock covers it.
struct Window {
    bool buttonShown;
    bool playable;
    // "--:--" stands for a playable window without a time yet, "hidden" for a label not visible.
    // Minutes are not padded, seconds are: 3725000 ms is 3600 + 120 + 5 seconds and shows as
    // "1:2:05".
    std::string time;
    // On a window that is shown, the frame is the location number less one, so location 11 has
    // frame 10 wherever its window lies.
    int icon;
    bool locked;
};

// A label that is not visible may still hold a text, so its text is replaced by "hidden" and never
// compared.
Window Look(SceneBlitzMenu const* menu, int window)
{
    Orv2::Label const* const label = menu->GetBestTimeLabel(window);
    return {menu->GetLevelButton(window)->IsVisible(), menu->GetLevelButton(window)->IsEnabled(),
            label->IsVisible() ? label->GetText() : "hidden", menu->GetIcon(window)->GetCurrentFrame(),
            menu->GetLock(window)->IsVisible()};
}

// The frame of the best-time box has no field in Window: it follows from playable, 1 when the
// window can be played and 0 when not.
void ExpectLook(SceneBlitzMenu const* menu, int window, Window const& expected)
{
    Window const seen = Look(menu, window);
    EXPECT_EQ(seen.buttonShown, expected.buttonShown) << "window " << window;
    EXPECT_EQ(seen.playable, expected.playable) << "window " << window;
    EXPECT_EQ(seen.time, expected.time) << "window " << window;
    EXPECT_EQ(seen.icon, expected.icon) << "window " << window;
    EXPECT_EQ(seen.locked, expected.locked) << "window " << window;
    EXPECT_EQ(menu->GetBestTimeBox(window)->GetCurrentFrame(), expected.playable ? 1 : 0) << "window " << window;
}

Window const UNSEEN{false, false, "hidden", SceneBlitzMenu::ICON_LOCKED_FRAME, true};

using SceneBlitzMenuTest = BlitzScenesTest::Fixture;

} // namespace

TEST_F(SceneBlitzMenuTest, ANewPlayerHasOnlyTheFirstLocationToPlay)
{
    AddPlayer("Ann");
    SceneBlitzMenu const* const menu = Enter<SceneBlitzMenu>("SCENE_BLITZ");
    ASSERT_NE(menu, nullptr);
    ExpectLook(menu, 0, {true, true, "--:--", 0, false});
    for (int round = 1; round <= 5; ++round)
        EXPECT_EQ(menu->GetStar(0, round)->GetCurrentFrame(), 0);
    for (int window = 1; window < 12; ++window)
        ExpectLook(menu, window, UNSEEN);
    // The windows lie over the panel, in its parent.
    Orv2::GameNode const* const panel = menu->GetChild("DlgBackLarge", true);
    EXPECT_EQ(menu->GetWindow(5)->GetParent(), panel->GetParent());
    // 232 is 62 + 170, the left edge of the first window plus one column; the click test below
    // counts with the same numbers.
    EXPECT_FLOAT_EQ(menu->GetWindow(5)->GetX(), 232.0f);
    EXPECT_FLOAT_EQ(menu->GetWindow(5)->GetY(), 243.0f);
    EXPECT_EQ(menu->GetLevelButton(3)->GetCommand(), "START_BLITZ_11");
}

// One round played makes a window appear, and all five make it playable. The points do not decide:
// four rounds at 15 make 60 and leave location 2 locked, five at 10 make 50 and open location 11.
TEST_F(SceneBlitzMenuTest, EachWindowFollowsItsLocationsRounds)
{
    const struct {
        char const* what;
        std::function<void(Varnel5Player&)> progress;
        int window;
        Window look;
    } cases[] = {
        {"one round of location 2 played", [](auto& p) { p.SetRoundScore(2, 2, 4); }, 1,
         {true, false, "hidden", 1, true}},
        {"four rounds of location 2", [](auto& p) { for (int r = 1; r <= 4; ++r) p.SetRoundScore(2, r, 15); }, 1,
         {true, false, "hidden", 1, true}},
        // Window 4 is the fourth in the order of unlocking, whatever locations 7 and 5 show.
        {"all rounds of location 11", [](auto& p) { for (int r = 1; r <= 5; ++r) p.SetRoundScore(11, r, 10); }, 3,
         {true, true, "--:--", 10, false}},
        {"83 seconds on location 11",
         [](auto& p) {
             for (int r = 1; r <= 5; ++r)
                 p.SetRoundScore(11, r, 10);
             p.SetBlitzBestTime(11, 83000);
         },
         3, {true, true, "1:23", 10, false}},
        {"a time on a location not yet playable",
         [](auto& p) {
             p.SetRoundScore(7, 1, 3);
             // The time is stored although one round does not open location 7, which proves that
             // the label depends on the window being playable and not on a time being there.
             p.SetBlitzBestTime(7, 5000);
         },
         4, {true, false, "hidden", 6, true}},
        {"an hour, two minutes and five seconds", [](auto& p) { p.SetBlitzBestTime(1, 3725000); }, 0,
         {true, true, "1:2:05", 0, false}},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.what);
        c.progress(*AddPlayer("Ann"));
        SceneBlitzMenu const* const menu = Enter<SceneBlitzMenu>("SCENE_BLITZ");
        ASSERT_NE(menu, nullptr);
        ExpectLook(menu, c.window, c.look);
        // Drops this case's player and menu before the next one. The SetUp after the last case
        // leaves a fixture standing for the TearDown that the test framework runs itself.
        TearDown();
        SetUp();
    }
}

TEST_F(SceneBlitzMenuTest, StarsShowEachRoundsBestScore)
{
    Varnel5Player* const player = AddPlayer("Ann");
    // The scores sit on the edges between star frames: 15 gives frame 3, 14 and 13 give 2, 12
    // gives 1 and 9 gives 0.
    int const scores[] = {15, 14, 13, 12, 9};
    for (int round = 1; round <= 5; ++round)
        player->SetRoundScore(3, round, scores[round - 1]);
    SceneBlitzMenu const* const menu = Enter<SceneBlitzMenu>("SCENE_BLITZ");
    ASSERT_NE(menu, nullptr);
    int const frames[] = {3, 2, 2, 1, 0};
    for (int round = 1; round <= 5; ++round)
        EXPECT_EQ(menu->GetStar(2, round)->GetCurrentFrame(), frames[round - 1]) << "round " << round;
}

TEST_F(SceneBlitzMenuTest, OnlyALocationNumberFromOneToTwelveStartsARound)
{
    const struct {
        char const* command;
        char const* round; // the location scene entered, or "" for none
    } cases[] = {
        {"START_BLITZ_11", "BAR"},
        {"START_BLITZ_1", "LEM"},
        {"START_BLITZ_12", "CUB"},
        {"START_BLITZ_0", ""},
        {"START_BLITZ_13", ""},    // the first bonus scene
        {"START_BLITZ_16", ""},
        {"START_BLITZ_-1", ""},
        {"START_BLITZ_0xB", ""},
        {"START_BLITZ_#B", ""},
        {"START_BLITZ_3x", ""},
        {"START_BLITZ_ 3", ""},
        {"START_BLITZ_", ""},
        {"START_BLITZ_4294967297", ""}, // 1 once cut to 32 bits
        {"xSTART_BLITZ_3", ""},
        {"START_BLITZ_START_BLITZ_3", ""},
        {"start_blitz_3", ""},
    };
    AddPlayer("Ann");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.command);
        SceneBlitzMenu* const menu = Enter<SceneBlitzMenu>("SCENE_BLITZ");
        ASSERT_NE(menu, nullptr);
        // Counted after the menu is entered, so that a refused command which still made a scene,
        // without going to it, would show as a larger number.
        int const scenes = Orv2::SceneManager::g_Instance->GetScenes().size();
        menu->HandleCommand(c.command, nullptr);
        if (*c.round) {
            EXPECT_EQ(NextScene(), c.round);
        } else {
            EXPECT_EQ(Orv2::SceneManager::g_Instance->GetScenes().size(), scenes);
            EXPECT_EQ(NextScene(), "SCENE_BLITZ");
        }
        TearDown();
        SetUp();
        AddPlayer("Ann");
    }
}

TEST_F(SceneBlitzMenuTest, AClickOnAPlayableWindowStartsItsRound)
{
    Varnel5Player* const ann = AddPlayer("Ann");
    ann->SetRoundScore(2, 1, 10);
    ann->SetTutorialAsSeen(Varnel5::TUT_BLITZ_MENU); // its box would take the clicks
    SceneBlitzMenu* const menu = Enter<SceneBlitzMenu>("SCENE_BLITZ");
    ASSERT_NE(menu, nullptr);
    // The test data has no pictures: the buttons get a size of their own.
    for (int window : {0, 1})
        menu->GetLevelButton(window)->SetDimension(60.0f, 30.0f);
    // The refused click comes first, while the menu is still the next scene. Its x of 247 is the
    // window's left edge at 232, 10 to the button and 5 into it; y is 177 in the same way.
    Click(62.0f + 170.0f + 10.0f + 5.0f, 103.0f + 69.0f + 5.0f); // window 1: shown, not yet playable
    EXPECT_EQ(NextScene(), "SCENE_BLITZ");
    Click(62.0f + 10.0f + 5.0f, 103.0f + 69.0f + 5.0f);
    EXPECT_EQ(NextScene(), "LEM");
}

TEST_F(SceneBlitzMenuTest, ItsButtonsLeaveForTheMainMenuAndTheBestTimes)
{
    const struct {
        char const* command;
        char const* scene;
    } cases[] = {{"BLITZ_MENU", "SCENE_SELECTION"}, {"BLITZ_HISCORES", "SCENE_BLITZ_TIMES"}};
    for (auto const& c : cases) {
        AddPlayer("Ann");
        SceneBlitzMenu* const menu = Enter<SceneBlitzMenu>("SCENE_BLITZ");
        ASSERT_NE(menu, nullptr);
        menu->HandleCommand(c.command, nullptr);
        EXPECT_EQ(NextScene(), c.scene) << c.command;
        Orv2::SceneTransition* const transition = Orv2::SceneManager::g_Instance->GetTransition();
        ASSERT_NE(transition, nullptr) << c.command;
        // Finishes the change of scene at once instead of running the transition's frames; the
        // menu's removal can be checked after that.
        transition->ActivateNextScene();
        // Left for good: the next visit builds a fresh menu.
        EXPECT_EQ(Orv2::SceneManager::g_Instance->GetScene("SCENE_BLITZ"), nullptr) << c.command;
        TearDown();
        SetUp();
    }
}

TEST_F(SceneBlitzMenuTest, TheTutorialShowsOnEachPlayersFirstVisitOnly)
{
    AddPlayer("Ann");
    AddPlayer("Bob");
    // Ann's second visit shows that the box does not return, Bob's that it is remembered per
    // player, and Ann's third that Bob's visit did not reset hers.
    const struct {
        char const* player;
        bool shown;
    } visits[] = {{"Ann", true}, {"Ann", false}, {"Bob", true}, {"Ann", false}};
    for (auto const& visit : visits) {
        Orv2::PlayerManager::g_Instance->ChangePlayer(visit.player);
        SceneBlitzMenu* const menu = Enter<SceneBlitzMenu>("SCENE_BLITZ");
        ASSERT_NE(menu, nullptr);
        Orv2::Dialog* const box = menu->GetDialog("Blitz!");
        EXPECT_EQ(box != nullptr, visit.shown) << visit.player;
        if (box) {
            EXPECT_EQ(box->GetParent(), menu);
            auto const* const message = Orv2::CheckCast<Orv2::Label>(box->GetChild("MESSAGE", true));
            ASSERT_NE(message, nullptr);
            EXPECT_EQ(message->GetText(), "Find everything, fast.");
        }
        Enter<Orv2::Scene>("SCENE_SELECTION");
    }
}
