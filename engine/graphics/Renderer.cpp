/*
 * Holds the state that drawing shares whatever the device: the back buffer and its Graphics, the
 * vertex and index buffers, the current target and the current image. Device work goes through
 * virtual calls, so a concrete renderer's Initialize fills this state through SetBackBuffer and
 * CreateSharedBuffers, and Cleanup empties it again. The current target is a plain pointer, so the
 * methods that replace or free the back buffer also keep that pointer valid.
 */
#include "engine/graphics/Renderer.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/Message.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/IndexBufferOpenGL.h"
#include "engine/graphics/VertexBufferOpenGL.h"

namespace Orv2 {

namespace {

// Indexed directly by the eRenderError value, so the order must match the enum: code 6,
// RENDERERROR_TEXTURE_SIZE, picks the seventh text.
char const* const g_RenderErrors[] = {
    "None.",
    "DirectX DLL not found.\nPlease make sure DirectX 9 or higher is installed.",
    "No DirectX create function.",
    "Re-initialization failed.",
    "Failed to create a DirectX object.",
    "No device has the required capabilities.\nPlease make DirectX is enabled on your computer.",
    "This video card does not support the minimum texture size.",
    "Could not read the adapter ID.",
    "Failed to create a DirectX device.",
    "The DirectX device was NULL.",
};

// Above this no doubling is needed for any allowed texture, and the next would overflow.
constexpr int LARGEST_POWER_OF_TWO = 1 << 30;

// Doubles from 1 until the value is reached: 5 goes 1, 2, 4, 8 and gives 8, while 4 stays 4. Zero
// and negative values give 1.
int PowerOfTwoAtLeast(int value)
{
    int power = 1;
    while (power < value && power < LARGEST_POWER_OF_TWO)
        power *= 2;
    return power;
}

} // namespace

Renderer::Renderer()
{
    if (GameWindow* const window = GameWindow::g_Instance)
        window->GetMessageHandler().AddMessageListener(this);
}

Renderer::~Renderer() = default;

void Renderer::RemoveInstance()
{
    if (Renderer* const renderer = g_Instance) {
        renderer->Cleanup();
        // Cleared before the release, so code that runs in the destructor finds no instance
        // through g_Instance. The local pointer keeps the object reachable for dropping the
        // reference that CreateInstance took.
        g_Instance = nullptr;
        renderer->Release();
    }
}

void Renderer::SetRenderTarget(iRenderTarget* target)
{
    if (!target)
        target = m_BackBuffer.get();
    m_CurrentRenderTarget = target;
    // Without a back buffer the target can still be null here; that case also takes the window's
    // matrices and never reaches the GetWidth call below.
    if (!target || target == m_BackBuffer.get())
        RestoreMatrices();
    else
        SetCustomMatrices(static_cast<float>(target->GetWidth()),
                          static_cast<float>(target->GetHeight()));
}

void Renderer::ProcessMessage(Message const& message)
{
    if (message.id == MSG_FULLSCREEN_CHANGED) {
        Reinitialize();
    } else if (message.id == MSG_MINIMIZED_CHANGED) {
        GameWindow const* const window = GameWindow::g_Instance;
        if (window && window->IsFullscreen())
            Reinitialize();
    }
}

void Renderer::CacheSlice(VertexBufferSlice&, iRenderTarget const*) {}

void Renderer::Cleanup()
{
    m_IndexBuffer = nullptr;
    m_VertexBuffer = nullptr;
    m_BackBufferGraphics = nullptr;
    // Compared while the back buffer still exists, because after the reset the current target
    // would dangle. A current target other than the back buffer is left alone.
    if (m_CurrentRenderTarget == m_BackBuffer.get())
        m_CurrentRenderTarget = nullptr;
    m_BackBuffer.reset();
}

void Renderer::SetBackBuffer(iRenderTarget* target)
{
    // The old Graphics draws on the old back buffer: let it go first.
    m_BackBufferGraphics = nullptr;
    // Must be read before the reset changes the pointer. It is also true when both are null, so
    // the first back buffer becomes the current target at once.
    bool const wasCurrent = m_CurrentRenderTarget == m_BackBuffer.get();
    m_BackBuffer.reset(target);
    if (wasCurrent)
        m_CurrentRenderTarget = target;
    if (target)
        m_BackBufferGraphics = target->CreateGraphics();
}

void Renderer::RemoveBackBuffer()
{
    if (m_BackBuffer)
        m_BackBuffer->FlushData();
}

bool Renderer::CheckMaxTextureSize(int width, int height, bool) const
{
    // Each side is checked by itself against its limit: 1024 x 1024 passes with the default
    // limits, 1025 x 1 does not. A side of 0 passes.
    return width >= 0 && height >= 0 && width <= m_MaxTextureWidth && height <= m_MaxTextureHeight;
}

void Renderer::GetRequiredWidthAndHeight(int& width, int& height) const
{
    if (m_PowerOfTwoTextures) {
        width = PowerOfTwoAtLeast(width);
        height = PowerOfTwoAtLeast(height);
    }
    // The larger of two powers of two is itself one, so both rules hold together: 100 x 30 becomes
    // 128 x 32, then 128 x 128.
    if (m_SquareTextures) {
        int const side = width > height ? width : height;
        width = side;
        height = side;
    }
}

Image* Renderer::CreateImageManaged(int width, int height, int frameCount, int columnCount)
{
    // Held here so that data no frame takes (a refused frame count) is freed again.
    SmartPtr<ImageData> const data(CreateImageDataManaged(width, height));
    return new Image(data, frameCount, columnCount);
}

Image* Renderer::CreateImageUnmanaged(int width, int height, bool alpha, int frameCount,
                                      int columnCount)
{
    SmartPtr<ImageData> const data(CreateImageDataUnmanaged(width, height, alpha));
    return new Image(data, frameCount, columnCount);
}

void Renderer::ForgetImage(ImageData* data)
{
    // Compares and clears in one atomic step: if the main thread has bound other image data
    // meanwhile, that binding stays. On a mismatch the exchange writes only to the local
    // parameter.
    m_CurrentImage.compare_exchange_strong(data, nullptr, std::memory_order_relaxed);
}

bool Renderer::LockVertexBuffer(bool discard)
{
    // A missing buffer, as after Cleanup, counts as a failed lock, and the null test must come
    // first to guard the call.
    if (m_VertexBuffer.IsNull() || !m_VertexBuffer->Lock(discard)) {
        SetSurfaceLost();
        return false;
    }
    return true;
}

bool Renderer::UnlockVertexBuffer()
{
    if (m_VertexBuffer.IsNull() || !m_VertexBuffer->Unlock()) {
        SetSurfaceLost();
        return false;
    }
    return true;
}

bool Renderer::LockIndexBuffer(bool discard)
{
    if (m_IndexBuffer.IsNull() || !m_IndexBuffer->Lock(discard)) {
        SetSurfaceLost();
        return false;
    }
    return true;
}

bool Renderer::UnlockIndexBuffer()
{
    if (m_IndexBuffer.IsNull() || !m_IndexBuffer->Unlock()) {
        SetSurfaceLost();
        return false;
    }
    return true;
}

std::string Renderer::GetRenderError(int code)
{
    int const count = static_cast<int>(sizeof g_RenderErrors / sizeof g_RenderErrors[0]);
    if (code < 0 || code >= count)
        return "Unknown error.";
    return g_RenderErrors[code];
}

bool Renderer::SetVertexCount(int count)
{
    if (count <= 0) {
        Platform::OutputDebugStringFormat(
            "Renderer: a vertex count of %d is not usable; %d is kept.\n", count, m_VertexCount);
        return false;
    }
    if (count > MAX_VERTEX_COUNT) {
        Platform::OutputDebugStringFormat(
            "Renderer: a vertex count of %d is more than 16-bit indices reach; %d is used.\n",
            count, MAX_VERTEX_COUNT);
        count = MAX_VERTEX_COUNT;
    }
    m_VertexCount = count;
    return true;
}

void Renderer::CreateSharedBuffers()
{
    auto const vertices = static_cast<unsigned int>(m_VertexCount);
    m_VertexBuffer = new VertexBufferOpenGL(vertices);
    // Four vertices make a quad of two triangles with six indices, hence three indices for every
    // two vertices: the default 40000 vertices get 60000 indices.
    m_IndexBuffer = new IndexBufferOpenGL(vertices * 3 / 2);
}

} // namespace Orv2
