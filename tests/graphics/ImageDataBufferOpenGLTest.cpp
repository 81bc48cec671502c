/*
 * These tests cover an object that is image data and a render target at once: its sizes and
 * interfaces, when its pixels count as changed, and how it leaves the renderer on destruction.
 * Only the last test needs a renderer, which it installs as the global instance and removes at the
 * end.
 */
#include "engine/graphics/ImageDataBufferOpenGL.h"

#include "engine/core/SmartPtr.h"
#include "engine/graphics/Graphics.h"
#include "GraphicsTestDoubles.h"

#include <gtest/gtest.h>

using namespace Orv2;

TEST(ImageDataBufferOpenGL, IsARenderTargetOfItsTextureSize)
{
    SmartPtr<ImageDataBufferOpenGL> const data(new ImageDataBufferOpenGL(300, 70, 512, 128));
    auto* const target = static_cast<iRenderTarget*>(data->QueryInterface(iRenderTarget::rtti));
    // The object has several bases, whose addresses can differ, so both sides are brought to the
    // same base type before comparing.
    ASSERT_EQ(target, static_cast<iRenderTarget*>(data.Get()));
    EXPECT_EQ(target->GetWidth(), 512);
    EXPECT_EQ(target->GetHeight(), 128);
    EXPECT_EQ(target->GetImageWidth(), 300);
    EXPECT_EQ(target->GetImageData(), static_cast<ImageData*>(data.Get()));
    EXPECT_EQ(target->QueryBaseObject(), static_cast<BaseObject*>(data.Get()));
    EXPECT_FALSE(data->IsManaged());
    EXPECT_NE(data->QueryInterface(Interface::rtti), nullptr) << "the lock part";

    SmartPtr<Graphics> const graphics(target->CreateGraphics());
    EXPECT_EQ(graphics->GetTarget(), target);
}

TEST(ImageDataBufferOpenGL, OnlyAWriteLockMarksThePixelsAsTheNextBackground)
{
    // The outer lock varies and the inner one is read-only both times. The flag has to follow the
    // outer lock, and only once the second unlock ends it.
    for (bool const readOnly : {true, false}) {
        SmartPtr<ImageDataBufferOpenGL> const data(new ImageDataBufferOpenGL(8, 8, 8, 8));
        EXPECT_FALSE(data->ArePixelsChanged());
        ASSERT_TRUE(data->Lock(readOnly));
        ASSERT_TRUE(data->Lock(true));
        data->Unlock();
        EXPECT_FALSE(data->ArePixelsChanged()) << "only the last unlock counts";
        data->Unlock();
        EXPECT_EQ(data->ArePixelsChanged(), !readOnly) << "read-only " << readOnly;
    }
}

TEST(ImageDataBufferOpenGL, GoingAwayItStopsBeingTheRenderersTargetAndTexture)
{
    SmartPtr<GraphicsTest::RecordingRenderer> const renderer(new GraphicsTest::RecordingRenderer);
    Renderer::g_Instance = renderer;
    ASSERT_EQ(renderer->Initialize(), RENDERERROR_NONE);
    // The reference is counted by hand so that Release can drop it at a chosen moment, while the
    // renderer still has the object as target and image.
    auto* const data = new ImageDataBufferOpenGL(8, 8, 8, 8);
    data->AddRef();
    renderer->SetRenderTarget(data);
    renderer->SetImage(data);
    data->Release();
    EXPECT_EQ(renderer->GetCurrentRenderTarget(), renderer->GetBackBuffer());
    EXPECT_EQ(renderer->GetCurrentImage(), nullptr);
    renderer->Cleanup();
    // Later tests in the same process must not find this renderer.
    Renderer::g_Instance = nullptr;
}
