#include "engine/platform/SDLWindow.h"

#include "engine/core/Platform.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <cstdlib>

namespace Orv2 {

namespace {

constexpr SDL_SystemCursor g_CursorShapes[SDLWindow::SHAPE_COUNT] = {
    SDL_SYSTEM_CURSOR_ARROW,
    // SDL has no open hand; the four-way arrow says "this can be dragged" as well.
    SDL_SYSTEM_CURSOR_SIZEALL,
    SDL_SYSTEM_CURSOR_HAND,
    SDL_SYSTEM_CURSOR_IBEAM,
    SDL_SYSTEM_CURSOR_WAIT,
    SDL_SYSTEM_CURSOR_NO,
};

void SetContextAttributes(int alphaBits)
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, alphaBits);
    // Nothing is drawn with a depth or stencil test, and Mesa's software
    // rasteriser only fills sprites as plain rectangles in a frame buffer without them.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    // SDL_GL_ACCELERATED_VISUAL stays "don't care": software rendering is fine.
}

std::string DescribeMissingDisplay()
{
    char const* const display = std::getenv("DISPLAY");
    if (!display || !*display)
        return "No display to open the game's window on: DISPLAY is unset.";
    return std::string("No display to open the game's window on: the display \"") + display +
           "\" can't be reached.";
}

} // namespace

bool SDLWindow::IsOnDisplay()
{
    char const* const driver = SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetCurrentVideoDriver() : nullptr;
    return driver && SDL_strcmp(driver, "offscreen") != 0 && SDL_strcmp(driver, "dummy") != 0 &&
           SDL_strcmp(driver, "evdev") != 0;
}

SDLWindow::~SDLWindow()
{
    if (m_ServerWindow) {
        SDL_DelEventWatch(&OnServerEvent, this);
        SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    }
    for (SDL_Cursor*& cursor : m_Cursors) {
        if (cursor)
            SDL_FreeCursor(cursor);
        cursor = nullptr;
    }
    if (m_Context)
        SDL_GL_DeleteContext(m_Context);
    if (m_Window)
        SDL_DestroyWindow(m_Window);
    if (m_VideoUp)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SDLWindow::Create(std::string const& title, int x, int y, int width, int height)
{
    if (m_Window)
        return true;
    if (!ConnectVideo())
        return Fail(std::string("The window system couldn't be reached: ") + SDL_GetError());
    if (!IsOnDisplay()) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_VideoUp = false;
        return Fail(DescribeMissingDisplay());
    }
    // Alpha in the frame buffer is wanted, not needed: a visual without it still shows the game.
    if (!CreateWithAlpha(title, x, y, width, height, 8) && !CreateWithAlpha(title, x, y, width, height, 0))
        return Fail(std::string("No window with an OpenGL 2.1 context: ") + SDL_GetError());
    m_CreateError.clear();
    m_ShownWidth = width;
    m_ShownHeight = height;
    // A click-to-focus window manager hands the window its focus and the click together; SDL
    // would drop that click, and the player would click twice where once is asked for (the
    // pause's "click anywhere").
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    WatchServer();
    SDL_StartTextInput();
    return true;
}

bool SDLWindow::ConnectVideo()
{
    if (!m_VideoUp)
        m_VideoUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
    return m_VideoUp;
}

void SDLWindow::WatchServer()
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(m_Window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    m_ServerWindow = info.info.x11.window;
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(&OnServerEvent, this);
#endif
}

int SDLWindow::OnServerEvent(void* window, SDL_Event* event)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    auto* const self = static_cast<SDLWindow*>(window);
    SDL_SysWMmsg const* const message = event->type == SDL_SYSWMEVENT ? event->syswm.msg : nullptr;
    if (message && message->subsystem == SDL_SYSWM_X11 && message->msg.x11.event.type == ConfigureNotify &&
        message->msg.x11.event.xconfigure.window == self->m_ServerWindow) {
        self->m_ShownWidth = message->msg.x11.event.xconfigure.width;
        self->m_ShownHeight = message->msg.x11.event.xconfigure.height;
    }
#else
    (void)window;
    (void)event;
#endif
    return 0;
}

bool SDLWindow::Fail(std::string const& error)
{
    m_CreateError = error;
    Platform::OutputDebugString(error + "\n", std::string());
    return false;
}

bool SDLWindow::CreateWithAlpha(std::string const& title, int x, int y, int width, int height, int alphaBits)
{
    SetContextAttributes(alphaBits);
    m_Window = SDL_CreateWindow(title.c_str(), x, y, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!m_Window) {
        Platform::OutputDebugStringFormat("No window with %d alpha bits: %s\n", alphaBits, SDL_GetError());
        return false;
    }
    m_Context = SDL_GL_CreateContext(m_Window);
    if (!m_Context) {
        Platform::OutputDebugStringFormat("No OpenGL 2.1 context with %d alpha bits: %s\n", alphaBits,
                                          SDL_GetError());
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
        return false;
    }
    return true;
}

unsigned int SDLWindow::GetId() const
{
    return m_Window ? SDL_GetWindowID(m_Window) : 0;
}

void SDLWindow::SetTitle(std::string const& utf8Title)
{
    if (m_Window)
        SDL_SetWindowTitle(m_Window, utf8Title.c_str());
}

void SDLWindow::Show()
{
    if (!m_Window)
        return;
    SDL_ShowWindow(m_Window);
    SDL_RaiseWindow(m_Window);
}

void SDLWindow::Hide()
{
    if (m_Window)
        SDL_HideWindow(m_Window);
}

bool SDLWindow::SetFullscreen(bool on)
{
    if (!m_Window)
        return false;
    const bool was = IsFullscreen();
    if (on && !was)
        GetBounds(m_WindowedX, m_WindowedY, m_WindowedWidth, m_WindowedHeight);
    if (SDL_SetWindowFullscreen(m_Window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        Platform::OutputDebugStringFormat("The window couldn't %s full screen: %s\n", on ? "enter" : "leave",
                                          SDL_GetError());
    const bool reached = IsFullscreen();
    // SDL asks the window manager to size the window and takes it as done; without a
    // manager nobody does, and the window would stay as it was while SDL thinks it full screen.
    if (reached != was && !IsManaged())
        PlaceUnmanaged(reached);
    return reached;
}

bool SDLWindow::IsManaged() const
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!m_ServerWindow || !SDL_GetWindowWMInfo(m_Window, &info) || info.subsystem != SDL_SYSWM_X11)
        return true;
    // The one client that redirects the screen's top-level windows to itself is, by
    // definition, the window manager.
    XWindowAttributes window{};
    XWindowAttributes root{};
    return !XGetWindowAttributes(info.info.x11.display, m_ServerWindow, &window) ||
           !XGetWindowAttributes(info.info.x11.display, window.root, &root) ||
           (root.all_event_masks & SubstructureRedirectMask) != 0;
#else
    return true;
#endif
}

void SDLWindow::PlaceUnmanaged(bool fullscreen)
{
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_Rect area = {m_WindowedX, m_WindowedY, m_WindowedWidth, m_WindowedHeight};
    if (fullscreen && SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(m_Window), &area) != 0) {
        Platform::OutputDebugStringFormat("The display to fill can't be measured: %s\n", SDL_GetError());
        return;
    }
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (area.w <= 0 || area.h <= 0 || !SDL_GetWindowWMInfo(m_Window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    Display* const display = info.info.x11.display;
    XMoveResizeWindow(display, m_ServerWindow, area.x, area.y, static_cast<unsigned int>(area.w),
                      static_cast<unsigned int>(area.h));
    if (fullscreen)
        XRaiseWindow(display, m_ServerWindow);
    // With nobody to redirect them the server carries the requests out as it takes them: the
    // view is fitted to the new size now, not a frame later when the report comes in.
    XSync(display, False);
    m_ShownWidth = area.w;
    m_ShownHeight = area.h;
#else
    (void)fullscreen;
#endif
}

bool SDLWindow::IsFullscreen() const
{
    return m_Window && (SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool SDLWindow::GetBounds(int& x, int& y, int& width, int& height) const
{
    if (!m_Window)
        return false;
    SDL_GetWindowPosition(m_Window, &x, &y);
    SDL_GetWindowSize(m_Window, &width, &height);
    return true;
}

void SDLWindow::GetShownSize(int& width, int& height) const
{
    width = height = 0;
    if (!m_Window)
        return;
    if (m_ServerWindow) {
        width = m_ShownWidth;
        height = m_ShownHeight;
    } else {
        SDL_GetWindowSize(m_Window, &width, &height);
    }
}

void SDLWindow::SetBounds(int x, int y, int width, int height)
{
    if (!m_Window)
        return;
    SDL_SetWindowSize(m_Window, width, height);
    SDL_SetWindowPosition(m_Window, x, y);
}

void SDLWindow::GetBorders(int& top, int& left, int& bottom, int& right) const
{
    top = left = bottom = right = 0;
    if (m_Window && SDL_GetWindowBordersSize(m_Window, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
}

void SDLWindow::GetDrawableSize(int& width, int& height) const
{
    width = height = 0;
    if (m_Window)
        SDL_GL_GetDrawableSize(m_Window, &width, &height);
}

bool SDLWindow::MakeContextCurrent() const
{
    return m_Context && SDL_GL_MakeCurrent(m_Window, m_Context) == 0;
}

void SDLWindow::SwapBuffers() const
{
    if (m_Window)
        SDL_GL_SwapWindow(m_Window);
}

void SDLWindow::SetCursor(eCursorShape shape)
{
    if (!m_Window || shape < 0 || shape >= SHAPE_COUNT)
        return;
    SDL_Cursor*& cursor = m_Cursors[shape];
    if (!cursor)
        cursor = SDL_CreateSystemCursor(g_CursorShapes[shape]);
    // Asked every frame: each set is a message to the window system, even for the cursor it shows.
    if (cursor && SDL_GetCursor() != cursor)
        SDL_SetCursor(cursor);
}

} // namespace Orv2
