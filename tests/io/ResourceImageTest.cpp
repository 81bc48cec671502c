/*
 * Checks image resources and mask files from the bytes on disk to single pixels of the finished
 * frames. Test pictures carry their own coordinates as colours, so a pixel read from a frame tells
 * which part of the sheet it was cut from. Most resources are made by the factory from a small XML
 * node, then loaded and compared. The fixture gives each test an empty work folder, a recording
 * renderer and a log of diagnostic messages, and clears the global archive state afterwards. The
 * tests cover frame layout, error codes, XML descriptions, masks, archives and the lifetime of
 * loaded data.
 */
#include "engine/io/ResourceImage.h"

#include "engine/core/CipherByteArray.h"
#include "engine/core/Platform.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/Mask.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyStore.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/PictureFiles.h"

#include <gtest/gtest.h>

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using namespace Orv2;
using GraphicsTest::RecordingRenderer;
using PictureFiles::Bytes;
using PictureFiles::EncodePng;
using PictureFiles::MakePng;
using PictureFiles::PngPicture;

namespace {

// RGB pixels that tell where they come from: red and green are x and y, blue
// their high bits.
PngPicture Coordinates(int width, int height)
{
    PngPicture picture = MakePng(width, height, PNG_COLOR_TYPE_RGB, 8, {});
    // The width is widened first so that the product is not computed in int.
    picture.pixels.reserve(std::size_t(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            picture.pixels.insert(picture.pixels.end(),
                                  {static_cast<unsigned char>(x), static_cast<unsigned char>(y),
                                   static_cast<unsigned char>(x >> 8 | (y >> 8) << 4)});
    }
    return picture;
}

// The value expected for a pixel of Coordinates(), as opaque ARGB. Red and green hold the low
// bytes of x and y, and blue holds the bits above them, x in its low half and y in its high half.
// For x = 1539 and y = 5 that is 0xFF030506: 1539 is 6 * 256 + 3. Each half of blue has four bits,
// so positions are distinct up to 4095.
unsigned CoordinatePixel(int x, int y)
{
    return 0xFF000000u | unsigned(x & 0xFF) << 16 | unsigned(y & 0xFF) << 8 | unsigned(x >> 8 | (y >> 8) << 4);
}

// Grey values 10 * y + x.
PngPicture GreyRamp(int width, int height)
{
    // A 3 by 2 ramp holds 0, 1, 2, 10, 11, 12. Values tell their position only up to ten columns,
    // and the cast to a byte limits them to 255, so the ramps are kept small.
    Bytes values;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            values.push_back(static_cast<unsigned char>(10 * y + x));
    }
    return MakePng(width, height, PNG_COLOR_TYPE_GRAY, 8, values);
}

std::string AsText(Bytes const& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

// The text is taken by value because the cipher works in place; the caller keeps the plain bytes.
std::string Enciphered(std::string text)
{
    cipher::CipherByteArray::cipher(text.data(), static_cast<int>(text.size()));
    return text;
}

// The position counts from the frame's own corner, not from that of the sheet, so callers add the
// frame's offset when they compute the expected colour.
unsigned PixelOf(ImageFrame const* frame, int x, int y)
{
    return *frame->GetPixelData<unsigned>(x, y);
}

// Each test works in a fresh folder made current, with a recording renderer,
// and no data archive before or after.
class ResourceImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = std::filesystem::temp_directory_path().string() + "/orv2-image-XXXXXX";
        // mkdtemp writes the final name into the pattern itself.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Folder = pattern;
        // Remembered before the switch, so that TearDown can return there.
        m_Work = GetWorkPath();
        ASSERT_TRUE(SetWorkPath(m_Folder));
        Renderer::g_Instance = m_Renderer;
        // The log is static and outlives a test, so it starts empty here, before the callback is
        // set.
        s_Diagnostics.clear();
        Platform::SetOutputDebugStringCallback(Record);
    }
    void TearDown() override
    {
        // The callback goes first, so messages printed during the rest of the cleanup are not
        // recorded.
        Platform::SetOutputDebugStringCallback(nullptr);
        FileArchive::RemoveInstance();
        // The type is a global of its own and is reset along with the instance, or the next test
        // would look for its files in the wrong form.
        FileArchive::g_CurrentArchiveType = 0;
        Renderer::g_Instance = nullptr;
        // The work folder is left before it is removed, and the error code below keeps a failed
        // removal from throwing.
        SetWorkPath(m_Work);
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    // Appends, since one load may print several messages. It is static so that it can be handed
    // over as a plain callback.
    static void Record(std::string const& text) { s_Diagnostics += text; }

    static void Write(std::string const& name, std::string const& bytes)
    {
        std::filesystem::path const path(name);
        // A bare file name has no parent, and create_directories would be given an empty path.
        if (path.has_parent_path())
            std::filesystem::create_directories(path.parent_path());
        std::ofstream(name, std::ios::binary) << bytes;
    }
    static void Write(std::string const& name, PngPicture const& picture)
    {
        Write(name, AsText(EncodePng(picture)));
    }

    // Packs the entries in the given order under exactly the given names. An ASSERT in here only
    // leaves this helper, not the calling test, so a failed zip also shows up later as a failed
    // load.
    static void WriteZip(std::string const& name, std::vector<std::pair<std::string, std::string>> const& entries)
    {
        zipFile zip = zipOpen64(name.c_str(), APPEND_STATUS_CREATE);
        ASSERT_NE(zip, nullptr);
        for (auto const& entry : entries) {
            // The braces zero the date and attributes, which would otherwise go into the zip as
            // random values.
            zip_fileinfo info {};
            ASSERT_EQ(zipOpenNewFileInZip(zip, entry.first.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                          Z_DEFLATED, Z_DEFAULT_COMPRESSION),
                      ZIP_OK);
            ASSERT_EQ(zipWriteInFileInZip(zip, entry.second.data(), static_cast<unsigned>(entry.second.size())),
                      ZIP_OK);
            // An entry has to be closed before the next one is opened, and zipClose at the end
            // writes the directory without which the zip cannot be read.
            ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
        }
        ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
    }

    /// A resource built by the factory from a section's "Image" node with these attributes.
    static SmartPtr<ResourceImage> FromNode(std::string const& attributes)
    {
        SmartPtr<PropertyStore> const store(new PropertyStore);
        std::string const xml = "<root><Image id=\"pic\" " + attributes + "/></root>";
        // The attributes are pasted into the XML as they are, so a caller's typing mistake shows
        // up here and not as a puzzling load error.
        EXPECT_TRUE(store->ParseFromBuffer(xml.c_str())) << xml;
        SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(store->GetProperty("pic")));
        return SmartPtr<ResourceImage>(CheckCast<ResourceImage>(made));
    }
    // Hands the same resource back so that building and loading fit in one expression. Being
    // loaded means finished, not successful: it is expected for failed loads too, so callers check
    // the error code themselves.
    static SmartPtr<ResourceImage> Loaded(SmartPtr<ResourceImage> const& resource)
    {
        resource->Load();
        EXPECT_TRUE(resource->IsLoaded());
        return resource;
    }

    static inline std::string s_Diagnostics;
    SmartPtr<RecordingRenderer> m_Renderer {new RecordingRenderer};
    std::string m_Folder;
    std::string m_Work;
};

} // namespace

TEST_F(ResourceImageTest, SectionKeysLayTheFramesOut)
{
    Write("sheet.png", Coordinates(24, 12));
    // Missing keys are derived from the others. Six frames in two rows make three columns, so
    // frames of 24 / 3 by 12 / 2, or 8 by 6. Six frames in four columns need two rows, so they are
    // 6 by 6 and the last two cells stay unused. With no keys the whole sheet is one frame.
    const struct {
        char const* keys;
        int frames, columns;
        int frameWidth, frameHeight;
    } cases[] = {
        {"", 1, 1, 24, 12},
        {"columncount=\"4\" rowcount=\"2\"", 8, 4, 6, 6},
        {"framecount=\"6\" rowcount=\"2\"", 6, 3, 8, 6},
        {"columncount=\"4\" framecount=\"6\"", 6, 4, 6, 6},
        {"columncount=\"4\"", 4, 4, 6, 12},
        {"columncount=\"3\" rowcount=\"2\"", 6, 3, 8, 6},
    };
    for (auto const& c : cases) {
        SmartPtr<ResourceImage> const resource = Loaded(FromNode("file=\"sheet.png\" " + std::string(c.keys)));
        ASSERT_EQ(resource->GetError(), RESOURCEERROR_NONE) << c.keys;
        EXPECT_EQ(resource->GetFrameCount(), c.frames) << c.keys;
        EXPECT_EQ(resource->GetColumnCount(), c.columns) << c.keys;
        Image const* const image = resource->GetImage();
        ASSERT_NE(image, nullptr) << c.keys;
        EXPECT_EQ(image, resource->GetImage(""));
        EXPECT_EQ(image->GetFrameCount(), c.frames) << c.keys;
        EXPECT_EQ(image->GetColumnCount(), c.columns) << c.keys;
        EXPECT_TRUE(resource->HasOneImageData()) << c.keys;
        ImageFrame const* const last = image->GetFrame(c.frames - 1);
        EXPECT_EQ(last->GetWidth(), c.frameWidth) << c.keys;
        EXPECT_EQ(last->GetHeight(), c.frameHeight) << c.keys;
        // The last frame's corner on the sheet, counted row by row. For six frames in four columns
        // index 5 lies in column 1, row 1, so the corner is (6, 6) and the pixel checked below is
        // (7, 7).
        int const x = (c.frames - 1) % c.columns * c.frameWidth;
        int const y = (c.frames - 1) / c.columns * c.frameHeight;
        EXPECT_EQ(PixelOf(last, 1, 1), CoordinatePixel(x + 1, y + 1)) << c.keys;
    }
}

TEST_F(ResourceImageTest, FailuresEndFinishedWithTheirCode)
{
    Write("pic.png", Coordinates(4, 4));
    // This file and the next hold PNG data under other endings. The codes expected for them below
    // differ from each other, so it is the ending that decides how a file is read.
    Write("pic.bmp", Coordinates(4, 4));
    Write("pic.jpg", Coordinates(4, 4));
    Write("text.png", "not a picture");
    Write("noimage.xml", "<root><picture file=\"pic.png\"/></root>");
    // Here "images" is a plain attribute where a list is needed.
    Write("badimages.xml", "<root><image id=\"image\" file=\"pic.png\" images=\"1\"/></root>");
    Write("broken.xml", "<root><image id=\"image\" file=\"pic.png\">");
    Write("nofile.xml", "<root><image id=\"image\" width=\"4\"/></root>");
    // Two images of 40000 frames each add up to 80000 for the sheet.
    Write("manyframes.xml", "<root><image id=\"image\" file=\"pic.png\"><Vector id=\"images\">"
                            "<node name=\"a\" columncount=\"40000\"/><node name=\"b\" columncount=\"40000\"/>"
                            "</Vector></image></root>");
    // A bit per pixel keeps the file small; only the header is read.
    Write("huge.png", MakePng(2048, 2048, PNG_COLOR_TYPE_GRAY, 1, Bytes(256 * 2048, 0)));
    // Two cases guard the arithmetic. 65536 columns by 65536 rows is 2 to the power of 32, which a
    // 32-bit product would turn into 0 and let pass. Eight columns on a picture four pixels wide
    // would leave half a pixel for each frame. Zero and negative counts must be turned away before
    // anything is divided by them.
    const struct {
        char const* keys;
        eResourceError error;
    } cases[] = {
        {"file=\"missing.png\"", RESOURCEERROR_FILE_NOT_FOUND},
        {"", RESOURCEERROR_FILE_NOT_FOUND}, // "Filename is empty." is replaced at once
        {"file=\"pic.bmp\"", RESOURCEERROR_UNSPECIFIED},
        {"file=\"text.png\"", RESOURCEERROR_INVALID_FORMAT},
        {"file=\"pic.jpg\"", RESOURCEERROR_INVALID_FORMAT},
        {"file=\"pic.png\" framecount=\"3\" rowcount=\"0\"", RESOURCEERROR_INVALID_FORMAT},
        {"file=\"pic.png\" framecount=\"3\" rowcount=\"-2\"", RESOURCEERROR_INVALID_FORMAT},
        {"file=\"pic.png\" columncount=\"0\"", RESOURCEERROR_INVALID_FORMAT},
        {"file=\"pic.png\" framecount=\"-1\"", RESOURCEERROR_INVALID_FORMAT},
        {"file=\"pic.png\" columncount=\"70000\"", RESOURCEERROR_INVALID_FORMAT},
        {"file=\"pic.png\" columncount=\"65536\" rowcount=\"65536\"", RESOURCEERROR_INVALID_FORMAT},
        {"file=\"pic.png\" columncount=\"8\"", RESOURCEERROR_INVALID_FORMAT}, // frames narrower than a pixel
        {"file=\"huge.png\"", RESOURCEERROR_TOO_BIG},
        {"file=\"missing.xml\"", RESOURCEERROR_SUBRESOURCE},
        {"file=\"noimage.xml\"", RESOURCEERROR_SUBRESOURCE},
        {"file=\"badimages.xml\"", RESOURCEERROR_SUBRESOURCE},
        {"file=\"broken.xml\"", RESOURCEERROR_SUBRESOURCE},
        {"file=\"nofile.xml\"", RESOURCEERROR_FILE_NOT_FOUND},
        {"file=\"manyframes.xml\"", RESOURCEERROR_INVALID_FORMAT}, // more frames than one image may have
    };
    for (auto const& c : cases) {
        SmartPtr<ResourceImage> const resource = Loaded(FromNode(c.keys));
        // The error alone is not enough: after each of these failures no image may be handed out
        // either.
        EXPECT_EQ(resource->GetError(), c.error) << c.keys;
        EXPECT_EQ(resource->GetImage(), nullptr) << c.keys;
    }
}

TEST_F(ResourceImageTest, FramesOverTheTextureSizeBecomeImageDataOfTheirOwn)
{
    // The sheet is too wide for one texture, but a quarter of it, 512 by 512, is not, so the load
    // can succeed by splitting.
    Write("wide.png", Coordinates(2048, 512));
    SmartPtr<ResourceImage> const resource = Loaded(FromNode("file=\"wide.png\" columncount=\"4\""));
    ASSERT_EQ(resource->GetError(), RESOURCEERROR_NONE);
    // The setting keeps what the node asked for, while HasOneImageData() tells what the load
    // actually produced.
    EXPECT_FALSE(resource->HasSeparateFrames()) << "forced for this load only";
    EXPECT_FALSE(resource->HasOneImageData());
    Image const* const image = resource->GetImage();
    ASSERT_EQ(image->GetFrameCount(), 4);
    for (int i = 0; i < 4; ++i) {
        ImageData const* const data = image->GetFrame(i)->GetImageData();
        EXPECT_EQ(data->GetWidth(), 512);
        EXPECT_EQ(data->GetHeight(), 512);
        // Frame 3 starts at x = 1536. Red repeats after 256 pixels, so only the high bits in blue
        // tell the four frames apart.
        EXPECT_EQ(PixelOf(image->GetFrame(i), 3, 5), CoordinatePixel(512 * i + 3, 5));
    }

    // Asked for, small frames are separate too.
    Write("small.png", Coordinates(8, 2));
    SmartPtr<ResourceImage> const small =
        Loaded(FromNode("file=\"small.png\" columncount=\"2\" separateframes=\"true\""));
    EXPECT_FALSE(small->HasOneImageData());
    // Eight pixels in two columns: the data is as wide as the frame, not as the sheet.
    EXPECT_EQ(small->GetImage()->GetFrame(1)->GetImageData()->GetWidth(), 4);
}

TEST_F(ResourceImageTest, ADescriptionNamesThePictureAndCutsNamedImages)
{
    Write("pics/sheet.png", Coordinates(8, 4));
    // The picture is named without its folder and has to be found beside the description. "zeta"
    // is the right half of the sheet, "alpha" the upper half cut into two frames of 4 by 2, and
    // the String entry has to be passed over.
    Write("pics/sheet.xml", "<root><image id=\"image\" file=\"sheet.png\"><Vector id=\"images\">"
                            "<node name=\"zeta\" x=\"4\" y=\"0\" width=\"4\" height=\"4\"/>"
                            "<node name=\"alpha\" x=\"0\" y=\"0\" width=\"8\" height=\"2\" columncount=\"2\"/>"
                            "<String>not an image</String>"
                            "</Vector></image></root>");
    SmartPtr<ResourceImage> const resource(new ResourceImage("pics/sheet.xml", "", 1, 1, false));
    EXPECT_EQ(resource->GetDescriptionFileName(), "pics/sheet.xml");
    // An XML name is recognised at construction, but the picture's name is known only once the
    // description has been read, so it is empty until then.
    EXPECT_EQ(resource->GetFileName(), "");
    Loaded(resource);
    ASSERT_EQ(resource->GetError(), RESOURCEERROR_NONE);
    EXPECT_EQ(resource->GetFileName(), "pics/sheet.png");
    EXPECT_EQ(resource->GetImageCount(), 2);
    Image const* const alpha = resource->GetImage("alpha");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(resource->GetImage(), alpha) << "the smallest name comes first";
    EXPECT_EQ(alpha->GetFrameCount(), 2);
    // Frame 1 of "alpha" starts at 8 / 2 = 4, so its pixel (0, 1) is (4, 1) on the sheet. "zeta"
    // starts at x = 4 as well, which makes its (1, 3) the sheet's (5, 3).
    EXPECT_EQ(PixelOf(alpha->GetFrame(1), 0, 1), CoordinatePixel(4, 1));
    EXPECT_EQ(PixelOf(resource->GetImage("zeta")->GetFrame(), 1, 3), CoordinatePixel(5, 3));
    // Asking for an unknown name must not leave an empty entry behind, so the count is checked
    // again afterwards.
    EXPECT_EQ(resource->GetImage("beta"), nullptr);
    EXPECT_EQ(resource->GetImageCount(), 2);
    EXPECT_TRUE(resource->HasOneImageData());

    // Upper-case extensions count: the name is kept in the standard form.
    SmartPtr<ResourceImage> const upper = Loaded(FromNode("file=\"Pics/Sheet.XML\""));
    EXPECT_EQ(upper->GetError(), RESOURCEERROR_NONE);
    EXPECT_EQ(upper->GetImageCount(), 2);

    // Without "images" the node itself describes the one image.
    Write("grid.xml", "<root><image id=\"image\" file=\"pics/sheet.png\" width=\"8\" height=\"4\""
                      " columncount=\"4\"/></root>");
    SmartPtr<ResourceImage> const grid = Loaded(FromNode("file=\"grid.xml\""));
    ASSERT_EQ(grid->GetImageCount(), 1);
    // The single image has no name, so asking for the empty name and asking for the first image
    // lead to the same one.
    EXPECT_EQ(grid->GetImage(""), grid->GetImage());
    EXPECT_EQ(grid->GetImage()->GetFrameCount(), 4);
}

TEST_F(ResourceImageTest, AnImageThatCannotBeCutLeavesTheOthersOfItsSheet)
{
    Write("sheet.png", Coordinates(8, 4));
    char const* const grids[] = {"columncount=\"0\"", "columncount=\"-2\"", "framecount=\"2\" rowcount=\"0\"",
                                 "columncount=\"2\" rowcount=\"-1\""};
    // The bad image stands before the good one in the list, so the loader has to carry on after a
    // failure. The sheet as a whole still counts as loaded.
    for (char const* grid : grids) {
        Write("sheet.xml", std::string("<root><image id=\"image\" file=\"sheet.png\"><Vector id=\"images\">"
                                       "<node name=\"bad\" width=\"8\" height=\"4\" ") +
                               grid +
                               "/><node name=\"good\" x=\"4\" width=\"4\" height=\"4\" columncount=\"2\"/>"
                               "</Vector></image></root>");
        // Emptied for each grid, or the message of an earlier round would satisfy the search
        // below.
        s_Diagnostics.clear();
        SmartPtr<ResourceImage> const resource = Loaded(FromNode("file=\"sheet.xml\""));
        EXPECT_EQ(resource->GetError(), RESOURCEERROR_NONE) << grid;
        EXPECT_EQ(resource->GetImageCount(), 1) << grid;
        EXPECT_EQ(resource->GetImage("bad"), nullptr) << grid;
        // The error code stays clear, so this message naming the image is the only sign that one
        // was left out.
        EXPECT_NE(s_Diagnostics.find("'bad'"), std::string::npos) << grid << ": " << s_Diagnostics;
        Image const* const good = resource->GetImage("good");
        ASSERT_NE(good, nullptr) << grid;
        EXPECT_EQ(good->GetFrameCount(), 2);
        // "good" starts at x = 4 and its frames are two pixels wide, so frame 1 starts at 6 and
        // its pixel (1, 3) is the sheet's (7, 3).
        EXPECT_EQ(PixelOf(good->GetFrame(1), 1, 3), CoordinatePixel(7, 3));
    }
}

TEST_F(ResourceImageTest, AMaskAloneIsAWhitePictureWithItsGreyAsAlpha)
{
    Write("shape.png", GreyRamp(3, 2));
    SmartPtr<ResourceImage> const resource = Loaded(FromNode("mask=\"shape.png\""));
    ASSERT_EQ(resource->GetError(), RESOURCEERROR_NONE);
    // With no picture given, the mask's name stands in as the main one.
    EXPECT_EQ(resource->GetMainFileName(), "shape.png");
    ImageFrame const* const frame = resource->GetImage()->GetFrame();
    // The ramp holds 10 * 1 + 2 = 12 at this position, which becomes the alpha 0x0C over white.
    EXPECT_EQ(PixelOf(frame, 2, 1), 0x0CFFFFFFu);
    EXPECT_TRUE(frame->GetImageData()->IsMaskOnly()) << "no mask pass follows";
}

TEST_F(ResourceImageTest, AMaskFileReplacesThePicturesAlpha)
{
    Write("pic.png", Coordinates(4, 2));
    Write("pic_mask.png", GreyRamp(4, 2));
    // Turning the alpha channel off changes what the image data reports, but not the pixels: the
    // mask's values are expected in the alpha byte in all three cases.
    const struct {
        char const* keys;
        bool hasAlpha;
    } cases[] = {
        {"", true},
        {"usealphachannel=\"false\"", false},
        {"columncount=\"2\" separateframes=\"true\"", true},
    };
    for (auto const& c : cases) {
        SmartPtr<ResourceImage> const resource =
            Loaded(FromNode("file=\"pic.png\" mask=\"pic_mask.png\" " + std::string(c.keys)));
        ASSERT_EQ(resource->GetError(), RESOURCEERROR_NONE) << c.keys;
        Image const* const image = resource->GetImage();
        for (int i = 0; i < image->GetFrameCount(); ++i) {
            ImageFrame const* const frame = image->GetFrame(i);
            EXPECT_EQ(frame->GetImageData()->HasAlpha(), c.hasAlpha) << c.keys;
            EXPECT_FALSE(frame->GetImageData()->IsMaskOnly()) << c.keys;
            // The frame's column on the sheet. A separate frame has image data of its own and its
            // rectangle starts at 0 there, so two pixels per frame are added; a single frame adds
            // nothing. Frame 1 gives 2, and its pixel (1, 1) then expects the alpha 10 + 2 + 1 =
            // 13.
            int const left = frame->GetPixelRect().x + 2 * i * (image->GetFrameCount() > 1);
            for (int y = 0; y < 2; ++y) {
                for (int x = 0; x < frame->GetWidth(); ++x) {
                    unsigned const alpha = 10u * y + left + x;
                    EXPECT_EQ(PixelOf(frame, x, y), (CoordinatePixel(left + x, y) & 0xFFFFFFu) | alpha << 24)
                        << c.keys << " frame " << i << " at " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(ResourceImageTest, PaddingRepeatsTheLastMaskColumnAndRowWhereTheTextureHasRoom)
{
    // Sizes are now rounded up to powers of two, so both 3 by 4 and 3 by 3 pictures get 4 by 4
    // textures and leave a border that can be padded.
    m_Renderer->SetPowerOfTwoTextures(true);
    Write("tall.png", Coordinates(3, 4));
    Write("tall_mask.png", GreyRamp(3, 4));
    Write("square.png", Coordinates(3, 3));
    Write("square_mask.png", GreyRamp(3, 3));
    // tall: 4 x 4 texture, room for a column only; square: room for both.
    SmartPtr<ResourceImage> const tall(new ResourceImage("tall.png", "tall_mask.png", 1, 1, true));
    SmartPtr<ResourceImage> const square(new ResourceImage("square.png", "square_mask.png", 1, 1, true));
    Loaded(tall);
    Loaded(square);
    ASSERT_EQ(tall->GetError(), RESOURCEERROR_NONE);
    ASSERT_EQ(square->GetError(), RESOURCEERROR_NONE);
    ImageData const* const tallData = tall->GetImage()->GetFrame()->GetImageData();
    // Column 3 lies outside the picture and repeats column 2, where row 3 of the ramp holds 32.
    // The shift leaves only the alpha byte.
    EXPECT_EQ(*tallData->GetPixelData<unsigned>(3, 3) >> 24, 32u);
    ImageData const* const squareData = square->GetImage()->GetFrame()->GetImageData();
    // The free column repeats 12 from (2, 1), the free row repeats 21 from (1, 2), and the corner
    // takes 22 from the last mask pixel (2, 2).
    EXPECT_EQ(*squareData->GetPixelData<unsigned>(3, 1) >> 24, 12u);
    EXPECT_EQ(*squareData->GetPixelData<unsigned>(1, 3) >> 24, 21u);
    EXPECT_EQ(*squareData->GetPixelData<unsigned>(3, 3) >> 24, 22u);
}

TEST_F(ResourceImageTest, AMaskThatFailsOrDoesNotCoverLeavesThePictureAsDecoded)
{
    Write("pic.png", Coordinates(4, 2));
    Write("small_mask.png", GreyRamp(3, 2));
    Write("text_mask.png", "not a picture");
    Write("grid_mask.png", GreyRamp(4, 1));
    // Against the 4 by 2 picture the first mask is a column short and the last a row short; the
    // other two cannot be read at all.
    const struct {
        char const* mask;
        char const* keys;
    } cases[] = {
        {"small_mask.png", ""},
        {"missing.png", ""},
        {"text_mask.png", ""},
        {"grid_mask.png", "columncount=\"2\" separateframes=\"true\""},
    };
    for (auto const& c : cases) {
        // Each case needs its own message, so what earlier ones printed is dropped.
        s_Diagnostics.clear();
        std::string const keys = "file=\"pic.png\" mask=\"" + std::string(c.mask) + "\" " + c.keys;
        SmartPtr<ResourceImage> const resource = Loaded(FromNode(keys));
        EXPECT_NE(s_Diagnostics.find(std::string("The mask '") + c.mask), std::string::npos) << s_Diagnostics;
        // Unlike the failures that leave nothing, a mask problem sets an error and still hands out
        // the picture. An error code alone therefore does not mean that there is no image.
        EXPECT_EQ(resource->GetError(), RESOURCEERROR_SUBRESOURCE) << keys;
        ASSERT_NE(resource->GetImage(), nullptr) << keys;
        // The expected value is opaque. Had the small mask been applied as far as it reaches, the
        // alpha here would be 11.
        EXPECT_EQ(PixelOf(resource->GetImage()->GetFrame(), 1, 1), CoordinatePixel(1, 1)) << keys;
    }
}

TEST_F(ResourceImageTest, PackedPicturesLoadLikeLooseOnes)
{
    std::string const picture = AsText(EncodePng(Coordinates(4, 2)));
    std::string const mask = AsText(EncodePng(GreyRamp(4, 2)));
    Write("loose/pic.png", picture);
    Write("loose/mask.png", mask);
    // The unpacked pair is loaded first, with no archive in place, and serves as the reference for
    // each packing.
    SmartPtr<ResourceImage> const loose(new ResourceImage("loose/pic.png", "loose/mask.png", 2, 2, false));
    Loaded(loose);
    ASSERT_EQ(loose->GetError(), RESOURCEERROR_NONE);

    struct Packing {
        char const* what;
        std::uint32_t type;
    };
    // The types are bit flags: 6 is 2 | 4, so the last round is zipped and enciphered at once.
    for (Packing const packing : {Packing {"zipped", 2}, Packing {"enciphered", 4}, Packing {"both", 6}}) {
        bool const enciphered = packing.type & ARCHIVETYPE_ENCRYPT;
        std::string const suffix = enciphered ? ".!" : "";
        // Enciphering happens before zipping, so reading has to unpack an entry first and decipher
        // it afterwards.
        auto const stored = [enciphered](std::string const& bytes) {
            return enciphered ? Enciphered(bytes) : bytes;
        };
        std::string const folder = std::string("packed_") + packing.what;
        if (packing.type & ARCHIVETYPE_ZIP) {
            // The entry is written "Pics/Pic.png" but asked for in lower case, so looking a name
            // up in the zip must not depend on case.
            WriteZip(folder + ".zip", {{"Pics/Pic.png" + suffix, stored(picture)},
                                       {"pics/mask.png" + suffix, stored(mask)}});
            FileArchive::CreateInstance(folder + ".zip", BitFlags_t<eArchiveType>(packing.type));
        } else {
            // Without a zip the files lie in the folder itself, and only the suffix and the cipher
            // set them apart from plain ones.
            Write("pics/pic.png" + suffix, stored(picture));
            Write("pics/mask.png" + suffix, stored(mask));
            FileArchive::CreateInstance("", BitFlags_t<eArchiveType>(packing.type));
        }
        SmartPtr<ResourceImage> const packed(new ResourceImage("pics/pic.png", "pics/mask.png", 2, 2, false));
        Loaded(packed);
        ASSERT_EQ(packed->GetError(), RESOURCEERROR_NONE) << packing.what;
        for (int i = 0; i < 2; ++i) {
            for (int x = 0; x < 2; ++x) {
                for (int y = 0; y < 2; ++y)
                    EXPECT_EQ(PixelOf(packed->GetImage()->GetFrame(i), x, y),
                              PixelOf(loose->GetImage()->GetFrame(i), x, y))
                        << packing.what << " frame " << i << " at " << x << "," << y;
            }
        }
        // A mask loaded on its own must find its file in the same archive, so this has to happen
        // before the instance is removed.
        SmartPtr<Mask> const fileMask(new Mask("pics/mask.png", MASKTYPE_ALPHA, 0.5f));
        fileMask->Load();
        EXPECT_EQ(fileMask->GetError(), RESOURCEERROR_NONE) << packing.what;
        // Everything is taken down between rounds. Files left in "pics" could otherwise answer for
        // the zip of the next round and hide a failure.
        FileArchive::RemoveInstance();
        FileArchive::g_CurrentArchiveType = 0;
        std::filesystem::remove_all("pics");
    }
}

TEST_F(ResourceImageTest, MaskFilesLoadWithTheirCodes)
{
    Write("grey.png", GreyRamp(3, 2));
    Write("text.png", "not a picture");
    // Zero bits stand for no data at all. An undecodable mask file ends with the unspecified
    // error, where the same bytes loaded as a picture give an invalid format.
    const struct {
        char const* file;
        eMaskType type;
        eResourceError error;
        int bits;
    } cases[] = {
        {"grey.png", MASKTYPE_ALPHA, RESOURCEERROR_NONE, 8},
        {"grey.png", MASKTYPE_BIT, RESOURCEERROR_NONE, 8}, // made bits by the hit tests that need them
        {"grey.png", MASKTYPE_COLORLUT, RESOURCEERROR_NONE, 32},
        {"", MASKTYPE_ALPHA, RESOURCEERROR_FILE_NOT_FOUND, 0}, // "Filename is empty." is replaced at once
        {"missing.png", MASKTYPE_ALPHA, RESOURCEERROR_FILE_NOT_FOUND, 0},
        {"text.png", MASKTYPE_ALPHA, RESOURCEERROR_UNSPECIFIED, 0},
    };
    for (auto const& c : cases) {
        SmartPtr<Mask> const mask(new Mask(c.file, c.type, 0.5f));
        mask->Load();
        EXPECT_TRUE(mask->IsLoaded()) << c.file;
        EXPECT_EQ(mask->GetError(), c.error) << c.file;
        // This has to stop the test on a mismatch, because the data is dereferenced below.
        ASSERT_EQ(mask->GetData() != nullptr, c.bits != 0) << c.file;
        if (c.bits == 0)
            continue;
        EXPECT_EQ(mask->GetData()->GetBitsPerPixel(), c.bits) << c.file;
        EXPECT_EQ(mask->GetData()->GetWidth(), 3) << c.file;
        // Freeing has to undo both the loaded state and the data.
        mask->FreeResource();
        EXPECT_FALSE(mask->IsLoaded());
        EXPECT_EQ(mask->GetData(), nullptr);
    }
}

TEST_F(ResourceImageTest, FreeingDropsTheImagesAndLoadingAgainRebuildsThem)
{
    Write("pic.png", Coordinates(4, 2));
    SmartPtr<ResourceImage> const resource = Loaded(FromNode("file=\"pic.png\" columncount=\"2\""));
    SmartPtr<Image> const held(resource->GetImage());
    // Counted while the resource and the held reference share one image. Freeing the resource must
    // leave the number unchanged, since the other holder remains.
    int const liveWithImage = GraphicsTest::MemoryImageData::g_Live;
    resource->FreeResource();
    EXPECT_FALSE(resource->IsLoaded());
    EXPECT_EQ(resource->GetImage(), nullptr);
    EXPECT_EQ(GraphicsTest::MemoryImageData::g_Live, liveWithImage) << "the held image keeps its data";
    // The frames are two pixels wide, so (1, 1) in frame 1 is the sheet's (3, 1).
    EXPECT_EQ(PixelOf(held->GetFrame(1), 1, 1), CoordinatePixel(3, 1));

    Loaded(resource);
    ASSERT_NE(resource->GetImage(), nullptr);
    // The old image is still held and keeps its address, so a different pointer means a newly
    // built image.
    EXPECT_NE(resource->GetImage(), held.Get());
    EXPECT_EQ(resource->GetImage()->GetFrameCount(), 2);
}

TEST_F(ResourceImageTest, TextFormAndEquality)
{
    Write("pic.png", Coordinates(8, 4));
    SmartPtr<ResourceImage> const resource = Loaded(FromNode("file=\"Pic.png\" columncount=\"2\""));
    std::string const text = resource->ToString();
    EXPECT_NE(text.find("\"pic.png\" Loaded."), std::string::npos) << text;
    // The text ends with the size of a frame, not of the sheet: 8 by 4 in two columns gives 4 by
    // 4.
    EXPECT_EQ(text.substr(text.size() - 3), "4x4") << text;
    EXPECT_EQ(resource->GetResource(), resource.Get());

    // This resource has one column where the loaded one has two, and it is not loaded. Equality
    // looks at neither, but a different mask name or another kind of resource breaks it.
    SmartPtr<ResourceImage> const same(new ResourceImage("pic.png", "", 1, 1, false));
    SmartPtr<ResourceImage> const masked(new ResourceImage("pic.png", "m.png", 1, 1, false));
    SmartPtr<Mask> const mask(new Mask("pic.png", MASKTYPE_ALPHA, 0.5f));
    EXPECT_TRUE(resource->Equals(same));
    EXPECT_FALSE(resource->Equals(masked));
    EXPECT_FALSE(resource->Equals(mask));
    std::string const unloaded = same->ToString();
    // Nine characters are the seven of the name and its two quotes, so nothing may follow them.
    EXPECT_EQ(unloaded.substr(unloaded.size() - 9), "\"pic.png\"") << "no size before loading";
}
