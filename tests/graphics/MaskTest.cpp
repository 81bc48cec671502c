/*
 * Builds masks from image frames, property nodes and file names, and checks the type, bytes and
 * load state they end up with. Pixels with chosen alphas go in through AlphaData, a mask copies
 * the alphas of its frame's rectangle, and a bit mask then packs them against a threshold. Bytes
 * lays the result open for comparison with hand-worked values. The tests also pin down what must
 * not happen: a lock left behind, a texture marked for upload, or pixels read from outside the
 * data.
 */
#include "engine/graphics/Mask.h"

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageDataOpenGL.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace Orv2;
using GraphicsTest::MemoryImageData;

namespace {

// Image data whose pixels have the given alphas, row by row, and a colour that
// must not leak into the mask.
SmartPtr<MemoryImageData> AlphaData(int width, int height, std::vector<unsigned> const& alphas)
{
    SmartPtr<MemoryImageData> data(new MemoryImageData(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            *data->GetPixelData<unsigned>(x, y) = alphas[std::size_t(y) * width + x] << 24 | 0x123456u;
    }
    return data;
}

std::vector<unsigned> Bytes(MaskData const& data)
{
    // Widened from bytes to unsigned, so that a result compares directly with a vector of plain
    // literals.
    return std::vector<unsigned>(data.GetPixels(), data.GetPixels() + data.GetByteCount());
}

// Stands for image data that cannot be locked. Its pixels can still be written directly, which
// lets a test put an opaque pixel there and show that the mask did not pick it up.
class RefusingImageData : public MemoryImageData {
public:
    using MemoryImageData::MemoryImageData;

protected:
    bool DoLock(bool) override { return false; }
};

} // namespace

// The threshold becomes t = 255 * threshold + 0.5, cut to a whole number and held within 0 to 255,
// and a pixel's bit is set when its alpha is at least t. For 0.5 that is 128, so alpha 127 gives 0
// and alpha 128 gives 1.
TEST(Mask, BitThresholdRoundsAndClamps)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        float threshold;
        std::vector<unsigned> bits; // of the alphas 0, 1, 127, 128, 254, 255
    } cases[] = {
        {0.5f, {0, 0, 0, 1, 1, 1}},   // t = 128
        {0.0f, {1, 1, 1, 1, 1, 1}},
        {-0.7f, {1, 1, 1, 1, 1, 1}},  // negative behaves as 0
        {nan, {1, 1, 1, 1, 1, 1}},
        {1.0f, {0, 0, 0, 0, 0, 1}},
        {128.0f, {0, 0, 0, 0, 0, 1}}, // the threshold of a mask described by a node
        {1e30f, {0, 0, 0, 0, 0, 1}},
        {0.003f, {0, 1, 1, 1, 1, 1}}, // 255 * 0.003 + 0.5 truncates to 1
    };
    SmartPtr<MemoryImageData> const data = AlphaData(6, 1, {0, 1, 127, 128, 254, 255});
    SmartPtr<ImageFrame> const frame(new ImageFrame(data));
    for (auto const& c : cases) {
        // A new mask for each case, because ToBitMask changes the mask itself: its type is
        // MASKTYPE_BIT afterwards and the alphas are gone. It starts as an alpha mask so that
        // SetThreshold still has alphas to act on.
        SmartPtr<Mask> const mask(new Mask(frame, MASKTYPE_ALPHA, 0.0f));
        mask->SetThreshold(c.threshold);
        MaskData const* const bits = mask->ToBitMask();
        ASSERT_NE(bits, nullptr);
        EXPECT_EQ(bits->GetBitsPerPixel(), 1);
        EXPECT_EQ(mask->GetType(), MASKTYPE_BIT);
        std::vector<unsigned> found;
        // The first pixel is the top bit, so pixel i is bit 7 - i. For threshold 0.5 the byte is
        // 00011100, and its two lowest bits belong to no pixel.
        for (int i = 0; i < 6; ++i)
            found.push_back(bits->GetPixels()[0] >> (7 - i) & 1u);
        EXPECT_EQ(found, c.bits) << c.threshold;
        EXPECT_EQ(bits->GetPixels()[0] & 3u, 0u) << "the bits past the mask stay clear";
    }
}

TEST(Mask, BitsRunOnAcrossRowsMostSignificantFirst)
{
    // Only (0, 1) and (2, 2) are opaque: bits 3 and 8 of the stream.
    SmartPtr<MemoryImageData> const data = AlphaData(3, 3, {0, 0, 0, 255, 0, 0, 0, 0, 255});
    SmartPtr<ImageFrame> const frame(new ImageFrame(data));
    SmartPtr<Mask> const mask(new Mask(frame, MASKTYPE_BIT, 0.5f));
    EXPECT_TRUE(mask->IsLoaded());
    MaskData const* const bits = mask->GetData();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits->GetWidth(), 3);
    EXPECT_EQ(bits->GetHeight(), 3);
    // Bit y * 3 + x: (0, 1) is bit 3, 0x80 >> 3 = 0x10 in the first byte, and (2, 2) is bit 8, the
    // top bit of the second. Rows padded to whole bytes would give three bytes.
    EXPECT_EQ(Bytes(*bits), (std::vector<unsigned> {0x10, 0x80}));
    EXPECT_EQ(mask->ToBitMask(), bits) << "converting again changes nothing";
    EXPECT_EQ(Bytes(*bits), (std::vector<unsigned> {0x10, 0x80}));
}

TEST(Mask, AFrameMaskCopiesOnlyThatFramesRectangle)
{
    // Alpha 16 * y + x over a 4 x 4 sheet of four 2 x 2 frames.
    std::vector<unsigned> alphas;
    for (unsigned i = 0; i < 16; ++i)
        alphas.push_back((i / 4) * 16 + i % 4);
    SmartPtr<MemoryImageData> const data = AlphaData(4, 4, alphas);
    SmartPtr<Image> const sheet(new Image(data, 4, 2));
    SmartPtr<Mask> const mask(new Mask(sheet->GetFrame(3), MASKTYPE_ALPHA, 0.5f));
    ASSERT_NE(mask->GetData(), nullptr);
    EXPECT_EQ(mask->GetData()->GetBitsPerPixel(), 8);
    EXPECT_EQ(mask->GetType(), MASKTYPE_ALPHA);
    // Frame 3 is the lower right one, starting at (2, 2), where the alpha is 16 * 2 + 2 = 0x22.
    // The next row starts at 16 * 3 + 2 = 0x32.
    EXPECT_EQ(Bytes(*mask->GetData()), (std::vector<unsigned> {0x22, 0x23, 0x32, 0x33}));
    EXPECT_FALSE(data->IsLocked());
}

TEST(Mask, AMaskOfADrawnPictureLeavesItsTextureAsItIs)
{
    // A hit test makes an item's mask from its frame on a played frame; the sheet it lies on
    // has been drawn and must not be sent to the device again.
    SmartPtr<ImageDataOpenGL> const data(new ImageDataOpenGL(2, 1, 2, 1, true));
    ASSERT_TRUE(data->Lock(false));
    *data->GetPixelData<unsigned>(1, 0) = 0xFF000000u;
    data->Unlock();
    // Cleared after the pixel was written, so that only making the mask could set it again.
    data->SetNeedsUpload(false);
    SmartPtr<ImageFrame> const frame(new ImageFrame(data));
    SmartPtr<Mask> const mask(new Mask(frame, MASKTYPE_BIT, 0.5f));
    ASSERT_TRUE(mask->IsLoaded());
    // Two pixels, the second opaque: bits 01 at the top of the byte, which is 0x40.
    EXPECT_EQ(Bytes(*mask->GetData()), (std::vector<unsigned> {0x40}));
    EXPECT_FALSE(data->NeedsUpload());
}

TEST(Mask, AFrameReachingPastItsDataReadsTransparentThere)
{
    SmartPtr<MemoryImageData> const data = AlphaData(2, 2, {1, 2, 3, 4});
    SmartPtr<ImageFrame> const frame(new ImageFrame(data, Rectangle_t<int>(-1, 1, 4, 3), Point_t<float>()));
    SmartPtr<Mask> const mask(new Mask(frame, MASKTYPE_ALPHA, 0.5f));
    ASSERT_NE(mask->GetData(), nullptr);
    // The frame spans columns -1 to 2 and rows 1 to 3 of 2 x 2 data. Its first row is outside, 3,
    // 4, outside; its other two rows lie wholly below the data.
    EXPECT_EQ(Bytes(*mask->GetData()), (std::vector<unsigned> {0, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Mask, AFrameWhoseDataRefusesTheLockGivesAZeroUnfinishedMask)
{
    SmartPtr<RefusingImageData> const data(new RefusingImageData(2, 2));
    *data->GetPixelData<unsigned>(0, 0) = 0xFF000000u;
    SmartPtr<ImageFrame> const frame(new ImageFrame(data));
    SmartPtr<Mask> const mask(new Mask(frame, MASKTYPE_BIT, 0.5f));
    EXPECT_FALSE(mask->IsLoaded());
    ASSERT_NE(mask->GetData(), nullptr);
    // Four bytes for four pixels: the mask is still in the layout of a byte a pixel, although bits
    // were asked for, and holds no trace of the opaque pixel.
    EXPECT_EQ(Bytes(*mask->GetData()), (std::vector<unsigned> {0, 0, 0, 0}));

    // A null frame leaves the mask without data at all, unlike a refused lock. The cast selects
    // the constructor that takes a frame.
    SmartPtr<Mask> const none(new Mask(static_cast<ImageFrame*>(nullptr), MASKTYPE_ALPHA, 0.5f));
    EXPECT_FALSE(none->IsLoaded());
    EXPECT_EQ(none->GetData(), nullptr);
    EXPECT_EQ(none->ToBitMask(), nullptr);
}

// Which key wins does not follow the order of insertion: colorlut beats an alphamask added after
// it, while alphamask beats a file added before it. File names come out in lower case, and no data
// is loaded while the node is read.
TEST(Mask, NodeKeysSetTypeAndFileTheLastPresentOneWinning)
{
    const struct {
        std::vector<std::pair<char const*, char const*>> keys;
        eMaskType type;
        char const* file;
    } cases[] = {
        {{}, MASKTYPE_ALPHA, ""},
        {{{"bitmask", "hit.png"}}, MASKTYPE_BIT, "hit.png"},
        {{{"colorlut", "lut.png"}, {"alphamask", "alpha.png"}}, MASKTYPE_COLORLUT, "lut.png"},
        {{{"file", "plain.png"}, {"alphamask", "Masks/Alpha.PNG"}}, MASKTYPE_ALPHA, "masks/alpha.png"},
    };
    for (auto const& c : cases) {
        SmartPtr<PropertyNode> const node(new PropertyNode("hit", "Mask"));
        for (auto const& key : c.keys)
            node->InsertProperty(new PropertyValue(key.first, std::string(key.second), true));
        SmartPtr<BaseObject> const made(ObjectFactory::Instance()->CreateObject(node));
        Mask* const mask = CheckCast<Mask>(made);
        ASSERT_NE(mask, nullptr);
        EXPECT_EQ(mask->GetType(), c.type);
        EXPECT_EQ(mask->GetFileName(), c.file);
        EXPECT_EQ(mask->GetThreshold(), Mask::NODE_THRESHOLD);
        EXPECT_EQ(mask->GetResource(), mask);
        EXPECT_EQ(mask->GetData(), nullptr);
    }
}

TEST(Mask, CropKeepsTheTopLeftCell)
{
    std::vector<unsigned> alphas;
    for (unsigned i = 0; i < 24; ++i)
        alphas.push_back(i);
    SmartPtr<MemoryImageData> const data = AlphaData(6, 4, alphas);
    SmartPtr<ImageFrame> const frame(new ImageFrame(data));
    SmartPtr<Mask> const mask(new Mask(frame, MASKTYPE_ALPHA, 0.5f));
    mask->Crop(0, 3);
    EXPECT_EQ(mask->GetData()->GetWidth(), 6) << "counts of 0 leave the mask as it is";
    // 6 / 5 and 4 / 3 both round up to 2, hence the cell of 2 x 2. The cell's second row starts at
    // alpha 6, one full row of the sheet further on.
    mask->Crop(5, 3); // 3 columns, 2 rows: 2 x 2 cells
    EXPECT_EQ(mask->GetData()->GetWidth(), 2);
    EXPECT_EQ(mask->GetData()->GetHeight(), 2);
    EXPECT_EQ(Bytes(*mask->GetData()), (std::vector<unsigned> {0, 1, 6, 7}));
}

// Equality goes by file name alone, whatever the case, type or threshold. A mask without a name
// equals nothing, not even itself.
TEST(Mask, TextFormAndEquality)
{
    SmartPtr<Mask> const a(new Mask("Masks/Hit.png", MASKTYPE_ALPHA, 0.5f));
    SmartPtr<Mask> const b(new Mask("masks/hit.png", MASKTYPE_COLORLUT, 0.1f));
    SmartPtr<Mask> const unnamed(new Mask(std::string(), MASKTYPE_ALPHA, 0.5f));
    EXPECT_TRUE(a->Equals(b));
    EXPECT_FALSE(unnamed->Equals(unnamed));
    std::string const text = a->ToString();
    EXPECT_NE(text.find("\"masks/hit.png\""), std::string::npos) << text;
    EXPECT_EQ(text.substr(text.size() - 5), " Mask");
}
