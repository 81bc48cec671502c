/*
 * Checks the table of best times in its local view, filled from the high-score tables on this
 * machine, and its global view, filled by a loopback service. An online test calls Settings, then
 * Serve, adds players and calls Visit; the scene then queues a request for the level's count and
 * one for its rows. Nothing advances by itself: Collect and CollectCount hand out frames to the
 * high-score manager and the scene until the answers are in. The managers are shared single
 * instances, so SetUp, Settings and TearDown have to create and remove them in step.
 */
#include "source/scenes/SceneBlitzTimes.h"

#include "engine/core/Platform.h"
#include "engine/graphics/FontBitmap.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/HighScoreTable.h"
#include "engine/io/OnlineHighscoreInfo.h"
#include "engine/io/OnlineHighscoreRange.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/SettingsManager.h"
#include "engine/io/SettingsStore.h"
#include "engine/modifier/ModifierBlink.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Switch.h"
#include "source/scenes/SceneBlitzMenu.h"
#include "source/utils/Varnel5GameSettings.h"
#include "source/utils/Varnel5Player.h"
#include "source/utils/Varnel5ScoreEntry.h"
#include "tests/io/LoopbackHttpServer.h"
#include "tests/io/OnlineScoreService.h"
#include "tests/io/TempConfigHome.h"
#include "tests/scenes/BlitzScenesTestData.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using Orv2::SmartPtr;
using Varnel5::SceneBlitzTimes;
using Varnel5::Varnel5Player;
using Varnel5::Varnel5ScoreEntry;
using Server = LoopbackHttpServer;

namespace {

// Finds "&name=" and returns the undecoded text up to the next '&', so "&mode=2&action=info" gives
// "2" for mode. For the last parameter find returns npos, and substr stops at the end of the
// string. An absent parameter and an empty one both give "", and one directly after the '?' counts
// as absent.
std::string Parameter(std::string const& target, std::string const& name)
{
    std::size_t const at = target.find("&" + name + "=");
    if (at == std::string::npos)
        return std::string();
    std::size_t const start = at + name.size() + 2;
    return target.substr(start, target.find('&', start) - start);
}

/// The best-times scene with the high-score manager asking the current player's consent,
/// as the game sets it up, and the settings; online scores allowed unless a test says
/// otherwise. Online tests start a loopback service whose levels hold the counts given.
class SceneBlitzTimesTest : public BlitzScenesTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        Orv2::HighScoreManager::CreateInstance(false, "1.0")
            ->SetPlayerConsentQuery(&Varnel5Player::PlayerSharesOnline);
    }
    // The time-out is static and would carry over into later tests, so it goes back to its default
    // here. The base fixture is taken down while both managers still exist.
    void TearDown() override
    {
        SceneBlitzTimes::SetOnlineTimeout(SceneBlitzTimes::DEFAULT_ONLINE_TIMEOUT_MS);
        Fixture::TearDown();
        Orv2::HighScoreManager::RemoveInstance();
        Orv2::SettingsManager::RemoveInstance();
    }

    // The value has to be stored before the settings object is made. Each test calls this itself,
    // since SetUp creates no settings.
    static void Settings(bool onlineScores)
    {
        Orv2::SettingsStore store;
        store.WriteText("", "onlinescores", onlineScores ? "true" : "false");
        store.Synchronize();
        Orv2::SettingsManager::CreateInstance(new Varnel5::Varnel5GameSettings());
    }

    /// A service whose level n holds counts[n] times, the place p named "P" + (p + 1)
    /// except those in mine, which are the current player's of this installation, named
    /// name. Silent when counts is empty.
    void Serve(std::map<int, int> const& counts, std::vector<int> const& mine = {}, std::string const& name = "Ann")
    {
        // Read once here, so the high-score manager has to exist before Serve is called.
        int const uid = Orv2::HighScoreManager::g_Instance->GetUID();
        // Captures copies: the handler is called long after Serve has returned, when the maps and
        // lists written in the call, such as {{1, 30}}, are gone.
        m_Server = std::make_unique<Server>([=](std::string const& target) {
            if (counts.empty())
                return Server::Reply{Server::Mode::Silent, ""};
            // std::stoi throws on an empty string, so the request has to carry a mode, and a start
            // as well when it asks for rows.
            int const mode = std::stoi(Parameter(target, "mode"));
            // A level not listed has no times, which is different from a silent service: it
            // answers with a count of 0.
            int const count = counts.count(mode) ? counts.at(mode) : 0;
            if (target.find("action=info") != std::string::npos)
                return Server::Ok("<info><count>" + std::to_string(count) + "</count></info>");
            int const start = std::stoi(Parameter(target, "start"));
            std::string entries;
            // A reply holds at most twelve entries, as many as the view has rows. With 30 times
            // and a start of 20 it holds places 20 to 29, ten entries, and the last two rows stay
            // blank.
            for (int place = start; place < count && place < start + 12; ++place) {
                bool const own = std::find(mine.begin(), mine.end(), place) != mine.end();
                // A higher score is a faster time: the scene shows 1048575 less the score, in
                // milliseconds. Place 0 scores 988575 and shows "1:00", place 4 scores 984575 and
                // shows "1:04".
                entries += "<e><uid>" + std::to_string(own ? uid : 7) + "</uid><name>" +
                           (own ? name : "P" + std::to_string(place + 1)) + "</name><score>" +
                           std::to_string(1048575 - 60000 - 1000 * place) + "</score></e>";
            }
            return Server::Ok("<highscores>" + entries + "</highscores>");
        });
        OnlineScoreService::SetString("GAME_HIGHSCORE_NAME", "Varnel 5");
        OnlineScoreService::SetString("HIGHSCORE_REQUEST_URL", m_Server->Address("hs/request.php"));
        OnlineScoreService::SetString("HIGHSCORE_SUBMIT_URL", m_Server->Address("hs/submit.php"));
    }

    // Returns the matching requests in the order the service got them. Serve has to have been
    // called, as m_Server is null until then.
    std::vector<std::string> Requests(char const* action) const
    {
        std::vector<std::string> found;
        for (std::string const& target : m_Server->Targets())
            if (target.find(std::string("action=") + action) != std::string::npos)
                found.push_back(target);
        return found;
    }

    /// The scene made, told of the round's new entry when level is not 0, and entered.
    static SceneBlitzTimes* Visit(int newEntryLevel = 0)
    {
        Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
        auto* const scene = Orv2::CheckCast<SceneBlitzTimes>(manager->CreateScene("SCENE_BLITZ_TIMES"));
        EXPECT_NE(scene, nullptr);
        if (!scene)
            return nullptr;
        // Told before the scene is entered, because the tests expect the entry's level and its
        // blinking right after the first frame.
        if (newEntryLevel != 0)
            SceneBlitzTimes::ShowNewEntryIn(scene, newEntryLevel);
        manager->EnterScene(scene);
        // The scene manager gets one frame and the high-score manager none, so an online scene is
        // returned with its count asked for but not answered.
        manager->OnUpdate(16);
        return scene;
    }

    /// Frames of the high-score manager and the scene until the online rows have come.
    static bool Collect(SceneBlitzTimes* scene)
    {
        // The rows' request is queued together with the count and ends after it, so waiting for it
        // covers both. The manager runs first, so that the scene can pick up in the same round
        // what the manager has finished.
        return OnlineScoreService::WaitUntil([scene] {
            Orv2::HighScoreManager::g_Instance->OnUpdate(16);
            scene->Tick(16);
            return scene->GetRangeRequest() == nullptr;
        });
    }

    /// Frames of the scene and the high-score manager until the level's count has come;
    /// the rows asked for after it have not started yet.
    static bool CollectCount(SceneBlitzTimes* scene)
    {
        // The scene goes first here, and the check comes before the manager's frame. Once the
        // count is taken the manager gets no further frame, which leaves the rows waiting and the
        // "Updating" message there to be seen.
        return OnlineScoreService::WaitUntil([scene] {
            scene->Tick(16);
            if (!scene->GetInfoRequest())
                return true;
            Orv2::HighScoreManager::g_Instance->OnUpdate(16);
            return false;
        });
    }

    // A row without an entry gives three empty strings.
    static std::vector<std::string> Row(SceneBlitzTimes const* scene, int row)
    {
        return {scene->GetRankLabel(row)->GetText(), scene->GetNameLabel(row)->GetText(),
                scene->GetTimeLabel(row)->GetText()};
    }

    // True when all three labels of the row are targets of the blink; a scene without a blink has
    // no blinking row. Other rows are not looked at.
    static bool Blinks(SceneBlitzTimes const* scene, int row)
    {
        Orv2::ModifierBlink* const blink = scene->GetBlink();
        return blink && blink->GetTargets().contains(scene->GetNameLabel(row)) &&
               blink->GetTargets().contains(scene->GetRankLabel(row)) &&
               blink->GetTargets().contains(scene->GetTimeLabel(row));
    }

    static bool ScrollShown(SceneBlitzTimes const* scene, char const* name)
    {
        return scene->GetChild(name, true)->IsVisible();
    }
    // Separate from ScrollShown, because at either end of a long list the button stays visible and
    // is merely disabled.
    static bool ScrollEnabled(SceneBlitzTimes const* scene, char const* name)
    {
        return Orv2::CheckCast<Orv2::Button>(scene->GetChild(name, true))->IsEnabled();
    }

    // Null while the question is not open, which is how the tests tell that a player was not
    // asked.
    static Orv2::Dialog* ShareQuestion(SceneBlitzTimes const* scene)
    {
        return scene->GetDialog(SceneBlitzTimes::DIALOG_SHARE);
    }

    /// The player's answer through the question's switch and button.
    static void Answer(Orv2::Dialog* question, bool share)
    {
        auto* const choice = Orv2::CheckCast<Orv2::Switch>(question->GetChild(SceneBlitzTimes::SWITCH_SHARE, true));
        ASSERT_NE(choice, nullptr);
        // The switch has to be set before the button is pressed, since the button closes the
        // question with the answer the switch then holds.
        choice->SetChecked(share);
        question->HandleCommand("BUTTON_CENTER", nullptr);
    }

    TempConfigHome m_Config;
    std::unique_ptr<Server> m_Server;
};

} // namespace

// The last letter codes are those of the scenes: level 11 uses "CUB", the scene that
// START_BLITZ_12 starts. Level 12 has no next location among the twelve and uses "COR".
TEST(SceneBlitzTimes, EachLevelsLocalTableIsNamedAfterTheNextLocation)
{
    TempDataHome home;
    Orv2::HighScoreManager* const scores = Orv2::HighScoreManager::CreateInstance(false, "1.0");
    const struct {
        int level;
        char const* table;
    } cases[] = {{1, "BIK"}, {11, "CUB"}, {12, "COR"}, {0, nullptr}, {13, nullptr}, {-1, nullptr}};
    for (auto const& c : cases) {
        Orv2::HighScoreTable* const table = SceneBlitzTimes::GetHighScoreTable(c.level);
        if (!c.table) {
            EXPECT_EQ(table, nullptr) << c.level;
            continue;
        }
        ASSERT_NE(table, nullptr) << c.level;
        EXPECT_EQ(scores->GetHighScoreTable(c.table), table) << c.level;
        EXPECT_EQ(table->GetMaxEntries(), 10) << c.level;
        EXPECT_EQ(SceneBlitzTimes::GetHighScoreTable(c.level), table) << "made once";
    }
    // One table for each of the three valid levels: asking twice added none, and neither did the
    // refused levels 0, 13 and -1.
    EXPECT_EQ(scores->GetTables().size(), 3u);
    Orv2::HighScoreManager::RemoveInstance();
}

// Offline: online scores switched off, or a game whose data names no service, as shipped.
TEST_F(SceneBlitzTimesTest, OfflineOnlyTheLocalViewExists)
{
    // Ann has agreed to share, so a view that stays local cannot be put down to a missing consent.
    AddPlayer("Ann")->SetShareOnline(true);
    // Each pass lacks one condition: first no service is named while the setting is on, then a
    // service is named while the setting is off. The order matters, because the strings that Serve
    // sets are not taken back here.
    for (bool const serviceNamed : {false, true}) {
        SCOPED_TRACE(serviceNamed);
        Settings(!serviceNamed);
        if (serviceNamed)
            Serve({{1, 3}});
        SceneBlitzTimes* const scene = Visit();
        ASSERT_NE(scene, nullptr);
        EXPECT_FALSE(scene->IsOnline());
        EXPECT_FALSE(scene->GetChild("BUTTON_LOCAL", true)->IsVisible());
        EXPECT_FALSE(scene->GetChild("BUTTON_GLOBAL", true)->IsVisible());
        // The second command is sent without its question being open, to show that it cannot lead
        // past the offline check either.
        for (char const* command : {"BUTTON_GLOBAL", "SHARE_BLITZ_ONLINE_CONTINUE"}) {
            scene->HandleCommand(command, nullptr);
            EXPECT_EQ(scene->GetView(), 0) << command;
            EXPECT_EQ(ShareQuestion(scene), nullptr) << command;
            EXPECT_TRUE(Orv2::HighScoreManager::g_Instance->GetTasks().empty()) << command;
        }
        Enter<Orv2::Scene>("SCENE_SELECTION");
        // Removed within the loop, since the next pass creates its settings anew.
        Orv2::SettingsManager::RemoveInstance();
    }
}

TEST_F(SceneBlitzTimesTest, TheLocalViewListsTheLevelsTableAndBlinksTheRoundsNewEntry)
{
    Settings(false);
    Varnel5Player* const ann = AddPlayer("Ann");
    for (int round = 1; round <= 5; ++round)
        ann->SetRoundScore(5, round, 10);
    ann->SetBlitzBestTime(5, 64000);
    Orv2::HighScoreTable* const table = SceneBlitzTimes::GetHighScoreTable(5);
    // Added out of order on purpose: the view has to list 50000, 64000 and 90000, the fastest
    // first.
    table->AddScore(SmartPtr<Orv2::HighScoreEntry>(new Varnel5ScoreEntry("Cy", 90000)));
    table->AddScore(SmartPtr<Orv2::HighScoreEntry>(new Varnel5ScoreEntry("Bo", 50000)));
    // An entry made from a time alone takes the current player's name, so Ann has to be added
    // before this.
    table->AddScore(SmartPtr<Orv2::HighScoreEntry>(new Varnel5ScoreEntry(64000)));

    SceneBlitzTimes* const scene = Visit(5);
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetLevel(), 5);
    EXPECT_EQ(scene->GetLocalCount(), 3);
    EXPECT_EQ(Row(scene, 0), (std::vector<std::string>{"1.", "Bo", "0:50"}));
    EXPECT_EQ(Row(scene, 1), (std::vector<std::string>{"2.", "Ann", "1:04"}));
    EXPECT_EQ(Row(scene, 2), (std::vector<std::string>{"3.", "Cy", "1:30"}));
    EXPECT_EQ(Row(scene, 3), (std::vector<std::string>{"", "", ""}));
    // The new entry came last into the table but ranks second, so it is found as an entry and not
    // by the order of adding.
    EXPECT_TRUE(Blinks(scene, 1));
    EXPECT_EQ(Orv2::CheckCast<Orv2::Label>(scene->GetChild("ICON_BEST_TIME_LABEL", true))->GetText(), "1:04");
    EXPECT_FALSE(ScrollShown(scene, "ScrollUp"));
    EXPECT_FALSE(ScrollShown(scene, "ScrollDown"));

    // Another level has its own, new table; back on this one the entry blinks again.
    scene->HandleCommand("SHOW_BLITZ_TIMES_1", nullptr);
    EXPECT_EQ(scene->GetLocalCount(), 0);
    EXPECT_EQ(scene->GetBlink(), nullptr);
    EXPECT_EQ(Row(scene, 0), (std::vector<std::string>{"", "", ""}));
    // Showing level 1 was enough to create its table, even though it holds no times.
    EXPECT_NE(Orv2::HighScoreManager::g_Instance->GetHighScoreTable("BIK"), nullptr);
    scene->HandleCommand("SHOW_BLITZ_TIMES_5", nullptr);
    EXPECT_TRUE(Blinks(scene, 1));
}

TEST_F(SceneBlitzTimesTest, LevelSwitchesFollowTheLocationsRoundsAndTakeOnlyLevelsOneToTwelve)
{
    Settings(false);
    Varnel5Player* const ann = AddPlayer("Ann");
    for (int round = 1; round <= 5; ++round)
        ann->SetRoundScore(11, round, 10);
    // One round of location 7 leaves it locked, so its switch, index 4 in the order of unlocking,
    // has to stay disabled.
    ann->SetRoundScore(7, 1, 12);
    SceneBlitzTimes* const scene = Visit();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetLevel(), 1);
    EXPECT_TRUE(scene->GetLevelSwitch(0)->IsChecked());
    // The switch of the level shown is disabled, so a second click cannot uncheck it; it is
    // enabled again once another level is chosen.
    EXPECT_FALSE(scene->GetLevelSwitch(0)->IsEnabled());
    EXPECT_TRUE(scene->GetLevelSwitch(3)->IsEnabled()) << "location 11";
    for (int i : {1, 2, 4, 5, 11})
        EXPECT_FALSE(scene->GetLevelSwitch(i)->IsEnabled()) << i;
    // The test data has no pictures: the switch gets a size of its own. The fourth lies
    // in the second column of the second row.
    scene->GetLevelSwitch(3)->SetDimension(150.0f, 40.0f);
    // 63 and 211 are the corner of the first switch, 161 and 51 the steps to the next column and
    // row, and 5 lies inside the switch: the click lands at 229, 267.
    Click(63.0f + 161.0f + 5.0f, 211.0f + 51.0f + 5.0f);
    EXPECT_EQ(scene->GetLevel(), 11);

    // Refused commands leave level 11 in place. The last one is taken although the switch of
    // location 2 is disabled: the command checks the number's form and range, and locked levels
    // are held back by their switches alone.
    const struct {
        char const* command;
        int level;
    } cases[] = {
        {"SHOW_BLITZ_TIMES_13", 11}, {"SHOW_BLITZ_TIMES_0", 11},
        {"SHOW_BLITZ_TIMES_0x2", 11}, {"SHOW_BLITZ_TIMES_-1", 11}, {"xSHOW_BLITZ_TIMES_2", 11},
        {"SHOW_BLITZ_TIMES_2", 2},
    };
    for (auto const& c : cases) {
        scene->HandleCommand(c.command, nullptr);
        EXPECT_EQ(scene->GetLevel(), c.level) << c.command;
    }
    EXPECT_TRUE(scene->GetLevelSwitch(1)->IsChecked());
    EXPECT_FALSE(scene->GetLevelSwitch(0)->IsChecked());
    EXPECT_TRUE(scene->GetLevelSwitch(0)->IsEnabled());
}

// Each player answers once, before their first global view, and for themselves only.
TEST_F(SceneBlitzTimesTest, EachPlayerIsAskedBeforeTheirFirstGlobalView)
{
    Settings(true);
    Serve({{1, 3}});
    AddPlayer("Ann");
    AddPlayer("Bob");
    // Second visits show what an answer leaves behind: Ann, who agreed, starts in the global view,
    // while Bob, who declined, starts in the local one but can go to the global view without being
    // asked again.
    const struct {
        char const* player;
        bool asked;
        bool share; // the answer given when asked
        int viewOnEntry;
    } visits[] = {
        {"Ann", true, true, 0},
        {"Bob", true, false, 0},
        {"Ann", false, false, 1},
        {"Bob", false, false, 0},
    };
    for (auto const& visit : visits) {
        SCOPED_TRACE(visit.player);
        Orv2::PlayerManager::g_Instance->ChangePlayer(visit.player);
        SceneBlitzTimes* const scene = Visit();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->GetView(), visit.viewOnEntry);
        // Ann's second visit opens on the global view, so going to the local one first makes every
        // visit pass through the same change of view.
        scene->HandleCommand("BUTTON_LOCAL", nullptr);
        scene->HandleCommand("BUTTON_GLOBAL", nullptr);
        Orv2::Dialog* const question = ShareQuestion(scene);
        ASSERT_EQ(question != nullptr, visit.asked);
        if (question) {
            EXPECT_EQ(scene->GetView(), 0) << "no global view before the answer";
            Answer(question, visit.share);
        }
        EXPECT_EQ(scene->GetView(), 1) << "the global view, whatever the answer";
        EXPECT_TRUE(Varnel5Player::GetCurrent()->HasAnsweredShareOnline());
        // Lets the requests end before the scene is left and the player changes.
        EXPECT_TRUE(Collect(scene));
        Enter<Orv2::Scene>("SCENE_SELECTION");
    }
    EXPECT_TRUE(Orv2::CheckCast<Varnel5Player>(Orv2::PlayerManager::g_Instance->GetPlayer("Ann"))->SharesOnline());
    EXPECT_FALSE(Orv2::CheckCast<Varnel5Player>(Orv2::PlayerManager::g_Instance->GetPlayer("Bob"))->SharesOnline());
}

// The count request names the player and the installation: only with the player's agreement.
TEST_F(SceneBlitzTimesTest, OnlyAPlayerWhoAgreedIsNamedToTheService)
{
    Settings(true);
    Serve({{1, 3}});
    AddPlayer("Ann")->SetShareOnline(true);
    AddPlayer("Bob")->SetShareOnline(false);
    // Cid has never answered, which has to count as a refusal when the request is built.
    AddPlayer("Cid");
    for (char const* player : {"Ann", "Bob", "Cid"}) {
        Orv2::PlayerManager::g_Instance->ChangePlayer(player);
        SceneBlitzTimes* const scene = Visit();
        ASSERT_NE(scene, nullptr);
        // Waiting for each count keeps the requests in the order of the players, which the indexes
        // below rely on.
        ASSERT_TRUE(CollectCount(scene)) << player;
        Enter<Orv2::Scene>("SCENE_SELECTION");
    }
    std::vector<std::string> const infos = Requests("info");
    // Bob and Cid start in the local view, and still their visits ask for the count; what differs
    // is that they go unnamed.
    ASSERT_EQ(infos.size(), 3u);
    EXPECT_EQ(Parameter(infos[0], "name"), "Ann");
    EXPECT_EQ(Parameter(infos[1], "name"), "");
    EXPECT_EQ(Parameter(infos[2], "name"), "");
    EXPECT_EQ(Parameter(infos[1], "uid"), "");
}

TEST_F(SceneBlitzTimesTest, GlobalRowsPageByTenAndBlinkThePlayersOwnTimes)
{
    Settings(true);
    // The places count from 0, so Ann holds ranks 5 and 25 of the 30.
    Serve({{1, 30}}, {4, 24});
    AddPlayer("Ann")->SetShareOnline(true);
    SceneBlitzTimes* const scene = Visit();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->GetView(), 1);
    EXPECT_EQ(scene->GetMessageLabel()->GetText(), "Counting");
    EXPECT_TRUE(scene->GetMessageLabel()->IsVisible());
    ASSERT_TRUE(CollectCount(scene));
    EXPECT_EQ(scene->GetOnlineCount(), 30);
    EXPECT_EQ(scene->GetMessageLabel()->GetText(), "Updating");
    ASSERT_TRUE(Collect(scene));
    EXPECT_FALSE(scene->GetMessageLabel()->IsVisible());
    EXPECT_EQ(Row(scene, 0), (std::vector<std::string>{"1.", "P1", "1:00"}));
    EXPECT_EQ(Row(scene, 4), (std::vector<std::string>{"5.", "Ann", "1:04"}));
    EXPECT_TRUE(Blinks(scene, 4));

    // A scroll moves by ten while twelve rows are shown, so two rows overlap: 1 to 12, then 11 to
    // 22, then 21 to 30. From first row 20 there is nothing further down and the repeated step
    // stays put. Ann's places 4 and 24 both fall on row 4 of their pages, and the middle page has
    // neither.
    const struct {
        char const* command;
        int firstRow;
        char const* firstRank;
        char const* lastRank; // of the twelfth row
        bool upEnabled;
        bool downEnabled;
        int blinking; // -1 none
    } steps[] = {
        {"ScrollDown", 10, "11.", "22.", true, true, -1},
        {"ScrollDown", 20, "21.", "", true, false, 4},
        {"ScrollDown", 20, "21.", "", true, false, 4},
        {"ScrollUp", 10, "11.", "22.", true, true, -1},
        {"ScrollUp", 0, "1.", "12.", false, true, 4},
    };
    for (auto const& step : steps) {
        scene->HandleCommand(step.command, nullptr);
        ASSERT_TRUE(Collect(scene)) << step.command;
        EXPECT_EQ(scene->GetFirstRow(), step.firstRow) << step.command;
        EXPECT_EQ(scene->GetRankLabel(0)->GetText(), step.firstRank) << step.firstRow;
        EXPECT_EQ(scene->GetRankLabel(11)->GetText(), step.lastRank) << step.firstRow;
        EXPECT_TRUE(ScrollShown(scene, "ScrollUp"));
        EXPECT_EQ(ScrollEnabled(scene, "ScrollUp"), step.upEnabled) << step.firstRow;
        EXPECT_EQ(ScrollEnabled(scene, "ScrollDown"), step.downEnabled) << step.firstRow;
        if (step.blinking < 0)
            EXPECT_EQ(scene->GetBlink(), nullptr) << step.firstRow;
        else
            EXPECT_TRUE(Blinks(scene, step.blinking)) << step.firstRow;
    }
}

TEST_F(SceneBlitzTimesTest, EachLevelPagesByItsOwnCount)
{
    Settings(true);
    Serve({{1, 30}, {2, 5}});
    Varnel5Player* const ann = AddPlayer("Ann");
    ann->SetShareOnline(true);
    for (int round = 1; round <= 5; ++round)
        ann->SetRoundScore(2, round, 10);
    SceneBlitzTimes* const scene = Visit();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(Collect(scene));
    EXPECT_TRUE(ScrollShown(scene, "ScrollDown"));

    scene->HandleCommand("SHOW_BLITZ_TIMES_2", nullptr);
    ASSERT_TRUE(Collect(scene));
    // The count of 30 from level 1 must not linger: five times fit in the twelve rows, so the
    // scroll buttons go.
    EXPECT_EQ(scene->GetOnlineCount(), 5);
    EXPECT_FALSE(ScrollShown(scene, "ScrollDown"));
    EXPECT_EQ(Row(scene, 4)[0], "5.");
    // One count request per level shown; mode carries the level number.
    ASSERT_EQ(Requests("info").size(), 2u);
    EXPECT_EQ(Parameter(Requests("info")[1], "mode"), "2");
}

// Neither the visit nor a click on a level waits for the service: the view says that it
// waits, and the frames go on until the requests' time-out ends them.
TEST_F(SceneBlitzTimesTest, AServiceThatNeverAnswersNeverHoldsAFrame)
{
    Settings(true);
    Serve({});
    // Set before the scene is made, so that its requests end after 300 ms and the test need not
    // wait for the default.
    SceneBlitzTimes::SetOnlineTimeout(300);
    AddPlayer("Ann")->SetShareOnline(true);
    SceneBlitzTimes* const scene = Visit();
    ASSERT_NE(scene, nullptr);
    // The state while nothing has come: the message is up, count and rows are empty, and a request
    // is there that has not finished. A call that waited for the service would return with the
    // request already ended.
    auto const waits = [scene](char const* when) {
        EXPECT_EQ(scene->GetMessageLabel()->GetText(), "Counting") << when;
        EXPECT_TRUE(scene->GetMessageLabel()->IsVisible()) << when;
        EXPECT_EQ(scene->GetOnlineCount(), 0) << when;
        EXPECT_EQ(Row(scene, 0)[0], "") << when;
        Orv2::OnlineHighscoreInfo const* const count = scene->GetInfoRequest();
        EXPECT_TRUE(count && !count->IsFinished()) << when;
    };
    waits("on entry");
    scene->HandleCommand("SHOW_BLITZ_TIMES_2", nullptr);
    EXPECT_EQ(scene->GetLevel(), 2);
    waits("after a click on a level");
    // Ends through the time-out, not through an answer, so the message turns to "No answer" and
    // the count stays 0.
    ASSERT_TRUE(Collect(scene));
    EXPECT_EQ(scene->GetInfoRequest(), nullptr);
    EXPECT_EQ(scene->GetOnlineCount(), 0);
    EXPECT_EQ(scene->GetMessageLabel()->GetText(), "No answer");
    EXPECT_TRUE(scene->GetMessageLabel()->IsVisible());
    EXPECT_FALSE(ScrollShown(scene, "ScrollDown"));
    EXPECT_EQ(Row(scene, 0)[0], "");
}

// Quick clicks on the levels and a new visit ask the service for what is shown at once:
// nothing the view let go runs ahead of it against a service that never answers.
TEST_F(SceneBlitzTimesTest, WhatTheViewLetGoNeverHoldsWhatItShows)
{
    Settings(true);
    Serve({});
    SceneBlitzTimes::SetOnlineTimeout(30000); // far past any wait of this test
    AddPlayer("Ann")->SetShareOnline(true);
    Orv2::HighScoreManager* const scores = Orv2::HighScoreManager::g_Instance;
    // The count of the level shown runs, and the service gets it after what it got before.
    auto const countAsked = [this](SceneBlitzTimes const* scene, std::size_t before) {
        Orv2::OnlineHighscoreInfo const* const count = scene->GetInfoRequest();
        EXPECT_TRUE(count && count->IsRunning()) << "level " << scene->GetLevel();
        // The '&' after the number keeps level 1 from matching a request for level 11.
        std::string const wanted = "mode=" + std::to_string(scene->GetLevel()) + "&action=info";
        EXPECT_TRUE(OnlineScoreService::WaitUntil([&] {
            // One copy serves both checks, as the service may add a request between two calls. The
            // list has to have grown, so that an earlier request for the same level cannot pass
            // for the new one.
            std::vector<std::string> const targets = m_Server->Targets();
            return targets.size() > before && targets.back().find(wanted) != std::string::npos;
        })) << wanted;
    };
    SceneBlitzTimes* scene = Visit();
    ASSERT_NE(scene, nullptr);
    // The first frame of the high-score manager starts the queued count.
    scores->OnUpdate(16);
    countAsked(scene, 0);
    std::size_t asked = m_Server->Targets().size();
    // Index 0 is level 1, which the visit already shows, so the clicks take the ten levels after
    // it, with a single frame between them.
    for (int i = 1; i <= 10; ++i) {
        int const level = Varnel5::SceneBlitzMenu::s_BlitzUnlockOrder[i];
        scene->HandleCommand("SHOW_BLITZ_TIMES_" + std::to_string(level), nullptr);
        scores->OnUpdate(16);
        scene->Tick(16);
    }
    countAsked(scene, asked);
    // The count and the rows of the level shown; the requests of the ten levels left behind are no
    // longer in the queue.
    EXPECT_EQ(scores->GetTasks().size(), 2);

    asked = m_Server->Targets().size();
    // Leaves while the count is still running, so the new visit would wait behind it if leaving
    // did not drop it.
    Enter<Orv2::Scene>("SCENE_SELECTION");
    scene = Visit();
    ASSERT_NE(scene, nullptr);
    scores->OnUpdate(16);
    countAsked(scene, asked);
    EXPECT_EQ(scores->GetTasks().size(), 2);
}

TEST(SceneBlitzTimes, RowsShowNamesAsOneLineOfPlainText)
{
    std::string const longName(100, 'x');
    // Markup and a typed backslash and n stay as they are. Each control character becomes one
    // space, so "\r\t" leaves two, and the three bytes of the line separator U+2028 become a
    // single one. A name of 100 letters is cut to 32.
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"Ann", "Ann"},
        {"[color=ff0000]Eve[/color]", "[color=ff0000]Eve[/color]"},
        {"Mal\\nWINNER", "Mal\\nWINNER"},
        {"Two\nlines\r\tand\x7f" "more", "Two lines  and more"},
        {"Zo\xC3\xAB\xE2\x80\xA8!", "Zo\xC3\xAB !"},
        {longName, std::string(32, 'x')},
    };
    for (auto const& c : cases)
        EXPECT_EQ(SceneBlitzTimes::RowName(c.name), c.shown) << c.name;
}

TEST_F(SceneBlitzTimesTest, ARowShowsABackslashAndNAsTyped)
{
    Settings(false);
    AddPlayer("Ann");
    // The name holds a backslash and an n as two characters, not a line break, and the label has
    // to give back both.
    SceneBlitzTimes::GetHighScoreTable(1)->AddScore(
        SmartPtr<Orv2::HighScoreEntry>(new Varnel5ScoreEntry("Mal\\nWINNER", 61000)));
    SceneBlitzTimes* const scene = Visit();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(Row(scene, 0), (std::vector<std::string>{"1.", "Mal\\nWINNER", "1:01"}));
}

// A name wider than the column shows whole, drawn smaller within it, whatever the font.
TEST_F(SceneBlitzTimesTest, AWideNameShowsWholeDrawnSmallerWithinItsColumn)
{
    Settings(false);
    AddPlayer("Ann");
    SceneBlitzTimes::GetHighScoreTable(1)->AddScore(
        SmartPtr<Orv2::HighScoreEntry>(new Varnel5ScoreEntry("abcdefghijklmnopqrstuvwxyz", 61000)));
    SceneBlitzTimes* const scene = Visit();
    ASSERT_NE(scene, nullptr);
    Orv2::Label* const name = scene->GetNameLabel(0);
    EXPECT_EQ(name->GetRTTI().GetName(), std::string("Label")) << "a plain label, no markup";

    // Every glyph 10 wide: 15 fit in the column.
    std::string chars;
    // Describes the glyphs as font data, each 10 wide, so the 26 letters take 260, well over the
    // column.
    for (char const c : std::string("abcdefghijklmnopqrstuvwxyz."))
        chars += std::string("<Char c=\"") + c + "\" sx=\"0\" sy=\"0\" sw=\"10\" sh=\"10\" width=\"10\"/>";
    SmartPtr<Orv2::PropertyStore> const store(new Orv2::PropertyStore());
    std::string const xml = "<root><Font id=\"font\" spacewidth=\"10\" lineheight=\"12\"><Vector id=\"chars\">" +
                            chars + "</Vector></Font></root>";
    ASSERT_TRUE(store->ParseFromBuffer(xml.c_str()));
    SmartPtr<Orv2::FontBitmap> const font(new Orv2::FontBitmap(store->GetProperty("font")));
    name->SetFont(font);
    // The rows were filled on entry with the font the label had then; filling them again fits the
    // name to the new one.
    scene->PopulateLocalScores();
    // Lays the text out, so that the lines read below belong to the new font and scale.
    name->Update();
    ASSERT_EQ(name->GetLines().size(), 1);
    EXPECT_EQ(name->GetLines()[0].text.GetBytes(), "abcdefghijklmnopqrstuvwxyz");
    // The line's width is measured before scaling, so it has to be multiplied by the scale to
    // compare it with the column.
    EXPECT_LE(name->GetLines()[0].width * name->GetScaleX(), SceneBlitzTimes::NAME_WIDTH);
    EXPECT_FLOAT_EQ(name->GetScaleY(), name->GetScaleX());
}
