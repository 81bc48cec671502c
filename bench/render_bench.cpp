// Frame time of N sprites of 32 x 32 pixels from one texture in an 800 x 600
// window, drawn through the engine's renderer and through SDL's own 2D
// renderer on its OpenGL driver, side by side. All present every frame and
// blend the same picture at the same places. The engine filters textures
// linearly; SDL is measured with the same filtering and with its default
// (nearest), which a software rasteriser samples more cheaply. Needs a display
// (run it under tools/with-xvfb). Wall time per frame is what counts; the
// process's processor time per frame (every rasteriser thread) is printed too,
// as it suffers less from other work on the machine.
#include "engine/core/SmartPtr.h"
#include "engine/framework/GameWindow.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/Renderer.h"
#include "engine/math/PolygonF.h"

#include <SDL.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int WINDOW_WIDTH = 800;
constexpr int WINDOW_HEIGHT = 600;
constexpr int SPRITE_SIZE = 32;
constexpr int SPRITE_COUNTS[] = {1000, 5000, 9000};
constexpr int WARM_UP_FRAMES = 10;
constexpr int MIN_FRAMES = 20;
constexpr double MIN_SECONDS = 0.5;
// The best of a few rounds: other work on the machine only ever adds time.
constexpr int ROUNDS = 5;

struct Timing {
    double frameMs;
    double cpuMs;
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

double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

/// Milliseconds per frame, wall and processor, after a warm-up.
Timing TimeFrames(std::function<void()> const& frame)
{
    for (int i = 0; i < WARM_UP_FRAMES; ++i)
        frame();
    using Clock = std::chrono::steady_clock;
    Timing best{1e30, 1e30};
    for (int round = 0; round < ROUNDS; ++round) {
        Clock::time_point const start = Clock::now();
        double const cpuStart = ProcessorSeconds();
        int frames = 0;
        double seconds = 0.0;
        while (frames < MIN_FRAMES || seconds < MIN_SECONDS) {
            frame();
            ++frames;
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        best.frameMs = std::min(best.frameMs, seconds * 1000.0 / frames);
        best.cpuMs = std::min(best.cpuMs, (ProcessorSeconds() - cpuStart) * 1000.0 / frames);
    }
    return best;
}

void PumpEvents()
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
    }
}

std::vector<Timing> RunOurs()
{
    std::vector<Timing> times;
    Orv2::GameWindow::CreateInstance(WINDOW_WIDTH, WINDOW_HEIGHT, nullptr);
    Orv2::Renderer* const renderer = Orv2::Renderer::CreateInstance();
    if (renderer->Initialize() != Orv2::RENDERERROR_NONE) {
        std::fprintf(stderr, "render_bench: the engine's renderer did not start\n");
        return times;
    }
    SDL_GL_SetSwapInterval(0);
    {
        Orv2::SmartPtr<Orv2::Image> const image(
            renderer->CreateImageManaged(SPRITE_SIZE, SPRITE_SIZE, 1, 1));
        Orv2::ImageData* const data = image->GetFrame()->GetImageData();
        data->Lock(false);
        for (int y = 0; y < SPRITE_SIZE; ++y)
            for (int x = 0; x < SPRITE_SIZE; ++x)
                *data->GetPixelData<unsigned int>(x, y) = SpritePixel(x, y);
        data->Unlock();
        Orv2::SmartPtr<Orv2::PolygonF> const quad(new Orv2::PolygonF(
            Orv2::Rectangle_t<float>(0.0f, 0.0f, SPRITE_SIZE, SPRITE_SIZE)));
        Orv2::Graphics* const g = renderer->GetBackBufferGraphics();

        for (int const count : SPRITE_COUNTS) {
            std::vector<Position> const positions = MakePositions(count);
            times.push_back(TimeFrames([&] {
                PumpEvents();
                g->BeginBatch();
                g->ResetSettings();
                g->SetColor32(0xFF000000u);
                g->Clear();
                g->ResetSettings();
                g->SetImageFrame(image->GetFrame());
                g->SetPolygon(quad);
                for (Position const& p : positions)
                    g->Draw(p.x, p.y);
                if (g->EndBatch())
                    renderer->Flip();
            }));
        }
    }
    Orv2::Renderer::RemoveInstance();
    Orv2::GameWindow::RemoveInstance();
    return times;
}

std::vector<Timing> RunSDL(bool linear)
{
    std::vector<Timing> times;
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    // Read when a texture is made.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, linear ? "linear" : "nearest");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        std::fprintf(stderr, "render_bench: no video: %s\n", SDL_GetError());
        return times;
    }
    SDL_Window* const window = SDL_CreateWindow("render_bench", SDL_WINDOWPOS_UNDEFINED,
                                                SDL_WINDOWPOS_UNDEFINED, WINDOW_WIDTH,
                                                WINDOW_HEIGHT, SDL_WINDOW_OPENGL);
    SDL_Renderer* const renderer =
        window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED) : nullptr;
    SDL_RendererInfo info{};
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 ||
        SDL_strcmp(info.name, "opengl") != 0) {
        std::fprintf(stderr, "render_bench: no SDL OpenGL renderer: %s\n", SDL_GetError());
    } else {
        std::vector<unsigned int> pixels;
        for (int y = 0; y < SPRITE_SIZE; ++y)
            for (int x = 0; x < SPRITE_SIZE; ++x)
                pixels.push_back(SpritePixel(x, y));
        SDL_Texture* const texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888,
                                                       SDL_TEXTUREACCESS_STATIC, SPRITE_SIZE,
                                                       SPRITE_SIZE);
        SDL_UpdateTexture(texture, nullptr, pixels.data(), SPRITE_SIZE * 4);
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        for (int const count : SPRITE_COUNTS) {
            std::vector<Position> const positions = MakePositions(count);
            times.push_back(TimeFrames([&] {
                PumpEvents();
                SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
                SDL_RenderClear(renderer);
                for (Position const& p : positions) {
                    SDL_FRect const rect{p.x, p.y, SPRITE_SIZE, SPRITE_SIZE};
                    SDL_RenderCopyF(renderer, texture, nullptr, &rect);
                }
                SDL_RenderPresent(renderer);
            }));
        }
        SDL_DestroyTexture(texture);
    }
    if (renderer)
        SDL_DestroyRenderer(renderer);
    if (window)
        SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return times;
}

} // namespace

int main()
{
    std::vector<Timing> const ours = RunOurs();
    std::vector<Timing> const sdlLinear = RunSDL(true);
    std::vector<Timing> const sdlNearest = RunSDL(false);
    std::size_t const expected = std::size(SPRITE_COUNTS);
    if (ours.size() != expected || sdlLinear.size() != expected || sdlNearest.size() != expected)
        return 1;
    std::printf("ms per frame (processor ms per frame)\n");
    std::printf("%-8s %18s %18s %18s %10s %10s\n", "sprites", "ours", "SDL linear",
                "SDL nearest", "ours/lin", "ours/near");
    for (std::size_t i = 0; i < expected; ++i) {
        std::printf("%-8d %8.2f (%7.2f) %8.2f (%7.2f) %8.2f (%7.2f) %10.3f %10.3f\n",
                    SPRITE_COUNTS[i], ours[i].frameMs, ours[i].cpuMs, sdlLinear[i].frameMs,
                    sdlLinear[i].cpuMs, sdlNearest[i].frameMs, sdlNearest[i].cpuMs,
                    ours[i].frameMs / sdlLinear[i].frameMs, ours[i].frameMs / sdlNearest[i].frameMs);
    }
    return 0;
}
