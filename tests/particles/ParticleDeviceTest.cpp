/*
 * Drives a ParticleDevice with the particle kit's drawing calls and checks which settings arrive
 * on a Graphics object, and which buffers, bitmaps and textures the device agrees to make. Most
 * tests hand a fresh device a Graphics, call the device, and read the outcome back through
 * getters. A texture is made from a bitmap, gets its image data attached afterwards, and reaches
 * the Graphics as an image frame when it is set. The last test covers the manager singleton that
 * supplies a device of its own.
 */
#include "engine/particles/ParticleDevice.h"

#include "engine/graphics/Graphics.h"
#include "engine/particles/ParticleImageData.h"
#include "engine/particles/ParticleIndexBuffer.h"
#include "engine/particles/ParticleManager.h"
#include "engine/particles/ParticleVertexBuffer.h"
#include "tests/graphics/GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Orv2;
using namespace PyroParticles::PyroGraphics;
using GraphicsTest::MemoryImageData;

TEST(ParticleDevice, BlendFactorPairsSelectTheSettingsBlendMode)
{
    // The first five rows have a blend mode tied to the pair, the last four fall back to alpha,
    // even for -1 and 99. Order counts: 1,0 selects replace, while 0,1 is one of the fallbacks.
    const struct {
        int source, destination;
        eBlendMode mode;
    } cases[] = {
        {4, 5, BLENDMODE_ALPHA},    {4, 1, BLENDMODE_ADDITIVE}, {1, 1, BLENDMODE_KEEP},
        {2, 0, BLENDMODE_MULTIPLY}, {1, 0, BLENDMODE_REPLACE},  {3, 3, BLENDMODE_ALPHA},
        {5, 4, BLENDMODE_ALPHA},    {0, 1, BLENDMODE_ALPHA},    {-1, 99, BLENDMODE_ALPHA},
    };
    SmartPtr<Graphics> const graphics(new Graphics(nullptr));
    SmartPtr<ParticleDevice> const device(new ParticleDevice);
    device->SetGraphics(graphics);
    for (auto const& c : cases) {
        // Starts each row from a mode that no row expects, so a call that changed nothing fails
        // here instead of passing on the mode left by the row before.
        graphics->SetBlendMode(BLENDMODE_ALPHA_ONLY);
        EXPECT_TRUE(device->SetBlendFunc(c.source, c.destination));
        EXPECT_EQ(graphics->GetBlendMode(), c.mode) << c.source << "," << c.destination;
    }
}

TEST(ParticleDevice, RenderStatesAndTexturesReachTheSettings)
{
    SmartPtr<Graphics> const graphics(new Graphics(nullptr));
    SmartPtr<ParticleDevice> const device(new ParticleDevice);
    device->SetGraphics(graphics);

    EXPECT_TRUE(device->SetRenderState(RENDERSTATE_ALPHA_BLEND, 0));
    EXPECT_FALSE(graphics->GetUseAlphaChannel());
    // State 7 is accepted but ignored. The call is made while alpha is off and passes 1, so a
    // device that took it for the alpha state would switch alpha on and fail the next check. The 5
    // below shows that alpha takes values other than 1 as on.
    EXPECT_TRUE(device->SetRenderState(7, 1));
    EXPECT_FALSE(graphics->GetUseAlphaChannel());
    EXPECT_TRUE(device->SetRenderState(RENDERSTATE_ALPHA_BLEND, 5));
    EXPECT_TRUE(graphics->GetUseAlphaChannel());

    std::unique_ptr<IBitmap> bitmap;
    ASSERT_TRUE(device->CreateBitmap(bitmap, 16, 8));
    std::unique_ptr<ITexture> texture;
    ASSERT_TRUE(device->CreateTexture(texture, bitmap.get(), 0));
    EXPECT_TRUE(device->SetTexture(0, texture.get()));
    // Setting a texture without image data still produces a frame; only the data inside the frame
    // is null.
    ASSERT_NE(graphics->GetImageFrame(), nullptr);
    EXPECT_EQ(graphics->GetImageFrame()->GetImageData(), nullptr);

    SmartPtr<MemoryImageData> const data(new MemoryImageData(4, 4));
    // The cast is unchecked and relies on the device making its textures as ParticleImageData.
    static_cast<ParticleImageData*>(texture.get())->SetImageData(data);
    // The old frame is kept only to compare addresses. Setting the same texture again after its
    // data changed must give another frame, one that carries the new data.
    ImageFrame const* const before = graphics->GetImageFrame();
    EXPECT_TRUE(device->SetTexture(0, texture.get()));
    EXPECT_NE(graphics->GetImageFrame(), before);
    EXPECT_EQ(graphics->GetImageFrame()->GetImageData(), data.Get());

    float const identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_TRUE(device->SetWorldMatrix(identity));
    EXPECT_TRUE(device->IsRGBA());
}

TEST(ParticleDevice, QuadsAreNeverDrawn)
{
    // With 0 as the third argument the call returns true and leaves the polygon null. With 1 it
    // returns false, yet the polygon becomes the device's own quad, whose four points all lie at
    // the origin and so cover no area.
    SmartPtr<Graphics> const graphics(new Graphics(nullptr));
    SmartPtr<ParticleDevice> const device(new ParticleDevice);
    device->SetGraphics(graphics);
    std::unique_ptr<IVertexBuffer> vertices;
    ASSERT_TRUE(device->CreateVertexBuffer(vertices, 4, 24, 0));

    EXPECT_TRUE(device->RenderQuads(vertices.get(), 0, 0, 0));
    EXPECT_EQ(graphics->GetPolygon(), nullptr);
    EXPECT_FALSE(device->RenderQuads(vertices.get(), 0, 1, 0));
    ASSERT_EQ(graphics->GetPolygon(), device->GetQuad());
    // Stops the test on a wrong count, because the loop below reads points 0 to 3.
    ASSERT_EQ(device->GetQuad()->GetPointCount(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(device->GetQuad()->Get(i).x, 0.0f);
        EXPECT_EQ(device->GetQuad()->Get(i).y, 0.0f);
    }
}

TEST(ParticleDevice, BuffersAndTexturesAreMadeOnlyWithContent)
{
    SmartPtr<ParticleDevice> const device(new ParticleDevice);

    std::unique_ptr<IVertexBuffer> vertices;
    // A refused request returns false and leaves the caller's pointer null, for vertex buffers,
    // index buffers and textures alike.
    EXPECT_FALSE(device->CreateVertexBuffer(vertices, 0, 24, 0));
    EXPECT_EQ(vertices, nullptr);
    ASSERT_TRUE(device->CreateVertexBuffer(vertices, 10, 24, 0));
    // Ten vertices of 24 bytes each make 240 bytes.
    EXPECT_EQ(static_cast<ParticleVertexBuffer*>(vertices.get())->GetByteCount(), 240u);
    EXPECT_TRUE(vertices->Lock());
    EXPECT_NE(vertices->GetBuffer(), nullptr);
    EXPECT_TRUE(vertices->Unlock());

    std::unique_ptr<IIndexBuffer> indices;
    EXPECT_FALSE(device->CreateIndexBuffer(indices, 0, INDEXFORMAT_16));
    // The count of 6 is fine here; it is the format 1 that gets the request refused.
    EXPECT_FALSE(device->CreateIndexBuffer(indices, 6, 1));
    EXPECT_EQ(indices, nullptr);
    ASSERT_TRUE(device->CreateIndexBuffer(indices, 6, INDEXFORMAT_16));
    // Six indices of 16 bits take two bytes each, so 12 bytes.
    EXPECT_EQ(static_cast<ParticleIndexBuffer*>(indices.get())->GetByteCount(), 12u);
    EXPECT_TRUE(indices->Lock());
    EXPECT_NE(indices->GetBuffer(), nullptr);
    EXPECT_TRUE(indices->Unlock());

    std::unique_ptr<ITexture> texture;
    EXPECT_FALSE(device->CreateTexture(texture, nullptr, 0));
    EXPECT_EQ(texture, nullptr);
    std::unique_ptr<IBitmap> bitmap;
    ASSERT_TRUE(device->CreateBitmap(bitmap, 16, 8));
    EXPECT_EQ(bitmap->GetWidth(), 16);
    EXPECT_EQ(bitmap->GetHeight(), 8);
    ASSERT_TRUE(device->CreateTexture(texture, bitmap.get(), 0));
    // Made without image data, the texture has nothing to lock.
    EXPECT_FALSE(texture->Lock());
    EXPECT_EQ(texture->GetBuffer(), nullptr);
    EXPECT_FALSE(texture->Unlock());

    SmartPtr<MemoryImageData> const data(new MemoryImageData(4, 4));
    static_cast<ParticleImageData*>(texture.get())->SetImageData(data);
    // Once data is attached, locking the texture locks that data for writing, the buffer is the
    // data's own pixels, and unlocking releases it again.
    EXPECT_TRUE(texture->Lock());
    EXPECT_TRUE(data->IsLocked());
    EXPECT_FALSE(data->IsLockedReadOnly());
    EXPECT_EQ(texture->GetBuffer(), data->GetPixelData());
    EXPECT_TRUE(texture->Unlock());
    EXPECT_FALSE(data->IsLocked());
}

TEST(ParticleDevice, WithoutGraphicsTheCallsAnswerAndChangeNothing)
{
    SmartPtr<ParticleDevice> const device(new ParticleDevice);
    std::unique_ptr<IBitmap> bitmap;
    std::unique_ptr<ITexture> texture;
    ASSERT_TRUE(device->CreateBitmap(bitmap, 1, 1));
    ASSERT_TRUE(device->CreateTexture(texture, bitmap.get(), 0));
    EXPECT_TRUE(device->SetRenderState(RENDERSTATE_ALPHA_BLEND, 1));
    EXPECT_TRUE(device->SetBlendFunc(4, 1));
    EXPECT_TRUE(device->SetTexture(0, texture.get()));
    EXPECT_TRUE(device->SetTexture(0, nullptr));
    // The third argument decides the answer just as it does with a Graphics: 0 gives true and 2
    // gives false. The null vertex buffer does not alter that.
    EXPECT_TRUE(device->RenderQuads(nullptr, 0, 0, 0));
    EXPECT_FALSE(device->RenderQuads(nullptr, 0, 2, 0));
}

TEST(ParticleManager, OwnsTheDeviceAndTheLibrary)
{
    ParticleManager::CreateInstance();
    ParticleManager* const manager = ParticleManager::g_Instance;
    ASSERT_NE(manager->GetDevice(), nullptr);
    SmartPtr<Graphics> const graphics(new Graphics(nullptr));
    manager->SetGraphics(graphics);
    EXPECT_EQ(manager->GetDevice()->GetGraphics(), graphics.Get());
    // The load yields a file object for a name with nothing on disk behind it, so a non-null
    // result does not prove that a file exists.
    EXPECT_NE(manager->LoadFile("any name at all"), nullptr);
    ParticleManager::RemoveInstance();
    EXPECT_EQ(ParticleManager::g_Instance, nullptr);
}
