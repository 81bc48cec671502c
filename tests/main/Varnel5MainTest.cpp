/*
 * Checks how the game's application object starts up, whose scores it sends out and how it asks
 * before quitting. The start tests write a manifest and data files to a temporary root, let the
 * application find its working directory and then parse the commands, in that order. The script
 * tests and the consent tests go through InitializeBeforeMainLoop instead, the latter against a
 * local server that records each request's target. Much of the result is read from global state
 * such as the game ID, the singletons and the recorded boxes and debug text, so the fixtures and
 * the tests set that state up and take it down.
 */
#include "source/main/Varnel5Main.h"

#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/OnlineHighscoreInfo.h"
#include "engine/io/OnlineHighscoreSubmit.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/ResourceManager.h"
#include "engine/script/Lua.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5GameSettings.h"
#include "source/utils/Varnel5Player.h"
#include "source/utils/Varnel5ScoreEntry.h"
#include "tests/dialogs/GameDialogTestData.h"
#include "tests/framework/ApplicationTestData.h"
#include "tests/io/OnlineScoreService.h"
#include "tests/io/TempDataHome.h"
#include "tests/script/LuaFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ApplicationTest::Manifest;
using Orv2::Application;
using Orv2::SmartPtr;
using Varnel5::Varnel5Main;

namespace {

using Varnel5MainStart = ApplicationTest::Fixture;

// Each case puts its flags on the one entry that sets the game ID, so an ID still at "<untitled>"
// shows that the entry was skipped. ParseCommands returns true either way: a refused entry is not
// an error. One of the two flags is enough, as the case with onlydev "false" and onlyeditor "true"
// shows.
TEST_F(Varnel5MainStart, EntriesMeantForDevelopmentAreRefused)
{
    const struct {
        char const* flags;
        char const* gameID;
    } cases[] = {
        {"", "game"},
        {R"(onlydev="true")", "<untitled>"},
        {R"(onlydev="yes")", "<untitled>"},   // any text but "false" reads as true
        {R"(onlydev="false")", "game"},
        {R"(onlydev="")", "game"},
        {R"(onlydev="false" onlyeditor="true")", "<untitled>"},
        {R"(onlyeditor="true")", "<untitled>"},
    };
    for (auto const& c : cases) {
        // Called by hand so that each case starts from a fresh root and game ID. The test
        // framework also runs both around the whole test, so SetUp runs twice before the first
        // case and TearDown twice after the last.
        SetUp();
        WriteManifest("x/data", Manifest(std::string(R"(<node name="gameid" gameid="game" )") + c.flags + "/>"));
        SmartPtr<Varnel5Main> const app = new Varnel5Main;
        app->DetermineWorkingDirectory();
        EXPECT_TRUE(app->ParseCommands()) << c.flags;
        EXPECT_EQ(Application::g_GameID, c.gameID) << c.flags;
        TearDown();
    }
}

// The same flag on an entry of a file list. Each file defines one string of its own, so the
// strings present afterwards tell which files were read: "A" from the shipped one, no "B" from the
// other.
TEST_F(Varnel5MainStart, ListEntriesMeantForDevelopmentAreRefused)
{
    WriteManifest("x/data", Manifest(R"(<node name="basicproperties"/>
        <node name="datamanager"><Vector id="files">
            <node file="shipped.xml"/><node file="dev.xml" onlydev="true"/></Vector></node>)"));
    m_Root.Write("x/data/shipped.xml", R"(<root><Node id="properties"><String id="A">a</String></Node></root>)");
    m_Root.Write("x/data/dev.xml", R"(<root><Node id="properties"><String id="B">b</String></Node></root>)");
    SmartPtr<Varnel5Main> const app = new Varnel5Main;
    app->DetermineWorkingDirectory();
    ASSERT_TRUE(app->ParseCommands());
    EXPECT_TRUE(Orv2::BasicProperties::HasString("A"));
    EXPECT_FALSE(Orv2::BasicProperties::HasString("B"));
    app->RemoveInstances();
}

TEST_F(Varnel5MainStart, TheFirstScenesExistBeforeTheFirstFrame)
{
    // The managers are listed ahead of the entries that use them: the scene data is loaded before
    // createscenes, and the scenes are created before one is activated.
    WriteManifest("x/data", Manifest(R"(
        <node name="basicproperties"/><node name="gametree"/><node name="animtree"/>
        <node name="scenemanager"/>
        <node name="datamanager"><Vector id="files"><node file="scenes.xml"/></Vector></node>
        <node name="createscenes"/>
        <node name="activatescene" scene="SCENE_SPLASH"/>)"));
    // The scenes stand here in another order than the one expected below, so the expected order
    // cannot come from this file.
    m_Root.Write("x/data/scenes.xml", R"(<root><Node id="scenes">
        <Scene id="SCENE_SELECTION"/><Scene id="SCENE_LOAD"/><Scene id="SCENE_SPLASH"/></Node></root>)");
    SmartPtr<Varnel5Main> const app = new Varnel5Main;
    app->DetermineWorkingDirectory();
    ASSERT_TRUE(app->ParseCommands());

    Orv2::SceneManager const* const manager = Orv2::SceneManager::g_Instance;
    std::vector<std::string> names;
    for (auto const& scene : manager->GetScenes())
        names.push_back(scene->GetName());
    EXPECT_EQ(names, (std::vector<std::string>{Varnel5::SCENE_SPLASH, Varnel5::SCENE_LOAD, Varnel5::SCENE_SELECTION}));
    // The splash scene is still the next scene and not yet the current one, as no frame has run.
    EXPECT_EQ(manager->GetNextScene(), manager->GetScene(Varnel5::SCENE_SPLASH));
    EXPECT_TRUE(ApplicationTest::g_Boxes.empty());
    app->RemoveInstances();
}

// The manifest has no scenemanager entry, so createscenes finds no manager to work on. Parsing
// still succeeds, and the debug text names the command at fault.
TEST_F(Varnel5MainStart, ScenesAskedForBeforeTheSceneManagerAreADiagnosticNotACrash)
{
    WriteManifest("x/data", Manifest(R"(<node name="createscenes"/>)"));
    SmartPtr<Varnel5Main> const app = new Varnel5Main;
    app->DetermineWorkingDirectory();
    ASSERT_TRUE(app->ParseCommands());
    EXPECT_NE(ApplicationTest::g_Debug.find("createscenes"), std::string::npos) << ApplicationTest::g_Debug;
}

using Varnel5MainScripts = OrvTest::LuaFixture;

TEST_F(Varnel5MainScripts, TheThreeScriptsRunInOrderAndAFailingOneStopsNothing)
{
    // Only the first script copes with an unset variable. The others append to it directly, so
    // running one of them before it would raise an error of its own and change both the text and
    // the boxes.
    Write("script/Varnel.lua", "ran = (ran or '') .. 'Varnel '");
    // Appends before it raises the error, which leaves proof that the script was started.
    Write("script/VarnelGame.lua", "ran = ran .. 'VarnelGame ' error('the round is broken')");
    Write("script/VarnelAmbients.lua", "ran = ran .. 'VarnelAmbients'");
    SmartPtr<Varnel5Main> const app = new Varnel5Main;
    app->InitializeBeforeMainLoop();

    EXPECT_EQ(Run("return ran"), "Varnel VarnelGame VarnelAmbients");
    // Stops the test here if there is no box, since the next line reads the first one.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].headline, "Script Error in script/VarnelGame.lua");
    std::vector<std::string> reloads;
    // The failing script must be on the reload list too, so that it can be picked up again once it
    // is corrected.
    for (auto const& path : Orv2::Lua::g_ScriptFilesToReload)
        reloads.push_back(path.GetBytes());
    EXPECT_EQ(reloads, (std::vector<std::string>{"script/Varnel.lua", "script/VarnelGame.lua",
                                                 "script/VarnelAmbients.lua"}));
}

TEST_F(Varnel5MainScripts, AMissingScriptIsReportedAndTheOthersRun)
{
    // No VarnelGame.lua is written. The report carries the same headline as for a script that
    // fails while running, and the last script still finds the variable the first one set.
    Write("script/Varnel.lua", "ran = 'Varnel'");
    Write("script/VarnelAmbients.lua", "ran = ran .. ' VarnelAmbients'");
    SmartPtr<Varnel5Main> const app = new Varnel5Main;
    app->InitializeBeforeMainLoop();

    EXPECT_EQ(Run("return ran"), "Varnel VarnelAmbients");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].headline, "Script Error in script/VarnelGame.lua");
}

// Only a player who agreed goes out, with their own name; the others' times stay on the
// machine whoever agreed before them.
TEST(Varnel5MainConsent, SubmissionsGoOutOnlyForACurrentPlayerWhoAgreed)
{
    TempDataHome home;
    // Answers each request with success, so a missing request cannot be blamed on the service.
    OnlineScoreService service([](std::string const&) { return LoopbackHttpServer::Ok("thanks"); });
    Orv2::HighScoreManager* const scores = Orv2::HighScoreManager::CreateInstance(false, "1.0");
    Orv2::PlayerManager* const players = Orv2::PlayerManager::CreateInstance(false, "1.0");
    const struct {
        char const* name;
        int answer; // -1 not asked, 0 declined, 1 agreed
    } cases[] = {{"Ann", 1}, {"Bob", -1}, {"Cid", 0}};
    for (auto const& c : cases) {
        auto* const player =
            static_cast<Varnel5::Varnel5Player*>(players->AddPlayer(new Varnel5::Varnel5Player(c.name)));
        // For -1 the setter is not called at all, which keeps "not asked" distinct from a declined
        // answer.
        if (c.answer >= 0)
            player->SetShareOnline(c.answer == 1);
    }
    SmartPtr<Varnel5Main> const app = new Varnel5Main;
    app->InitializeBeforeMainLoop();

    // Ann, who agreed, comes first, so the two after her would show it if her consent carried over
    // to the next player.
    for (auto const& c : cases) {
        players->ChangePlayer(c.name);
        SmartPtr<Varnel5::Varnel5ScoreEntry> const entry(new Varnel5::Varnel5ScoreEntry(61000));
        SmartPtr<Orv2::OnlineHighscoreSubmit> const submit(scores->SubmitScore(3, entry, 5000));
        EXPECT_EQ(submit->IsAllowed(), c.answer == 1) << c.name;
        scores->OnUpdate(16);
        // A refused submission has to finish as well, otherwise whoever waits for it would wait
        // forever.
        EXPECT_TRUE(OnlineScoreService::WaitUntil([&] { return submit->IsFinished(); })) << c.name;
    }
    std::vector<std::string> const targets = service.Server().Targets();
    // Three submissions but one request: those of Bob and Cid must not reach the server in any
    // form.
    ASSERT_EQ(targets.size(), 1u);
    EXPECT_NE(targets[0].find("name=Ann&"), std::string::npos) << targets[0];
}

// Each request asks its player when it goes out: a time still queued goes out for the
// player who made it while that player agrees, whoever is current by then, and neither a
// time nor a count names a player who withdrew their consent or was removed.
TEST(Varnel5MainConsent, EachRequestAsksItsPlayerWhenItGoesOut)
{
    TempDataHome home;
    // Tells the two kinds of request apart by their target: a count request gets a small XML
    // answer, anything else the plain text of a submission.
    OnlineScoreService service([](std::string const& target) {
        return LoopbackHttpServer::Ok(target.find("action=info") != std::string::npos
                                          ? "<info><count>3</count></info>"
                                          : "thanks");
    });
    Orv2::HighScoreManager* const scores = Orv2::HighScoreManager::CreateInstance(false, "1.0");
    Orv2::PlayerManager* const players = Orv2::PlayerManager::CreateInstance(false, "1.0");
    auto const add = [players](char const* name, bool share) {
        auto* const player = static_cast<Varnel5::Varnel5Player*>(players->AddPlayer(new Varnel5::Varnel5Player(name)));
        player->SetShareOnline(share);
    };
    add("Ann", true);
    add("Bob", false);
    SmartPtr<Varnel5Main> const app = new Varnel5Main;
    app->InitializeBeforeMainLoop();

    const struct {
        char const* change;
        char const* submitted; // the time's target, empty when none goes out
    } cases[] = {
        {"Bob plays on", "name=Ann&"},
        {"Ann unticks sharing in the settings", ""},
        {"Ann is removed", ""},
    };
    for (auto const& c : cases) {
        // Brings Ann back if an earlier case removed her, so the cases do not depend on their
        // order.
        if (!players->HasPlayer("Ann"))
            add("Ann", true);
        players->ChangePlayer("Ann");
        // Undoes a withdrawal left by an earlier case; Ann has to agree at the moment the requests
        // are made.
        Varnel5::Varnel5Player::GetCurrent()->SetShareOnline(true);
        // The server keeps the targets of all cases, so this case's requests are the ones from
        // this index on.
        std::size_t const before = service.Server().Targets().size();
        SmartPtr<Varnel5::Varnel5ScoreEntry> const entry(new Varnel5::Varnel5ScoreEntry(61000));
        SmartPtr<Orv2::OnlineHighscoreInfo> const count(scores->UpdateInfo(3, 5000));
        SmartPtr<Orv2::OnlineHighscoreSubmit> const submit(scores->SubmitScore(3, entry, 5000));
        // Both requests are made while Ann still agrees. The change follows only now, so an empty
        // result below can come only from asking again at sending time.
        ASSERT_TRUE(submit->IsAllowed()) << c.change;
        if (c.change == std::string("Ann unticks sharing in the settings")) {
            // Ann is still the current player here, so it is her own setting that is switched off.
            Varnel5::Varnel5GameSettings().SetShareOnline(false);
        } else {
            // As the player list does: the next player takes over before the removal.
            players->ChangePlayer("Bob");
            if (c.change == std::string("Ann is removed"))
                players->RemovePlayer("Ann");
        }
        ASSERT_TRUE(OnlineScoreService::WaitUntil([&] {
            scores->OnUpdate(100); // past the hold that follows a submission
            return count->IsFinished() && submit->IsFinished();
        })) << c.change;

        std::vector<std::string> const targets = service.Server().Targets();
        std::string submitted;
        // Sorts the new targets: a submission is kept for the check below, and any other request
        // must carry no name, whether its player agrees or not.
        for (std::size_t i = before; i < targets.size(); ++i) {
            if (targets[i].find("action=submit") != std::string::npos)
                submitted = targets[i];
            else
                EXPECT_EQ(targets[i].find("name="), std::string::npos) << c.change << ": " << targets[i];
        }
        if (*c.submitted)
            EXPECT_NE(submitted.find(c.submitted), std::string::npos) << c.change << ": " << submitted;
        else
            EXPECT_EQ(submitted, "") << c.change;
    }
}

/// A quit question with its two buttons and texts on the current scene "A".
class Varnel5MainQuit : public GameDialogTest::Fixture {
protected:
    // The debug text is static and would otherwise carry over from the test before. The dialog
    // template and its texts go in after the base fixture is set up.
    void SetUp() override
    {
        Fixture::SetUp();
        Orv2::Platform::SetOutputDebugStringCallback([](std::string const& text) { s_Debug += text; });
        s_Debug.clear();
        AddDialogs(R"(<DialogYesNo id="DIALOG_YESNO"><Vector id="components">
                <Button name="BUTTON_YES" width="40" height="30"/>
                <Button name="BUTTON_NO" x="50" width="40" height="30"/></Vector></DialogYesNo>)",
                   R"(<String id="CTEXT_QUESTION_QUIT">Quit?</String><String id="QUIT_HEADER">Leaving</String>)");
    }
    void TearDown() override
    {
        // The wait limit is static, so the short one set by a test would otherwise apply to later
        // tests. The debug callback is removed before the base fixture goes down.
        Varnel5Main::SetSectionWaitLimit(Varnel5Main::DEFAULT_SECTION_WAIT_MS);
        Orv2::Platform::SetOutputDebugStringCallback(nullptr);
        Fixture::TearDown();
    }

    // Counts by name instead of asking for one dialog, since a lookup by name could not tell one
    // question from two.
    int QuitQuestions() const
    {
        int count = 0;
        for (auto const& dialog : scene->GetDialogs())
            count += dialog->GetName() == Varnel5::DIALOG_QUIT_GAME;
        return count;
    }

    static inline std::string s_Debug;
};

TEST_F(Varnel5MainQuit, ASecondRequestWhileTheQuestionIsOpenShowsNoSecondOne)
{
    Varnel5Main::ShowQuitMessage(nullptr, nullptr);
    Orv2::Dialog* const first = scene->GetDialog(Varnel5::DIALOG_QUIT_GAME);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetParent(), scene);

    Varnel5Main::ShowQuitMessage(nullptr, nullptr);
    EXPECT_EQ(QuitQuestions(), 1);
    // The same object must still be there: closing the first question and opening a new one would
    // also leave a count of one.
    EXPECT_EQ(scene->GetDialog(Varnel5::DIALOG_QUIT_GAME), first);
    EXPECT_FALSE(first->IsObsolete());
}

TEST_F(Varnel5MainQuit, ASectionThatNeverLoadsDelaysTheQuestionOnlyUpToTheBound)
{
    // Loading never enabled: the awaited sections never complete, as after a failed load.
    Orv2::ResourceManager::CreateInstance();
    // Keeps the test short, and the number comes back in the debug text checked below.
    Varnel5Main::SetSectionWaitLimit(50);
    Varnel5Main::ShowQuitMessage(nullptr, nullptr);
    Orv2::ResourceManager::RemoveInstance();

    // Nothing is updated between the call and this check, so the question must have been put up
    // before ShowQuitMessage returned.
    EXPECT_EQ(QuitQuestions(), 1);
    EXPECT_NE(s_Debug.find("did not load within 50 ms"), std::string::npos) << s_Debug;
}

} // namespace
