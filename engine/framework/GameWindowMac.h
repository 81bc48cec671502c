#pragma once

#include "engine/framework/GameWindow.h"
#include "engine/platform/SDLWindow.h"
#include "engine/platform/WindowEvent.h"

#include <memory>

namespace Orv2 {

/// The game window on SDL: one window and one OpenGL context for windowed and
/// full-screen play. It takes the platform's events through the system event
/// handler and posts them as engine messages, mouse positions in game
/// coordinates.
///
/// RemoveWindow hides the window and stops its events; the window and its
/// context are destroyed with this object, so whoever still draws (renderer,
/// image manager) keeps a reference to it for as long as it needs the context.
class GameWindowMac : public GameWindow {
    ORV_RTTI("GameWindowMac", &GameWindow::rtti)
public:
    explicit GameWindowMac(void* host);
    ~GameWindowMac() override;

    /// The singleton as this class; null when there is none or it is of another class.
    static GameWindowMac* Instance();

    void RemoveWindow() override;
    void Show() override;
    void Hide() override;
    void SetFullscreenTo(bool fullscreen) override;
    void SetTitle(std::string const& title) override;
    void ResetCursorToSelectedType() override;
    Rectangle_t<int> GetCurrentClientBounds() const override;
    void SetDragAcceptFiles(bool accept) override { m_DragAcceptFiles = accept; }
    bool CreateFullscreenWindow() override;
    bool CreateWindowedWindow() override;
    void UpdateWindowBounds() override;
    Rectangle_t<int> CalcOuterWindowBounds() const override;

    /// Connects to the window system before the window is made: each measure of the
    /// display without a connection opens and closes one, which costs as much as a frame.
    void ConnectDisplay() { m_Window.ConnectVideo(); }
    /// The OpenGL context (an SDL_GLContext); null when the window couldn't be made.
    void* GetContext() const { return m_Window.GetContext(); }
    /// Why the platform window couldn't be made (no display, no OpenGL); empty when it was.
    std::string const& GetOpenError() const { return m_Window.GetCreateError(); }
    bool MakeContextCurrent() const { return m_Window.MakeContextCurrent(); }
    /// Shows the back buffer.
    void SwapBuffers() const { m_Window.SwapBuffers(); }
    /// The whole picture is drawn anew every frame: there is nothing to mark.
    void Invalidate() {}
    /// Where the game's picture goes, in drawable pixels from the top left of
    /// the window's content: the whole content when windowed, the letterboxed
    /// area in full screen.
    Rectangle_t<int> GetViewport() const;
    /// The id of the window's events (SDL's window id); 0 without a window.
    unsigned int GetWindowId() const { return m_Window.GetId(); }
    bool GetDragAcceptFiles() const { return m_DragAcceptFiles; }
    /// The embedding handle given at creation; always null in this program.
    void* GetHost() const { return m_Host; }

    /// Turns one event of the window system into engine messages.
    void HandleWindowEvent(WindowEvent const& event);

protected:
    /// Switches the platform window and returns the state it reached.
    virtual bool SwitchPlatformFullscreen(bool fullscreen);

private:
    static void OnSystemEvent(void const* sdlEvent);
    static void OnLeaveFullscreen();

    void UpdateView();
    void HandleMouse(WindowEvent const& event);
    void HandleKeyDown(WindowEvent const& event);
    void HandleText(std::string const& text);
    void PostKey(int id, unsigned int code, eSysKey type);

    SDLWindow m_Window;
    bool m_DragAcceptFiles = false;
    int m_ThemeCursor = SDLWindow::SHAPE_ARROW;
    void* m_Host;
};

} // namespace Orv2
