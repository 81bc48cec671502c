#pragma once

// What the start's frames draw, recorded through the game's own renderer, and the same
// frames drawn again the bare way: each picture uploaded once as a texture when the start
// first draws it, and each frame a clear of the window (the letterbox's bars, as the
// renderer clears them) and the same triangles of the same pictures with the same
// blending, into the same letterboxed area, then swapped. Pictures the game draws into
// are drawn into through a frame buffer object of their own. The recording is made in a
// start that is not measured; the draws are counted as the renderer counts them.

#include "engine/framework/GameWindowMac.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageDataOpenGL.h"
#include "engine/graphics/IndexBufferOpenGL.h"
#include "engine/graphics/RendererOpenGL.h"
#include "engine/graphics/VertexBufferSlice.h"
#include "engine/graphics/iRenderTarget.h"
#include "engine/math/Rectangle.h"

#include <SDL.h>
#include <SDL_syswm.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace StartFrames {

using Vertex = Orv2::RendererOpenGL::CacheVertex;

/// The window's size as the window system has it, which the frames are drawn at: SDL
/// takes a switch to full screen as done when it has asked for it, and where no window
/// manager carries the switch out the window stays as it was.
inline void ServerSize(SDL_Window* window, int& width, int& height)
{
    SDL_GL_GetDrawableSize(window, &width, &height);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    XWindowAttributes attributes{};
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11 &&
        XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
        width = attributes.width;
        height = attributes.height;
    }
}

/// Sizes a window that SDL has switched to full screen to the display, as the engine does
/// where there is no window manager to do it.
inline void FillDisplay(SDL_Window* window)
{
    SDL_Rect display{};
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window), &display) != 0 ||
        !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    int width = 0;
    int height = 0;
    ServerSize(window, width, height);
    if (width == display.w && height == display.h)
        return;
    XMoveResizeWindow(info.info.x11.display, info.info.x11.window, display.x, display.y,
                      static_cast<unsigned int>(display.w), static_cast<unsigned int>(display.h));
    XRaiseWindow(info.info.x11.display, info.info.x11.window);
    XSync(info.info.x11.display, False);
}

/// A picture as the start uploaded it, or one it drew into.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

/// One draw: a clear or triangles, into the window (target -1) or into a picture.
struct Draw {
    int target = -1;
    int picture = -1;
    bool clear = false;
    float clearColour[4] = {};
    bool blend = false;
    /// Sampled at the nearest texel, as the renderer does where that gives what filtering would.
    bool nearest = false;
    float width = 0.0f;
    float height = 0.0f;
    std::vector<Vertex> triangles;
};

struct Frame {
    std::vector<int> uploads;
    std::vector<Draw> draws;
};

struct Recording {
    std::vector<Picture> pictures;
    std::vector<Frame> frames;
    /// The window's size in pixels and the letterboxed area the game is drawn in (y from the bottom).
    int windowWidth = 0;
    int windowHeight = 0;
    Orv2::Rectangle_t<int> area;
    /// Draw calls as the renderer counts them.
    std::uint64_t drawCalls = 0;

    std::size_t Uploads() const
    {
        std::size_t count = 0;
        for (Frame const& frame : frames)
            count += frame.uploads.size();
        return count;
    }
    std::size_t Triangles() const
    {
        std::size_t count = 0;
        for (Frame const& frame : frames) {
            for (Draw const& draw : frame.draws)
                count += draw.triangles.size() / 3;
        }
        return count;
    }
};

/// The game's renderer, noting every upload and draw of a frame as it goes.
class RecordingRenderer : public Orv2::RendererOpenGL {
public:
    explicit RecordingRenderer(Recording* recording) : m_Recording(recording) {}

    void RenderVertexBufferSlice(Orv2::VertexBufferSlice const& slice) override
    {
        Draw draw;
        draw.target = Target();
        draw.width = GetViewportSize().x;
        draw.height = GetViewportSize().y;
        auto* const texture = slice.texture ? Orv2::CheckCast<Orv2::ImageDataOpenGL>(slice.texture) : nullptr;
        if (slice.kind == Orv2::VertexBufferSlice::KIND_CLEAR) {
            draw.clear = true;
            draw.clearColour[0] = slice.clearColor.GetRed();
            draw.clearColour[1] = slice.clearColor.GetGreen();
            draw.clearColour[2] = slice.clearColor.GetBlue();
            draw.clearColour[3] = slice.clearColor.GetAlpha();
        } else if (texture && (texture->GetTextureName() == 0 || texture->NeedsUpload())) {
            m_Current.uploads.push_back(Uploaded(texture));
        }
        if (texture)
            draw.picture = PictureOf(texture);
        draw.blend = slice.alphaBlend;
        std::uint64_t const before = GetDrawCallCount();
        RendererOpenGL::RenderVertexBufferSlice(slice);
        // Only what reached the device: the renderer skips slices it can't draw.
        if (GetDrawCallCount() != before) {
            m_Recording->drawCalls += GetDrawCallCount() - before;
            Triangles(slice, draw.triangles);
            GLint filter = GL_LINEAR;
            if (texture)
                glGetTexParameteriv(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, &filter);
            draw.nearest = filter == GL_NEAREST;
        }
        if (draw.clear || !draw.triangles.empty())
            m_Current.draws.push_back(std::move(draw));
    }

    void Flip() override
    {
        RendererOpenGL::Flip();
        m_Recording->frames.push_back(std::move(m_Current));
        m_Current = Frame();
        if (auto* const window = Orv2::GameWindowMac::Instance())
            m_Recording->area = window->GetViewport();
        if (SDL_Window* const window = SDL_GL_GetCurrentWindow())
            ServerSize(window, m_Recording->windowWidth, m_Recording->windowHeight);
    }

private:
    int Target()
    {
        Orv2::iRenderTarget* const target = GetCurrentRenderTarget();
        if (!target || target == GetBackBuffer())
            return -1;
        auto* const data = target->GetImageData() ? Orv2::CheckCast<Orv2::ImageDataOpenGL>(target->GetImageData())
                                                  : nullptr;
        return data ? PictureOf(data) : -1;
    }

    /// A new picture when the texture is made anew: image data that went away may leave its
    /// address to a new one.
    int Uploaded(Orv2::ImageDataOpenGL* texture)
    {
        if (texture->GetTextureName() == 0)
            m_Pictures.erase(texture);
        int const picture = PictureOf(texture);
        Picture& kept = m_Recording->pictures[static_cast<std::size_t>(picture)];
        std::uint32_t const* const pixels = texture->GetPixelData();
        if (pixels)
            kept.pixels.assign(pixels, pixels + static_cast<std::size_t>(kept.width) * kept.height);
        return picture;
    }

    int PictureOf(Orv2::ImageDataOpenGL* data)
    {
        auto const found = m_Pictures.find(data);
        if (found != m_Pictures.end())
            return found->second;
        Picture picture;
        picture.width = data->GetTextureWidth();
        picture.height = data->GetTextureHeight();
        m_Recording->pictures.push_back(picture);
        int const index = static_cast<int>(m_Recording->pictures.size()) - 1;
        m_Pictures[data] = index;
        return index;
    }

    /// The slice's triangles as separate triangles, from the renderer's vertex cache.
    void Triangles(Orv2::VertexBufferSlice const& slice, std::vector<Vertex>& triangles) const
    {
        Vertex const* const cache = GetVertexCache();
        if (slice.kind != Orv2::VertexBufferSlice::KIND_TRIANGLES)
            return;
        if (slice.primitive == Orv2::VertexBufferSlice::PRIMITIVE_LIST) {
            auto const* const indices = Orv2::CheckCast<Orv2::IndexBufferOpenGL>(slice.indexBuffer);
            for (int i = 0; indices && i < slice.indexCount; ++i)
                triangles.push_back(cache[indices->GetIndices()[slice.firstIndex + i]]);
            return;
        }
        bool const strip = slice.primitive == Orv2::VertexBufferSlice::PRIMITIVE_STRIP;
        for (int i = 2; i < slice.vertexCount; ++i) {
            int const first = strip ? slice.firstVertex + i - 2 : slice.firstVertex;
            triangles.push_back(cache[first]);
            triangles.push_back(cache[slice.firstVertex + i - 1]);
            triangles.push_back(cache[slice.firstVertex + i]);
        }
    }

    Recording* m_Recording;
    Frame m_Current;
    std::map<Orv2::ImageDataOpenGL const*, int> m_Pictures;
};

/// The recorded frames drawn the bare way into the current context's window.
class BareFrames {
public:
    explicit BareFrames(Recording const& recording) : m_Recording(recording)
    {
        m_Textures.resize(recording.pictures.size(), 0);
        m_Filters.resize(recording.pictures.size(), 0);
        m_Framebuffers.resize(recording.pictures.size(), 0);
    }
    ~BareFrames()
    {
        for (GLuint const framebuffer : m_Framebuffers) {
            if (framebuffer != 0)
                glDeleteFramebuffers(1, &framebuffer);
        }
        for (GLuint const texture : m_Textures) {
            if (texture != 0)
                glDeleteTextures(1, &texture);
        }
    }
    BareFrames(BareFrames const&) = delete;
    BareFrames& operator=(BareFrames const&) = delete;

    /// Draws and swaps every frame; false, with the reason, when the window is not the size
    /// the start's was.
    bool Run(SDL_Window* window, std::string& error)
    {
        int width = 0;
        int height = 0;
        ServerSize(window, width, height);
        if (width != m_Recording.windowWidth || height != m_Recording.windowHeight) {
            error = "the reference's window is " + std::to_string(width) + " x " + std::to_string(height) +
                    ", the start's " + std::to_string(m_Recording.windowWidth) + " x " +
                    std::to_string(m_Recording.windowHeight);
            return false;
        }
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        for (Frame const& frame : m_Recording.frames) {
            for (int const picture : frame.uploads)
                Upload(picture);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            glDisable(GL_SCISSOR_TEST);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
            Draw const* previous = nullptr;
            for (Draw const& draw : frame.draws) {
                if (!previous || draw.target != previous->target)
                    Direct(draw);
                Render(draw);
                previous = &draw;
            }
            SDL_GL_SwapWindow(window);
        }
        return true;
    }

private:
    void Upload(int picture)
    {
        Picture const& source = m_Recording.pictures[static_cast<std::size_t>(picture)];
        GLuint& texture = m_Textures[static_cast<std::size_t>(picture)];
        if (texture == 0)
            glGenTextures(1, &texture);
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, texture);
        glTexImage2D(GL_TEXTURE_RECTANGLE_ARB, 0, GL_RGBA8, source.width, source.height, 0, GL_BGRA,
                     GL_UNSIGNED_INT_8_8_8_8_REV, source.pixels.empty() ? nullptr : source.pixels.data());
    }

    /// Drawing goes to the window's letterboxed area or into a picture, y pointing down.
    void Direct(Draw const& draw)
    {
        if (draw.target < 0) {
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
            Orv2::Rectangle_t<int> const& area = m_Recording.area;
            glViewport(area.x, area.y, area.width, area.height);
            glScissor(area.x, area.y, area.width, area.height);
            glEnable(GL_SCISSOR_TEST);
        } else {
            glBindFramebuffer(GL_FRAMEBUFFER, Framebuffer(draw.target));
            glDisable(GL_SCISSOR_TEST);
            glViewport(0, 0, static_cast<GLsizei>(draw.width), static_cast<GLsizei>(draw.height));
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0.0, draw.width, draw.height, 0.0, -1.0, 1.0);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }

    GLuint Framebuffer(int picture)
    {
        GLuint& framebuffer = m_Framebuffers[static_cast<std::size_t>(picture)];
        if (framebuffer != 0)
            return framebuffer;
        if (m_Textures[static_cast<std::size_t>(picture)] == 0)
            Upload(picture);
        GLuint const texture = m_Textures[static_cast<std::size_t>(picture)];
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_RECTANGLE_ARB, texture, 0);
        return framebuffer;
    }

    void Render(Draw const& draw)
    {
        if (draw.clear) {
            glClearColor(draw.clearColour[0], draw.clearColour[1], draw.clearColour[2], draw.clearColour[3]);
            glClear(GL_COLOR_BUFFER_BIT);
            return;
        }
        if (draw.blend)
            glEnable(GL_BLEND);
        else
            glDisable(GL_BLEND);
        if (draw.picture >= 0) {
            glEnable(GL_TEXTURE_RECTANGLE_ARB);
            auto const picture = static_cast<std::size_t>(draw.picture);
            glBindTexture(GL_TEXTURE_RECTANGLE_ARB, m_Textures[picture]);
            GLint const filter = draw.nearest ? GL_NEAREST : GL_LINEAR;
            if (m_Filters[picture] != filter) {
                glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, filter);
                glTexParameteri(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, filter);
                m_Filters[picture] = filter;
            }
        } else {
            glDisable(GL_TEXTURE_RECTANGLE_ARB);
        }
        Vertex const* const vertices = draw.triangles.data();
        glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &vertices->x);
        glColorPointer(4, GL_FLOAT, sizeof(Vertex), &vertices->red);
        glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &vertices->s);
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(draw.triangles.size()));
    }

    Recording const& m_Recording;
    std::vector<GLuint> m_Textures;
    /// The filter each texture was last set to; 0 before its first draw.
    std::vector<GLint> m_Filters;
    std::vector<GLuint> m_Framebuffers;
};

} // namespace StartFrames
