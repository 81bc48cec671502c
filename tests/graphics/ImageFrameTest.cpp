/*
 * Checks how an ImageFrame turns a pixel rectangle of its image data into a size, texture
 * fractions and pixel addresses. The image data lives in plain memory, so no renderer is needed.
 */
#include "engine/graphics/ImageFrame.h"

#include "GraphicsTestDoubles.h"

#include <gtest/gtest.h>

using namespace Orv2;
using GraphicsTest::MemoryImageData;

TEST(ImageFrame, CoversTheWholeDataByDefault)
{
    // The picture is 300 x 70 inside a 512 x 128 texture. Size and fractions both follow the
    // picture, which is why the full rectangle is exactly 1.0.
    SmartPtr<MemoryImageData> const data(new MemoryImageData(300, 70, 512, 128, true));
    SmartPtr<ImageFrame> const frame(new ImageFrame(data));
    EXPECT_EQ(frame->GetTextureRect().width, 1.0f);
    EXPECT_EQ(frame->GetTextureRect().height, 1.0f);
    EXPECT_EQ(frame->GetWidth(), 300);
    EXPECT_EQ(frame->GetHeight(), 70);
    EXPECT_EQ(data->GetRefCount(), 2) << "the frame keeps its data alive";
}

TEST(ImageFrame, TextureRectangleIsAFractionOfThePicture)
{
    SmartPtr<MemoryImageData> const data(new MemoryImageData(100, 200, 128, 256, true));
    SmartPtr<ImageFrame> const frame(
        new ImageFrame(data, Rectangle_t<int>(10, 20, 30, 40), Point_t<float>(5.0f, 0.0f)));
    Rectangle_t<float> const& t = frame->GetTextureRect();
    // 10 / 100 and 20 / 200: the divisor is the picture size, not the 128 x 256 texture.
    EXPECT_FLOAT_EQ(t.x, 0.1f);
    EXPECT_FLOAT_EQ(t.y, 0.1f);
    EXPECT_FLOAT_EQ(t.width, 0.3f);
    EXPECT_FLOAT_EQ(t.height, 0.2f);
    EXPECT_EQ(frame->GetHotSpot(), Point_t<float>(5.0f, 0.0f));
}

TEST(ImageFrame, PixelsAreCountedFromTheFramesCorner)
{
    SmartPtr<MemoryImageData> const data(new MemoryImageData(64, 64));
    SmartPtr<ImageFrame> const frame(
        new ImageFrame(data, Rectangle_t<int>(16, 8, 16, 16), Point_t<float>()));
    EXPECT_EQ(frame->GetPixelData<unsigned int>(1, 2), data->GetPixelData<unsigned int>(17, 10));
    // Column 16 + 48 = 64 is the first one outside.
    EXPECT_EQ(frame->GetPixelData<unsigned int>(48, 0), nullptr) << "past the data's buffer";
}
