/*
 * Feeds hand-made WindowEvents to a game window that has no SDL window behind it and checks the
 * messages that come out. TestWindow stands in for the platform's full-screen switch, and
 * Recorder, registered on the window's message handler, keeps the messages in the order they were
 * posted. Posting is immediate: once HandleWindowEvent or a setter returns, its messages can be
 * read, with no frame to run in between. Recorder never empties itself, so a test that sends
 * several rounds, or needs full screen first, clears it before the part it checks.
 */
#include "engine/framework/AppDelegate.h"
#include "engine/framework/Application.h"
#include "engine/framework/GameWindowMac.h"
#include "tests/platform/UnservedDisplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Orv2::GameWindow;
using Orv2::Message;
using Orv2::Point_t;
using Orv2::WindowEvent;

namespace {

// The SDL window's part replaced: no window is made, and a full-screen switch
// reaches what the test says.
class TestWindow : public Orv2::GameWindowMac {
public:
    // The base gets no SDL window to take a size from, so the size is written straight into
    // m_Bounds.
    TestWindow(int width, int height) : GameWindowMac(nullptr) { m_Bounds.SetSize(width, height); }

    // Puts a letterbox in place without a full-screen switch, so that the conversion of mouse
    // positions is tested apart from FitView. The two values are taken as they come, with no check
    // that they fit each other.
    void SetView(Point_t<float> offset, Point_t<float> scale)
    {
        m_ViewOffset = offset;
        m_ViewScale = scale;
    }

    // When false, a switch leaves the window in the mode it already has.
    bool switchSucceeds = true;
    int switches = 0;

protected:
    // The answer is the mode reached, not whether the switch worked: a failed request to leave
    // full screen returns true, because the window is still full screen.
    bool SwitchPlatformFullscreen(bool fullscreen) override
    {
        // Counted before the outcome is known, so failed switches count as well.
        ++switches;
        return switchSucceeds ? fullscreen : IsFullscreen();
    }
};

class Recorder : public Orv2::iMessageListener {
public:
    // Keeps a copy, as the tests look at ids and payloads only after the window has finished
    // posting.
    void ProcessMessage(Message const& message) override { messages.push_back(message); }

    std::vector<int> Ids() const
    {
        std::vector<int> ids;
        for (Message const& message : messages)
            ids.push_back(message.id);
        return ids;
    }
    // Only for messages that carry a bool, such as changes of focus, full screen or minimised
    // state. A missing message throws from at(), but the payload pointer is used without a check.
    bool BoolAt(std::size_t i) const { return messages.at(i).GetData<Orv2::TemplateMessageData<bool>>()->value; }

    std::vector<Message> messages;
};

class GameWindowTest : public testing::Test {
protected:
    // Done in the body, when both members already exist.
    GameWindowTest() { m_Window.GetMessageHandler().AddMessageListener(&m_Recorder); }

    // Fields not set here keep the defaults of WindowEvent. Tests that need held buttons,
    // modifiers or a click count set them on the returned event.
    static WindowEvent Mouse(WindowEvent::eType type, WindowEvent::eButton button, float x, float y)
    {
        WindowEvent event;
        event.type = type;
        event.button = button;
        event.x = x;
        event.y = y;
        return event;
    }
    static WindowEvent Key(WindowEvent::eType type, Orv2::eSysKey key, unsigned int character, bool control)
    {
        WindowEvent event;
        event.type = type;
        event.key = key;
        event.character = character;
        event.control = control;
        return event;
    }

    TestWindow m_Window{800, 600};
    Recorder m_Recorder;
};

TEST(GameWindowView, FitViewLetterboxesAndCentres)
{
    // The scale is the smaller of the two ratios, and half of what is left over goes on each side.
    // For 1920 x 1200 the ratios are 2.4 and 2, so the picture is 1600 wide and (1920 - 1600) / 2
    // = 160. For 1366 x 768 they are 1.7075 and 1.28: the picture is 1024 wide, which leaves 342
    // and an offset of 171.
    const struct { int areaW, areaH; float offsetX, offsetY, scale; } cases[] = {
        {800, 600, 0, 0, 1},          // windowed: the window is the game
        {1920, 1200, 160, 0, 2},      // wider: bars left and right
        {1000, 1000, 0, 125, 1.25f},  // taller: bars above and below
        {1366, 768, 171, 0, 1.28f},   // odd margin: whole pixels, rounded down
        {0, 0, 0, 0, 1},              // no area: left alone
    };
    for (const auto& c : cases) {
        Point_t<float> offset;
        Point_t<float> scale;
        GameWindow::FitView(800, 600, c.areaW, c.areaH, offset, scale);
        EXPECT_FLOAT_EQ(offset.x, c.offsetX) << c.areaW << "x" << c.areaH;
        EXPECT_FLOAT_EQ(offset.y, c.offsetY) << c.areaW << "x" << c.areaH;
        EXPECT_FLOAT_EQ(scale.x, c.scale) << c.areaW << "x" << c.areaH;
        EXPECT_FLOAT_EQ(scale.y, c.scale) << c.areaW << "x" << c.areaH;
    }
}

TEST_F(GameWindowTest, CentringOnADisplayThatCannotBeMeasuredKeepsTheWindowOnScreen)
{
    PlatformTest::NoDisplay const noDisplay;
    // The replaced display is checked first, since with a measured display the centring below
    // would prove nothing.
    ASSERT_EQ(Orv2::Platform::GetDisplayWidth(), 0) << "a display held from before is measured";
    // Starting from -1 tells a 0 that was written from a variable that was never touched.
    int width = -1;
    int height = -1;
    Orv2::Platform::GetDisplaySize(width, height);
    ASSERT_EQ(width, 0);
    ASSERT_EQ(height, 0);
    // A start away from the origin shows that Center really moves the window to 0, 0 and doesn't
    // just leave it alone.
    m_Window.SetLocation(37, 12);
    m_Window.Center();
    // Centred on a display of size 0, the window would sit half its size above and left of it.
    EXPECT_EQ(m_Window.GetBounds().x, 0);
    EXPECT_EQ(m_Window.GetBounds().y, 0);
}

TEST_F(GameWindowTest, MousePositionsBecomeGameCoordinatesInTheLetterbox)
{
    // 800 x 600 shown twice as large with bars of 160 pixels on either side.
    m_Window.SetView(Point_t<float>(160, 0), Point_t<float>(2, 2));
    // Each axis is converted by itself as (position - offset) / scale. 159 gives (159 - 160) / 2 =
    // -0.5, which is reported as -1, while its y of 1199 still becomes 599.5. 1919 gives 879.5,
    // past the width, and is held at 800. The last row gives 60001, and that counts as -1 instead
    // of being held at the edge.
    const struct { float x, y, expectedX, expectedY; } cases[] = {
        {160, 0, 0, 0},              // top left corner of the picture
        {159, 1199, -1, 599.5f},     // in the left bar
        {960, 600, 400, 300},        // the middle
        {1760, 1200, 800, 600},      // right and bottom edges: the size
        {1919, 1300, 800, 600},      // beyond them: still the size
        {100, -3, -1, -1},           // left of and above the picture
        {160 + 2 * 60001.0f, 0, -1, 0},  // absurdly far right counts as outside
    };
    for (const auto& c : cases) {
        // The conversion overwrites its arguments, so it works on copies of the row.
        float x = c.x;
        float y = c.y;
        m_Window.ConvertMousePosToInternalCoordinates(x, y);
        EXPECT_FLOAT_EQ(x, c.expectedX) << c.x << ", " << c.y;
        EXPECT_FLOAT_EQ(y, c.expectedY) << c.x << ", " << c.y;
    }
}

TEST_F(GameWindowTest, MouseEventsBecomeMouseMessages)
{
    // The state tells what is held after the event: a press already includes its own button, and a
    // release no longer does.
    const struct {
        WindowEvent event;
        int id;
        unsigned int state;
        bool doubleClick;
    } cases[] = {
        {Mouse(WindowEvent::MOUSE_DOWN, WindowEvent::BUTTON_LEFT, 10, 20), Orv2::MSG_MOUSE_LEFT_DOWN, 0x1, false},
        {Mouse(WindowEvent::MOUSE_UP, WindowEvent::BUTTON_LEFT, 10, 20), Orv2::MSG_MOUSE_LEFT_UP, 0x0, false},
        {Mouse(WindowEvent::MOUSE_DOWN, WindowEvent::BUTTON_RIGHT, 10, 20), Orv2::MSG_MOUSE_RIGHT_DOWN, 0x2, false},
        {Mouse(WindowEvent::MOUSE_UP, WindowEvent::BUTTON_RIGHT, 10, 20), Orv2::MSG_MOUSE_RIGHT_UP, 0x0, false},
        {Mouse(WindowEvent::MOUSE_MOVE, WindowEvent::BUTTON_NONE, 10, 20), Orv2::MSG_MOUSE_MOVE, 0x0, false},
    };
    for (const auto& c : cases) {
        m_Recorder.messages.clear();
        m_Window.HandleWindowEvent(c.event);
        // Exactly one message is expected, and the assertion ends the test before messages[0]
        // could be read from an empty list.
        ASSERT_EQ(m_Recorder.Ids(), std::vector<int>{c.id});
        auto const* data = m_Recorder.messages[0].GetData<Orv2::MouseMessageData>();
        ASSERT_NE(data, nullptr);
        EXPECT_FLOAT_EQ(data->x, 10);
        EXPECT_FLOAT_EQ(data->y, 20);
        EXPECT_EQ(data->state.GetValue(), c.state) << c.id;
        EXPECT_EQ(data->doubleClick, c.doubleClick) << c.id;
    }
}

TEST_F(GameWindowTest, DragsCarryButtonsAndModifiersButNeverADoubleClick)
{
    // A click count of 2 on a move must be ignored, while the same count on the right press below
    // makes it a double click.
    WindowEvent drag = Mouse(WindowEvent::MOUSE_MOVE, WindowEvent::BUTTON_NONE, 1, 2);
    drag.leftHeld = true;
    drag.otherHeld = true;
    drag.shift = true;
    drag.clicks = 2;
    WindowEvent click = Mouse(WindowEvent::MOUSE_DOWN, WindowEvent::BUTTON_RIGHT, 1, 2);
    click.control = true;
    click.clicks = 2;
    WindowEvent middle = Mouse(WindowEvent::MOUSE_DOWN, WindowEvent::BUTTON_MIDDLE, 1, 2);

    m_Window.HandleWindowEvent(drag);
    m_Window.HandleWindowEvent(click);
    m_Window.HandleWindowEvent(middle);
    ASSERT_EQ(m_Recorder.Ids(), (std::vector<int>{Orv2::MSG_MOUSE_MOVE, Orv2::MSG_MOUSE_RIGHT_DOWN}))
        << "the middle button posts nothing";
    auto const* move = m_Recorder.messages[0].GetData<Orv2::MouseMessageData>();
    auto const* right = m_Recorder.messages[1].GetData<Orv2::MouseMessageData>();
    // The held left button gives the same 0x1 as a left press. The other held button and shift add
    // 0x4 and 0x8 between them, 13 in all.
    EXPECT_EQ(move->state.GetValue(), 0x1u | 0x4u | 0x8u);
    EXPECT_FALSE(move->doubleClick);
    // 0x2 comes from the pressed button itself, as no held flag is set on this event, and 0x10
    // from control.
    EXPECT_EQ(right->state.GetValue(), 0x2u | 0x10u);
    EXPECT_TRUE(right->doubleClick);
}

TEST_F(GameWindowTest, KeysPostKeyMessagesAndTheirShortcuts)
{
    using Ids = std::vector<int>;
    // The key message comes first and a shortcut's message second. Ids are given as numbers, so a
    // changed enum value fails here too. Ctrl+O has no shortcut and a release triggers none, even
    // with control held.
    const struct {
        char const* what;
        WindowEvent event;
        Ids ids;
    } cases[] = {
        {"Ctrl+P", Key(WindowEvent::KEY_DOWN, Orv2::SYSKEY_NONE, 'p', true), Ids{0x102, 0x601}},
        {"P", Key(WindowEvent::KEY_DOWN, Orv2::SYSKEY_NONE, 'p', false), Ids{0x102}},
        {"Ctrl+O", Key(WindowEvent::KEY_DOWN, Orv2::SYSKEY_NONE, 'o', true), Ids{0x102}},
        {"Escape, windowed", Key(WindowEvent::KEY_DOWN, Orv2::SYSKEY_ESCAPE, 27, false), Ids{0x102}},
        {"Backspace", Key(WindowEvent::KEY_DOWN, Orv2::SYSKEY_BACKSPACE, 8, false), Ids{0x102, 0x105}},
        {"Delete", Key(WindowEvent::KEY_DOWN, Orv2::SYSKEY_DELETE, 127, false), Ids{0x102, 0x105}},
        {"release", Key(WindowEvent::KEY_UP, Orv2::SYSKEY_BACKSPACE, 8, true), Ids{0x104}},
    };
    for (const auto& c : cases) {
        m_Recorder.messages.clear();
        m_Window.HandleWindowEvent(c.event);
        EXPECT_EQ(m_Recorder.Ids(), c.ids) << c.what;
        auto const* key = m_Recorder.messages.at(0).GetData<Orv2::KeyboardMessageData>();
        ASSERT_NE(key, nullptr) << c.what;
        EXPECT_EQ(key->code, c.event.character) << c.what;
        EXPECT_EQ(key->type, c.event.key) << c.what;
        EXPECT_EQ(key->sysKey, c.event.key) << c.what;
        // Reached by the Backspace and Delete rows. Their typed message names the key in type and
        // has 0 as its character, so a reader must look at type to tell them apart.
        if (c.ids.size() > 1 && c.ids[1] == Orv2::MSG_KEY_TYPED) {
            auto const* typed = m_Recorder.messages.at(1).GetData<Orv2::KeyboardMessageData>();
            EXPECT_EQ(typed->code, 0u) << c.what;
            EXPECT_EQ(typed->type, c.event.key) << c.what;
        }
    }
    // Escape in a window must not even ask the platform for a switch.
    EXPECT_EQ(m_Window.switches, 0);
}

TEST_F(GameWindowTest, TypedTextPostsOneMessagePerCharacter)
{
    WindowEvent text;
    text.type = WindowEvent::TEXT;
    // One character each of one, two, three and four UTF-8 bytes. C3 A9, for example, holds the
    // bits 00011 and 101001, together 0xE9.
    text.text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"; // a é € 😀
    m_Window.HandleWindowEvent(text);

    const unsigned int expected[] = {'a', 0xE9, 0x20AC, 0x1F600};
    // Must be an assertion, because the loop indexes the messages by the expected count.
    ASSERT_EQ(m_Recorder.messages.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        auto const* key = m_Recorder.messages[i].GetData<Orv2::KeyboardMessageData>();
        EXPECT_EQ(m_Recorder.messages[i].id, Orv2::MSG_KEY_TYPED);
        EXPECT_EQ(key->code, expected[i]);
        EXPECT_EQ(key->type, Orv2::SYSKEY_NONE);
    }
    // Beside the code, the payload carries the character's own bytes: two for this one, not the
    // whole text of the event.
    EXPECT_EQ(m_Recorder.messages[1].GetData<Orv2::KeyboardMessageData>()->text.GetBytes(), "\xC3\xA9");
}

TEST_F(GameWindowTest, EscapeInFullScreenLeavesItAfterTheKeyMessage)
{
    m_Window.SetFullscreenTo(true);
    // Entering full screen has posted a message of its own, which would otherwise stand first in
    // the list.
    m_Recorder.messages.clear();
    m_Window.HandleWindowEvent(Key(WindowEvent::KEY_DOWN, Orv2::SYSKEY_ESCAPE, 27, false));
    EXPECT_EQ(m_Recorder.Ids(), (std::vector<int>{Orv2::MSG_KEY_DOWN, Orv2::MSG_FULLSCREEN_CHANGED}));
    // The message carries the new mode, so leaving full screen reports false.
    EXPECT_FALSE(m_Recorder.BoolAt(1));
    EXPECT_FALSE(m_Window.IsFullscreen());
}

TEST_F(GameWindowTest, FullScreenSwitchReportsTheStateReached)
{
    m_Window.SetFullscreenTo(true);
    m_Window.SetFullscreenTo(true); // already there: nothing at all
    EXPECT_EQ(m_Window.switches, 1);
    ASSERT_EQ(m_Recorder.Ids(), std::vector<int>{Orv2::MSG_FULLSCREEN_CHANGED});
    EXPECT_TRUE(m_Recorder.BoolAt(0));
    EXPECT_TRUE(m_Window.IsFullscreen());

    // From here the platform answers true to a request for false. A message is posted all the
    // same, with the mode the window still has.
    m_Window.switchSucceeds = false;
    m_Window.SetFullscreenTo(false);
    EXPECT_TRUE(m_Window.IsFullscreen()) << "a failed switch keeps the mode";
    ASSERT_EQ(m_Recorder.messages.size(), 2u);
    EXPECT_TRUE(m_Recorder.BoolAt(1)) << "and never reports the mode it didn't reach";
}

TEST_F(GameWindowTest, FocusChangesAreKeptAndPosted)
{
    WindowEvent lost;
    lost.type = WindowEvent::FOCUS_LOST;
    WindowEvent gained;
    gained.type = WindowEvent::FOCUS_GAINED;

    m_Window.HandleWindowEvent(lost);
    EXPECT_FALSE(m_Window.HasFocus());
    m_Window.HandleWindowEvent(gained);
    EXPECT_TRUE(m_Window.HasFocus());
    ASSERT_EQ(m_Recorder.Ids(), (std::vector<int>{Orv2::MSG_FOCUS_CHANGED, Orv2::MSG_FOCUS_CHANGED}));
    EXPECT_FALSE(m_Recorder.BoolAt(0));
    EXPECT_TRUE(m_Recorder.BoolAt(1));
}

TEST(GameWindowSingleton, LosingFocusLeavesFullScreen)
{
    Orv2::AppDelegate::ApplicationWillResignActive(); // no window yet: nothing to do
    auto* window = new TestWindow(800, 600);
    // The window is entered by hand with one reference, and RemoveInstance takes it out again, so
    // the test doesn't delete it. The windows of the fixture are not entered here.
    GameWindow::g_Instance = window;
    window->AddRef();
    window->SetFullscreenTo(true);
    ASSERT_TRUE(window->IsFullscreen());

    WindowEvent lost;
    lost.type = WindowEvent::FOCUS_LOST;
    window->HandleWindowEvent(lost);
    EXPECT_FALSE(window->IsFullscreen());
    GameWindow::RemoveInstance();
    EXPECT_EQ(GameWindow::g_Instance, nullptr);
}

TEST_F(GameWindowTest, QuitRequestEndsTheMainLoop)
{
    // Set first, so that the false below can only come from the quit event.
    Orv2::Application::g_ApplicationRunning = true;
    WindowEvent quit;
    quit.type = WindowEvent::QUIT;
    m_Window.HandleWindowEvent(quit);
    EXPECT_EQ(m_Recorder.Ids(), std::vector<int>{Orv2::MSG_QUIT_REQUEST});
    EXPECT_FALSE(Orv2::Application::g_ApplicationRunning);
    // The flag is static and outlives the test, so it is put back for those that run later.
    Orv2::Application::g_ApplicationRunning = true;
}

TEST_F(GameWindowTest, MinimisedStatePostsOnlyOnAChange)
{
    // The window starts out not minimised, so this call changes nothing, and neither does the
    // second true: three calls, one message.
    m_Window.SetMinimizedTo(false);
    m_Window.SetMinimizedTo(true);
    m_Window.SetMinimizedTo(true);
    ASSERT_EQ(m_Recorder.Ids(), std::vector<int>{Orv2::MSG_MINIMIZED_CHANGED});
    EXPECT_TRUE(m_Recorder.BoolAt(0));
}

} // namespace
