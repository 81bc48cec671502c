/*
 * Checks how a point on a picture is judged a hit or a miss, and how the picture's alpha is read
 * at a point. The one-bit mask behind the answer is either made from the frame the owner shows,
 * when first needed, or given as a resource and converted at the owner's threshold. Owner holds a
 * frame set by hand and counts how often it is asked for; PictureOwner takes its frame from a
 * sprite's image, with the current frame and mirroring applied. The resource tests then follow a
 * given mask through loading, conversion and unloading.
 */
#include "engine/sprite/iHitMask.h"

#include "engine/core/SmartPtr.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/Mask.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/ResourceSection.h"
#include "engine/sprite/Sprite.h"
#include "tests/graphics/GraphicsTestDoubles.h"
#include "tests/io/DataTestFolder.h"
#include "tests/io/PictureFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace Orv2;
using GraphicsTest::MemoryImageData;

namespace {

/// A hit mask whose owner shows one frame.
class Owner : public iHitMask {
public:
    // Starts without a threshold, so no mask is made until SetHitMaskThreshold is called.
    Owner() = default;
    explicit Owner(AbstractProperty* description) : iHitMask(description) {}
    ImageFrame* GetHitMaskFrame() const override
    {
        // Counting the requests shows whether a mask was made again or reused; the counter is
        // mutable because this method is const.
        ++framesAsked;
        return frame;
    }
    using iHitMask::ForgetMadeMask;

    // Assigning a frame tells the hit mask nothing: once a mask has been made, ForgetMadeMask must
    // be called for the new frame to count.
    SmartPtr<ImageFrame> frame;
    mutable int framesAsked = 0;
};

/// Pixels of these alphas, row by row.
SmartPtr<MemoryImageData> Pixels(int width, int height, std::vector<unsigned> const& alphas)
{
    // The list must hold at least width x height alphas, since it is indexed unchecked. Each alpha
    // goes into the top byte over white: 128 becomes 0x80FFFFFF.
    SmartPtr<MemoryImageData> const data(new MemoryImageData(width, height));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            *data->GetPixelData<unsigned>(x, y) = alphas[std::size_t(y) * width + x] << 24 | 0xFFFFFFu;
    }
    return data;
}

/// A frame of these alphas, row by row.
SmartPtr<ImageFrame> Frame(int width, int height, std::vector<unsigned> const& alphas)
{
    return new ImageFrame(Pixels(width, height, alphas));
}

/// A sprite that tests its hits against the frame it shows, as the round's items do.
class PictureOwner : public Sprite, public iHitMask {
public:
    explicit PictureOwner(Image* image) : Sprite(0.0f, 0.0f, image) {}
    BaseObject* QueryBaseObject() override { return this; }
    ImageFrame* GetHitMaskFrame() const override
    {
        // Asks the sprite anew at each call, so a change of image or frame shows up here without
        // any notice; without an image there is no frame.
        return GetImage() ? GetImage()->GetFrame(GetCurrentFrame()) : nullptr;
    }
};

/// The answers at (x, 0) for x = 0 .. count - 1.
std::vector<bool> Row(iHitMask& mask, int count)
{
    // Reads the top row alone, so the frames used with it are one pixel high.
    std::vector<bool> answers;
    for (int x = 0; x < count; ++x)
        answers.push_back(mask.IsInsideMask(Point_t<float>(static_cast<float>(x), 0.0f)));
    return answers;
}

// Values are given as text, the threshold included, and the owner under test has to parse them.
SmartPtr<PropertyNode> Description(std::vector<std::pair<char const*, std::string>> const& keys)
{
    SmartPtr<PropertyNode> node(new PropertyNode("button", "Button"));
    for (auto const& key : keys)
        node->InsertProperty(new PropertyValue(key.first, key.second, true));
    return node;
}

/// A resource manager (loading in the background switched off) with the section "masks"
/// holding "MASK": a grey 10 x 2 picture, 0 everywhere but 128 at (2, 1) and 127 at (3, 1).
class HitMaskResource : public testing::Test {
protected:
    void SetUp() override
    {
        // Remembered before the switch, because the work path belongs to the whole process and
        // TearDown has to put it back.
        m_Work = GetWorkPath();
        ASSERT_TRUE(SetWorkPath(m_Folder / "."));
        PictureFiles::Bytes pixels(20, 0);
        // Rows are 10 wide, so index 12 is 1 x 10 + 2, the pixel (2, 1). With its neighbour at 127
        // it lies on either side of a threshold of 0.5.
        pixels[12] = 128;
        pixels[13] = 127;
        PictureFiles::Bytes const file =
            PictureFiles::EncodePng(PictureFiles::MakePng(10, 2, PNG_COLOR_TYPE_GRAY, 8, pixels));
        m_Folder.Write("mask.png", std::string(file.begin(), file.end()));
        resources = ResourceManager::CreateInstance();
        SmartPtr<ResourceSection> const section(new ResourceSection("masks", false));
        // NODE_THRESHOLD leaves the threshold to the owner that uses the mask.
        resource = new Mask("mask.png", MASKTYPE_ALPHA, Mask::NODE_THRESHOLD);
        section->AddResource("MASK", resource);
        resources->AddSection(section);
    }
    void TearDown() override
    {
        // Gives up the fixture's own reference before the manager and its sections go.
        resource = nullptr;
        ResourceManager::RemoveInstance();
        SetWorkPath(m_Work);
    }

    DataTestFolder m_Folder;
    std::string m_Work;
    ResourceManager* resources = nullptr;
    // A second reference beside the section's, so a test can look at the mask after the section
    // has been unloaded.
    SmartPtr<Mask> resource;
};

} // namespace

// A pixel is inside when its alpha is at least the threshold times 255, rounded. At 0.01 that is
// 3, so alpha 1 misses; at 0 even alpha 0 is inside, and at 1 nothing but 255 is.
TEST(iHitMask, AMaskMadeFromTheFrameCountsAlphaFromTheRoundedThreshold)
{
    const struct {
        float threshold;
        std::vector<bool> inside; // alphas 0, 1, 127, 128, 254, 255
    } cases[] = {
        {0.5f, {false, false, false, true, true, true}}, // 0.5 x 255 rounds to 128
        {0.0f, {true, true, true, true, true, true}},
        {1.0f, {false, false, false, false, false, true}},
        {0.01f, {false, false, true, true, true, true}}, // 2.55 rounds to 3
    };
    for (auto const& c : cases) {
        Owner owner;
        owner.frame = Frame(6, 1, {0, 1, 127, 128, 254, 255});
        owner.SetHitMaskThreshold(c.threshold);
        EXPECT_EQ(Row(owner, 6), c.inside) << c.threshold;
        ASSERT_NE(owner.GetHitMask(), nullptr) << "the made mask is held";
        // The mask keeps one bit per pixel, so the alphas themselves are gone and another
        // threshold needs the frame again.
        EXPECT_EQ(owner.GetHitMask()->GetData()->GetBitsPerPixel(), 1);
    }
}

TEST(iHitMask, PointsTruncateTowardZeroAndOutsideTheMaskAreMisses)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    Owner owner;
    owner.frame = Frame(10, 2, std::vector<unsigned>(20, 255));
    owner.SetHitMaskThreshold(0.5f);
    // Truncation makes everything above -1 and below 0 count as the first column or row, while the
    // far edge is exclusive. NaN and 3e9 do not fit an int, and converting them would be
    // undefined, so they have to be turned away as floats.
    const struct {
        float x, y;
        bool inside;
    } cases[] = {
        {9.5f, 0.0f, true},   // x = width - 1
        {-0.5f, 0.0f, true},  // truncates to 0
        {-0.5f, -0.5f, true},
        {-1.0f, 0.0f, false},
        {10.0f, 0.0f, false},
        {0.0f, 1.99f, true},
        {0.0f, 2.0f, false},
        {nan, 0.0f, false},
        {0.0f, nan, false},
        {3e9f, 0.0f, false},
        {0.0f, -3e9f, false},
    };
    for (auto const& c : cases)
        EXPECT_EQ(owner.IsInsideMask(Point_t<float>(c.x, c.y)), c.inside) << c.x << ", " << c.y;
}

TEST(iHitMask, WithoutThresholdOrFrameNothingIsMadeAndNothingIsInside)
{
    Owner owner;
    owner.frame = Frame(2, 1, {255, 255});
    EXPECT_FALSE(owner.IsInsideMask(Point_t<float>(0, 0)));
    EXPECT_EQ(owner.framesAsked, 0) << "a threshold of -1 asks for no mask";
    EXPECT_EQ(owner.GetHitMask(), nullptr);

    Owner frameless;
    frameless.SetHitMaskThreshold(0.5f);
    // Finding no frame must not be remembered as a result: the next question asks again, with no
    // call to ForgetMadeMask in between.
    EXPECT_FALSE(frameless.IsInsideMask(Point_t<float>(0, 0)));
    frameless.frame = Frame(2, 1, {255, 0});
    EXPECT_EQ(Row(frameless, 2), (std::vector<bool>{true, false})) << "the mask is made once a frame is there";
}

TEST(iHitMask, AMadeMaskIsMadeOnceAndAgainForANewThresholdOrFrame)
{
    Owner owner;
    owner.frame = Frame(2, 1, {100, 200});
    owner.SetHitMaskThreshold(0.5f);
    EXPECT_EQ(Row(owner, 2), (std::vector<bool>{false, true}));
    EXPECT_EQ(Row(owner, 2), (std::vector<bool>{false, true}));
    EXPECT_EQ(owner.framesAsked, 1);

    // 0.3 x 255 is 76.5, which rounds to 77, so alpha 100 now passes where 128 kept it out.
    owner.SetHitMaskThreshold(0.3f);
    EXPECT_EQ(Row(owner, 2), (std::vector<bool>{true, true}));

    owner.frame = Frame(2, 1, {200, 0});
    owner.ForgetMadeMask();
    EXPECT_EQ(Row(owner, 2), (std::vector<bool>{true, false}));
    // One request for the first mask, one for the new threshold and one after ForgetMadeMask; the
    // repeated questions added none.
    EXPECT_EQ(owner.framesAsked, 3);
}

TEST(iHitMask, ACopySharesTheMaskAndTheThreshold)
{
    Owner owner;
    owner.frame = Frame(2, 1, {0, 255});
    owner.SetHitMaskThreshold(0.5f);
    ASSERT_EQ(Row(owner, 2), (std::vector<bool>{false, true}));
    Owner copy(owner);
    EXPECT_EQ(copy.GetHitMask(), owner.GetHitMask());
    EXPECT_EQ(copy.GetHitMaskThreshold(), 0.5f);
    // With its frame gone the copy cannot make a mask, so the right answers must come from the
    // shared one.
    copy.frame = nullptr;
    EXPECT_EQ(Row(copy, 2), (std::vector<bool>{false, true}));
}

TEST(iHitMask, TheFramesAlphaIsFilteredBetweenTexelCentresAsTheRendererDrawsIt)
{
    float const nan = std::numeric_limits<float>::quiet_NaN();
    Owner owner;
    owner.frame = Frame(3, 2, {0, 100, 255, 0, 100, 255});
    const struct {
        float x, y;
        int alpha; // of 255
    } cases[] = {
        {1.5f, 0.5f, 100},   // a texel's centre reads that texel alone
        {2.0f, 0.5f, 178},   // half way: (100 + 255) / 2 rounded
        {1.25f, 0.5f, 75},   // three quarters of 100, a quarter of 0
        {1.5f, 2.0f, 50},    // on the frame's edge: half the last row, half the outside
        {3.25f, 0.5f, 64},   // past the edge: a quarter of the last column
        {-0.5f, 0.5f, 0},
        {3.5f, 0.5f, 0},
        {nan, 0.5f, 0},
        {3e9f, 0.5f, 0},
    };
    for (auto const& c : cases)
        EXPECT_FLOAT_EQ(owner.GetFrameAlphaAt(Point_t<float>(c.x, c.y)), c.alpha / 255.0f) << c.x << ", " << c.y;

    // The alphas read from the old frame are kept until ForgetMadeMask, just as a made mask is.
    owner.frame = Frame(1, 1, {40});
    owner.ForgetMadeMask();
    EXPECT_FLOAT_EQ(owner.GetFrameAlphaAt(Point_t<float>(0.5f, 0.5f)), 40 / 255.0f) << "a new frame is read again";
    // Without a frame the alpha is 0, even with no threshold set.
    Owner frameless;
    EXPECT_EQ(frameless.GetFrameAlphaAt(Point_t<float>(0.5f, 0.5f)), 0.0f);
}

TEST(iHitMask, TheAlphaAndTheMaskAreThoseOfThePictureDrawnMirroredAsDrawn)
{
    // Two frames of 2 x 2 side by side, and another picture.
    SmartPtr<Image> const frames(new Image(Pixels(4, 2, {10, 20, 50, 60, 30, 40, 70, 80}), 2, 2));
    SmartPtr<Image> const other(new Image(Pixels(2, 2, {90, 100, 110, 120}), 1, 1));
    SmartPtr<PictureOwner> const owner(new PictureOwner(frames));
    // The steps build on one another, so their order matters: "upside down only" still shows the
    // second frame with the vertical flip left on. No step calls ForgetMadeMask; the change of
    // picture has to be noticed when the alpha is read. The last step expects the first frame
    // although the second was chosen earlier, so setting an image starts again at frame 0.
    const struct {
        char const* step;
        std::function<void(PictureOwner&)> change;
        std::vector<int> alphas; // at the texel centres, row by row
    } steps[] = {
        {"the first frame", [](PictureOwner&) {}, {10, 20, 30, 40}},
        {"the second frame", [](PictureOwner& o) { o.SetCurrentFrame(1); }, {50, 60, 70, 80}},
        {"mirrored left to right", [](PictureOwner& o) { o.SetFlipImageHorizontal(true); }, {60, 50, 80, 70}},
        {"and upside down", [](PictureOwner& o) { o.SetFlipImageVertical(true); }, {80, 70, 60, 50}},
        {"upside down only", [](PictureOwner& o) { o.SetFlipImageHorizontal(false); }, {70, 80, 50, 60}},
        {"another picture", [&other](PictureOwner& o) { o.SetImage(other); }, {110, 120, 90, 100}},
        {"unmirrored", [](PictureOwner& o) { o.SetFlipImageVertical(false); }, {90, 100, 110, 120}},
        {"the first picture again", [&frames](PictureOwner& o) { o.SetImage(frames); }, {10, 20, 30, 40}},
    };
    for (auto const& s : steps) {
        s.change(*owner);
        std::vector<int> read;
        // Centres are read because there a texel stands alone, with no share of its neighbours.
        for (float const y : {0.5f, 1.5f}) {
            for (float const x : {0.5f, 1.5f})
                read.push_back(static_cast<int>(std::lround(owner->GetFrameAlphaAt(Point_t<float>(x, y)) * 255.0f)));
        }
        EXPECT_EQ(read, s.alphas) << s.step;
    }
    // Between texels the mirrored picture is weighed as drawn: the row 10, 20 drawn as 20, 10.
    owner->SetFlipImageHorizontal(true);
    // Weighing the unmirrored row would give 0.4 x 10 + 0.6 x 20 = 16, so 14 can come only from
    // the mirrored order.
    EXPECT_FLOAT_EQ(owner->GetFrameAlphaAt(Point_t<float>(1.1f, 0.5f)), 14 / 255.0f) << "0.4 x 20 + 0.6 x 10";
}

TEST(iHitMask, AMaskIsReadMirroredAsItsOwnerDrawsIt)
{
    // As a mask the rows are 1 1 0 and 0 0 1, which differ under every combination of flips, so a
    // flip that is missed or applied the wrong way round is noticed.
    SmartPtr<Image> const picture(new Image(Pixels(3, 2, {255, 255, 0, 0, 0, 255}), 1, 1));
    SmartPtr<PictureOwner> const owner(new PictureOwner(picture));
    owner->SetHitMaskThreshold(0.5f);
    const struct {
        bool horizontal, vertical;
        std::vector<bool> top, bottom;
    } cases[] = {
        {false, false, {true, true, false}, {false, false, true}},
        {true, false, {false, true, true}, {true, false, false}},
        {false, true, {false, false, true}, {true, true, false}},
        {true, true, {true, false, false}, {false, true, true}},
    };
    for (auto const& c : cases) {
        owner->SetFlipImageHorizontal(c.horizontal);
        owner->SetFlipImageVertical(c.vertical);
        std::vector<bool> top, bottom;
        // These truncate to columns 0, 1 and 2; mirrored, they read columns 2, 1 and 0.
        for (float const x : {0.0f, 1.5f, 2.9f}) {
            top.push_back(owner->IsInsideMask(Point_t<float>(x, 0.0f)));
            bottom.push_back(owner->IsInsideMask(Point_t<float>(x, 1.0f)));
        }
        EXPECT_EQ(top, c.top) << c.horizontal << c.vertical;
        EXPECT_EQ(bottom, c.bottom) << c.horizontal << c.vertical;
    }
    // A point just left of the mask truncates to its first column, the last one mirrored.
    owner->SetFlipImageHorizontal(true);
    owner->SetFlipImageVertical(false);
    // The column read is the picture's last: alpha 0 in the top row, 255 in the bottom one.
    EXPECT_FALSE(owner->IsInsideMask(Point_t<float>(-0.5f, 0.0f)));
    EXPECT_TRUE(owner->IsInsideMask(Point_t<float>(-0.5f, 1.0f)));
}

TEST_F(HitMaskResource, TheResourceMaskIsReadAtTheOwnersThresholdBitByBit)
{
    Owner owner(Description({{"hitmask", "MASK"}, {"section", "masks"}, {"hitmaskthreshold", "0.5"}}));
    EXPECT_EQ(owner.GetHitMask(), resource.Get());
    EXPECT_EQ(owner.GetHitMaskThreshold(), 0.5f);
    // Pixel (2, 1) is bit 12 of the mask, bit 3 of its second byte.
    EXPECT_TRUE(owner.IsInsideMask(Point_t<float>(2, 1)));
    EXPECT_FALSE(owner.IsInsideMask(Point_t<float>(3, 1))) << "alpha 127 is under the threshold";
    EXPECT_FALSE(owner.IsInsideMask(Point_t<float>(1, 1)));
    EXPECT_FALSE(owner.IsInsideMask(Point_t<float>(2, 0)));
    EXPECT_EQ(owner.framesAsked, 0) << "a given mask is not made from the frame";
    // The first question converted the resource's own data, which was 8-bit grey in the file.
    EXPECT_EQ(resource->GetData()->GetBitsPerPixel(), 1);
    // Rows follow each other without padding, so bit 12 is 1 x 10 + 2. Bits fill a byte from the
    // highest down: in byte 1 that is 0x80 >> 4 = 0x08.
    EXPECT_EQ(resource->GetData()->GetPixels()[1], 0x08);
}

TEST_F(HitMaskResource, ConvertedBitsOutliveTheUnloadedSection)
{
    Owner owner(Description({{"hitmask", "MASK"}, {"section", "masks"}, {"hitmaskthreshold", "0.5"}}));
    // This question has to come before the unloading, since it is what converts the mask;
    // afterwards the owner answers from the bits it kept while the resource has no data.
    ASSERT_TRUE(owner.IsInsideMask(Point_t<float>(2, 1)));
    resources->UnloadSection("masks");
    ASSERT_EQ(resource->GetData(), nullptr);
    EXPECT_TRUE(owner.IsInsideMask(Point_t<float>(2, 1)));
    EXPECT_FALSE(owner.IsInsideMask(Point_t<float>(3, 1)));
}

TEST_F(HitMaskResource, AMaskWithoutDataYetIsMissedUntilItLoads)
{
    Owner owner(Description({{"hitmask", "MASK"}, {"section", "masks"}, {"hitmaskthreshold", "0.5"}}));
    // Unloaded before the first question, so there are no converted bits to fall back on.
    resources->UnloadSection("masks");
    EXPECT_FALSE(owner.IsInsideMask(Point_t<float>(2, 1)));
    EXPECT_EQ(owner.GetHitMask(), resource.Get()) << "the mask is kept for when it loads";
    // Loading fills the same mask object again, and the owner finds the data without being told.
    ASSERT_NE(resources->LoadResource("MASK", "masks"), nullptr);
    EXPECT_TRUE(owner.IsInsideMask(Point_t<float>(2, 1)));
}

TEST_F(HitMaskResource, AMissingResourceOrSectionLeavesNoMask)
{
    // The first names an unknown resource, the second an unknown section. Neither gives a
    // threshold, which therefore stays at NO_TEST.
    for (auto const& keys : {Description({{"hitmask", "NONE"}, {"section", "masks"}}),
                             Description({{"hitmask", "MASK"}, {"section", "other"}})}) {
        Owner owner(keys);
        EXPECT_EQ(owner.GetHitMask(), nullptr);
        EXPECT_EQ(owner.GetHitMaskThreshold(), iHitMask::NO_TEST);
    }
}
