/*
 * Encodes tiny PNG pictures, turns them into masks with ImageLoaderPNG and compares the mask
 * values pixel by pixel. MaskOf goes through the in-memory entry point and Values flattens the
 * mask into one number per pixel, so byte masks and colour masks are compared in the same way. The
 * tests cover what each pixel layout gives, which inputs give no mask, and loading by file name.
 */
#include "engine/io/ImageLoaderPNG.h"

#include "tests/io/DataTestFolder.h"
#include "tests/io/PictureFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace Orv2;
using PictureFiles::Bytes;
using PictureFiles::EncodePng;
using PictureFiles::MakePng;

namespace {

std::unique_ptr<MaskData> MaskOf(Bytes const& file, eMaskType type)
{
    return ImageLoaderPNG::LoadMaskFromMemory(file.data(), file.size(), type);
}

// Steps through the mask by whole pixels: one byte at 8 bits per pixel, four at 32. The depth must
// be at least 8, or the step would be 0 and the loop would not end. The memcpy reads four bytes
// without asking for alignment.
std::vector<unsigned> Values(MaskData const& mask)
{
    std::vector<unsigned> values;
    int const bytes = mask.GetBitsPerPixel() / 8;
    for (std::size_t i = 0; i < mask.GetByteCount(); i += bytes) {
        unsigned value = 0;
        if (bytes == 4)
            std::memcpy(&value, mask.GetPixels() + i, 4);
        else
            value = mask.GetPixels()[i];
        values.push_back(value);
    }
    return values;
}

} // namespace

TEST(ImageLoaderPNGMask, EachLayoutGivesItsMaskBytesAndColours)
{
    std::vector<png_color> const palette = {{10, 20, 30}, {200, 100, 50}};
    // The alpha column shows where a byte mask takes its value: from the alpha channel if there is
    // one, otherwise from the first colour channel. Palette index 1 is {200, 100, 50}, so it gives
    // 200 there and 0xFFC86432 as a colour. Sixteen-bit samples keep their high byte: 0x1234 gives
    // 0x12.
    const struct {
        char const* what;
        PictureFiles::PngPicture picture;
        std::vector<unsigned> alpha;  // types 0 and 1
        std::vector<unsigned> colors; // type 2
    } cases[] = {
        {"grey", MakePng(2, 1, PNG_COLOR_TYPE_GRAY, 8, {0x00, 0x80}), {0x00, 0x80}, {0xFF000000, 0xFF808080}},
        {"palette", MakePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {1, 0}, palette), {200, 10},
         {0xFFC86432, 0xFF0A141E}},
        {"rgb", MakePng(2, 1, PNG_COLOR_TYPE_RGB, 8, {0x80, 1, 2, 3, 4, 5}), {0x80, 3}, {0xFF800102, 0xFF030405}},
        {"rgba", MakePng(2, 1, PNG_COLOR_TYPE_RGB_ALPHA, 8, {1, 2, 3, 0x40, 4, 5, 6, 0xFF}), {0x40, 0xFF},
         {0x40010203, 0xFF040506}},
        {"grey with alpha", MakePng(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x30, 0x70, 0x31, 0x71}), {0x70, 0x71},
         {0x70303030, 0x71313131}},
        {"16-bit grey", MakePng(2, 1, PNG_COLOR_TYPE_GRAY, 16, {0x12, 0x34, 0xAB, 0xCD}), {0x12, 0xAB},
         {0xFF121212, 0xFFABABAB}},
    };
    for (auto const& c : cases) {
        Bytes const file = EncodePng(c.picture);
        // Both of these types must give the same bytes, with 8 bits per pixel.
        for (eMaskType const type : {MASKTYPE_ALPHA, MASKTYPE_BIT}) {
            std::unique_ptr<MaskData> const mask = MaskOf(file, type);
            ASSERT_NE(mask, nullptr) << c.what;
            EXPECT_EQ(mask->GetBitsPerPixel(), 8) << c.what;
            EXPECT_EQ(mask->GetWidth(), 2) << c.what;
            EXPECT_EQ(mask->GetHeight(), 1) << c.what;
            EXPECT_EQ(Values(*mask), c.alpha) << c.what;
        }
        std::unique_ptr<MaskData> const colors = MaskOf(file, MASKTYPE_COLORLUT);
        ASSERT_NE(colors, nullptr) << c.what;
        EXPECT_EQ(colors->GetBitsPerPixel(), 32) << c.what;
        EXPECT_EQ(Values(*colors), c.colors) << c.what;
    }
}

TEST(ImageLoaderPNGMask, WrongTypesAndDamagedFilesGiveNoMask)
{
    Bytes const good = EncodePng(MakePng(2, 2, PNG_COLOR_TYPE_GRAY, 8, {1, 2, 3, 4}));
    // The mask types run from 0 to 2, so 3 is refused although the picture is good.
    EXPECT_EQ(MaskOf(good, static_cast<eMaskType>(3)), nullptr);
    EXPECT_EQ(ImageLoaderPNG::LoadMaskFromMemory(nullptr, 0, MASKTYPE_ALPHA), nullptr);

    Bytes truncated = good;
    // The end chunk of a PNG takes 12 bytes, so removing 20 also reaches 8 bytes into the chunk
    // before it.
    truncated.resize(truncated.size() - 20);
    EXPECT_EQ(MaskOf(truncated, MASKTYPE_ALPHA), nullptr);
    Bytes foreign = good;
    // Replaces the P of the PNG signature.
    foreign[1] = 'Q';
    EXPECT_EQ(MaskOf(foreign, MASKTYPE_ALPHA), nullptr);
    // Index 2 lies past a palette of two entries.
    Bytes const pastPalette =
        EncodePng(MakePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 2}, {{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(MaskOf(pastPalette, MASKTYPE_ALPHA), nullptr);
}

TEST(ImageLoaderPNGMask, LoadMaskReadsTheFile)
{
    DataTestFolder folder;
    Bytes const file = EncodePng(MakePng(3, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 8, 9}));
    std::string const path = folder.Write("mask.png", std::string(file.begin(), file.end()));
    std::unique_ptr<MaskData> const mask = ImageLoaderPNG::LoadMask(path, MASKTYPE_ALPHA);
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(Values(*mask), (std::vector<unsigned> {7, 8, 9}));
    // A missing file and a file that is no picture both give a null mask, so callers have one
    // failure to test for.
    EXPECT_EQ(ImageLoaderPNG::LoadMask(folder / "missing.png", MASKTYPE_ALPHA), nullptr);
    folder.Write("text.png", "not a picture");
    EXPECT_EQ(ImageLoaderPNG::LoadMask(folder / "text.png", MASKTYPE_ALPHA), nullptr);
}
