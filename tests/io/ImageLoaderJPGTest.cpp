/*
 * Encodes small JPEG pictures in memory, loads them with ImageLoaderJPG and compares the frames
 * pixel by pixel. JPEG is lossy, so the expected values come from DecodeJpeg run on the same bytes
 * (Reference) and not from the picture that was encoded. The fixture installs a recording renderer
 * as the global instance around each of its tests, and its Load sets up the shared loader afresh
 * for each file. The remaining tests cover damaged input, reading by path, plain and enciphered,
 * and the checks on file contents and extensions.
 */
#include "engine/io/ImageLoaderJPG.h"

#include "engine/core/CipherByteArray.h"
#include "engine/io/FileArchive.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/DataTestFolder.h"
#include "tests/io/PictureFiles.h"

#include <gtest/gtest.h>

#include <string>

using namespace Orv2;
using GraphicsTest::MemoryImageData;
using GraphicsTest::RecordingRenderer;
using PictureFiles::Bytes;
using PictureFiles::DecodeJpeg;
using PictureFiles::EncodeJpeg;
using PictureFiles::JpegPicture;
using PictureFiles::MakeJpeg;

namespace {

using Flags = BitFlags_t<eImageDataCreationFlag>;

// Smooth colour ramps with some texture, so that every block differs.
JpegPicture Ramps(int width, int height)
{
    // Each channel is cut to its low eight bits. The widest picture here has 101 columns, so red
    // reaches 200 and does not wrap; the product in blue does, which gives the texture.
    JpegPicture picture = MakeJpeg(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.pixels.insert(picture.pixels.end(),
                                  {static_cast<unsigned char>(x * 2), static_cast<unsigned char>(y * 3),
                                   static_cast<unsigned char>((x * y) & 0xFF)});
    }
    return picture;
}

// The expected pixels of one JPEG file, three bytes each in the order red, green, blue. DecodeJpeg
// returns the bytes and fills in the width and height that At needs for its offsets.
struct Reference {
    Bytes rgb;
    int width = 0;
    int height = 0;

    explicit Reference(Bytes const& file) { rgb = DecodeJpeg(file, width, height); }
    // Rows follow each other without padding: in a picture 101 wide, pixel (2, 1) starts at byte
    // (1 * 101 + 2) * 3 = 309. The coordinates are not checked.
    unsigned char const* At(int x, int y) const { return &rgb[(static_cast<std::size_t>(y) * width + x) * 3]; }
    // Packs a pixel as the loader stores it without flags: opaque alpha in the top byte, then red,
    // green and blue. The bytes 80 10 20 become 0xFF801020.
    unsigned int Normal(int x, int y) const
    {
        unsigned char const* p = At(x, y);
        return 0xFF000000u | p[0] << 16 | p[1] << 8 | p[2];
    }
};

unsigned int PixelOf(ImageData const* data, int x, int y)
{
    // Reads the four bytes of a pixel as one number, so it fits 32-bit image data. The pointer is
    // not checked for null.
    return *data->GetPixelData<unsigned int>(x, y);
}

class ImageLoaderJPGTest : public ::testing::Test {
protected:
    // The renderer is a process-wide instance, so TearDown has to clear it or the next test would
    // start with this one's.
    void SetUp() override { Renderer::g_Instance = m_Renderer; }
    void TearDown() override { Renderer::g_Instance = nullptr; }

    bool Load(Bytes& file, std::uint32_t flags = 0, int frames = 1, int columns = 1)
    {
        // Frames of an earlier call are freed first, so that Frame(0) belongs to this file. The
        // loader gets a pointer to the caller's bytes, and "picture.jpg" is just a name: no such
        // file is written.
        loader.FreeImageDatas();
        loader.SetDrawSettings(file.data(), static_cast<int>(file.size()), "picture.jpg", Flags(flags));
        loader.SetFrameCount(frames);
        loader.SetColumnCount(columns);
        return loader.Load();
    }
    ImageData* Frame(int index) const { return loader.GetImageDatas()[index]; }

    // Declared before the loader, so the loader is destroyed first, while the renderer still
    // exists.
    SmartPtr<RecordingRenderer> m_Renderer {new RecordingRenderer};
    ImageLoaderJPG loader;
};

} // namespace

TEST_F(ImageLoaderJPGTest, CutsColumnsAndLeavesTheRemainderOut)
{
    Bytes file = EncodeJpeg(Ramps(101, 50));
    Reference const reference(file);
    int width = 0;
    int height = 0;
    loader.SetDrawSettings(file.data(), static_cast<int>(file.size()), "picture.jpg", Flags());
    ASSERT_TRUE(loader.GetImageDimensions(width, height));
    EXPECT_EQ(width, 101);
    EXPECT_EQ(height, 50);

    // Two columns of a picture 101 wide give frames of 101 / 2 = 50. Column 100 is left over and
    // must appear in neither frame.
    ASSERT_TRUE(Load(file, 0, 2, 2));
    for (int i = 0; i < 2; ++i) {
        ImageData const* data = Frame(i);
        ASSERT_EQ(data->GetWidth(), 50);
        ASSERT_EQ(data->GetHeight(), 50);
        EXPECT_FALSE(data->HasAlpha());
        EXPECT_FALSE(data->IsMaskOnly());
        for (int y = 0; y < 50; ++y) {
            // Frame i starts at picture column i * 50, so pixel 0 of frame 1 is compared with
            // column 50.
            for (int x = 0; x < 50; ++x)
                ASSERT_EQ(PixelOf(data, x, y), reference.Normal(i * 50 + x, y)) << i << ": " << x << "," << y;
        }
    }
}

TEST_F(ImageLoaderJPGTest, AlphaOnlyTakesRedAsAlphaOfWhite)
{
    Bytes file = EncodeJpeg(Ramps(16, 16));
    Reference const reference(file);
    ASSERT_TRUE(Load(file, IMAGEDATACREATION_ALPHAONLY));
    EXPECT_TRUE(Frame(0)->HasAlpha());
    EXPECT_TRUE(Frame(0)->IsMaskOnly());
    for (int y = 0; y < 16; ++y) {
        // Red moves to the alpha byte and the colour becomes white: a red of 0x20 gives
        // 0x20FFFFFF. Green and blue have no effect.
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(PixelOf(Frame(0), x, y), static_cast<unsigned>(reference.At(x, y)[0]) << 24 | 0x00FFFFFFu);
    }
}

TEST_F(ImageLoaderJPGTest, PaddingRepeatsTheLastColumnAndRow)
{
    // With power-of-two textures the 6 by 3 picture lies in a texture 8 wide with at least a
    // fourth row. Column 6 must copy column 5, row 3 must copy row 2, and their corner takes the
    // picture's last pixel (5, 2).
    m_Renderer->SetPowerOfTwoTextures(true);
    Bytes file = EncodeJpeg(Ramps(6, 3));
    Reference const reference(file);
    ASSERT_TRUE(Load(file, IMAGEDATACREATION_PADDING));
    ASSERT_EQ(Frame(0)->GetTextureWidth(), 8);
    EXPECT_EQ(PixelOf(Frame(0), 6, 1), reference.Normal(5, 1));
    EXPECT_EQ(PixelOf(Frame(0), 2, 3), reference.Normal(2, 2));
    EXPECT_EQ(PixelOf(Frame(0), 6, 3), reference.Normal(5, 2));
    EXPECT_EQ(PixelOf(Frame(0), 7, 1), 0u) << "only one column is repeated";
}

TEST_F(ImageLoaderJPGTest, GreyAndProgressivePicturesDecodeAsRGB)
{
    JpegPicture grey = MakeJpeg(8, 8);
    grey.components = 1;
    grey.space = JCS_GRAYSCALE;
    grey.pixels.assign(64, 0x80);
    Bytes greyFile = EncodeJpeg(grey);
    ASSERT_TRUE(Load(greyFile));
    // The channels are compared with each other and not with 0x80, since the lossy coding need not
    // return the exact grey.
    unsigned int const pixel = PixelOf(Frame(0), 3, 3);
    EXPECT_EQ(pixel & 0xFF, (pixel >> 8) & 0xFF);
    EXPECT_EQ(pixel & 0xFF, (pixel >> 16) & 0xFF);

    // A progressive file spreads each block over several scans. The pixel compared, (33, 17), lies
    // well inside the picture and not in its first block.
    JpegPicture progressive = Ramps(40, 24);
    progressive.progressive = true;
    Bytes progressiveFile = EncodeJpeg(progressive);
    Reference const reference(progressiveFile);
    ASSERT_TRUE(Load(progressiveFile));
    EXPECT_EQ(PixelOf(Frame(0), 33, 17), reference.Normal(33, 17));
}

TEST_F(ImageLoaderJPGTest, APictureCutShortDecodesUpToItsEnd)
{
    Bytes const whole = EncodeJpeg(Ramps(64, 64));
    Reference const reference(whole);
    // Keeps the first two thirds of the bytes, so the header is whole and the picture data ends
    // early. Loading still succeeds at the full height of 64, but just the top row is compared, as
    // it was coded well before the cut.
    Bytes cut(whole.begin(), whole.begin() + whole.size() * 2 / 3);
    ASSERT_TRUE(Load(cut));
    ASSERT_EQ(Frame(0)->GetHeight(), 64);
    for (int x = 0; x < 64; ++x)
        ASSERT_EQ(PixelOf(Frame(0), x, 0), reference.Normal(x, 0)) << "the rows before the cut are intact";
}

TEST_F(ImageLoaderJPGTest, DamagedAndUnusablePicturesFail)
{
    Bytes const good = EncodeJpeg(Ramps(16, 16));
    // SOI, then an APP2 segment that claims far more bytes than follow.
    Bytes overlongSegment = {0xFF, 0xD8, 0xFF, 0xE2, 0x7F, 0xF0};
    // The good file's own start marker is skipped because the new one stands in front. The segment
    // claims 0x7FF0 = 32752 bytes, while 198 follow.
    overlongSegment.insert(overlongSegment.end(), good.begin() + 2, good.begin() + 200);
    // The frame header's height and width (after FF C0, length, precision) made huge.
    Bytes huge = good;
    // The bound i + 8 keeps the last byte written below inside the file. Both sides become 0xEA60
    // = 60000.
    for (std::size_t i = 0; i + 8 < huge.size(); ++i) {
        if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
            huge[i + 5] = 0xEA; // 60000
            huge[i + 6] = 0x60;
            huge[i + 7] = 0xEA;
            huge[i + 8] = 0x60;
            break;
        }
    }
    JpegPicture cmyk = MakeJpeg(8, 8);
    cmyk.components = 4;
    cmyk.space = JCS_CMYK;
    cmyk.pixels.assign(8 * 8 * 4, 0x40);

    // Each case must make Load return false. The last two use an intact picture, so there it is
    // the frame or column count alone that is refused.
    struct Case {
        char const* name;
        Bytes file;
        int frames;
        int columns;
    } const cases[] = {
        {"empty", {}, 1, 1},
        {"start marker only", {0xFF, 0xD8}, 1, 1},
        {"not a JPEG", {'G', 'I', 'F', '8', '9', 'a', 0, 0}, 1, 1},
        {"cut in the header", Bytes(good.begin(), good.begin() + 100), 1, 1},
        {"a segment past the end", overlongSegment, 1, 1},
        {"sides over the size rule", huge, 1, 1},
        {"four colour channels", EncodeJpeg(cmyk), 1, 1},
        {"no frames", good, 0, 1},
        {"no columns", good, 1, 0},
    };
    // Image data created before a failure must be released again, so the number of live objects
    // has to end where it started and the list has to be empty after each case.
    int const liveBefore = MemoryImageData::g_Live;
    for (auto const& c : cases) {
        // The cases are const and Load takes a modifiable reference, hence the copy.
        Bytes file = c.file;
        EXPECT_FALSE(Load(file, 0, c.frames, c.columns)) << c.name;
        EXPECT_EQ(loader.GetImageDatas().size(), 0) << c.name;
    }
    EXPECT_EQ(MemoryImageData::g_Live, liveBefore);

    int width = 0;
    int height = 0;
    // This is the picture that Load refused above. Reading the dimensions does not apply the size
    // rule, so a caller can get sides here that will not load.
    loader.SetDrawSettings(huge.data(), static_cast<int>(huge.size()), "huge.jpg", Flags());
    EXPECT_TRUE(loader.GetImageDimensions(width, height)) << "the header alone still reads";
    EXPECT_EQ(width, 60000);
}

TEST_F(ImageLoaderJPGTest, ReadsTheFileThroughTheDataArchiveWithoutBytes)
{
    DataTestFolder folder;
    Bytes const file = EncodeJpeg(Ramps(8, 8));
    std::string const path = folder.Write("photo.jpg", std::string(file.begin(), file.end()));
    // A null pointer with size 0 makes the loader read the named file itself. For a missing file
    // the same settings make GetImageDimensions return false.
    loader.SetDrawSettings(nullptr, 0, path, Flags());
    EXPECT_TRUE(loader.Load());
    loader.SetDrawSettings(nullptr, 0, folder / "missing.jpg", Flags());
    int width = 0;
    int height = 0;
    EXPECT_FALSE(loader.GetImageDimensions(width, height));
}

TEST(ImageLoaderJPG, CheckValidFileLooksForJfifOrExif)
{
    DataTestFolder folder;
    Bytes const jfif = EncodeJpeg(Ramps(8, 8));
    ImageLoaderJPG const loader;
    EXPECT_TRUE(loader.CheckValidFile(folder.Write("a.jpg", std::string(jfif.begin(), jfif.end()))));
    // The Exif test does not look at the first two bytes.
    EXPECT_TRUE(loader.CheckValidFile(folder.Write("b.jpg", std::string("\0\0\0\0\0\0Exif\0", 11))));
    // One wrong letter in the JFIF mark is enough to fail. The explicit length of 11 keeps the
    // zero bytes, at the first of which a plain literal would end. The next file is refused with
    // nothing but the start marker in it.
    EXPECT_FALSE(loader.CheckValidFile(folder.Write("c.jpg", std::string("\xFF\xD8\xFF\xE0\0\0JFXF\0", 11))));
    EXPECT_FALSE(loader.CheckValidFile(folder.Write("d.jpg", "\xFF\xD8")));
    EXPECT_FALSE(loader.CheckValidFile(folder / "missing.jpg"));

    std::string enciphered(jfif.begin(), jfif.end());
    // Enciphers the copy in place. The file is stored under the name with ".!" added and then
    // checked under its plain name, which needs the archive instance created below.
    cipher::CipherByteArray::cipher(enciphered.data(), static_cast<int>(enciphered.size()));
    folder.Write("e.jpg.!", enciphered);
    FileArchive::CreateInstance("", BitFlags_t<eArchiveType>(ARCHIVETYPE_ENCRYPT));
    EXPECT_TRUE(loader.CheckValidFile(folder / "e.jpg"));
    // The instance and the archive type are both global, so both are put back; otherwise later
    // tests would go on looking for enciphered files.
    FileArchive::RemoveInstance();
    FileArchive::g_CurrentArchiveType = 0;
}

TEST(ImageLoaderJPG, HandlesJpgAndJpegInAnyCase)
{
    ImageLoaderJPG const loader;
    EXPECT_TRUE(loader.HandlesExtension("photo.JPG"));
    EXPECT_TRUE(loader.HandlesExtension("photo.jpeg"));
    EXPECT_FALSE(loader.HandlesExtension("photo.png"));
}
