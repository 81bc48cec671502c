// Treats the input as a JPEG file held in memory: the first byte chooses the
// creation flags and the frame grid, the rest is the file. Reads the header,
// decodes and cuts the frames; every frame made must be whole and unlocked.
#include "fuzz/QuietDiagnostics.h"
#include "engine/io/ImageLoaderJPG.h"
#include "tests/graphics/GraphicsTestDoubles.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using Flags = Orv2::BitFlags_t<Orv2::eImageDataCreationFlag>;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetup::SilenceDiagnostics();
    auto* const renderer = new GraphicsTest::RecordingRenderer;
    renderer->SetPowerOfTwoTextures(true);
    renderer->AddRef();
    Orv2::Renderer::g_Instance = renderer;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    // Without bytes the loader would read a file of that name instead.
    if (size < 2)
        return 0;
    std::uint8_t const layout = data[0];
    std::vector<unsigned char> file(data + 1, data + size);

    Orv2::ImageLoaderJPG loader;
    loader.SetDrawSettings(file.data(), static_cast<int>(file.size()), "fuzz.jpg", Flags(layout & 3u));
    int width = -1;
    int height = -1;
    if (!loader.GetImageDimensions(width, height))
        return 0;
    if (width <= 0 || height <= 0)
        __builtin_trap();
    loader.SetFrameCount(1 + (layout >> 2 & 3));
    loader.SetColumnCount(1 + (layout >> 4 & 3));
    if (loader.Load() && loader.GetImageDatas().size() != loader.GetFrameCount())
        __builtin_trap();
    for (Orv2::ImageData* const frame : loader.GetImageDatas()) {
        if (frame->IsLocked() || frame->GetWidth() <= 0 || frame->GetHeight() <= 0)
            __builtin_trap();
    }
    return 0;
}
