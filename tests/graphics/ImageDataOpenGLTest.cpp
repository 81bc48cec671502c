/*
 * These tests check the memory side of OpenGL image data without setting up a renderer: clearing,
 * the flag that asks for a texture upload, and copying.
 */
#include "engine/graphics/ImageDataOpenGL.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace Orv2;

TEST(ImageDataOpenGL, ClearedBufferIsTransparentWhiteToTheTextureEdge)
{
    ImageDataOpenGL data(300, 70, 512, 128, true);
    EXPECT_TRUE(data.ClearPixelData());
    // The scales are picture size over texture size: 300 / 512 and 70 / 128. The pitch is 512
    // pixels of four bytes.
    EXPECT_FLOAT_EQ(data.GetUScale(), 0.5859375f);
    EXPECT_FLOAT_EQ(data.GetVScale(), 0.546875f);
    EXPECT_EQ(data.GetPitch(), 2048);
    unsigned int const* const pixels = data.GetPixelData();
    ASSERT_NE(pixels, nullptr);
    // 65536 is 512 times 128, so the spare area beyond the picture is checked as well.
    EXPECT_TRUE(std::all_of(pixels, pixels + 65536, [](unsigned int p) { return p == 0x00FFFFFFu; }));
    EXPECT_EQ(data.GetTextureName(), 0u) << "no texture before the first draw";
}

TEST(ImageDataOpenGL, OnlyWriteLocksMarkTheTextureForUpload)
{
    ImageDataOpenGL data(4, 4, 4, 4, true);
    EXPECT_TRUE(data.NeedsUpload()) << "a new texture is made from the buffer";
    // New data already asks for an upload, so the flag is lowered first; otherwise the locks'
    // effect would not show.
    data.SetNeedsUpload(false);
    ASSERT_TRUE(data.Lock(true));
    data.Unlock();
    EXPECT_FALSE(data.NeedsUpload());
    ASSERT_TRUE(data.Lock(false));
    data.Unlock();
    EXPECT_TRUE(data.NeedsUpload());

    data.SetNeedsUpload(false);
    ASSERT_TRUE(data.Lock(true));
    EXPECT_FALSE(data.ClearPixelData()) << "no writing inside a read-only lock";
    data.Unlock();
    EXPECT_FALSE(data.NeedsUpload());
}

TEST(ImageDataOpenGL, CopyIsManagedWithTheSameSizesAlphaAndPixels)
{
    // The original is unmanaged, so the copy's managed flag cannot have been inherited. The
    // texture is wider than the picture, which makes the expected pitch 4 * 4 = 16 and not 12.
    ImageDataOpenGL original(3, 2, 4, 2, false);
    original.SetAlpha(false);
    *original.GetPixelData<unsigned int>(2, 1) = 0xFF123456u;
    ImageDataOpenGL const copy(&original);
    EXPECT_TRUE(copy.IsManaged());
    EXPECT_EQ(copy.GetWidth(), 3);
    EXPECT_EQ(copy.GetTextureWidth(), 4);
    EXPECT_EQ(copy.GetPitch(), 16);
    EXPECT_FALSE(copy.HasAlpha());
    EXPECT_EQ(*copy.GetPixelData<unsigned int>(2, 1), 0xFF123456u);
}
