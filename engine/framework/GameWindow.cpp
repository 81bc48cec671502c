/*
 * Holds the platform-independent part of the game window: creating and removing the singleton, the
 * bounds, the state messages and the mapping between window and game coordinates. The bounds carry
 * the game's own size, while the view offset and scale describe where that picture lies in the
 * window's content. FitView computes those two values, and ConvertMousePosToInternalCoordinates
 * and IsCursorInside read them. Changes of size or place go through UpdateWindowBounds, which the
 * platform class implements.
 */
#include "engine/framework/GameWindow.h"

#include "engine/core/Platform.h"
#include "engine/framework/Application.h"
#include "engine/framework/GameWindowMac.h"

#include <algorithm>
#include <cmath>

namespace Orv2 {

namespace {

// With offset 100, scale 2 and size 800, position 500 becomes (500 - 100) / 2 = 200. Position 50
// gives -25 and so -1, while 1900 gives 900 and is held at 800.
float ConvertAxis(float v, float offset, float scale, int size)
{
    v = (v - offset) / scale;
    // Written so that a not-a-number position counts as outside too.
    if (!(v >= 0.0f) || v > 60000.0f)
        return -1.0f;
    if (v >= static_cast<float>(size))
        return static_cast<float>(size);
    return v;
}

} // namespace

GameWindow* GameWindow::CreateInstance(std::string const& title, int width, int height, bool fullscreen,
                                       bool windowedAllowed, void* host)
{
    GameWindowMac* window = new GameWindowMac(host);
    g_Instance = window;
    // This is the reference that RemoveInstance gives back.
    window->AddRef();
    window->ConnectDisplay();
    window->SetSize(width, height);
    // Needs the size set above, and comes before Create so that the window is made at its final
    // place.
    window->Center();
    window->Create();
    // The full-screen flag is still false during Create, so a window is made first and switched
    // afterwards.
    window->SetFullscreenTo(fullscreen);
    window->m_WindowedAllowed = windowedAllowed;
    window->SetTitle(title);
    window->Show();
    return window;
}

GameWindow* GameWindow::CreateInstance(int width, int height, void* host)
{
    GameWindowMac* window = new GameWindowMac(host);
    g_Instance = window;
    window->AddRef();
    window->SetSize(width, height);
    window->Create();
    window->m_WindowedAllowed = false;
    window->Show();
    return window;
}

void GameWindow::RemoveInstance()
{
    if (GameWindow* window = g_Instance) {
        window->RemoveWindow();
        // Cleared before the release, so that nothing run by the window's destruction can reach it
        // through the singleton.
        g_Instance = nullptr;
        window->Release();
    }
}

GameWindow::GameWindow()
{
    m_MessageHandler.AddMessageListener(this);
}

GameWindow::~GameWindow() = default;

void GameWindow::SetMinimizedTo(bool minimized)
{
    if (minimized == m_Minimized)
        return;
    m_Minimized = minimized;
    Post(MSG_MINIMIZED_CHANGED, new TemplateMessageData<bool>(minimized));
}

void GameWindow::SetTitle(std::string const& title)
{
    m_Title = title;
}

void GameWindow::ProcessMessage(Message const& message)
{
    // Only clears the flag; the main loop has to notice it and end by itself.
    if (message.id == MSG_QUIT_REQUEST)
        Application::g_ApplicationRunning = false;
}

void GameWindow::FixWin32FullscreenProblem(bool) {}

void GameWindow::SetFullscreen(bool fullscreen)
{
    m_Fullscreen = fullscreen;
}

void GameWindow::SetSize(int width, int height)
{
    m_Bounds.SetSize(width, height);
    UpdateWindowBounds();
}

void GameWindow::SetLocation(int x, int y)
{
    m_Bounds.SetLocation(x, y);
    UpdateWindowBounds();
}

void GameWindow::Center()
{
    // The difference between content and outer position is the frame's thickness, added back
    // because m_Bounds describes the content. On a display 1920 wide, content of 800 with borders
    // of 4 has an outer width of 808, so the frame starts at 556 and the content at 560.
    const Rectangle_t<int> outer = CalcOuterWindowBounds();
    int displayWidth = 0;
    int displayHeight = 0;
    Platform::GetDisplaySize(displayWidth, displayHeight);
    // A display that can't be measured for a moment reads as 0 by 0, which would put the
    // window half its size off screen: its frame goes to the display's corner instead.
    const bool measured = displayWidth > 0 && displayHeight > 0;
    m_Bounds.x = (m_Bounds.x - outer.x) + (measured ? (displayWidth - outer.width) / 2 : 0);
    m_Bounds.y = (m_Bounds.y - outer.y) + (measured ? (displayHeight - outer.height) / 2 : 0);
    UpdateWindowBounds();
}

bool GameWindow::Create()
{
    if (m_Fullscreen) {
        if (CreateFullscreenWindow())
            return true;
        // Clears the flag before the fallback, so that the window made next isn't treated as full
        // screen.
        SetFullscreen(false);
    }
    return CreateWindowedWindow();
}

void GameWindow::ConvertMousePosToInternalCoordinates(float& x, float& y) const
{
    x = ConvertAxis(x, m_ViewOffset.x, m_ViewScale.x, m_Bounds.width);
    y = ConvertAxis(y, m_ViewOffset.y, m_ViewScale.y, m_Bounds.height);
}

bool GameWindow::IsCursorInside() const
{
    int x = 0;
    int y = 0;
    Platform::GetCursorPos(x, y);
    // The picture's area without the letterbox bars: a pointer over a bar counts as outside.
    const Rectangle_t<float> area(m_ViewOffset.x, m_ViewOffset.y, m_Bounds.width * m_ViewScale.x,
                                  m_Bounds.height * m_ViewScale.y);
    return area.Contains(static_cast<float>(x), static_cast<float>(y));
}

void GameWindow::FitView(int gameWidth, int gameHeight, int areaWidth, int areaHeight, Point_t<float>& offset,
                         Point_t<float>& scale)
{
    // The fallback scale is 1 and not 0, because ConvertAxis divides by it.
    if (gameWidth <= 0 || gameHeight <= 0 || areaWidth <= 0 || areaHeight <= 0) {
        offset = Point_t<float>(0.0f, 0.0f);
        scale = Point_t<float>(1.0f, 1.0f);
        return;
    }
    // The smaller ratio lets both sides fit. A game of 800 by 600 in an area of 1920 by 1080 has
    // ratios 2.4 and 1.8; at 1.8 it is 1440 wide, which leaves an offset of 240 on the left and 0
    // at the top.
    const float s = std::min(static_cast<float>(areaWidth) / gameWidth, static_cast<float>(areaHeight) / gameHeight);
    scale = Point_t<float>(s, s);
    // Whole pixels, so the picture's edges and the mouse's agree with the viewport.
    offset = Point_t<float>(std::floor((areaWidth - gameWidth * s) / 2.0f),
                            std::floor((areaHeight - gameHeight * s) / 2.0f));
}

void GameWindow::Post(int id, MessageData* data)
{
    m_MessageHandler.ProcessMessage(Message(id, data));
}

} // namespace Orv2
