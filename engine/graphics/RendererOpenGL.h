#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/graphics/Renderer.h"
#include "engine/math/Point.h"

#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace Orv2 {

class GameWindowMac;
class ImageDataOpenGL;

/// The renderer on OpenGL 2.1 (a compatibility context): client-side vertex
/// arrays over a float copy of the shared vertex buffer, rectangle textures
/// addressed in texels, an orthographic projection with y pointing down, and
/// the blend modes of eBlendMode. Ordinary textured slices are drawn by small
/// GLSL programs where the context has GLSL (one without the colour product
/// for slices whose vertices are all opaque white), everything else, and
/// everything on a context without GLSL, by the fixed-function pipeline.
/// Textured slices whose pixel centres all fall on texel centres sample the
/// nearest texel, which gives what linear filtering gives there for less work.
/// Runs of four-cornered draws go to the device as quads, which Mesa's
/// software rasteriser fills as rectangles where they are ones.
/// Images are drawn into through an off-screen frame buffer. The renderer
/// keeps the game window, and with it the OpenGL context, alive until it is
/// destroyed. Every OpenGL call runs on the main thread; image data may be
/// made on any thread.
class RendererOpenGL : public Renderer {
    ORV_RTTI("RendererOpenGL", &Renderer::rtti)
public:
    /// One vertex as the device reads it: eight packed floats.
    struct CacheVertex {
        float x, y;
        float red, green, blue, alpha;
        float s, t; ///< texels
    };
    static_assert(sizeof(CacheVertex) == 32, "the device reads cache vertices with a stride of 32");

    static constexpr unsigned int TEXTURE_RECTANGLE = 0x84F5;
    /// The drawing states PrepareDrawingStates draws with on the back buffer, each with alpha,
    /// additive and no blending: fills without a texture, and textures with sides of a power of
    /// two or not, across and down, each sampled by the program of an untinted and of a tinted
    /// slice and as a mask-only image, at the nearest texel and linearly. Images are drawn
    /// into when they are made, which a scene does while it loads: their states are left to
    /// their first use.
    static constexpr int DRAWING_STATE_COUNT = 3 * (1 + 4 * 3 * 2);

    RendererOpenGL();
    ~RendererOpenGL() override;

    /// The renderer singleton as this class, or null.
    static RendererOpenGL* Instance();
    /// Called after texture operations with what was done; errors are not acted on.
    static void CheckOpenGLError(char const* text);
    /// The context the current renderer draws with; 0 without an initialised renderer.
    static unsigned int GetCurrentContextGeneration();
    /// Deletes a texture of image data that goes away: at once on the main
    /// thread, else at the next scene; nothing when its context has gone.
    static void ReleaseTexture(unsigned int name, unsigned int generation);

    /// Takes the game window's context; RENDERERROR_REINITIALIZATION_FAILED
    /// when there is no window with a context to draw with.
    int Initialize() override;
    int Reinitialize() override { return RENDERERROR_NONE; }
    void SetDefaultMatrices() override { m_CustomMatrices = false; }
    void SetCustomMatrices(float width, float height) override;
    void RestoreMatrices() override { m_CustomMatrices = false; }
    void BeginScene() override;
    bool EndScene() override;
    void Flip() override;
    void ApplyVSyncSetting() override { Reinitialize(); }
    bool IsSurfaceLost() override { return false; }
    bool TestSurfaceLost() override { return false; }
    void SetSurfaceLost() override {}
    void CreateBackBuffer() override;
    void SetRenderBlendMode(eBlendMode mode) override;
    void SetRenderUseAlphaBlend(bool use) override { m_UseAlphaBlend = use; }
    void SetRenderTarget(iRenderTarget* target) override;
    void SetImage(ImageData* data) override;
    void Clear(Color const& color) override;
    void RenderVertexBufferSlice(VertexBufferSlice const& slice) override;
    ImageData* CreateImageDataManaged(int width, int height) override;
    ImageData* CreateImageDataUnmanaged(int width, int height, bool alpha) override;
    ImageData* CreateImageDataFromBackBuffer() override { return nullptr; }
    void CacheSlice(VertexBufferSlice& slice, iRenderTarget const* target) override;
    /// A driver may compile the code of a state the first time a draw uses it (Mesa's software
    /// rasteriser takes tens of milliseconds for each). Draws of no area on the back buffer;
    /// the device state is left as it was.
    bool PrepareDrawingStates(unsigned int budgetMs) override;
    int GetPreparedDrawingStates() const { return m_PreparedStates; }

    /// Directs drawing to the off-screen frame buffer that images are drawn in.
    void BeginImageTarget();
    /// Back to the window's frame buffer.
    void EndImageTarget();

    /// Draw calls issued since the last reset; the batching can be measured by it.
    std::uint64_t GetDrawCallCount() const { return m_DrawCalls; }
    void ResetDrawCallCount() { m_DrawCalls = 0; }
    Point_t<float> const& GetViewportSize() const { return m_ViewportSize; }
    bool HasCustomMatrices() const { return m_CustomMatrices; }
    CacheVertex const* GetVertexCache() const { return m_VertexCache.data(); }
    int GetCacheCapacity() const { return static_cast<int>(m_VertexCache.size()); }
    unsigned int GetContextGeneration() const { return m_ContextGeneration; }
    /// Whether ordinary textured slices are drawn by the GLSL programs.
    bool HasSpriteProgram() const { return m_TintedProgram != 0; }
    /// Draw ordinary textured slices with the fixed-function pipeline, as a
    /// context without GLSL does; the two must give the same pixels.
    void SetSpriteProgramEnabled(bool enabled) { m_SpriteProgramEnabled = enabled; }
    /// Sample slices whose pixels fall on whole texels at the nearest texel
    /// (the default) or always filter linearly; the two must give the same pixels.
    void SetWholeTexelSamplingEnabled(bool enabled) { m_WholeTexelSampling = enabled; }
    /// Draw runs of fanned four-cornered draws as quads (the default) or as
    /// indexed triangles; the two must give the same pixels.
    void SetQuadDrawingEnabled(bool enabled) { m_QuadDrawing = enabled; }

private:
    void DecideCapabilities();
    /// CheckCast to OpenGL image data, with the answer for the last type asked
    /// about kept: every draw asks, nearly always about the type asked before.
    ImageDataOpenGL const* AsOpenGLTexture(ImageData* data);
    /// The programs of ordinary textured slices; none (0) without GLSL or when they fail to build.
    void CreateSpriteProgram();
    void DeleteSpriteProgram();
    /// Makes the program current (0: the fixed-function pipeline).
    void UseProgram(unsigned int program);
    /// Whether a vertex of the slice's range has a colour other than opaque white.
    bool IsTinted(VertexBufferSlice const& slice) const;
    /// Whether every vertex of the slice's range was cached as lying on whole texels.
    bool IsOnWholeTexels(VertexBufferSlice const& slice) const;
    /// tinted: the slice's vertex colours are not all opaque white; nearest:
    /// its pixels fall on texel centres, where nearest sampling is exact.
    void SetUpTexturing(ImageData* data, bool tinted, bool nearest);
    /// Samples the textures drawn next upside down, as a texture of that height copied
    /// from a render holds its picture; 0 upright.
    void TurnTexture(int height);
    void DrawTriangles(VertexBufferSlice const& slice);
    void DrawLines(VertexBufferSlice const& slice);
    /// The small textures the prepared states sample, made once; false when one can't be made.
    bool MakeSampleTextures();
    /// One draw of no area with prepared state number `state`.
    void DrawInPreparedState(int state);
    /// Where the back buffer's scene goes in the window: the letterboxed game area.
    void PlaceWindowViewport(int width, int height);
    bool EnsureImageFramebuffer();
    void DeletePendingTextures();
    bool IsMainThread() const { return std::this_thread::get_id() == m_MainThread; }

    Point_t<float> m_ViewportSize{0.0f, 0.0f};
    bool m_CustomMatrices = false;
    Point_t<float> m_CustomSize{0.0f, 0.0f};
    unsigned int m_TextureTarget = TEXTURE_RECTANGLE;
    bool m_UseAlphaBlend = true;
    bool m_Texturing = false;
    std::vector<CacheVertex> m_VertexCache;
    /// Per cache entry: its colour is not opaque white. An untinted slice is
    /// drawn without the colour product, which by 1 would change no bit.
    std::vector<std::uint8_t> m_TintedVertices;
    /// Per cache entry: the draw it belongs to puts every pixel centre on a texel centre.
    std::vector<std::uint8_t> m_WholeTexelVertices;
    bool m_WholeTexelSampling = true;
    RTTI const* m_LastTextureType = nullptr;
    bool m_LastTextureTypeIsOpenGL = false;
    bool m_QuadDrawing = true;
    /// The height the texture matrix turns texture coordinates over at; 0 upright.
    int m_TurnedHeight = 0;

    SmartPtr<GameWindowMac> m_Window;
    unsigned int m_ContextGeneration = 0;
    std::thread::id m_MainThread;
    bool m_FramebufferObjects = false;
    bool m_FramebufferFailed = false;
    unsigned int m_Framebuffer = 0;
    unsigned int m_Renderbuffer = 0;
    std::uint64_t m_DrawCalls = 0;
    unsigned int m_TintedProgram = 0; ///< texture times vertex colour
    unsigned int m_PlainProgram = 0;  ///< the texture alone, for opaque white vertices
    unsigned int m_ProgramInUse = 0;
    bool m_SpriteProgramEnabled = true;
    std::mutex m_PendingMutex;
    std::vector<unsigned int> m_PendingTextures;
    int m_PreparedStates = 0;
    std::vector<SmartPtr<ImageData>> m_SampleTextures;
};

} // namespace Orv2
