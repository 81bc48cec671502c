/*
 * Plays story and blitz rounds to their end and checks what follows: the chain of message boxes,
 * the sounds, the stored scores and times, the score table and the question whether a time may go
 * online. A story round ends by fifteen served requests or by its clock; the blitz tests go
 * through WinBlitz(), and Click() then closes the result box and sets off what comes after it. The
 * managers for scenes, scores, settings and players are global state, so a test that loops over
 * cases calls TearDown() and SetUp() itself between them.
 */
#include "source/scenes/SceneGame.h"

#include "engine/core/Platform.h"
#include "engine/io/BackgroundSaver.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/HighScoreTable.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/SettingsManager.h"
#include "engine/io/SettingsStore.h"
#include "engine/sprite/Switch.h"
#include "source/dialogs/DialogScrapbook.h"
#include "source/scenes/RequestBubble.h"
#include "source/scenes/SceneBlitzTimes.h"
#include "source/utils/Varnel5GameSettings.h"
#include "tests/io/OnlineScoreService.h"
#include "tests/io/TempConfigHome.h"
#include "tests/scenes/SceneGameTestData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Varnel5::SceneGame;
using Varnel5::Varnel5Player;

namespace {

unsigned int const NO_PAGE = 99;

/// The round with the score tables the best times go to, their consent asked of the
/// current player as the game asks it, and the settings.
class SceneGameEndTest : public GameTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        Orv2::HighScoreManager::CreateInstance(false, "1.0")
            ->SetPlayerConsentQuery(&Varnel5Player::PlayerSharesOnline);
        // Online scores stay off unless a test allows them.
        Settings(false);
        // The page is a static that outlives a case. Without the reset, page 3 left by the case of
        // 12 served would still be there when the case of 9 expects no page.
        Varnel5::DialogScrapbook::g_CurrentScrapbookPage = NO_PAGE;
    }
    void TearDown() override
    {
        // Scenes go first, so that none outlives the score and settings managers. Some tests have
        // already removed the scene manager by now.
        Orv2::SceneManager::RemoveInstance();
        Orv2::HighScoreManager::RemoveInstance();
        Orv2::SettingsManager::RemoveInstance();
        Fixture::TearDown();
    }

    /// The stored switch of online scores, and the service's addresses in the string table
    /// unless the test leaves them out as the shipped data does.
    static void Settings(bool onlineScores, bool serviceNamed = true)
    {
        OnlineScoreService::SetString("HIGHSCORE_REQUEST_URL",
                                      serviceNamed ? "http://127.0.0.1:9/hs/request.php" : "");
        OnlineScoreService::SetString("HIGHSCORE_SUBMIT_URL", serviceNamed ? "http://127.0.0.1:9/hs/submit.php" : "");
        // The old object goes before the store is written, and the new one comes after
        // Synchronize(), so it starts from the switch just stored.
        Orv2::SettingsManager::RemoveInstance();
        Orv2::SettingsStore store;
        store.WriteText("", "onlinescores", onlineScores ? "true" : "false");
        store.Synchronize();
        Orv2::SettingsManager::CreateInstance(new Varnel5::Varnel5GameSettings());
    }

    /// The open message box of the current scene; null when there is none.
    Varnel5::DialogMedium* Box() const
    {
        Orv2::Scene const* const scene = manager->GetCurrentMainScene();
        if (!scene)
            return nullptr;
        for (auto const& dialog : scene->GetDialogs()) {
            auto* const box = Orv2::CheckCast<Varnel5::DialogMedium>(dialog.Get());
            if (box && !box->IsObsolete() && box->IsVisible())
                return box;
        }
        return nullptr;
    }
    /// Clicks the box's single button and lets it fade out.
    void Click()
    {
        // The smart pointer keeps the box alive while the command and the fade make the scene drop
        // it. A failed ASSERT leaves only this helper, so the calling test goes on.
        Orv2::SmartPtr<Varnel5::DialogMedium> const box(Box());
        ASSERT_NE(box, nullptr);
        box->HandleCommand("BUTTON_CENTER", nullptr);
        Run(200);
    }
    /// Plays the blitz round of the groups to its end and its result box.
    SceneGame* WinBlitz(int groups = 6)
    {
        SceneGame* const game = EnterGame(GameTest::Groups(groups), Varnel5::PLAY_MODE_BLITZ, 0);
        if (!game)
            return nullptr;
        // The blitz clock counts up, so this one frame puts a minute on it. The result lies
        // between the stored times of 30000 and 90000 ms that the best time test compares it with.
        Frame(60000);
        ServeUntil(*game, groups);
        Run(1300);
        return game;
    }
    /// The boxes the round's end shows one after another, as "header / message".
    std::vector<std::string> Boxes()
    {
        // Bounded to five turns, so that a box that keeps coming back cannot hang the test. For
        // fifteen served it records and clicks away two trophies, then stops at the Gold box,
        // which stays open. With no box open the list is empty.
        std::vector<std::string> boxes;
        for (int i = 0; i < 5 && Box(); ++i) {
            boxes.push_back(OpenBox());
            // The result box leaves the round; the trophies' boxes lead to the next box.
            if (boxes.back().rfind("A trophy", 0) != 0)
                break;
            Click();
        }
        return boxes;
    }

    // Made before SetUp() first runs and kept until the test object goes, so the TearDown() and
    // SetUp() pairs inside a test share it.
    TempConfigHome m_Config;
};

TEST_F(SceneGameEndTest, TheStoryRoundEndsWithItsTrophiesThenTheBoxOfItsStar)
{
    // Fifteen served is gold and ends the round at once. With fewer the clock has to run out, and
    // the count decides: 13 is silver, 12 bronze, and 9 fails without a scrapbook page.
    const struct {
        int served;
        int spentMs; // before the last request; the rest of the five minutes runs out after it
        std::vector<std::string> boxes;
        unsigned int page;
        char const* sound;
    } cases[] = {
        {15, 110000,
         {"A trophy / Perfect\n\nFifteen served.", "A trophy / Quick\n\nWith time to spare.", "Gold / All fifteen"},
         3, SceneGame::SOUND_LEVEL_PERFECT},
        {13, 0, {"Silver / 13 served, 13 in all"}, 3, SceneGame::SOUND_LEVEL_COMPLETE},
        {12, 0, {"Bronze / You served 12."}, 3, SceneGame::SOUND_LEVEL_COMPLETE},
        {9, 0, {"Closed / Only 9."}, NO_PAGE, SceneGame::SOUND_LEVEL_FAIL},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.served);
        SceneGame* const game = EnterGame(GameTest::Groups(20));
        ASSERT_NE(game, nullptr);
        Frame(c.spentMs);
        ServeUntil(*game, c.served);
        if (c.served < 15) {
            EXPECT_FALSE(game->IsTimerStopped());
            Frame(300000);
            EXPECT_EQ(game->GetTimeMs(), 0);
        } else {
            // Five minutes are 300000 ms; less the 110000 spent, 190000 remain. The exact match
            // also means that serving takes no time off the clock.
            EXPECT_EQ(game->GetTimeMs(), 190000);
        }
        EXPECT_TRUE(game->IsTimerStopped());
        if (c.served == 15)
            EXPECT_EQ(Box(), nullptr) << "the boxes wait a moment";
        Run(1300);
        EXPECT_EQ(Boxes(), c.boxes);
        EXPECT_TRUE(game->IsPaused());
        EXPECT_EQ(Plays(c.sound), 1);
        EXPECT_EQ(Varnel5::DialogScrapbook::g_CurrentScrapbookPage, c.page);
        EXPECT_EQ(player->GetRoundScore(3, 1), c.served);
        EXPECT_EQ(player->HasTrophyBeenGotten(Varnel5::TROPHY_PERFECT_ROUND), c.served == 15);
        // The next case needs a new player and new managers. The last SetUp() is matched by the
        // TearDown() of the test framework, which also cleans up when a failed ASSERT returns
        // early.
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameEndTest, ARoundWhoseClockRanOutStaysShutToALatePhotoAndTheHintButton)
{
    player->SetNumHints(2);
    SceneGame* const game = EnterGame(GameTest::Groups(20));
    ASSERT_NE(game, nullptr);
    ServeUntil(*game, 9);
    // Leaves exactly 3000 ms: with 300000 on the clock the frame takes 297000. The photo is then
    // claimed in time, while its completion comes after the end.
    Frame(game->GetTimeMs() - 3000);
    Orv2::SmartPtr<Varnel5::FindableItem> const photo(Item(*game, "collectable"));
    Press(photo->GetX() + 4.0f, photo->GetY() + 4.0f);
    ASSERT_TRUE(photo->IsClaimed());
    Run(3000);
    ASSERT_EQ(game->GetTimeMs(), 0);

    // The photo's frame is done only after the clock ran out, and the player keeps pressing.
    game->HandleCommand(SceneGame::COMMAND_PHOTO_DONE, nullptr);
    EXPECT_FALSE(game->IsRoundActive());
    game->HandleCommand(SceneGame::COMMAND_HINT, nullptr);
    EXPECT_EQ(player->GetNumHints(), 2);
    EXPECT_EQ(Plays(SceneGame::SOUND_HINT_BUTTON), 0);
    int slot = 0;
    while (slot < SceneGame::NUM_BUBBLES && !game->GetBubble(slot))
        ++slot;
    ASSERT_LT(slot, SceneGame::NUM_BUBBLES);
    Varnel5::ItemGroup const* const group = game->GetItemGroup(game->GetBubble(slot)->GetRequestedItem()->GetGroupId());
    // Copied into smart pointers, because a press that did take an item would have it delivered
    // inside the loop, which may change the group's own list.
    std::vector<Orv2::SmartPtr<Varnel5::FindableItem>> const wanted(group->GetItems().begin(), group->GetItems().end());
    for (Varnel5::FindableItem* const item : wanted) {
        Press(item->GetX() + 4.0f, item->GetY() + 4.0f);
        EXPECT_FALSE(item->IsClaimed()) << item->GetName();
        // The script hands over whatever a press took.
        if (item->IsClaimed())
            game->HandleCommand(SceneGame::COMMAND_ITEM_DELIVERED, item);
    }

    Run(1300);
    EXPECT_EQ(OpenBox(), "Closed / Only 9.");
    EXPECT_EQ(player->GetRoundScore(3, 1), 9);
}

TEST_F(SceneGameEndTest, AHandOverShakesTheBubbleUntilItsLastItemServesTheRequest)
{
    SceneGame* const game = EnterGame(GameTest::Groups(20));
    ASSERT_NE(game, nullptr);
    // Bubble and items are held by smart pointers, so their parents can still be asked for after
    // the scene has let go of them.
    Orv2::SmartPtr<Varnel5::RequestBubble> const bubble(game->GetBubble(2));
    ASSERT_NE(bubble, nullptr);
    ASSERT_EQ(bubble->GetToGive(), 2);
    Varnel5::ItemGroup const* const group = game->GetItemGroup(bubble->GetRequestedItem()->GetGroupId());
    Orv2::SmartPtr<Varnel5::FindableItem> const first(group->GetItems()[0]);
    Orv2::SmartPtr<Varnel5::FindableItem> const second(group->GetItems()[1]);

    // An item no customer asks for is handed to no one.
    Orv2::SmartPtr<Varnel5::FindableItem> const stray(Item(*game, "item_39"));
    game->HandleCommand(SceneGame::COMMAND_ITEM_DELIVERED, stray);
    EXPECT_FALSE(stray->IsObsolete());

    ServeOne(*game, 2);
    // A single sound also shows that the stray item above was turned away silently.
    EXPECT_EQ(Plays(SceneGame::SOUND_ITEM_ACCEPTED), 1);
    EXPECT_EQ(Plays(SceneGame::SOUND_ITEM_CASH), 0);
    EXPECT_EQ(game->GetBubble(2), bubble.Get());
    EXPECT_EQ(bubble->GetToGive(), 1);
    Run(600);
    EXPECT_EQ(first->GetParent(), nullptr) << "the item fades out of the room";

    ServeOne(*game, 2);
    EXPECT_EQ(Plays(SceneGame::SOUND_ITEM_CASH), 1);
    EXPECT_EQ(game->GetGoalsReached(), 1);
    EXPECT_EQ(player->GetRoundScore(3, 1), 1);
    // Looked up by the item's group id, because the group pointer taken before the last hand-over
    // may no longer be valid.
    EXPECT_EQ(game->GetItemGroup(second->GetGroupId()), nullptr);
    // The next customer takes the place at once, and is the first to be announced.
    ASSERT_NE(game->GetBubble(2), nullptr);
    EXPECT_NE(game->GetBubble(2), bubble.Get());
    // Five requests were handed out when the round opened, and the replacement makes six.
    EXPECT_EQ(game->GetRequestsHandedOut(), 6);
    EXPECT_EQ(Plays(SceneGame::SOUND_CUSTOMER_APPEARS), 1);
    Run(600);
    EXPECT_EQ(bubble->GetParent(), nullptr);
    EXPECT_EQ(second->GetParent(), nullptr);
}

TEST_F(SceneGameEndTest, ANewBlitzBestTimeIsInThePlayersFileWhenTheResultShows)
{
    const struct {
        int storedMs;
        char const* box;
    } cases[] = {
        {Varnel5Player::NO_BLITZ_TIME, "Best / A new best"},
        {90000, "Best / A new best"},
        {30000, "Done / Not your best"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.storedMs);
        // With the trophy already gotten, no trophy box comes before the result box that OpenBox()
        // reads here.
        player->SetTrophyGotten(Varnel5::TROPHY_FAST_BLITZ);
        if (c.storedMs != Varnel5Player::NO_BLITZ_TIME)
            player->SetBlitzBestTime(3, c.storedMs);
        SceneGame* const game = WinBlitz();
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(OpenBox(), c.box);
        int const timeMs = game->GetTimeMs();
        // What a game started now would find.
        Orv2::SceneManager::RemoveInstance();
        // No Click() has come before this: the new manager reads the file as it stands with the
        // result box still open.
        Orv2::PlayerManager::RemoveInstance();
        Orv2::PlayerManager::CreateInstance(false, "test")->LoadFromDisk();
        auto const* const saved =
            Orv2::CheckCast<Varnel5Player>(Orv2::PlayerManager::g_Instance->GetPlayer("Ada"));
        ASSERT_NE(saved, nullptr);
        // With 90000 stored the round's time of about 60000 wins, with 30000 the stored one stays.
        // With no stored time the minimum is the round's time only because NO_BLITZ_TIME is
        // greater than it.
        EXPECT_EQ(saved->GetBlitzBestTime(3), std::min(c.storedMs, timeMs));
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameEndTest, TheBlitzTimeGoesToItsLevelsTableAndTheBestTimesShowItThere)
{
    player->SetTrophyGotten(Varnel5::TROPHY_FAST_BLITZ);
    Settings(false);
    SceneGame* const game = WinBlitz();
    ASSERT_NE(game, nullptr);
    int const timeMs = game->GetTimeMs();
    Click();
    // Level 3 is ICE's; its table is kept under the name of the location after it.
    Orv2::HighScoreTable const* const table = Orv2::HighScoreManager::g_Instance->GetHighScoreTable("REC");
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->GetCount(), 1);
    EXPECT_EQ(table->GetEntry(0)->GetPlayerName().GetBytes(), "Ada");
    EXPECT_EQ(Varnel5::SceneBlitzTimes::GetHighScoreTable(3), table);
    // The change of scene is carried out in a frame, so the current scene is asked for only after
    // one.
    Frame(16);
    auto const* const times = Orv2::CheckCast<Varnel5::SceneBlitzTimes>(manager->GetCurrentMainScene());
    ASSERT_NE(times, nullptr);
    EXPECT_EQ(times->GetLevel(), 3) << "the scene shows the round's level, not its default";
    EXPECT_EQ(player->GetBlitzBestTime(3), timeMs);
}

// The threads that told of the score file, by the diagnostic a write that cannot be made gives.
std::mutex g_TellersMutex;
// Filled from whichever thread reports, hence guarded by g_TellersMutex. It is global because the
// callback lambda captures nothing.
std::vector<std::thread::id> g_Tellers;
std::string g_ScoreFile;

TEST_F(SceneGameEndTest, TheBlitzTimesScoreFileIsWrittenOffTheFrameThreadAndReadByTheNextStart)
{
    player->SetTrophyGotten(Varnel5::TROPHY_FAST_BLITZ);
    ASSERT_NE(WinBlitz(), nullptr);
    Click();
    Orv2::SceneManager::RemoveInstance();
    Orv2::HighScoreManager::RemoveInstance();
    Orv2::HighScoreManager::CreateInstance(false, "1.0")->LoadFromDisk();
    Orv2::HighScoreTable const* const table = Orv2::HighScoreManager::g_Instance->GetHighScoreTable("REC");
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->GetCount(), 1);
    TearDown();
    SetUp();

    player->SetTrophyGotten(Varnel5::TROPHY_FAST_BLITZ);
    ASSERT_NE(WinBlitz(), nullptr);
    g_ScoreFile = Orv2::HighScoreManager::g_Instance->GetHighScoreFileName();
    // A directory with something in it stands where the temporary file would be created, so the
    // write fails and reports the file's name.
    std::filesystem::create_directories(g_ScoreFile + ".tmp/in the way");
    // Installed just before Click(), which sets off the save. Text that does not name the score
    // file is ignored, and the lock is needed because the callback runs on the reporting thread.
    Orv2::Platform::SetOutputDebugStringCallback([](std::string const& text) {
        if (text.find(g_ScoreFile) == std::string::npos)
            return;
        std::lock_guard<std::mutex> const lock(g_TellersMutex);
        g_Tellers.push_back(std::this_thread::get_id());
    });
    Click();
    // Waits while the callback is still in place; a report made after its removal would be lost.
    EXPECT_TRUE(Orv2::BackgroundSaver::Instance().WaitUntilWritten());
    Orv2::Platform::SetOutputDebugStringCallback(nullptr);
    std::lock_guard<std::mutex> const lock(g_TellersMutex);
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(g_Tellers.empty()) << "the save was not made";
    for (std::thread::id const teller : g_Tellers)
        EXPECT_NE(teller, std::this_thread::get_id()) << "the frame's thread waited for the disk";
    g_Tellers.clear();
}

TEST_F(SceneGameEndTest, TheEndOfABlitzRoundAsksEachPlayerWhoHasNotAnsweredWhetherToShare)
{
    // A question comes when online scores are on, the service is named and this player has not
    // answered. A submission needs the first two and a yes; playedBefore changes neither result.
    const struct {
        bool online;
        bool answered;
        bool shares;
        bool playedBefore;
        bool asked;
        bool submitted;
        bool serviceNamed;
    } cases[] = {
        {false, false, false, false, false, false, true},
        {true, false, false, false, true, false, true},
        // Another player's answer, or an earlier round of this one, does not answer for them.
        {true, false, false, true, true, false, true},
        {true, true, true, true, false, true, true},
        {true, true, false, false, false, false, true},
        // Data that names no service, as shipped: nothing to ask about, nothing goes out.
        {true, false, false, false, false, false, false},
        {true, true, true, true, false, false, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.online << c.answered << c.shares << c.playedBefore << c.serviceNamed);
        Settings(c.online, c.serviceNamed);
        player->SetTrophyGotten(Varnel5::TROPHY_FAST_BLITZ);
        if (c.answered)
            player->SetShareOnline(c.shares);
        if (c.playedBefore)
            player->SetHasPlayedFirstBlitz();
        // The last player of this installation agreed: that speaks for nobody else.
        Orv2::HighScoreManager::g_Instance->SetShareOnline(true);
        SceneGame* const game = WinBlitz();
        ASSERT_NE(game, nullptr);
        Click();
        auto const* const question = Box();
        EXPECT_EQ(question != nullptr && question->GetName() == Varnel5::SceneBlitzTimes::DIALOG_SHARE, c.asked);
        // Counts the queued submissions: an open question leaves the queue empty, as the time
        // waits for the answer.
        EXPECT_EQ(Orv2::HighScoreManager::g_Instance->GetTasks().size(), c.submitted ? 1 : 0);
        EXPECT_TRUE(player->HasPlayedFirstBlitz());
        TearDown();
        SetUp();
    }
}

TEST_F(SceneGameEndTest, TheAnswerToTheQuestionDecidesWhetherTheTimeGoesOnline)
{
    for (bool const share : {false, true}) {
        SCOPED_TRACE(share);
        Settings(true);
        player->SetTrophyGotten(Varnel5::TROPHY_FAST_BLITZ);
        SceneGame* const game = WinBlitz();
        ASSERT_NE(game, nullptr);
        Click();
        Varnel5::DialogMedium* const question = Box();
        ASSERT_NE(question, nullptr);
        EXPECT_TRUE(Orv2::HighScoreManager::g_Instance->GetTasks().empty()) << "nothing before the answer";
        auto* const choice =
            Orv2::CheckCast<Orv2::Switch>(question->GetChild(Varnel5::SceneBlitzTimes::SWITCH_SHARE, true));
        ASSERT_NE(choice, nullptr);
        // Set either way, so the outcome does not rest on the state the switch opens with.
        choice->SetChecked(share);
        Click();
        EXPECT_TRUE(player->HasAnsweredShareOnline());
        EXPECT_EQ(player->SharesOnline(), share);
        EXPECT_EQ(Orv2::HighScoreManager::g_Instance->GetTasks().size(), share ? 1 : 0);
        // The local table gets the time whatever the answer is; the switch governs only the
        // submission.
        EXPECT_EQ(Varnel5::SceneBlitzTimes::GetHighScoreTable(3)->GetCount(), 1);
        Frame(16);
        EXPECT_NE(Orv2::CheckCast<Varnel5::SceneBlitzTimes>(manager->GetCurrentMainScene()), nullptr);
        TearDown();
        SetUp();
    }
}

} // namespace
