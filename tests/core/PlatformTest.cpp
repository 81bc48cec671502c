/*
 * Checks the platform layer: key translation, message boxes, browser addresses, debug output,
 * clocks and identification. Keys take two steps, from scancode to platform code and from there to
 * engine code, and the tests check each step and the two together. Boxes and debug text are
 * observed through replaceable callbacks or captured standard error, so no window has to open.
 * Those hooks are global to the process, so tests that set one put it back to null afterwards.
 */
#include "engine/core/Platform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

using Orv2::Platform;

namespace {

// USB usage numbers, which SDL's scancodes are; this layer sees no SDL header.
constexpr int HID_A = 4;
constexpr int HID_1 = 30;
constexpr int HID_RETURN = 40;
constexpr int HID_ESCAPE = 41;
constexpr int HID_BACKSPACE = 42;
constexpr int HID_TAB = 43;
constexpr int HID_SPACE = 44;
constexpr int HID_SLASH = 56;
constexpr int HID_F1 = 58;
constexpr int HID_F12 = 69;
constexpr int HID_HOME = 74;
constexpr int HID_DELETE = 76;
constexpr int HID_RIGHT = 79;
constexpr int HID_UP = 82;
constexpr int HID_KP_ENTER = 88;
constexpr int HID_KP_0 = 98;
constexpr int HID_F20 = 111;
constexpr int HID_LCTRL = 224;
constexpr int HID_LSHIFT = 225;
constexpr int HID_LALT = 226;
constexpr int HID_LGUI = 227;
constexpr int HID_RSHIFT = 229;
constexpr int HID_RALT = 230;
// One past the highest scancode, so 512 itself already counts as outside.
constexpr int SCANCODE_COUNT = 512;

TEST(PlatformKeys, TableMapsPlatformCodesToEngineCodes)
{
    // Code 0 is a real key, the letter A, and gives SYSKEY_NONE just as NO_PLATFORM_KEY does.
    // SYSKEY_NONE therefore means that the engine has no code for the key, not that no key was
    // pressed.
    const struct { unsigned int platform; int engine; } cases[] = {
        {36, Orv2::SYSKEY_RETURN},
        {0, Orv2::SYSKEY_NONE},     // the letter A
        {76, Orv2::SYSKEY_NONE},    // keypad enter
        {62, Orv2::SYSKEY_NONE},    // right control is not in the table
        {51, Orv2::SYSKEY_BACKSPACE},
        {117, Orv2::SYSKEY_DELETE},
        {60, Orv2::SYSKEY_RSHIFT},
        {55, Orv2::SYSKEY_COMMAND},
        {89, Orv2::SYSKEY_NUMPAD7},
        {90, Orv2::SYSKEY_F20},     // sits between keypad 7 and keypad 8
        {91, Orv2::SYSKEY_NUMPAD8},
        {122, Orv2::SYSKEY_F1},
        {64, Orv2::SYSKEY_F17},
        {111, Orv2::SYSKEY_F12},
        {Platform::NO_PLATFORM_KEY, Orv2::SYSKEY_NONE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::GetOrvKey(c.platform), c.engine) << c.platform;
}

TEST(PlatformKeys, ReverseLookupGivesZeroForCodesNoKeyProduces)
{
    EXPECT_EQ(Platform::GetSystemKeyId(Orv2::SYSKEY_RETURN), 36u);
    // The left shift key is reported as SYSKEY_SHIFT, so no table entry yields SYSKEY_LSHIFT. The
    // 0 returned here is also the platform code of the letter A, so callers cannot tell the two
    // apart from the result alone.
    for (const Orv2::eSysKey key : {Orv2::SYSKEY_NONE, Orv2::SYSKEY_LSHIFT, Orv2::SYSKEY_RCONTROL,
                                    Orv2::SYSKEY_LOPTION, static_cast<Orv2::eSysKey>(3)})
        EXPECT_EQ(Platform::GetSystemKeyId(key), 0u) << key;
}

TEST(PlatformKeys, TableRoundTripsAndHasFiftyThreeKeys)
{
    std::set<int> engineCodes;
    for (unsigned int code = 0; code < 256; ++code) {
        const Orv2::eSysKey key = Platform::GetOrvKey(code);
        if (key == Orv2::SYSKEY_NONE)
            continue;
        // The insertion fails on a repeated engine code. Without duplicates the table can be
        // inverted, which the next check relies on.
        EXPECT_TRUE(engineCodes.insert(key).second) << "two platform codes give " << key;
        EXPECT_EQ(Platform::GetSystemKeyId(key), code);
    }
    EXPECT_EQ(engineCodes.size(), 53u);
}

TEST(PlatformKeys, ScancodesTranslateIntoThePlatformNumbering)
{
    // Both steps are listed so that a failure shows which one broke. Return goes from scancode 40
    // to platform code 36 to SYSKEY_RETURN, while keypad enter has a valid platform code, 76, but
    // no engine code.
    const struct { int scancode; unsigned int platform; int engine; } cases[] = {
        {HID_A, 0, Orv2::SYSKEY_NONE},
        {HID_1, 18, Orv2::SYSKEY_NONE},
        {HID_SLASH, 44, Orv2::SYSKEY_NONE},
        {HID_RETURN, 36, Orv2::SYSKEY_RETURN},
        {HID_ESCAPE, 53, Orv2::SYSKEY_ESCAPE},
        {HID_BACKSPACE, 51, Orv2::SYSKEY_BACKSPACE},
        {HID_TAB, 48, Orv2::SYSKEY_TAB},
        {HID_SPACE, 49, Orv2::SYSKEY_SPACE},
        {HID_F1, 122, Orv2::SYSKEY_F1},
        {HID_F12, 111, Orv2::SYSKEY_F12},
        {HID_F20, 90, Orv2::SYSKEY_F20},
        {HID_HOME, 115, Orv2::SYSKEY_HOME},
        {HID_DELETE, 117, Orv2::SYSKEY_DELETE},
        {HID_RIGHT, 124, Orv2::SYSKEY_RIGHT},
        {HID_UP, 126, Orv2::SYSKEY_UP},
        {HID_KP_0, 82, Orv2::SYSKEY_NUMPAD0},
        {HID_KP_ENTER, 76, Orv2::SYSKEY_NONE},
        {HID_LSHIFT, 56, Orv2::SYSKEY_SHIFT},
        {HID_RSHIFT, 60, Orv2::SYSKEY_RSHIFT},
        {HID_LCTRL, 59, Orv2::SYSKEY_CONTROL},
        {HID_LALT, 58, Orv2::SYSKEY_OPTION},
        {HID_RALT, 61, Orv2::SYSKEY_NONE},
        {HID_LGUI, 55, Orv2::SYSKEY_COMMAND},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Platform::TranslateScancode(c.scancode), c.platform) << c.scancode;
        EXPECT_EQ(Platform::GetOrvKey(Platform::TranslateScancode(c.scancode)), c.engine) << c.scancode;
    }
    // Scancode 0 lies within the table's range yet stands for no key, so it must answer like the
    // values beyond either end.
    for (const int outside : {0, -1, SCANCODE_COUNT, 100000})
        EXPECT_EQ(Platform::TranslateScancode(outside), Platform::NO_PLATFORM_KEY) << outside;
}

TEST(PlatformKeys, EveryEngineKeyHasAScancode)
{
    // A set counts an engine key once even if several scancodes lead to it. Reaching 53, the
    // number of keys in the platform table, means none is left without a scancode.
    std::set<int> reached;
    for (int scancode = 0; scancode < SCANCODE_COUNT; ++scancode) {
        const Orv2::eSysKey key = Platform::GetOrvKey(Platform::TranslateScancode(scancode));
        if (key != Orv2::SYSKEY_NONE)
            reached.insert(key);
    }
    EXPECT_EQ(reached.size(), 53u);
}

// Replaces the message box with a recorder that notes each request and answers with a preset
// button index. The state is static because the handler is called without a fixture object, so
// SetUp clears it before each test, and TearDown removes the handler so that later tests get the
// default behaviour.
class PlatformMessageBox : public testing::Test {
protected:
    void SetUp() override
    {
        s_Requests.clear();
        s_Answer = 0;
        Platform::SetMessageBoxHandler(&Record);
    }
    void TearDown() override { Platform::SetMessageBoxHandler(nullptr); }

    static int Record(Platform::MessageBoxRequest const& request)
    {
        s_Requests.push_back(request);
        return s_Answer;
    }

    static std::vector<Platform::MessageBoxRequest> s_Requests;
    // Index of the button to report as pressed, counted from 0, or -1 for none.
    static int s_Answer;
};

std::vector<Platform::MessageBoxRequest> PlatformMessageBox::s_Requests;
int PlatformMessageBox::s_Answer = 0;

TEST_F(PlatformMessageBox, StylesGiveTheirButtonsAndResults)
{
    using Buttons = std::vector<std::string>;
    // The index has to be read together with the style: 1 means Cancel in style 1 but No in styles
    // 2 and 3. An answer of -1 gives the cancel result even where there is no Cancel button, and
    // the unknown style 7 falls back to a single OK.
    const struct { int style; int pressed; Buttons buttons; int result; } cases[] = {
        {0, 0, {"OK"}, Orv2::MESSAGERESULT_OK},
        {0, -1, {"OK"}, Orv2::MESSAGERESULT_CANCEL},
        {1, 0, {"OK", "Cancel"}, Orv2::MESSAGERESULT_OK},
        {1, 1, {"OK", "Cancel"}, Orv2::MESSAGERESULT_CANCEL},
        {2, 0, {"Yes", "No"}, Orv2::MESSAGERESULT_YES},
        {2, 1, {"Yes", "No"}, Orv2::MESSAGERESULT_NO},
        {2, -1, {"Yes", "No"}, Orv2::MESSAGERESULT_CANCEL},
        {3, 0, {"Yes", "No", "Cancel"}, Orv2::MESSAGERESULT_YES},
        {3, 1, {"Yes", "No", "Cancel"}, Orv2::MESSAGERESULT_NO},
        {3, 2, {"Yes", "No", "Cancel"}, Orv2::MESSAGERESULT_CANCEL},
        {7, 0, {"OK"}, Orv2::MESSAGERESULT_OK},
        {7, 1, {"OK"}, Orv2::MESSAGERESULT_CANCEL},  // a handler answering past the buttons
    };
    for (const auto& c : cases) {
        s_Requests.clear();
        s_Answer = c.pressed;
        // The text comes first and the caption second, the reverse of how they appear on screen.
        // The non-ASCII text must arrive unchanged.
        EXPECT_EQ(Platform::OrvMessageBox("Grüße", "Headline", static_cast<Orv2::eMessageStyle>(c.style), nullptr),
                  c.result)
            << "style " << c.style << " pressed " << c.pressed;
        ASSERT_EQ(s_Requests.size(), 1u);
        EXPECT_EQ(s_Requests[0].buttons, c.buttons) << "style " << c.style;
        EXPECT_EQ(s_Requests[0].caption, "Headline");
        EXPECT_EQ(s_Requests[0].text, "Grüße");
        EXPECT_EQ(s_Requests[0].defaultButton, 0);
    }
}

TEST_F(PlatformMessageBox, AssertDialogTextsAndResults)
{
    // Closing the dialog without a choice counts as Quit, the same as the first button.
    const struct { int pressed; int result; } cases[] = {
        {0, Platform::ASSERT_QUIT},
        {1, Platform::ASSERT_IGNORE},
        {2, Platform::ASSERT_DEBUG},
        {-1, Platform::ASSERT_QUIT},
    };
    for (const auto& c : cases) {
        s_Answer = c.pressed;
        EXPECT_EQ(Platform::DisplayAssertDialog("", "x > 0", "Node.cpp", 42, "Update"), c.result) << c.pressed;
    }
    ASSERT_FALSE(s_Requests.empty());
    // With an empty message the caption ends after the function name; the call below adds the
    // "Message:" part.
    EXPECT_EQ(s_Requests[0].caption, "Assertion failed: x > 0 in Update");
    EXPECT_EQ(s_Requests[0].text, "File: Node.cpp Line: 42");
    EXPECT_EQ(s_Requests[0].buttons, (std::vector<std::string>{"Quit", "Ignore", "Debug"}));
    EXPECT_EQ(s_Requests[0].defaultButton, 0);

    // Requests pile up over the calls in this test, so the newest one is at the back.
    Platform::DisplayAssertDialog("no parent", "p", "a.cpp", -3, "f");
    EXPECT_EQ(s_Requests.back().caption, "Assertion failed: p in f Message: no parent");
    EXPECT_EQ(s_Requests.back().text, "File: a.cpp Line: -3");
}

TEST(PlatformMessageBoxDefault, WithoutBoxesWritesToStandardErrorAndAnswersTheDefault)
{
    char const* const previous = std::getenv("ORV2_NO_MESSAGEBOX");
    // Copied because the string from getenv may be overwritten by the setenv that follows. The old
    // pointer is later only compared with null.
    const std::string saved = previous ? previous : "";
    setenv("ORV2_NO_MESSAGEBOX", "1", 1);
    Platform::SetMessageBoxHandler(nullptr);

    testing::internal::CaptureStderr();
    const int result = Platform::OrvMessageBox("Save the game?", "Leaving", Orv2::MESSAGESTYLE_YESNOCANCEL, nullptr);
    const std::string output = testing::internal::GetCapturedStderr();

    // An unset variable and an empty one are different states, so the variable is removed if it
    // was not there before.
    if (previous)
        setenv("ORV2_NO_MESSAGEBOX", saved.c_str(), 1);
    else
        unsetenv("ORV2_NO_MESSAGEBOX");
    // Yes is the first of the three buttons and thus the default, index 0.
    EXPECT_EQ(result, Orv2::MESSAGERESULT_YES);
    EXPECT_THAT(output, testing::HasSubstr("Leaving"));
    EXPECT_THAT(output, testing::HasSubstr("Save the game?"));
    EXPECT_THAT(output, testing::HasSubstr("Yes, No, Cancel"));
}

TEST(PlatformBrowser, AddressRules)
{
    const struct { char const* address; char const* expected; } cases[] = {
        {"www.example.com", "http://www.example.com"},
        {"https://example.com/a?b=c", "https://example.com/a?b=c"},
        {"HTTP://Example.com", "HTTP://Example.com"},
        {"localhost:8080/page", "http://localhost:8080/page"},
        {"exa\r\nmple.com/x\n", "http://example.com/x"},
        {"https://exa\nmple.com", "https://example.com"},
        {"javascript:alert(1)", ""},
        {"java\nscript:alert(1)", ""},
        {"mailto:someone@example.com", ""},
        {"file:///etc/passwd", ""},
        {"ftp://example.com", ""},
        {"https\n://x", "https://x"},
        {"", ""},
        {"https://", ""},
        {"http://example.com/\tx", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Platform::MakeBrowserAddress(c.address), c.expected) << '"' << c.address << '"';
}

TEST(PlatformBrowser, RefusedAddressLeavesFullscreenAndReportsWithoutOpening)
{
    static int s_Leaves = 0;
    s_Leaves = 0;
    Platform::SetLeaveFullscreenCallback([] { ++s_Leaves; });
    testing::internal::CaptureStderr();
    // The address fails the scheme rule, yet fullscreen is still left once and the refused address
    // is written out.
    Platform::OpenInBrowser("file:///etc/passwd");
    const std::string output = testing::internal::GetCapturedStderr();
    Platform::SetLeaveFullscreenCallback(nullptr);

    EXPECT_EQ(s_Leaves, 1);
    EXPECT_THAT(output, testing::HasSubstr("file:///etc/passwd"));
}

// Lives outside the test because the callback lambda captures nothing and can reach only static
// storage.
std::vector<std::string> g_CallbackTexts;

TEST(PlatformDebugOutput, WritesTitleAndTextOrHandsTheTextToTheCallbackInstead)
{
    // A title is followed by a line break and a tab, even when the text is empty; without a title
    // the text is written as it is.
    const struct { char const* text; char const* title; char const* written; } cases[] = {
        {"plain text\n", "", "plain text\n"},
        {"body\n", "Title", "Title\n\tbody\n"},
        {"", "Only title", "Only title\n\t"},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStderr();
        Platform::OutputDebugString(c.text, c.title);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.written);

        // A callback keeps the diagnostics from standard error: the fuzz targets and tests
        // that set one would otherwise drown it.
        Platform::SetOutputDebugStringCallback([](std::string const& text) { g_CallbackTexts.push_back(text); });
        g_CallbackTexts.clear();
        testing::internal::CaptureStderr();
        Platform::OutputDebugString(c.text, c.title);
        Platform::OutputDebugStringFormat("%s", c.text);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.title;
        // The callback receives the bare text without the title, once from each of the two calls.
        EXPECT_EQ(g_CallbackTexts, (std::vector<std::string>{c.text, c.text}));
        // Removed inside the loop, as the next case begins by expecting its output on standard
        // error.
        Platform::SetOutputDebugStringCallback(nullptr);
        EXPECT_EQ(Orv2::g_OutputDebugStringCallback.load(), nullptr);
    }
}

TEST(PlatformDebugOutput, FormatIsCutAt1023Characters)
{
    testing::internal::CaptureStderr();
    Platform::OutputDebugStringFormat("%d-%s|", 7, "seven");
    Platform::OutputDebugStringFormat("%s", std::string(3000, 'a').c_str());
    const std::string output = testing::internal::GetCapturedStderr();
    // The limit applies to each call by itself: the eight characters of the first call take
    // nothing from the 1023 of the second, and no line break is added between them.
    EXPECT_EQ(output, "7-seven|" + std::string(1023, 'a'));
}

TEST(PlatformClock, MovesForwardAcrossASleep)
{
    const unsigned int before = Platform::GetMilliseconds();
    Platform::Sleep(25);
    const unsigned int elapsed = Platform::GetMilliseconds() - before;  // modulo 2^32 across a wrap
    EXPECT_GE(elapsed, 25u);
    // A generous upper bound, as a busy machine may wake the thread late.
    EXPECT_LT(elapsed, 5000u);
}

TEST(PlatformClock, DateAndTimeAreInRange)
{
    int year = 0, month = 0, day = 0;
    Platform::GetDate(year, month, day);
    EXPECT_GE(year, 2024);
    EXPECT_TRUE(month >= 1 && month <= 12) << month;
    EXPECT_TRUE(day >= 1 && day <= 31) << day;
    const int dayOfYear = Platform::GetDayOfYear();
    // Each full month before this one adds 28 to 31 days. For 1 March the bounds are 57 and 63,
    // around the true 60 or 61; for 1 January both are 1, so counting starts at 1.
    EXPECT_TRUE(dayOfYear >= (month - 1) * 28 + day && dayOfYear <= (month - 1) * 31 + day) << dayOfYear;
    EXPECT_THAT(Platform::GetDateAndTime(),
                testing::MatchesRegex("[0-9]{4}-[A-Z][a-z][a-z]-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}"));
    EXPECT_GT(Platform::GetTime(), 1700000000);
}

TEST(PlatformIdentification, FixedAnswers)
{
    EXPECT_EQ(Platform::GetPlatformIdentifier(), "MAC");
    // The identifier is returned by reference, and two calls must refer to the same object.
    EXPECT_EQ(&Platform::GetPlatformIdentifier(), &Platform::GetPlatformIdentifier());
    EXPECT_FALSE(Platform::GetGameVersion().IsEmpty());
    EXPECT_FALSE(Platform::SetWallpaper("/tmp/picture.png", Orv2::WALLPAPERSTYLE_CENTERED));
    EXPECT_TRUE(Platform::IsHardwareSupported());
}

} // namespace
