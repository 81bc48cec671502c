/*
 * Answers the engine's small questions to the operating system: clocks, dates, key codes, message
 * boxes, debug text and host name. Message boxes and debug text each pass through an atomic
 * function pointer that can be swapped at run time, with a built-in route while it is null. Both
 * dialog methods build a request, send it through ShowMessageBox and turn the pressed button's
 * index into an engine constant. The key methods search one table in opposite directions.
 * MakeBrowserAddress returns a complete http or https address, or an empty string to refuse.
 */
#include "engine/core/Platform.h"

#include <atomic>
#include <cctype>
#include <chrono>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <ctime>
#include <thread>
#include <unistd.h>

#ifndef ORV_GAME_VERSION
#define ORV_GAME_VERSION ""
#endif

namespace Orv2 {

// Set by the main thread while other threads, such as the background saver's, report.
std::atomic<void (*)(std::string const& text)> g_OutputDebugStringCallback{nullptr};

namespace {

// Joins one engine key to one platform code. Each key and each code occurs once in the table, so
// the two lookups undo each other. A list is needed because the codes follow no formula: numpad 7
// is 89, numpad 8 is 91, and 90 between them is F20.
struct KeyCodePair {
    eSysKey key;
    unsigned int platformKeyCode;
};

// The platform numbering is the Mac virtual key codes: the data and the engine
// were made against it.
constexpr KeyCodePair g_KeyCodes[] = {
    {SYSKEY_BACKSPACE, 51}, {SYSKEY_TAB, 48},       {SYSKEY_DELETE, 117},  {SYSKEY_RETURN, 36},
    {SYSKEY_SHIFT, 56},     {SYSKEY_RSHIFT, 60},    {SYSKEY_CONTROL, 59},  {SYSKEY_OPTION, 58},
    {SYSKEY_ESCAPE, 53},    {SYSKEY_SPACE, 49},     {SYSKEY_END, 119},     {SYSKEY_HOME, 115},
    {SYSKEY_LEFT, 123},     {SYSKEY_UP, 126},       {SYSKEY_RIGHT, 124},   {SYSKEY_DOWN, 125},
    {SYSKEY_COMMAND, 55},   {SYSKEY_CAPSLOCK, 57},
    {SYSKEY_NUMPAD0, 82},   {SYSKEY_NUMPAD1, 83},   {SYSKEY_NUMPAD2, 84},  {SYSKEY_NUMPAD3, 85},
    {SYSKEY_NUMPAD4, 86},   {SYSKEY_NUMPAD5, 87},   {SYSKEY_NUMPAD6, 88},  {SYSKEY_NUMPAD7, 89},
    {SYSKEY_NUMPAD8, 91},   {SYSKEY_NUMPAD9, 92},
    {SYSKEY_MULTIPLY, 67},  {SYSKEY_ADD, 69},       {SYSKEY_SUBTRACT, 78}, {SYSKEY_DECIMAL, 65},
    {SYSKEY_DIVIDE, 75},
    {SYSKEY_F1, 122},       {SYSKEY_F2, 120},       {SYSKEY_F3, 99},       {SYSKEY_F4, 118},
    {SYSKEY_F5, 96},        {SYSKEY_F6, 97},        {SYSKEY_F7, 98},       {SYSKEY_F8, 100},
    {SYSKEY_F9, 101},       {SYSKEY_F10, 109},      {SYSKEY_F11, 103},     {SYSKEY_F12, 111},
    {SYSKEY_F13, 105},      {SYSKEY_F14, 107},      {SYSKEY_F15, 113},     {SYSKEY_F16, 106},
    {SYSKEY_F17, 64},       {SYSKEY_F18, 79},       {SYSKEY_F19, 80},      {SYSKEY_F20, 90},
};

// Message boxes may be raised by a loading thread while a test swaps the handler.
std::atomic<Platform::MessageBoxHandler> g_MessageBoxHandler{nullptr};

// Loads the handler once, so the null test and the call use the same pointer even if another
// thread swaps it in between.
int ShowMessageBox(Platform::MessageBoxRequest const& request)
{
    const Platform::MessageBoxHandler handler = g_MessageBoxHandler.load();
    return handler ? handler(request) : Platform::ShowSystemMessageBox(request);
}

// Both texts must end together: "http" against "https" matches four characters, then fails because
// b still has its "s".
bool EqualsIgnoringCase(std::string const& a, char const* b)
{
    std::size_t i = 0;
    for (; i < a.size() && b[i]; ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return i == a.size() && !b[i];
}

bool IsSchemeCharacter(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// "mailto:x", "javascript:x", "file:x" name another scheme even without "://";
// "host:8080/page" is a host with a port.
bool StartsWithOtherScheme(std::string const& address)
{
    const std::size_t colon = address.find(':');
    if (colon == std::string::npos || colon == 0 || !std::isalpha(static_cast<unsigned char>(address[0])))
        return false;
    // A slash or other foreign character before the colon means the colon belongs to a path or
    // query, as in "host/a:b".
    for (std::size_t i = 0; i < colon; ++i) {
        if (!IsSchemeCharacter(address[i]))
            return false;
    }
    // A digit after the colon reads as a port. A colon at the very end counts as a scheme, so
    // MakeBrowserAddress refuses "host:".
    return colon + 1 >= address.size() || !std::isdigit(static_cast<unsigned char>(address[colon + 1]));
}

} // namespace

unsigned int Platform::GetMilliseconds()
{
    timespec now{};
    // The monotonic clock does not jump when the date is set, so the value serves for differences,
    // not as a time of day.
    clock_gettime(CLOCK_MONOTONIC, &now);
    const unsigned long long nanoseconds =
        static_cast<unsigned long long>(now.tv_sec) * 1000000000ull + static_cast<unsigned long long>(now.tv_nsec);
    constexpr double wrap = 4294967296.0;
    double ms = static_cast<double>(nanoseconds) / 1000000.0;
    // Brings the reading into the 32-bit range by repeated subtraction: 4294967300.5 ms becomes
    // 4.5 and is returned as 4.
    while (ms > wrap)
        ms -= wrap;
    if (ms < 0.0)
        return 0;
    // A value of exactly 2^32 passes the loop above, and converting it to a 32-bit integer would
    // be undefined, so the top of the range is returned directly.
    if (ms >= wrap - 1.0)
        return 0xFFFFFFFFu;
    return static_cast<unsigned int>(ms);
}

void Platform::Sleep(unsigned long ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The system timer is already fine-grained here.
void Platform::BeginHighTimeGranularity() {}
void Platform::EndHighTimeGranularity() {}

int Platform::GetTime()
{
    return static_cast<int>(std::time(nullptr));
}

void Platform::GetDate(int& year, int& month, int& day)
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    // tm counts years from 1900 and months from 0: 124 and 1 mean February 2024.
    year = parts.tm_year + 1900;
    month = parts.tm_mon + 1;
    day = parts.tm_mday;
}

int Platform::GetDayOfYear()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    // tm_yday starts at 0, so 1 February, stored as 31, is returned as 32.
    return parts.tm_yday + 1;
}

std::string Platform::GetDateAndTime()
{
    const std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[64];
    const std::size_t length = std::strftime(text, sizeof text, "%Y-%b-%d %H:%M:%S", &parts);
    return std::string(text, length);
}

eSysKey Platform::GetOrvKey(unsigned int platformKeyCode)
{
    for (KeyCodePair const& pair : g_KeyCodes) {
        if (pair.platformKeyCode == platformKeyCode)
            return pair.key;
    }
    return SYSKEY_NONE;
}

// Keys outside the table also give 0, among them SYSKEY_LSHIFT and SYSKEY_LCONTROL: for those
// families the table holds only SYSKEY_SHIFT, SYSKEY_RSHIFT and SYSKEY_CONTROL.
unsigned int Platform::GetSystemKeyId(eSysKey key)
{
    for (KeyCodePair const& pair : g_KeyCodes) {
        if (pair.key == key)
            return pair.platformKeyCode;
    }
    return 0;
}

bool Platform::IsHardwareSupported()
{
    return true;
}

int Platform::SetScreensaver(int)
{
    return 0;
}

int Platform::OrvMessageBox(std::string const& text, std::string const& caption, eMessageStyle style, void*)
{
    MessageBoxRequest request;
    request.caption = caption;
    request.text = text;
    int results[2] = {MESSAGERESULT_OK, MESSAGERESULT_CANCEL};
    switch (style) {
    case MESSAGESTYLE_OKCANCEL:
        request.buttons = {"OK", "Cancel"};
        break;
    case MESSAGESTYLE_YESNO:
        request.buttons = {"Yes", "No"};
        results[0] = MESSAGERESULT_YES;
        results[1] = MESSAGERESULT_NO;
        break;
    case MESSAGESTYLE_YESNOCANCEL:
        request.buttons = {"Yes", "No", "Cancel"};
        results[0] = MESSAGERESULT_YES;
        results[1] = MESSAGERESULT_NO;
        break;
    default:
        request.buttons = {"OK"};
        break;
    }
    const int pressed = ShowMessageBox(request);
    // The size test keeps index 1 from being answered for a box with a single button. Everything
    // else, including -1 for a box closed without a button, becomes MESSAGERESULT_CANCEL, even for
    // Yes/No and OK-only boxes.
    if (pressed == 0 || (pressed == 1 && request.buttons.size() > 1))
        return results[pressed];
    return MESSAGERESULT_CANCEL;
}

int Platform::DisplayAssertDialog(std::string const& message, std::string const& expression,
                                  std::string const& file, int line, std::string const& function)
{
    MessageBoxRequest request;
    request.caption = "Assertion failed: " + expression + " in " + function;
    if (!message.empty())
        request.caption += " Message: " + message;
    request.text = "File: " + file + " Line: " + std::to_string(line);
    // The order fixes the indexes in the switch below: 1 is Ignore, 2 is Debug. defaultButton
    // stays 0, so Quit is the default.
    request.buttons = {"Quit", "Ignore", "Debug"};
    switch (ShowMessageBox(request)) {
    case 1:
        return ASSERT_IGNORE;
    case 2:
        return ASSERT_DEBUG;
    default:
        // A box closed without a button counts as its default, Quit.
        return ASSERT_QUIT;
    }
}

void Platform::SetMessageBoxHandler(MessageBoxHandler handler)
{
    g_MessageBoxHandler.store(handler);
}

std::string Platform::MakeBrowserAddress(std::string const& address)
{
    std::string result;
    for (char const c : address) {
        if (c != '\n' && c != '\r')
            result += c;
    }
    if (address.find("://") == std::string::npos) {
        if (StartsWithOtherScheme(result))
            return std::string();
        result = "http://" + result;
    }
    const std::size_t separator = result.find("://");
    if (separator + 3 == result.size())
        return std::string();
    const std::string scheme = result.substr(0, separator);
    if (!EqualsIgnoringCase(scheme, "http") && !EqualsIgnoringCase(scheme, "https"))
        return std::string();
    // The address goes to another program, where control characters could split or disguise it.
    for (char const c : result) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return std::string();
    }
    return result;
}

void Platform::OutputDebugString(std::string const& text, std::string const& title)
{
    // Read once: a test may clear the callback while another thread reports.
    void (*const callback)(std::string const&) = g_OutputDebugStringCallback.load();
    // Whoever takes the texts decides what is shown: fuzz targets meet a diagnostic on nearly
    // every input, and their standard error would grow by the gigabyte.
    if (callback) {
        callback(text);
        return;
    }
    if (title.empty())
        std::fputs(text.c_str(), stderr);
    else
        std::fprintf(stderr, "%s\n\t%s", title.c_str(), text.c_str());
}

void Platform::OutputDebugStringFormat(char const* format, ...)
{
    char text[1024];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    // After a formatting error the buffer's content can't be relied on, so an empty text is
    // reported instead.
    if (length < 0)
        text[0] = '\0';
    OutputDebugString(text, std::string());
}

void Platform::SetOutputDebugStringCallback(void (*callback)(std::string const& text))
{
    g_OutputDebugStringCallback.store(callback);
}

std::string const& Platform::GetPlatformIdentifier()
{
    // The data's text keys fall back on "KEY_MAC", so the identifier stays the one the data knows.
    static const std::string identifier("MAC");
    return identifier;
}

UTF8String Platform::GetGameVersion()
{
    return UTF8String(std::string(ORV_GAME_VERSION));
}

UTF8String Platform::GetComputerName()
{
    char name[HOST_NAME_MAX + 1] = {};
    // gethostname may leave a shortened name without a terminator; the zeroed last byte, kept out
    // of its reach, supplies one.
    if (gethostname(name, sizeof name - 1) != 0)
        return UTF8String();
    return UTF8String(std::string(name));
}

bool Platform::SetWallpaper(std::string const&, eWallpaperStyle)
{
    return false;
}

} // namespace Orv2
