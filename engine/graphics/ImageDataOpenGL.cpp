/*
 * Pairs a pixel buffer in memory with an OpenGL rectangle texture that is made as late as
 * possible. A write lock only sets m_NeedsUpload; the next BindTexture, or a PrepareTexture ahead
 * of it, makes the texture or sends the whole buffer again. A texture name counts only together
 * with the context generation it was made in, so after a change of context the texture is made
 * anew from the buffer.
 */
#include "engine/graphics/ImageDataOpenGL.h"

#include "engine/graphics/RendererOpenGL.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>

namespace Orv2 {

namespace {

constexpr unsigned int TRANSPARENT_WHITE = 0x00FFFFFFu;

} // namespace

ImageDataOpenGL::ImageDataOpenGL(unsigned int width, unsigned int height, unsigned int textureWidth,
                                 unsigned int textureHeight, bool managed)
    : ImageData(static_cast<int>(width), static_cast<int>(height), static_cast<int>(textureWidth),
                static_cast<int>(textureHeight), managed),
      m_Pixels(static_cast<std::size_t>(textureWidth) * textureHeight, 0u)
{
    // The pitch is in bytes and follows the texture, not the picture: a texture 128 wide gives
    // 512.
    SetPitch(static_cast<int>(textureWidth) * 4);
}

// Only the buffer is copied, not the texture name, so the copy makes its own texture on its first
// bind. other must not be null.
ImageDataOpenGL::ImageDataOpenGL(ImageDataOpenGL* other)
    : ImageData(other->GetWidth(), other->GetHeight(), other->GetTextureWidth(),
                other->GetTextureHeight(), true),
      m_Pixels(other->m_Pixels)
{
    SetPitch(other->GetPitch());
    SetAlpha(other->HasAlpha());
}

ImageDataOpenGL::~ImageDataOpenGL()
{
    if (m_TextureName != 0)
        RendererOpenGL::ReleaseTexture(m_TextureName, m_TextureGeneration);
    if (Renderer* const renderer = Renderer::g_Instance)
        renderer->ForgetImage(this);
}

unsigned int* ImageDataOpenGL::GetPixelData() const
{
    return m_Pixels.empty() ? nullptr : m_Pixels.data();
}

bool ImageDataOpenGL::ClearPixelData()
{
    if (!Lock(false))
        return false;
    std::fill(m_Pixels.begin(), m_Pixels.end(), TRANSPARENT_WHITE);
    return Unlock();
}

bool ImageDataOpenGL::DoLock(bool readOnly)
{
    if (!readOnly)
        m_NeedsUpload = true;
    return true;
}

void ImageDataOpenGL::GenerateGLTextureName()
{
    GLuint name = 0;
    glGenTextures(1, &name);
    RendererOpenGL::CheckOpenGLError("glGenTextures failure");
    m_TextureName = name;
    // Without this reset, a texture remade after nearest filtering would count as already nearest
    // and keep filtering linearly.
    m_NearestFiltering = false;
    m_TextureGeneration = RendererOpenGL::GetCurrentContextGeneration();
}

unsigned int ImageDataOpenGL::GetTextureName() const
{
    return m_TextureGeneration == RendererOpenGL::GetCurrentContextGeneration() ? m_TextureName : 0;
}

void ImageDataOpenGL::BindTexture()
{
    // A name from a context that has gone names nothing, or someone else's texture.
    bool const create = GetTextureName() == 0;
    if (create)
        GenerateGLTextureName();
    glBindTexture(GL_TEXTURE_RECTANGLE_ARB, m_TextureName);
    RendererOpenGL::CheckOpenGLError("glBindTexture failure");
    if (!create && !m_NeedsUpload)
        return;
    GLsizei const width = GetTextureWidth();
    GLsizei const height = GetTextureHeight();
    // Storage is allocated once; later refreshes overwrite it at the same size. GL_BGRA with the
    // reversed 8888 type reads each word as 0xAARRGGBB.
    if (create)
        glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA8, width, height, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, GetPixelData());
    else
        glTexSubImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, 0, 0, width, height, GL_BGRA,
                        GL_UNSIGNED_INT_8_8_8_8_REV, GetPixelData());
    RendererOpenGL::CheckOpenGLError("error copying texture data");
    m_NeedsUpload = false;
    // The buffer has its top row first, so an upload ends the flipped state a copied render left.
    m_TextureFlipped = false;
}

void ImageDataOpenGL::PrepareTexture()
{
    if (!Renderer::g_Instance || (GetTextureName() != 0 && !m_NeedsUpload))
        return;
    BindTexture();
}

void ImageDataOpenGL::SetNearestFiltering(bool nearest)
{
    if (nearest == m_NearestFiltering)
        return;
    GLint const filter = nearest ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, filter);
    m_NearestFiltering = nearest;
}

} // namespace Orv2
