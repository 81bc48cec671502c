/*
 * Runs a small game through the whole of Application::Run, from a manifest on disk to the release
 * of the singletons. The game's hooks and a task that quits on its third frame write to one shared
 * log, whose order shows set-up before the first frame and saving after the last. The test itself
 * never calls a shutdown method, so the null instances at the end are Run's doing.
 */
#include "engine/framework/Application.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskManager.h"
#include "engine/framework/iTask.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "tests/framework/ApplicationTestData.h"
#include "tests/graphics/KeepDriverLoaded.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using ApplicationTest::g_Boxes;
using ApplicationTest::Manifest;
using Orv2::Application;
using Orv2::SmartPtr;

namespace {

using ApplicationDisplay = ApplicationTest::Fixture;

std::vector<std::string> g_Log;

/// Counts the frames, notes the current scene, and quits as the game's quit answer does.
class QuitAfterFrames : public Orv2::iTask {
public:
    explicit QuitAfterFrames(int frames) : m_Left(frames) {}
    void OnUpdate(int) override
    {
        Orv2::Scene const* const scene = Orv2::SceneManager::g_Instance->GetCurrentMainScene();
        g_Log.push_back("frame " + (scene ? scene->GetName() : std::string("-")));
        // Started with 3, the count falls to 2, 1 and 0: two frames return here and the third goes
        // on to quit.
        if (--m_Left > 0)
            return;
        // Called before the quit, while the renderer still exists.
        GraphicsTest::KeepDriverLoaded();
        Application::QuitApp_Callback(nullptr, nullptr);
    }

private:
    int m_Left;
};

/// The engine application with the game's hooks standing in: a scene, a quitting task,
/// and a log of the calls that frame the main loop.
class SmallGame : public Application {
public:
    using Application::Application;
    void CreateScenes() override { Orv2::SceneManager::g_Instance->CreateScene("SCENE_START"); }
    void AddTasks() override
    {
        // The base class attaches the engine's tasks first, so the quitting task stands behind
        // them in attach order.
        Application::AddTasks();
        Orv2::TaskManager::g_Instance->Attach(new QuitAfterFrames(3));
    }
    void InitializeBeforeMainLoop() override { g_Log.push_back("initialize"); }
    void SaveData() override
    {
        g_Log.push_back("save");
        Application::SaveData();
    }
};

} // namespace

TEST_F(ApplicationDisplay, AFullStartRunsFramesUntilTheQuitMessage)
{
    g_Log.clear();
    // The order of the commands matters: the data manager brings the title that the window needs,
    // the renderer needs the window, and the scene must be created before it is activated. The
    // task manager comes after the managers it is to take up as tasks.
    WriteManifest("x/data", Manifest(R"(
        <node name="gameid" gameid="smallgame"/>
        <node name="basicproperties"/><node name="gametree"/><node name="animtree"/>
        <node name="imagemanager"/><node name="inputhandler"/><node name="scenemanager"/>
        <node name="datamanager"><Vector id="files"><node file="engine.xml"/></Vector></node>
        <node name="gamewindow" width="320" height="200" fullscreen="false"/>
        <node name="renderer"/>
        <node name="createscenes"/>
        <node name="activatescene" scene="SCENE_START"/>
        <node name="taskmanager" max_fps="100"/>
        <node name="appstartcursor"/>)"));

    m_Root.Write("x/data/engine.xml", R"(<root>
        <Node id="properties"><String id="GAME_TITLE">Small Game</String></Node>
        <Node id="scenes"><Scene id="SCENE_START"><Vector id="scenecomponents">
            <Sprite name="box" width="20" height="10"/></Vector></Scene></Node></root>)");

    SmartPtr<Application> const app = new SmallGame("properties/application.xml");
    app->Run();
    // GoogleTest evaluates the streamed text only on failure, so front() isn't called on an empty
    // list.
    EXPECT_TRUE(g_Boxes.empty()) << g_Boxes.front();
    EXPECT_EQ(app->GetExitCode(), 0);
    EXPECT_FALSE(app->IsFullScreen());
    EXPECT_EQ(g_Log, (std::vector<std::string>{"initialize", "frame SCENE_START", "frame SCENE_START",
                                               "frame SCENE_START", "save"}));
    EXPECT_EQ(Orv2::GameWindow::g_Instance, nullptr);
    EXPECT_EQ(Orv2::Renderer::g_Instance, nullptr);
    EXPECT_EQ(Orv2::SceneManager::g_Instance, nullptr);
    EXPECT_EQ(Orv2::BasicProperties::g_Instance, nullptr);
}
