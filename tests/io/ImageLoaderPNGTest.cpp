/*
 * Encodes small PNG pictures, loads them with ImageLoaderPNG and checks the frames it produces.
 * Most pictures come from Coordinates, whose pixels carry their own position, so a frame cut from
 * the wrong place shows up as a wrong colour. The fixture installs a recording renderer as the
 * global instance, which the loader needs to create image data, and its Load frees the old frames
 * and sets everything up again. The tests cover frame grids, pixel layouts, alpha, padding,
 * damaged input, reference counts, reading by path and the static file checks.
 */
#include "engine/io/ImageLoaderPNG.h"

#include "engine/core/CipherByteArray.h"
#include "engine/io/FileArchive.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/DataTestFolder.h"
#include "tests/io/PictureFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Orv2;
using GraphicsTest::MemoryImageData;
using GraphicsTest::RecordingRenderer;
using PictureFiles::Bytes;
using PictureFiles::EncodePng;
using PictureFiles::MakePng;
using PictureFiles::PngPicture;

namespace {

using Flags = BitFlags_t<eImageDataCreationFlag>;

// Plain integers, so that the case tables can store the flags and compare them directly.
constexpr std::uint32_t ALPHAONLY = IMAGEDATACREATION_ALPHAONLY;
constexpr std::uint32_t PADDING = IMAGEDATACREATION_PADDING;

// RGBA pixels whose red and green are the pixel's own x and y.
PngPicture Coordinates(int width, int height)
{
    // The picture starts without pixels and is filled row by row. Coordinates are cut to eight
    // bits, so positions are distinct up to 256 per side; the pictures 1025 wide below are not
    // compared by pixel.
    PngPicture picture = MakePng(width, height, PNG_COLOR_TYPE_RGB_ALPHA, 8, {});
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.pixels.insert(picture.pixels.end(), {static_cast<unsigned char>(x),
                                                         static_cast<unsigned char>(y), 0x55, 0xFF});
    }
    return picture;
}

// The value the loader must give for pixel (x, y) of Coordinates: opaque, x in red, y in green and
// 0x55 in blue. Pixel (2, 1) is 0xFF020155.
unsigned int CoordinatePixel(int x, int y)
{
    return 0xFF000000u | static_cast<unsigned>(x) << 16 | static_cast<unsigned>(y) << 8 | 0x55u;
}

unsigned int PixelOf(ImageData const* data, int x, int y)
{
    return *data->GetPixelData<unsigned int>(x, y);
}

class ImageLoaderPNGTest : public ::testing::Test {
protected:
    // Set for each test and cleared afterwards, because the instance is shared by the whole
    // process.
    void SetUp() override { Renderer::g_Instance = m_Renderer; }
    void TearDown() override { Renderer::g_Instance = nullptr; }

    bool Load(Bytes& file, std::uint32_t flags = 0, int frames = 1, int columns = 1)
    {
        // Loading appends to the loader's list, so the old frames have to go first; otherwise the
        // list would hold more than the requested frames and Load would return false.
        loader.FreeImageDatas();
        loader.SetDrawSettings(file.data(), static_cast<int>(file.size()), "picture.png", Flags(flags));
        loader.SetFrameCount(frames);
        loader.SetColumnCount(columns);
        return loader.Load();
    }
    ImageData* Frame(int index) const { return loader.GetImageDatas()[index]; }

    // Declared before the loader, so it is destroyed after it.
    SmartPtr<RecordingRenderer> m_Renderer {new RecordingRenderer};
    ImageLoaderPNG loader;
};

} // namespace

TEST_F(ImageLoaderPNGTest, CutsAGridOfFramesEachIntoItsOwnData)
{
    Bytes file = EncodePng(Coordinates(100, 50));
    int width = -1;
    int height = -1;
    loader.SetDrawSettings(file.data(), static_cast<int>(file.size()), "picture.png", Flags());
    ASSERT_TRUE(loader.GetImageDimensions(width, height));
    EXPECT_EQ(width, 100);
    EXPECT_EQ(height, 50);

    // Four frames in two columns make two rows, so each frame is 100 / 2 = 50 wide and 50 / 2 = 25
    // high.
    ASSERT_TRUE(Load(file, 0, 4, 2));
    ASSERT_EQ(loader.GetImageDatas().size(), 4);
    // Frames are numbered along the rows: frame 1 lies to the right of frame 0, and frame 2 starts
    // the second row. Pixel (0, 0) of frame 3 is picture pixel (50, 25), or 0xFF321955.
    int const origins[4][2] = {{0, 0}, {50, 0}, {0, 25}, {50, 25}};
    for (int i = 0; i < 4; ++i) {
        ImageData const* data = Frame(i);
        EXPECT_EQ(data->GetWidth(), 50);
        EXPECT_EQ(data->GetHeight(), 25);
        EXPECT_TRUE(data->IsManaged());
        EXPECT_FALSE(data->IsAltered());
        for (int y = 0; y < 25; ++y) {
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(PixelOf(data, x, y), CoordinatePixel(origins[i][0] + x, origins[i][1] + y))
                    << "frame " << i << " at " << x << "," << y;
        }
    }
}

TEST_F(ImageLoaderPNGTest, ConvertsEachLayoutAsTheTableSays)
{
    std::vector<png_color> const palette = {{0, 0, 0}, {0x80, 0x10, 0x20}};
    // Each case is a single pixel. With ALPHAONLY, grey and palette pixels put their red value
    // into alpha and turn white, and an RGBA pixel keeps its alpha and turns white, but an RGB
    // pixel turns black: its red 0x80 gives 0x80000000. Without the flag just the RGBA pixel has
    // alpha, since its 0x80 is not opaque.
    struct Case {
        char const* name;
        int colorType;
        Bytes pixel;
        std::uint32_t flags;
        unsigned int expected;
        bool alpha;
    } const cases[] = {
        {"grey", PNG_COLOR_TYPE_GRAY, {0x80}, 0, 0xFF808080u, false},
        {"grey alpha only", PNG_COLOR_TYPE_GRAY, {0x80}, ALPHAONLY, 0x80FFFFFFu, true},
        {"palette", PNG_COLOR_TYPE_PALETTE, {1}, 0, 0xFF801020u, false},
        {"palette alpha only", PNG_COLOR_TYPE_PALETTE, {1}, ALPHAONLY, 0x80FFFFFFu, true},
        {"rgb", PNG_COLOR_TYPE_RGB, {0x80, 0x10, 0x20}, 0, 0xFF801020u, false},
        {"rgb alpha only: black", PNG_COLOR_TYPE_RGB, {0x80, 0x10, 0x20}, ALPHAONLY, 0x80000000u, true},
        {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, {0x10, 0x20, 0x30, 0x80}, 0, 0x80102030u, true},
        {"rgba alpha only", PNG_COLOR_TYPE_RGB_ALPHA, {0x10, 0x20, 0x30, 0x80}, ALPHAONLY, 0x80FFFFFFu, true},
    };
    for (auto const& c : cases) {
        PngPicture picture = MakePng(1, 1, c.colorType, 8, c.pixel);
        // The palette is added for palette pictures alone. Index 1 picks its second entry, whose
        // red is 0x80.
        if (c.colorType == PNG_COLOR_TYPE_PALETTE)
            picture.palette = palette;
        Bytes file = EncodePng(picture);
        ASSERT_TRUE(Load(file, c.flags)) << c.name;
        EXPECT_EQ(PixelOf(Frame(0), 0, 0), c.expected) << c.name;
        EXPECT_EQ(Frame(0)->HasAlpha(), c.alpha) << c.name;
        EXPECT_EQ(Frame(0)->IsMaskOnly(), c.flags == ALPHAONLY) << c.name;
    }
}

TEST_F(ImageLoaderPNGTest, EachFrameHasAlphaOnlyWhenOneOfItsPixelsIsNotOpaque)
{
    PngPicture picture = Coordinates(4, 2);
    Bytes file = EncodePng(picture);
    // Two frames of 2 by 2: frame 0 covers columns 0 and 1, frame 1 covers columns 2 and 3. An
    // alpha channel in which every value is 255 does not count as alpha.
    ASSERT_TRUE(Load(file, 0, 2, 2));
    EXPECT_FALSE(Frame(0)->HasAlpha());
    EXPECT_FALSE(Frame(1)->HasAlpha());

    // Four bytes per pixel with alpha last: (1 * 4 + 3) * 4 + 3 = 31, the final byte of the
    // picture. A single step below 255 is enough to give frame 1 alpha, and frame 0 must stay
    // unaffected.
    picture.pixels[(1 * 4 + 3) * 4 + 3] = 254; // pixel (3, 1), in the second frame
    file = EncodePng(picture);
    ASSERT_TRUE(Load(file, 0, 2, 2));
    EXPECT_FALSE(Frame(0)->HasAlpha());
    EXPECT_TRUE(Frame(1)->HasAlpha());
}

TEST_F(ImageLoaderPNGTest, PaddingRepeatsTheFramesLastColumnAndRowIntoTheTexture)
{
    m_Renderer->SetPowerOfTwoTextures(true);
    // Two 3x3 frames in 4x4 textures; frame 0's padding must repeat its own
    // column 2, not the picture's column 3.
    Bytes file = EncodePng(Coordinates(6, 3));
    ASSERT_TRUE(Load(file, PADDING, 2, 2));
    for (int i = 0; i < 2; ++i) {
        ImageData const* data = Frame(i);
        ASSERT_EQ(data->GetTextureWidth(), 4);
        // Four texture pixels of four bytes each.
        ASSERT_EQ(data->GetPitch(), 16);
        int const origin = i * 3;
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                // Texture column 3 and row 3 lie outside the 3 by 3 frame and repeat index 2. In
                // frame 0, x = 3 maps to picture column 2; in frame 1 it maps to 3 + 2 = 5.
                int const sourceX = origin + (x < 3 ? x : 2);
                int const sourceY = y < 3 ? y : 2;
                EXPECT_EQ(PixelOf(data, x, y), CoordinatePixel(sourceX, sourceY))
                    << "frame " << i << " at " << x << "," << y;
            }
        }
    }

    // The same picture without the padding flag still gets a 4 by 4 texture, but its last column
    // and row keep the value 0.
    ASSERT_TRUE(Load(file, 0, 2, 2));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(PixelOf(Frame(0), 3, k), 0u) << "column 3 is not written without padding";
        EXPECT_EQ(PixelOf(Frame(0), k, 3), 0u) << "row 3 is not written without padding";
    }
}

TEST_F(ImageLoaderPNGTest, OtherLayoutsAreBroughtToEightBitsFirst)
{
    // Each picture holds two pixels, compared as first and last. Sixteen-bit samples keep their
    // high byte, so 0x80FF becomes 0x80. The small depths are packed from the top bit down: 0x40
    // at one bit holds 0 and 1, which gives black and white, and 0x10 at two bits holds the
    // palette indices 0 and 1.
    struct Case {
        char const* name;
        PngPicture picture;
        unsigned int first;
        unsigned int last;
    } const cases[] = {
        {"16-bit rgb", MakePng(2, 1, PNG_COLOR_TYPE_RGB, 16, {0x80, 0xFF, 0x10, 0x00, 0x20, 0x00, 0xFF, 0xFF, 0, 0, 0, 0}),
         0xFF801020u, 0xFFFF0000u},
        {"grey with alpha", MakePng(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {0x40, 0x80, 0xC0, 0xFF}), 0x80404040u,
         0xFFC0C0C0u},
        {"1-bit grey", MakePng(2, 1, PNG_COLOR_TYPE_GRAY, 1, {0x40}), 0xFF000000u, 0xFFFFFFFFu},
        {"2-bit palette", MakePng(2, 1, PNG_COLOR_TYPE_PALETTE, 2, {0x10}, {{1, 2, 3}, {4, 5, 6}}), 0xFF010203u,
         0xFF040506u},
    };
    for (auto const& c : cases) {
        Bytes file = EncodePng(c.picture);
        ASSERT_TRUE(Load(file)) << c.name;
        EXPECT_EQ(PixelOf(Frame(0), 0, 0), c.first) << c.name;
        EXPECT_EQ(PixelOf(Frame(0), 1, 0), c.last) << c.name;
    }

    // An interlaced PNG stores its pixels in seven passes, and odd rows come in the last one.
    // Pixel (7, 5) is therefore right only when all passes have been read.
    PngPicture interlaced = Coordinates(9, 9);
    interlaced.interlaced = true;
    Bytes file = EncodePng(interlaced);
    ASSERT_TRUE(Load(file));
    EXPECT_EQ(PixelOf(Frame(0), 7, 5), CoordinatePixel(7, 5));
}

TEST_F(ImageLoaderPNGTest, DamagedPicturesAndUnusableLayoutsFail)
{
    Bytes const good = EncodePng(Coordinates(8, 8));
    Bytes brokenHeader = good;
    // The signature, the chunk length and the chunk type take 16 bytes, so byte 17 belongs to the
    // width.
    brokenHeader[17] ^= 0x01; // inside IHDR: its CRC no longer matches
    Bytes wrongSignature = good;
    wrongSignature[2] = 'X';
    Bytes lateSignature = good;
    lateSignature[6] = 0; // only the first four bytes are tested before libpng sees it
    PngPicture const shortPalette = MakePng(2, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 5}, {{1, 2, 3}, {4, 5, 6}});

    // Each case must fail to load. Cutting 12 bytes removes exactly the end chunk, so a picture
    // with all its pixels is still refused without it. Nine columns on a picture 8 wide leave
    // frames of 8 / 9 = 0 pixels.
    struct Case {
        char const* name;
        Bytes file;
        int frames;
        int columns;
    } const cases[] = {
        {"empty", {}, 1, 1},
        {"three bytes", Bytes(good.begin(), good.begin() + 3), 1, 1},
        {"not a PNG", wrongSignature, 1, 1},
        {"signature damaged after byte 4", lateSignature, 1, 1},
        {"header damaged", brokenHeader, 1, 1},
        {"cut in the header", Bytes(good.begin(), good.begin() + 20), 1, 1},
        {"cut in the pixels", Bytes(good.begin(), good.begin() + good.size() / 2), 1, 1},
        {"cut before its end chunk", Bytes(good.begin(), good.end() - 12), 1, 1},
        {"palette index past the palette", EncodePng(shortPalette), 1, 1},
        {"no frames", good, 0, 1},
        {"negative column count", good, 1, -1},
        {"more columns than pixels", good, 9, 9},
        {"frames past the texture size", EncodePng(Coordinates(1025, 1)), 1, 1},
    };
    // Compared again after the cases: whatever a failed load had already created must have been
    // released.
    int const liveBefore = MemoryImageData::g_Live;
    for (auto const& c : cases) {
        Bytes file = c.file;
        EXPECT_FALSE(Load(file, 0, c.frames, c.columns)) << c.name;
        EXPECT_EQ(loader.GetImageDatas().size(), 0) << c.name;
    }
    EXPECT_EQ(MemoryImageData::g_Live, liveBefore);

    // The same width failed above as a single frame. Two columns make frames of 1025 / 2 = 512
    // pixels, so the limit applies to the frame and not to the picture.
    Bytes wide = EncodePng(Coordinates(1025, 1));
    EXPECT_TRUE(Load(wide, 0, 1, 2)) << "a picture wider than a texture loads when its frames fit";
}

TEST_F(ImageLoaderPNGTest, NeedsARendererForItsImageData)
{
    Bytes file = EncodePng(Coordinates(2, 2));
    // Takes away the renderer that SetUp installed. Load must then return false, although the
    // picture itself is good.
    Renderer::g_Instance = nullptr;
    EXPECT_FALSE(Load(file));
}

TEST_F(ImageLoaderPNGTest, HoldsOneReferenceToEachDataUntilFreed)
{
    int const liveBefore = MemoryImageData::g_Live;
    Bytes file = EncodePng(Coordinates(4, 4));
    ASSERT_TRUE(Load(file, 0, 4, 2));
    EXPECT_EQ(MemoryImageData::g_Live, liveBefore + 4);
    // The loader holds one reference to the frame and this pointer adds the second.
    SmartPtr<ImageData> const kept(Frame(0));
    EXPECT_EQ(kept->GetRefCount(), 2);

    // Calls the loader directly, since the fixture's Load would free the list first. Four more
    // frames are added to the four already there, and although the result is false, all 8 stay in
    // the list until they are freed.
    EXPECT_FALSE(loader.Load()) << "a second load appends: the list then holds more than the frames";
    EXPECT_EQ(loader.GetImageDatas().size(), 8);
    loader.FreeImageDatas();
    EXPECT_EQ(loader.GetImageDatas().size(), 0);
    // Freeing drops the loader's references alone. The one object still alive is the frame that
    // kept points to.
    EXPECT_EQ(MemoryImageData::g_Live, liveBefore + 1);
    EXPECT_EQ(kept->GetRefCount(), 1);
}

TEST_F(ImageLoaderPNGTest, ReadsTheFileThroughTheDataArchiveWithoutBytes)
{
    DataTestFolder folder;
    Bytes const file = EncodePng(Coordinates(3, 2));
    std::string const plain = folder.Write("plain.png", std::string(file.begin(), file.end()));
    // A null pointer with size 0 makes the loader read the file named by the path.
    loader.SetDrawSettings(nullptr, 0, plain, Flags());
    int width = 0;
    int height = 0;
    EXPECT_TRUE(loader.GetImageDimensions(width, height));
    EXPECT_EQ(width, 3);
    ASSERT_TRUE(loader.Load());
    EXPECT_EQ(PixelOf(Frame(0), 2, 1), CoordinatePixel(2, 1));
    EXPECT_TRUE(loader.CheckValidFile(plain));
    EXPECT_FALSE(loader.CheckValidFile(folder / "missing.png"));

    // Enciphered data is stored as name + ".!" and read under the plain name.
    std::string enciphered(file.begin(), file.end());
    cipher::CipherByteArray::cipher(enciphered.data(), static_cast<int>(enciphered.size()));
    folder.Write("secret.png.!", enciphered);
    // The archive has to be created in this mode before the plain name can lead to the enciphered
    // file.
    FileArchive::CreateInstance("", BitFlags_t<eArchiveType>(ARCHIVETYPE_ENCRYPT));
    // The list still holds the frame of the first picture. Left there, it would make the next Load
    // return false for holding too many frames.
    loader.FreeImageDatas();
    loader.SetDrawSettings(nullptr, 0, folder / "secret.png", Flags());
    EXPECT_TRUE(loader.CheckValidFile(folder / "secret.png"));
    EXPECT_TRUE(loader.Load());
    // The archive instance and its type are global, so both are reset for the tests that follow.
    FileArchive::RemoveInstance();
    FileArchive::g_CurrentArchiveType = 0;
}

TEST(ImageLoaderPNG, HandlesExtensionsContainingPngInAnyCase)
{
    ImageLoaderPNG const loader;
    EXPECT_TRUE(loader.HandlesExtension("picture.PNG"));
    // A dot in a folder name must not be taken for the start of the extension, and in the last
    // check a folder called "png" does not make an XML file a picture.
    EXPECT_TRUE(loader.HandlesExtension("data/a.b/picture.png"));
    EXPECT_FALSE(loader.HandlesExtension("picture.jpg"));
    EXPECT_FALSE(loader.HandlesExtension("png/picture.xml"));
}

TEST(ImageLoaderPNG, FileIsPngLooksAtTheFirstFourBytesOnly)
{
    // The last four bytes are not those of a real PNG signature, so a check of all eight would
    // fail here. Three bytes are too few, and a null pointer gives false whatever the length says.
    unsigned char const start[] = {0x89, 'P', 'N', 'G', 0, 0, 0, 0};
    EXPECT_TRUE(ImageLoaderPNG::FileIsPng(start, sizeof start));
    EXPECT_TRUE(ImageLoaderPNG::FileIsPng(start, 4));
    EXPECT_FALSE(ImageLoaderPNG::FileIsPng(start, 3));
    EXPECT_FALSE(ImageLoaderPNG::FileIsPng(nullptr, 8));
    unsigned char const other[] = {0xFF, 0xD8, 0xFF, 0xE0};
    EXPECT_FALSE(ImageLoaderPNG::FileIsPng(other, sizeof other));
}
