#include "source/scenes/SceneGame.h"

#include "engine/framework/Message.h"
#include "engine/framework/MessageData.h"
#include "engine/io/PlayerManager.h"
#include "source/utils/Varnel5Player.h"
#include "tests/scenes/SceneGameTestData.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using Varnel5::SceneGame;

namespace {

using SceneGameTest = GameTest::Fixture;

TEST_F(SceneGameTest, AFocusLossWhileTheStartBoxIsOpenHoldsTheRoundOnceItRuns)
{
    const struct { Varnel5::ePlayMode mode; int clockStart; } cases[] = {
        {Varnel5::PLAY_MODE_STORY, SceneGame::STORY_TIME_MS},
        {Varnel5::PLAY_MODE_BLITZ, 0},
    };
    Orv2::Message const lost(Orv2::MSG_FOCUS_CHANGED, new Orv2::TemplateMessageData<bool>(false));
    Orv2::Message const gained(Orv2::MSG_FOCUS_CHANGED, new Orv2::TemplateMessageData<bool>(true));
    for (auto const& c : cases) {
        SCOPED_TRACE(c.mode);
        // A new player, who sees the round's how-to-play box first.
        Orv2::PlayerManager::g_Instance->AddPlayer(new Varnel5::Varnel5Player("Bea"));
        Orv2::PlayerManager::g_Instance->ChangePlayer("Bea");
        SceneGame* const game = EnterGame(GameTest::Groups(20), c.mode);
        ASSERT_NE(game, nullptr);
        ASSERT_TRUE(game->IsPaused()) << "the start box is open";
        game->ProcessMessage(lost);
        game->ProcessMessage(gained);
        Run(1000);
        game->HandleCommand(SceneGame::COMMAND_TUTORIAL_PLAY, nullptr);
        Run(500);
        EXPECT_TRUE(game->IsRoundActive());
        EXPECT_NE(game->GetDialog(Varnel5::DIALOG_PAUSE), nullptr);
        EXPECT_TRUE(game->IsPaused());
        int const heldAt = game->GetTimeMs();
        EXPECT_LE(std::abs(heldAt - c.clockStart), 10) << "the clock ran before the pause";
        Run(5000);
        EXPECT_EQ(game->GetTimeMs(), heldAt);
        TearDown();
        SetUp();
    }
}

} // namespace
