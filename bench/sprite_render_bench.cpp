// What the sprite layer and the application cost over what lies beneath them:
// N sprites drawn through the node tree with their own settings against the same
// quads drawn straight through the renderer, and the start of a small manifest up to
// its first presented frame against opening the bare window with its GL context.
//
// Both drawing sides share one window and frame buffer, draw the same pixels and end in
// the same single GL_QUADS draw a frame, so the driver's rasteriser threads do the same
// work for both; what the tree adds is its walk and each sprite's own settings and corners
// on the measured thread, which "main_ms" shows beside the whole process's processor time.
#include "RatioReporter.h"

#include "engine/core/SmartPtr.h"
#include "engine/framework/Application.h"
#include "engine/framework/GameNode.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/TaskManager.h"
#include "engine/framework/TaskRender.h"
#include "engine/framework/iTask.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/RendererOpenGL.h"
#include "engine/io/FileUtils.h"
#include "engine/math/PolygonF.h"
#include "engine/sprite/Sprite.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int WINDOW_WIDTH = 1024;
constexpr int WINDOW_HEIGHT = 768;
constexpr int SPRITE_SIZE = 32;
/// The most the tree's frame may take of the renderer's, in wall and in processor time.
constexpr double TREE_GOAL = 1.2;
/// How the drawing benchmarks are named: the driver's rasteriser threads fill the pixels, so
/// their processor time is the whole process's.
constexpr char PROCESS_TIME[] = "/process_time/real_time";

using Clock = std::chrono::steady_clock;

struct Position {
    float x, y;
};

std::vector<Position> MakePositions(int count)
{
    std::vector<Position> positions;
    unsigned state = 7;
    for (int i = 0; i < count; ++i) {
        state = state * 1103515245u + 12345u;
        float const x = static_cast<float>((state >> 8) % (WINDOW_WIDTH - SPRITE_SIZE));
        state = state * 1103515245u + 12345u;
        float const y = static_cast<float>((state >> 8) % (WINDOW_HEIGHT - SPRITE_SIZE));
        positions.push_back({x, y});
    }
    return positions;
}

/// The window, the renderer and one sprite picture for the drawing benchmarks.
struct Screen {
    Screen()
    {
        Orv2::GameWindow::CreateInstance(WINDOW_WIDTH, WINDOW_HEIGHT, nullptr);
        renderer = Orv2::Renderer::CreateInstance();
        if (renderer->Initialize() != Orv2::RENDERERROR_NONE) {
            std::fprintf(stderr, "sprite_render_bench: the renderer did not start\n");
            renderer = nullptr;
            return;
        }
        image = renderer->CreateImageManaged(SPRITE_SIZE, SPRITE_SIZE, 1, 1);
        Orv2::ImageData* const data = image->GetFrame()->GetImageData();
        data->Lock(false);
        for (int y = 0; y < SPRITE_SIZE; ++y)
            for (int x = 0; x < SPRITE_SIZE; ++x)
                *data->GetPixelData<unsigned int>(x, y) = 0xFF000000u | static_cast<unsigned>(x * 8 << 8 | y * 8);
        data->Unlock();
    }
    ~Screen()
    {
        image = nullptr;
        Orv2::Renderer::RemoveInstance();
        Orv2::GameWindow::RemoveInstance();
    }

    /// Clears, lets draw put the frame's quads into the batch, and presents.
    template <class Draw>
    void Frame(Draw const& draw)
    {
        Orv2::Graphics* const g = renderer->GetBackBufferGraphics();
        g->BeginBatch();
        g->ResetSettings();
        g->SetColor32(0xFF000000u);
        g->Clear();
        g->ResetSettings();
        draw(g);
        if (g->EndBatch())
            renderer->Flip();
    }

    Orv2::Renderer* renderer = nullptr;
    Orv2::SmartPtr<Orv2::Image> image;
};

Screen* g_Screen = nullptr;

double MainThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

/// Runs the frames and shows per frame the measured thread's share of the process's processor
/// time as "main_ms" (the rest is the driver's rasteriser threads filling the pixels) and the
/// renderer's draw calls as "draws".
template <class Frame>
void TimeFrames(benchmark::State& state, Frame const& frame)
{
    auto* const renderer = Orv2::CheckCast<Orv2::RendererOpenGL>(g_Screen->renderer);
    if (renderer)
        renderer->ResetDrawCallCount();
    double const start = MainThreadSeconds();
    for (auto _ : state)
        frame();
    state.counters["main_ms"] = benchmark::Counter((MainThreadSeconds() - start) * 1000.0,
                                                   benchmark::Counter::kAvgIterations);
    if (renderer)
        state.counters["draws"] = benchmark::Counter(static_cast<double>(renderer->GetDrawCallCount()),
                                                     benchmark::Counter::kAvgIterations);
}

void SpritesThroughTheTree(benchmark::State& state)
{
    if (!g_Screen->renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    Orv2::SmartPtr<Orv2::GameNode> const root = new Orv2::GameNode("root");
    for (Position const& p : MakePositions(static_cast<int>(state.range(0))))
        root->AddChild(new Orv2::Sprite(p.x, p.y, g_Screen->image));
    TimeFrames(state, [&] { g_Screen->Frame([&](Orv2::Graphics* g) { Orv2::TaskRender::Render(root, g); }); });
}
BENCHMARK(SpritesThroughTheTree)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(9000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

void QuadsThroughTheRenderer(benchmark::State& state)
{
    if (!g_Screen->renderer) {
        state.SkipWithError("no renderer");
        return;
    }
    std::vector<Position> const positions = MakePositions(static_cast<int>(state.range(0)));
    Orv2::SmartPtr<Orv2::PolygonF> const quad(
        new Orv2::PolygonF(Orv2::Rectangle_t<float>(0.0f, 0.0f, SPRITE_SIZE, SPRITE_SIZE)));
    TimeFrames(state, [&] {
        g_Screen->Frame([&](Orv2::Graphics* g) {
            g->SetImageFrame(g_Screen->image->GetFrame());
            g->SetPolygon(quad);
            for (Position const& p : positions)
                g->Draw(p.x, p.y);
        });
    });
}
BENCHMARK(QuadsThroughTheRenderer)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(9000)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

/// A folder T/x to start in, with the small manifest in T/data.
struct StartFolder {
    StartFolder()
    {
        root = std::filesystem::temp_directory_path() / ("orv2-start-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(root / "x");
        std::filesystem::create_directories(root / "data/properties");
        std::ofstream(root / "data/properties/application.xml") << R"(<root><Vector id="commands">
            <node name="basicproperties"/><node name="gametree"/><node name="animtree"/>
            <node name="imagemanager"/><node name="inputhandler"/><node name="scenemanager"/>
            <node name="datamanager"><Vector id="files"><node file="properties/texts.xml"/></Vector></node>
            <node name="gamewindow" width="1024" height="768" fullscreen="false"/>
            <node name="renderer"/><node name="taskmanager" max_fps="1000"/></Vector></root>)";
        std::ofstream(root / "data/properties/texts.xml")
            << R"(<root><Node id="properties"><String id="GAME_TITLE">Start</String></Node></root>)";
    }
    ~StartFolder() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

Clock::time_point g_FirstFrame;

/// Runs after the render task: notes when the first frame was presented and quits.
class FirstFrame : public Orv2::iTask {
public:
    void OnUpdate(int) override
    {
        g_FirstFrame = Clock::now();
        Orv2::Application::QuitApp_Callback(nullptr, nullptr);
    }
};

class StartUntilFirstFrame : public Orv2::Application {
public:
    using Application::Application;
    void AddTasks() override
    {
        Application::AddTasks();
        Orv2::TaskManager::g_Instance->Attach(new FirstFrame);
    }
};

void ManifestToFirstFrame(benchmark::State& state)
{
    StartFolder const folder;
    std::string const start = Orv2::GetWorkPath();
    for (auto _ : state) {
        Orv2::SetWorkPath((folder.root / "x").string());
        Orv2::Application::g_ApplicationRunning = true;
        Clock::time_point const begin = Clock::now();
        Orv2::SmartPtr<Orv2::Application> const app = new StartUntilFirstFrame("properties/application.xml");
        app->Run();
        state.SetIterationTime(std::chrono::duration<double>(g_FirstFrame - begin).count());
        if (app->GetExitCode() != 0)
            state.SkipWithError("the manifest did not start");
    }
    Orv2::SetWorkPath(start);
}
BENCHMARK(ManifestToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

void BareWindowToFirstFrame(benchmark::State& state)
{
    for (auto _ : state) {
        Clock::time_point const begin = Clock::now();
        {
            Screen screen;
            if (!screen.renderer) {
                state.SkipWithError("no renderer");
                break;
            }
            screen.Frame([](Orv2::Graphics*) {});
            state.SetIterationTime(std::chrono::duration<double>(Clock::now() - begin).count());
        }
    }
}
BENCHMARK(BareWindowToFirstFrame)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.Initialize(&argc, argv);
    {
        Screen screen;
        g_Screen = &screen;
        reporter.RunRounds(RatioReporter::DEFAULT_ROUNDS, "Through");
        g_Screen = nullptr;
    }
    reporter.RunRounds(RatioReporter::DEFAULT_ROUNDS, "ToFirstFrame");
    for (char const* n : {"1000", "5000", "9000"}) {
        std::string const label = std::string("sprites through the tree / renderer quads, N = ") + n;
        reporter.PrintGoal(label.c_str(), std::string("SpritesThroughTheTree/") + n + PROCESS_TIME,
                           std::string("QuadsThroughTheRenderer/") + n + PROCESS_TIME, TREE_GOAL,
                           BenchRatio::JUDGED_IN_BOTH);
    }
    reporter.PrintRatio("manifest start to first frame / bare window and context",
                        "ManifestToFirstFrame/iterations:10/manual_time",
                        "BareWindowToFirstFrame/iterations:10/manual_time");
    benchmark::Shutdown();
    return 0;
}
