/*
 * Checks how the application finds its manifest, runs the commands in it, loops, saves and shuts
 * down, mostly without a real window. Tests write a manifest into a temporary folder tree, then
 * either call Run or go step by step: DetermineWorkingDirectory, ParseCommands, RemoveInstances.
 * Results show up in static state, namely the singletons, the game ID, the running flag, and the
 * collected message boxes and debug text. That is why tests with a table of cases call the
 * fixture's SetUp and TearDown around each case. Later parts replace the clock, the event pump and
 * the loader's gate to make timing predictable.
 */
#include "engine/framework/Application.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/CheatManager.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameNode.h"
#include "engine/framework/Message.h"
#include "engine/framework/MessageData.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskManager.h"
#include "engine/framework/TaskmanagerTimed.h"
#include "engine/framework/iTask.h"
#include "engine/graphics/ImageManager.h"
#include "engine/io/AbstractPlayer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/io/SettingsManager.h"
#include "engine/io/SettingsStore.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/sprite/Sprite.h"
#include "tests/framework/ApplicationTestData.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/ResourceTestKind.h"
#include "tests/io/TempConfigHome.h"
#include "tests/io/TempDataHome.h"
#include "tests/platform/UnservedDisplay.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <vector>

#include <sys/inotify.h>
#include <unistd.h>

using ApplicationTest::g_Boxes;
using ApplicationTest::g_Debug;
using ApplicationTest::Manifest;
using Orv2::Application;
using Orv2::SmartPtr;

namespace {

using ApplicationFixture = ApplicationTest::Fixture;

constexpr char const* MANIFEST = "properties/application.xml";

/// The names of the attached tasks' types, in attach order.
std::vector<std::string> TaskTypes()
{
    std::vector<std::string> types;
    for (auto const& task : Orv2::TaskManager::g_Instance->GetTasks())
        types.push_back(task->GetRTTI().GetName());
    return types;
}

} // namespace

// The expected paths are relative to the folder the process starts in, which lies one level inside
// x: ../data is x/data and ../../data is the data folder at the top.
TEST_F(ApplicationFixture, TheManifestIsLookedForInTheResourceFolderThenUpwards)
{
    const struct {
        char const* what;
        std::vector<std::string> folders;
        char const* selected;
    } cases[] = {
        {"one level up", {"x/data"}, "../data"},
        {"two levels up", {"data"}, "../../data"},
        {"the nearer one wins", {"x/data", "data"}, "../data"},
    };
    for (auto const& c : cases) {
        SetUp();
        for (std::string const& folder : c.folders)
            WriteManifest(folder, Manifest(""));
        SmartPtr<Application> const app = new Application(MANIFEST);
        app->DetermineWorkingDirectory();
        EXPECT_EQ(app->GetWorkingDirectory(), c.selected) << c.what;
        // The debug text is compared whole, so a case can't start with text left over from the one
        // before.
        EXPECT_EQ(g_Debug, std::string("Selected working directory: ") + c.selected + "\n") << c.what;
        EXPECT_TRUE(Application::g_ApplicationRunning) << c.what;
        TearDown();
        // The second case has a manifest in the upper folder alone; an x/data left from the first
        // case would be found sooner and give ../data.
        std::filesystem::remove_all(m_Root / "x/data");
        std::filesystem::remove_all(m_Root / "data");
    }
}

TEST_F(ApplicationFixture, WithoutAManifestStartUpEndsBeforeAnyWindow)
{
    SmartPtr<Application> const app = new Application(MANIFEST);
    app->Run();
    // Searching backwards from position 0 can match at the very start alone, so this tests for a
    // prefix and lets further text follow.
    EXPECT_EQ(g_Debug.rfind("Error: Couldn't find application manifest file properties/application.xml\n", 0), 0u)
        << g_Debug;
    EXPECT_FALSE(Application::g_ApplicationRunning);
    EXPECT_NE(app->GetExitCode(), 0);
}

// Each faulty command stands between two probes: basicproperties, which must be released again
// although start-up failed, and a closing gameid, which takes effect only if parsing goes on past
// the fault.
TEST_F(ApplicationFixture, AFaultyManifestStopsStartUpWithAMessage)
{
    const struct {
        char const* what;
        char const* commands;
        char const* message;
    } cases[] = {
        {"no window and no task manager", R"(<node name="gametree"/>)", "\"gamewindow\""},
        {"a singleton made twice", R"(<node name="gametree"/><node name="gametree"/>)", "earlier command made"},
        {"a frame rate of 0", R"(<node name="gametree"/><node name="taskmanager" max_fps="0"/>)", "max_fps"},
        {"a negative frame rate", R"(<node name="taskmanager" max_fps="-5"/>)", "max_fps"},
        {"a scene entered without scene manager", R"(<node name="activatescene" scene="A"/>)", "scene manager"},
        {"input without node tree", R"(<node name="inputhandler"/>)", "node tree"},
        // Texts without the title: their stores or the archive they are packed in are missing.
        {"a window without the game's title", R"(<node name="gamewindow" width="320" height="200"/>)",
         "\"GAME_TITLE\""},
        {"a renderer without a window", R"(<node name="renderer"/>)", "game window"},
    };
    for (auto const& c : cases) {
        SetUp();
        WriteManifest("x/data", Manifest(std::string("<node name=\"basicproperties\"/>") + c.commands +
                                         "<node name=\"gameid\" gameid=\"after\"/>"));
        SmartPtr<Application> const app = new Application(MANIFEST);
        app->Run();
        // Stops the test when there is no box, as the next line reads the first one. Exactly one
        // is expected, so a single fault must not be reported twice.
        ASSERT_EQ(g_Boxes.size(), 1u) << c.what;
        EXPECT_NE(g_Boxes[0].find(c.message), std::string::npos) << c.what << ": " << g_Boxes[0];
        EXPECT_NE(app->GetExitCode(), 0) << c.what;
        EXPECT_FALSE(Application::g_ApplicationRunning) << c.what;
        EXPECT_EQ(Orv2::BasicProperties::g_Instance, nullptr) << c.what << ": released all the same";
        // In the exempted case what is wrong is the absence of commands, so there is no faulty
        // command for parsing to stop at.
        if (std::string(c.message) != "\"gamewindow\"")
            EXPECT_EQ(Application::g_GameID, "<untitled>") << c.what << ": nothing after the fault runs";
        TearDown();
    }
}

TEST_F(ApplicationFixture, WithoutADisplayStartUpStopsWithoutForcingFullScreen)
{
    // A display held from before would be measured whatever the variables say.
    ASSERT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // Lives to the end of the test and, being declared before the application, is destroyed after
    // it.
    PlatformTest::NoDisplay const noDisplay;
    WriteManifest("x/data", Manifest(R"(
        <node name="basicproperties"/>
        <node name="datamanager"><Vector id="files"><node file="engine.xml"/></Vector></node>
        <node name="gamewindow" width="320" height="200" fullscreen="false"/>
        <node name="gameid" gameid="after"/>)"));
    // The title is supplied so that the window command gets past its title check and fails on the
    // display instead.
    m_Root.Write("x/data/engine.xml",
                 R"(<root><Node id="properties"><String id="GAME_TITLE">Small Game</String></Node></root>)");

    SmartPtr<Application> const app = new Application(MANIFEST);
    app->Run();
    // The display can't be measured either, which is no reason to ask for full screen.
    EXPECT_FALSE(app->IsFullScreen());
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_NE(g_Boxes[0].find("No display"), std::string::npos) << g_Boxes[0];
    EXPECT_EQ(app->GetExitCode(), Application::EXIT_BAD_MANIFEST);
    EXPECT_EQ(Application::g_GameID, "<untitled>");
    EXPECT_EQ(Orv2::GameWindow::g_Instance, nullptr);
}

// A name that matches no command, such as Gameid with a capital, is passed over without an error:
// ParseCommands still returns true and the ID keeps its default. A gameid command without its
// attribute does run and sets an empty ID. application has the same effect as gameid.
TEST_F(ApplicationFixture, CommandsMatchExactlyAndEditorEntriesAreSkipped)
{
    const struct {
        char const* commands;
        char const* gameID;
    } cases[] = {
        {R"(<node name="gameid" gameid="hidden"/>)", "hidden"},
        {R"(<node name="application" gameid="hidden"/>)", "hidden"},
        {R"(<node name="gameid"/>)", ""},
        {R"(<node name="Gameid" gameid="hidden"/>)", "<untitled>"},
        {R"(<node name="gameid" gameid="hidden" onlyeditor="true"/>)", "<untitled>"},
        {R"(<node name="gameid" gameid="hidden" onlyeditor="false"/>)", "hidden"},
    };
    for (auto const& c : cases) {
        SetUp();
        WriteManifest("x/data", Manifest(c.commands));
        SmartPtr<Application> const app = new Application(MANIFEST);
        app->DetermineWorkingDirectory();
        EXPECT_TRUE(app->ParseCommands()) << c.commands;
        EXPECT_EQ(Application::g_GameID, c.gameID) << c.commands;
        // These cases parse without calling Run, so the release has to be asked for here.
        app->RemoveInstances();
        TearDown();
    }
}

// A rate of 30 gives 1000 / 30 = 33 whole milliseconds per frame, and without max_fps the minimum
// is 16. The input handler and scene manager join the task list only if they exist when the
// taskmanager command runs: in the second case the scene manager comes later and is absent from
// the list.
TEST_F(ApplicationFixture, TheTaskManagerTakesTheFrameRateAndTheManagersMadeBeforeIt)
{
    const struct {
        char const* commands;
        int minimumFrameTime;
        std::vector<std::string> tasks;
    } cases[] = {
        {R"(<node name="gametree"/><node name="animtree"/><node name="inputhandler"/><node name="scenemanager"/>
            <node name="taskmanager"/>)",
         16, {"InputHandler", "SceneManager", "TaskTickUpdate", "TaskPurge", "TaskRender"}},
        {R"(<node name="gametree"/><node name="taskmanager" max_fps="30"/><node name="scenemanager"/>)", 33,
         {"TaskTickUpdate", "TaskPurge", "TaskRender"}},
    };
    for (auto const& c : cases) {
        SetUp();
        WriteManifest("x/data", Manifest(c.commands));
        SmartPtr<Application> const app = new Application(MANIFEST);
        app->DetermineWorkingDirectory();
        ASSERT_TRUE(app->ParseCommands());
        ASSERT_NE(Orv2::TaskManager::g_Instance, nullptr);
        EXPECT_EQ(Orv2::TaskManager::g_Instance->GetMinimumFrameTime(), c.minimumFrameTime);
        EXPECT_EQ(TaskTypes(), c.tasks);
        app->RemoveInstances();
        EXPECT_EQ(Orv2::TaskManager::g_Instance, nullptr);
        EXPECT_EQ(Orv2::SceneManager::g_Instance, nullptr);
        EXPECT_EQ(Orv2::GameTree::g_Instance, nullptr);
        // Repeats the release and then saves with the managers already gone; neither call may
        // depend on a singleton being there.
        app->RemoveInstances();
        app->SaveData();
        TearDown();
    }
}

// The next game in the same process must not find the last one's script animation still
// held, with the nodes it animates and the sounds it plays, after those services are gone.
TEST_F(ApplicationFixture, ShutdownLetsGoOfTheScriptAnimationBeingBuilt)
{
    WriteManifest("x/data", Manifest(R"(<node name="gametree"/><node name="animtree"/><node name="scenemanager"/>)"));
    SmartPtr<Application> const app = new Application(MANIFEST);
    app->DetermineWorkingDirectory();
    ASSERT_TRUE(app->ParseCommands());
    // Held by the test, so that its modifier list can still be read after shutdown.
    SmartPtr<Orv2::GameNode> const node = new Orv2::GameNode("node");
    Orv2::Sprite::BeginLuaAnimationUnder(Orv2::AnimTree::g_Instance);
    // No visit ever ticks this delay, so it can leave the node's list only through the shutdown
    // below.
    Orv2::AnimTree::LinkNodeUnder(Orv2::Sprite::GetLuaAnimationParent(), new Orv2::ModifierDelay(1000), node);
    ASSERT_EQ(node->GetAnimTreeModifiers().size(), 1);

    app->RemoveInstances();

    EXPECT_EQ(node->GetAnimTreeModifiers().size(), 0);
    EXPECT_EQ(Orv2::Sprite::GetLuaAnimationParent(), nullptr);
}

namespace {

/// Counts the calls of the game's hook for its cheats.
class CheatCountingApplication : public Application {
public:
    CheatCountingApplication() : Application(MANIFEST) {}
    // Does not call the base class, so the count shows purely how often start-up reaches the hook.
    void AddCheats() override { ++m_AddCheatsCalls; }
    int m_AddCheatsCalls = 0;
};

} // namespace

TEST_F(ApplicationFixture, TheCheatConsoleIsMadeWithItsSoundFlagThenTheGameAddsItsCheats)
{
    const struct {
        char const* commands;
        bool playSound;
    } cases[] = {
        {R"(<node name="gametree"/><node name="inputhandler"/><node name="cheatmanager"/>)", false},
        {R"(<node name="gametree"/><node name="inputhandler"/><node name="cheatmanager" playsound="true"/>)", true},
    };
    for (auto const& c : cases) {
        SetUp();
        WriteManifest("x/data", Manifest(c.commands));
        SmartPtr<CheatCountingApplication> const app = new CheatCountingApplication;
        app->DetermineWorkingDirectory();
        ASSERT_TRUE(app->ParseCommands()) << c.commands;
        ASSERT_NE(Orv2::CheatManager::g_Instance, nullptr) << c.commands;
        EXPECT_EQ(Orv2::CheatManager::g_Instance->GetPlaySound(), c.playSound) << c.commands;
        // The application is new in each case, so the count must be 1 and not grow from case to
        // case.
        EXPECT_EQ(app->m_AddCheatsCalls, 1) << c.commands;
        // The console answers the input handler only while it exists, so it goes before it.
        app->RemoveInstances();
        EXPECT_EQ(Orv2::CheatManager::g_Instance, nullptr);
        EXPECT_EQ(Orv2::InputHandler::g_Instance, nullptr);
        TearDown();
    }
}

TEST_F(ApplicationFixture, QuittingWithoutAWindowEndsTheLoop)
{
    // With no window to receive a quit message, the callback has to clear the running flag itself.
    // Both arguments may be null.
    Application::QuitApp_Callback(nullptr, nullptr);
    EXPECT_FALSE(Application::g_ApplicationRunning);
}

namespace {

// Kept at file level so that the plain function FakePump and the lambdas without captures can
// share them with the frame task.
std::vector<std::string> g_Turns;
int g_PendingEvents = 0;
unsigned int g_Now = 1000;

// Takes one waiting event per call and returns true for it. False means that nothing was waiting,
// which gives the loop's turn to a frame.
bool FakePump()
{
    if (g_PendingEvents == 0)
        return false;
    --g_PendingEvents;
    g_Turns.push_back("event");
    return true;
}

/// Each frame takes 4 ms, notes the time it was handed and brings one event along with
/// it; the third frame quits.
class FrameTask : public Orv2::iTask {
public:
    void OnUpdate(int ms) override
    {
        g_Turns.push_back("frame " + std::to_string(ms));
        g_Now += 4;
        // Sets the count rather than adding to it, so one event at most is waiting after a frame.
        g_PendingEvents = 1;
        if (++m_Frames == 3)
            Application::QuitApp_Callback(nullptr, nullptr);
    }

private:
    int m_Frames = 0;
};

} // namespace

TEST_F(ApplicationFixture, TheLoopTakesOneEventOrOneFramePerTurn)
{
    g_Turns.clear();
    g_PendingEvents = 2;
    Orv2::TaskmanagerTimed* const tasks = Orv2::TaskmanagerTimed::CreateInstance();
    // The sleep function moves the fake clock forward by the time asked for, so the test runs
    // without real waiting and its numbers are exact.
    tasks->SetClock([] { return g_Now; },
                    [](unsigned long ms) {
                        g_Turns.push_back("sleep " + std::to_string(ms));
                        g_Now += static_cast<unsigned int>(ms);
                    });
    // Must follow SetClock: it takes the fake clock's reading as the starting point from which the
    // first frame is measured.
    tasks->SetCurrentTime();
    tasks->Attach(new FrameTask);
    SmartPtr<Application> const app = new Application(MANIFEST);
    app->SetEventPump(&FakePump);
    app->RunMainLoop();
    // Waiting events go first, one per turn; every frame is held to 16 ms.
    EXPECT_EQ(g_Turns, (std::vector<std::string>{"event", "event", "sleep 16", "frame 16", "event", "sleep 12",
                                                 "frame 16", "event", "sleep 12", "frame 16"}));
    EXPECT_FALSE(Application::g_ApplicationRunning);
    // The test made this singleton itself and never calls RemoveInstances, so it has to remove it
    // here.
    Orv2::TaskManager::RemoveInstance();
}

TEST_F(ApplicationFixture, SavingAtQuitWritesThePlayersAndTheScores)
{
    TempDataHome const home;
    auto* const players = Orv2::PlayerManager::CreateInstance(false, "1");
    auto* const scores = Orv2::HighScoreManager::CreateInstance(false, "1");
    players->AddPlayer(new Orv2::AbstractPlayer("Ada"));
    std::string const playerList = players->GetPlayerListFileName();
    std::string const scoreFile = scores->GetHighScoreFileName();
    // Neither file may exist yet, or finding them afterwards would not prove that SaveData wrote
    // them.
    ASSERT_FALSE(std::filesystem::exists(playerList));
    ASSERT_FALSE(std::filesystem::exists(scoreFile));

    SmartPtr<Application> const app = new Application(MANIFEST);
    app->SaveData();
    EXPECT_TRUE(std::filesystem::exists(playerList)) << playerList;
    EXPECT_TRUE(std::filesystem::exists(scoreFile)) << scoreFile;
    app->RemoveInstances();
    EXPECT_EQ(Orv2::PlayerManager::g_Instance, nullptr);
    EXPECT_EQ(Orv2::HighScoreManager::g_Instance, nullptr);
}

namespace {

/// Counts the files saved into watched folders: every save ends in a rename over its target.
class SavedFiles {
public:
    // Non-blocking, so that the reading loop in Take ends when the queue is empty instead of
    // waiting for the next event.
    SavedFiles() : m_Descriptor(inotify_init1(IN_NONBLOCK)) {}
    ~SavedFiles() { close(m_Descriptor); }
    // The destructor closes the descriptor, so a copy would close it a second time.
    SavedFiles(SavedFiles const&) = delete;
    SavedFiles& operator=(SavedFiles const&) = delete;

    // Returns false if the kernel refuses the watch. The folder is created first because inotify
    // can watch only a path that exists.
    bool Watch(std::string const& folder)
    {
        std::filesystem::create_directories(folder);
        // The kernel merges an event into an identical one before it: the temporary
        // file's creation between two renames keeps them apart.
        return inotify_add_watch(m_Descriptor, folder.c_str(), IN_CREATE | IN_MOVED_TO) >= 0;
    }
    /// The saves not taken yet of the file of that name or, for an empty name, of any file.
    int Take(std::string const& name)
    {
        // The bytes are read as inotify_event records below, so the buffer needs that type's
        // alignment.
        alignas(inotify_event) char buffer[4096];
        for (ssize_t length; (length = read(m_Descriptor, buffer, sizeof buffer)) > 0;) {
            // One read can deliver several records of different size: a fixed header followed by
            // event->len bytes for the name. The step at the end of the loop has to add both.
            for (char* at = buffer; at < buffer + length;) {
                auto const* const event = reinterpret_cast<inotify_event const*>(at);
                // Creation events are watched just to keep renames apart and aren't counted. A
                // record of length 0 carries no name.
                if ((event->mask & IN_MOVED_TO) && event->len > 0)
                    m_Saved.emplace_back(event->name);
                at += sizeof(inotify_event) + event->len;
            }
        }
        // Matches are counted and dropped, the others stay for a later call. With preferences.xml,
        // a.xml and preferences.xml stored, taking preferences.xml returns 2 and leaves a.xml.
        auto const kept = std::remove_if(m_Saved.begin(), m_Saved.end(),
                                         [&name](std::string const& saved) { return name.empty() || saved == name; });
        int const saves = static_cast<int>(m_Saved.end() - kept);
        m_Saved.erase(kept, m_Saved.end());
        return saves;
    }

private:
    int m_Descriptor;
    std::vector<std::string> m_Saved;
};

} // namespace

TEST_F(ApplicationFixture, AStartSavesThePreferencesPlayersAndScoresOnlyWhenTheyChange)
{
    TempConfigHome const config;
    TempDataHome const data;
    WriteManifest("x/data", Manifest(R"(<node name="settingsmanager"/>
        <node name="highscoremanager" version="1"/><node name="playermanager" version="1"/>)"));
    SavedFiles saves;
    ASSERT_TRUE(saves.Watch(Orv2::SettingsStore::GetFolder()));
    std::string const preferences = "preferences.xml";
    // Goes as far as the commands and never enters the main loop. The check is an EXPECT because
    // GoogleTest's ASSERT macros can't be used in a function that returns a value.
    auto start = [] {
        SmartPtr<Application> app = new Application(MANIFEST);
        app->DetermineWorkingDirectory();
        EXPECT_TRUE(app->ParseCommands());
        return app;
    };
    // Saves while the managers still exist, then releases them. Clearing the caller's pointer
    // destroys the application before the next start.
    auto quit = [](SmartPtr<Application>& app) {
        app->SaveData();
        app->RemoveInstances();
        app = nullptr;
    };

    // The first start stores the defaults with the running flag in one save.
    SmartPtr<Application> app = start();
    EXPECT_EQ(saves.Take(preferences), 1);
    // The folders can be asked for only now that the managers exist, so what the first start saved
    // there isn't counted. If both files share a folder, the second call renews the same watch and
    // no save counts twice.
    ASSERT_TRUE(saves.Watch(std::filesystem::path(Orv2::PlayerManager::g_Instance->GetPlayerListFileName())
                                .parent_path()));
    ASSERT_TRUE(saves.Watch(std::filesystem::path(Orv2::HighScoreManager::g_Instance->GetHighScoreFileName())
                                .parent_path()));
    quit(app);
    EXPECT_EQ(saves.Take(preferences), 1);
    // Drops the players' and scores' saves from the first quit, so that the check after the next
    // start sees that start alone.
    saves.Take(std::string());

    // After a clean exit only the running flag changes.
    app = start();
    EXPECT_EQ(saves.Take(preferences), 1);
    EXPECT_EQ(saves.Take(std::string()), 0) << "players or scores rewritten unchanged";

    // A real change is saved once; the same state again is no change.
    for (int const expected : {1, 0}) {
        Orv2::SettingsManager::g_Instance->ProcessMessage(
            Orv2::Message(Orv2::MSG_FULLSCREEN_CHANGED, new Orv2::TemplateMessageData<bool>(false)));
        EXPECT_EQ(saves.Take(preferences), expected);
    }
    quit(app);
    EXPECT_EQ(saves.Take(preferences), 1);

    // A process that ended without its release left the running flag behind: the next
    // start has nothing to save.
    {
        // The block ends the store's life before the next start opens the preferences.
        Orv2::SettingsStore store;
        store.WriteText(std::string(), "shutdowncorrect", "false");
        ASSERT_TRUE(store.Synchronize());
    }
    // Writing the flag by hand was a save too; it is dropped so that the zeros below speak for the
    // start alone.
    saves.Take(std::string());
    app = start();
    EXPECT_EQ(saves.Take(preferences), 0);
    // The flag already has the value that a start writes, so not even the preferences are saved.
    // The quit afterwards changes it and saves once.
    EXPECT_EQ(saves.Take(std::string()), 0);
    quit(app);
    EXPECT_EQ(saves.Take(preferences), 1);
}

namespace {

// Atomic because start-up and the loader run on different threads and may both read the clock.
std::atomic<unsigned int> g_Ticks{0};

/// Each reading a second after the last: a stall's bound passes within a few polls.
unsigned int TickingClock()
{
    return g_Ticks += 1000;
}

/// The held loads and the resource manager's clock, put back however the test ends.
struct HeldLoading {
    HeldLoading()
    {
        ResourceTest::TestResource::g_HeldGate = &gate;
        Orv2::ResourceManager::SetClock(&TickingClock);
    }
    ~HeldLoading()
    {
        // Opened before anything else, so that a loader still waiting at the gate gets away before
        // the gate is destroyed along with this object.
        gate.Open();
        ResourceTest::TestResource::g_HeldGate = nullptr;
        Orv2::ResourceManager::SetClock(nullptr);
    }
    ResourceTest::Gate gate;
};

} // namespace

TEST_F(ApplicationFixture, APreloadSectionThatNeverFinishesHoldsStartUpOnlyUntilLoadingStalls)
{
    // Declared before the application and the future, so it is destroyed after both.
    HeldLoading held;
    WriteManifest("x/data", Manifest(R"(
        <node name="resourcemanager">
            <Vector id="files"><node file="sections.xml"/></Vector>
            <Vector id="preloadsections"><node section="splash"/><node section="held"/></Vector>
            <Vector id="loadsections"><node section="later"/></Vector>
        </node>
        <node name="gameid" gameid="after"/>)"));
    m_Root.Write("x/data/sections.xml", R"(<root><Vector id="Sections">
        <Section name="splash"><TestResource id="logo"/></Section>
        <Section name="held"><TestResource id="stuck" held="true"/></Section>
        <Section name="later"><TestResource id="menu"/></Section>
    </Vector></root>)");

    SmartPtr<Application> const app = new Application(MANIFEST);
    app->DetermineWorkingDirectory();
    // Parsing runs on a second thread, so that this one can give up after 60 seconds and open the
    // gate if start-up hangs.
    std::future<bool> parsed = std::async(std::launch::async, [&app] { return app->ParseCommands(); });
    bool const ended = parsed.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (ended) {
        // These states are read before the gate opens; afterwards the held load could finish and
        // change them.
        Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
        ASSERT_NE(resources, nullptr);
        EXPECT_TRUE(resources->GetSection("splash")->IsLoaded()) << "what could load has loaded";
        EXPECT_FALSE(resources->GetSection("held")->IsLoaded());
        EXPECT_FALSE(resources->IsComplete()) << "the load sections are awaited, behind the held load";
        EXPECT_FLOAT_EQ(resources->GetLoadProgress(), 0.0f) << "the preload's progress was cleared";
    }
    // Has to come before get(), which would otherwise wait for good on a parse stuck behind the
    // gate. For the same reason the time limit is checked only after get() has returned.
    held.gate.Open();
    EXPECT_TRUE(parsed.get());
    ASSERT_TRUE(ended) << "start-up waits for good";
    // gameid follows the resourcemanager command, so its value proves that later commands still
    // ran. The stall is written to the debug text with the section's name and raises no message
    // box.
    EXPECT_EQ(Application::g_GameID, "after") << "start-up goes on";
    EXPECT_NE(g_Debug.find("no progress"), std::string::npos) << g_Debug;
    EXPECT_NE(g_Debug.find("\"held\""), std::string::npos) << g_Debug;
    EXPECT_TRUE(g_Boxes.empty());
    app->RemoveInstances();
}

namespace {

/// Decodes one frame as the picture loaders do, through whatever renderer, image manager
/// and frame clock exist when its load goes on past the gate.
class FrameDecoder : public Orv2::ResourceObject {
public:
    explicit FrameDecoder(ResourceTest::Gate& gate) : ResourceObject(std::string()), m_Gate(gate) {}
    void Load() override
    {
        // Reports the loader's arrival and blocks until the gate opens. The renderer is looked up
        // after that, so the result depends on what shutdown has left in place.
        m_Gate.Pass();
        if (Orv2::Renderer* const renderer = Orv2::Renderer::g_Instance)
            frame = renderer->CreateImageDataManaged(8, 8);
        // Reached without a renderer as well: the load then counts as finished with a null frame,
        // and the test can tell this from a load that never ended.
        SetFinished();
    }
    BaseObject* GetResource() override { return this; }

    SmartPtr<Orv2::ImageData> frame;

private:
    // A reference, so the gate must outlive a load that is still running.
    ResourceTest::Gate& m_Gate;
};

} // namespace

// The loader is still inside a load when the game ends: shutdown goes on without it, but
// leaves it what loads use, until that load has ended.
TEST_F(ApplicationFixture, ShutdownLeavesALoaderStillInsideALoadWhatLoadsUse)
{
    auto* const renderer = new GraphicsTest::RecordingRenderer;
    // The instance is set by hand here, so the reference that shutdown gives up has to be taken by
    // hand too.
    renderer->AddRef();
    Orv2::Renderer::g_Instance = renderer;
    Orv2::ImageManager::CreateInstance();
    Orv2::TaskmanagerTimed::CreateInstance();
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::CreateInstance();
    // A short limit, so that shutdown soon gives up waiting for the loader, which the closed gate
    // holds.
    resources->SetLoaderWaitLimit(50);
    ResourceTest::Gate gate;
    SmartPtr<FrameDecoder> const decoder(new FrameDecoder(gate));
    SmartPtr<Orv2::ResourceSection> const section(new Orv2::ResourceSection("pictures", false));
    section->AddResource("picture", decoder);
    resources->AddSection(section);
    resources->SetLoadingEnabled(true);
    resources->WaitingFor("pictures");
    // Shutdown must not start until the loader is inside the load. With an idle loader everything
    // would be released at once and the case would not arise.
    ASSERT_TRUE(gate.WaitForArrival());

    SmartPtr<Application> const app = new Application(MANIFEST);
    // The first round removes the resource manager but keeps the renderer, the image manager and
    // the task manager, because the running load may still use them.
    app->RemoveInstances();
    EXPECT_EQ(Orv2::ResourceManager::g_Instance, nullptr);
    EXPECT_EQ(Orv2::Renderer::g_Instance, renderer);
    EXPECT_NE(Orv2::ImageManager::g_Instance, nullptr);
    EXPECT_NE(Orv2::TaskManager::g_Instance, nullptr);
    EXPECT_NE(g_Debug.find("still inside a load"), std::string::npos) << g_Debug;

    gate.Open();
    // Polls for at most 5000 sleeps of 1 ms, so a loader that never finishes fails the test
    // instead of hanging it.
    for (int poll = 0; poll < 5000 && !decoder->IsLoaded(); ++poll)
        Orv2::Platform::Sleep(1);
    ASSERT_TRUE(decoder->IsLoaded());
    ASSERT_FALSE(decoder->frame.IsNull()) << "the load ended without a renderer";
    // The frame was made after shutdown's first round and was still registered with the image
    // manager, so both services were working and not merely present.
    EXPECT_TRUE(Orv2::ImageManager::g_Instance->Contains(decoder->frame));

    // Shutdown's second round, once that load has ended, releases them.
    app->RemoveInstances();
    EXPECT_EQ(Orv2::Renderer::g_Instance, nullptr);
    EXPECT_EQ(Orv2::ImageManager::g_Instance, nullptr);
    EXPECT_EQ(Orv2::TaskManager::g_Instance, nullptr);
}
