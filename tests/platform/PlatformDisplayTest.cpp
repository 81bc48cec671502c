/*
 * Exercises Platform against a live display through SDL: clipboard, display measures, key
 * translation, modifier state and the system message box. The fixture brings video up, empties the
 * event queue and installs a box handler that fails the test, then undoes this afterwards. Two
 * tests on measuring the display run without the fixture, because they check that SDL's video
 * state is left as it was found. The last test shows a real box on the main thread while a second
 * thread ends it.
 */
#include "engine/core/Platform.h"
#include "tests/platform/ScopedVariable.h"
#include "tests/platform/UnansweredBox.h"
#include "tests/platform/XServer.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <functional>
#include <iterator>
#include <thread>
#include <vector>

using Orv2::Platform;

namespace {

// Holds SDL's video (and with it the event queue) for one test, and makes sure
// no message box can wait for a button nobody presses.
class PlatformDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        // Installed before video starts, so that a box raised during the start is reported too.
        // Returning the default button lets the code that asked carry on instead of waiting.
        Platform::SetMessageBoxHandler([](Platform::MessageBoxRequest const& request) {
            ADD_FAILURE() << "unexpected message box: " << request.caption << " / " << request.text;
            return request.defaultButton;
        });
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // Set only once the start has succeeded, so TearDown gives back only what was taken. SDL
        // counts starts and stops, and an unmatched stop could end video that someone else holds.
        m_VideoUp = true;
        // Starting video can queue events of its own; they are drained so that tests which count
        // events begin with an empty queue.
        while (Platform::DispatchOneSystemEvent()) {
        }
    }
    void TearDown() override
    {
        Platform::SetSystemEventHandler(nullptr);
        Platform::SetMessageBoxHandler(nullptr);
        if (m_VideoUp)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    bool m_VideoUp = false;
};

TEST_F(PlatformDisplay, ClipboardRoundTripsUTF8)
{
    // Mixes characters of one, two and three bytes in UTF-8, so a conversion through a narrower
    // character set would show.
    const std::string text = "Grüße 日本 €";
    Platform::SetTextOnClipboard(text);
    EXPECT_EQ(Platform::GetTextFromClipboard().GetBytes(), text);

    Platform::SetTextOnClipboard("second");
    EXPECT_EQ(Platform::GetTextFromClipboard().GetBytes(), "second");
}

TEST_F(PlatformDisplay, DisplayHasASizeAndDepth)
{
    EXPECT_GT(Platform::GetDisplayWidth(), 0);
    EXPECT_GT(Platform::GetDisplayHeight(), 0);
    EXPECT_GE(Platform::GetBitDepth(), 15);
}

TEST(PlatformDisplaySize, IsBothMeasuresAndLeavesVideoAsItFoundIt)
{
    // The state is compared with what was there before and not with zero, since video may already
    // be up when this test runs. Starting the sizes at -1 exposes a call that writes nothing.
    Uint32 const videoBefore = SDL_WasInit(SDL_INIT_VIDEO);
    int width = -1;
    int height = -1;
    Platform::GetDisplaySize(width, height);
    EXPECT_EQ(width, Platform::GetDisplayWidth());
    EXPECT_EQ(height, Platform::GetDisplayHeight());
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), videoBefore);
}

TEST(PlatformDisplayConnection, HeldItOutlastsMeasuresAndReleasedItLeavesVideoAsItFoundIt)
{
    Uint32 const videoBefore = SDL_WasInit(SDL_INIT_VIDEO);
    Platform::HoldDisplayConnection(true);
    // Holding twice and releasing once must bring video back to its earlier state, so holds do not
    // add up.
    Platform::HoldDisplayConnection(true);
    int width = -1;
    int height = -1;
    Platform::GetDisplaySize(width, height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    // Measuring may start and stop video for itself, but it must not end a connection that is
    // being held.
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    Platform::HoldDisplayConnection(false);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), videoBefore);
    // Releasing again must not take down video someone else brought up.
    Platform::HoldDisplayConnection(false);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), videoBefore);
}

// Filled by the handler below, which captures nothing and so needs a place outside the test. It
// outlives the test and is cleared before use.
std::vector<Orv2::eSysKey> g_PumpedKeys;

TEST_F(PlatformDisplay, PumpedKeyEventsTranslateIntoEngineKeys)
{
    const struct { SDL_Keycode key; Orv2::eSysKey expected; } cases[] = {
        {SDLK_RETURN, Orv2::SYSKEY_RETURN}, {SDLK_ESCAPE, Orv2::SYSKEY_ESCAPE},
        {SDLK_LEFT, Orv2::SYSKEY_LEFT},     {SDLK_F1, Orv2::SYSKEY_F1},
        {SDLK_KP_5, Orv2::SYSKEY_NUMPAD5},  {SDLK_a, Orv2::SYSKEY_NONE},
    };
    g_PumpedKeys.clear();
    Platform::SetSystemEventHandler([](void const* sdlEvent) {
        SDL_Event const& event = *static_cast<SDL_Event const*>(sdlEvent);
        // Other events that arrive in between are skipped, so that the recorded keys stay in step
        // with the table.
        if (event.type == SDL_KEYDOWN)
            g_PumpedKeys.push_back(Platform::GetOrvKey(Platform::TranslateScancode(event.key.keysym.scancode)));
    });
    for (const auto& c : cases) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        // The server's keyboard map decides the scancode, as it does for a real key press.
        event.key.keysym.scancode = SDL_GetScancodeFromKey(c.key);
        event.key.keysym.sym = c.key;
        ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
    while (Platform::DispatchOneSystemEvent()) {
    }
    // The letter has no engine key but is still recorded, as SYSKEY_NONE, so six events must give
    // six entries. A wrong count stops the test before the loop reads past the end.
    ASSERT_EQ(g_PumpedKeys.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(g_PumpedKeys[i], cases[i].expected) << SDL_GetKeyName(cases[i].key);
    EXPECT_FALSE(Platform::DispatchOneSystemEvent());
}

TEST_F(PlatformDisplay, ModifierStateFollowsLeftAndRightRules)
{
    using K = Orv2::eSysKey;
    // A side key reports itself and the general key: left Shift gives SHIFT and LSHIFT, and the
    // other ten tested keys must be up. The last row holds both GUI keys and Caps Lock, and none
    // of the tested keys may report down.
    const struct { SDL_Keymod state; std::vector<K> down; } cases[] = {
        {KMOD_LSHIFT, {Orv2::SYSKEY_SHIFT, Orv2::SYSKEY_LSHIFT}},
        {KMOD_RSHIFT, {Orv2::SYSKEY_SHIFT, Orv2::SYSKEY_RSHIFT}},
        {KMOD_RCTRL, {Orv2::SYSKEY_CONTROL, Orv2::SYSKEY_RCONTROL}},
        {KMOD_LALT, {Orv2::SYSKEY_OPTION, Orv2::SYSKEY_LOPTION}},
        {static_cast<SDL_Keymod>(KMOD_LGUI | KMOD_RGUI | KMOD_CAPS), {}},
    };
    const K tested[] = {Orv2::SYSKEY_SHIFT,    Orv2::SYSKEY_LSHIFT,   Orv2::SYSKEY_RSHIFT,
                        Orv2::SYSKEY_CONTROL,  Orv2::SYSKEY_LCONTROL, Orv2::SYSKEY_RCONTROL,
                        Orv2::SYSKEY_OPTION,   Orv2::SYSKEY_LOPTION,  Orv2::SYSKEY_ROPTION,
                        Orv2::SYSKEY_COMMAND,  Orv2::SYSKEY_CAPSLOCK, Orv2::SYSKEY_RETURN};
    for (const auto& c : cases) {
        SDL_SetModState(c.state);
        for (const K key : tested) {
            const bool expected = std::find(c.down.begin(), c.down.end(), key) != c.down.end();
            EXPECT_EQ(Platform::IsKeyDown(key), expected) << "state " << c.state << " key " << key;
        }
    }
    // SDL keeps one modifier state for the whole process, so it is cleared for the tests that
    // follow.
    SDL_SetModState(KMOD_NONE);
}

bool SDLCatchesTerm()
{
    struct sigaction current {};
    // With a null new action the call only reads the current one. If nothing caught the signal,
    // raising it below would end the test program itself.
    sigaction(SIGTERM, nullptr, &current);
    return current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN;
}

TEST_F(PlatformDisplay, ABoxNobodyAnswersGivesWayToTheEndSignalAndToTheWindowsClose)
{
    SDL_Window* const window = SDL_CreateWindow("Box test", 0, 0, 320, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    SDL_SysWMinfo info;
    // SDL fills the window information only if the structure already states the version it was
    // compiled for.
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window, &info));
    ASSERT_TRUE(SDLCatchesTerm()) << "SDL's handler of the end signal is missing";
    PlatformTest::UnansweredBox const box;
    PlatformTest::ScopedVariable const path("PATH", box.Path().c_str());
    PlatformTest::ScopedVariable const boxes("ORV2_NO_MESSAGEBOX", nullptr);
    PlatformTest::XServer const server;
    ASSERT_TRUE(server.IsOpen());

    const struct {
        char const* what;
        std::function<void()> endTheGame;
    } cases[] = {
        {"the end signal", [] { raise(SIGTERM); }},
        {"the window's close box", [&] { server.AskToClose(info.info.x11.window); }},
    };
    for (auto const& c : cases) {
        // Both threads use this flag while they run, hence the atomic. The plain bool below is
        // read by the main thread only after the join.
        std::atomic<bool> answered{false};
        bool takenDown = false;
        std::thread game([&] {
            // Once the box's process has stayed up a moment, the game is asked to end.
            pid_t last = 0;
            int seen = 0;
            for (int polls = 0; polls < 200 && seen < 2 && !answered; ++polls) {
                std::vector<pid_t> const children = PlatformTest::ChildrenOf(getpid());
                pid_t const child = children.size() == 1 ? children[0] : 0;
                // Counts polls in a row that find the same single child. A first sighting gives 1
                // and the same process 50 ms later gives 2, which ends the wait; another process
                // starts again at 1, and none or several at 0. After 200 polls, about ten seconds,
                // the end is asked for regardless.
                seen = child && child == last ? seen + 1 : (child ? 1 : 0);
                last = child;
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
            c.endTheGame();
            // A box that stays would hold the test for its minute: it is taken down instead.
            for (int polls = 0; polls < 100 && !answered; ++polls)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!answered) {
                // Killing the child also makes the box return, so this flag is what turns such a
                // return into a failure.
                takenDown = true;
                for (pid_t const child : PlatformTest::ChildrenOf(getpid()))
                    kill(child, SIGKILL);
            }
        });
        Platform::MessageBoxRequest request;
        request.caption = "Data error";
        request.text = "A dialog's template is missing.";
        request.buttons = {"OK"};
        const int pressed = Platform::ShowSystemMessageBox(request);
        // Stops the polling loops of the other thread, so the join does not wait out their full
        // time.
        answered = true;
        game.join();
        EXPECT_FALSE(takenDown) << c.what << ": the box stayed";
        EXPECT_EQ(pressed, -1) << c.what << ": closed, not answered";
        // The quit itself is left for the main loop.
        SDL_PumpEvents();
        // Peeking without a buffer counts the quit events and leaves them queued; there must be
        // exactly one.
        EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT), 1) << c.what;
        // The next case must begin without this quit, or its own count would be wrong.
        SDL_FlushEvent(SDL_QUIT);
    }
    SDL_DestroyWindow(window);
}

} // namespace
