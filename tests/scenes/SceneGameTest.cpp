/*
 * Takes the window's focus away at awkward moments, before a round is entered, while a box is open
 * or as one fades out, and checks that the round then stands still under the pause box. When the
 * focus comes back before the round goes on, the round has to run instead. Each case opens its own
 * window, enters a round, moves the focus between short runs of frames and ends with TearDown()
 * and SetUp().
 */
#include "source/scenes/SceneGame.h"

#include "engine/io/PlayerManager.h"
#include "source/utils/Varnel5Player.h"
#include "tests/scenes/SceneGameTestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using Varnel5::SceneGame;

namespace {

using SceneGameTest = GameTest::Fixture;

TEST_F(SceneGameTest, TheRoundHoldsWhenTheGameIsInTheBackgroundAsItsClockStartsOrWhileItRuns)
{
    const struct { Varnel5::ePlayMode mode; bool atTheBox; bool back; int clockStart; } cases[] = {
        // atTheBox: the focus goes while a new player's start box is open, else before the
        // round is entered (its title card); back: it comes back before the round runs.
        {Varnel5::PLAY_MODE_STORY, true, true, SceneGame::STORY_TIME_MS},
        {Varnel5::PLAY_MODE_STORY, true, false, SceneGame::STORY_TIME_MS},
        {Varnel5::PLAY_MODE_BLITZ, true, true, 0},
        {Varnel5::PLAY_MODE_BLITZ, true, false, 0},
        {Varnel5::PLAY_MODE_STORY, false, true, SceneGame::STORY_TIME_MS},
        {Varnel5::PLAY_MODE_BLITZ, false, false, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + (c.atTheBox ? " at the start box" : " at the title card") +
                     (c.back ? ", back" : ""));
        OrvTest::FakeWindow* const window = OpenWindow();
        // Both changes happen with no frame between them, so the round has to go by the focus it
        // has when it starts, not by a loss seen earlier.
        auto const away = [&] {
            window->SetFocus(false);
            if (c.back)
                window->SetFocus(true);
        };
        if (c.atTheBox) {
            // A new player, who sees the round's how-to-play box first.
            Orv2::PlayerManager::g_Instance->AddPlayer(new Varnel5::Varnel5Player("Bea"));
            Orv2::PlayerManager::g_Instance->ChangePlayer("Bea");
        } else {
            // No round exists yet to be told of the change, so it has to find the focus missing
            // when it starts.
            away();
        }
        SceneGame* const game = EnterGame(GameTest::Groups(20), c.mode);
        ASSERT_NE(game, nullptr);
        if (c.atTheBox) {
            ASSERT_TRUE(game->IsPaused()) << "the start box is open";
            away();
            Run(1000);
            game->HandleCommand(SceneGame::COMMAND_TUTORIAL_PLAY, nullptr);
        }
        Run(500);
        EXPECT_TRUE(game->IsRoundActive());
        EXPECT_EQ(game->GetDialog(Varnel5::DIALOG_PAUSE) != nullptr, !c.back);
        EXPECT_EQ(game->IsPaused(), !c.back);
        int const at = game->GetTimeMs();
        Run(5000);
        if (c.back) {
            EXPECT_NE(game->GetTimeMs(), at) << "the round runs";
            window->SetFocus(false);
            Run(100);
            EXPECT_NE(game->GetDialog(Varnel5::DIALOG_PAUSE), nullptr) << "a focus lost while it runs holds it";
            EXPECT_TRUE(game->IsPaused());
        } else {
            // Story time counts down from STORY_TIME_MS and blitz time up from 0, so the distance
            // is taken as an absolute value, with 10 ms allowed for the start.
            EXPECT_LE(std::abs(at - c.clockStart), 10) << "the clock ran before the pause";
            EXPECT_EQ(game->GetTimeMs(), at);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameTest, AFocusLostAsABoxLetsTheRoundGoOnHoldsIt)
{
    constexpr int FADE_MS = 100; // the fixture's fade time
    // Marks the tutorial case beside the fixture's eHolder values, so holder is an int and is cast
    // back only for the pause and the menu.
    constexpr int TUTORIAL = -1;
    const struct { Varnel5::ePlayMode mode; int holder; bool back; } cases[] = {
        // holder: the pause or the menu, the focus going as it fades out, or an in-round
        // tutorial box, the focus going while it is open; back: the focus comes back before
        // the round goes on.
        {Varnel5::PLAY_MODE_STORY, HELD_BY_THE_PAUSE, false},
        {Varnel5::PLAY_MODE_STORY, HELD_BY_THE_PAUSE, true},
        {Varnel5::PLAY_MODE_BLITZ, HELD_BY_THE_PAUSE, false},
        {Varnel5::PLAY_MODE_STORY, HELD_BY_THE_MENU, false},
        {Varnel5::PLAY_MODE_BLITZ, HELD_BY_THE_MENU, false},
        {Varnel5::PLAY_MODE_BLITZ, HELD_BY_THE_MENU, true},
        {Varnel5::PLAY_MODE_STORY, TUTORIAL, false},
        {Varnel5::PLAY_MODE_STORY, TUTORIAL, true},
    };
    for (auto const& c : cases) {
        char const* const holder = c.holder == TUTORIAL           ? "a tutorial"
                                   : c.holder == HELD_BY_THE_MENU ? "the menu"
                                                                  : "the pause";
        SCOPED_TRACE(std::to_string(c.mode) + " held by " + holder + (c.back ? ", back" : ""));
        OrvTest::FakeWindow* const window = OpenWindow();
        SceneGame* const game = EnterGame(GameTest::Groups(20), c.mode);
        ASSERT_NE(game, nullptr);
        Run(1000);
        ASSERT_TRUE(game->IsRoundActive());
        ASSERT_FALSE(game->IsPaused());
        if (c.holder == TUTORIAL) {
            game->HandleCommand(SceneGame::COMMAND_MORE_HINTS, nullptr);
            // The newest dialog is last in the list; the check before it keeps back() from being
            // called on an empty list, which is undefined.
            Orv2::Dialog* const box = game->GetDialogs().empty() ? nullptr : game->GetDialogs().back();
            ASSERT_NE(box, nullptr);
            ASSERT_TRUE(game->IsPaused());
            // 50 ms, half the fade time, so the focus goes soon after the box opens. The run of
            // 100 below completes the fade before the button is pressed.
            Run(FADE_MS / 2);
            window->SetFocus(false);
            if (c.back)
                window->SetFocus(true);
            Run(FADE_MS);
            box->HandleCommand("BUTTON_CENTER", nullptr);
            // Once the box has faded out the round would go on, which is the moment the missing
            // focus has to count.
            Run(FADE_MS);
        } else {
            LetGoAsTheFocusGoes(*game, *window, static_cast<eHolder>(c.holder), c.back, FADE_MS);
        }
        ExpectHeldUnlessBack(*game, c.back);
        TearDown();
        SetUp();
    }
}

} // namespace
