/*
 * Types into the cheat console through the real input path: a key release enters a headless
 * window, and an input handler update then brings it to the console or, while the console is off,
 * to a button. The tests register cheats on the console, type strings with Release and compare the
 * console's mode, its report text and the runs that RecordRun logged. The fixture creates the
 * trees, window, input handler, scene manager and console in that order and removes them in
 * reverse. The run log, the click counter and the result RecordRun returns are globals that SetUp
 * resets.
 */
#include "engine/framework/CheatManager.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindowMac.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/SceneManager.h"
#include "engine/platform/WindowEvent.h"
#include "engine/sprite/Button.h"
#include "tests/framework/SceneTestData.h"

#include <SDL.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orv2;

namespace {

using Log = std::vector<std::string>;

/// Every cheat run as "target userData [extra]".
Log g_Runs;
// What RecordRun answers the console; false plays a cheat that was called but changed nothing.
bool g_TakesEffect = true;

bool RecordRun(Dialog* target, int userData, std::string const& extra)
{
    // The brackets keep spaces in the extra text visible, and the target's name shows which scene
    // or dialog the console passed in.
    g_Runs.push_back((target ? target->GetName() : "null") + " " + std::to_string(userData) + " [" + extra + "]");
    return g_TakesEffect;
}

int g_Clicks = 0;

class HeadlessWindow : public GameWindowMac {
public:
    HeadlessWindow() : GameWindowMac(nullptr) { m_Bounds.SetSize(800, 600); }
};

/// The whole input path: a window turning key releases into messages, the input handler
/// delivering them, the console at the front and a button with the fire key "a" in the tree,
/// and the scene manager with "A" as the current scene.
class CheatManagerTest : public SceneTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        g_Runs.clear();
        g_TakesEffect = true;
        g_Clicks = 0;
        GameTree::CreateInstance();
        AnimTree::CreateInstance();
        window = new HeadlessWindow;
        // The test's own window is put into the singleton pointer by hand, and the reference added
        // next stands for that pointer.
        GameWindow::g_Instance = window;
        window->AddRef();
        InputHandler::CreateInstance(GameTree::g_Instance);
        scenes = SceneManager::CreateInstance();
        a = scenes->CreateScene("A");
        b = scenes->CreateScene("B");
        scenes->EnterScene(a);
        // The scene change is checked after one update. Tests rely on A being current, because a
        // cheat without an owner gets the current scene as its target and so logs "A".
        scenes->OnUpdate(16);
        ASSERT_EQ(scenes->GetCurrentMainScene(), a);
        auto* const button = new Button(0, 0, nullptr, nullptr, [](BaseObject*, BaseObject*) { ++g_Clicks; });
        button->AddFireKeyCode('a');
        GameTree::LinkNodeUnder(GameTree::g_Instance, button);
        console = CheatManager::CreateInstance();
    }
    void TearDown() override
    {
        // The modifier state is global to SDL, so it is cleared here to keep a held Control from
        // reaching the next test.
        SDL_SetModState(KMOD_NONE);
        CheatManager::RemoveInstance();
        SceneManager::RemoveInstance();
        InputHandler::RemoveInstance();
        GameWindow::RemoveInstance();
        AnimTree::RemoveInstance();
        GameTree::RemoveInstance();
        Fixture::TearDown();
    }

    /// Releases the keys in one frame: each character of text, where '^' stands for
    /// Control+F8, '\n' for Return and '\x1b' for Escape.
    void Release(std::string const& text)
    {
        // Each key gets its own update, so a change of mode made by one key already holds for the
        // next: in "^a" the console is typing by the time "a" arrives.
        for (char const c : text) {
            WindowEvent up;
            up.type = WindowEvent::KEY_UP;
            if (c == '^')
                up.key = SYSKEY_F8;
            else if (c == '\n')
                up.key = SYSKEY_RETURN;
            else if (c == '\x1b')
                up.key = SYSKEY_ESCAPE;
            else
                up.character = static_cast<unsigned char>(c);
            // Control is not part of the event but read from SDL's modifier state, so it has to be
            // set before the window handles the key and dropped again for the character after a
            // '^'.
            SDL_SetModState(c == '^' ? KMOD_LCTRL : KMOD_NONE);
            window->HandleWindowEvent(up);
            InputHandler::g_Instance->OnUpdate(16);
        }
        SDL_SetModState(KMOD_NONE);
    }

    HeadlessWindow* window = nullptr;
    SceneManager* scenes = nullptr;
    Scene* a = nullptr;
    Scene* b = nullptr;
    CheatManager* console = nullptr;
};

} // namespace

TEST_F(CheatManagerTest, ControlF8TogglesTypingWhichSwallowsKeyReleasesUntilItEnds)
{
    ASSERT_EQ(InputHandler::g_Instance->GetCustomListeners().size(), 1);
    // The steps run on one console without a reset, so reports and clicks carry over. An "a" typed
    // with the console off raises the count, first to 1 and later to 2; while it is typing the
    // count stands still. A second Control+F8 reports "Cheat mode OFF.", while Escape and Return
    // report "Cheat canceled.".
    const struct {
        char const* keys;
        CheatManager::eMode mode;
        char const* report;
        int clicks;
    } steps[] = {
        {"a", CheatManager::MODE_OFF, "", 1},
        {"\x1b", CheatManager::MODE_OFF, "", 1},
        {"^", CheatManager::MODE_CODE, "Cheat mode ON.", 1},
        {"a", CheatManager::MODE_CODE, "Cheat mode ON.", 1}, // the button's shortcut is swallowed
        {"\x1b", CheatManager::MODE_OFF, "Cheat canceled.", 1},
        {"a", CheatManager::MODE_OFF, "Cheat canceled.", 2},
        {"^a^", CheatManager::MODE_OFF, "Cheat mode OFF.", 2},
        {"^a\n", CheatManager::MODE_OFF, "Cheat canceled.", 2},
    };
    for (auto const& s : steps) {
        Release(s.keys);
        EXPECT_EQ(console->GetMode(), s.mode) << s.keys;
        EXPECT_EQ(console->GetActionText(), s.report) << s.keys;
        EXPECT_EQ(g_Clicks, s.clicks) << s.keys;
    }

    // The event is built by hand because Release sets Control for F8. The last Release left the
    // modifiers empty, so this is a plain F8.
    WindowEvent up;
    up.type = WindowEvent::KEY_UP;
    up.key = SYSKEY_F8;
    window->HandleWindowEvent(up);
    InputHandler::g_Instance->OnUpdate(16);
    EXPECT_EQ(console->GetMode(), CheatManager::MODE_OFF) << "F8 without Control";
}

TEST_F(CheatManagerTest, ACodeRunsAsSoonAsTheTypedTextEndsWithIt)
{
    // This overload takes a name for the reports and a separate code; the one below uses a single
    // string for both. The code is given in capitals to show that case doesn't matter: "gold" and
    // "GOLD" both run it and both hand over "gold".
    console->AddCheat("Gold", "GOLD", &RecordRun, 7, nullptr, 0);
    // Shares its first four letters with the other code, which completes first, so "^gold" logs
    // user data 7 and never 8.
    console->AddCheat("golden", &RecordRun, 8, nullptr, 0);
    const struct {
        char const* keys;
        Log runs;
        CheatManager::eMode mode;
    } cases[] = {
        {"^gold", {"A 7 [gold]"}, CheatManager::MODE_OFF},
        {"^xgold", {"A 7 [gold]"}, CheatManager::MODE_OFF}, // x dropped once no code begins with "xg"
        {"^GOLD", {"A 7 [gold]"}, CheatManager::MODE_OFF},
        {"^golxgold", {"A 7 [gold]"}, CheatManager::MODE_OFF},
        {"^gol", {}, CheatManager::MODE_CODE},
        {"^goldgold", {"A 7 [gold]"}, CheatManager::MODE_OFF}, // the second one is typed with the console off
        {"^xyz", {}, CheatManager::MODE_CODE},
    };
    for (auto const& c : cases) {
        g_Runs.clear();
        Release(c.keys);
        EXPECT_EQ(g_Runs, c.runs) << c.keys;
        EXPECT_EQ(console->GetMode(), c.mode) << c.keys;
        // Leaves typing after cases such as "^gol" that end in MODE_CODE; otherwise the next '^'
        // would switch the console off instead of on. With the console already off, Escape changes
        // nothing.
        Release("\x1b");
    }
    // A cheat without extra characters is handed the code it was typed with.
    Release("^gold");
    EXPECT_EQ(console->GetActionText(), "Cheat \"Gold\" activated with \"gold\" as extra parameter.");
    EXPECT_EQ(console->GetTypedText(), "");
    EXPECT_TRUE(console->IsCheatUsed());
}

TEST_F(CheatManagerTest, ACheatUsedFlagNeedsACheatThatTookEffect)
{
    // The cheat is still called and logged when it returns false; only the used flag depends on
    // the result.
    g_TakesEffect = false;
    console->AddCheat("x", &RecordRun, 1, nullptr, 0);
    Release("^x");
    EXPECT_EQ(g_Runs, Log{"A 1 [x]"});
    EXPECT_FALSE(console->IsCheatUsed());

    // The second registration differs only in its user data, so the "A 2" logged below shows that
    // the new entry runs and the old one is gone.
    console->AddCheat("x", &RecordRun, 2, nullptr, 0);
    ASSERT_EQ(console->GetCheats().size(), 1u) << "the same code replaces the cheat";
    g_TakesEffect = true;
    Release("^x");
    EXPECT_EQ(g_Runs, (Log{"A 1 [x]", "A 2 [x]"}));
    EXPECT_TRUE(console->IsCheatUsed());
}

TEST_F(CheatManagerTest, ExtraCharactersFollowTheCode)
{
    // The last argument is the number of extra characters: 0 runs the cheat at once, 3 runs it on
    // the third character, and -1 accepts text of open length until Return.
    console->AddCheat("level", "lvl", &RecordRun, 3, nullptr, 3);
    console->AddCheat("say", &RecordRun, 4, nullptr, -1);
    // The log is not cleared between steps, so each expected list repeats the earlier runs. Return
    // finishes the open-ended "say" but cancels "lvl", which still lacks its three characters.
    const struct {
        char const* keys;
        CheatManager::eMode mode;
        char const* report;
        Log runs;
    } steps[] = {
        {"^lvl", CheatManager::MODE_EXTRA, "Type the 3 extra characters: ", {}},
        {"12", CheatManager::MODE_EXTRA, "Type the 3 extra characters: 12", {}},
        {"3", CheatManager::MODE_OFF, "Cheat \"level\" activated with \"123\" as extra parameter.", {"A 3 [123]"}},
        {"^lvl1\x1b", CheatManager::MODE_OFF, "Cheat canceled.", {"A 3 [123]"}},
        {"^say", CheatManager::MODE_EXTRA, "Type some extra characters: ", {"A 3 [123]"}},
        {"hi there", CheatManager::MODE_EXTRA, "Type some extra characters: hi there", {"A 3 [123]"}},
        {"\n", CheatManager::MODE_OFF, "Cheat \"say\" activated with \"hi there\" as extra parameter.",
         {"A 3 [123]", "A 4 [hi there]"}},
        {"^lvl\n", CheatManager::MODE_OFF, "Cheat canceled.", {"A 3 [123]", "A 4 [hi there]"}},
    };
    for (auto const& s : steps) {
        Release(s.keys);
        EXPECT_EQ(console->GetMode(), s.mode) << s.keys;
        EXPECT_EQ(console->GetActionText(), s.report) << s.keys;
        EXPECT_EQ(g_Runs, s.runs) << s.keys;
    }
}

// The owner decides where a cheat is valid and becomes its target. In the wrong place the code
// still counts as typed: nothing runs, the report says "not valid here" and the console switches
// off.
TEST_F(CheatManagerTest, AnOwnedCheatRunsOnlyInItsSceneOrActiveDialog)
{
    Dialog* const shown = a->ConstructDialog("DIALOG_PAUSE", "SHOWN");
    Dialog* const idle = a->ConstructDialog("DIALOG_PAUSE", "IDLE");
    ASSERT_NE(shown, nullptr);
    ASSERT_NE(idle, nullptr);
    a->ActivateDialog(shown);
    // Both dialogs belong to scene A, so being active is what sets them apart.
    idle->SetInputListenerActive(false);
    // Made directly instead of through a scene, so no scene lists it and the test has to hold the
    // reference itself.
    SmartPtr<Dialog> const unlisted(new Dialog(nullptr));
    const struct {
        char const* what;
        Dialog* owner;
        char const* run; // null: not valid here
    } cases[] = {
        {"the current scene", a, "A 0 [z]"},
        {"another scene", b, nullptr},
        {"an active dialog of the scene", shown, "SHOWN 0 [z]"},
        {"a listed dialog that is not active", idle, nullptr},
        {"a dialog outside the scene", unlisted, nullptr},
    };
    for (auto const& c : cases) {
        g_Runs.clear();
        // The code is "z" in each case, so every registration replaces the one before and only the
        // latest owner counts.
        console->AddCheat("owned", "z", &RecordRun, 0, c.owner, 0);
        Release("^z");
        EXPECT_EQ(g_Runs, c.run ? Log{c.run} : Log{}) << c.what;
        EXPECT_EQ(console->GetActionText(), c.run ? "Cheat \"owned\" activated with \"z\" as extra parameter."
                                                  : "Cheat \"owned\" not valid here.")
            << c.what;
        EXPECT_EQ(console->GetMode(), CheatManager::MODE_OFF) << c.what;
    }
    console->AddCheat("y", &RecordRun, 0, shown, 0);
    console->AddCheat("w", &RecordRun, 0, nullptr, 0);
    // Removes just "y", the cheat owned by this dialog. "w" has no owner and "z" was last
    // registered for the unlisted dialog, so both stay; they come out ordered by code, although
    // "z" was added first.
    console->RemoveCheats(shown);
    Log codes;
    for (auto const& cheat : console->GetCheats())
        codes.push_back(cheat.first);
    EXPECT_EQ(codes, (Log{"w", "z"}));
}
