#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/iInstance.h"
#include "engine/framework/MessageHandler.h"
#include "engine/framework/iMessageListener.h"
#include "engine/math/Point.h"
#include "engine/math/Rectangle.h"

#include <string>

namespace Orv2 {

/// The window that shows the game: its size, title and full-screen, focus and
/// minimised states, the cursor, and the engine's message bus, on which the
/// window is the first listener. The game keeps its own size; a larger window
/// area (full screen) shows it scaled and letterboxed by the view offset and
/// scale. Main thread only.
class GameWindow : public BaseObject, public iInstance<GameWindow>, public iMessageListener {
    ORV_RTTI("GameWindow", &BaseObject::rtti)
public:
    /// Creates the platform window as the singleton (one reference), centred,
    /// switched to full screen when asked, titled and shown.
    static GameWindow* CreateInstance(std::string const& title, int width, int height, bool fullscreen,
                                      bool windowedAllowed, void* host);
    /// The same without title and centring: windowed, windowed play not offered.
    static GameWindow* CreateInstance(int width, int height, void* host);
    /// RemoveWindow, then clears and releases the singleton.
    static void RemoveInstance();

    GameWindow();
    ~GameWindow() override;
    GameWindow(GameWindow const&) = delete;
    GameWindow& operator=(GameWindow const&) = delete;

    virtual void RemoveWindow() = 0;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    /// On a change, stores the state and posts MSG_MINIMIZED_CHANGED.
    virtual void SetMinimizedTo(bool minimized);
    /// The real switch; posts MSG_FULLSCREEN_CHANGED with the state reached.
    virtual void SetFullscreenTo(bool fullscreen) = 0;
    virtual void SetTitle(std::string const& title);
    /// Shows the cursor of the highest kind requested (MouseCursorCounter).
    virtual void ResetCursorToSelectedType() = 0;
    /// A quit request ends the main loop.
    void ProcessMessage(Message const& message) override;
    virtual Rectangle_t<int> GetCurrentClientBounds() const = 0;
    virtual void SetDragAcceptFiles(bool accept) = 0;
    virtual void FixWin32FullscreenProblem(bool fullscreen);
    /// Only the flag; SetFullscreenTo switches.
    virtual void SetFullscreen(bool fullscreen);
    virtual bool CreateFullscreenWindow() = 0;
    virtual bool CreateWindowedWindow() = 0;
    virtual void UpdateWindowBounds() = 0;
    /// The window frame around the content area `bounds`.
    virtual Rectangle_t<int> CalcOuterWindowBounds() const = 0;

    void SetSize(int width, int height);
    void SetLocation(int x, int y);
    /// Centres the window frame on the display; puts it in the display's corner when the
    /// display can't be measured.
    void Center();
    /// The full-screen window when the flag is set and it can be made, else the windowed one.
    bool Create();

    /// Window-content position to game position, each axis on its own: -1 left
    /// of or above the game area (or beyond 60000), the game's size at or past
    /// its right or bottom edge.
    void ConvertMousePosToInternalCoordinates(float& x, float& y) const;
    /// Whether the pointer is over the game area.
    bool IsCursorInside() const;

    /// The offset and scale that fit the game into an area, keeping its
    /// proportions and centring it (letterbox).
    static void FitView(int gameWidth, int gameHeight, int areaWidth, int areaHeight, Point_t<float>& offset,
                        Point_t<float>& scale);

    MessageHandler& GetMessageHandler() { return m_MessageHandler; }
    Rectangle_t<int> const& GetBounds() const { return m_Bounds; }
    int GetWidth() const { return m_Bounds.width; }
    int GetHeight() const { return m_Bounds.height; }
    Point_t<float> const& GetViewOffset() const { return m_ViewOffset; }
    Point_t<float> const& GetViewScale() const { return m_ViewScale; }
    std::string const& GetTitle() const { return m_Title; }
    bool IsFullscreen() const { return m_Fullscreen; }
    bool IsWindowedAllowed() const { return m_WindowedAllowed; }
    void SetWindowedAllowed(bool allowed) { m_WindowedAllowed = allowed; }
    bool HasFocus() const { return m_HasFocus; }
    bool IsMinimized() const { return m_Minimized; }
    int GetCursorType() const { return m_CursorType; }

protected:
    /// Posts a message on the bus.
    void Post(int id, MessageData* data);

    Rectangle_t<int> m_Bounds;
    Point_t<float> m_ViewOffset{0.0f, 0.0f};
    Point_t<float> m_ViewScale{1.0f, 1.0f};
    std::string m_Title = "<untitled>";
    bool m_Fullscreen = false;
    bool m_WindowedAllowed = true;
    bool m_HasFocus = true;
    bool m_Minimized = false;
    MessageHandler m_MessageHandler;
    int m_CursorType = 0;
};

} // namespace Orv2
