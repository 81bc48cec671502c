// Picture loading: the PNG loader reading, decoding and converting a 1024x1024
// RGBA file into image data, the way the image resource drives it, against bare
// libpng decoding the same file. Both run in the same process; the ratio is
// printed at the end.
//
// The allocator is told to keep freed memory, as the heap of a game that has
// been loading for a while does. Otherwise every iteration of the loader gets a
// fresh 4 MB image data from the system while bare libpng reuses its rows, and
// the comparison measures page faults instead of decoding.
#include "engine/io/ImageLoaderPNG.h"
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

using Flags = Orv2::BitFlags_t<Orv2::eImageDataCreationFlag>;

struct PictureFixture {
    std::string folder;
    std::string path;
    Orv2::SmartPtr<GraphicsTest::RecordingRenderer> renderer {new GraphicsTest::RecordingRenderer};

    PictureFixture()
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-bench-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        path = folder + "/picture.png";
        BenchPicture::WritePng(path, SIDE);
        Orv2::Renderer::g_Instance = renderer;
    }
    ~PictureFixture()
    {
        Orv2::Renderer::g_Instance = nullptr;
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
};

PictureFixture& Picture()
{
    static PictureFixture fixture;
    return fixture;
}

// The image resource's calls without a data archive: the loader reads the file itself.
void LoaderLoadPng(benchmark::State& state)
{
    Orv2::ImageLoaderPNG loader;
    std::string const& path = Picture().path;
    for (auto _ : state) {
        loader.SetDrawSettings(nullptr, 0, path, Flags());
        int width = -1;
        int height = -1;
        if (!loader.GetImageDimensions(width, height) || !loader.Load())
            state.SkipWithError("the loader failed");
        benchmark::DoNotOptimize(loader.GetImageDatas()[0]->GetPixelData());
        loader.FreeImageDatas();
    }
}
BENCHMARK(LoaderLoadPng)->Unit(benchmark::kMillisecond);

// The decode the loader rests on: libpng's whole-picture read of the same file.
void BareLibpngDecode(benchmark::State& state)
{
    std::string const& path = Picture().path;
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_init_io(png, file);
        png_read_png(png, info, PNG_TRANSFORM_SWAP_ALPHA, nullptr);
        benchmark::DoNotOptimize(png_get_rows(png, info));
        png_destroy_read_struct(&png, &info, nullptr);
        std::fclose(file);
    }
}
BENCHMARK(BareLibpngDecode)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    RatioReporter reporter;
    reporter.Initialize(&argc, argv);
    reporter.RunRounds();
    reporter.PrintGoal("PNG loader / bare libpng", "LoaderLoadPng", "BareLibpngDecode", 1.15,
                       BenchRatio::JUDGED_IN_PROCESSOR_TIME);
    benchmark::Shutdown();
    return 0;
}
