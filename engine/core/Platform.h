#pragma once

#include "engine/core/UTF8String.h"

#include <atomic>
#include <string>
#include <vector>

namespace Orv2 {

/// The engine's key codes. Letters, digits and punctuation have none: keyboard
/// messages carry their character instead.
enum eSysKey : int {
    SYSKEY_NONE = 0,
    SYSKEY_BACKSPACE = 1,
    SYSKEY_TAB = 2,
    SYSKEY_DELETE = 4,
    SYSKEY_RETURN = 5,
    SYSKEY_SHIFT = 6,
    SYSKEY_LSHIFT = 7,
    SYSKEY_RSHIFT = 8,
    SYSKEY_CONTROL = 9,
    SYSKEY_LCONTROL = 10,
    SYSKEY_RCONTROL = 11,
    SYSKEY_OPTION = 12,
    SYSKEY_LOPTION = 13,
    SYSKEY_ROPTION = 14,
    SYSKEY_ESCAPE = 16,
    SYSKEY_SPACE = 17,
    SYSKEY_END = 18,
    SYSKEY_HOME = 19,
    SYSKEY_LEFT = 20,
    SYSKEY_UP = 21,
    SYSKEY_RIGHT = 22,
    SYSKEY_DOWN = 23,
    SYSKEY_COMMAND = 26,
    SYSKEY_CAPSLOCK = 30,
    SYSKEY_NUMPAD0 = 33,
    SYSKEY_NUMPAD1 = 34,
    SYSKEY_NUMPAD2 = 35,
    SYSKEY_NUMPAD3 = 36,
    SYSKEY_NUMPAD4 = 37,
    SYSKEY_NUMPAD5 = 38,
    SYSKEY_NUMPAD6 = 39,
    SYSKEY_NUMPAD7 = 40,
    SYSKEY_NUMPAD8 = 41,
    SYSKEY_NUMPAD9 = 42,
    SYSKEY_MULTIPLY = 43,
    SYSKEY_ADD = 44,
    SYSKEY_SUBTRACT = 46,
    SYSKEY_DECIMAL = 47,
    SYSKEY_DIVIDE = 48,
    SYSKEY_F1 = 53,
    SYSKEY_F2 = 54,
    SYSKEY_F3 = 55,
    SYSKEY_F4 = 56,
    SYSKEY_F5 = 57,
    SYSKEY_F6 = 58,
    SYSKEY_F7 = 59,
    SYSKEY_F8 = 60,
    SYSKEY_F9 = 61,
    SYSKEY_F10 = 62,
    SYSKEY_F11 = 63,
    SYSKEY_F12 = 64,
    SYSKEY_F13 = 65,
    SYSKEY_F14 = 66,
    SYSKEY_F15 = 67,
    SYSKEY_F16 = 68,
    SYSKEY_F17 = 69,
    SYSKEY_F18 = 70,
    SYSKEY_F19 = 71,
    SYSKEY_F20 = 72,
};

/// The buttons of a message box; any other value gives a single OK.
enum eMessageStyle : int {
    MESSAGESTYLE_OK = 0,
    MESSAGESTYLE_OKCANCEL = 1,
    MESSAGESTYLE_YESNO = 2,
    MESSAGESTYLE_YESNOCANCEL = 3,
};

/// What OrvMessageBox answers.
enum eMessageResult {
    MESSAGERESULT_OK = 0,
    MESSAGERESULT_CANCEL = 1,
    MESSAGERESULT_YES = 2,
    MESSAGERESULT_NO = 3,
};

enum eWallpaperStyle {
    WALLPAPERSTYLE_CENTERED,
    WALLPAPERSTYLE_TILED,
    WALLPAPERSTYLE_STRETCHED,
};

/// Takes every text of the debug output in place of standard error; null when unset.
extern std::atomic<void (*)(std::string const& text)> g_OutputDebugStringCallback;

/// The engine's way to the operating system for everything that is not window,
/// drawing, sound or file work. Unless said otherwise, main thread only.
class Platform {
public:
    /// A modal box as the message-box handler gets it.
    struct MessageBoxRequest {
        std::string caption;
        std::string text;
        std::vector<std::string> buttons;
        int defaultButton = 0;
    };
    /// Answers the index of the pressed button, -1 when the box was closed without one.
    using MessageBoxHandler = int (*)(MessageBoxRequest const& request);
    /// Gets each event the pump takes, as a pointer to an SDL_Event.
    using SystemEventHandler = void (*)(void const* sdlEvent);
    using LeaveFullscreenCallback = void (*)();
    /// Gets each address OpenInBrowser accepts, already made safe, in place of the system's browser.
    using BrowserHandler = void (*)(std::string const& address);

    /// What TranslateScancode gives for a key the platform numbering lacks.
    static constexpr unsigned int NO_PLATFORM_KEY = 0xFFFFu;

    static constexpr int ASSERT_DEBUG = 200;
    static constexpr int ASSERT_IGNORE = 201;
    static constexpr int ASSERT_QUIT = 203;

    Platform() = delete;

    /// Takes one pending event without waiting and hands it to the event handler;
    /// false when none was pending or SDL's events are not up.
    static bool DispatchOneSystemEvent();
    static void SetSystemEventHandler(SystemEventHandler handler);
    /// Any thread. Wraps about every 49.7 days; take differences modulo 2^32.
    static unsigned int GetMilliseconds();
    /// Any thread.
    static void Sleep(unsigned long ms);
    static void BeginHighTimeGranularity();
    static void EndHighTimeGranularity();
    static int GetTime();
    /// Universal time.
    static void GetDate(int& year, int& month, int& day);
    /// 1 … 366, universal time.
    static int GetDayOfYear();
    /// Local time, "%Y-%b-%d %H:%M:%S".
    static std::string GetDateAndTime();

    static eSysKey GetOrvKey(unsigned int platformKeyCode);
    /// 0 for codes no platform key produces.
    static unsigned int GetSystemKeyId(eSysKey key);
    /// The platform key code of an SDL scancode, for GetOrvKey; NO_PLATFORM_KEY
    /// for keys without one.
    static unsigned int TranslateScancode(int sdlScancode);
    /// Only the shift, control and option families are ever down.
    static bool IsKeyDown(eSysKey key);
    /// Window-content coordinates of the window with the mouse focus.
    static void GetCursorPos(int& x, int& y);
    /// Global display coordinates.
    static void SetCursorPos(int x, int y);

    /// 0 when no display can be reached.
    static int GetDisplayWidth();
    static int GetDisplayHeight();
    /// Both measures from one connection to the display; 0 by 0 when none can be reached.
    static void GetDisplaySize(int& width, int& height);
    /// While held, measuring the display and making the window share one connection
    /// to it instead of opening and closing one each: held only for the moments
    /// before the window exists, since video up turns the end signal into a quit
    /// event. Holding twice or releasing what isn't held does nothing.
    static void HoldDisplayConnection(bool hold);
    static int GetBitDepth();
    static bool IsHardwareSupported();
    static int SetScreensaver(int enable);

    /// One of eMessageResult; never blocks a run without a display.
    static int OrvMessageBox(std::string const& text, std::string const& caption,
                             eMessageStyle style, void* parent);
    /// ASSERT_QUIT, ASSERT_IGNORE or ASSERT_DEBUG.
    static int DisplayAssertDialog(std::string const& message, std::string const& expression,
                                   std::string const& file, int line,
                                   std::string const& function);
    /// Every message box goes through the handler; null restores ShowSystemMessageBox.
    static void SetMessageBoxHandler(MessageBoxHandler handler);
    /// The default handler: an SDL box, or standard error and the default button
    /// when there is no display or ORV2_NO_MESSAGEBOX is set. A request to quit (the
    /// end signal, the window's close box) closes the box, which answers -1, and
    /// stays queued for the main loop.
    static int ShowSystemMessageBox(MessageBoxRequest const& request);

    static void SetTextOnClipboard(std::string const& utf8Text);
    /// Empty when the clipboard holds no text.
    static UTF8String GetTextFromClipboard();

    /// Opens http and https addresses only; anything else is refused with a diagnostic.
    static void OpenInBrowser(std::string const& address);
    /// The address OpenInBrowser would open; empty when it refuses it.
    static std::string MakeBrowserAddress(std::string const& address);
    /// Called before a browser opens, so a full-screen window can step aside.
    static void SetLeaveFullscreenCallback(LeaveFullscreenCallback callback);
    /// Process-wide; null restores the system's browser.
    static void SetBrowserHandler(BrowserHandler handler);

    /// Standard error: "title\n\ttext", or text alone with an empty title; no line end added.
    /// With a callback set, the callback gets the text and standard error nothing.
    static void OutputDebugString(std::string const& text, std::string const& title);
    /// Cut at 1023 characters.
    static void OutputDebugStringFormat(char const* format, ...) __attribute__((format(printf, 1, 2)));
    static void SetOutputDebugStringCallback(void (*callback)(std::string const& text));

    static std::string const& GetPlatformIdentifier();
    static UTF8String GetGameVersion();
    /// Empty when the system gives none.
    static UTF8String GetComputerName();
    static void PostQuitMessage(long exitCode);
    /// Not supported here: always false.
    static bool SetWallpaper(std::string const& path, eWallpaperStyle style);
};

} // namespace Orv2
