#pragma once
// The real game run inside the test program, in its real window with its event pump and
// generated data, driven frame by frame through stages by synthetic mouse events, its
// pictures read back from the window.

#include "engine/core/SmartPtr.h"
#include "engine/framework/Application.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindowMac.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskManager.h"
#include "engine/framework/TaskRender.h"
#include "engine/framework/iInputListener.h"
#include "engine/framework/iTask.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererOpenGL.h"
#include "engine/io/FileUtils.h"
#include "engine/io/GameSettings.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/ResourceManager.h"
#include "engine/math/PolygonF.h"
#include "engine/math/Rectangle.h"
#include "engine/math/Region.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/LabelInput.h"
#include "engine/sprite/Sprite.h"
#include "source/dialogs/DialogNameInput.h"
#include "source/main/Varnel5Main.h"
#include "source/scenes/FindableItem.h"
#include "source/scenes/RequestBubble.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/SceneGameBase.h"
#include "source/scenes/SceneLoad.h"
#include "source/scenes/SceneSplash.h"
#include "source/scenes/SceneTransitionTitle.h"
#include "source/scenes/SceneVignette.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5Player.h"
#include "tests/framework/ApplicationTestData.h"
#include "tests/framework/SdlEvents.h"
#include "tests/graphics/KeepDriverLoaded.h"
#include "tests/io/PictureFiles.h"
#include "tests/main/FrameReport.h"
#include "tests/main/GameHome.h"
#include "tests/main/LoadMarks.h"

#include <SDL.h>
#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace GameTest {

using ApplicationTest::g_Boxes;
using ApplicationTest::g_Debug;
using Orv2::Application;
using Orv2::Scene;
using Orv2::SceneManager;

inline constexpr int SCREEN_WIDTH = Varnel5::SceneSplash::SCREEN_WIDTH;
inline constexpr int SCREEN_HEIGHT = Varnel5::SceneSplash::SCREEN_HEIGHT;
/// Sanitized start-up decodes every picture of the first sections: a generous bound per stage.
inline constexpr auto STAGE_LIMIT = std::chrono::seconds(120);
inline constexpr char PLAYER_NAME[] = "Wren";

/// The game's clock runs a whole frame per frame, so that what the frames show does not
/// depend on how fast the machine draws them.
inline std::uint32_t g_GameTime = 0;
/// How many frames of game time a drawn frame passes: a run that only waits on the game's
/// animations may pass several.
inline unsigned int g_FramesPerFrame = 1;
inline unsigned int GameTime()
{
    return g_GameTime;
}
inline void PassGameTime(unsigned long ms)
{
    g_GameTime += static_cast<std::uint32_t>(ms * g_FramesPerFrame);
}

/// One stage of a run: looked at after every drawn frame until it holds.
struct Stage {
    std::string what;
    std::function<bool()> reached;
    /// For a stage of many steps, how far it has come: each step it makes gives it a stage's time
    /// anew, so that a busy machine slows a long stage down without failing it, while a step that
    /// never comes still does.
    std::function<std::size_t()> progress = {};
};

/// Walks the stages, one at most per frame, and notes every scene that became current.
class Journey : public Orv2::iTask {
public:
    explicit Journey(std::vector<Stage> stages) : m_Stages(std::move(stages)) {}
    void OnUpdate(int) override
    {
        if (!m_DriverKept) {
            GraphicsTest::KeepDriverLoaded();
            m_DriverKept = true;
        }
        NoteScene();
        NoteFrameTime();
        NoteProgress();
        if (std::chrono::steady_clock::now() > m_Deadline) {
            Scene const* const scene = SceneManager::g_Instance->GetCurrentMainScene();
            ADD_FAILURE() << (m_Next < m_Stages.size() ? "never reached: " + m_Stages[m_Next].what
                                                        : std::string("the game did not end after its last stage"))
                          << " (scene " << (scene ? scene->GetName() : std::string("none")) << ", box "
                          << (scene && !scene->GetDialogs().empty() ? scene->GetDialogs().back()->GetName()
                                                                    : std::string("none"))
                          << ")";
            m_Next = m_Stages.size();
            Application::g_ApplicationRunning = false;
            return;
        }
        if (m_Next < m_Stages.size() && m_Stages[m_Next].reached()) {
            ++m_Next;
            m_Reached = m_Next;
            m_Deadline = std::chrono::steady_clock::now() + STAGE_LIMIT;
            m_Progress.reset();
        }
        m_LoadingBefore = IsLoading();
        m_FrameStart = LoadMarks::Now();
        m_StagesLooked = std::chrono::steady_clock::now();
    }
    std::size_t StagesReached() const { return m_Reached; }
    std::vector<std::string> const& Scenes() const { return m_Scenes; }
    /// Each frame's own time, by the scene current when it ended, in order: from the end of the
    /// stages' look at one frame to the next frame's end, so what the stages do (reading the
    /// screen back, asking items) is left out. The frame clock's sleeper only passes game time,
    /// so the frame cap's wait costs none of it.
    FrameSamples const& FrameTimes() const { return m_FrameTimes; }
    std::string const& StageName(std::size_t stage) const
    {
        static std::string const none = "(after the last stage)";
        return stage < m_Stages.size() ? m_Stages[stage].what : none;
    }

    /// The game loads: the loading screens, or a scene change held until its sections load.
    static bool IsLoading()
    {
        Scene* const scene = SceneManager::g_Instance->GetCurrentMainScene();
        if (Orv2::CheckCast<Varnel5::SceneSplash>(scene) || Orv2::CheckCast<Varnel5::SceneLoad>(scene))
            return true;
        Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
        return SceneManager::g_Instance->GetTransition() && resources && !resources->IsComplete();
    }

private:
    void NoteScene()
    {
        Scene const* const scene = SceneManager::g_Instance->GetCurrentMainScene();
        std::string const name = scene ? scene->GetName() : std::string();
        if (!name.empty() && (m_Scenes.empty() || m_Scenes.back() != name))
            m_Scenes.push_back(name);
    }

    void NoteProgress()
    {
        if (m_Next >= m_Stages.size() || !m_Stages[m_Next].progress)
            return;
        std::size_t const progress = m_Stages[m_Next].progress();
        if (m_Progress && *m_Progress != progress)
            m_Deadline = std::chrono::steady_clock::now() + STAGE_LIMIT;
        m_Progress = progress;
    }

    void NoteFrameTime()
    {
        auto const now = std::chrono::steady_clock::now();
        Scene const* const scene = SceneManager::g_Instance->GetCurrentMainScene();
        if (scene && m_StagesLooked != std::chrono::steady_clock::time_point())
            m_FrameTimes[scene->GetName()].push_back(
                {std::chrono::duration<double, std::milli>(now - m_StagesLooked).count(),
                 m_LoadingBefore || IsLoading() || m_FrameStart.LoadedSince(), m_Next});
    }

    std::vector<Stage> m_Stages;
    std::size_t m_Next = 0;
    std::size_t m_Reached = 0;
    std::optional<std::size_t> m_Progress;
    bool m_DriverKept = false;
    std::vector<std::string> m_Scenes;
    FrameSamples m_FrameTimes;
    bool m_LoadingBefore = false;
    LoadMarks m_FrameStart;
    std::chrono::steady_clock::time_point m_StagesLooked;
    std::chrono::steady_clock::time_point m_Deadline = std::chrono::steady_clock::now() + STAGE_LIMIT;
};

/// The real game with the journey (or any driving task) as its last task and the frame
/// clock, in a window.
class DrivenGame : public Varnel5::Varnel5Main {
public:
    explicit DrivenGame(Orv2::iTask* journey) : m_Journey(journey) {}
    /// A window of the game's own size: its points are the game's points, and its picture
    /// the game's own pixels, whatever the test display's size.
    Orv2::GameSettings* CreateGameSpecificSettings() override
    {
        Orv2::GameSettings* const settings = Varnel5Main::CreateGameSpecificSettings();
        settings->SetFullscreen(false);
        return settings;
    }
    void AddTasks() override
    {
        Varnel5Main::AddTasks();
        Orv2::TaskManager::g_Instance->SetClock(&GameTime, &PassGameTime);
        Orv2::TaskManager::g_Instance->SetCurrentTime();
        Orv2::TaskManager::g_Instance->Attach(m_Journey);
    }

private:
    Orv2::iTask* m_Journey;
};

inline Scene* CurrentScene()
{
    return SceneManager::g_Instance->GetCurrentMainScene();
}

inline bool IsCurrent(char const* name)
{
    return CurrentScene() && CurrentScene()->GetName() == name;
}

/// The scene or dialog is on screen, its fade (if any) over, and it takes input: a box shown
/// while its scene is still being entered takes none until the scene does.
inline bool TakesInput(Orv2::Dialog const* dialog)
{
    if (!dialog || !dialog->IsInputListenerActive() ||
        (CurrentScene() == dialog && SceneManager::g_Instance->GetTransition()))
        return false;
    for (Orv2::GameNode* up = dialog->GetParent(); up; up = up->GetParent()) {
        auto const* const listener = static_cast<Orv2::iInputListener*>(up->QueryInterface(Orv2::iInputListener::rtti));
        if (listener && !listener->IsChildrenInputActive())
            return false;
    }
    return true;
}

inline void PushMouse(Uint32 type, Orv2::Point_t<float> const& at)
{
    SDL_Event event = SdlTest::MouseEvent(type, Orv2::GameWindowMac::Instance()->GetWindowId(),
                                          static_cast<int>(at.x), static_cast<int>(at.y));
    EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

/// The named sprite's extent on the screen, wherever its animation has taken it.
inline Orv2::Region_t<float> ScreenArea(Orv2::Sprite const* sprite)
{
    Orv2::Region_t<float> area = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                                  std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    // All four corners: a turned picture's two opposite corners can lie level with each other.
    for (float const x : {0.0f, sprite->GetWidth()}) {
        for (float const y : {0.0f, sprite->GetHeight()}) {
            Orv2::Point_t<float> const corner = sprite->ToGlobal(x, y);
            area = {std::min(area.minX, corner.x), std::min(area.minY, corner.y), std::max(area.maxX, corner.x),
                    std::max(area.maxY, corner.y)};
        }
    }
    return area;
}

inline bool WithinScreen(Orv2::Region_t<float> const& area)
{
    return area.minX >= 0 && area.minY >= 0 && area.maxX <= SCREEN_WIDTH && area.maxY <= SCREEN_HEIGHT;
}

inline Orv2::Sprite* FindSprite(Orv2::GameNode* parent, char const* name)
{
    auto* const sprite = parent ? Orv2::CheckCast<Orv2::Sprite>(parent->GetChild(name, true)) : nullptr;
    EXPECT_NE(sprite, nullptr) << name;
    return sprite;
}

/// Clicks the middle of the named sprite under the node.
inline bool ClickChild(Orv2::GameNode* parent, char const* name)
{
    Orv2::Sprite const* const sprite = FindSprite(parent, name);
    if (!sprite)
        return false;
    Orv2::Region_t<float> const area = ScreenArea(sprite);
    Orv2::Point_t<float> const middle((area.minX + area.maxX) / 2, (area.minY + area.maxY) / 2);
    PushMouse(SDL_MOUSEMOTION, middle);
    PushMouse(SDL_MOUSEBUTTONDOWN, middle);
    PushMouse(SDL_MOUSEBUTTONUP, middle);
    return true;
}

/// The window's picture of the tree, drawn again as the render task draws it and read before
/// anything else is drawn: rows top first, three bytes a pixel.
inline PictureFiles::Bytes ReadScreen()
{
    Orv2::Graphics* const graphics = Orv2::Renderer::g_Instance->GetBackBufferGraphics();
    graphics->BeginBatch();
    Orv2::TaskRender::Render(Orv2::GameTree::g_Instance, graphics);
    EXPECT_TRUE(graphics->EndBatch());
    std::size_t const row = std::size_t(SCREEN_WIDTH) * 3;
    PictureFiles::Bytes bottomFirst(row * SCREEN_HEIGHT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, GL_RGB, GL_UNSIGNED_BYTE, bottomFirst.data());
    PictureFiles::Bytes topFirst;
    topFirst.reserve(bottomFirst.size());
    for (int y = SCREEN_HEIGHT - 1; y >= 0; --y)
        topFirst.insert(topFirst.end(), bottomFirst.begin() + y * row, bottomFirst.begin() + (y + 1) * row);
    return topFirst;
}

/// What the node adds to the screen: the picture with it and the one without it.
struct Drawn {
    PictureFiles::Bytes with;
    PictureFiles::Bytes without;
};

inline Drawn DrawnBy(Orv2::GameNode* node)
{
    Drawn drawn;
    drawn.with = ReadScreen();
    node->SetVisible(false);
    drawn.without = ReadScreen();
    node->SetVisible(true);
    return drawn;
}

/// A pixel shows a node plainly where the node changes one of its colours by this much: a
/// fainter change (a soft shadow, a glow, the blending of an edge) is not what a player aims at.
inline constexpr int CLEAR_CHANGE = 48;

/// The whole screen, as a part of it to look in.
inline constexpr Orv2::Region_t<float> WHOLE_SCREEN = {0.0f, 0.0f, static_cast<float>(SCREEN_WIDTH),
                                                       static_cast<float>(SCREEN_HEIGHT)};

inline std::size_t PixelAt(int x, int y)
{
    return (std::size_t(y) * SCREEN_WIDTH + std::size_t(x)) * 3;
}

/// Keeps the screen as a picture at `path`, each point marked with a cross, for a look at what a
/// player saw there; returns the path.
inline std::string KeepScreenMarked(std::string const& path, std::vector<Orv2::Point_t<int>> const& points)
{
    PictureFiles::Bytes screen = ReadScreen();
    for (Orv2::Point_t<int> const& at : points) {
        for (int d = -6; d <= 6; ++d) {
            for (auto const& [x, y] : {std::pair<int, int>(at.x + d, at.y), {at.x, at.y + d}}) {
                if (x < 0 || y < 0 || x >= SCREEN_WIDTH || y >= SCREEN_HEIGHT || std::abs(d) < 2)
                    continue;
                std::size_t const i = PixelAt(x, y);
                screen[i] = 255;
                screen[i + 1] = 0;
                screen[i + 2] = 255;
            }
        }
    }
    PictureFiles::Bytes const file =
        PictureFiles::EncodePng(PictureFiles::MakePng(SCREEN_WIDTH, SCREEN_HEIGHT, PNG_COLOR_TYPE_RGB, 8, screen));
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<char const*>(file.data()), static_cast<std::streamsize>(file.size()));
    return path;
}

/// Whether the pixel differs plainly between the picture with the node and the one without it.
inline bool ShowsClearly(Drawn const& drawn, int x, int y)
{
    std::size_t const i = PixelAt(x, y);
    for (std::size_t c = 0; c < 3; ++c)
        if (std::abs(int(drawn.with[i + c]) - int(drawn.without[i + c])) >= CLEAR_CHANGE)
            return true;
    return false;
}

/// The marked pixel (rows top first, one a pixel of the screen) deepest inside the marked
/// ones: the farthest from any unmarked pixel and from the screen's edges, by the 3-4 chamfer
/// distance, and among equals the nearest to their centroid. (-1, -1) when none is marked.
inline Orv2::Point_t<int> MostInterior(std::vector<char> const& marked)
{
    int const w = SCREEN_WIDTH;
    int const h = SCREEN_HEIGHT;
    std::vector<int> depth(marked.size());
    double sumX = 0.0, sumY = 0.0;
    long count = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool const in = marked[std::size_t(y) * w + std::size_t(x)] != 0;
            depth[std::size_t(y) * w + std::size_t(x)] = in ? std::numeric_limits<int>::max() / 2 : 0;
            if (in) {
                sumX += x;
                sumY += y;
                ++count;
            }
        }
    }
    if (count == 0)
        return {-1, -1};
    // Beyond the screen nothing is marked.
    auto const at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h ? 0 : depth[std::size_t(y) * w + std::size_t(x)];
    };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int& d = depth[std::size_t(y) * w + std::size_t(x)];
            if (d > 0)
                d = std::min({d, at(x - 1, y) + 3, at(x - 1, y - 1) + 4, at(x, y - 1) + 3, at(x + 1, y - 1) + 4});
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        for (int x = w - 1; x >= 0; --x) {
            int& d = depth[std::size_t(y) * w + std::size_t(x)];
            if (d > 0)
                d = std::min({d, at(x + 1, y) + 3, at(x + 1, y + 1) + 4, at(x, y + 1) + 3, at(x - 1, y + 1) + 4});
        }
    }
    double const middleX = sumX / double(count);
    double const middleY = sumY / double(count);
    Orv2::Point_t<int> best(-1, -1);
    int bestDepth = 0;
    double bestOff = 0.0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            int const d = depth[std::size_t(y) * w + std::size_t(x)];
            double const off = (x - middleX) * (x - middleX) + (y - middleY) * (y - middleY);
            if (d > bestDepth || (d == bestDepth && d > 0 && off < bestOff)) {
                best = {x, y};
                bestDepth = d;
                bestOff = off;
            }
        }
    }
    return best;
}

/// The pixel deepest inside those of the screen's region that the test marks.
template <class Marks>
Orv2::Point_t<int> MostInteriorWithin(Orv2::Region_t<float> const& within, Marks const& marks)
{
    std::vector<char> marked(std::size_t(SCREEN_WIDTH) * SCREEN_HEIGHT, 0);
    int const top = std::max(0, static_cast<int>(std::ceil(within.minY)));
    int const bottom = std::min(SCREEN_HEIGHT, static_cast<int>(std::ceil(within.maxY)));
    int const left = std::max(0, static_cast<int>(std::ceil(within.minX)));
    int const right = std::min(SCREEN_WIDTH, static_cast<int>(std::ceil(within.maxX)));
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            marked[std::size_t(y) * SCREEN_WIDTH + std::size_t(x)] = marks(x, y);
    return MostInterior(marked);
}

/// Where a player aims at what the node shows: the middle of the pixels, within the part of the
/// screen given, that the picture read back from the window shows plainly otherwise without it.
/// What the player takes for part of it or sees move with the pointer (a star on its slot, the
/// key riding on the cursor) is left out of both pictures. Nothing the game decides about
/// presses takes part. (-1, -1) when the node shows nowhere there.
inline Orv2::Point_t<int> AimAt(Orv2::GameNode* node, Orv2::Region_t<float> const& within = WHOLE_SCREEN,
                                Orv2::GameNode* apart = nullptr)
{
    if (!node || !node->IsVisible())
        return {-1, -1};
    bool const hideApart = apart && apart->IsVisible();
    if (hideApart)
        apart->SetVisible(false);
    Drawn const drawn = DrawnBy(node);
    if (hideApart)
        apart->SetVisible(true);
    return MostInteriorWithin(within, [&drawn](int x, int y) { return ShowsClearly(drawn, x, y); });
}

/// The screen read back with the sprites given drawn black, their alpha kept, and the nodes
/// given hidden.
inline PictureFiles::Bytes ScreenWith(std::vector<Orv2::Sprite*> const& black,
                                      std::vector<Orv2::GameNode*> const& hidden)
{
    std::vector<Orv2::Color> colours;
    for (Orv2::Sprite* const sprite : black) {
        colours.push_back(sprite->GetColor());
        sprite->SetColor(Orv2::Color(0.0f, 0.0f, 0.0f));
    }
    std::vector<Orv2::GameNode*> shown;
    for (Orv2::GameNode* const node : hidden) {
        if (node && node->IsVisible()) {
            node->SetVisible(false);
            shown.push_back(node);
        }
    }
    PictureFiles::Bytes const screen = ReadScreen();
    for (Orv2::GameNode* const node : shown)
        node->SetVisible(true);
    for (std::size_t n = 0; n < black.size(); ++n)
        black[n]->SetColorAndAlpha(colours[n]);
    return screen;
}

/// Where a player aims at a sprite drawn over its own likeness, so that the window hardly
/// changes with it: the middle of the pixels its picture covers, read back with it drawn black
/// and without it, the node apart (what rides on the cursor) hidden in both. (-1, -1) when it
/// covers none.
inline Orv2::Point_t<int> AimAtCover(Orv2::Sprite* sprite, Orv2::GameNode* apart = nullptr)
{
    if (!sprite || !sprite->IsVisible())
        return {-1, -1};
    PictureFiles::Bytes const black = ScreenWith({sprite}, {apart});
    PictureFiles::Bytes const without = ScreenWith({}, {sprite, apart});
    std::vector<char> marked(std::size_t(SCREEN_WIDTH) * SCREEN_HEIGHT, 0);
    for (int y = 0; y < SCREEN_HEIGHT; ++y) {
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            std::size_t const i = PixelAt(x, y);
            marked[std::size_t(y) * SCREEN_WIDTH + std::size_t(x)] = !std::equal(&black[i], &black[i] + 3, &without[i]);
        }
    }
    return MostInterior(marked);
}

/// From this part of a pixel's colour on, a picture gives the pixel more of it than anything
/// else drawn there: the picture a player sees at the pixel.
inline constexpr float SEEN_SHARE = 0.5f;
/// Under this in every colour, what lies beneath a picture is too dark to read its share from.
inline constexpr int TOO_DARK = 16;

/// Whether the picture gives the pixel the largest part of its colour, read from the screen:
/// drawn black, it takes its share of the pixel away from what lies beneath (in that picture's
/// brightest colour). Where what lies beneath is nearly black, a picture that shows plainly
/// gives the pixel most of its colour.
inline bool SeenAt(Drawn const& drawn, PictureFiles::Bytes const& black, int x, int y)
{
    std::size_t const i = PixelAt(x, y);
    std::size_t const c = static_cast<std::size_t>(std::max_element(&drawn.without[i], &drawn.without[i] + 3) -
                                                   &drawn.without[i]);
    if (drawn.without[i + c] < TOO_DARK)
        return ShowsClearly(drawn, x, y);
    float const share = 1.0f - static_cast<float>(black[i + c]) / static_cast<float>(drawn.without[i + c]);
    return share >= SEEN_SHARE;
}

/// Where a player aims at a picture among others: the middle of the pixels, within the part of
/// the screen given, where it shows plainly and gives the pixel the largest part of its colour,
/// all read back from the window (with it, without it, and with it drawn black), the node apart
/// (an effect drawn over it that takes no press) left out of the look. (-1, -1) when there is
/// no such pixel.
inline Orv2::Point_t<int> AimAtSeen(Orv2::Sprite* sprite, Orv2::Region_t<float> const& within,
                                    Orv2::GameNode* apart = nullptr)
{
    if (!sprite || !sprite->IsVisible())
        return {-1, -1};
    Drawn drawn;
    drawn.with = ScreenWith({}, {apart});
    drawn.without = ScreenWith({}, {sprite, apart});
    PictureFiles::Bytes const black = ScreenWith({sprite}, {apart});
    return MostInteriorWithin(within, [&drawn, &black](int x, int y) {
        return ShowsClearly(drawn, x, y) && SeenAt(drawn, black, x, y);
    });
}

/// The box the scene shows on top; null when it shows none.
inline Orv2::Dialog* TopBox()
{
    Scene const* const scene = CurrentScene();
    return scene && !scene->GetDialogs().empty() ? scene->GetDialogs().back().Get() : nullptr;
}

/// The header of the box on top, once it takes input; empty before.
inline std::string TopBoxHeader()
{
    Orv2::Dialog* const box = TopBox();
    auto const* const header = box && TakesInput(box) ? Orv2::CheckCast<Orv2::Label>(box->GetChild("HEADER", true))
                                                      : nullptr;
    return header ? header->GetText() : std::string();
}

inline void ClickAt(int x, int y)
{
    Orv2::Point_t<float> const at(static_cast<float>(x), static_cast<float>(y));
    PushMouse(SDL_MOUSEMOTION, at);
    PushMouse(SDL_MOUSEBUTTONDOWN, at);
    PushMouse(SDL_MOUSEBUTTONUP, at);
}

/// Where a player aims at the sprite, as a point of the screen; (-1, -1) where it shows nowhere.
inline Orv2::Point_t<float> PointInside(Orv2::Sprite* sprite)
{
    Orv2::Point_t<int> const at = AimAt(sprite);
    return {static_cast<float>(at.x), static_cast<float>(at.y)};
}

/// The dialog of that name open in the current scene, whatever its state.
template <class Kind>
Kind* OpenDialog(char const* name)
{
    Scene const* const scene = CurrentScene();
    return scene ? Orv2::CheckCast<Kind>(scene->GetDialog(name)) : nullptr;
}

/// The dialog is open, faded in, on top, and takes input.
template <class Kind>
Kind* DialogReady(char const* name)
{
    Kind* const dialog = OpenDialog<Kind>(name);
    Scene const* const scene = CurrentScene();
    if (!dialog || !TakesInput(dialog) || scene->GetDialogs().back().Get() != dialog)
        return nullptr;
    return dialog;
}

/// Typed as the window system hands on typed text: one event for each character, its
/// UTF-8 bytes together.
inline void Type(std::string const& text)
{
    auto const continues = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = at + 1;
        while (end < text.size() && continues(text[end]))
            ++end;
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        event.text.windowID = Orv2::GameWindowMac::Instance()->GetWindowId();
        text.copy(event.text.text, end - at, at);
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
        at = end;
    }
}

inline void PressReturn()
{
    for (Uint32 const type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = Orv2::GameWindowMac::Instance()->GetWindowId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.scancode = SDL_SCANCODE_RETURN;
        event.key.keysym.sym = SDLK_RETURN;
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
}

inline std::string CurrentPlayerName()
{
    Orv2::AbstractPlayer const* const player = Orv2::PlayerManager::g_Instance->GetCurrentPlayer();
    return player ? player->GetName().GetBytes() : std::string();
}

inline Varnel5::SceneVignette* CurrentVignettes()
{
    return Orv2::CheckCast<Varnel5::SceneVignette>(CurrentScene());
}

/// The story's page and its continue button fully shown and the scene taking input.
inline bool PageShown(char const* image)
{
    Varnel5::SceneVignette* const scene = CurrentVignettes();
    if (!scene || !TakesInput(scene) || !scene->GetBackground() || !scene->GetContinueButton())
        return false;
    Orv2::Image* const expected = Orv2::ResourceManager::g_Instance->GetImage(image, Varnel5::SECTION_SCENE_VIGNETTE);
    return scene->GetBackground()->GetImage() == expected && scene->GetBackground()->GetColor().GetAlpha() == 1.0f &&
           scene->GetContinueButton()->GetColor().GetAlpha() == 1.0f;
}

/// Presses the page's continue button where a player sees it; it must be on screen and show.
inline bool PressContinue()
{
    Orv2::Button* const button = CurrentVignettes()->GetContinueButton();
    EXPECT_TRUE(WithinScreen(ScreenArea(button)));
    Drawn const drawn = DrawnBy(button);
    EXPECT_NE(drawn.with, drawn.without) << "the continue button does not show";
    Orv2::Point_t<float> const at = PointInside(button);
    ClickAt(static_cast<int>(at.x), static_cast<int>(at.y));
    return true;
}

/// The screen's extent of the sprite's shape, outside which it takes no press: the corners of
/// the shape's bounds carried to the screen. Empty (its minimum above its maximum) without a shape.
inline Orv2::Region_t<float> ShapeArea(Orv2::Sprite const* sprite)
{
    Orv2::PolygonF const* const shape = sprite->GetPolygon();
    if (!shape || shape->GetPointCount() == 0)
        return {1.0f, 1.0f, 0.0f, 0.0f};
    Orv2::Rectangle_t<float> const& bounds = shape->GetBoundingRect();
    Orv2::Region_t<float> reach = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max(),
                                   std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (float const x : {bounds.x, bounds.x + bounds.width}) {
        for (float const y : {bounds.y, bounds.y + bounds.height}) {
            Orv2::Point_t<float> const corner = sprite->ToGlobal(x, y);
            reach = {std::min(reach.minX, corner.x), std::min(reach.minY, corner.y), std::max(reach.maxX, corner.x),
                     std::max(reach.maxY, corner.y)};
        }
    }
    return reach;
}

/// The round's findable items in the order they are drawn.
inline std::vector<Varnel5::FindableItem*> ItemsOf(Orv2::GameNode* node)
{
    std::vector<Varnel5::FindableItem*> items;
    for (Orv2::GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (auto* const item = Orv2::CheckCast<Varnel5::FindableItem>(child))
            items.push_back(item);
        std::vector<Varnel5::FindableItem*> const below = ItemsOf(child);
        items.insert(items.end(), below.begin(), below.end());
    }
    return items;
}

/// The round's items whose shapes reach the item's extent, in drawing order, the item among
/// them: only these can be drawn over it or under it.
inline std::vector<Varnel5::FindableItem*> ItemsAround(Varnel5::FindableItem* item, Varnel5::SceneGameBase* round)
{
    Orv2::Region_t<float> const area = ScreenArea(item);
    std::vector<Varnel5::FindableItem*> around;
    for (Varnel5::FindableItem* other : ItemsOf(round)) {
        Orv2::Region_t<float> const reach = ShapeArea(other);
        if (other == item || (reach.minX <= area.maxX && reach.maxX >= area.minX && reach.minY <= area.maxY &&
                              reach.maxY >= area.minY))
            around.push_back(other);
    }
    return around;
}

/// Where a player aims at the item: the middle of where the window shows it within the play
/// area, plainly and more than anything drawn with it there, whatever the round would make of a
/// press there; (-1, -1) when it is seen nowhere a player could aim, which no fair room allows.
/// The round's hint sparkle, which points at an item and washes it out, is left out of the
/// look: a player clicks the item under it.
inline Orv2::Point_t<int> PointOn(Varnel5::FindableItem* item, Varnel5::SceneGameBase* round,
                                  float playTop = Varnel5::SceneGameBase::PLAY_AREA_TOP,
                                  float playBottom = Varnel5::SceneGameBase::PLAY_AREA_BOTTOM)
{
    // A press at the play area's top line is not in it.
    return AimAtSeen(item, {0.0f, playTop + 1.0f, static_cast<float>(SCREEN_WIDTH), playBottom},
                     round ? round->GetSparkle() : nullptr);
}

inline Varnel5::SceneGame* CurrentRound()
{
    return Orv2::CheckCast<Varnel5::SceneGame>(CurrentScene());
}

/// The round on screen, its fade over and its start box (if any) gone: it takes presses.
inline bool RoundRuns()
{
    Varnel5::SceneGame const* const round = CurrentRound();
    return round && round->IsRoundActive() && !round->IsPaused() && !SceneManager::g_Instance->GetTransition() &&
           !TopBox();
}

/// The items the round's customers ask for that show and are still to be clicked, bubble by
/// bubble.
inline std::vector<Varnel5::FindableItem*> WantedItems(Varnel5::SceneGame const* round)
{
    std::vector<Varnel5::FindableItem*> wanted;
    for (int slot = 0; slot < Varnel5::SceneGame::NUM_BUBBLES; ++slot) {
        Varnel5::RequestBubble const* const bubble = round->GetBubble(slot);
        if (!bubble)
            continue;
        for (auto const& item : bubble->GetItems()) {
            if (!item->IsClaimed() && item->IsVisible() && bubble->IsItemRequested(*item, false))
                wanted.push_back(item);
        }
    }
    return wanted;
}

/// Plays the round as a player who knows where everything is: one click a frame on an item
/// that a customer wants, each click taken before the next, until every request is served.
class RoundPlayer {
public:
    /// True once the round is complete; fails the test for a click the round did not take.
    bool Play()
    {
        Varnel5::SceneGame* const round = CurrentRound();
        if (!round)
            return false;
        if (round->GetGoalsReached() == round->GetGoalCount() && round->GetGoalCount() > 0)
            return true;
        if (!RoundRuns() || round->IsLockedOut())
            return false;
        if (m_Clicked) {
            bool const taken = m_Clicked->IsClaimed();
            EXPECT_TRUE(taken) << "in " << round->GetName() << " round " << round->GetRound() << ", the click at ("
                               << m_At.x << ", " << m_At.y << ") on " << m_Clicked->GetName() << " \""
                               << m_Clicked->GetItemNameSingular().GetBytes() << "\" was not taken: "
                               << WhatTookTheClick(round) << "; the screen: " << KeepMiss(round);
            m_Clicked = nullptr;
            if (!taken)
                return true;
        }
        // A found item pops up and flies to its customer over everything else, and a press on
        // it on its way is lost: a player lets it pass before the next click.
        if (FoundItemInTheAir(round))
            return false;
        for (Varnel5::FindableItem* const item : WantedItems(round)) {
            Orv2::Point_t<int> const at = PointOn(item, round);
            EXPECT_GE(at.x, 0) << "in " << round->GetName() << " round " << round->GetRound() << ", "
                               << item->GetName() << " \"" << item->GetItemNameSingular().GetBytes()
                               << "\" shows nowhere a player could click it";
            if (at.x < 0)
                return true;
            m_ClaimedBefore.clear();
            for (Varnel5::FindableItem* const other : ItemsOf(round))
                if (other->IsClaimed())
                    m_ClaimedBefore.push_back(other);
            m_BadClicksBefore = round->GetBogusClickCount();
            ClickAt(at.x, at.y);
            m_Clicked = item;
            m_At = at;
            ++m_Clicks;
            return false;
        }
        return false;
    }
    int Clicks() const { return m_Clicks; }

    /// A found item still over the play area: popping up or on its way to its customer.
    static bool FoundItemInTheAir(Varnel5::SceneGame* round)
    {
        std::vector<Varnel5::FindableItem*> const items = ItemsOf(round);
        return std::any_of(items.begin(), items.end(), [](Varnel5::FindableItem const* item) {
            return item->IsClaimed() && item->IsVisible() &&
                   ScreenArea(item).minY < Varnel5::SceneGameBase::PLAY_AREA_BOTTOM;
        });
    }

private:
    /// What the round did with the click that missed: an item it took instead, or a bad click.
    std::string WhatTookTheClick(Varnel5::SceneGame* round) const
    {
        std::string what;
        for (Varnel5::FindableItem* const other : ItemsOf(round))
            if (other->IsClaimed() &&
                std::find(m_ClaimedBefore.begin(), m_ClaimedBefore.end(), other) == m_ClaimedBefore.end())
                what += (what.empty() ? "" : ", ") + other->GetName() + " \"" +
                        other->GetItemNameSingular().GetBytes() + "\" taken instead";
        if (round->GetBogusClickCount() > m_BadClicksBefore)
            what += what.empty() ? "counted as a bad click" : ", and counted as a bad click";
        return what.empty() ? "nothing happened" : what;
    }

    /// Keeps the screen with the missed point marked, for a look at what the player saw there.
    std::string KeepMiss(Varnel5::SceneGame* round) const
    {
        return KeepScreenMarked(::testing::TempDir() + "missed-" + round->GetName() + "-" +
                                    std::to_string(round->GetRound()) + "-" + m_Clicked->GetName() + ".png",
                                {m_At});
    }

    Orv2::SmartPtr<Varnel5::FindableItem> m_Clicked;
    Orv2::Point_t<int> m_At{-1, -1};
    std::vector<Varnel5::FindableItem*> m_ClaimedBefore;
    int m_BadClicksBefore = 0;
    int m_Clicks = 0;
};

/// The title card of a round, its round loaded and its prompt shown: it waits for a click.
inline bool TitleCardInvitesAClick()
{
    auto const* const card = Orv2::CheckCast<Varnel5::SceneTransitionTitle>(SceneManager::g_Instance->GetTransition());
    return card && card->GetClickLabel() && card->GetClickLabel()->IsVisible() && card->IsLoaded();
}

/// Clicks the title card once it invites a click.
inline bool ClickTitleCard()
{
    if (!TitleCardInvitesAClick())
        return false;
    ClickAt(SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2);
    return true;
}

/// Clicks the centre button of the box on top once it takes input and carries the header.
inline bool AnswerBox(std::string const& header)
{
    if (TopBoxHeader() != header)
        return false;
    return ClickChild(TopBox(), "BUTTON_CENTER");
}

class GameEndToEndDisplay : public ApplicationTest::Fixture {
protected:
    /// Runs the real game from its generated data (or the data in that folder) through the stages.
    void Play(std::vector<Stage> stages, std::string const& data = ORV_GENERATED_DATA_DIR)
    {
        // No data lies beside the test program: the game takes the working folder's.
        ASSERT_TRUE(Orv2::SetWorkPath(data));
        std::size_t const count = stages.size();
        m_Journey = new Journey(std::move(stages));
        auto* const game = new DrivenGame(m_Journey);
        Application::g_Instance = game;
        game->AddRef();
        game->Run();
        m_ExitCode = game->GetExitCode();
        Application::RemoveInstance();
        EXPECT_EQ(m_Journey->StagesReached(), count) << g_Debug;
        EXPECT_TRUE(g_Boxes.empty()) << g_Boxes.front();
    }

    /// The last run's frame times per scene against the budget, and its slowest played frames
    /// with what the driver waited for on each.
    void PrintFrameReport() const
    {
        std::printf("%s", FrameTable(m_Journey->FrameTimes()).c_str());
        auto const slow = FramesOverTwoBudgets(m_Journey->FrameTimes());
        for (std::size_t i = 0; i < std::min<std::size_t>(slow.size(), 20); ++i)
            std::printf("  %.1f ms in %s, waiting for: %s\n", slow[i].second.ms, slow[i].first.c_str(),
                        m_Journey->StageName(slow[i].second.stage).c_str());
    }

    /// From the start to the menu's first frame that takes input, with a player who has
    /// just been made, as the first visit's name dialog would.
    std::vector<Stage> ToTheMenu()
    {
        std::vector<Stage> stages = {{"a player", [] {
                                          Orv2::PlayerManager::g_Instance->AddPlayer(
                                              new Varnel5::Varnel5Player(PLAYER_NAME));
                                          return true;
                                      }}};
        std::vector<Stage> const start = ToTheMenuOpening();
        stages.insert(stages.end(), start.begin(), start.end());
        stages.push_back({"the menu takes input", [] { return TakesInput(CurrentScene()); }});
        return stages;
    }

    /// From a fresh machine's first start to the menu's first frame that takes input, the
    /// player named as a new player names themself: the name typed into the first start's
    /// name dialog and Return pressed.
    std::vector<Stage> ToTheMenuAsANewPlayer()
    {
        std::vector<Stage> stages = ToTheMenuOpening();
        std::vector<Stage> const naming = {
            {"the first start asks for a name",
             [] {
                 if (!DialogReady<Varnel5::DialogNameInput>(Varnel5::DIALOG_NEWPLAYER))
                     return false;
                 EXPECT_TRUE(Orv2::PlayerManager::g_Instance->GetPlayers().empty());
                 Type(PLAYER_NAME);
                 return true;
             }},
            {"the name typed, then Return",
             [] {
                 auto const* const dialog = OpenDialog<Varnel5::DialogNameInput>(Varnel5::DIALOG_NEWPLAYER);
                 if (!dialog || dialog->GetNameInput()->GetText() != PLAYER_NAME)
                     return false;
                 PressReturn();
                 return true;
             }},
            {"the new player current and the menu taking input",
             [] {
                 if (OpenDialog<Varnel5::DialogNameInput>(Varnel5::DIALOG_NEWPLAYER) || !TakesInput(CurrentScene()))
                     return false;
                 EXPECT_EQ(CurrentPlayerName(), PLAYER_NAME);
                 return true;
             }},
        };
        stages.insert(stages.end(), naming.begin(), naming.end());
        return stages;
    }

    /// The splash and the loading scene, up to the menu's first frame on screen.
    std::vector<Stage> ToTheMenuOpening()
    {
        return {
            {"the splash is over",
             [this] {
                 if (auto const* splash = Orv2::CheckCast<Varnel5::SceneSplash>(CurrentScene()))
                     m_SplashDone = splash->IsSplashDone();
                 return IsCurrent(Varnel5::SCENE_LOAD);
             }},
            {"the loading scene hands over to the menu",
             [this] {
                 if (auto const* load = Orv2::CheckCast<Varnel5::SceneLoad>(CurrentScene())) {
                     m_Progress.push_back(Orv2::ResourceManager::g_Instance->GetLoadProgress());
                     m_LoadLeft = load->IsLeaving();
                     m_BarWhole = load->GetProgressBar() && !load->GetProgressBar()->GetClipPolygon();
                 }
                 if (!IsCurrent(Varnel5::SCENE_SELECTION))
                     return false;
                 if (Orv2::RendererOpenGL const* const renderer = Orv2::RendererOpenGL::Instance())
                     m_StatesPreparedByMenu = renderer->GetPreparedDrawingStates();
                 return true;
             }},
        };
    }

    Orv2::SmartPtr<Journey> m_Journey;
    int m_ExitCode = -1;
    bool m_SplashDone = false;
    bool m_LoadLeft = false;
    bool m_BarWhole = false;
    std::vector<float> m_Progress;
    /// How many of the renderer's drawing states the splash and the loading scene prepared.
    int m_StatesPreparedByMenu = -1;
    GameTest::ProcessGameHome m_Home;
};

/// A press and release of the key with Ctrl held, as the window system sends them.
inline void PushCtrlKey(SDL_Keycode key, SDL_Scancode scancode)
{
    for (Uint32 const type : {SDL_KEYDOWN, SDL_KEYUP}) {
        SDL_Event event{};
        event.type = type;
        event.key.windowID = Orv2::GameWindowMac::Instance()->GetWindowId();
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.keysym.sym = key;
        event.key.keysym.scancode = scancode;
        event.key.keysym.mod = KMOD_LCTRL;
        EXPECT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
    }
}

} // namespace GameTest
