#include "engine/graphics/RendererOpenGL.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameWindowMac.h"
#include "engine/graphics/BlendState.h"
#include "engine/graphics/BufferOpenGL.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/ImageDataBufferOpenGL.h"
#include "engine/graphics/ImageDataOpenGL.h"
#include "engine/graphics/IndexBufferOpenGL.h"
#include "engine/graphics/VertexBufferOpenGL.h"
#include "engine/graphics/VertexBufferSlice.h"

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include <dlfcn.h>
#include <link.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define ORV_LEAK_CHECKED 1
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define ORV_LEAK_CHECKED 1
#endif

namespace Orv2 {

namespace {

#ifdef ORV_LEAK_CHECKED
// Mesa unloads its driver when the last display connection closes, before the leak
// checker looks at the program's memory at exit; the caches that only the driver's
// globals still point to would then count as leaks of the game. Pinned, the driver
// stays mapped to the end and only the program's own leaks are reported.
void KeepDriverLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "_dri.so"))
                static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    // The handles are never closed: RTLD_NODELETE already keeps the libraries whatever they count.
    for (std::string const& driver : drivers)
        dlopen(driver.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
#else
void KeepDriverLoaded() {}
#endif

// Every successful Initialize draws with a context of its own; texture names
// are only valid in the context (generation) that made them.
std::atomic<unsigned int> g_LastContextGeneration{0};

std::array<float, 256> const& ByteToFloat()
{
    static std::array<float, 256> const table = [] {
        std::array<float, 256> values{};
        for (int i = 0; i < 256; ++i)
            values[static_cast<std::size_t>(i)] = static_cast<float>(i) / 255.0f;
        return values;
    }();
    return table;
}

bool HasExtension(char const* extensions, char const* name)
{
    if (!extensions)
        return false;
    std::size_t const length = std::strlen(name);
    for (char const* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        bool const startsToken = at == extensions || at[-1] == ' ';
        bool const endsToken = at[length] == ' ' || at[length] == '\0';
        if (startsToken && endsToken)
            return true;
    }
    return false;
}

GLenum ToGL(eBlendFactor factor)
{
    switch (factor) {
    case BLENDFACTOR_ZERO:
        return GL_ZERO;
    case BLENDFACTOR_SRC_ALPHA:
        return GL_SRC_ALPHA;
    case BLENDFACTOR_ONE_MINUS_SRC_ALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case BLENDFACTOR_DST_COLOR:
        return GL_DST_COLOR;
    default:
        return GL_ONE;
    }
}

GLenum ToGL(eBlendEquation equation)
{
    return equation == BLENDEQUATION_MAX ? GL_MAX : GL_FUNC_ADD;
}

// Texture times vertex colour, sampled in texels without the projective divide
// that the fixed-function pipeline does at every pixel. ftransform keeps the
// covered pixels exactly those of the fixed-function path.
char const* const TINTED_VERTEX_SHADER = R"(#version 110
varying vec4 v_Color;
varying vec2 v_TexCoord;
void main()
{
    gl_Position = ftransform();
    v_Color = gl_Color;
    v_TexCoord = (gl_TextureMatrix[0] * gl_MultiTexCoord0).st;
}
)";

char const* const TINTED_FRAGMENT_SHADER = R"(#version 110
#extension GL_ARB_texture_rectangle : require
uniform sampler2DRect u_Texture;
varying vec4 v_Color;
varying vec2 v_TexCoord;
void main()
{
    gl_FragColor = texture2DRect(u_Texture, v_TexCoord) * v_Color;
}
)";

// Most sprites are drawn untinted: without the colour to carry and multiply
// every pixel costs less, and the product by exactly 1 would change nothing.
char const* const PLAIN_VERTEX_SHADER = R"(#version 110
varying vec2 v_TexCoord;
void main()
{
    gl_Position = ftransform();
    v_TexCoord = (gl_TextureMatrix[0] * gl_MultiTexCoord0).st;
}
)";

char const* const PLAIN_FRAGMENT_SHADER = R"(#version 110
#extension GL_ARB_texture_rectangle : require
uniform sampler2DRect u_Texture;
varying vec2 v_TexCoord;
void main()
{
    gl_FragColor = texture2DRect(u_Texture, v_TexCoord);
}
)";

constexpr std::uint32_t OPAQUE_WHITE = 0xFFFFFFFFu;

/// Texture sides of one and three texels: a power of two and not, across and down, which
/// the driver may sample by different code.
constexpr int SAMPLE_SIDES[][2] = {{1, 1}, {3, 1}, {1, 3}, {3, 3}};
constexpr int SAMPLE_SIDE_COUNT = static_cast<int>(std::size(SAMPLE_SIDES));

/// How a prepared state samples: a picture by the untinted or the tinted slice's program,
/// or a mask-only image.
enum eSampleKind : int { SAMPLE_UNTINTED, SAMPLE_TINTED, SAMPLE_MASK, SAMPLE_KIND_COUNT };
constexpr int SAMPLE_FILTER_COUNT = 2;
constexpr int SAMPLED_STATE_COUNT = SAMPLE_SIDE_COUNT * SAMPLE_KIND_COUNT * SAMPLE_FILTER_COUNT;

/// The blendings of sprites: alpha, additive (glows) and none (opaque pictures).
struct Blending {
    bool blend;
    eBlendMode mode;
};
constexpr Blending PREPARED_BLENDINGS[] = {
    {true, BLENDMODE_ALPHA},
    {true, BLENDMODE_ADDITIVE},
    {false, BLENDMODE_ALPHA},
};

constexpr int BLENDING_COUNT = static_cast<int>(std::size(PREPARED_BLENDINGS));

static_assert(RendererOpenGL::DRAWING_STATE_COUNT == BLENDING_COUNT * (1 + SAMPLED_STATE_COUNT),
              "each blending with a fill and with every sampled state");

/// Two triangles over four corners that all lie on one point: no pixel is drawn.
constexpr GLushort NO_AREA_QUAD[] = {0, 1, 2, 0, 2, 3};
constexpr int NO_AREA_CORNERS = 4;

/// The major version of the current context; 0 when it can't be read.
int GLMajorVersion()
{
    auto const* const version = reinterpret_cast<char const*>(glGetString(GL_VERSION));
    int major = 0;
    int minor = 0;
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2)
        return 0;
    return major;
}

/// Owns a shader object until it is attached and the program linked.
class ShaderObject {
public:
    explicit ShaderObject(GLenum kind) : m_Name(glCreateShader(kind)) {}
    ~ShaderObject()
    {
        if (m_Name != 0)
            glDeleteShader(m_Name);
    }
    ShaderObject(ShaderObject const&) = delete;
    ShaderObject& operator=(ShaderObject const&) = delete;

    /// Whether the source compiled; the log goes to the debug output otherwise.
    bool Compile(char const* source)
    {
        if (m_Name == 0)
            return false;
        glShaderSource(m_Name, 1, &source, nullptr);
        glCompileShader(m_Name);
        GLint compiled = GL_FALSE;
        glGetShaderiv(m_Name, GL_COMPILE_STATUS, &compiled);
        if (compiled == GL_TRUE)
            return true;
        char log[512] = "";
        glGetShaderInfoLog(m_Name, sizeof log, nullptr, log);
        Platform::OutputDebugStringFormat("OpenGL: a sprite shader did not compile: %s\n", log);
        return false;
    }
    GLuint GetName() const { return m_Name; }

private:
    GLuint m_Name;
};

/// A linked program of the two sources; 0, with the log in the debug output, when it fails.
GLuint BuildProgram(char const* vertexSource, char const* fragmentSource)
{
    ShaderObject vertexShader(GL_VERTEX_SHADER);
    ShaderObject fragmentShader(GL_FRAGMENT_SHADER);
    if (!vertexShader.Compile(vertexSource) || !fragmentShader.Compile(fragmentSource))
        return 0;
    GLuint const program = glCreateProgram();
    glAttachShader(program, vertexShader.GetName());
    glAttachShader(program, fragmentShader.GetName());
    glLinkProgram(program);
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked != GL_TRUE) {
        char log[512] = "";
        glGetProgramInfoLog(program, sizeof log, nullptr, log);
        Platform::OutputDebugStringFormat("OpenGL: a sprite program did not link: %s\n", log);
        glDeleteProgram(program);
        return 0;
    }
    GLint previous = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    glUseProgram(program);
    glUniform1i(glGetUniformLocation(program, "u_Texture"), 0);
    glUseProgram(static_cast<GLuint>(previous));
    return program;
}

/// From 2^23 on a float has no bits below the point: every one is whole.
constexpr float FIRST_ALL_WHOLE_FLOAT = 8388608.0f;

/// std::floor(f) == f for every float, without the library call: below 2^23
/// the truncation to an int is exact; from there on every float is whole (the
/// infinities too), and NaN never is.
bool IsWhole(float f)
{
    return std::fabs(f) < FIRST_ALL_WHOLE_FLOAT ? static_cast<float>(static_cast<std::int32_t>(f)) == f
                                                 : f == f;
}

/// Whether every pixel centre of the vertices' triangles falls on a texel
/// centre: the texels are the pixels moved by whole steps, mirrored at most
/// upside down. Linear filtering there weighs one texel only, so nearest
/// sampling gives the same colour without the other three reads. Count as in
/// CacheVertices; the test runs without early exits, which for the quads
/// nearly every draw is takes fewer steps than the branches would.
template <int Count>
bool IsOnWholeTexels(RendererOpenGL::CacheVertex const* cache, int count)
{
    if (Count != 0)
        count = Count;
    // A cache x is half a pixel before the pixel border it draws at.
    float const dx = cache[0].x + 0.5f - cache[0].s;
    float const dy = cache[0].y + 0.5f - cache[0].t;
    float const ey = cache[0].y + 0.5f + cache[0].t;
    bool across = true;
    bool down = true;
    bool up = true;
    for (int i = 1; i < count; ++i) {
        RendererOpenGL::CacheVertex const& c = cache[i];
        across = across & (c.x + 0.5f - c.s == dx);
        down = down & (c.y + 0.5f - c.t == dy);
        up = up & (c.y + 0.5f + c.t == ey);
    }
    return across && IsWhole(dx) && ((down && IsWhole(dy)) || (up && IsWhole(ey)));
}

/// Whether the indices fan every four vertices from first on, as a quad
/// (0, 1, 2) (0, 2, 3) each, and nothing else.
bool IsFannedQuads(std::uint16_t const* indices, int first, int vertexCount, int indexCount)
{
    constexpr int QUAD_INDICES = 6;
    if (vertexCount % 4 != 0 || indexCount != vertexCount / 4 * QUAD_INDICES)
        return false;
    for (int v = first; v < first + vertexCount; v += 4, indices += QUAD_INDICES) {
        auto const a = static_cast<std::uint16_t>(v);
        if (indices[0] != a || indices[1] != a + 1 || indices[2] != a + 2 || indices[3] != a ||
            indices[4] != a + 2 || indices[5] != a + 3)
            return false;
    }
    return true;
}

/// The cache entries of count vertices (Count of them when Count is not 0).
/// The flags are written last: a byte store may alias anything, and the
/// compiler would then read back every cache entry it has just written.
template <int Count>
void CacheVertices(Vertex const* vertices, RendererOpenGL::CacheVertex* cache,
                   std::uint8_t* tinted, std::uint8_t* whole, int count,
                   ImageDataOpenGL const* texture)
{
    if (Count != 0)
        count = Count;
    float const* const toFloat = ByteToFloat().data();
    // The corners of a draw nearly always share their colour: it is converted once.
    std::uint32_t color = ~vertices[0].color;
    // Red, green, blue and alpha in the cache's order, copied as one.
    float rgba[4] = {};
    static_assert(offsetof(RendererOpenGL::CacheVertex, alpha) ==
                      offsetof(RendererOpenGL::CacheVertex, red) + 3 * sizeof(float),
                  "the colour is four packed floats");
    for (int i = 0; i < count; ++i) {
        Vertex const& v = vertices[i];
        RendererOpenGL::CacheVertex& c = cache[i];
        if (v.color != color) {
            color = v.color;
            rgba[0] = toFloat[(color >> 16) & 0xFFu];
            rgba[1] = toFloat[(color >> 8) & 0xFFu];
            rgba[2] = toFloat[color & 0xFFu];
            rgba[3] = toFloat[color >> 24];
        }
        c.x = v.x;
        c.y = v.y;
        std::memcpy(reinterpret_cast<unsigned char*>(&c) + offsetof(RendererOpenGL::CacheVertex, red), rgba,
                    sizeof rgba);
    }
    bool onWholeTexels = false;
    if (texture) {
        float const width = static_cast<float>(texture->GetTextureWidth());
        float const height = static_cast<float>(texture->GetTextureHeight());
        // Upright: whether the texture is upside down is asked when the slice is drawn, as the
        // texture may be drawn into or written again before its batch ends.
        for (int i = 0; i < count; ++i) {
            cache[i].s = vertices[i].u * width;
            cache[i].t = vertices[i].v * height;
        }
        onWholeTexels = IsOnWholeTexels<Count>(cache, count);
    }
    for (int i = 0; i < count; ++i)
        tinted[i] = vertices[i].color != OPAQUE_WHITE;
    std::memset(whole, onWholeTexels ? 1 : 0, static_cast<std::size_t>(count));
}

} // namespace

Renderer* Renderer::CreateInstance()
{
    auto* const renderer = new RendererOpenGL;
    g_Instance = renderer;
    renderer->AddRef();
    return renderer;
}

RendererOpenGL::RendererOpenGL() = default;

RendererOpenGL::~RendererOpenGL()
{
    if (m_Window.IsNull() || m_ContextGeneration == 0 || !m_Window->MakeContextCurrent())
        return;
    DeletePendingTextures();
    DeleteSpriteProgram();
    if (m_Framebuffer != 0)
        glDeleteFramebuffers(1, &m_Framebuffer);
    if (m_Renderbuffer != 0)
        glDeleteRenderbuffers(1, &m_Renderbuffer);
}

RendererOpenGL* RendererOpenGL::Instance()
{
    return CheckCast<RendererOpenGL>(g_Instance);
}

void RendererOpenGL::CheckOpenGLError(char const* text)
{
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError())
        Platform::OutputDebugStringFormat("OpenGL: %s (0x%04X)\n", text, error);
}

unsigned int RendererOpenGL::GetCurrentContextGeneration()
{
    RendererOpenGL const* const renderer = Instance();
    return renderer && renderer->IsInitialized() ? renderer->m_ContextGeneration : 0;
}

void RendererOpenGL::ReleaseTexture(unsigned int name, unsigned int generation)
{
    RendererOpenGL* const renderer = Instance();
    if (!renderer || name == 0 || generation == 0 || generation != renderer->m_ContextGeneration)
        return;
    if (renderer->IsMainThread()) {
        GLuint const texture = name;
        glDeleteTextures(1, &texture);
        CheckOpenGLError("glDeleteTextures failure");
        return;
    }
    std::lock_guard<std::mutex> const lock(renderer->m_PendingMutex);
    renderer->m_PendingTextures.push_back(name);
}

int RendererOpenGL::Initialize()
{
    m_Window = GameWindowMac::Instance();
    if (m_Window.IsNull() || !m_Window->GetContext() || !m_Window->MakeContextCurrent()) {
        Platform::OutputDebugString("The renderer has no window with an OpenGL context to draw with.\n",
                                    "RendererOpenGL");
        m_Window = nullptr;
        return RENDERERROR_REINITIALIZATION_FAILED;
    }
    KeepDriverLoaded();
    m_MainThread = std::this_thread::get_id();
    m_ContextGeneration = ++g_LastContextGeneration;
    // What the driver prepared belongs to the context it prepared it in.
    m_PreparedStates = 0;
    m_SampleTextures.clear();
    DecideCapabilities();
    CreateSpriteProgram();
    CreateBackBuffer();
    CreateSharedBuffers();
    m_VertexCache.assign(static_cast<std::size_t>(GetVertexCount()), CacheVertex{});
    m_TintedVertices.assign(m_VertexCache.size(), 1);
    m_WholeTexelVertices.assign(m_VertexCache.size(), 0);
    SetDefaultMatrices();
    SetInitialized(true);
    return RENDERERROR_NONE;
}

void RendererOpenGL::DecideCapabilities()
{
    auto const* const extensions = reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS));
    int const major = GLMajorVersion();

    bool const rectangles = HasExtension(extensions, "GL_ARB_texture_rectangle") ||
                            HasExtension(extensions, "GL_EXT_texture_rectangle") ||
                            HasExtension(extensions, "GL_NV_texture_rectangle");
    SetSquareTextures(!rectangles);
    if (!rectangles)
        Platform::OutputDebugString("OpenGL offers no rectangle textures: pictures will not show.\n",
                                    "RendererOpenGL");
    SetSeparateBlendEquation(major >= 2 || HasExtension(extensions, "GL_EXT_blend_equation_separate"));
    m_FramebufferObjects = major >= 3 || HasExtension(extensions, "GL_ARB_framebuffer_object");
}

void RendererOpenGL::CreateSpriteProgram()
{
    // Names from an earlier Initialize belong to the context that one took.
    m_TintedProgram = m_PlainProgram = 0;
    glUseProgram(0);
    m_ProgramInUse = 0;
    // Texel coordinates need rectangle textures; without them nothing textured shows anyway.
    if (GLMajorVersion() < 2 || RequiresSquareTextures())
        return;
    m_TintedProgram = BuildProgram(TINTED_VERTEX_SHADER, TINTED_FRAGMENT_SHADER);
    m_PlainProgram = BuildProgram(PLAIN_VERTEX_SHADER, PLAIN_FRAGMENT_SHADER);
    if (m_TintedProgram == 0 || m_PlainProgram == 0) {
        Platform::OutputDebugString("Textured slices are drawn by the fixed-function pipeline.\n",
                                    "RendererOpenGL");
        DeleteSpriteProgram();
    }
}

void RendererOpenGL::DeleteSpriteProgram()
{
    UseProgram(0);
    for (unsigned int* const program : {&m_TintedProgram, &m_PlainProgram}) {
        if (*program != 0)
            glDeleteProgram(*program);
        *program = 0;
    }
}

void RendererOpenGL::UseProgram(unsigned int program)
{
    if (program == m_ProgramInUse)
        return;
    glUseProgram(program);
    m_ProgramInUse = program;
}

bool RendererOpenGL::IsTinted(VertexBufferSlice const& slice) const
{
    if (slice.firstVertex < 0 || slice.vertexCount <= 0 ||
        static_cast<std::size_t>(slice.firstVertex + slice.vertexCount) > m_TintedVertices.size())
        return true;
    return std::memchr(m_TintedVertices.data() + slice.firstVertex, 1,
                       static_cast<std::size_t>(slice.vertexCount)) != nullptr;
}

bool RendererOpenGL::IsOnWholeTexels(VertexBufferSlice const& slice) const
{
    if (slice.firstVertex < 0 || slice.vertexCount <= 0 ||
        static_cast<std::size_t>(slice.firstVertex + slice.vertexCount) >
            m_WholeTexelVertices.size())
        return false;
    return std::memchr(m_WholeTexelVertices.data() + slice.firstVertex, 0,
                       static_cast<std::size_t>(slice.vertexCount)) == nullptr;
}

void RendererOpenGL::TurnTexture(int height)
{
    if (height == m_TurnedHeight)
        return;
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    if (height != 0) {
        // t becomes height - t.
        glTranslatef(0.0f, static_cast<float>(height), 0.0f);
        glScalef(1.0f, -1.0f, 1.0f);
    }
    glMatrixMode(GL_MODELVIEW);
    m_TurnedHeight = height;
}

void RendererOpenGL::SetCustomMatrices(float width, float height)
{
    m_CustomMatrices = true;
    m_CustomSize = Point_t<float>(width, height);
}

void RendererOpenGL::CreateBackBuffer()
{
    int const width = m_Window.IsNull() ? 0 : m_Window->GetWidth();
    int const height = m_Window.IsNull() ? 0 : m_Window->GetHeight();
    SetBackBuffer(new BufferOpenGL(width, height));
}

void RendererOpenGL::BeginScene()
{
    if (!m_Window.IsNull())
        m_Window->MakeContextCurrent();
    DeletePendingTextures();
    // A render target's own drawing (pixels as background) runs before the slices.
    UseProgram(0);

    glShadeModel(GL_SMOOTH);
    glDisable(GL_POLYGON_SMOOTH);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);

    if (m_CustomMatrices) {
        m_ViewportSize = m_CustomSize;
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, static_cast<GLsizei>(m_ViewportSize.x),
                   static_cast<GLsizei>(m_ViewportSize.y));
    } else {
        iRenderTarget const* const backBuffer = GetBackBuffer();
        m_ViewportSize = backBuffer ? Point_t<float>(static_cast<float>(backBuffer->GetWidth()),
                                                     static_cast<float>(backBuffer->GetHeight()))
                                    : Point_t<float>(0.0f, 0.0f);
        PlaceWindowViewport(static_cast<int>(m_ViewportSize.x), static_cast<int>(m_ViewportSize.y));
    }

    double const width = static_cast<int>(m_ViewportSize.x);
    double const height = static_cast<int>(m_ViewportSize.y);
    glMatrixMode(GL_TEXTURE);
    glLoadIdentity();
    m_TurnedHeight = 0;
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0.0, width, 0.0, height, -1.0, 1.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushMatrix();
    // y down, and whole coordinates on pixel centres.
    glScalef(1.0f, -1.0f, 1.0f);
    glTranslatef(0.5f, 0.5f - static_cast<float>(height), 0.0f);

    if (!m_VertexCache.empty()) {
        CacheVertex const* const cache = m_VertexCache.data();
        glVertexPointer(2, GL_FLOAT, sizeof(CacheVertex), &cache->x);
        glColorPointer(4, GL_FLOAT, sizeof(CacheVertex), &cache->red);
        glTexCoordPointer(2, GL_FLOAT, sizeof(CacheVertex), &cache->s);
    }
}

void RendererOpenGL::PlaceWindowViewport(int width, int height)
{
    Rectangle_t<int> area(0, 0, width, height);
    if (!m_Window.IsNull())
        area = m_Window->GetViewport();
    glDisable(GL_SCISSOR_TEST);
    // Letterboxed: the bars are black, and nothing of the game (its clears
    // included) reaches them. The area is centred, so its bottom margin,
    // from which OpenGL counts, is its top margin.
    if (area.x > 0 || area.y > 0) {
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glScissor(area.x, area.y, area.width, area.height);
        glEnable(GL_SCISSOR_TEST);
    }
    glViewport(area.x, area.y, area.width, area.height);
}

bool RendererOpenGL::EndScene()
{
    // Nothing outside the slices of a scene draws with a program.
    UseProgram(0);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    return true;
}

void RendererOpenGL::Flip()
{
    if (!m_Window.IsNull())
        m_Window->SwapBuffers();
}

void RendererOpenGL::SetRenderBlendMode(eBlendMode mode)
{
    if (!m_UseAlphaBlend) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    BlendState state;
    // Modes that keep the previous draw's function leave the device as it is.
    if (!state.Apply(mode, HasSeparateBlendEquation()))
        return;
    if (state.colorSource == state.alphaSource && state.colorDest == state.alphaDest)
        glBlendFunc(ToGL(state.colorSource), ToGL(state.colorDest));
    else
        glBlendFuncSeparate(ToGL(state.colorSource), ToGL(state.colorDest), ToGL(state.alphaSource),
                            ToGL(state.alphaDest));
    if (state.colorEquation == state.alphaEquation)
        glBlendEquation(ToGL(state.colorEquation));
    else
        glBlendEquationSeparate(ToGL(state.colorEquation), ToGL(state.alphaEquation));
}

void RendererOpenGL::SetRenderTarget(iRenderTarget* target)
{
    if (!target)
        target = GetBackBuffer();
    if (target == GetCurrentRenderTarget())
        return;
    Renderer::SetRenderTarget(target);
}

void RendererOpenGL::SetImage(ImageData* data)
{
    if (data == GetCurrentImage())
        return;
    if (data)
        data->UpdateTime();
    Renderer::SetImage(data);
}

void RendererOpenGL::Clear(Color const& color)
{
    glClearColor(color.GetRed(), color.GetGreen(), color.GetBlue(), color.GetAlpha());
    glClear(GL_COLOR_BUFFER_BIT);
}

void RendererOpenGL::RenderVertexBufferSlice(VertexBufferSlice const& slice)
{
    if (slice.kind == VertexBufferSlice::KIND_CLEAR) {
        Clear(slice.clearColor);
        return;
    }
    SetRenderUseAlphaBlend(slice.alphaBlend);
    SetRenderBlendMode(slice.blendMode);
    bool const triangles = slice.kind == VertexBufferSlice::KIND_TRIANGLES && slice.texture;
    SetUpTexturing(slice.texture, !triangles || IsTinted(slice),
                   triangles && m_WholeTexelSampling && IsOnWholeTexels(slice));
    if (slice.kind == VertexBufferSlice::KIND_TRIANGLES)
        DrawTriangles(slice);
    else if (slice.kind == VertexBufferSlice::KIND_LINES)
        DrawLines(slice);
}

void RendererOpenGL::SetUpTexturing(ImageData* data, bool tinted, bool nearest)
{
    auto* const texture = data ? CheckCast<ImageDataOpenGL>(data) : nullptr;
    m_Texturing = texture != nullptr;
    bool const program = m_Texturing && !texture->IsMaskOnly() && m_TintedProgram != 0 &&
                         m_SpriteProgramEnabled;
    UseProgram(program ? (tinted ? m_TintedProgram : m_PlainProgram) : 0);
    if (!m_Texturing) {
        glDisable(m_TextureTarget);
        return;
    }
    glEnable(m_TextureTarget);
    texture->BindTexture();
    TurnTexture(texture->IsTextureFlipped() ? texture->GetTextureHeight() : 0);
    texture->SetNearestFiltering(nearest);
    if (program)
        return;
    if (texture->IsMaskOnly()) {
        // The colour is the vertices' alone; the picture gives only its alpha.
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_REPLACE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_RGB, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE0_ALPHA, GL_TEXTURE);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA);
        glTexEnvi(GL_TEXTURE_ENV, GL_SOURCE1_ALPHA, GL_PRIMARY_COLOR);
        glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_ALPHA, GL_SRC_ALPHA);
    } else {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
}

void RendererOpenGL::DrawTriangles(VertexBufferSlice const& slice)
{
    SetImage(slice.texture);
    if (slice.vertexCount <= 0 || slice.firstVertex < 0 ||
        slice.firstVertex + slice.vertexCount > GetCacheCapacity())
        return;
    if (slice.primitive == VertexBufferSlice::PRIMITIVE_LIST) {
        auto const* const indexBuffer = CheckCast<IndexBufferOpenGL>(slice.indexBuffer);
        if (!indexBuffer || slice.indexCount <= 0 || slice.firstIndex < 0 ||
            static_cast<unsigned int>(slice.firstIndex + slice.indexCount) >
                indexBuffer->GetIndexCount())
            return;
        ++m_DrawCalls;
        std::uint16_t const* const indices = indexBuffer->GetIndices() + slice.firstIndex;
        if (m_QuadDrawing && IsFannedQuads(indices, slice.firstVertex, slice.vertexCount, slice.indexCount)) {
            // The same two triangles a quad, in the same order; the software
            // rasteriser fills a quad that is a rectangle as one, without edge tests.
            glDrawArrays(GL_QUADS, slice.firstVertex, slice.vertexCount);
            return;
        }
        glDrawRangeElements(GL_TRIANGLES, static_cast<GLuint>(slice.firstVertex),
                            static_cast<GLuint>(slice.firstVertex + slice.vertexCount - 1),
                            slice.indexCount, GL_UNSIGNED_SHORT, indices);
    } else if (slice.primitive == VertexBufferSlice::PRIMITIVE_STRIP ||
               slice.primitive == VertexBufferSlice::PRIMITIVE_FAN) {
        ++m_DrawCalls;
        glDrawArrays(slice.primitive == VertexBufferSlice::PRIMITIVE_STRIP ? GL_TRIANGLE_STRIP
                                                                           : GL_TRIANGLE_FAN,
                     slice.firstVertex, slice.vertexCount);
    }
}

void RendererOpenGL::DrawLines(VertexBufferSlice const& slice)
{
    SetImage(nullptr);
    GLenum mode = GL_LINES;
    if (slice.primitive == VertexBufferSlice::PRIMITIVE_STRIP)
        mode = GL_LINE_STRIP;
    else if (slice.primitive != VertexBufferSlice::PRIMITIVE_LIST)
        return;
    auto const* const vertexBuffer = CheckCast<VertexBufferOpenGL>(slice.vertexBuffer);
    if (!vertexBuffer || slice.vertexCount <= 0 || slice.firstVertex < 0 ||
        static_cast<unsigned int>(slice.firstVertex + slice.vertexCount) >
            vertexBuffer->GetVertexCount())
        return;
    std::array<float, 256> const& toFloat = ByteToFloat();
    Vertex const* const vertices = vertexBuffer->GetVertices() + slice.firstVertex;
    ++m_DrawCalls;
    glBegin(mode);
    for (int i = 0; i < slice.vertexCount; ++i) {
        Vertex const& v = vertices[i];
        glColor4f(toFloat[(v.color >> 16) & 0xFFu], toFloat[(v.color >> 8) & 0xFFu],
                  toFloat[v.color & 0xFFu], toFloat[v.color >> 24]);
        glVertex2f(v.x, v.y);
    }
    glEnd();
}

ImageData* RendererOpenGL::CreateImageDataManaged(int width, int height)
{
    if (!CheckMaxTextureSize(width, height, false))
        return nullptr;
    int textureWidth = width;
    int textureHeight = height;
    GetRequiredWidthAndHeight(textureWidth, textureHeight);
    auto* const data = new ImageDataOpenGL(static_cast<unsigned int>(width),
                                           static_cast<unsigned int>(height),
                                           static_cast<unsigned int>(textureWidth),
                                           static_cast<unsigned int>(textureHeight), true);
    data->ClearPixelData();
    return data;
}

ImageData* RendererOpenGL::CreateImageDataUnmanaged(int width, int height, bool alpha)
{
    if (!CheckMaxTextureSize(width, height, true))
        return nullptr;
    int textureWidth = width;
    int textureHeight = height;
    GetRequiredWidthAndHeight(textureWidth, textureHeight);
    auto* const data = new ImageDataBufferOpenGL(width, height, textureWidth, textureHeight);
    data->SetAlpha(alpha);
    data->ClearPixelData();
    return static_cast<ImageData*>(data);
}

void RendererOpenGL::CacheSlice(VertexBufferSlice& slice, iRenderTarget const*)
{
    if (slice.kind != VertexBufferSlice::KIND_TRIANGLES || slice.vertexCount <= 0 ||
        slice.firstVertex < 0 || slice.firstVertex + slice.vertexCount > GetCacheCapacity())
        return;
    Vertex const* const vertices = slice.GetCurrentVertices();
    if (!vertices)
        return;
    ImageDataOpenGL const* const texture = AsOpenGLTexture(slice.texture);
    CacheVertex* const cache = m_VertexCache.data() + slice.firstVertex;
    std::uint8_t* const tinted = m_TintedVertices.data() + slice.firstVertex;
    std::uint8_t* const whole = m_WholeTexelVertices.data() + slice.firstVertex;
    // Nearly every slice is one quad: a fixed count lets the compiler unroll it.
    if (slice.vertexCount == 4)
        CacheVertices<4>(vertices, cache, tinted, whole, 4, texture);
    else
        CacheVertices<0>(vertices, cache, tinted, whole, slice.vertexCount, texture);
}

ImageDataOpenGL const* RendererOpenGL::AsOpenGLTexture(ImageData* data)
{
    if (!data)
        return nullptr;
    RTTI const& type = data->GetRTTI();
    if (&type != m_LastTextureType) {
        m_LastTextureType = &type;
        m_LastTextureTypeIsOpenGL = type.DerivesFrom(ImageDataOpenGL::rtti);
    }
    return m_LastTextureTypeIsOpenGL ? static_cast<ImageDataOpenGL const*>(data) : nullptr;
}

bool RendererOpenGL::PrepareDrawingStates(unsigned int budgetMs)
{
    if (m_PreparedStates >= DRAWING_STATE_COUNT)
        return true;
    if (!IsInitialized() || !IsMainThread() || !MakeSampleTextures())
        return false;
    unsigned int const start = Platform::GetMilliseconds();
    unsigned int const program = m_ProgramInUse;
    bool const alphaBlend = m_UseAlphaBlend;
    GLint framebuffer = 0;
    if (m_FramebufferObjects)
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    if (framebuffer != 0)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPushAttrib(GL_COLOR_BUFFER_BIT | GL_ENABLE_BIT | GL_TEXTURE_BIT);
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    CacheVertex const corners[NO_AREA_CORNERS] = {};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, sizeof(CacheVertex), &corners->x);
    glColorPointer(4, GL_FLOAT, sizeof(CacheVertex), &corners->red);
    glTexCoordPointer(2, GL_FLOAT, sizeof(CacheVertex), &corners->s);
    do {
        DrawInPreparedState(m_PreparedStates++);
    } while (m_PreparedStates < DRAWING_STATE_COUNT && Platform::GetMilliseconds() - start < budgetMs);
    glPopClientAttrib();
    glPopAttrib();
    UseProgram(program);
    m_UseAlphaBlend = alphaBlend;
    if (framebuffer != 0)
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    if (m_PreparedStates < DRAWING_STATE_COUNT)
        return false;
    m_SampleTextures.clear();
    return true;
}

bool RendererOpenGL::MakeSampleTextures()
{
    if (!m_SampleTextures.empty())
        return true;
    for (bool const maskOnly : {false, true}) {
        for (auto const& side : SAMPLE_SIDES) {
            SmartPtr<ImageData> const texture(CreateImageDataManaged(side[0], side[1]));
            if (texture.IsNull()) {
                m_SampleTextures.clear();
                return false;
            }
            texture->SetMaskOnly(maskOnly);
            m_SampleTextures.push_back(texture);
        }
    }
    return true;
}

void RendererOpenGL::DrawInPreparedState(int state)
{
    Blending const& blending = PREPARED_BLENDINGS[state % BLENDING_COUNT];
    SetRenderUseAlphaBlend(blending.blend);
    SetRenderBlendMode(blending.mode);
    // The blendings vary fastest; the first of each blending is the fill.
    int const sampled = state / BLENDING_COUNT - 1;
    if (sampled < 0) {
        SetUpTexturing(nullptr, true, false);
    } else {
        int const side = sampled % SAMPLE_SIDE_COUNT;
        auto const kind = static_cast<eSampleKind>(sampled / SAMPLE_SIDE_COUNT % SAMPLE_KIND_COUNT);
        bool const nearest = sampled / (SAMPLE_SIDE_COUNT * SAMPLE_KIND_COUNT) == 0;
        ImageData* const texture =
            m_SampleTextures[static_cast<std::size_t>(kind == SAMPLE_MASK ? SAMPLE_SIDE_COUNT + side : side)];
        SetUpTexturing(texture, kind == SAMPLE_TINTED, nearest);
    }
    glDrawRangeElements(GL_TRIANGLES, 0, NO_AREA_CORNERS - 1, static_cast<GLsizei>(std::size(NO_AREA_QUAD)),
                        GL_UNSIGNED_SHORT, NO_AREA_QUAD);
}

void RendererOpenGL::BeginImageTarget()
{
    if (EnsureImageFramebuffer())
        glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
}

void RendererOpenGL::EndImageTarget()
{
    if (m_Framebuffer != 0)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool RendererOpenGL::EnsureImageFramebuffer()
{
    if (m_Framebuffer != 0)
        return true;
    if (m_FramebufferFailed)
        return false;
    if (!m_FramebufferObjects) {
        m_FramebufferFailed = true;
        Platform::OutputDebugString(
            "OpenGL offers no frame buffer objects: images are drawn in the window's back buffer.\n",
            "RendererOpenGL");
        return false;
    }
    glGenFramebuffers(1, &m_Framebuffer);
    glGenRenderbuffers(1, &m_Renderbuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, m_Renderbuffer);
    // One area for every image: the largest texture fits, and images are drawn one at a time.
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, GetMaxTextureWidth(), GetMaxTextureHeight());
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, m_Framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_Renderbuffer);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &m_Framebuffer);
        glDeleteRenderbuffers(1, &m_Renderbuffer);
        m_Framebuffer = m_Renderbuffer = 0;
        m_FramebufferFailed = true;
        Platform::OutputDebugString(
            "The off-screen frame buffer is incomplete: images are drawn in the window's back buffer.\n",
            "RendererOpenGL");
        return false;
    }
    // Every render leaves the area transparent black; the first starts from it too.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return true;
}

void RendererOpenGL::DeletePendingTextures()
{
    std::vector<unsigned int> names;
    {
        std::lock_guard<std::mutex> const lock(m_PendingMutex);
        names.swap(m_PendingTextures);
    }
    if (names.empty())
        return;
    glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    CheckOpenGLError("glDeleteTextures failure");
}

} // namespace Orv2
