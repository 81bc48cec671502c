#pragma once
// What the benchmarks that run the game on its generated data share: the data folder as the
// work folder, the pictures kept in memory or the window with its OpenGL renderer, the
// frame's tasks, the pointer's path over what a hit test walks, and the busiest-frame loop.

#include "engine/core/Platform.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskPurge.h"
#include "engine/framework/TaskRender.h"
#include "engine/framework/TaskTickUpdate.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/FileUtils.h"
#include "tests/graphics/GraphicsTestDoubles.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace BenchGame {

/// Makes the generated data the work folder; the folder it was. The program names itself
/// in what it says when there is none.
inline std::string EnterGeneratedData(char const* program)
{
    std::string work = Orv2::GetWorkPath();
    if (!Orv2::SetWorkPath(ORV_GENERATED_DATA_DIR)) {
        std::fprintf(stderr, "%s: no generated data in %s\n", program, ORV_GENERATED_DATA_DIR);
        std::exit(1);
    }
    return work;
}

/// The generated data as the work folder with a renderer that keeps pictures in memory; its
/// owner loads what it draws from after it and unloads it before it goes.
class MemoryPictures {
public:
    explicit MemoryPictures(char const* program) : m_Work(EnterGeneratedData(program))
    {
        Orv2::Renderer::g_Instance = m_Renderer;
    }
    ~MemoryPictures()
    {
        Orv2::Renderer::g_Instance = nullptr;
        Orv2::SetWorkPath(m_Work);
    }
    MemoryPictures(MemoryPictures const&) = delete;
    MemoryPictures& operator=(MemoryPictures const&) = delete;

private:
    std::string m_Work;
    Orv2::SmartPtr<GraphicsTest::RecordingRenderer> const m_Renderer{new GraphicsTest::RecordingRenderer};
};

/// The game's window and its OpenGL renderer over the generated data, with the debug output
/// quiet; not ready when there is no display. Its owner builds the rest of the game after it
/// and removes that before it goes.
class Display {
public:
    Display(char const* program, int width, int height)
    {
        Orv2::Platform::SetOutputDebugStringCallback([](std::string const&) {});
        m_Work = EnterGeneratedData(program);
        Orv2::GameWindow::CreateInstance(width, height, nullptr);
        Orv2::Renderer::CreateInstance();
        m_Ready = Orv2::Renderer::g_Instance &&
                  Orv2::Renderer::g_Instance->Initialize() == Orv2::RENDERERROR_NONE;
    }
    ~Display()
    {
        Orv2::Renderer::RemoveInstance();
        Orv2::GameWindow::RemoveInstance();
        Orv2::SetWorkPath(m_Work);
        Orv2::Platform::SetOutputDebugStringCallback(nullptr);
    }
    Display(Display const&) = delete;
    Display& operator=(Display const&) = delete;

    bool IsReady() const { return m_Ready; }

private:
    std::string m_Work;
    bool m_Ready = false;
};

/// The tasks that tick, purge and draw the trees, as the game's frame runs them after the
/// scene manager.
class FrameTasks {
public:
    /// Once the trees exist.
    void Start()
    {
        m_Tick = new Orv2::TaskTickUpdate(Orv2::GameTree::g_Instance, Orv2::AnimTree::g_Instance);
        m_Purge = new Orv2::TaskPurge(Orv2::GameTree::g_Instance, Orv2::AnimTree::g_Instance);
        m_Render = new Orv2::TaskRender(Orv2::GameTree::g_Instance);
    }
    /// Before the trees go.
    void Stop()
    {
        m_Tick = nullptr;
        m_Purge = nullptr;
        m_Render = nullptr;
    }

    void Frame(Orv2::SceneManager* manager, int ms)
    {
        manager->OnUpdate(ms);
        m_Tick->OnUpdate(ms);
        m_Purge->OnUpdate(ms);
        m_Render->OnUpdate(ms);
    }

private:
    Orv2::SmartPtr<Orv2::TaskTickUpdate> m_Tick;
    Orv2::SmartPtr<Orv2::TaskPurge> m_Purge;
    Orv2::SmartPtr<Orv2::TaskRender> m_Render;
};

/// The points a pointer visits over the targets of a hit test: each target's middle in turn,
/// with a point between them after each, so that the masks answer as often as the shapes do.
template <class Target, int POINTS = 256>
class PointerPath {
public:
    /// Between(p) gives the p-th point between the targets. Each target's mask is made
    /// first, as the first message over it makes it.
    template <class Between>
    void Lay(std::vector<Target*> targets, Between between)
    {
        m_Targets = std::move(targets);
        for (Target* const target : m_Targets) {
            Orv2::Point_t<float> const middle = Middle(*target);
            target->IsInside(middle.x, middle.y);
        }
        for (int p = 0; p < POINTS; ++p) {
            if (p % 2 == 0)
                m_Points.push_back(Middle(*m_Targets[static_cast<std::size_t>(p / 2) % m_Targets.size()]));
            else
                m_Points.push_back(between(p));
        }
    }

    /// How many targets the pointer is inside, at the next of the points.
    int HitTest()
    {
        Orv2::Point_t<float> const& point = m_Points[m_Next];
        m_Next = (m_Next + 1) % POINTS;
        int hits = 0;
        for (Target* const target : m_Targets)
            hits += target->IsInside(point.x, point.y);
        return hits;
    }

    int Count() const { return static_cast<int>(m_Targets.size()); }

private:
    static Orv2::Point_t<float> Middle(Target const& target)
    {
        return target.ToGlobal(target.GetWidth() / 2.0f, target.GetHeight() / 2.0f);
    }

    std::vector<Target*> m_Targets;
    std::vector<Orv2::Point_t<float>> m_Points;
    int m_Next = 0;
};

/// Times the game's frames while it is busy, staging it anew outside the timing whenever it
/// calms down; false, and the benchmark skipped, when there is no display.
template <class Game, class Stage>
bool TimeBusyFrames(benchmark::State& state, Game& game, Stage stage)
{
    if (!game.IsReady()) {
        state.SkipWithError("no display: run under tools/with-xvfb");
        return false;
    }
    stage();
    for (auto _ : state) {
        if (!game.IsBusy()) {
            state.PauseTiming();
            stage();
            state.ResumeTiming();
        }
        game.Frame();
    }
    return true;
}

} // namespace BenchGame
