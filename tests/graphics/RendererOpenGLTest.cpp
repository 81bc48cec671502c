/*
 * Exercises the OpenGL renderer with no game window. Initialize must fail cleanly there, yet image
 * data can still be made by a renderer that was never initialised.
 */
#include "engine/graphics/RendererOpenGL.h"

#include "engine/graphics/ImageDataBufferOpenGL.h"
#include "engine/graphics/ImageDataOpenGL.h"

#include <gtest/gtest.h>

using namespace Orv2;

TEST(RendererOpenGL, WithoutAWindowInitializeFails)
{
    SmartPtr<RendererOpenGL> const renderer(new RendererOpenGL);
    int const error = renderer->Initialize();
    EXPECT_EQ(error, RENDERERROR_REINITIALIZATION_FAILED);
    EXPECT_FALSE(renderer->IsInitialized());
    EXPECT_EQ(renderer->GetBackBuffer(), nullptr);
}

TEST(RendererOpenGL, MakesImageDataOfAllowedSizesWithoutTheDevice)
{
    SmartPtr<RendererOpenGL> const renderer(new RendererOpenGL);
    // Each call goes one past the limit of 1024 on a different side; a refused size gives null,
    // not smaller data.
    EXPECT_EQ(renderer->CreateImageDataManaged(1025, 1), nullptr);
    EXPECT_EQ(renderer->CreateImageDataUnmanaged(1, 1025, true), nullptr);

    SmartPtr<ImageData> const managed(renderer->CreateImageDataManaged(300, 70));
    ASSERT_NE(CheckCast<ImageDataOpenGL>(managed), nullptr);
    EXPECT_TRUE(managed->IsManaged());
    // The last pixel of the 300 by 70 image: fresh data must reach that far and already hold this
    // value.
    EXPECT_EQ(*managed->GetPixelData<unsigned int>(299, 69), 0x00FFFFFFu);

    SmartPtr<ImageData> const unmanaged(renderer->CreateImageDataUnmanaged(16, 8, false));
    auto* const buffer = CheckCast<ImageDataBufferOpenGL>(unmanaged);
    ASSERT_NE(buffer, nullptr);
    EXPECT_FALSE(buffer->HasAlpha());
    EXPECT_TRUE(buffer->ArePixelsChanged()) << "its first render starts from the cleared pixels";
}
