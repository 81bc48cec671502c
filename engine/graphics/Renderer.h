#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/iInstance.h"
#include "engine/framework/iMessageListener.h"
#include "engine/graphics/BlendMode.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/graphics/iRenderTarget.h"

#include <atomic>
#include <memory>
#include <string>

namespace Orv2 {

class Color;
class Image;
class ImageData;
class VertexBufferSlice;

/// What Renderer::Initialize returns; 0 is success.
enum eRenderError : int {
    RENDERERROR_NONE = 0,
    RENDERERROR_LIBRARY_NOT_FOUND = 1,
    RENDERERROR_NO_CREATE_FUNCTION = 2,
    RENDERERROR_REINITIALIZATION_FAILED = 3,
    RENDERERROR_NO_DEVICE_OBJECT = 4,
    RENDERERROR_NO_CAPABLE_DEVICE = 5,
    RENDERERROR_TEXTURE_SIZE = 6,
    RENDERERROR_NO_ADAPTER_ID = 7,
    RENDERERROR_DEVICE_CREATION_FAILED = 8,
    RENDERERROR_NULL_DEVICE = 9,
};

/// The drawing back end and the owner of what every drawing front end shares:
/// the back buffer with its Graphics, the shared vertex and index buffers that
/// a frame's draws are written into, the texture size rules and the making of
/// image data and images. A concrete renderer supplies the device work.
/// Main thread only, except that image data may be made on the loading thread.
class Renderer : public BaseObject, public iMessageListener, public iInstance<Renderer> {
    ORV_RTTI("Renderer", &BaseObject::rtti, &iMessageListener::rtti)
public:
    static constexpr int DEFAULT_VERTEX_COUNT = 40000;
    /// Indices are 16 bits wide and address the whole vertex buffer.
    static constexpr int MAX_VERTEX_COUNT = 65536;
    static constexpr int MAX_TEXTURE_SIZE = 1024;

    /// Registers with the game window's message bus when a window exists.
    Renderer();
    ~Renderer() override;
    Renderer(Renderer const&) = delete;
    Renderer& operator=(Renderer const&) = delete;

    /// Makes the concrete renderer the singleton (one reference). Defined with
    /// the concrete renderer, which the abstract layer cannot name.
    static Renderer* CreateInstance();
    /// Cleanup, then clears and releases the singleton.
    static void RemoveInstance();

    /// Decides the capability flags, creates the back buffer and the shared
    /// buffers and sets the default matrices; an eRenderError.
    virtual int Initialize() = 0;
    /// Recovers after a display change; an eRenderError.
    virtual int Reinitialize() = 0;
    /// The next scene uses the window's size.
    virtual void SetDefaultMatrices() = 0;
    /// The next scene uses this size (drawing into an image).
    virtual void SetCustomMatrices(float width, float height) = 0;
    /// Back to the window's size.
    virtual void RestoreMatrices() = 0;
    /// Prepares the device state and projection for the current target.
    virtual void BeginScene() = 0;
    /// Whether the scene ended properly.
    virtual bool EndScene() = 0;
    /// Shows the finished frame.
    virtual void Flip() {}
    virtual void ApplyVSyncSetting() = 0;
    virtual bool IsSurfaceLost() = 0;
    virtual bool TestSurfaceLost() = 0;
    /// Called when a shared buffer cannot be locked.
    virtual void SetSurfaceLost() = 0;
    /// Makes the back buffer through SetBackBuffer.
    virtual void CreateBackBuffer() = 0;
    virtual void SetRenderBlendMode(eBlendMode mode) = 0;
    /// Whether the next blend mode is applied at all; without, blending is off.
    virtual void SetRenderUseAlphaBlend(bool use) = 0;
    /// Makes a target current and sizes the next scene for it; null is the back buffer.
    virtual void SetRenderTarget(iRenderTarget* target);
    /// Makes image data the current texture.
    virtual void SetImage(ImageData* data) { m_CurrentImage.store(data, std::memory_order_relaxed); }
    /// Image data going away, on any thread: data made later at its address must
    /// not pass for the one bound last.
    void ForgetImage(ImageData* data);
    /// Fills the current target with a colour.
    virtual void Clear(Color const& color) = 0;
    virtual void RenderVertexBufferSlice(VertexBufferSlice const& slice) = 0;
    /// New managed image data, or null when the size is not allowed.
    virtual ImageData* CreateImageDataManaged(int width, int height) = 0;
    /// New render-target image data, or null when the size is not allowed.
    virtual ImageData* CreateImageDataUnmanaged(int width, int height, bool alpha) = 0;
    virtual ImageData* CreateImageDataFromBackBuffer() = 0;
    /// Reinitialises on a full-screen change, and on a minimise change in full screen.
    void ProcessMessage(Message const& message) override;
    /// Called for each slice as soon as its vertices are written.
    virtual void CacheSlice(VertexBufferSlice& slice, iRenderTarget const* target);
    /// Called when a scene is deactivated.
    virtual void FlushManagedTextures() {}
    /// Draws nothing, but with each drawing state of a frame's slices that it has not drawn
    /// with yet, until the budget of milliseconds has passed (one state at least): a device
    /// that builds what a state needs the first time it is drawn with does so now, on a frame
    /// that waits anyway, rather than on one that is played. True once every state has been
    /// drawn with; a renderer whose device needs no such preparation is always done.
    virtual bool PrepareDrawingStates(unsigned int) { return true; }
    virtual void UpdateSize() {}

    /// Releases the shared buffers and the back buffer with its Graphics.
    void Cleanup();
    /// Takes ownership of the target and keeps one reference to its own Graphics.
    void SetBackBuffer(iRenderTarget* target);
    void RemoveBackBuffer();

    /// Both sides within the maximum texture size (and not negative).
    bool CheckMaxTextureSize(int width, int height, bool renderTarget) const;
    /// The texture size for a picture of that size under the size rules.
    void GetRequiredWidthAndHeight(int& width, int& height) const;

    /// Managed image data of that size cut into frames; an image without frames
    /// when the size is refused. The image is new and unreferenced.
    Image* CreateImageManaged(int width, int height, int frameCount, int columnCount);
    /// The same with render-target image data.
    Image* CreateImageUnmanaged(int width, int height, bool alpha, int frameCount,
                                int columnCount);

    /// Lock or unlock a shared buffer; a failure marks the surface lost.
    bool LockVertexBuffer(bool discard);
    bool UnlockVertexBuffer();
    bool LockIndexBuffer(bool discard);
    bool UnlockIndexBuffer();

    static std::string GetRenderError(int code);

    bool IsInitialized() const { return m_Initialized; }
    bool HasSeparateBlendEquation() const { return m_SeparateBlendEquation; }
    bool RequiresPowerOfTwoTextures() const { return m_PowerOfTwoTextures; }
    bool RequiresSquareTextures() const { return m_SquareTextures; }
    iRenderTarget* GetBackBuffer() const { return m_BackBuffer.get(); }
    Graphics* GetBackBufferGraphics() const { return m_BackBufferGraphics; }
    VertexBuffer* GetVertexBuffer() const { return m_VertexBuffer; }
    IndexBuffer* GetIndexBuffer() const { return m_IndexBuffer; }
    int GetMaxTextureWidth() const { return m_MaxTextureWidth; }
    int GetMaxTextureHeight() const { return m_MaxTextureHeight; }
    int GetVertexCount() const { return m_VertexCount; }
    /// Sizes the shared buffers of the next Initialize. The count comes from
    /// data: more than MAX_VERTEX_COUNT is clamped, 0 or less is refused (false).
    bool SetVertexCount(int count);
    iRenderTarget* GetCurrentRenderTarget() const { return m_CurrentRenderTarget; }
    ImageData* GetCurrentImage() const { return m_CurrentImage.load(std::memory_order_relaxed); }

protected:
    /// Replaces the shared buffers by new ones sized from the vertex count.
    void CreateSharedBuffers();
    void SetInitialized(bool initialized) { m_Initialized = initialized; }
    void SetSeparateBlendEquation(bool available) { m_SeparateBlendEquation = available; }
    void SetPowerOfTwoTextures(bool required) { m_PowerOfTwoTextures = required; }
    void SetSquareTextures(bool required) { m_SquareTextures = required; }

private:
    bool m_Initialized = false;
    bool m_SeparateBlendEquation = true;
    bool m_PowerOfTwoTextures = false;
    bool m_SquareTextures = false;
    std::unique_ptr<iRenderTarget> m_BackBuffer;
    SmartPtr<VertexBuffer> m_VertexBuffer;
    SmartPtr<IndexBuffer> m_IndexBuffer;
    int m_MaxTextureWidth = MAX_TEXTURE_SIZE;
    int m_MaxTextureHeight = MAX_TEXTURE_SIZE;
    int m_VertexCount = DEFAULT_VERTEX_COUNT;
    iRenderTarget* m_CurrentRenderTarget = nullptr;
    // Bound on the main thread; image data destroyed on the loading thread clears it.
    std::atomic<ImageData*> m_CurrentImage{nullptr};
    SmartPtr<Graphics> m_BackBufferGraphics;
};

} // namespace Orv2
