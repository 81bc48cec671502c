#include "engine/core/SmartPtr.h"
#include "engine/framework/Application.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindowMac.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskManager.h"
#include "engine/framework/TaskRender.h"
#include "engine/framework/iTask.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/math/Point.h"
#include "engine/sprite/Dialog.h"
#include "tests/framework/ApplicationTestData.h"
#include "tests/framework/SceneTestData.h"
#include "tests/framework/SdlEvents.h"
#include "tests/graphics/KeepDriverLoaded.h"
#include "tests/io/PictureFiles.h"

#include <SDL.h>
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

using namespace Orv2;
using SceneTest::g_Log;

namespace {

constexpr int GAME_WIDTH = 160;
constexpr int GAME_HEIGHT = 120;
constexpr int FRAME_WIDTH = 20;
constexpr int FRAME_HEIGHT = 10;
/// The rightmost columns of every button frame are transparent.
constexpr int CLEAR_COLUMNS = 4;

constexpr unsigned int GREY = 0xFF404040u;
constexpr unsigned int NORMAL = 0xFFFF0000u;
constexpr unsigned int LIT = 0xFF00FF00u;
constexpr unsigned int PRESSED = 0xFF0000FFu;
constexpr unsigned int DISABLED = 0xFFFFFFFFu;
constexpr unsigned int YELLOW = 0xFFFFFF00u;

/// A dialog that logs its commands as the logged scenes do: "DIALOG_WIDGETS.command CMD_OK".
/// "CMD_CLOSE" closes it.
class LoggedDialog : public Dialog {
    ORV_RTTI("WidgetsTestDialog", &Dialog::rtti)
public:
    explicit LoggedDialog(AbstractProperty* description) : Dialog(description) {}
    static BaseObject* OnData(AbstractProperty* data) { return new LoggedDialog(data); }
    void HandleCommand(std::string const& command, BaseObject* sender) override
    {
        g_Log.push_back(GetName() + ".command " + command);
        if (command == "CMD_CLOSE")
            CloseDialog_Callback(this, sender);
    }
};

ObjectInitializer const g_LoggedDialogInitializer("WidgetsTestDialog", &LoggedDialog::OnData);

/// A logged scene that opens the dialog on "CMD_OPEN".
class OpeningScene : public SceneTest::Logged<Scene> {
    ORV_RTTI("WidgetsTestScene", &Scene::rtti)
public:
    using Logged::Logged;
    static BaseObject* OnData(AbstractProperty* data) { return new OpeningScene(data); }
    void HandleCommand(std::string const& command, BaseObject* sender) override
    {
        Logged::HandleCommand(command, sender);
        if (command != "CMD_OPEN")
            return;
        if (Dialog* const dialog = ConstructDialog("DIALOG_WIDGETS"))
            ActivateDialog(dialog);
    }
};

ObjectInitializer const g_OpeningSceneInitializer("WidgetsTestScene", &OpeningScene::OnData);

/// The window's picture of the frame just shown, top row first.
class Frame {
public:
    /// Draws the tree again as the render task drew it and reads the back buffer before
    /// anything else is drawn: what a swapped buffer holds is the driver's business.
    static Frame Read()
    {
        Frame frame;
        Graphics* const graphics = Renderer::g_Instance->GetBackBufferGraphics();
        graphics->BeginBatch();
        TaskRender::Render(GameTree::g_Instance, graphics);
        EXPECT_TRUE(graphics->EndBatch());
        std::vector<unsigned int> bottomFirst(frame.m_Pixels.size());
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, GAME_WIDTH, GAME_HEIGHT, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, bottomFirst.data());
        for (int y = 0; y < GAME_HEIGHT; ++y)
            std::copy_n(bottomFirst.begin() + (GAME_HEIGHT - 1 - y) * GAME_WIDTH, GAME_WIDTH,
                        frame.m_Pixels.begin() + y * GAME_WIDTH);
        return frame;
    }
    unsigned int At(int x, int y) const { return m_Pixels.at(static_cast<std::size_t>(y) * GAME_WIDTH + x); }

private:
    std::vector<unsigned int> m_Pixels = std::vector<unsigned int>(std::size_t(GAME_WIDTH) * GAME_HEIGHT);
};

using Step = std::function<void(Frame const&)>;

/// Runs one step after each drawn frame, once the start-up frames have passed, and quits
/// after the last.
class FrameScript : public iTask {
public:
    // The window system's first events (mapping, focus) arrive during the first frames, and
    // a focus change resets every widget's pointer state.
    static constexpr int SETTLING_FRAMES = 3;

    explicit FrameScript(std::vector<Step> steps) : m_Steps(std::move(steps)) {}
    void OnUpdate(int) override
    {
        if (++m_Frame <= SETTLING_FRAMES)
            return;
        if (m_Next < m_Steps.size()) {
            m_Steps[m_Next++](Frame::Read());
            return;
        }
        GraphicsTest::KeepDriverLoaded();
        Application::QuitApp_Callback(nullptr, nullptr);
    }
    std::size_t StepsRun() const { return m_Next; }

private:
    std::vector<Step> m_Steps;
    std::size_t m_Next = 0;
    int m_Frame = 0;
};

/// The engine application with a scene of its own and the script after the render task.
class WidgetsGame : public Application {
public:
    WidgetsGame(std::string const& manifest, FrameScript* script) : Application(manifest), m_Script(script) {}
    void CreateScenes() override { SceneManager::g_Instance->CreateScene("SCENE_WIDGETS"); }
    void AddTasks() override
    {
        Application::AddTasks();
        TaskManager::g_Instance->Attach(m_Script);
    }

private:
    FrameScript* m_Script;
};

/// Four frames side by side, each a solid colour but for its clear right edge.
std::string ButtonPng()
{
    unsigned int const colours[] = {NORMAL, LIT, PRESSED, DISABLED};
    PictureFiles::Bytes pixels;
    for (int y = 0; y < FRAME_HEIGHT; ++y)
        for (unsigned int const colour : colours)
            for (int x = 0; x < FRAME_WIDTH; ++x) {
                auto const byte = [](unsigned int value) { return static_cast<unsigned char>(value & 0xFFu); };
                bool const clear = x >= FRAME_WIDTH - CLEAR_COLUMNS;
                pixels.insert(pixels.end(),
                              {byte(colour >> 16), byte(colour >> 8), byte(colour), byte(clear ? 0 : 255)});
            }
    PictureFiles::Bytes const file = PictureFiles::EncodePng(
        PictureFiles::MakePng(FRAME_WIDTH * 4, FRAME_HEIGHT, PNG_COLOR_TYPE_RGBA, 8, pixels));
    return std::string(file.begin(), file.end());
}

std::string SolidPng(int width, int height, unsigned char grey)
{
    PictureFiles::Bytes const file = PictureFiles::EncodePng(PictureFiles::MakePng(
        width, height, PNG_COLOR_TYPE_GRAY, 8, PictureFiles::Bytes(std::size_t(width) * height, grey)));
    return std::string(file.begin(), file.end());
}

void PushMouse(Uint32 type, int x, int y, bool leftHeld = false)
{
    SDL_Event event = SdlTest::MouseEvent(type, GameWindowMac::Instance()->GetWindowId(), x, y,
                                          leftHeld ? SDL_BUTTON_LMASK : 0);
    EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

void PushClick(int x, int y)
{
    PushMouse(SDL_MOUSEMOTION, x, y);
    PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
    PushMouse(SDL_MOUSEBUTTONUP, x, y);
}

class WidgetsEndToEndDisplay : public ApplicationTest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        g_Log.clear();
        // The input handler hears the window's messages only when the window exists before it.
        WriteManifest("x/data", ApplicationTest::Manifest(R"(
            <node name="gameid" gameid="widgets"/>
            <node name="basicproperties"/><node name="gametree"/><node name="animtree"/>
            <node name="imagemanager"/><node name="scenemanager"/>
            <node name="datamanager"><Vector id="files"><node file="widgets.xml"/></Vector></node>
            <node name="gamewindow" width="160" height="120" fullscreen="false"/>
            <node name="inputhandler"/>
            <node name="renderer"/>
            <node name="resourcemanager"><Vector id="files"><node file="sections.xml"/></Vector>
                <Vector id="preloadsections"><node section="widgets"/></Vector></node>
            <node name="createscenes"/>
            <node name="activatescene" scene="SCENE_WIDGETS"/>
            <node name="taskmanager" max_fps="100"/>
            <node name="appstartcursor"/>)"));
        m_Root.Write("x/data/sections.xml", R"(<root><Vector id="Sections"><Section name="widgets">
            <Image id="back" file="back.png"/>
            <Image id="button" file="button.png" columncount="4"/>
            <Font id="font" file="font.xml"/>
            </Section></Vector></root>)");
        m_Root.Write("x/data/back.png", SolidPng(GAME_WIDTH, GAME_HEIGHT, 0x40));
        m_Root.Write("x/data/button.png", ButtonPng());
        m_Root.Write("x/data/glyphs.png", SolidPng(8, 8, 0xFF));
        m_Root.Write("x/data/font.xml", R"(<root><Font id="font" lineheight="8">
            <Vector id="chars"><Char c="A" sx="0" sy="0" sw="4" sh="6" width="5"/></Vector>
            <Vector id="layers"><Layer mask="glyphs.png"/></Vector></Font></root>)");
        // Behind the dialog, two buttons of the scene's own, one of them opening the dialog; in
        // it, a plain button bound by its command, a masked one bound by its name, a disabled
        // one, one closing the dialog, and a label from the string table.
        m_Root.Write("x/data/widgets.xml", R"(<root>
            <Node id="properties"><String id="GAME_TITLE">Widgets</String>
                <String id="LABEL_TEXT">AA</String></Node>
            <Node id="scenes"><WidgetsTestScene id="SCENE_WIDGETS" background="back" section="widgets">
                <Vector id="scenecomponents">
                    <Button name="BUTTON_BEHIND" command="CMD_BEHIND" x="130" y="100"
                        image="button" section="widgets"/>
                    <Button name="BUTTON_OPEN" command="CMD_OPEN" x="130" y="10"
                        image="button" section="widgets"/>
                </Vector></WidgetsTestScene></Node>
            <Node id="dialogs"><WidgetsTestDialog id="DIALOG_WIDGETS" x="20" y="20" width="100" height="60"
                movable="true"><Vector id="components">
                    <Button name="BUTTON_OK" command="CMD_OK" x="10" y="10" image="button" section="widgets"/>
                    <Button name="BUTTON_YES" x="40" y="10" image="button" section="widgets"
                        hitmaskthreshold="0.5"/>
                    <Button name="BUTTON_OFF" x="70" y="10" image="button" section="widgets" enabled="false"/>
                    <Button name="BUTTON_CLOSE" command="CMD_CLOSE" x="10" y="25" image="button"
                        section="widgets"/>
                    <Label name="LABEL" textid="LABEL_TEXT" font="font" section="widgets" color0="#FFFFFF00"
                        x="10" y="40" width="80" height="10" wrapstyle="autowidth"/>
                </Vector></WidgetsTestDialog></Node></root>)");
    }
    void TearDown() override
    {
        g_Log.clear();
        Fixture::TearDown();
    }

    /// Runs the game through the steps, one per frame.
    void Play(std::vector<Step> steps)
    {
        // Each run ends by clearing the running flag and leaves the data folder current.
        Application::g_ApplicationRunning = true;
        ASSERT_TRUE(SetWorkPath(m_Root / "x/y"));
        std::size_t const count = steps.size();
        SmartPtr<FrameScript> const script(new FrameScript(std::move(steps)));
        {
            SmartPtr<Application> const app = new WidgetsGame("properties/application.xml", script);
            app->Run();
            EXPECT_EQ(app->GetExitCode(), 0);
        }
        EXPECT_EQ(script->StepsRun(), count) << "the game ended early";
        EXPECT_TRUE(ApplicationTest::g_Boxes.empty()) << ApplicationTest::g_Boxes.front();
    }

    /// The commands that the scene and the dialog received, in order.
    static std::vector<std::string> Commands()
    {
        std::vector<std::string> commands;
        for (std::string const& entry : g_Log)
            if (entry.find(".command ") != std::string::npos)
                commands.push_back(entry);
        return commands;
    }
    static Scene* CurrentScene() { return SceneManager::g_Instance->GetCurrentMainScene(); }
    /// Opens the dialog in the current scene, as a scene opens its dialogs.
    static void OpenDialog()
    {
        Scene* const scene = CurrentScene();
        ASSERT_NE(scene, nullptr);
        Dialog* const dialog = scene->ConstructDialog("DIALOG_WIDGETS");
        ASSERT_NE(dialog, nullptr);
        scene->ActivateDialog(dialog);
    }
};

} // namespace

TEST_F(WidgetsEndToEndDisplay, AClickedButtonShowsItsStatesAndSendsItsCommand)
{
    // The button's opaque middle in the window: dialog (20, 20) + button (10, 10) + (8, 5).
    int const x = 38;
    int const y = 35;
    Play({
        [](Frame const&) { OpenDialog(); },
        [&](Frame const& frame) {
            EXPECT_EQ(frame.At(x, y), NORMAL);
            EXPECT_EQ(frame.At(2, 2), GREY) << "the scene's background";
            EXPECT_EQ(frame.At(x + 60, y), DISABLED);
            // The label's "AA" in its layer colour: glyphs 4 wide advancing 5, from (30, 60).
            EXPECT_EQ(frame.At(31, 62), YELLOW);
            EXPECT_EQ(frame.At(34, 62), GREY) << "between the letters";
            EXPECT_EQ(frame.At(36, 62), YELLOW);
            EXPECT_EQ(frame.At(40, 62), GREY) << "after the text";
            PushMouse(SDL_MOUSEMOTION, x, y);
        },
        [&](Frame const& frame) {
            EXPECT_EQ(frame.At(x, y), LIT);
            PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        },
        [&](Frame const& frame) {
            EXPECT_EQ(frame.At(x, y), PRESSED);
            EXPECT_TRUE(Commands().empty());
            PushMouse(SDL_MOUSEBUTTONUP, x, y);
        },
        [&](Frame const& frame) {
            EXPECT_EQ(Commands(), std::vector<std::string>{"DIALOG_WIDGETS.command CMD_OK"});
            EXPECT_EQ(frame.At(x, y), NORMAL) << "dark until the pointer moves again";
        },
    });
}

TEST_F(WidgetsEndToEndDisplay, ANamelessCommandIsTheNodeNameAndOnlyLiveOpaquePixelsAreHit)
{
    // Window positions of the buttons' opaque middles and clear right edges.
    int const y = 35;
    int const okEdge = 20 + 10 + FRAME_WIDTH - 2;
    int const yesMiddle = 20 + 40 + 8;
    int const yesEdge = 20 + 40 + FRAME_WIDTH - 2;
    int const offMiddle = 20 + 70 + 8;
    Play({
        [](Frame const&) { OpenDialog(); },
        [&](Frame const&) {
            PushClick(yesEdge, y);
            PushClick(offMiddle, y);
        },
        [&](Frame const&) {
            EXPECT_TRUE(Commands().empty()) << "neither the masked button's clear edge nor a disabled button";
            PushClick(yesMiddle, y);
        },
        [&](Frame const&) {
            EXPECT_EQ(Commands(), std::vector<std::string>{"DIALOG_WIDGETS.command BUTTON_YES"});
            g_Log.clear();
            PushClick(okEdge, y);
        },
        [&](Frame const&) {
            EXPECT_EQ(Commands(), std::vector<std::string>{"DIALOG_WIDGETS.command CMD_OK"})
                << "without a mask threshold the whole frame is hit";
        },
    });
}

TEST_F(WidgetsEndToEndDisplay, WhileTheDialogIsShownNothingBehindItGetsInput)
{
    // The scene's button, outside the dialog.
    int const x = 138;
    int const y = 105;
    Play({
        [&](Frame const&) { PushClick(x, y); },
        [&](Frame const&) {
            EXPECT_EQ(Commands(), std::vector<std::string>{"SCENE_WIDGETS.command CMD_BEHIND"})
                << "without the dialog the scene's button is reached";
            g_Log.clear();
            OpenDialog();
        },
        [&](Frame const&) {
            PushMouse(SDL_MOUSEMOTION, x, y);
            PushMouse(SDL_MOUSEBUTTONDOWN, x, y);
        },
        [&](Frame const& frame) {
            EXPECT_EQ(frame.At(x, y), NORMAL) << "neither lit nor pressed";
            PushMouse(SDL_MOUSEBUTTONUP, x, y);
        },
        [&](Frame const&) { EXPECT_TRUE(Commands().empty()); },
    });
}

TEST_F(WidgetsEndToEndDisplay, ADragPastTheThresholdMovesTheDialog)
{
    // Pressed on the dialog's empty area at (100, 50); the pointer passes one point, stops at
    // another and is released there. Whichever move crosses the threshold, the dialog ends
    // up moved by the whole way from the press.
    const struct {
        Point_t<int> via, to;
        bool moves;
    } cases[] = {
        {{3, 3}, {3, 3}, false}, // 18: on the threshold
        {{4, 2}, {10, 6}, true},
        {{-5, 0}, {-15, 25}, true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.to.x << ", " << c.to.y);
        int const dx = c.moves ? c.to.x : 0;
        int const dy = c.moves ? c.to.y : 0;
        Play({
            [](Frame const&) { OpenDialog(); },
            [&](Frame const&) {
                PushMouse(SDL_MOUSEMOTION, 100, 50);
                PushMouse(SDL_MOUSEBUTTONDOWN, 100, 50);
                PushMouse(SDL_MOUSEMOTION, 100 + c.via.x, 50 + c.via.y, true);
                PushMouse(SDL_MOUSEMOTION, 100 + c.to.x, 50 + c.to.y, true);
                PushMouse(SDL_MOUSEBUTTONUP, 100 + c.to.x, 50 + c.to.y);
            },
            [&](Frame const& frame) {
                Dialog const* const dialog = CurrentScene()->GetDialog("DIALOG_WIDGETS");
                ASSERT_NE(dialog, nullptr);
                EXPECT_FLOAT_EQ(dialog->GetX(), 20.0f + dx);
                EXPECT_FLOAT_EQ(dialog->GetY(), 20.0f + dy);
                // The OK button's opaque middle went along and left its old place.
                EXPECT_EQ(frame.At(38 + dx, 35 + dy), NORMAL);
                if (c.moves)
                    EXPECT_EQ(frame.At(34, 31), GREY);
                EXPECT_TRUE(Commands().empty());
            },
        });
    }
}

TEST_F(WidgetsEndToEndDisplay, TwoClicksInOneFrameReachOnlyWhatStillListens)
{
    // The opaque middles of the dialog's close button and of the scene's open button.
    int const closeX = 20 + 10 + 8;
    int const closeY = 20 + 25 + 5;
    int const openX = 130 + 8;
    int const openY = 10 + 5;
    Play({
        [](Frame const&) { OpenDialog(); },
        [&](Frame const&) {
            PushClick(closeX, closeY);
            PushClick(closeX, closeY);
        },
        [&](Frame const&) {
            EXPECT_EQ(Commands(), std::vector<std::string>{"DIALOG_WIDGETS.command CMD_CLOSE"})
                << "the second click finds the dialog closed";
            EXPECT_EQ(CurrentScene()->GetDialog("DIALOG_WIDGETS"), nullptr);
            g_Log.clear();
            PushClick(openX, openY);
            PushClick(openX, openY);
        },
        [&](Frame const&) {
            EXPECT_EQ(Commands(), std::vector<std::string>{"SCENE_WIDGETS.command CMD_OPEN"})
                << "the second click finds the button under the dialog";
            EXPECT_NE(CurrentScene()->GetDialog("DIALOG_WIDGETS"), nullptr);
        },
    });
}
