/*
 * Checks how an Image divides image data into frames, from constructor arguments, from a property
 * node or from a list of image data, and how it passes locks and drawing on to that data. NodeOf
 * builds the descriptions and PixelRects flattens the frames for comparison. Counts that cannot be
 * used must lead to an image without frames, not to a failure.
 */
#include "engine/graphics/Image.h"

#include "engine/graphics/Graphics.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Orv2;
using GraphicsTest::MemoryImageData;

namespace {

using Keys = std::vector<std::pair<char const*, char const*>>;

// Every value is stored as text, even the numbers, so the tests also cover the conversion that
// Image needs when it reads counts, sizes and offsets.
SmartPtr<PropertyNode> NodeOf(Keys const& keys)
{
    SmartPtr<PropertyNode> node(new PropertyNode("image", "Image"));
    for (auto const& key : keys)
        node->InsertProperty(new PropertyValue(key.first, std::string(key.second), true));
    return node;
}

struct Rect {
    int x, y, width, height;
};

// Copies each frame's pixel rectangle in index order into a simple struct, so that a whole grid
// can be compared at once and the order of the frames counts too.
std::vector<Rect> PixelRects(Image const& image)
{
    std::vector<Rect> rects;
    for (int i = 0; i < image.GetFrameCount(); ++i) {
        Rectangle_t<int> const& r = image.GetFrame(i)->GetPixelRect();
        rects.push_back({r.x, r.y, r.width, r.height});
    }
    return rects;
}

// Stands in the same namespace as Rect, because the comparison of two vectors finds it through the
// element type.
bool operator==(Rect const& a, Rect const& b)
{
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

} // namespace

TEST(Image, CutsAGridRowByRow)
{
    // Five frames in three columns need two rows: 256 / 3 gives 85, with one pixel column left
    // over at the right, and 128 / 2 gives 64. The second row has only two frames.
    SmartPtr<MemoryImageData> const data(new MemoryImageData(256, 128));
    SmartPtr<Image> const image(new Image(data, 5, 3));
    EXPECT_EQ(image->GetColumnCount(), 3);
    std::vector<Rect> const expected = {
        {0, 0, 85, 64}, {85, 0, 85, 64}, {170, 0, 85, 64}, {0, 64, 85, 64}, {85, 64, 85, 64}};
    EXPECT_EQ(PixelRects(*image), expected);
}

TEST(Image, ReadsAGridDescription)
{
    SmartPtr<MemoryImageData> const data(new MemoryImageData(512, 128));
    // In the second case framecount 6 and rowcount 2 outweigh columncount 4: 6 / 2 gives 3
    // columns, and 400 / 3 is cut to 133. Without a rowcount, 6 frames in 4 columns are rounded up
    // to 2 rows, so the height is 100 / 2 = 50.
    struct {
        Keys keys;
        int frames, columns, frameWidth, frameHeight;
    } const cases[] = {
        {{{"columncount", "4"}, {"rowcount", "2"}, {"width", "400"}, {"height", "100"}}, 8, 4, 100,
         50},
        {{{"columncount", "4"}, {"framecount", "6"}, {"rowcount", "2"}, {"width", "400"},
          {"height", "100"}},
         6, 3, 133, 50},
        {{{"columncount", "4"}, {"framecount", "6"}, {"width", "400"}, {"height", "100"}}, 6, 4,
         100, 50},
        {{{"columncount", "3"}}, 3, 3, 0, 0}, // no size: frames of 0 x 0
        {{}, 1, 1, 0, 0},
    };
    for (auto const& c : cases) {
        SmartPtr<PropertyNode> const node = NodeOf(c.keys);
        SmartPtr<Image> const image(new Image(data, node.Get()));
        ASSERT_EQ(image->GetFrameCount(), c.frames) << c.keys.size() << " keys";
        EXPECT_EQ(image->GetColumnCount(), c.columns);
        // The last frame is the one that may stand in a row that is not full, and it still has the
        // common size.
        ImageFrame const* const last = image->GetFrame(c.frames - 1);
        EXPECT_EQ(last->GetWidth(), c.frameWidth);
        EXPECT_EQ(last->GetHeight(), c.frameHeight);
    }
}

TEST(Image, UnusableCountsFromDataGiveNoFrames)
{
    SmartPtr<MemoryImageData> const data(new MemoryImageData(64, 64));
    // Columns can come from framecount divided by rowcount, so a rowcount of 0 has to be caught
    // before it divides. Counts that are too large are refused as a whole and not cut down to the
    // limit. Each case needs at least one key, since the message reads the first.
    Keys const cases[] = {
        {{"framecount", "6"}, {"rowcount", "0"}, {"width", "64"}, {"height", "64"}},
        {{"rowcount", "-2"}, {"width", "64"}, {"height", "64"}},
        {{"columncount", "0"}, {"width", "64"}, {"height", "64"}},
        {{"framecount", "-3"}, {"width", "64"}, {"height", "64"}},
        {{"columncount", "2147483647"}, {"rowcount", "2"}}, // the product overflows 32 bits
        {{"framecount", "1000000"}},
        {{"framecount", "2147483647"}, {"rowcount", "2"}},
    };
    for (auto const& keys : cases) {
        SmartPtr<PropertyNode> const node = NodeOf(keys);
        SmartPtr<Image> const image(new Image(data, node.Get()));
        EXPECT_EQ(image->GetFrameCount(), 0) << keys.front().first << " " << keys.front().second;
    }
    // The constructor that takes plain numbers has the same limits. In the last case the count is
    // just one above the maximum.
    struct {
        int frames, columns;
    } const grids[] = {{0, 1}, {1, 0}, {-1, 1}, {4, -4}, {Image::MAX_FRAME_COUNT + 1, 1}};
    for (auto const& g : grids) {
        SmartPtr<Image> const image(new Image(data, g.frames, g.columns));
        EXPECT_EQ(image->GetFrameCount(), 0) << g.frames << " in " << g.columns;
    }
}

TEST(Image, ReadsFramesOneByOne)
{
    SmartPtr<MemoryImageData> const data(new MemoryImageData(100, 200));
    SmartPtr<PropertyVector> const frames(new PropertyVector("frames"));
    frames->InsertProperty(NodeOf({{"x", "10"}, {"y", "20"}, {"width", "30"}, {"height", "40"},
                                   {"offsetx", "5"}}));
    // Without x, y and offsetx, so those have to fall back to 0.
    frames->InsertProperty(NodeOf({{"width", "50"}, {"height", "60"}, {"offsety", "-2.5"}}));
    SmartPtr<PropertyNode> const node = NodeOf({{"columncount", "4"}});
    node->InsertProperty(frames);

    SmartPtr<Image> const image(new Image(data, node.Get()));
    ASSERT_EQ(image->GetFrameCount(), 2);
    EXPECT_EQ(image->GetColumnCount(), 1) << "a frame list is one column whatever else is said";
    ImageFrame const* const first = image->GetFrame(0);
    // 10 / 100 for x, and 40 / 200 for the height below.
    EXPECT_FLOAT_EQ(first->GetTextureRect().x, 0.1f);
    EXPECT_FLOAT_EQ(first->GetTextureRect().height, 0.2f);
    EXPECT_EQ(first->GetHotSpot(), Point_t<float>(5.0f, 0.0f));
    EXPECT_EQ(image->GetFrame(1)->GetHotSpot(), Point_t<float>(0.0f, -2.5f));
}

TEST(Image, FrameIndexesOutsideTheFramesGiveNull)
{
    SmartPtr<MemoryImageData> const data(new MemoryImageData(64, 64));
    SmartPtr<Image> const image(new Image(data, 4, 2));
    // Four frames have the indexes 0 to 3, so 4 is the first one outside.
    EXPECT_NE(image->GetFrame(3), nullptr);
    EXPECT_EQ(image->GetFrame(4), nullptr);
    EXPECT_EQ(image->GetFrame(-1), nullptr);
}

TEST(Image, WithoutFramesThereIsNothingToLock)
{
    // One frame in one column is a valid grid; it is the null data alone that leaves the image
    // empty.
    SmartPtr<Image> const image(new Image(nullptr, 1, 1));
    EXPECT_EQ(image->GetFrame(), nullptr);
    EXPECT_FALSE(image->Lock(false));
    EXPECT_EQ(image->GetPixelData(), nullptr);
    EXPECT_FALSE(image->Unlock());
    // The temporary node lives until the end of this statement, which covers the constructor call.
    // An empty node would describe one frame if there were data.
    SmartPtr<Image> const described(new Image(nullptr, NodeOf({}).Get()));
    EXPECT_EQ(described->GetFrameCount(), 0);
}

TEST(Image, OneFramePerImageDataSkippingMissingOnes)
{
    SmartPtr<MemoryImageData> const a(new MemoryImageData(16, 8));
    SmartPtr<MemoryImageData> const b(new MemoryImageData(32, 8));
    OrvVector<ImageData*> datas;
    datas.push_back(a);
    // The gap closes up: the data after the null entry becomes frame 1, not frame 2.
    datas.push_back(nullptr);
    datas.push_back(b);
    SmartPtr<Image> const image(new Image(datas, 2));
    ASSERT_EQ(image->GetFrameCount(), 2);
    EXPECT_EQ(image->GetFrame(1)->GetImageData(), b.Get());
    EXPECT_EQ(image->GetFrame(1)->GetWidth(), 32);
    EXPECT_EQ(image->GetColumnCount(), 2);
}

TEST(Image, LocksItsFirstFramesData)
{
    SmartPtr<MemoryImageData> const data(new MemoryImageData(8, 8));
    SmartPtr<Image> const image(new Image(data, 1, 1));
    ASSERT_TRUE(image->Lock(true));
    EXPECT_EQ(image->GetPixelData(), data->GetPixelData());
    EXPECT_FALSE(image->Lock(false)) << "no writing inside a read-only lock";
    // The refused write lock was not counted, so a single Unlock releases the data.
    EXPECT_TRUE(image->Unlock());
    EXPECT_FALSE(data->IsLocked());
}

namespace {

/// Image data that is a render target as well, with the render target as first base.
class TargetImageData : public GraphicsTest::NullTarget, public MemoryImageData {
public:
    TargetImageData() : NullTarget(32, 32), MemoryImageData(32, 32, false) {}
    Interface* QueryInterface(RTTI const& record) override
    {
        // Records are compared by address. The cast moves the pointer to the render target base,
        // whose address differs from that of the image data base; handing out the wrong one would
        // make calls through it go astray.
        if (&record == &iRenderTarget::rtti)
            return static_cast<iRenderTarget*>(this);
        return MemoryImageData::QueryInterface(record);
    }
    // The object reports itself as image data; its render target side is found through
    // QueryInterface.
    RTTI const& GetRTTI() const override { return MemoryImageData::GetRTTI(); }
    BaseObject* QueryBaseObject() override { return this; }
};

} // namespace

TEST(Image, DrawsIntoRenderTargetDataAndElseOnTheBackBuffer)
{
    SmartPtr<TargetImageData> const targetData(new TargetImageData);
    SmartPtr<Image> const drawable(new Image(targetData, 1, 1));
    SmartPtr<Graphics> const intoImage(drawable->CreateGraphics());
    // Compares against the converted pointer, so a target taken from the image data address
    // without conversion would fail here.
    EXPECT_EQ(intoImage->GetTarget(), static_cast<iRenderTarget*>(targetData.Get()));

    SmartPtr<MemoryImageData> const managed(new MemoryImageData(8, 8, true));
    SmartPtr<Image> const picture(new Image(managed, 1, 1));
    SmartPtr<Graphics> const onScreen(picture->CreateGraphics());
    EXPECT_EQ(onScreen->GetTarget(), nullptr) << "no renderer, so no back buffer either";
}
