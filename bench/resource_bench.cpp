// The main thread's frames while the loading thread loads a section of 50 objects,
// each of which decodes a generated 512x512 PNG (the work an image resource does).
// The main thread runs 16 ms frames that poll IsComplete and GetLoadProgress, as a
// loading scene does; the goal is no frame longer than twice the budget.
#include "engine/core/Platform.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceObject.h"
#include "engine/io/ResourceSection.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int OBJECTS = 50;
constexpr int PICTURE_SIZE = 512;
constexpr auto FRAME_BUDGET = std::chrono::milliseconds(16);

// The floating-point duration keeps fractions, so 1500 microseconds give 1.5 where a cast to whole
// milliseconds would give 1.
double Milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// Noise in the low bits keeps the picture from compressing to nothing.
std::vector<unsigned char> const& Picture()
{
    // Encoded once, on the first call; later calls, from whichever thread, share the same constant
    // bytes. The fixed seed gives the same pixels in every run.
    static std::vector<unsigned char> const encoded = [] {
        std::vector<unsigned char> pixels(PICTURE_SIZE * PICTURE_SIZE * 4);
        unsigned state = 12345;
        for (int y = 0; y < PICTURE_SIZE; ++y) {
            for (int x = 0; x < PICTURE_SIZE; ++x) {
                state = state * 1103515245u + 12345u;
                unsigned char* const pixel = &pixels[(y * PICTURE_SIZE + x) * 4];
                // The cast wraps at 256, so the ramp repeats across the width: x = 300 with noise
                // 5 is stored as 49. Red and green take their noise from separate bits of the
                // state.
                pixel[0] = static_cast<unsigned char>(x + ((state >> 16) & 7));
                pixel[1] = static_cast<unsigned char>(y + ((state >> 20) & 7));
                pixel[2] = static_cast<unsigned char>(x ^ y);
                pixel[3] = 255;
            }
        }
        png_image image {};
        image.version = PNG_IMAGE_VERSION;
        image.width = PICTURE_SIZE;
        image.height = PICTURE_SIZE;
        image.format = PNG_FORMAT_RGBA;
        png_alloc_size_t size = 0;
        // With no buffer, this call only reports the size needed; the second one writes, and sets
        // the size to the bytes really used.
        png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
        std::vector<unsigned char> bytes(size);
        if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr))
            std::abort();
        bytes.resize(size);
        return bytes;
    }();
    return encoded;
}

bool DecodePicture(std::vector<unsigned char>& pixels)
{
    std::vector<unsigned char> const& bytes = Picture();
    png_image image {};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
        return false;
    // Must follow the header read, which fills in the file's own format, and precede
    // PNG_IMAGE_SIZE, which depends on the format: here 512 * 512 * 4 = 1048576 bytes.
    image.format = PNG_FORMAT_BGRA;
    pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr) != 0;
}

class DecodingResource : public Orv2::ResourceObject {
public:
    DecodingResource() : ResourceObject(std::string()) {}

    void Load() override
    {
        if (!DecodePicture(m_Pixels))
            SetError(Orv2::RESOURCEERROR_INVALID_FORMAT);
        // Reached after a failed decode too, with the error already set.
        SetFinished();
    }
    BaseObject* GetResource() override { return this; }
    void FreeResource() override
    {
        // Swapping with an empty temporary gives the memory back; clear() would keep the capacity.
        std::vector<unsigned char>().swap(m_Pixels);
        ResourceObject::FreeResource();
    }

private:
    std::vector<unsigned char> m_Pixels;
};

void BM_FramesWhileLoadingSection(benchmark::State& state)
{
    // Encodes the picture up front, so that the first Load doesn't pay for it inside the measured
    // time.
    Picture();
    double worstFrame = 0;
    double worstCalls = 0;
    double frameSum = 0;
    double loadSum = 0;
    int frames = 0;
    int framesOverTwice = 0;
    for (auto _ : state) {
        Orv2::ResourceManager* const manager = Orv2::ResourceManager::CreateInstance();
        Orv2::SmartPtr<Orv2::ResourceSection> const section(new Orv2::ResourceSection("level", false));
        for (int i = 0; i < OBJECTS; ++i)
            section->AddResource("picture" + std::to_string(i), new DecodingResource());
        manager->AddSection(section);
        manager->SetLoadingEnabled(true);

        Clock::time_point const start = Clock::now();
        manager->WaitingFor("level");
        // The first frame starts before WaitingFor, so that call's cost counts in its length and
        // in worstCalls.
        Clock::time_point frameStart = start;
        bool complete = false;
        // The frame that sees completion is still run to its end. If loading ends at 20 ms, the
        // poll at 32 ms notices it and the measured load is about 48 ms.
        while (!complete) {
            complete = manager->IsComplete();
            benchmark::DoNotOptimize(manager->GetLoadProgress());
            worstCalls = std::max(worstCalls, Milliseconds(Clock::now() - frameStart));
            // The deadline counts from the frame's start, so polling uses up part of the 16 ms.
            // Polls that take 40 ms leave nothing to sleep, and the frame counts as over 32 ms.
            std::this_thread::sleep_until(frameStart + FRAME_BUDGET);
            Clock::time_point const frameEnd = Clock::now();
            double const frame = Milliseconds(frameEnd - frameStart);
            worstFrame = std::max(worstFrame, frame);
            frameSum += frame;
            framesOverTwice += frame > 2 * Milliseconds(FRAME_BUDGET) ? 1 : 0;
            ++frames;
            frameStart = frameEnd;
        }
        loadSum += Milliseconds(Clock::now() - start);
        Orv2::ResourceManager::RemoveInstance();
    }
    state.counters["worst_frame_ms"] = worstFrame;
    state.counters["mean_frame_ms"] = frames ? frameSum / frames : 0;
    state.counters["worst_manager_calls_ms"] = worstCalls;
    state.counters["frames_over_32ms"] = framesOverTwice;
    state.counters["section_load_ms"] = loadSum / static_cast<double>(state.iterations());
}

void BM_DecodeOnePicture(benchmark::State& state)
{
    // Kept outside the loop so that only the first decode allocates the pixel buffer.
    std::vector<unsigned char> pixels;
    Picture();
    for (auto _ : state)
        benchmark::DoNotOptimize(DecodePicture(pixels));
}

} // namespace

BENCHMARK(BM_DecodeOnePicture)->Unit(benchmark::kMillisecond);
// Real time is used because the main thread mostly sleeps, so its processor time would say little
// about the load.
BENCHMARK(BM_FramesWhileLoadingSection)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
