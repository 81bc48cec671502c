#pragma once

#include <string>

struct SDL_Window;
struct SDL_Cursor;
union SDL_Event;

namespace Orv2 {

/// The game's one SDL window with its OpenGL context: a 2.1 compatibility
/// context, double-buffered, with 8 alpha bits asked for. The context is made
/// once and lives as long as this object, across every full-screen switch.
/// Main thread only.
class SDLWindow {
public:
    enum eCursorShape {
        SHAPE_ARROW,
        SHAPE_OPEN_HAND,
        SHAPE_POINTING_HAND,
        SHAPE_IBEAM,
        SHAPE_WAIT,
        SHAPE_NOT_ALLOWED,
        SHAPE_COUNT,
    };

    SDLWindow() = default;
    ~SDLWindow();
    SDLWindow(SDLWindow const&) = delete;
    SDLWindow& operator=(SDLWindow const&) = delete;

    /// A hidden window whose content area is the rectangle given, with its
    /// context current; false, with a diagnostic, when either can't be made or
    /// no display can be reached.
    bool Create(std::string const& title, int x, int y, int width, int height);
    /// Connects to the window system ahead of Create, so that measuring the display
    /// in between reuses the connection the window is made on; false when video
    /// can't be brought up (Create then says why).
    bool ConnectVideo();
    bool IsCreated() const { return m_Window != nullptr; }
    /// Why the last Create failed; empty after a success.
    std::string const& GetCreateError() const { return m_CreateError; }
    /// Whether SDL's video runs on a display: without one SDL falls back on drivers
    /// without a screen, whose windows nobody sees.
    static bool IsOnDisplay();
    /// The id SDL gives the window's events; 0 without a window.
    unsigned int GetId() const;

    void SetTitle(std::string const& utf8Title);
    void Show();
    void Hide();

    /// Borderless desktop full screen or back to the window; returns the state
    /// the window is in afterwards, which is the old one when the switch failed.
    /// Full screen covers the display with or without a window manager, and leaving
    /// it gives the window back the place and size it had.
    bool SetFullscreen(bool on);
    bool IsFullscreen() const;

    /// The content area in screen coordinates, as SDL takes it to be; false without a window.
    bool GetBounds(int& x, int& y, int& width, int& height) const;
    /// The content area's size as the window system really shows it, which SDL may
    /// take for granted before the window system has carried a change out. 0 without a window.
    void GetShownSize(int& width, int& height) const;
    /// Places the windowed content area.
    void SetBounds(int x, int y, int width, int height);
    /// The size of the frame around the content area; 0 where the window system doesn't tell.
    void GetBorders(int& top, int& left, int& bottom, int& right) const;
    /// The content area in pixels, which a high-density screen may make larger than its size.
    void GetDrawableSize(int& width, int& height) const;

    /// The SDL_GLContext; null without a window.
    void* GetContext() const { return m_Context; }
    bool MakeContextCurrent() const;
    void SwapBuffers() const;

    void SetCursor(eCursorShape shape);

private:
    bool CreateWithAlpha(std::string const& title, int x, int y, int width, int height, int alphaBits);
    bool Fail(std::string const& error);
    /// Follows the X server's own reports of the window's size.
    void WatchServer();
    static int OnServerEvent(void* window, SDL_Event* event);
    /// Whether a window manager carries out SDL's requests to place the window; true
    /// on window systems other than X, where the compositor always does.
    bool IsManaged() const;
    /// Does a window manager's part where none runs: places the window over the whole
    /// display, or back where it was before full screen.
    void PlaceUnmanaged(bool fullscreen);

    std::string m_CreateError;
    bool m_VideoUp = false;
    SDL_Window* m_Window = nullptr;
    void* m_Context = nullptr;
    SDL_Cursor* m_Cursors[SHAPE_COUNT] = {};
    /// The X window behind the SDL window; 0 on other window systems.
    unsigned long m_ServerWindow = 0;
    int m_ShownWidth = 0;
    int m_ShownHeight = 0;
    /// The content area the window had before it went full screen.
    int m_WindowedX = 0;
    int m_WindowedY = 0;
    int m_WindowedWidth = 0;
    int m_WindowedHeight = 0;
};

} // namespace Orv2
