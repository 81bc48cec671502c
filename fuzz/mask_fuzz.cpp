// Treats the input as a mask file: the first byte chooses the mask type, the
// threshold and the crop grid, the rest is the PNG file (its chunks' CRCs are
// recomputed, so that mutations get past them). The file is loaded as a mask
// resource and from memory; both must agree, the data must be as large as its
// size says, and cropping and making bits must keep it so.
#include "fuzz/PngChunks.h"
#include "fuzz/QuietDiagnostics.h"
#include "fuzz/ScratchFolder.h"
#include "engine/core/SmartPtr.h"
#include "engine/graphics/Mask.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ImageLoaderPNG.h"

#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

void CheckSize(Orv2::MaskData const& data)
{
    using Orv2::MaskData;
    if (data.GetByteCount() != MaskData::ByteCount(data.GetWidth(), data.GetHeight(), data.GetBitsPerPixel()))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    FuzzSetup::SilenceDiagnostics();
    if (!Orv2::SetWorkPath(FuzzSetup::MakeScratchFolder("orv2-fuzz-mask")))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    if (size < 2)
        return 0;
    std::uint8_t const choice = data[0];
    std::vector<unsigned char> file(data + 1, data + size);
    FixChunkCrcs(file);
    std::ofstream("mask.png", std::ios::binary).write(reinterpret_cast<char const*>(file.data()),
                                                      static_cast<std::streamsize>(file.size()));

    auto const type = static_cast<Orv2::eMaskType>(choice % 4);
    float const threshold = static_cast<float>(choice >> 2) / 40.0f - 0.2f;
    Orv2::SmartPtr<Orv2::Mask> const mask(new Orv2::Mask("mask.png", type, threshold));
    mask->Load();
    std::unique_ptr<Orv2::MaskData> const fromMemory =
        Orv2::ImageLoaderPNG::LoadMaskFromMemory(file.data(), file.size(), type);
    Orv2::MaskData* const loaded = mask->GetData();
    if (!mask->IsLoaded() || (loaded != nullptr) != (fromMemory != nullptr) ||
        (loaded != nullptr) != (mask->GetError() == Orv2::RESOURCEERROR_NONE))
        __builtin_trap();
    if (!loaded)
        return 0;
    CheckSize(*loaded);
    if (loaded->GetByteCount() != fromMemory->GetByteCount() ||
        std::memcmp(loaded->GetPixels(), fromMemory->GetPixels(), loaded->GetByteCount()) != 0)
        __builtin_trap();
    if (choice & 0x80)
        mask->Crop(1 + (choice >> 2 & 7), 1 + (choice >> 5 & 3));
    CheckSize(*loaded);
    if (mask->ToBitMask() != loaded)
        __builtin_trap();
    CheckSize(*loaded);
    mask->FreeResource();
    if (mask->GetData())
        __builtin_trap();
    return 0;
}
