// Picture loading as the game does it: an image resource loading a 1024x1024
// RGBA PNG (reading the file, decoding, converting into image data, building
// the image), freed and loaded again, against bare libpng decoding the same
// file. Both run in the same process; the ratios are printed at the end.
//
// Each pair runs twice: first with the allocator as it starts, then with it
// told to keep freed memory, as the game's own main tells it. With the first,
// every load may get its fresh 4 MB image data from the system and pay for its
// page faults, while bare libpng reuses its rows: that pair measures the C
// library's threshold for mapping a block, not the engine, and is printed
// without a goal. The allocator can't be told to start over, so the first pair's
// rounds all run before the second pair's.
#include "engine/graphics/Image.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ResourceImage.h"
#include "tests/graphics/GraphicsTestDoubles.h"

#include "bench/BenchPicture.h"
#include "bench/RatioReporter.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int SIDE = 1024;
constexpr char FILE_NAME[] = "picture.png";

// The resource names its file relative to the working folder, as data does.
struct PictureFixture {
    std::string folder;
    std::string work = Orv2::GetWorkPath();
    Orv2::SmartPtr<GraphicsTest::RecordingRenderer> renderer {new GraphicsTest::RecordingRenderer};

    PictureFixture()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-bench-XXXXXX";
        if (!mkdtemp(pattern.data()) || !Orv2::SetWorkPath(pattern))
            std::abort();
        folder = pattern;
        BenchPicture::WritePng(FILE_NAME, SIDE);
        Orv2::Renderer::g_Instance = renderer;
    }
    ~PictureFixture()
    {
        Orv2::Renderer::g_Instance = nullptr;
        Orv2::SetWorkPath(work);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

PictureFixture& Picture()
{
    static PictureFixture fixture;
    return fixture;
}

void KeepFreedMemory(benchmark::State const&)
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
}

// As the resource manager does between sections: free, then load again.
void ResourceImageLoad(benchmark::State& state)
{
    Picture();
    Orv2::SmartPtr<Orv2::ResourceImage> const resource(new Orv2::ResourceImage(FILE_NAME, "", 1, 1, false));
    for (auto _ : state) {
        resource->Load();
        if (resource->GetError() != Orv2::RESOURCEERROR_NONE)
            state.SkipWithError("the image resource failed");
        benchmark::DoNotOptimize(resource->GetImage()->GetPixelData());
        resource->FreeResource();
    }
}

// The decode the resource rests on: libpng's whole-picture read of the same file.
void BareLibpngDecode(benchmark::State& state)
{
    Picture();
    for (auto _ : state) {
        FILE* file = std::fopen(FILE_NAME, "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_read_png(png, info, PNG_TRANSFORM_SWAP_ALPHA, nullptr);
        benchmark::DoNotOptimize(png_get_rows(png, info));
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
    }
}

constexpr auto MS = benchmark::kMillisecond;
BENCHMARK(ResourceImageLoad)->Name("ResourceImageLoad/default")->Unit(MS);
BENCHMARK(BareLibpngDecode)->Name("BareLibpngDecode/default")->Unit(MS);
BENCHMARK(ResourceImageLoad)->Name("ResourceImageLoad/kept")->Setup(KeepFreedMemory)->Unit(MS);
BENCHMARK(BareLibpngDecode)->Name("BareLibpngDecode/kept")->Setup(KeepFreedMemory)->Unit(MS);

} // namespace

int main(int argc, char** argv)
{
    RatioReporter reporter;
    reporter.Initialize(&argc, argv);
    reporter.RunRounds(RatioReporter::DEFAULT_ROUNDS, "/default$");
    reporter.RunRounds(RatioReporter::DEFAULT_ROUNDS, "/kept$");
    reporter.PrintRatio("Image resource / bare libpng, default allocator", "ResourceImageLoad/default",
                        "BareLibpngDecode/default");
    reporter.PrintGoal("Image resource / bare libpng, freed memory kept as the game keeps it", "ResourceImageLoad/kept",
                       "BareLibpngDecode/kept", 1.15, BenchRatio::JUDGED_IN_PROCESSOR_TIME);
    benchmark::Shutdown();
    return 0;
}
