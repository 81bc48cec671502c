#include "engine/graphics/ImageDataBufferOpenGL.h"

#include "engine/graphics/Graphics.h"
#include "engine/graphics/RendererOpenGL.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstddef>

namespace Orv2 {

ImageDataBufferOpenGL::ImageDataBufferOpenGL(int width, int height, int textureWidth,
                                             int textureHeight)
    : BufferOpenGL(textureWidth, textureHeight),
      ImageDataOpenGL(static_cast<unsigned int>(width), static_cast<unsigned int>(height),
                      static_cast<unsigned int>(textureWidth),
                      static_cast<unsigned int>(textureHeight), false)
{
}

ImageDataBufferOpenGL::~ImageDataBufferOpenGL()
{
    // A target made later at this address must not pass for the current one,
    // whose scene size the renderer would then keep.
    Renderer* const renderer = Renderer::g_Instance;
    if (renderer && renderer->GetCurrentRenderTarget() == static_cast<iRenderTarget*>(this))
        renderer->SetRenderTarget(nullptr);
}

Interface* ImageDataBufferOpenGL::QueryInterface(RTTI const& record)
{
    if (&record == &iRenderTarget::rtti)
        return static_cast<iRenderTarget*>(this);
    return ImageDataOpenGL::QueryInterface(record);
}

Graphics* ImageDataBufferOpenGL::CreateGraphics()
{
    return new Graphics(this);
}

ImageData* ImageDataBufferOpenGL::GetImageData() const
{
    return const_cast<ImageDataBufferOpenGL*>(this);
}

bool ImageDataBufferOpenGL::ClearPixelData()
{
    // Only a clearing that is the whole of its lock leaves every pixel transparent white.
    bool const whole = !IsLocked();
    bool const cleared = ImageDataOpenGL::ClearPixelData();
    m_PixelsClear = cleared && whole;
    return cleared;
}

bool ImageDataBufferOpenGL::DoLock(bool readOnly)
{
    if (!readOnly)
        m_PixelsClear = false;
    return ImageDataOpenGL::DoLock(readOnly);
}

bool ImageDataBufferOpenGL::DoUnlock()
{
    // The counted lock keeps the mode of the lock that ends here: pixels only
    // read must not become the background of the next render.
    if (!IsLockedReadOnly())
        m_PixelsChanged = true;
    return ImageDataOpenGL::DoUnlock();
}

void ImageDataBufferOpenGL::Begin()
{
    if (RendererOpenGL* const renderer = RendererOpenGL::Instance())
        renderer->BeginImageTarget();
    glGetIntegerv(GL_VIEWPORT, m_SavedViewport);
    glViewport(0, 0, GetTextureWidth(), GetTextureHeight());
    if (m_PixelsChanged && GetPixelData()) {
        if (m_PixelsClear)
            ClearAsBackground();
        else
            DrawPixelsAsBackground();
    }
}

void ImageDataBufferOpenGL::End()
{
    if (GetPixelData()) {
        if (m_PixelsChanged)
            ReadBackPixels();
        else
            CopyIntoTexture();
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glViewport(m_SavedViewport[0], m_SavedViewport[1], m_SavedViewport[2], m_SavedViewport[3]);
    if (RendererOpenGL* const renderer = RendererOpenGL::Instance())
        renderer->EndImageTarget();
}

void ImageDataBufferOpenGL::ClearAsBackground()
{
    // The same pixels as drawing the cleared buffer, without sending them.
    GLboolean const scissored = glIsEnabled(GL_SCISSOR_TEST);
    if (!scissored) {
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, GetTextureWidth(), GetTextureHeight());
    }
    glClearColor(1.0f, 1.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    if (!scissored)
        glDisable(GL_SCISSOR_TEST);
}

void ImageDataBufferOpenGL::DrawPixelsAsBackground()
{
    // The written pixels replace whatever is there; the slices set their own state again.
    glDisable(GL_BLEND);
    glDisable(GL_TEXTURE_RECTANGLE_ARB);
    // Drawn downwards from the top of the area, so that the buffer's first row is the top row.
    glWindowPos2i(0, GetTextureHeight());
    glPixelZoom(1.0f, -1.0f);
    glDrawPixels(GetTextureWidth(), GetTextureHeight(), GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                 GetPixelData());
    glPixelZoom(1.0f, 1.0f);
}

void ImageDataBufferOpenGL::ReadBackPixels()
{
    int const width = GetTextureWidth();
    int const height = GetTextureHeight();
    unsigned int* const pixels = GetPixelData();
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels);
    // The frame buffer counts rows from the bottom; the buffer from the top.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(pixels + static_cast<std::ptrdiff_t>(top) * width,
                         pixels + static_cast<std::ptrdiff_t>(top + 1) * width,
                         pixels + static_cast<std::ptrdiff_t>(bottom) * width);
    m_PixelsChanged = false;
    m_PixelsClear = false;
    SetTextureFlipped(false);
    SetNeedsUpload(true);
}

void ImageDataBufferOpenGL::CopyIntoTexture()
{
    if (GetTextureName() == 0)
        GenerateGLTextureName();
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, GetTextureName());
    RendererOpenGL::CheckOpenGLError("glBindTexture failure");
    glCopyTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA8, 0, 0, GetTextureWidth(),
                     GetTextureHeight(), 0);
    RendererOpenGL::CheckOpenGLError("glCopyTexImage2D failure");
    SetNeedsUpload(false);
    SetTextureFlipped(true);
}

} // namespace Orv2
