/*
 * Implements the game window on top of an SDL window and turns its events into messages on the
 * engine's bus. Creating the window registers two static callbacks with the platform; system
 * events reach the window through g_EventWindow, and requests to leave full screen go through the
 * singleton. Each event is translated, checked against the window's id and passed to the mouse,
 * key, text or state handling, which posts the result. UpdateView refits the game's picture
 * whenever the window is made, switched or resized, and both mouse conversion and GetViewport
 * depend on its values.
 */
#include "engine/framework/GameWindowMac.h"

#include "engine/core/Platform.h"
#include "engine/core/UTF8String.h"
#include "engine/framework/AppDelegate.h"
#include "engine/framework/MouseCursorCounter.h"
#include "engine/platform/SDLEvents.h"

#include <cmath>

namespace Orv2 {

namespace {

// The window whose events the platform's event pump delivers.
GameWindowMac* g_EventWindow = nullptr;

// Several cursor kinds share a shape, and a kind without a case of its own shows the arrow.
SDLWindow::eCursorShape ShapeOf(int cursorType)
{
    switch (cursorType) {
    case CURSOR_OPEN_HAND:
        return SDLWindow::SHAPE_OPEN_HAND;
    case CURSOR_POINTING_HAND:
        return SDLWindow::SHAPE_POINTING_HAND;
    case CURSOR_IBEAM:
        return SDLWindow::SHAPE_IBEAM;
    case CURSOR_LOADING:
    case CURSOR_BUSY:
        return SDLWindow::SHAPE_WAIT;
    case CURSOR_NOT_ALLOWED:
    case CURSOR_LOCKED:
        return SDLWindow::SHAPE_NOT_ALLOWED;
    default:
        return SDLWindow::SHAPE_ARROW;
    }
}

unsigned int ModifierState(WindowEvent const& event)
{
    return (event.shift ? MOUSE_SHIFT : 0u) | (event.control ? MOUSE_CONTROL : 0u);
}

} // namespace

GameWindowMac::GameWindowMac(void* host) : m_Host(host) {}

GameWindowMac::~GameWindowMac()
{
    // An earlier RemoveWindow has already cleared the pointer, so the removal isn't repeated.
    // Without this step the callbacks could reach a destroyed window.
    if (g_EventWindow == this)
        RemoveWindow();
}

GameWindowMac* GameWindowMac::Instance()
{
    return CheckCast<GameWindowMac>(g_Instance);
}

void GameWindowMac::RemoveWindow()
{
    m_Window.Hide();
    // Only the window that receives the events may clear the handlers; otherwise removing an old
    // window would cut off a newer one.
    if (g_EventWindow == this) {
        g_EventWindow = nullptr;
        Platform::SetSystemEventHandler(nullptr);
        Platform::SetLeaveFullscreenCallback(nullptr);
    }
}

void GameWindowMac::Show()
{
    m_Window.Show();
}

void GameWindowMac::Hide()
{
    m_Window.Hide();
}

bool GameWindowMac::SwitchPlatformFullscreen(bool fullscreen)
{
    return m_Window.SetFullscreen(fullscreen);
}

// The request and the result are kept apart: the switch may fail in either direction, and the
// flag, the view and the message all follow what was reached. A request for full screen that fails
// logs a line and posts false.
void GameWindowMac::SetFullscreenTo(bool fullscreen)
{
    if (fullscreen == m_Fullscreen)
        return;
    const bool reached = SwitchPlatformFullscreen(fullscreen);
    // Must come before Center, because UpdateWindowBounds does nothing while the flag says full
    // screen.
    SetFullscreen(reached);
    if (reached != fullscreen && m_Window.IsCreated())
        Platform::OutputDebugStringFormat("The game stays %s.\n", reached ? "in full screen" : "in its window");
    else if (!reached && m_Window.IsCreated())
        Center();
    // Refitted before the message is posted, so that listeners asking for the view get the new
    // one.
    UpdateView();
    // The state reached, so the settings never record a mode the window isn't in.
    Post(MSG_FULLSCREEN_CHANGED, new TemplateMessageData<bool>(reached));
}

void GameWindowMac::SetTitle(std::string const& title)
{
    GameWindow::SetTitle(title);
    m_Window.SetTitle(title);
}

void GameWindowMac::ResetCursorToSelectedType()
{
    const int type = MouseCursorCounter::GetSelectedCursorType();
    // The shape is looked up again only for a new type, but it is handed to the window on each
    // call.
    if (type != m_CursorType) {
        m_CursorType = type;
        m_ThemeCursor = ShapeOf(type);
    }
    m_Window.SetCursor(static_cast<SDLWindow::eCursorShape>(m_ThemeCursor));
}

Rectangle_t<int> GameWindowMac::GetCurrentClientBounds() const
{
    Rectangle_t<int> bounds;
    // In full screen the window's bounds would be the screen's, so the stored bounds answer
    // instead, as they do when the window can't report any.
    if (m_Fullscreen || !m_Window.GetBounds(bounds.x, bounds.y, bounds.width, bounds.height))
        return m_Bounds;
    return bounds;
}

// Full screen is a state of an ordinary window, so one is made first. If the switch fails, that
// window stays, and the windowed attempt in GameWindow::Create reuses it.
bool GameWindowMac::CreateFullscreenWindow()
{
    if (!CreateWindowedWindow())
        return false;
    return SwitchPlatformFullscreen(true);
}

bool GameWindowMac::CreateWindowedWindow()
{
    // An existing window is kept, which makes a second call harmless: it only registers the
    // callbacks again and refits the view.
    if (!m_Window.IsCreated() &&
        !m_Window.Create(m_Title, m_Bounds.x, m_Bounds.y, m_Bounds.width, m_Bounds.height))
        return false;
    g_EventWindow = this;
    Platform::SetSystemEventHandler(&OnSystemEvent);
    Platform::SetLeaveFullscreenCallback(&OnLeaveFullscreen);
    UpdateView();
    return true;
}

void GameWindowMac::UpdateWindowBounds()
{
    // In full screen a change stays in m_Bounds alone; Center applies it when the game returns to
    // its window.
    if (!m_Fullscreen)
        m_Window.SetBounds(m_Bounds.x, m_Bounds.y, m_Bounds.width, m_Bounds.height);
}

Rectangle_t<int> GameWindowMac::CalcOuterWindowBounds() const
{
    int top = 0;
    int left = 0;
    int bottom = 0;
    int right = 0;
    m_Window.GetBorders(top, left, bottom, right);
    // m_Bounds describes the content, so the frame starts further left and up by its borders and
    // is larger by both borders of each axis.
    return Rectangle_t<int>(m_Bounds.x - left, m_Bounds.y - top, m_Bounds.width + left + right,
                            m_Bounds.height + top + bottom);
}

// Gives the picture's rectangle in drawable pixels, whereas the view offset and scale count in
// window units; the two differ on high-density displays. For a window 1000 wide with a drawable of
// 2000 the factor is 2: a game 400 wide at scale 2 and offset 100 gets x 200 and width 1600.
Rectangle_t<int> GameWindowMac::GetViewport() const
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int drawableWidth = 0;
    int drawableHeight = 0;
    m_Window.GetDrawableSize(drawableWidth, drawableHeight);
    // Also guards the divisions below against a zero width or height.
    if (!m_Window.GetBounds(x, y, width, height) || width <= 0 || height <= 0)
        return Rectangle_t<int>(0, 0, m_Bounds.width, m_Bounds.height);
    const float toPixelsX = static_cast<float>(drawableWidth) / width;
    const float toPixelsY = static_cast<float>(drawableHeight) / height;
    return Rectangle_t<int>(static_cast<int>(std::lround(m_ViewOffset.x * toPixelsX)),
                            static_cast<int>(std::lround(m_ViewOffset.y * toPixelsY)),
                            static_cast<int>(std::lround(m_Bounds.width * m_ViewScale.x * toPixelsX)),
                            static_cast<int>(std::lround(m_Bounds.height * m_ViewScale.y * toPixelsY)));
}

void GameWindowMac::UpdateView()
{
    // Without a window the game maps one to one, which also keeps the scale usable as a divisor.
    if (!m_Window.IsCreated()) {
        m_ViewOffset = Point_t<float>(0.0f, 0.0f);
        m_ViewScale = Point_t<float>(1.0f, 1.0f);
        return;
    }
    // The size the window really got: SDL takes a full screen for granted before a window
    // manager has carried it out, and the manager's report comes later.
    int width = 0;
    int height = 0;
    m_Window.GetShownSize(width, height);
    FitView(m_Bounds.width, m_Bounds.height, width, height, m_ViewOffset, m_ViewScale);
}

void GameWindowMac::OnSystemEvent(void const* sdlEvent)
{
    WindowEvent event;
    // Events that arrive with no window registered, or that have no translation, are dropped.
    if (g_EventWindow && SDLEvents::Translate(sdlEvent, event))
        g_EventWindow->HandleWindowEvent(event);
}

void GameWindowMac::OnLeaveFullscreen()
{
    // Goes through SetFullscreenTo and not just the flag, so the view is refitted and listeners
    // hear of the change.
    if (g_Instance && g_Instance->IsFullscreen())
        g_Instance->SetFullscreenTo(false);
}

void GameWindowMac::HandleWindowEvent(WindowEvent const& event)
{
    const unsigned int id = m_Window.GetId();
    // An id of 0 on either side means that it isn't known, and the event is accepted. With window
    // 3, an event for window 7 is dropped and one with id 0 is handled.
    if (event.windowId != 0 && id != 0 && event.windowId != id)
        return;
    switch (event.type) {
    case WindowEvent::MOUSE_MOVE:
    case WindowEvent::MOUSE_DOWN:
    case WindowEvent::MOUSE_UP:
        HandleMouse(event);
        break;
    case WindowEvent::KEY_DOWN:
        HandleKeyDown(event);
        break;
    case WindowEvent::KEY_UP:
        PostKey(MSG_KEY_UP, event.character, event.key);
        break;
    case WindowEvent::TEXT:
        HandleText(event.text);
        break;
    case WindowEvent::FOCUS_GAINED:
        m_HasFocus = true;
        Post(MSG_FOCUS_CHANGED, new TemplateMessageData<bool>(true));
        break;
    case WindowEvent::FOCUS_LOST:
        // Runs before the flag changes, so the delegate still sees the window as focused;
        // listeners on the bus are told afterwards.
        AppDelegate::ApplicationWillResignActive();
        m_HasFocus = false;
        Post(MSG_FOCUS_CHANGED, new TemplateMessageData<bool>(false));
        Invalidate();
        break;
    case WindowEvent::SIZE_CHANGED:
        // The real size may arrive after the switch to full screen has returned, so the fit is
        // computed again here.
        UpdateView();
        break;
    case WindowEvent::MINIMIZED:
        AppDelegate::ApplicationWillHide();
        break;
    case WindowEvent::QUIT:
        // The close box and the system's quit end the game through its main loop.
        Post(MSG_QUIT_REQUEST, nullptr);
        break;
    case WindowEvent::NONE:
        break;
    }
}

void GameWindowMac::HandleMouse(WindowEvent const& event)
{
    int id = 0;
    // The state holds the modifiers plus the buttons that are down after the event. Shift with a
    // left press gives MOUSE_SHIFT and MOUSE_LEFT, and its release MOUSE_SHIFT alone. A press or
    // release names only its own button; a move reports all three held ones.
    unsigned int state = ModifierState(event);
    if (event.type == WindowEvent::MOUSE_MOVE) {
        id = MSG_MOUSE_MOVE;
        state |= (event.leftHeld ? MOUSE_LEFT : 0u) | (event.rightHeld ? MOUSE_RIGHT : 0u) |
                 (event.otherHeld ? MOUSE_MIDDLE : 0u);
    } else if (event.button == WindowEvent::BUTTON_LEFT) {
        id = event.type == WindowEvent::MOUSE_DOWN ? MSG_MOUSE_LEFT_DOWN : MSG_MOUSE_LEFT_UP;
        state |= event.type == WindowEvent::MOUSE_DOWN ? MOUSE_LEFT : 0u;
    } else if (event.button == WindowEvent::BUTTON_RIGHT) {
        id = event.type == WindowEvent::MOUSE_DOWN ? MSG_MOUSE_RIGHT_DOWN : MSG_MOUSE_RIGHT_UP;
        state |= event.type == WindowEvent::MOUSE_DOWN ? MOUSE_RIGHT : 0u;
    } else {
        // The game has no use for the other buttons.
        return;
    }
    float x = event.x;
    float y = event.y;
    ConvertMousePosToInternalCoordinates(x, y);
    // Only a count of exactly 2 qualifies, so a third quick click is a single one again.
    const bool doubleClick = id != MSG_MOUSE_MOVE && event.clicks == 2;
    Post(id, new MouseMessageData(x, y, BitFlags_t<eMouseState>(state), doubleClick));
}

void GameWindowMac::HandleKeyDown(WindowEvent const& event)
{
    // Posted before the shortcuts are handled, so listeners also get the Escape that leaves full
    // screen and the P that asks for a pause.
    PostKey(MSG_KEY_DOWN, event.character, event.key);
    if (event.key == SYSKEY_ESCAPE && m_Fullscreen)
        SetFullscreenTo(false);
    else if (event.character == 'p' && event.control)
        Post(MSG_PAUSE_REQUEST, nullptr);
    // Text input brings no editing keys; these two are typed as the text fields expect them.
    if (event.key == SYSKEY_BACKSPACE || event.key == SYSKEY_DELETE)
        PostKey(MSG_KEY_TYPED, 0, event.key);
}

// One message goes out for each character and not for each byte, so text entered in one piece
// arrives as several typed keys in order. Typed characters carry their code and SYSKEY_NONE, while
// the editing keys from HandleKeyDown carry code 0 and their key; receivers can tell them apart by
// that.
void GameWindowMac::HandleText(std::string const& text)
{
    const UTF8String typed(text);
    const int length = typed.Length();
    for (int i = 0; i < length; ++i)
        PostKey(MSG_KEY_TYPED, static_cast<unsigned int>(typed.GetCharacter(i)), SYSKEY_NONE);
}

void GameWindowMac::PostKey(int id, unsigned int code, eSysKey type)
{
    Post(id, new KeyboardMessageData(code, type, false, KEY_LOCATION_STANDARD, type));
}

} // namespace Orv2
