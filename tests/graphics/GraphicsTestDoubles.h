/*
 * These doubles let tests run the engine's graphics classes without a graphics device. The
 * renderer ties them together: Initialize gives it a null target as back buffer, and both of its
 * size-based image factories go through one helper that returns pixel buffers in memory, or null
 * when the size check refuses. Tests then read what happened from plain public fields, namely the
 * renderer's text log, the list of draws and the flush counter. The live-instance counter is
 * shared by all image data in the process, so compare it with an earlier reading.
 */
#pragma once

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/VertexBufferSlice.h"
#include "engine/graphics/iRenderTarget.h"

#include <atomic>
#include <string>
#include <utility>
#include <vector>

namespace GraphicsTest {

/// Image data whose pixels live in memory; counts its flushes and its live instances.
class MemoryImageData : public Orv2::ImageData {
public:
    // The buffer covers the whole texture, not just the picture: a 300x70 picture in a 512x128
    // texture gets 65536 pixels. The cast widens the product before it is multiplied.
    MemoryImageData(int width, int height, int textureWidth, int textureHeight, bool managed)
        : ImageData(width, height, textureWidth, textureHeight, managed),
          m_Pixels(static_cast<std::size_t>(textureWidth) * textureHeight, 0u)
    {
        // Four bytes per pixel, so a 512-pixel row has a pitch of 2048.
        SetPitch(textureWidth * 4);
        // The shorter constructor delegates to this one, so each object is counted once and the
        // destructor's decrement balances it.
        ++g_Live;
    }
    MemoryImageData(int width, int height, bool managed = true)
        : MemoryImageData(width, height, width, height, managed)
    {
    }
    ~MemoryImageData() override { --g_Live; }

    using ImageData::GetPixelData;

    // The method is const but hands out writable pixels, hence the const_cast. A zero-sized
    // texture gives null, because data() of an empty vector need not be null.
    unsigned int* GetPixelData() const override
    {
        return m_Pixels.empty() ? nullptr : const_cast<unsigned int*>(m_Pixels.data());
    }
    void Flush() override
    {
        ++flushCount;
        ImageData::Flush();
    }

    int flushCount = 0;
    // Being inline, the counter can be defined in this header and still be one object across
    // several test files.
    static inline std::atomic<int> g_Live{0};

protected:
    // Locking and unlocking have no work to do here, so these hooks report success whatever kind
    // of lock is asked for.
    bool DoLock(bool) override { return true; }
    bool DoUnlock() override { return true; }

private:
    std::vector<unsigned int> m_Pixels;
};

/// A render target that draws nowhere; tells when it is destroyed.
class NullTarget : public Orv2::iRenderTarget {
public:
    // The flag is borrowed, not owned: it must outlive the target. Null means nobody wants to
    // know.
    NullTarget(int width, int height, bool* destroyed = nullptr)
        : iRenderTarget(width, height), m_Destroyed(destroyed)
    {
    }
    ~NullTarget() override
    {
        if (m_Destroyed)
            *m_Destroyed = true;
    }
    void FlushData() override {}
    void Begin() override {}
    void End() override {}
    Orv2::Graphics* CreateGraphics() override { return new Orv2::Graphics(this); }
    Orv2::ImageData* GetImageData() const override { return nullptr; }

private:
    bool* m_Destroyed;
};

/// A renderer that writes down the device work it is asked for.
class RecordingRenderer : public Orv2::Renderer {
public:
    using Renderer::CreateSharedBuffers;
    using Renderer::SetPowerOfTwoTextures;
    using Renderer::SetSquareTextures;

    int Initialize() override
    {
        // The back buffer exists before the other steps run. SetDefaultMatrices writes to the log,
        // so a test finds a "Default" entry there straight after Initialize.
        CreateBackBuffer();
        CreateSharedBuffers();
        SetDefaultMatrices();
        SetInitialized(true);
        return Orv2::RENDERERROR_NONE;
    }
    int Reinitialize() override
    {
        log.push_back("Reinitialize");
        return Orv2::RENDERERROR_NONE;
    }
    void SetDefaultMatrices() override { log.push_back("Default"); }
    void SetCustomMatrices(float width, float height) override
    {
        // The casts drop fractions and keep entries easy to compare: 640.0 and 480.0 give "Custom
        // 640x480".
        log.push_back("Custom " + std::to_string(static_cast<int>(width)) + "x" +
                      std::to_string(static_cast<int>(height)));
    }
    void RestoreMatrices() override { log.push_back("Restore"); }
    void BeginScene() override {}
    bool EndScene() override { return true; }
    void ApplyVSyncSetting() override {}
    bool IsSurfaceLost() override { return false; }
    bool TestSurfaceLost() override { return false; }
    void SetSurfaceLost() override { log.push_back("SurfaceLost"); }
    void CreateBackBuffer() override { SetBackBuffer(new NullTarget(640, 480)); }
    void SetRenderBlendMode(Orv2::eBlendMode) override {}
    void SetRenderUseAlphaBlend(bool) override {}
    void Clear(Orv2::Color const&) override {}
    void RenderVertexBufferSlice(Orv2::VertexBufferSlice const&) override {}
    Orv2::ImageData* CreateImageDataManaged(int width, int height) override
    {
        return Make(width, height, true);
    }
    // The last argument is ignored; the result differs from the managed kind only in its managed
    // flag.
    Orv2::ImageData* CreateImageDataUnmanaged(int width, int height, bool) override
    {
        return Make(width, height, false);
    }
    Orv2::ImageData* CreateImageDataFromBackBuffer() override { return nullptr; }

    std::vector<std::string> log;

private:
    Orv2::ImageData* Make(int width, int height, bool managed)
    {
        if (!CheckMaxTextureSize(width, height, false))
            return nullptr;
        // The helper call adjusts these copies, while the requested width and height stay intact
        // as the picture size.
        int textureWidth = width;
        int textureHeight = height;
        GetRequiredWidthAndHeight(textureWidth, textureHeight);
        return new MemoryImageData(width, height, textureWidth, textureHeight, managed);
    }
};

/// A drawing context without a target that logs the colour (0xAARRGGBB) and the blend mode
/// of every draw.
class DrawLog : public Orv2::Graphics {
public:
    DrawLog() : Graphics(nullptr) {}
    void SetSettings(Orv2::GraphicsSettings const& settings) override
    {
        // One entry is added per SetSettings call, in call order, before the base class receives
        // the settings.
        draws.emplace_back(settings.GetColor().GetHexValue(), settings.GetBlendMode());
        Graphics::SetSettings(settings);
    }
    std::vector<std::pair<unsigned int, Orv2::eBlendMode>> draws;
};

} // namespace GraphicsTest
