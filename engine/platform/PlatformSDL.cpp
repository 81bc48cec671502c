#include "engine/core/Platform.h"
#include "engine/platform/SDLWindow.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Orv2 {

namespace {

Platform::SystemEventHandler g_SystemEventHandler = nullptr;
Platform::LeaveFullscreenCallback g_LeaveFullscreenCallback = nullptr;
Platform::BrowserHandler g_BrowserHandler = nullptr;
bool g_ClipboardHoldsVideo = false;
bool g_ConnectionHeld = false;
// Static objects are made on the thread that runs main: SDL's events belong to it.
std::thread::id const g_MainThread = std::this_thread::get_id();
constexpr unsigned long BOX_POLL_MS = 20;

// SDL_InitSubSystem counts references, so a query can bring video up and take
// it down again without disturbing a window that holds it.
class ScopedVideo {
public:
    ScopedVideo() : m_Up(SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) {}
    ~ScopedVideo()
    {
        if (m_Up)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    ScopedVideo(ScopedVideo const&) = delete;
    ScopedVideo& operator=(ScopedVideo const&) = delete;

    /// SDL falls back on drivers without a screen; their made-up modes are no display.
    bool HasDisplay() const { return m_Up && SDLWindow::IsOnDisplay(); }

private:
    bool m_Up;
};

// An X11 selection belongs to a window of SDL's video subsystem and vanishes
// with it, so once the clipboard is used, video stays up until SDL_Quit.
bool HoldVideoForClipboard()
{
    if (!g_ClipboardHoldsVideo || !SDL_WasInit(SDL_INIT_VIDEO))
        g_ClipboardHoldsVideo = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return g_ClipboardHoldsVideo;
}

struct SDLFree {
    void operator()(char* text) const { SDL_free(text); }
};

struct ScancodePair {
    SDL_Scancode scancode;
    unsigned int platformKeyCode;
};

// The Mac virtual key codes the engine's key table is written in.
constexpr ScancodePair g_Scancodes[] = {
    {SDL_SCANCODE_A, 0},  {SDL_SCANCODE_S, 1},  {SDL_SCANCODE_D, 2},  {SDL_SCANCODE_F, 3},
    {SDL_SCANCODE_H, 4},  {SDL_SCANCODE_G, 5},  {SDL_SCANCODE_Z, 6},  {SDL_SCANCODE_X, 7},
    {SDL_SCANCODE_C, 8},  {SDL_SCANCODE_V, 9},  {SDL_SCANCODE_NONUSBACKSLASH, 10},
    {SDL_SCANCODE_B, 11}, {SDL_SCANCODE_Q, 12}, {SDL_SCANCODE_W, 13}, {SDL_SCANCODE_E, 14},
    {SDL_SCANCODE_R, 15}, {SDL_SCANCODE_Y, 16}, {SDL_SCANCODE_T, 17},
    {SDL_SCANCODE_1, 18}, {SDL_SCANCODE_2, 19}, {SDL_SCANCODE_3, 20}, {SDL_SCANCODE_4, 21},
    {SDL_SCANCODE_6, 22}, {SDL_SCANCODE_5, 23}, {SDL_SCANCODE_EQUALS, 24},
    {SDL_SCANCODE_9, 25}, {SDL_SCANCODE_7, 26}, {SDL_SCANCODE_MINUS, 27},
    {SDL_SCANCODE_8, 28}, {SDL_SCANCODE_0, 29}, {SDL_SCANCODE_RIGHTBRACKET, 30},
    {SDL_SCANCODE_O, 31}, {SDL_SCANCODE_U, 32}, {SDL_SCANCODE_LEFTBRACKET, 33},
    {SDL_SCANCODE_I, 34}, {SDL_SCANCODE_P, 35}, {SDL_SCANCODE_RETURN, 36},
    {SDL_SCANCODE_L, 37}, {SDL_SCANCODE_J, 38}, {SDL_SCANCODE_APOSTROPHE, 39},
    {SDL_SCANCODE_K, 40}, {SDL_SCANCODE_SEMICOLON, 41}, {SDL_SCANCODE_BACKSLASH, 42},
    {SDL_SCANCODE_NONUSHASH, 42}, {SDL_SCANCODE_COMMA, 43}, {SDL_SCANCODE_SLASH, 44},
    {SDL_SCANCODE_N, 45}, {SDL_SCANCODE_M, 46}, {SDL_SCANCODE_PERIOD, 47},
    {SDL_SCANCODE_TAB, 48}, {SDL_SCANCODE_SPACE, 49}, {SDL_SCANCODE_GRAVE, 50},
    {SDL_SCANCODE_BACKSPACE, 51}, {SDL_SCANCODE_ESCAPE, 53},
    {SDL_SCANCODE_RGUI, 54}, {SDL_SCANCODE_LGUI, 55}, {SDL_SCANCODE_LSHIFT, 56},
    {SDL_SCANCODE_CAPSLOCK, 57}, {SDL_SCANCODE_LALT, 58}, {SDL_SCANCODE_LCTRL, 59},
    {SDL_SCANCODE_RSHIFT, 60}, {SDL_SCANCODE_RALT, 61}, {SDL_SCANCODE_RCTRL, 62},
    {SDL_SCANCODE_F17, 64}, {SDL_SCANCODE_KP_PERIOD, 65}, {SDL_SCANCODE_KP_MULTIPLY, 67},
    {SDL_SCANCODE_KP_PLUS, 69}, {SDL_SCANCODE_NUMLOCKCLEAR, 71}, {SDL_SCANCODE_KP_DIVIDE, 75},
    {SDL_SCANCODE_KP_ENTER, 76}, {SDL_SCANCODE_KP_MINUS, 78}, {SDL_SCANCODE_F18, 79},
    {SDL_SCANCODE_F19, 80}, {SDL_SCANCODE_KP_EQUALS, 81},
    {SDL_SCANCODE_KP_0, 82}, {SDL_SCANCODE_KP_1, 83}, {SDL_SCANCODE_KP_2, 84},
    {SDL_SCANCODE_KP_3, 85}, {SDL_SCANCODE_KP_4, 86}, {SDL_SCANCODE_KP_5, 87},
    {SDL_SCANCODE_KP_6, 88}, {SDL_SCANCODE_KP_7, 89}, {SDL_SCANCODE_F20, 90},
    {SDL_SCANCODE_KP_8, 91}, {SDL_SCANCODE_KP_9, 92},
    {SDL_SCANCODE_F5, 96}, {SDL_SCANCODE_F6, 97}, {SDL_SCANCODE_F7, 98}, {SDL_SCANCODE_F3, 99},
    {SDL_SCANCODE_F8, 100}, {SDL_SCANCODE_F9, 101}, {SDL_SCANCODE_F11, 103},
    {SDL_SCANCODE_F13, 105}, {SDL_SCANCODE_F16, 106}, {SDL_SCANCODE_F14, 107},
    {SDL_SCANCODE_F10, 109}, {SDL_SCANCODE_APPLICATION, 110}, {SDL_SCANCODE_F12, 111},
    {SDL_SCANCODE_F15, 113}, {SDL_SCANCODE_INSERT, 114}, {SDL_SCANCODE_HELP, 114},
    {SDL_SCANCODE_HOME, 115}, {SDL_SCANCODE_PAGEUP, 116}, {SDL_SCANCODE_DELETE, 117},
    {SDL_SCANCODE_F4, 118}, {SDL_SCANCODE_END, 119}, {SDL_SCANCODE_F2, 120},
    {SDL_SCANCODE_PAGEDOWN, 121}, {SDL_SCANCODE_F1, 122},
    {SDL_SCANCODE_LEFT, 123}, {SDL_SCANCODE_RIGHT, 124}, {SDL_SCANCODE_DOWN, 125},
    {SDL_SCANCODE_UP, 126},
};

std::array<unsigned int, SDL_NUM_SCANCODES> MakeScancodeTable()
{
    std::array<unsigned int, SDL_NUM_SCANCODES> table;
    table.fill(Platform::NO_PLATFORM_KEY);
    for (ScancodePair const& pair : g_Scancodes)
        table[pair.scancode] = pair.platformKeyCode;
    return table;
}

bool GetMainDisplayMode(SDL_DisplayMode& mode)
{
    ScopedVideo video;
    return video.HasDisplay() && SDL_GetCurrentDisplayMode(0, &mode) == 0;
}

void WriteOnStandardError(Platform::MessageBoxRequest const& request, int answer)
{
    std::string buttons;
    for (std::string const& button : request.buttons)
        buttons += (buttons.empty() ? "" : ", ") + button;
    std::fprintf(stderr, "Message box: %s\n\t%s\n\tButtons: %s; answered %s\n", request.caption.c_str(),
                 request.text.c_str(), buttons.c_str(),
                 answer >= 0 ? request.buttons[answer].c_str() : "by closing");
}

int AnswerOnStandardError(Platform::MessageBoxRequest const& request)
{
    const int count = static_cast<int>(request.buttons.size());
    const int answer = request.defaultButton >= 0 && request.defaultButton < count ? request.defaultButton : -1;
    WriteOnStandardError(request, answer);
    return answer;
}

bool IsDisplayReachable()
{
    ScopedVideo const video;
    return video.HasDisplay();
}

/// The processes this one started.
std::vector<pid_t> ChildProcesses()
{
    std::vector<pid_t> children;
    pid_t const self = getpid();
    std::error_code error;
    for (auto const& entry : std::filesystem::directory_iterator("/proc", error)) {
        std::string const name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream stat(entry.path() / "stat");
        std::string text;
        std::getline(stat, text);
        // "pid (name) state parent ...", where the name may hold anything.
        std::string::size_type const nameEnd = text.rfind(')');
        if (nameEnd == std::string::npos)
            continue;
        std::istringstream rest(text.substr(nameEnd + 1));
        char state = 0;
        long parent = 0;
        if (rest >> state >> parent && parent == self)
            children.push_back(static_cast<pid_t>(std::stol(name)));
    }
    return children;
}

int NoteQuit(void* quit, SDL_Event* event)
{
    if (event->type == SDL_QUIT)
        static_cast<std::atomic<bool>*>(quit)->store(true);
    return 0;
}

/// A quit waiting in the queue: the main thread takes the window system's events first.
bool IsQuitPending()
{
    if (std::this_thread::get_id() != g_MainThread || !SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_PumpEvents();
    return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0;
}

struct BoxOutcome {
    bool shown = false;
    bool takenDown = false;
    int pressed = -1;
    std::string error;
};

/// SDL shows a box in a process of its own (its X11 box, zenity) and waits for it, deaf to
/// the end signal and to the game window's close box. Shown from a thread of its own, the
/// box is taken down when either asks the game to quit; the quit stays queued for the main
/// loop. The events are pumped only while the box's process is up, when the box's thread
/// waits for it and does nothing else with SDL.
BoxOutcome ShowUntilQuit(SDL_MessageBoxData const& box)
{
    std::vector<pid_t> const earlier = ChildProcesses();
    bool const watching = SDL_WasInit(SDL_INIT_EVENTS) != 0;
    std::atomic<bool> quit{false};
    if (watching)
        SDL_AddEventWatch(&NoteQuit, &quit);
    BoxOutcome outcome;
    std::atomic<bool> done{false};
    std::thread shower([&box, &outcome, &done] {
        outcome.shown = SDL_ShowMessageBox(&box, &outcome.pressed) == 0;
        if (!outcome.shown)
            outcome.error = SDL_GetError();
        // SDL keeps the error text per thread and frees it only for threads of its own.
        SDL_TLSCleanup();
        done = true;
    });
    std::vector<pid_t> boxes;
    while (!done) {
        Platform::Sleep(BOX_POLL_MS);
        std::vector<pid_t> up;
        for (pid_t const child : ChildProcesses()) {
            if (std::find(earlier.begin(), earlier.end(), child) == earlier.end())
                up.push_back(child);
        }
        if (up.empty())
            continue;
        for (pid_t const child : up) {
            if (std::find(boxes.begin(), boxes.end(), child) == boxes.end())
                boxes.push_back(child);
        }
        if (IsQuitPending() || quit) {
            for (pid_t const child : up)
                kill(child, SIGKILL);
            outcome.takenDown = true;
        }
    }
    shower.join();
    // A signal may cut SDL's wait for the box short and leave the box on the screen. Only
    // boxes still among the children: the id of one that SDL waited for may be another's now.
    for (pid_t const child : ChildProcesses()) {
        if (std::find(boxes.begin(), boxes.end(), child) != boxes.end() && kill(child, SIGKILL) == 0)
            waitpid(child, nullptr, 0);
    }
    outcome.takenDown = outcome.takenDown || (!outcome.shown && (quit || IsQuitPending()));
    if (watching)
        SDL_DelEventWatch(&NoteQuit, &quit);
    return outcome;
}

} // namespace

bool Platform::DispatchOneSystemEvent()
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return false;
    SDL_Event event;
    if (!SDL_PollEvent(&event))
        return false;
    if (g_SystemEventHandler)
        g_SystemEventHandler(&event);
    return true;
}

void Platform::SetSystemEventHandler(SystemEventHandler handler)
{
    g_SystemEventHandler = handler;
}

unsigned int Platform::TranslateScancode(int sdlScancode)
{
    static const std::array<unsigned int, SDL_NUM_SCANCODES> table = MakeScancodeTable();
    if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES)
        return NO_PLATFORM_KEY;
    return table[static_cast<std::size_t>(sdlScancode)];
}

bool Platform::IsKeyDown(eSysKey key)
{
    const SDL_Keymod state = SDL_GetModState();
    switch (key) {
    case SYSKEY_SHIFT:
        return (state & KMOD_SHIFT) != 0;
    case SYSKEY_LSHIFT:
        return (state & KMOD_LSHIFT) != 0;
    case SYSKEY_RSHIFT:
        return (state & KMOD_RSHIFT) != 0;
    case SYSKEY_CONTROL:
        return (state & KMOD_CTRL) != 0;
    case SYSKEY_LCONTROL:
        return (state & KMOD_LCTRL) != 0;
    case SYSKEY_RCONTROL:
        return (state & KMOD_RCTRL) != 0;
    case SYSKEY_OPTION:
        return (state & KMOD_ALT) != 0;
    case SYSKEY_LOPTION:
        return (state & KMOD_LALT) != 0;
    case SYSKEY_ROPTION:
        return (state & KMOD_RALT) != 0;
    default:
        return false;
    }
}

void Platform::GetCursorPos(int& x, int& y)
{
    SDL_GetMouseState(&x, &y);
}

void Platform::SetCursorPos(int x, int y)
{
    SDL_WarpMouseGlobal(x, y);
}

int Platform::GetDisplayWidth()
{
    SDL_DisplayMode mode{};
    return GetMainDisplayMode(mode) ? mode.w : 0;
}

int Platform::GetDisplayHeight()
{
    SDL_DisplayMode mode{};
    return GetMainDisplayMode(mode) ? mode.h : 0;
}

void Platform::GetDisplaySize(int& width, int& height)
{
    // Bringing video up opens a connection to the display server, which costs as much as
    // a window's first frame under load: one is enough for both measures.
    SDL_DisplayMode mode{};
    bool const measured = GetMainDisplayMode(mode);
    width = measured ? mode.w : 0;
    height = measured ? mode.h : 0;
}

void Platform::HoldDisplayConnection(bool hold)
{
    if (hold == g_ConnectionHeld)
        return;
    if (hold) {
        g_ConnectionHeld = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    } else {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        g_ConnectionHeld = false;
    }
}

int Platform::GetBitDepth()
{
    SDL_DisplayMode mode{};
    return GetMainDisplayMode(mode) ? static_cast<int>(SDL_BITSPERPIXEL(mode.format)) : 0;
}

int Platform::ShowSystemMessageBox(MessageBoxRequest const& request)
{
    // Test runs under Xvfb have a display but nobody to press a button.
    char const* const noBox = std::getenv("ORV2_NO_MESSAGEBOX");
    if (noBox && *noBox)
        return AnswerOnStandardError(request);
    // Video is not held while the box is up: before the window exists, the end signal
    // then ends the game as it would any program.
    if (!IsDisplayReachable())
        return AnswerOnStandardError(request);
    if (IsQuitPending()) {
        WriteOnStandardError(request, -1);
        return -1;
    }

    std::vector<SDL_MessageBoxButtonData> buttons;
    for (std::size_t i = 0; i < request.buttons.size(); ++i) {
        const int id = static_cast<int>(i);
        const Uint32 flags = id == request.defaultButton ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
        buttons.push_back({flags, id, request.buttons[i].c_str()});
    }
    const SDL_MessageBoxData box = {
        SDL_MESSAGEBOX_INFORMATION | SDL_MESSAGEBOX_BUTTONS_LEFT_TO_RIGHT,
        nullptr,
        request.caption.c_str(),
        request.text.c_str(),
        static_cast<int>(buttons.size()),
        buttons.data(),
        nullptr,
    };
    BoxOutcome const outcome = ShowUntilQuit(box);
    if (outcome.takenDown) {
        OutputDebugString("The message box gave way to the request to quit.\n", std::string());
        WriteOnStandardError(request, -1);
        return -1;
    }
    if (!outcome.shown) {
        OutputDebugStringFormat("The message box couldn't be shown: %s\n", outcome.error.c_str());
        return AnswerOnStandardError(request);
    }
    return outcome.pressed;
}

void Platform::SetTextOnClipboard(std::string const& utf8Text)
{
    if (!HoldVideoForClipboard() || SDL_SetClipboardText(utf8Text.c_str()) != 0)
        OutputDebugStringFormat("The clipboard couldn't take the text: %s\n", SDL_GetError());
}

UTF8String Platform::GetTextFromClipboard()
{
    if (!HoldVideoForClipboard() || !SDL_HasClipboardText())
        return UTF8String();
    const std::unique_ptr<char, SDLFree> text(SDL_GetClipboardText());
    return text ? UTF8String(std::string(text.get())) : UTF8String();
}

void Platform::OpenInBrowser(std::string const& address)
{
    if (g_LeaveFullscreenCallback)
        g_LeaveFullscreenCallback();
    const std::string url = MakeBrowserAddress(address);
    if (url.empty()) {
        OutputDebugStringFormat("Not opening '%s': only http and https addresses are opened.\n", address.c_str());
        return;
    }
    if (g_BrowserHandler) {
        g_BrowserHandler(url);
        return;
    }
    if (SDL_OpenURL(url.c_str()) != 0)
        OutputDebugStringFormat("Couldn't open '%s': %s\n", url.c_str(), SDL_GetError());
}

void Platform::SetLeaveFullscreenCallback(LeaveFullscreenCallback callback)
{
    g_LeaveFullscreenCallback = callback;
}

void Platform::SetBrowserHandler(BrowserHandler handler)
{
    g_BrowserHandler = handler;
}

void Platform::PostQuitMessage(long)
{
    if (!SDL_WasInit(SDL_INIT_EVENTS))
        return;
    SDL_Event event{};
    event.type = SDL_QUIT;
    event.quit.timestamp = SDL_GetTicks();
    SDL_PushEvent(&event);
}

} // namespace Orv2
