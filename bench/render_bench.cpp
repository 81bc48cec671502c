// Frame time of N sprites of 32 x 32 pixels from one texture in an 800 x 600
// window, drawn through the engine's renderer and through SDL's own 2D
// renderer on its OpenGL driver. All present every frame and blend the same
// picture at the same places. The engine filters textures linearly, except
// where every pixel centre falls on a texel centre (as here: whole pixels,
// unscaled), where it samples the nearest texel to the same colours; SDL is
// measured with linear filtering, the picture the engine promises, and with
// its default (nearest). The goals are against SDL's linear filtering. Needs
// a display (run it under tools/with-xvfb).
//
// Fairness: the program runs under the game's own allocator settings. Mesa's
// software rasteriser takes megabytes of heap per frame and gives them back
// after the swap; under glibc's default thresholds whichever path happens to
// run while they are low faults all of it in again every frame, so the result
// would depend on the order of the paths. Both windows ask for the same frame
// buffer and stay open side by side; every round measures each path at each
// count, in alternating order, and the figures are medians over the rounds.
// Printed per frame: wall time, the processor time of the whole process
// (every rasteriser thread), that of the main thread alone (the per-sprite
// work and the vertex stage), and page faults.
#include "engine/core/SmartPtr.h"
#include "engine/framework/GameWindow.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/Renderer.h"
#include "engine/math/PolygonF.h"

#include <SDL.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace {

constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;
constexpr int SPRITE_SIZE = 32;
constexpr int SPRITE_COUNTS[] = {1000, 5000, 9000};
constexpr std::size_t COUNTS = std::size(SPRITE_COUNTS);
constexpr int WARM_UP_FRAMES = 5;
constexpr int MIN_FRAMES = 12;
constexpr double MIN_SECONDS = 0.25;
// Odd, so that the median is one measured round; each path leads as often as it trails.
constexpr int ROUNDS = 7;
/// The most the engine's frame may take of SDL's, in wall and in process processor time.
constexpr double GOAL = 0.85;

/// Per frame.
struct Measure {
    double wallMs = 0.0;
    double cpuMs = 0.0;
    double mainCpuMs = 0.0;
    double faults = 0.0;
};

struct Position {
    float x, y;
};

std::vector<Position> MakePositions(int count)
{
    std::vector<Position> positions;
    positions.reserve(static_cast<std::size_t>(count));
    unsigned int seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<float>((seed >> 8) % static_cast<unsigned int>(range));
    };
    for (int i = 0; i < count; ++i)
        positions.push_back({next(WINDOW_WIDTH - SPRITE_SIZE), next(WINDOW_HEIGHT - SPRITE_SIZE)});
    return positions;
}

/// A soft-edged disc: opaque in the middle, transparent in the corners.
unsigned int SpritePixel(int x, int y)
{
    float const dx = static_cast<float>(x) - 15.5f;
    float const dy = static_cast<float>(y) - 15.5f;
    float const d = std::sqrt(dx * dx + dy * dy);
    float const alpha = d < 12.0f ? 1.0f : (d < 16.0f ? (16.0f - d) / 4.0f : 0.0f);
    auto const a = static_cast<unsigned int>(alpha * 255.0f);
    auto const r = static_cast<unsigned int>(x * 8);
    auto const g = static_cast<unsigned int>(y * 8);
    return a << 24 | r << 16 | g << 8 | 0x80u;
}

double Seconds(timeval const& t)
{
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

double MainThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Sample {
    std::chrono::steady_clock::time_point wall;
    double cpu;
    double mainCpu;
    long faults;

    static Sample Now()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return {std::chrono::steady_clock::now(), Seconds(usage.ru_utime) + Seconds(usage.ru_stime),
                MainThreadSeconds(), usage.ru_minflt + usage.ru_majflt};
    }
};

/// One measurement of a frame after a warm-up that lets the heap reach its working size.
Measure TimeFrames(std::function<void()> const& frame)
{
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        frame();
    Sample const start = Sample::Now();
    int frames = 0;
    double seconds = 0.0;
    while (frames < MIN_FRAMES || seconds < MIN_SECONDS) {
        frame();
        ++frames;
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start.wall).count();
    }
    Sample const end = Sample::Now();
    double const n = frames;
    return {std::chrono::duration<double, std::milli>(end.wall - start.wall).count() / n,
            (end.cpu - start.cpu) * 1000.0 / n, (end.mainCpu - start.mainCpu) * 1000.0 / n,
            static_cast<double>(end.faults - start.faults) / n};
}

void PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

/// What the current context's frame buffer holds, as "RGBA8888 D16 S8".
void DescribeFramebuffer(char (&text)[64])
{
    int r = 0, g = 0, b = 0, a = 0, depth = 0, stencil = 0;
    SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &r);
    SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &g);
    SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &b);
    SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &a);
    SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
    SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
    std::snprintf(text, sizeof text, "RGBA%d%d%d%d D%d S%d", r, g, b, a, depth, stencil);
}

/// The engine's window and renderer, drawing N copies of the sprite a frame.
class OurPath {
public:
    OurPath()
    {
        Orv2::GameWindow::CreateInstance(WINDOW_WIDTH, WINDOW_HEIGHT, nullptr);
        m_Renderer = Orv2::Renderer::CreateInstance();
        if (m_Renderer->Initialize() != Orv2::RENDERERROR_NONE) {
            std::fprintf(stderr, "render_bench: the engine's renderer did not start\n");
            m_Renderer = nullptr;
            return;
        }
        SDL_GL_SetSwapInterval(0);
        DescribeFramebuffer(m_Framebuffer);
        m_Image = m_Renderer->CreateImageManaged(SPRITE_SIZE, SPRITE_SIZE, 1, 1);
        Orv2::ImageData* const data = m_Image->GetFrame()->GetImageData();
        data->Lock(false);
        for (int y = 0; y < SPRITE_SIZE; ++y)
            for (int x = 0; x < SPRITE_SIZE; ++x)
                *data->GetPixelData<unsigned int>(x, y) = SpritePixel(x, y);
        data->Unlock();
        m_Quad = new Orv2::PolygonF(Orv2::Rectangle_t<float>(0.0f, 0.0f, SPRITE_SIZE, SPRITE_SIZE));
    }
    ~OurPath()
    {
        m_Image = nullptr;
        m_Quad = nullptr;
        Orv2::Renderer::RemoveInstance();
        Orv2::GameWindow::RemoveInstance();
    }
    OurPath(OurPath const&) = delete;
    OurPath& operator=(OurPath const&) = delete;

    bool IsReady() const { return m_Renderer != nullptr; }
    char const* GetFramebuffer() const { return m_Framebuffer; }

    void Frame(std::vector<Position> const& positions)
    {
        Orv2::Graphics* const g = m_Renderer->GetBackBufferGraphics();
        g->BeginBatch();
        g->ResetSettings();
        g->SetColor32(0xFF000000u);
        g->Clear();
        g->ResetSettings();
        g->SetImageFrame(m_Image->GetFrame());
        g->SetPolygon(m_Quad);
        for (Position const& p : positions)
            g->Draw(p.x, p.y);
        if (g->EndBatch())
            m_Renderer->Flip();
    }

private:
    Orv2::Renderer* m_Renderer = nullptr;
    Orv2::SmartPtr<Orv2::Image> m_Image;
    Orv2::SmartPtr<Orv2::PolygonF> m_Quad;
    char m_Framebuffer[64] = "?";
};

/// The frame buffer the engine's window asks for (a 2.1 compatibility context
/// is also what SDL's OpenGL renderer wants, so it keeps the window as it is).
void AskForTheEnginesFramebuffer()
{
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

/// SDL's 2D renderer on its OpenGL driver, with the sprite as a linearly and
/// as a nearest filtered texture.
class SDLPath {
public:
    SDLPath()
    {
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "render_bench: no video: %s\n", SDL_GetError());
            return;
        }
        m_Video = true;
        AskForTheEnginesFramebuffer();
        m_Window = SDL_CreateWindow("render_bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    WINDOW_WIDTH, WINDOW_HEIGHT, SDL_WINDOW_OPENGL);
        if (!m_Window) {
            // As the engine's window does: alpha in the frame buffer is wanted, not needed.
            SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
            m_Window = SDL_CreateWindow("render_bench", SDL_WINDOWPOS_UNDEFINED,
                                        SDL_WINDOWPOS_UNDEFINED, WINDOW_WIDTH, WINDOW_HEIGHT,
                                        SDL_WINDOW_OPENGL);
        }
        m_Renderer = m_Window ? SDL_CreateRenderer(m_Window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
        SDL_RendererInfo info{};
        if (!m_Renderer || SDL_GetRendererInfo(m_Renderer, &info) != 0 ||
            SDL_strcmp(info.name, "opengl") != 0) {
            std::fprintf(stderr, "render_bench: no SDL OpenGL renderer: %s\n", SDL_GetError());
            return;
        }
        SDL_GL_SetSwapInterval(0);
        DescribeFramebuffer(m_Framebuffer);
        std::vector<unsigned int> pixels;
        for (int y = 0; y < SPRITE_SIZE; ++y)
            for (int x = 0; x < SPRITE_SIZE; ++x)
                pixels.push_back(SpritePixel(x, y));
        for (SDL_ScaleMode const mode : {SDL_ScaleModeLinear, SDL_ScaleModeNearest}) {
            SDL_Texture* const texture = SDL_CreateTexture(
                m_Renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, SPRITE_SIZE, SPRITE_SIZE);
            SDL_UpdateTexture(texture, nullptr, pixels.data(), SPRITE_SIZE * 4);
            SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(texture, mode);
            (mode == SDL_ScaleModeLinear ? m_Linear : m_Nearest) = texture;
        }
    }
    ~SDLPath()
    {
        for (SDL_Texture* const texture : {m_Linear, m_Nearest})
            if (texture)
                SDL_DestroyTexture(texture);
        if (m_Renderer)
            SDL_DestroyRenderer(m_Renderer);
        if (m_Window)
            SDL_DestroyWindow(m_Window);
        if (m_Video)
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDLPath(SDLPath const&) = delete;
    SDLPath& operator=(SDLPath const&) = delete;

    bool IsReady() const { return m_Linear && m_Nearest; }
    char const* GetFramebuffer() const { return m_Framebuffer; }

    void Frame(std::vector<Position> const& positions, bool linear)
    {
        SDL_Texture* const texture = linear ? m_Linear : m_Nearest;
        SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_Renderer);
        for (Position const& p : positions) {
            SDL_FRect const rect{p.x, p.y, SPRITE_SIZE, SPRITE_SIZE};
            SDL_RenderCopyF(m_Renderer, texture, nullptr, &rect);
        }
        SDL_RenderPresent(m_Renderer);
    }

private:
    bool m_Video = false;
    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Linear = nullptr;
    SDL_Texture* m_Nearest = nullptr;
    char m_Framebuffer[64] = "?";
};

enum ePath { OURS, SDL_LINEAR, SDL_NEAREST, PATHS };

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

/// The median of every figure over the rounds, figure by figure.
Measure MedianOf(std::vector<Measure> const& rounds)
{
    auto take = [&rounds](double Measure::*figure) {
        std::vector<double> values;
        for (Measure const& m : rounds)
            values.push_back(m.*figure);
        return Median(values);
    };
    return {take(&Measure::wallMs), take(&Measure::cpuMs), take(&Measure::mainCpuMs),
            take(&Measure::faults)};
}

} // namespace

int main()
{
    // The game's own settings (source/main/Main.cpp): freed memory is kept for reuse.
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);

    // Both paths stay open side by side, each with its own window and context,
    // so that their measurements can alternate closely: load from elsewhere on
    // the machine then falls on both alike.
    OurPath ours;
    SDLPath sdl;
    if (!ours.IsReady() || !sdl.IsReady())
        return 1;
    // rounds[path][count] holds one measurement per round.
    std::vector<std::vector<std::vector<Measure>>> rounds(
        PATHS, std::vector<std::vector<Measure>>(COUNTS));
    for (int round = 0; round < ROUNDS; ++round) {
        for (std::size_t i = 0; i < COUNTS; ++i) {
            std::vector<Position> const positions = MakePositions(SPRITE_COUNTS[i]);
            for (int step = 0; step < PATHS; ++step) {
                int const path = (round + static_cast<int>(i)) % 2 == 0 ? step : PATHS - 1 - step;
                Measure const measure = TimeFrames([&] {
                    PumpEvents();
                    if (path == OURS)
                        ours.Frame(positions);
                    else
                        sdl.Frame(positions, path == SDL_LINEAR);
                });
                rounds[static_cast<std::size_t>(path)][i].push_back(measure);
            }
        }
    }
    Measure median[PATHS][COUNTS];
    for (int path = 0; path < PATHS; ++path)
        for (std::size_t i = 0; i < COUNTS; ++i)
            median[path][i] = MedianOf(rounds[static_cast<std::size_t>(path)][i]);

    std::printf("Medians of %d rounds, per frame. Frame buffers: ours %s, SDL %s.\n", ROUNDS,
                ours.GetFramebuffer(), sdl.GetFramebuffer());
    std::printf("wall ms / process cpu ms / main thread cpu ms / page faults\n");
    char const* const names[PATHS] = {"ours", "SDL linear", "SDL nearest"};
    std::printf("%-8s", "sprites");
    for (char const* const name : names)
        std::printf(" %29s", name);
    std::printf("\n");
    for (std::size_t i = 0; i < COUNTS; ++i) {
        std::printf("%-8d", SPRITE_COUNTS[i]);
        for (auto const& m : median)
            std::printf(" %6.2f /%7.2f /%6.2f /%6.1f", m[i].wallMs, m[i].cpuMs, m[i].mainCpuMs,
                        m[i].faults);
        std::printf("\n");
    }
    std::printf("ours / SDL  %12s %12s %12s %12s\n", "lin wall", "lin cpu", "near wall", "near cpu");
    for (std::size_t i = 0; i < COUNTS; ++i) {
        Measure const& ours = median[OURS][i];
        Measure const& linear = median[SDL_LINEAR][i];
        Measure const& nearest = median[SDL_NEAREST][i];
        std::printf("%-11d %12.3f %12.3f %12.3f %12.3f\n", SPRITE_COUNTS[i],
                    ours.wallMs / linear.wallMs, ours.cpuMs / linear.cpuMs,
                    ours.wallMs / nearest.wallMs, ours.cpuMs / nearest.cpuMs);
    }
    for (std::size_t i = 0; i < COUNTS; ++i) {
        Measure const& ours = median[OURS][i];
        Measure const& linear = median[SDL_LINEAR][i];
        std::printf("ours / SDL linear, %d sprites, wall: %.3f (goal <= %.2f)\n", SPRITE_COUNTS[i],
                    ours.wallMs / linear.wallMs, GOAL);
        std::printf("ours / SDL linear, %d sprites, process cpu: %.3f (goal <= %.2f)\n",
                    SPRITE_COUNTS[i], ours.cpuMs / linear.cpuMs, GOAL);
    }
    return 0;
}
