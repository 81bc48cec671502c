/*
 * Drives the real game window through SDL on an X server and checks the messages, geometry, focus
 * and OpenGL context that result. The fixture opens a window for each test and attaches a Recorder
 * to its message handler; tests queue SDL events, dispatch them with Pump and then read what the
 * recorder kept. Nothing arrives before a Pump, and changes that the server has to answer need
 * Settle instead. Some tests also open their own connection to the server, to see the window from
 * outside or to move its focus. One test starts directly in full screen without the fixture, and
 * the last sends clicks through a tree of input nodes.
 */
#include "engine/core/Platform.h"
#include "engine/framework/Application.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindowMac.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/MouseCursorCounter.h"
#include "tests/framework/SdlEvents.h"
#include "tests/graphics/KeepDriverLoaded.h"
#include "tests/platform/XServer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using Orv2::GameWindow;
using Orv2::GameWindowMac;
using Orv2::Message;
using Orv2::Platform;

namespace {

// The size of the game's own coordinate space and of the window when not in full screen, where one
// window pixel is one game unit.
constexpr int GAME_WIDTH = 640;
constexpr int GAME_HEIGHT = 480;

// Keeps the window's messages in order of arrival. They pile up over several pumps, so a test
// clears the list before the part it wants to check.
class Recorder : public Orv2::iMessageListener {
public:
    void ProcessMessage(Message const& message) override
    {
        // The X server adds focus changes and pointer moves of its own; the tests
        // look at what they pushed.
        if ((message.id != Orv2::MSG_FOCUS_CHANGED || keepFocus) && (message.id != Orv2::MSG_MOUSE_MOVE || keepMoves))
            messages.push_back(message);
    }
    // Lets a test compare number and order of the messages in one assertion, before it reads the
    // data of single ones.
    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (Message const& message : messages)
            ids.push_back(message.id);
        return ids;
    }
    // The caller names the data type by choosing the accessor, so tests assert on Ids first to be
    // sure that message i is a mouse message.
    Orv2::MouseMessageData const& MouseAt(std::size_t i) const
    {
        return *messages.at(i).GetData<Orv2::MouseMessageData>();
    }
    Orv2::KeyboardMessageData const& KeyAt(std::size_t i) const
    {
        return *messages.at(i).GetData<Orv2::KeyboardMessageData>();
    }
    bool BoolAt(std::size_t i) const { return messages.at(i).GetData<Orv2::TemplateMessageData<bool>>()->value; }

    std::vector<Message> messages;
    // Off by default; a test about focus or pointer moves switches the matching flag on before it
    // pushes its events.
    bool keepFocus = false;
    bool keepMoves = false;
};

// Asks the driver behind the context what it is, without an OpenGL header.
std::string GLVersion()
{
    using GetString = unsigned char const* (*)(unsigned int);
    // SDL looks the function up at run time. Both this and the call need a current context.
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int GL_VERSION_NAME = 0x1F02;
    unsigned char const* version = getString ? getString(GL_VERSION_NAME) : nullptr;
    // An empty string stands for no function or no answer from the driver, which callers test for.
    return version ? reinterpret_cast<char const*>(version) : "";
}

/// The X window behind the game window, as the tests' own connection sees it.
Window ServerWindowOf(GameWindowMac const* window)
{
    SDL_SysWMinfo info;
    // SDL reads the version from the structure before filling it, and the query fails if it is not
    // set.
    SDL_VERSION(&info.version);
    SDL_Window* const shown = SDL_GetWindowFromID(window->GetWindowId());
    // Gives 0, which is no valid X window, if the game window is gone or SDL runs on something
    // other than X11.
    if (!shown || !SDL_GetWindowWMInfo(shown, &info) || info.subsystem != SDL_SYSWM_X11)
        return 0;
    return info.info.x11.window;
}

// Opens a windowed game window before each test and removes it afterwards, so no test inherits the
// mode, focus or messages of another.
class GameWindowDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        // A message box would wait for a click that nobody makes. Here it fails the test and
        // answers with its default button, so the code that asked can carry on.
        Platform::SetMessageBoxHandler([](Platform::MessageBoxRequest const& request) {
            ADD_FAILURE() << "unexpected message box: " << request.caption << " / " << request.text;
            return request.defaultButton;
        });
        Orv2::Application::g_ApplicationRunning = true;
        // The two flags ask for a windowed start and allow windowed mode; the full-screen start
        // test at the end passes the opposite pair.
        GameWindow::CreateInstance("Display test", GAME_WIDTH, GAME_HEIGHT, false, true, nullptr);
        m_Window = GameWindowMac::Instance();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use
        // m_Window unchecked. TearDown still runs.
        ASSERT_NE(m_Window, nullptr);
        ASSERT_NE(m_Window->GetContext(), nullptr) << "no window or no OpenGL context";
        GraphicsTest::KeepDriverLoaded();
        // Dispatches the events of opening the window before the recorder listens, so each test
        // starts with an empty list.
        Pump();
        m_Window->GetMessageHandler().AddMessageListener(&m_Recorder);
    }
    void TearDown() override
    {
        // The click test removes its handler itself, but an assertion that fails there returns
        // early and leaves the handler to this call.
        Orv2::InputHandler::RemoveInstance();
        GameWindow::RemoveInstance();
        Platform::SetMessageBoxHandler(nullptr);
        // The quit test sets this to false; later tests must not find the application stopped.
        Orv2::Application::g_ApplicationRunning = true;
    }

    // Dispatches events until none is left. Handlers run inside this call, so their effects can be
    // checked right after it.
    static void Pump()
    {
        while (Platform::DispatchOneSystemEvent()) {
        }
    }
    // A mode switch makes the server answer a little later.
    static void Settle()
    {
        // The first pump handles what is already queued, the wait of 50 ms gives the server time
        // to answer, and the second pump takes in the answers.
        Pump();
        SDL_Delay(50);
        Pump();
    }
    void Push(SDL_Event event)
    {
        // SDL returns 1 for a queued event, 0 for a filtered one and a negative number for an
        // error, so a dropped event fails here and not as a missing message later.
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    // Takes window pixels, not game units. The two agree only while the picture is unscaled and
    // fills the window.
    void PushMouse(Uint32 type, int x, int y, Uint8 clicks = 1)
    {
        Push(SdlTest::MouseEvent(type, m_Window->GetWindowId(), x, y, 0, clicks));
    }
    void PushKey(SDL_Keycode key, Uint16 mod)
    {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = m_Window->GetWindowId();
        event.key.state = SDL_PRESSED;
        // The server's keyboard map decides the scancode, as it does for a real key press.
        event.key.keysym.scancode = SDL_GetScancodeFromKey(key);
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        Push(event);
    }
    void PushWindowEvent(Uint8 windowEvent)
    {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = m_Window->GetWindowId();
        event.window.event = windowEvent;
        Push(event);
    }

    GameWindowMac* m_Window = nullptr;
    Recorder m_Recorder;
};

TEST_F(GameWindowDisplay, OpensWindowedWithACurrentOpenGLContext)
{
    EXPECT_EQ(SDL_GL_GetCurrentContext(), m_Window->GetContext());
    EXPECT_TRUE(m_Window->MakeContextCurrent());
    int doubleBuffered = 0;
    SDL_GL_GetAttribute(SDL_GL_DOUBLEBUFFER, &doubleBuffered);
    EXPECT_EQ(doubleBuffered, 1);
    // Either would keep Mesa's software rasteriser from filling sprites as plain rectangles.
    int depthBits = -1;
    int stencilBits = -1;
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depthBits);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencilBits);
    EXPECT_EQ(depthBits, 0);
    EXPECT_EQ(stencilBits, 0);
    const std::string version = GLVersion();
    // Compared as text, character by character: "4.5" passes on its first digit.
    EXPECT_GE(version, "2.1") << "OpenGL " << version;

    EXPECT_FALSE(m_Window->IsFullscreen());
    EXPECT_TRUE(m_Window->IsWindowedAllowed());
    EXPECT_EQ(m_Window->GetTitle(), "Display test");
    SDL_Window* window = SDL_GetWindowFromID(m_Window->GetWindowId());
    ASSERT_NE(window, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, GAME_WIDTH);
    EXPECT_EQ(height, GAME_HEIGHT);
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Display test");
    const Orv2::Rectangle_t<int> viewport = m_Window->GetViewport();
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(viewport.width, GAME_WIDTH);
    EXPECT_EQ(viewport.height, GAME_HEIGHT);
    m_Window->SwapBuffers();
}

TEST_F(GameWindowDisplay, TheCursorFollowsTheSelectedKindFrameAfterFrame)
{
    m_Window->ResetCursorToSelectedType();
    // SDL hands out the active cursor by pointer, so comparing pointers shows whether it was
    // switched.
    SDL_Cursor* const arrow = SDL_GetCursor();
    Orv2::SmartPtr<Orv2::BaseObject> const user(new Orv2::BaseObject);
    Orv2::MouseCursorCounter beam(Orv2::CURSOR_IBEAM);
    beam.SetUser(user);
    beam.SetUsed(true);
    m_Window->ResetCursorToSelectedType();
    SDL_Cursor* const ibeam = SDL_GetCursor();
    EXPECT_NE(ibeam, arrow);
    // With the selection unchanged, a further call must leave the same cursor in place.
    m_Window->ResetCursorToSelectedType();
    EXPECT_EQ(SDL_GetCursor(), ibeam);
    beam.SetUsed(false);
    m_Window->ResetCursorToSelectedType();
    EXPECT_EQ(SDL_GetCursor(), arrow);
    beam.SetUsed(true);
    m_Window->ResetCursorToSelectedType();
    // Choosing the beam again has to bring back the same cursor object as the first time.
    EXPECT_EQ(SDL_GetCursor(), ibeam);
    beam.SetUsed(false);
}

TEST_F(GameWindowDisplay, PushedMouseEventsArriveInGameCoordinates)
{
    // The recorder drops pointer moves unless asked to keep them.
    m_Recorder.keepMoves = true;
    PushMouse(SDL_MOUSEMOTION, 0, 0);
    PushMouse(SDL_MOUSEMOTION, GAME_WIDTH, GAME_HEIGHT);
    // One pixel outside on the left; the window reports it as -1 rather than moving it to the
    // edge.
    PushMouse(SDL_MOUSEMOTION, -1, 7);
    PushMouse(SDL_MOUSEBUTTONDOWN, 12, 34, 2);
    PushMouse(SDL_MOUSEBUTTONUP, 12, 34, 2);
    Pump();
    // Three moves (1), then the left button down (2) and up (3), in the order they were pushed.
    ASSERT_EQ(m_Recorder.Ids(), (std::vector<int>{1, 1, 1, 2, 3}));
    const struct { float x, y; } expected[] = {{0, 0}, {GAME_WIDTH, GAME_HEIGHT}, {-1, 7}, {12, 34}, {12, 34}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_FLOAT_EQ(m_Recorder.MouseAt(i).x, expected[i].x) << i;
        EXPECT_FLOAT_EQ(m_Recorder.MouseAt(i).y, expected[i].y) << i;
    }
    // Follows from the click count of 2 in the pushed event.
    EXPECT_TRUE(m_Recorder.MouseAt(3).doubleClick);
    EXPECT_EQ(m_Recorder.MouseAt(3).state.GetValue(), Orv2::MOUSE_LEFT);
}

TEST_F(GameWindowDisplay, FullScreenCoversTheScreenWithoutAWindowManagerAndLeavingItGivesTheWindowBack)
{
    PlatformTest::XServer const server;
    ASSERT_TRUE(server.IsOpen());
    Window const shown = ServerWindowOf(m_Window);
    ASSERT_NE(shown, 0u);
    // Kept so that the end of the test can check that the window returns to the same place, not
    // just to the same size.
    PlatformTest::XServer::Geometry const windowed = server.GeometryOf(shown);
    ASSERT_EQ(windowed.width, GAME_WIDTH);
    m_Window->SetFullscreenTo(true);
    Settle();
    ASSERT_TRUE(m_Window->IsFullscreen());

    // No window manager runs on the tests' server, yet the window covers the screen: the
    // picture is scaled as large as it fits, centred, and the mouse is taken back through
    // the letterbox.
    PlatformTest::XServer::Geometry const screen = server.Screen();
    PlatformTest::XServer::Geometry const full = server.GeometryOf(shown);
    EXPECT_EQ(full.x, 0);
    EXPECT_EQ(full.y, 0);
    EXPECT_EQ(full.width, screen.width);
    EXPECT_EQ(full.height, screen.height);
    // The smaller ratio is the largest scale at which the whole picture fits. On a 1600 by 960
    // screen the ratios are 2.5 and 2, so the picture is 1280 by 960 and starts at left = (1600 -
    // 1280) / 2 = 160, top = 0.
    const float scale = std::min(float(screen.width) / GAME_WIDTH, float(screen.height) / GAME_HEIGHT);
    // At a scale of 1 the checks below could not tell a scaled picture from an unscaled one.
    ASSERT_GT(scale, 1.0f) << "the tests' screen is larger than the game";
    const int left = int((screen.width - GAME_WIDTH * scale) / 2);
    const int top = int((screen.height - GAME_HEIGHT * scale) / 2);
    const int right = left + int(GAME_WIDTH * scale);
    const int bottom = top + int(GAME_HEIGHT * scale);
    Orv2::Rectangle_t<int> viewport = m_Window->GetViewport();
    EXPECT_EQ(viewport.x, left);
    EXPECT_EQ(viewport.y, top);
    EXPECT_EQ(viewport.width, right - left);
    EXPECT_EQ(viewport.height, bottom - top);

    m_Recorder.keepMoves = true;
    // Switching to full screen sends a message of its own, which would upset the count below.
    m_Recorder.messages.clear();
    PushMouse(SDL_MOUSEMOTION, left, top);
    PushMouse(SDL_MOUSEMOTION, right, bottom);
    PushMouse(SDL_MOUSEMOTION, left - 1, top + int(scale * 10));
    PushMouse(SDL_MOUSEMOTION, screen.width + 5, screen.height + 5);
    Pump();
    ASSERT_EQ(m_Recorder.Ids(), (std::vector<int>{1, 1, 1, 1}));
    // Points outside the picture are held at its borders: -1 on the left, the game's size on the
    // right and at the bottom. At a scale of 2, one pixel left of the picture would be -0.5 by
    // division alone, yet -1 is expected.
    const struct { float x, y; } expected[] = {
        {0, 0}, {GAME_WIDTH, GAME_HEIGHT}, {-1, 10}, {GAME_WIDTH, GAME_HEIGHT}};
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_NEAR(m_Recorder.MouseAt(i).x, expected[i].x, 0.01f) << i;
        EXPECT_NEAR(m_Recorder.MouseAt(i).y, expected[i].y, 0.01f) << i;
    }

    // A window manager sizes the window when it gets round to it: the view follows the
    // size the server reports.
    server.Place(shown, {0, 0, GAME_WIDTH * 2, GAME_HEIGHT});
    Settle();
    viewport = m_Window->GetViewport();
    // The window is now 1280 by 480. The ratios are 2 and 1, so the picture stays at 640 by 480
    // and is centred at (1280 - 640) / 2 = 320.
    EXPECT_EQ(viewport.x, GAME_WIDTH / 2);
    EXPECT_EQ(viewport.y, 0);
    EXPECT_EQ(viewport.width, GAME_WIDTH);
    EXPECT_EQ(viewport.height, GAME_HEIGHT);

    m_Window->SetFullscreenTo(false);
    Settle();
    ASSERT_FALSE(m_Window->IsFullscreen());
    PlatformTest::XServer::Geometry const back = server.GeometryOf(shown);
    EXPECT_EQ(back.x, windowed.x);
    EXPECT_EQ(back.y, windowed.y);
    EXPECT_EQ(back.width, GAME_WIDTH);
    EXPECT_EQ(back.height, GAME_HEIGHT);
    viewport = m_Window->GetViewport();
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(viewport.y, 0);
    EXPECT_EQ(viewport.width, GAME_WIDTH);
    EXPECT_EQ(viewport.height, GAME_HEIGHT);
    m_Recorder.messages.clear();
    PushMouse(SDL_MOUSEMOTION, 12, 34);
    Pump();
    ASSERT_EQ(m_Recorder.Ids(), (std::vector<int>{1}));
    // Back in the window the scale and the offset are gone, so pixels are game units again.
    EXPECT_FLOAT_EQ(m_Recorder.MouseAt(0).x, 12);
    EXPECT_FLOAT_EQ(m_Recorder.MouseAt(0).y, 34);
}

TEST_F(GameWindowDisplay, KeysShortcutsAndTypedText)
{
    PushKey(SDLK_p, KMOD_LCTRL);
    PushKey(SDLK_p, KMOD_NONE);
    PushKey(SDLK_ESCAPE, KMOD_NONE); // windowed: only the key
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = m_Window->GetWindowId();
    // The two bytes C3 A9 are the UTF-8 form of one character: 3 * 64 + 0x29 = 0xE9. It has to
    // arrive as a single message.
    std::strcpy(text.text.text, "h\xC3\xA9");
    Push(text);
    Pump();
    // Ctrl+P gives its key message and 0x601, plain P and Escape only a key message each (0x102),
    // and the text one message per character (0x105).
    ASSERT_EQ(m_Recorder.Ids(), (std::vector<int>{0x102, 0x601, 0x102, 0x102, 0x105, 0x105}));
    EXPECT_EQ(m_Recorder.KeyAt(0).code, unsigned('p'));
    EXPECT_EQ(m_Recorder.KeyAt(3).type, Orv2::SYSKEY_ESCAPE);
    EXPECT_EQ(m_Recorder.KeyAt(4).code, unsigned('h'));
    EXPECT_EQ(m_Recorder.KeyAt(5).code, 0xE9u);
    EXPECT_FALSE(m_Window->IsFullscreen());

    m_Window->SetFullscreenTo(true);
    Settle();
    m_Recorder.messages.clear();
    PushKey(SDLK_ESCAPE, KMOD_NONE);
    Pump();
    // In full screen, Escape still arrives as a key, and then the window leaves the mode and
    // reports it with 0x202, whose value is false.
    ASSERT_EQ(m_Recorder.Ids(), (std::vector<int>{0x102, 0x202}));
    EXPECT_FALSE(m_Recorder.BoolAt(1));
    EXPECT_FALSE(m_Window->IsFullscreen());
}

TEST_F(GameWindowDisplay, FullScreenSwitchesKeepTheOneContext)
{
    // Textures and buffers belong to the context they were made in, so a mode switch that replaced
    // it would lose them.
    void* const context = SDL_GL_GetCurrentContext();
    ASSERT_EQ(context, m_Window->GetContext());
    SDL_Window* window = SDL_GetWindowFromID(m_Window->GetWindowId());
    const bool steps[] = {true, false, true, false};
    for (const bool on : steps) {
        m_Window->SetFullscreenTo(on);
        Pump();
        EXPECT_EQ(m_Window->IsFullscreen(), on);
        // This SDL flag has more than one bit set, so the masked value is compared with the whole
        // flag; a test for non-zero would accept a part of it.
        EXPECT_EQ((SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP, on);
        EXPECT_EQ(SDL_GL_GetCurrentContext(), context);
        EXPECT_EQ(m_Window->GetContext(), context);
        EXPECT_TRUE(m_Window->MakeContextCurrent());
        EXPECT_FALSE(GLVersion().empty());
        m_Window->SwapBuffers();
    }
    m_Window->SetFullscreenTo(false); // already windowed: nothing
    // One message for each of the four real switches and none for the repeated call, in the order
    // of the steps.
    ASSERT_EQ(m_Recorder.Ids(), (std::vector<int>{0x202, 0x202, 0x202, 0x202}));
    for (std::size_t i = 0; i < std::size(steps); ++i)
        EXPECT_EQ(m_Recorder.BoolAt(i), steps[i]);

    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window, &width, &height);
    EXPECT_EQ(width, GAME_WIDTH);
    EXPECT_EQ(height, GAME_HEIGHT);
    EXPECT_FLOAT_EQ(m_Window->GetViewScale().x, 1);
}

TEST_F(GameWindowDisplay, LosingFocusLeavesFullScreenAndClosingQuits)
{
    m_Window->SetFullscreenTo(true);
    Settle();
    m_Recorder.keepFocus = true;
    m_Recorder.messages.clear();
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Pump();
    EXPECT_FALSE(m_Window->IsFullscreen());
    EXPECT_FALSE(m_Window->HasFocus());
    // A lower bound, since the server may add focus changes of its own behind the pushed one.
    ASSERT_GE(m_Recorder.messages.size(), 2u);
    // The order matters: the window leaves full screen first (0x202) and then reports the lost
    // focus (0x206, false).
    EXPECT_EQ(m_Recorder.Ids()[0], 0x202);
    EXPECT_EQ(m_Recorder.Ids()[1], 0x206);
    EXPECT_FALSE(m_Recorder.BoolAt(1));

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Pump();
    // Closing only clears the flag; the window itself stays until TearDown removes it.
    EXPECT_FALSE(Orv2::Application::g_ApplicationRunning);
}

TEST_F(GameWindowDisplay, TheClickThatBringsTheFocusBackReachesTheGame)
{
    PlatformTest::XServer const server;
    ASSERT_TRUE(server.IsOpen());
    Window const shown = ServerWindowOf(m_Window);
    ASSERT_NE(shown, 0u);
    // The focus is moved through the server and not by a pushed event, so the window goes through
    // a real loss and return of focus.
    server.FocusAway(shown);
    Settle();
    ASSERT_FALSE(m_Window->HasFocus()) << "the server's focus change reached the game";
    m_Recorder.messages.clear();

    server.ClickToFocus(shown, GAME_WIDTH / 2, GAME_HEIGHT / 2);
    Settle();
    EXPECT_TRUE(m_Window->HasFocus());
    // The focus message is filtered out by the recorder, so just the press and the release remain.
    // Neither may be swallowed as the click that merely woke the window.
    ASSERT_EQ(m_Recorder.Ids(), (std::vector<int>{Orv2::MSG_MOUSE_LEFT_DOWN, Orv2::MSG_MOUSE_LEFT_UP}))
        << "the click that focused the window was dropped";
    EXPECT_FLOAT_EQ(m_Recorder.MouseAt(0).x, GAME_WIDTH / 2);
    EXPECT_FLOAT_EQ(m_Recorder.MouseAt(0).y, GAME_HEIGHT / 2);
}

TEST_F(GameWindowDisplay, OpeningAnAddressLeavesFullScreenFirst)
{
    m_Window->SetFullscreenTo(true);
    Settle();
    // Without this the last check would also pass if the window had never entered full screen.
    ASSERT_TRUE(m_Window->IsFullscreen());
    Platform::OpenInBrowser("file:///etc/passwd"); // refused, so no browser starts
    // Full screen is left even though the address is refused.
    EXPECT_FALSE(m_Window->IsFullscreen());
}

// Does without the fixture, whose SetUp would already have opened a windowed instance.
TEST(GameWindowStart, StartsInFullScreenWhenAsked)
{
    GameWindow::CreateInstance("Full screen", GAME_WIDTH, GAME_HEIGHT, true, false, nullptr);
    GameWindowMac* window = GameWindowMac::Instance();
    ASSERT_NE(window, nullptr);
    GraphicsTest::KeepDriverLoaded();
    while (Platform::DispatchOneSystemEvent()) {
    }
    EXPECT_TRUE(window->IsFullscreen());
    EXPECT_FALSE(window->IsWindowedAllowed());
    EXPECT_NE(window->GetContext(), nullptr);
    // Made full screen before it was first shown, with no window manager to size it on showing.
    {
        PlatformTest::XServer const server;
        PlatformTest::XServer::Geometry const screen = server.Screen();
        PlatformTest::XServer::Geometry const shown = server.GeometryOf(ServerWindowOf(window));
        EXPECT_EQ(shown.x, 0);
        EXPECT_EQ(shown.y, 0);
        EXPECT_EQ(shown.width, screen.width);
        EXPECT_EQ(shown.height, screen.height);
        float const scale = std::min(float(screen.width) / GAME_WIDTH, float(screen.height) / GAME_HEIGHT);
        EXPECT_FLOAT_EQ(window->GetViewScale().x, scale);
        // With the width as the tighter side the picture spans the whole screen; otherwise bars
        // remain at the left and right.
        EXPECT_EQ(window->GetViewport().width, int(GAME_WIDTH * scale));
    }
    GameWindow::RemoveInstance();
    // The instance must be gone, so that the next test can create its own.
    EXPECT_EQ(GameWindow::g_Instance, nullptr);
}

// Input nodes over each other: back, then a dialog, then front (drawn last, on top).
class InputNode : public Orv2::GameNode, public Orv2::iInputListener {
public:
    explicit InputNode(std::string const& name) : GameNode(name) {}
    // RTTI records are compared by address. With two base classes the listener part has its own
    // address inside the object, so the cast has to be made here; other requests go to GameNode.
    Orv2::Interface* QueryInterface(Orv2::RTTI const& record) override
    {
        if (&record == &iInputListener::rtti)
            return static_cast<iInputListener*>(this);
        return GameNode::QueryInterface(record);
    }
    // Leads from the listener interface back to the object that implements it.
    Orv2::BaseObject* QueryBaseObject() override { return this; }
    bool OnMouseLeftDown(Orv2::MouseMessageData const& data) override
    {
        // Stores the data, so a test can check both how many clicks came and where. The return
        // value tells whether the click ends here or goes on to the nodes behind.
        clicks.push_back(data);
        return consumes;
    }

    bool consumes = false;
    std::vector<Orv2::MouseMessageData> clicks;
};

TEST_F(GameWindowDisplay, ClicksReachTheTopmostListenerAndStopAtAnExclusiveOne)
{
    auto* tree = new Orv2::GameTree();
    // The tree is held by hand until the Release at the end. It alone holds the three nodes, so
    // their raw pointers are good only until then.
    tree->AddRef();
    auto* back = new InputNode("back");
    auto* dialog = new InputNode("dialog");
    auto* front = new InputNode("front");
    // Linked from back to front: the last child is drawn on top and is asked first.
    Orv2::GameTree::LinkNodeUnder(tree, back);
    Orv2::GameTree::LinkNodeUnder(tree, dialog);
    Orv2::GameTree::LinkNodeUnder(tree, front);
    Orv2::InputHandler* input = Orv2::InputHandler::CreateInstance(tree);

    // The last three numbers are the clicks each node should get. An exclusive dialog still
    // receives the click itself; only the node behind it gets none.
    const struct {
        char const* what;
        bool frontConsumes, dialogExclusive;
        std::size_t front, dialog, back;
    } cases[] = {
        {"front consumes", true, false, 1, 0, 0},
        {"nobody consumes", false, false, 1, 1, 1},
        {"an exclusive dialog hides what lies behind", false, true, 1, 1, 0},
    };
    for (const auto& c : cases) {
        front->consumes = c.frontConsumes;
        dialog->SetExclusive(c.dialogExclusive);
        for (InputNode* node : {back, dialog, front})
            node->clicks.clear();
        // Queued ahead of the click, so the window handles the focus first.
        PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        PushMouse(SDL_MOUSEBUTTONDOWN, 100, 200);
        Pump();
        // Counts are read only after both the pump and the handler's update have run.
        input->OnUpdate(16);
        EXPECT_EQ(front->clicks.size(), c.front) << c.what;
        EXPECT_EQ(dialog->clicks.size(), c.dialog) << c.what;
        EXPECT_EQ(back->clicks.size(), c.back) << c.what;
        // Guards the access to the first click below.
        ASSERT_FALSE(front->clicks.empty());
        EXPECT_FLOAT_EQ(front->clicks[0].x, 100);
        EXPECT_FLOAT_EQ(front->clicks[0].y, 200);
    }
    // The handler was created on this tree, so it goes first, while the tree is still alive.
    Orv2::InputHandler::RemoveInstance();
    tree->Release();
}

} // namespace
