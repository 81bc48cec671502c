// Frame time of N sprites of 32 x 32 pixels from one texture in an 800 x 600
// window, drawn through the engine's renderer and through SDL's own 2D
// renderer on its OpenGL driver. Each side presents every frame and blends the
// same picture at the same places, and each case is measured against the SDL
// set-up that gives the same pixels: sprites on whole pixels, which the engine
// samples at the nearest texel, against SDL with nearest filtering (what a
// user picks for unscaled sprites); sprites between pixels, which the engine
// filters linearly, against SDL with linear filtering. Before any timing the
// program reads both pictures back and stops when they differ. Needs a display
// (run it under tools/with-xvfb).
//
// Fairness: the program runs under the game's own allocator settings. Mesa's
// software rasteriser takes megabytes of heap per frame and gives them back
// after the swap; under glibc's default thresholds whichever path happens to
// run while they are low faults all of it in again every frame, so the result
// would depend on the order of the paths. Both windows ask for the same frame
// buffer and stay open side by side; every round measures each side at each
// count and kind of position, in alternating order, and the figures are
// medians over the rounds. Printed per frame: wall time, the processor time of
// the whole process (every rasteriser thread), that of the main thread alone
// (the per-sprite work, the driver's vertex stage and its binning of the
// triangles; the rasteriser's own threads fill the pixels), and page faults.
#include "engine/core/SmartPtr.h"
#include "engine/framework/GameWindow.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/Renderer.h"
#include "engine/math/PolygonF.h"

#include <SDL.h>
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>
#include <malloc.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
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
/// The most the engine's frame may take of SDL's in process processor time.
constexpr double CPU_GOAL = 1.0;
/// The most the engine's main thread may take of SDL's per frame.
constexpr double MAIN_THREAD_GOAL = 0.5;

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

enum eKind { WHOLE, FRACTIONAL, KINDS };

/// The same places for both kinds; between pixels every sprite is moved on by
/// its own eighths, never a half, so that no pixel centre lies on an edge.
std::vector<Position> MakePositions(int count, eKind kind)
{
    std::vector<Position> positions;
    positions.reserve(static_cast<std::size_t>(count));
    auto next = [](unsigned int& seed, int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<unsigned int>(range));
    };
    static float const eighths[] = {0.125f, 0.375f, 0.625f, 0.875f};
    unsigned int place = 12345;
    unsigned int shift = 54321;
    for (int i = 0; i < count; ++i) {
        Position p{static_cast<float>(next(place, WINDOW_WIDTH - SPRITE_SIZE)),
                   static_cast<float>(next(place, WINDOW_HEIGHT - SPRITE_SIZE))};
        if (kind == FRACTIONAL) {
            p.x += eighths[next(shift, 4)];
            p.y += eighths[next(shift, 4)];
        }
        positions.push_back(p);
    }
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

/// What the current context's frame buffer holds, as "RGBA8888 D0 S0".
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

/// A picture as 0xAARRGGBB words, the top row first.
using Picture = std::vector<std::uint32_t>;

/// The back buffer of the current OpenGL context.
Picture ReadBackBuffer()
{
    Picture rows(static_cast<std::size_t>(WINDOW_WIDTH) * WINDOW_HEIGHT);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, WINDOW_WIDTH, WINDOW_HEIGHT, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 rows.data());
    Picture picture(rows.size());
    for (int y = 0; y < WINDOW_HEIGHT; ++y)
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(WINDOW_HEIGHT - 1 - y) * WINDOW_WIDTH,
                    WINDOW_WIDTH, picture.begin() + static_cast<std::ptrdiff_t>(y) * WINDOW_WIDTH);
    return picture;
}

/// Pixels whose colour differs. Only the colours are shown: the two sides
/// blend the frame buffer's alpha by different rules.
long CountDiffering(Picture const& a, Picture const& b)
{
    constexpr std::uint32_t COLOUR = 0x00FFFFFFu;
    if (a.size() != b.size())
        return static_cast<long>(std::max(a.size(), b.size()));
    long differing = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        differing += ((a[i] ^ b[i]) & COLOUR) != 0;
    return differing;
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
        if (Draw(positions))
            m_Renderer->Flip();
    }

    /// One frame's picture, before it is shown.
    Picture Look(std::vector<Position> const& positions)
    {
        Picture picture = Draw(positions) ? ReadBackBuffer() : Picture();
        m_Renderer->Flip();
        return picture;
    }

private:
    bool Draw(std::vector<Position> const& positions)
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
        return g->EndBatch();
    }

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
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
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
        Draw(positions, linear);
        SDL_RenderPresent(m_Renderer);
    }

    /// One frame's picture, before it is shown.
    Picture Look(std::vector<Position> const& positions, bool linear)
    {
        Draw(positions, linear);
        Picture picture(static_cast<std::size_t>(WINDOW_WIDTH) * WINDOW_HEIGHT);
        if (SDL_RenderReadPixels(m_Renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, picture.data(),
                                 WINDOW_WIDTH * 4) != 0)
            picture.clear();
        SDL_RenderPresent(m_Renderer);
        return picture;
    }

private:
    void Draw(std::vector<Position> const& positions, bool linear)
    {
        SDL_Texture* const texture = linear ? m_Linear : m_Nearest;
        SDL_SetRenderDrawColor(m_Renderer, 0, 0, 0, 255);
        SDL_RenderClear(m_Renderer);
        for (Position const& p : positions) {
            SDL_FRect const rect{p.x, p.y, SPRITE_SIZE, SPRITE_SIZE};
            SDL_RenderCopyF(m_Renderer, texture, nullptr, &rect);
        }
    }

    bool m_Video = false;
    SDL_Window* m_Window = nullptr;
    SDL_Renderer* m_Renderer = nullptr;
    SDL_Texture* m_Linear = nullptr;
    SDL_Texture* m_Nearest = nullptr;
    char m_Framebuffer[64] = "?";
};

enum eSide { OURS, REFERENCE, SIDES };

char const* const KIND_NAMES[KINDS] = {"whole", "between"};
/// SDL's filtering that gives the engine's pixels for each kind of position.
char const* const REFERENCE_NAMES[KINDS] = {"SDL nearest", "SDL linear"};

bool IsLinear(eKind kind)
{
    return kind == FRACTIONAL;
}

/// Whether both sides draw the same picture in every case; what differs goes to standard error.
bool DrawTheSamePixels(OurPath& ours, SDLPath& sdl)
{
    bool same = true;
    for (int const count : SPRITE_COUNTS) {
        for (int k = 0; k < KINDS; ++k) {
            auto const kind = static_cast<eKind>(k);
            std::vector<Position> const positions = MakePositions(count, kind);
            Picture const our = ours.Look(positions);
            Picture const their = sdl.Look(positions, IsLinear(kind));
            long const differing = CountDiffering(our, their);
            if (our.empty() || their.empty() || differing > 0) {
                std::fprintf(stderr, "render_bench: %d sprites on %s pixels: %ld pixels differ from %s\n",
                             count, KIND_NAMES[kind], our.empty() || their.empty() ? -1L : differing,
                             REFERENCE_NAMES[kind]);
                same = false;
            }
        }
    }
    return same;
}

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
    if (!DrawTheSamePixels(ours, sdl))
        return 1;
    // rounds[kind][count][side] holds one measurement per round.
    std::vector<std::vector<std::vector<std::vector<Measure>>>> rounds(
        KINDS, std::vector<std::vector<std::vector<Measure>>>(
                   COUNTS, std::vector<std::vector<Measure>>(SIDES)));
    for (int round = 0; round < ROUNDS; ++round) {
        for (std::size_t i = 0; i < COUNTS; ++i) {
            for (int k = 0; k < KINDS; ++k) {
                auto const kind = static_cast<eKind>(k);
                std::vector<Position> const positions = MakePositions(SPRITE_COUNTS[i], kind);
                for (int step = 0; step < SIDES; ++step) {
                    bool const oursFirst = (round + static_cast<int>(i) + k) % 2 == 0;
                    int const side = oursFirst ? step : SIDES - 1 - step;
                    Measure const measure = TimeFrames([&] {
                        PumpEvents();
                        if (side == OURS)
                            ours.Frame(positions);
                        else
                            sdl.Frame(positions, IsLinear(kind));
                    });
                    rounds[static_cast<std::size_t>(k)][i][static_cast<std::size_t>(side)].push_back(measure);
                }
            }
        }
    }
    Measure median[KINDS][COUNTS][SIDES];
    for (int k = 0; k < KINDS; ++k)
        for (std::size_t i = 0; i < COUNTS; ++i)
            for (int side = 0; side < SIDES; ++side)
                median[k][i][side] = MedianOf(
                    rounds[static_cast<std::size_t>(k)][i][static_cast<std::size_t>(side)]);

    std::printf("Medians of %d rounds, per frame. Frame buffers: ours %s, SDL %s.\n", ROUNDS,
                ours.GetFramebuffer(), sdl.GetFramebuffer());
    std::printf("Both sides draw the same pixels in every case.\n");
    std::printf("wall ms / process cpu ms / main thread cpu ms / page faults\n");
    std::printf("%-8s %-8s %-12s %29s %29s\n", "pixels", "sprites", "reference", "ours", "reference");
    for (int k = 0; k < KINDS; ++k) {
        for (std::size_t i = 0; i < COUNTS; ++i) {
            std::printf("%-8s %-8d %-12s", KIND_NAMES[k], SPRITE_COUNTS[i], REFERENCE_NAMES[k]);
            for (Measure const& m : median[k][i])
                std::printf(" %6.2f /%7.2f /%6.2f /%6.1f", m.wallMs, m.cpuMs, m.mainCpuMs, m.faults);
            std::printf("\n");
        }
    }
    for (int k = 0; k < KINDS; ++k) {
        for (std::size_t i = 0; i < COUNTS; ++i) {
            Measure const& our = median[k][i][OURS];
            Measure const& their = median[k][i][REFERENCE];
            std::printf("ours / %s, %d sprites on %s pixels: wall %.3f, process cpu %.3f (goal <= %.2f); "
                        "main thread %.2f / %.2f ms = %.3f (goal <= %.2f)\n",
                        REFERENCE_NAMES[k], SPRITE_COUNTS[i], KIND_NAMES[k], our.wallMs / their.wallMs,
                        our.cpuMs / their.cpuMs, CPU_GOAL, our.mainCpuMs, their.mainCpuMs,
                        our.mainCpuMs / their.mainCpuMs, MAIN_THREAD_GOAL);
        }
    }
    return 0;
}
