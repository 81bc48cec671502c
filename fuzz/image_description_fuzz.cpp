// Treats the input as an image description file: the first byte chooses
// padding, power-of-two textures and whether the data is enciphered, the rest
// is the XML. The description may name the small pictures and masks written at
// start-up (or anything else). Whatever it says, the resource must end
// finished, with an image whenever it holds no error, every frame over
// unlocked image data, and free again.
#include "fuzz/QuietDiagnostics.h"
#include "fuzz/ScratchFolder.h"
#include "engine/core/CipherByteArray.h"
#include "engine/graphics/Image.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ResourceImage.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/PictureFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

GraphicsTest::RecordingRenderer* g_Renderer = nullptr;

void Write(std::string const& name, std::string const& bytes)
{
    std::ofstream(name, std::ios::binary) << bytes;
}

std::string Enciphered(std::string text)
{
    Orv2::cipher::CipherByteArray::cipher(text.data(), static_cast<int>(text.size()));
    return text;
}

// Plain, and enciphered under the name the enciphered archive type looks for.
void WriteBoth(std::string const& name, PictureFiles::Bytes const& bytes)
{
    std::string const text(bytes.begin(), bytes.end());
    Write(name, text);
    Write(name + ".!", Enciphered(text));
}

PictureFiles::Bytes Ramp(int width, int height, int colorType, int channels)
{
    PictureFiles::Bytes pixels;
    for (int i = 0; i < width * height * channels; ++i)
        pixels.push_back(static_cast<unsigned char>(i * 37));
    return PictureFiles::EncodePng(PictureFiles::MakePng(width, height, colorType, 8, pixels));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetup::SilenceDiagnostics();
    if (!Orv2::SetWorkPath(FuzzSetup::MakeScratchFolder("orv2-fuzz-image")))
        std::abort();
    WriteBoth("pic.png", Ramp(8, 4, PNG_COLOR_TYPE_RGB_ALPHA, 4));
    WriteBoth("mask.png", Ramp(8, 4, PNG_COLOR_TYPE_GRAY, 1));
    WriteBoth("small.png", Ramp(3, 2, PNG_COLOR_TYPE_GRAY, 1));
    PictureFiles::JpegPicture jpeg = PictureFiles::MakeJpeg(8, 8);
    jpeg.pixels.assign(8 * 8 * 3, 0x80);
    WriteBoth("pic.jpg", PictureFiles::EncodeJpeg(jpeg));
    g_Renderer = new GraphicsTest::RecordingRenderer;
    g_Renderer->AddRef();
    Orv2::Renderer::g_Instance = g_Renderer;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 1)
        return 0;
    std::uint8_t const choice = data[0];
    std::string const description(reinterpret_cast<char const*>(data + 1), size - 1);
    g_Renderer->SetPowerOfTwoTextures(choice & 2);
    if (choice & 4) {
        Write("desc.xml.!", Enciphered(description));
        Orv2::FileArchive::CreateInstance("", Orv2::BitFlags_t<Orv2::eArchiveType>(Orv2::ARCHIVETYPE_ENCRYPT));
    } else {
        Write("desc.xml", description);
    }

    Orv2::SmartPtr<Orv2::ResourceImage> const resource(new Orv2::ResourceImage("desc.xml", "", 1, 1, choice & 1));
    int const liveBefore = GraphicsTest::MemoryImageData::g_Live;
    resource->Load();
    if (!resource->IsLoaded())
        __builtin_trap();
    bool const failed = resource->GetError() != Orv2::RESOURCEERROR_NONE;
    if (!failed && !resource->GetImage())
        __builtin_trap();
    for (char const* name : {"", "a", "b"}) {
        Orv2::Image const* const image = resource->GetImage(name);
        for (int i = 0; image && i < image->GetFrameCount(); ++i) {
            Orv2::ImageData const* const frameData = image->GetFrame(i)->GetImageData();
            if (!frameData || frameData->IsLocked())
                __builtin_trap();
        }
    }
    resource->FreeResource();
    if (resource->GetImage() || GraphicsTest::MemoryImageData::g_Live != liveBefore)
        __builtin_trap();

    Orv2::FileArchive::RemoveInstance();
    Orv2::FileArchive::g_CurrentArchiveType = 0;
    return 0;
}
