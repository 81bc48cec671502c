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
            EXPECT_LE(std::abs(at - c.clockStart), 10) << "the clock ran before the pause";
            EXPECT_EQ(game->GetTimeMs(), at);
        }
        TearDown();
        SetUp();
    }
}

} // namespace
