/*
 * Exercises the menu scene through the real scene, data and player managers: a test adds players,
 * enters the menu, then clicks at button positions or sends commands and checks the dialogs,
 * scenes and log entries that result. What the menu reads on entry (players, scripts, sounds,
 * settings) has to be set up before EnterMenu. Scene changes show after the manager's next update.
 * The managers and the log are shared between tests, so loops over cases call TearDown and SetUp
 * after a case to start again from nothing.
 */
#include "source/scenes/SceneSelection.h"

#include "engine/core/Platform.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/ResourceSound.h"
#include "engine/io/ResourceStream.h"
#include "engine/io/SettingsManager.h"
#include "engine/script/Lua.h"
#include "engine/sound/SoundNode.h"
#include "engine/sprite/Label.h"
#include "source/utils/Varnel5GameSettings.h"
#include "source/utils/Varnel5Player.h"
#include "tests/dialogs/GameDialogTestData.h"
#include "tests/io/TempConfigHome.h"
#include "tests/sound/OggFiles.h"
#include "tests/sound/RecordingSoundKit.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using SceneTest::g_Log;
using Varnel5::SceneSelection;
using Varnel5::Varnel5Player;

namespace {

/// The menu's buttons, 20 x 20 each, along the top of the screen; the routes' scenes and
/// the dialogs log what happens to them.
char const MENU[] = R"(<root><Node id="scenes">
    <SceneSelection id="SCENE_SELECTION"><Vector id="scenecomponents">
        <Label name="LABEL_WELCOME" x="3" y="50" width="100" height="20"/>
        <Button name="BUTTON_CHANGENAME" x="40" y="0" width="20" height="20"/>
        <Button name="BUTTON_HOWTOPLAY" x="70" y="0" width="20" height="20"/>
        <Button name="BUTTON_SETTINGS" x="100" y="0" width="20" height="20"/>
        <Button name="BUTTON_TROPHY" x="130" y="0" width="20" height="20"/>
        <Button name="BUTTON_BLITZ" x="160" y="0" width="20" height="20"/>
        <Button name="BUTTON_ATTIC" x="190" y="0" width="20" height="20"/>
        <Button name="BUTTON_QUIT" x="220" y="0" width="20" height="20"/>
    </Vector></SceneSelection>
    <SceneTestLogged id="SCENE_LOAD"/>
    <SceneTestLogged id="SCENE_ATTIC"/>
    <SceneTestLogged id="SCENE_VIGNETTE"/>
    <SceneTestLogged id="SCENE_BLITZ"/>
    <SceneTestLogged id="SCENE_TROPHY"/>
    <SceneTestTransition id="TRANSITION_DEFAULT"/>
    </Node></root>)";

// Logged scenes serve as the dialogs that later parts of the game bring: the commands the
// menu passes on to them are logged.
char const DIALOGS[] = R"(
    <SceneTestLogged id="DIALOG_PLAYERSELECT"/>
    <SceneTestLogged id="DIALOG_NEWPLAYER"/>
    <SceneTestLogged id="DIALOG_HELP"/>
    <SceneTestLogged id="DIALOG_SETTINGS"/>
    <DialogYesNo id="DIALOG_YESNO"/>)";

// The greeting is expected to be this text, a space and the player's name, as in "Welcome, Bo";
// without a player the text and the space remain.
char const TEXTS[] = R"(<String id="CTEXT_WELCOME">Welcome,</String>)";

/// The middle of the button's square.
float ButtonX(std::string const& name)
{
    // The names have to stay in the order of their x positions in MENU, 30 apart, because the
    // position is computed from the index and not read from the data.
    char const* const order[] = {"BUTTON_CHANGENAME", "BUTTON_HOWTOPLAY", "BUTTON_SETTINGS", "BUTTON_TROPHY",
                                 "BUTTON_BLITZ",      "BUTTON_ATTIC",     "BUTTON_QUIT"};
    // BUTTON_BLITZ has index 4, which gives 50 + 30 * 4 = 170, the middle of 160 to 180. A name
    // that is not in the list gives index 7 and x 260, to the right of the last button, so such a
    // click lands on none of them.
    auto const found = std::find(std::begin(order), std::end(order), name);
    return 50.0f + 30.0f * static_cast<float>(found - std::begin(order));
}

// Adds to the dialog fixture what the menu needs: a player manager, the menu's data, optional
// scripts and a record of diagnostics. Tests that run several cases call TearDown and SetUp
// themselves, so the two must stay exact opposites and be repeatable within one test.
class SceneSelectionFixture : public GameDialogTest::Fixture {
protected:
    // The base goes first, because the data manager instance used at the end has to exist by then.
    // No player is added here; a test that adds none sees the menu's first start.
    void SetUp() override
    {
        Fixture::SetUp();
        Orv2::PlayerManager::CreateInstance(false, "test");
        Orv2::DataManager::g_Instance->AddFile(m_Data.Write("menu.xml", MENU));
    }
    // The callback goes first, so that output during the teardown is no longer added to
    // s_Diagnostics. The rest is taken down in the reverse of the order in which it was set up,
    // with the script engine last.
    void TearDown() override
    {
        Orv2::Platform::SetOutputDebugStringCallback(nullptr);
        Orv2::PlayerManager::RemoveInstance();
        Fixture::TearDown();
        // After the scenes: their nodes hold script objects.
        Orv2::Lua::RemoveInstance();
    }

    /// A script engine whose menu functions append their name and their arguments (the
    /// nodes' type and name) to the global "calls".
    lua_State* StartScripts()
    {
        // The two script files define nothing but empty tables. They are written and their folder
        // is set before Initialize, which is expected to succeed with them.
        std::filesystem::create_directories(m_Data / "script");
        m_Data.Write("script/GameNode.lua", "orvx = { GameNode = {} }");
        m_Data.Write("script/Sprite.lua", "orvx.Sprite = {}");
        Orv2::Lua* const lua = Orv2::Lua::CreateInstance();
        lua->SetScriptFolder(m_Data / "script/");
        EXPECT_TRUE(lua->Initialize());
        lua_State* const L = lua->GetState();
        // The loop defines one recording function per name. The gsub cuts the ": 0x..." address
        // out of a node's text, since it would differ from run to run; what is left reads like
        // moveReels SceneSelection "SCENE_SELECTION". As ipairs stops at the first nil, a nil
        // argument and those after it would not be recorded.
        EXPECT_EQ(luaL_dostring(L, R"(
            calls = {}
            for _, name in ipairs{"throbStartButton", "moveReels", "animateProjectorScreen",
                                  "animateProjectionLight"} do
                _G[name] = function(...)
                    local call = name
                    for _, node in ipairs{...} do call = call .. " " .. tostring(node):gsub(": 0x%x+", "") end
                    calls[#calls + 1] = call
                end
            end)"), 0);
        return L;
    }

    // The downcast is unchecked; it relies on the manager handing back a Varnel5Player, the type
    // passed in here. The result lets a test set the player's progress before it enters the menu.
    static Varnel5Player* AddPlayer(std::string const& name)
    {
        return static_cast<Varnel5Player*>(Orv2::PlayerManager::g_Instance->AddPlayer(new Varnel5Player(name)));
    }

    /// The data loaded, the loading scene made, then the menu entered as the loading scene enters it.
    SceneSelection* EnterMenu(char const* dialogs = DIALOGS)
    {
        // Dialogs and texts are added before the scenes are made, because the menu looks up its
        // greeting and, without players, its first dialog while it is being entered.
        AddDialogs(dialogs, TEXTS);
        Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
        manager->CreateScene("SCENE_LOAD");
        auto* const menu = Orv2::CheckCast<SceneSelection>(manager->CreateScene("SCENE_SELECTION"));
        EXPECT_NE(menu, nullptr);
        manager->EnterScene("SCENE_SELECTION");
        // EnterScene asks for the change; this update carries it out, so that the menu is the
        // current main scene on return.
        manager->OnUpdate(16);
        EXPECT_EQ(manager->GetCurrentMainScene(), menu);
        // Making and entering the scenes leaves entries too; they are dropped so that a test sees
        // just what happens after the entry.
        g_Log.clear();
        return menu;
    }

    // The buttons lie at y 0 and are 20 high, so y 10 is their middle.
    static void ClickButton(std::string const& name) { Click(ButtonX(name), 10.0f); }

    // Reads the label from the scene's nodes at the time of the call. If it is not there or is no
    // label, the text returned makes the comparison fail with a readable message instead of
    // following a null pointer.
    static std::string Greeting(SceneSelection* menu)
    {
        auto* const label = Orv2::CheckCast<Orv2::Label>(menu->GetChild("LABEL_WELCOME", true));
        return label ? label->GetText() : "no label";
    }

    // True for exactly one entry, so an event that happened twice fails just like one that did not
    // happen.
    static bool Logged(std::string const& entry) { return std::count(g_Log.begin(), g_Log.end(), entry) == 1; }

    /// The engine's diagnostics from here on, until the test's end.
    static std::string const& RecordDiagnostics()
    {
        // Text left by an earlier case or test would otherwise satisfy a search for the same name.
        s_Diagnostics.clear();
        Orv2::Platform::SetOutputDebugStringCallback([](std::string const& text) { s_Diagnostics += text; });
        return s_Diagnostics;
    }

    // Static because the callback captures nothing and so cannot reach a fixture object.
    // RecordDiagnostics returns a reference to it, which means that text arriving later can be
    // seen through the reference a test took at the start.
    static inline std::string s_Diagnostics;
};

} // namespace

// The clicks share one menu, so each dialog has to be gone before the next click; an open one
// would keep the input from the menu's buttons.
TEST_F(SceneSelectionFixture, ButtonsOpenTheirDialogs)
{
    AddPlayer("Ada");
    SceneSelection* const menu = EnterMenu();
    ASSERT_NE(menu, nullptr);
    // The question about quitting is found under its text's name, CTEXT_QUESTION_QUIT, and not
    // under DIALOG_YESNO, the id it has in the data.
    const struct {
        char const* button;
        char const* dialog;
    } cases[] = {
        {"BUTTON_CHANGENAME", "DIALOG_PLAYERSELECT"},
        {"BUTTON_HOWTOPLAY", "DIALOG_HELP"},
        {"BUTTON_SETTINGS", "DIALOG_SETTINGS"},
        {"BUTTON_QUIT", "CTEXT_QUESTION_QUIT"},
    };
    for (auto const& c : cases) {
        ClickButton(c.button);
        Orv2::Dialog* const dialog = menu->GetDialog(c.dialog);
        ASSERT_NE(dialog, nullptr) << c.button;
        EXPECT_EQ(dialog->GetParent(), menu) << c.button;
        // Closed, it hands the input back to the menu.
        menu->RemoveDialog(dialog);
        Tick(menu, 16);
    }
    EXPECT_EQ(Orv2::SceneManager::g_Instance->GetCurrentMainScene(), menu);
}

// The same button can lead to two places: BUTTON_ATTIC goes to SCENE_VIGNETTE for a player who has
// not begun the story, and to SCENE_ATTIC for one who has.
TEST_F(SceneSelectionFixture, ButtonsLeaveForTheirScenes)
{
    // Either an opened container or a round score counts as a beginning, but just with 1 as the
    // first argument: SetRoundScore(1, 3, 4) leads to SCENE_ATTIC, while SetContainerOpened(2) and
    // SetRoundScore(2, 1, 12) together still lead to SCENE_VIGNETTE.
    const struct {
        char const* button;
        std::function<void(Varnel5Player*)> progress;
        char const* scene;
    } cases[] = {
        {"BUTTON_ATTIC", [](Varnel5Player*) {}, "SCENE_VIGNETTE"},
        {"BUTTON_ATTIC", [](Varnel5Player* p) { p->SetContainerOpened(1); }, "SCENE_ATTIC"},
        {"BUTTON_ATTIC", [](Varnel5Player* p) { p->SetRoundScore(1, 3, 4); }, "SCENE_ATTIC"},
        // Progress elsewhere is not the story's beginning.
        {"BUTTON_ATTIC", [](Varnel5Player* p) { p->SetContainerOpened(2); p->SetRoundScore(2, 1, 12); },
         "SCENE_VIGNETTE"},
        {"BUTTON_BLITZ", [](Varnel5Player*) {}, "SCENE_BLITZ"},
        {"BUTTON_TROPHY", [](Varnel5Player*) {}, "SCENE_TROPHY"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " -> " + c.scene);
        c.progress(AddPlayer("Ada"));
        EnterMenu();
        ClickButton(c.button);
        Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
        // The click asks for the change; after one update the new scene is current while the
        // transition is still there, which shows that the menu left through a transition and not
        // by a hard cut.
        manager->OnUpdate(16);
        ASSERT_NE(manager->GetCurrentMainScene(), nullptr);
        EXPECT_EQ(manager->GetCurrentMainScene()->GetName(), c.scene);
        EXPECT_NE(manager->GetTransition(), nullptr);
        // A new player manager makes the next "Ada" a player without the progress of this case.
        // The SetUp that follows also leaves something for the test framework's own TearDown to
        // take down after the last case.
        TearDown();
        SetUp();
    }
}

// A route that leads nowhere must do no harm: the missing name appears in the diagnostics, no
// message box opens, no transition starts, and the menu goes on taking clicks.
TEST_F(SceneSelectionFixture, RoutesTheDataLacksAreReportedAndTheMenuStays)
{
    // Later parts of the game bring these scenes and dialogs; until then the data lacks them.
    const struct {
        char const* button;
        char const* missing;
        bool storyBegun;
    } cases[] = {
        {"BUTTON_ATTIC", "SCENE_ATTIC", true},
        {"BUTTON_ATTIC", "SCENE_VIGNETTE", false},
        {"BUTTON_BLITZ", "SCENE_BLITZ", false},
        {"BUTTON_TROPHY", "SCENE_TROPHY", false},
        {"BUTTON_CHANGENAME", "DIALOG_PLAYERSELECT", false},
        {"BUTTON_HOWTOPLAY", "DIALOG_HELP", false},
        {"BUTTON_SETTINGS", "DIALOG_SETTINGS", false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " without " + c.missing);
        Varnel5Player* const player = AddPlayer("Ada");
        // Chooses between the two routes of BUTTON_ATTIC, so that the scene removed below is the
        // one the click asks for.
        if (c.storyBegun)
            player->SetContainerOpened(1);
        SceneSelection* const menu = EnterMenu();
        // The entry is removed after the menu has been entered, so it is the click that finds it
        // gone. The prefix tells which list holds it: rfind with position 0 matches at the start
        // alone, so "SCENE_ATTIC" is taken from the scenes and "DIALOG_HELP" from the dialogs.
        Orv2::DataManager* const data = Orv2::DataManager::g_Instance;
        (std::string(c.missing).rfind("SCENE_", 0) == 0 ? data->GetScenes() : data->GetDialogs())
            ->RemoveProperty(c.missing);
        // Recording starts after the entry and the removal, so a name found in the text comes from
        // the click or the update after it.
        std::string const& diagnostics = RecordDiagnostics();
        ClickButton(c.button);
        Orv2::SceneManager::g_Instance->OnUpdate(16);
        EXPECT_TRUE(s_Boxes.empty()) << (s_Boxes.empty() ? "" : s_Boxes.front());
        EXPECT_NE(diagnostics.find(c.missing), std::string::npos) << diagnostics;
        EXPECT_EQ(Orv2::SceneManager::g_Instance->GetCurrentMainScene(), menu);
        EXPECT_EQ(Orv2::SceneManager::g_Instance->GetTransition(), nullptr);
        EXPECT_EQ(menu->GetDialog(c.missing), nullptr);
        // Still usable: the next button does what it should.
        ClickButton("BUTTON_QUIT");
        // The question about quitting rests on DIALOG_YESNO, which none of the cases removes, so
        // it can serve as the check in each of them.
        EXPECT_NE(menu->GetDialog("CTEXT_QUESTION_QUIT"), nullptr);
        TearDown();
        SetUp();
    }
}

// With no player added, the menu asks for DIALOG_NEWPLAYER during its entry, and the data given
// here has no such dialog. Recording therefore has to start before EnterMenu, unlike in the test
// above, where a click causes the report.
TEST_F(SceneSelectionFixture, AFirstStartWithoutThePlayerDialogShowsNoBox)
{
    std::string const& diagnostics = RecordDiagnostics();
    SceneSelection* const menu = EnterMenu(R"(<DialogYesNo id="DIALOG_YESNO"/>)");
    EXPECT_TRUE(s_Boxes.empty()) << (s_Boxes.empty() ? "" : s_Boxes.front());
    EXPECT_NE(diagnostics.find("DIALOG_NEWPLAYER"), std::string::npos) << diagnostics;
    EXPECT_EQ(Orv2::SceneManager::g_Instance->GetCurrentMainScene(), menu);
    EXPECT_EQ(menu->GetDialog("DIALOG_NEWPLAYER"), nullptr);
}

// MENU puts the label at x 3 and the player button at x 40. The equal positions checked at the end
// therefore come from the menu's own layout and not from the data.
TEST_F(SceneSelectionFixture, GreetsTheCurrentPlayer)
{
    AddPlayer("Ada");
    AddPlayer("Bo");
    // Chosen explicitly, so the expected name does not depend on which player is current after two
    // have been added.
    Orv2::PlayerManager::g_Instance->ChangePlayer("Bo");
    SceneSelection* const menu = EnterMenu();
    EXPECT_EQ(Greeting(menu), "Welcome, Bo");
    EXPECT_EQ(menu->GetDialog("DIALOG_NEWPLAYER"), nullptr);
    // The player dialogs call it after a change.
    Orv2::PlayerManager::g_Instance->ChangePlayer("Ada");
    // The greeting is checked after this call, which is how an open menu learns of a changed
    // player; it does not have to be entered again.
    menu->UpdatePlayerInfo();
    EXPECT_EQ(Greeting(menu), "Welcome, Ada");
    // The greeting starts where the player button does.
    EXPECT_EQ(menu->GetChild("LABEL_WELCOME", true)->GetX(), menu->GetChild("BUTTON_CHANGENAME", true)->GetX());
}

// The dialog has to be there when EnterMenu returns, without a click. It belongs to the menu,
// which stays behind it with a greeting that lacks a name.
TEST_F(SceneSelectionFixture, WithoutPlayersAsksForTheFirstAtOnce)
{
    SceneSelection* const menu = EnterMenu();
    Orv2::Dialog* const dialog = menu->GetDialog("DIALOG_NEWPLAYER");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetParent(), menu);
    EXPECT_EQ(Greeting(menu), "Welcome, ");
}

TEST_F(SceneSelectionFixture, RemovePlayerAnswerGoesToThePlayerSelection)
{
    AddPlayer("Ada");
    SceneSelection* const menu = EnterMenu();
    // While the player selection is closed there is nobody to receive the answer, so it has to
    // vanish without a trace. The button's name sent as a bare command, without a sender, opens
    // nothing either.
    menu->HandleCommand("REMOVE_PLAYER_YES", nullptr);
    menu->HandleCommand("BUTTON_HOWTOPLAY", nullptr);
    EXPECT_TRUE(g_Log.empty());
    ClickButton("BUTTON_CHANGENAME");
    // Opening the dialog may log entries of its own; they would spoil the comparison of the whole
    // log below.
    g_Log.clear();
    for (char const* command : {"REMOVE_PLAYER_YES", "REMOVE_PLAYER_NO", "BUTTON_SETTINGS"})
        menu->HandleCommand(command, menu);
    // Of the three commands, REMOVE_PLAYER_YES alone is passed on. Comparing the whole log also
    // catches a forwarded REMOVE_PLAYER_NO, and the next check shows that BUTTON_SETTINGS, sent
    // with the menu as its sender, opened no dialog.
    EXPECT_EQ(g_Log, std::vector<std::string>{"DIALOG_PLAYERSELECT.command REMOVE_PLAYER_YES"});
    EXPECT_EQ(menu->GetDialog("DIALOG_SETTINGS"), nullptr);
}

TEST_F(SceneSelectionFixture, EachVisitIsAFreshSceneAndTheLoadingSceneGoes)
{
    AddPlayer("Ada");
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    SceneSelection* const menu = EnterMenu();
    EXPECT_EQ(manager->GetScene("SCENE_LOAD"), nullptr);
    // Holding the old menu also keeps its memory in use, so the next one cannot be given the same
    // address and the comparison of pointers means something.
    Orv2::SmartPtr<Orv2::Scene> const kept(menu); // kept to tell the next menu from it
    manager->EnterScene(manager->CreateScene("SCENE_BLITZ"));
    manager->OnUpdate(16);
    EXPECT_TRUE(Logged("SCENE_BLITZ.activate"));
    EXPECT_EQ(manager->GetScene("SCENE_SELECTION"), nullptr);
    // The next visit is a menu of its own.
    auto* const next = Orv2::CheckCast<SceneSelection>(manager->CreateScene("SCENE_SELECTION"));
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, menu);
}

// The scripts have to be running before the menu is entered, because the calls are made during its
// activation. The comparison covers their order and number as well as their arguments:
// throbStartButton gets the button and the menu, the others the menu alone.
TEST_F(SceneSelectionFixture, ScriptsAnimateTheMenuOnActivation)
{
    AddPlayer("Ada");
    lua_State* const L = StartScripts();
    EnterMenu();
    lua_getglobal(L, "calls");
    std::vector<std::string> calls;
    // Lua arrays count from 1. The table stays on top of the stack between rounds: lua_rawgeti
    // pushes an entry above it, its text is copied into the vector, and the pop brings the table
    // back to index -1. Without the pop, the next round would index the string instead.
    for (int i = 1; i <= static_cast<int>(lua_objlen(L, -1)); ++i) {
        lua_rawgeti(L, -1, i);
        calls.push_back(lua_tostring(L, -1));
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{
                         R"(throbStartButton Button "BUTTON_ATTIC" SceneSelection "SCENE_SELECTION")",
                         R"(moveReels SceneSelection "SCENE_SELECTION")",
                         R"(animateProjectorScreen SceneSelection "SCENE_SELECTION")",
                         R"(animateProjectionLight SceneSelection "SCENE_SELECTION")",
                     }));
}

// Two sounds with different lives: the projector belongs to one visit and stops when the menu is
// left, while the music outlives the visit and is picked up again by the next.
TEST_F(SceneSelectionFixture, ProjectorRunsWhileShownAndTheMenuMusicFadesIn)
{
    // The sound files are named relative to the work path, which is process-wide; it is kept here
    // and put back at the end for the tests that follow.
    std::string const work = Orv2::GetWorkPath();
    ASSERT_TRUE(Orv2::SetWorkPath(m_Data / "."));
    OggFiles::Write("projector.ogg", OggFiles::Encode(OggFiles::Tone{}));
    OggFiles::Write("gramophone.ogg", OggFiles::Encode(OggFiles::Tone{}));
    // Declared before the two sections, so it is destroyed after them.
    SoundTesting::RecordingManager sounds;
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::CreateInstance();
    Orv2::SmartPtr<Orv2::ResourceSection> const menu(new Orv2::ResourceSection("sceneselection", false));
    menu->AddResource("Music_Projector_Loop", new Orv2::ResourceSound("projector.ogg", 1, 1, 1));
    resources->AddSection(menu);
    Orv2::SmartPtr<Orv2::ResourceSection> const music(new Orv2::ResourceSection("music", false));
    music->AddResource("Attic_Gramophone", new Orv2::ResourceStream("gramophone.ogg", ""));
    resources->AddSection(music);
    AddPlayer("Ada");
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;

    SceneSelection* const first = EnterMenu();
    ASSERT_NE(first->GetProjectorSound(), nullptr);
    // The number is noted while the sound plays, because the recorded channel is looked up by it
    // again after the menu has been left.
    int const channel = first->GetProjectorSound()->GetChannel();
    ASSERT_EQ(sounds.kit.channels.count(channel), 1u);
    EXPECT_FALSE(sounds.kit.channels[channel].stopped);
    EXPECT_TRUE(first->GetProjectorSound()->IsLooped());
    EXPECT_EQ(sounds.kit.CountCalls("StreamOpen(gramophone.ogg,306)"), 1);

    manager->EnterScene(manager->CreateScene("SCENE_BLITZ"));
    manager->OnUpdate(16);
    EXPECT_TRUE(sounds.kit.channels[channel].stopped);

    // Back while the tune still plays: it goes on, only its volume returns.
    manager->CreateScene("SCENE_SELECTION");
    manager->EnterScene("SCENE_SELECTION");
    manager->OnUpdate(16);
    auto* const second = Orv2::CheckCast<SceneSelection>(manager->GetCurrentMainScene());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->GetProjectorSound(), first->GetProjectorSound());
    // Still one opened stream after two visits: the second menu found the tune playing and did not
    // start it anew.
    EXPECT_EQ(sounds.kit.CountCalls("StreamOpen("), 1);

    Orv2::ResourceManager::RemoveInstance();
    Orv2::SetWorkPath(work);
}

// The button needs both a readable file and the setting. With the setting off it is there but
// hidden; with a file whose Vector is not closed, or with no file, it is absent although allowed,
// and the menu is still entered.
TEST_F(SceneSelectionFixture, MoreGamesComponentsShowOnlyWhenTheSettingsAllow)
{
    char const BUTTON[] =
        R"(<root><Vector id="components"><Button name="BUTTON_MOREGAMES" x="0" y="90"/></Vector></root>)";
    const struct {
        char const* file;
        bool allowed;
        bool present;
        bool visible;
    } cases[] = {
        {BUTTON, true, true, true},
        {BUTTON, false, true, false},
        {R"(<root><Vector id="components"><Button name="BUTTON_MOREGAMES"/></root>)", true, false, false},
        {nullptr, true, false, false},
    };
    std::string const work = Orv2::GetWorkPath();
    TempConfigHome const home;
    std::filesystem::create_directories(m_Data / "properties");
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.file ? c.file : "no file") + (c.allowed ? ", allowed" : ", not allowed"));
        ASSERT_TRUE(Orv2::SetWorkPath(m_Data / "."));
        // Clears the file of the case before, so that the case with a null file really runs
        // without one. Removing a file that does not exist is no error.
        std::filesystem::remove(m_Data / "properties/moregames.xml");
        if (c.file)
            m_Data.Write("properties/moregames.xml", c.file);
        // The settings are created and loaded before EnterMenu, since the menu's components are
        // checked right after the entry with no later call to refresh them.
        Orv2::SettingsManager::CreateInstance(new Varnel5::Varnel5GameSettings());
        Orv2::PropertyStore settings;
        ASSERT_TRUE(settings.ParseFromBuffer(c.allowed ? R"(<root><Node id="s" showmoregames="true"/></root>)"
                                                       : R"(<root><Node id="s" showmoregames="false"/></root>)"));
        Varnel5::Varnel5GameSettings::Instance()->Load(settings.GetNode("s"));
        AddPlayer("Ada");
        SceneSelection* const menu = EnterMenu();
        Orv2::GameNode const* const button = menu->GetChild("BUTTON_MOREGAMES", true);
        EXPECT_EQ(button != nullptr, c.present);
        if (button)
            EXPECT_EQ(button->IsVisible(), c.visible);
        // The settings and the work path are not the fixture's to restore, so they are undone
        // here, before it starts again for the next case.
        Orv2::SettingsManager::RemoveInstance();
        Orv2::SetWorkPath(work);
        TearDown();
        SetUp();
    }
}
