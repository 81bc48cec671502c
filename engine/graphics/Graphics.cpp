#include "engine/graphics/Graphics.h"

#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/iRenderTarget.h"
#include "engine/math/GameMath.h"
#include "engine/math/Region.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace Orv2 {

namespace {

// What a clipped image draw carries over from the drawn polygon, and a fill.
PointFlags const CARRY_COLOR_ALPHA_UV(POINT_COLOR | POINT_ALPHA | POINT_U | POINT_V);
PointFlags const CARRY_COLOR_ALPHA(POINT_COLOR | POINT_ALPHA);

bool IsWholeTexture(Rectangle_t<float> const& r)
{
    float const e = GameMath::SMALL_FLOAT;
    return std::fabs(r.x) <= e && std::fabs(r.y) <= e && std::fabs(r.width - 1.0f) <= e &&
           std::fabs(r.height - 1.0f) <= e;
}

void WriteTriangleVertex(Vertex& v, float x, float y, unsigned int color, float u, float tv)
{
    // Half a pixel back: the renderer's projection puts triangle edges on pixel borders.
    v.x = x - 0.5f;
    v.y = y - 0.5f;
    v.reserved = 0;
    v.color = color;
    v.u = u;
    v.v = tv;
}

/// Where the frame lies in its texture, and whether the polygon's texture
/// coordinates must be mapped into it (a part of the texture, or flipped).
bool GetTextureMapping(ImageFrame const& frame, bool flipped, Rectangle_t<float>& textureRect)
{
    textureRect = frame.GetTextureRect();
    if (ImageData const* const data = frame.GetImageData()) {
        textureRect.x *= data->GetUScale();
        textureRect.width *= data->GetUScale();
        textureRect.y *= data->GetVScale();
        textureRect.height *= data->GetVScale();
    }
    return flipped || !IsWholeTexture(textureRect);
}

/// PolygonPointF::TransformUV on bare coordinates, to the same bits.
void MapUV(float& u, float& v, Rectangle_t<float> const& r, bool flipU, bool flipV)
{
    if (flipU)
        u = 1.0f - u;
    if (flipV)
        v = 1.0f - v;
    u = r.x + r.width * u;
    v = r.y + r.height * v;
}

std::uint32_t BitsOf(float f)
{
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

/// Color == Color::White without a branch per channel: 1 has one encoding.
bool IsWhite(Color const& c)
{
    std::uint32_t const one = BitsOf(1.0f);
    return ((BitsOf(c.GetAlpha()) ^ one) | (BitsOf(c.GetRed()) ^ one) | (BitsOf(c.GetGreen()) ^ one) |
            (BitsOf(c.GetBlue()) ^ one)) == 0;
}

bool IsOnlyAMove(Matrix3x3 const& m)
{
    return m.m[0][0] == 1.0f && m.m[0][1] == 0.0f && m.m[1][0] == 0.0f && m.m[1][1] == 1.0f &&
           m.m[2][0] == 0.0f && m.m[2][1] == 0.0f && m.m[2][2] == 1.0f;
}

/// What DrawMoved writes for a moved polygon's points; hoisted out of the
/// loop. Without a tint the colour keeps its packed value from draw to draw.
struct MovedDraw {
    Point_t<float> move;
    Color const& color;
    unsigned int colorValue;
    bool tinted;
    bool mapUV;
    bool flipU;
    bool flipV;
    Rectangle_t<float> textureRect;
};

/// The bounds of the moved points, as the moved copy of the polygon would find them.
template <int Count>
Region_t<float> MovedBounds(PolygonPointF const* points, int n, Point_t<float> const& move)
{
    if (Count != 0)
        n = Count;
    Region_t<float> r = g_EmptyRegionF;
    for (int i = 0; i < n; ++i) {
        float const x = points[i].x + move.x;
        float const y = points[i].y + move.y;
        r.minX = x < r.minX ? x : r.minX;
        r.minY = y < r.minY ? y : r.minY;
        r.maxX = x > r.maxX ? x : r.maxX;
        r.maxY = y > r.maxY ? y : r.maxY;
    }
    return r;
}

/// The vertices of n moved points (Count of them when Count is not 0): a
/// fixed count lets the compiler unroll the quads nearly every draw is.
template <int Count>
void WriteMovedVertices(Vertex* vertices, PolygonPointF const* points, int n, MovedDraw const& d)
{
    if (Count != 0)
        n = Count;
    for (int i = 0; i < n; ++i) {
        PolygonPointF const& p = points[i];
        // A white point takes the colour as it is: a product by 1 changes no bit.
        unsigned int pointColor = d.colorValue;
        if (!IsWhite(p.color))
            pointColor = d.tinted ? (p.color * d.color).GetHexValue() : p.color.GetHexValue();
        float u = p.u;
        float v = p.v;
        if (d.mapUV)
            MapUV(u, v, d.textureRect, d.flipU, d.flipV);
        WriteTriangleVertex(vertices[i], p.x + d.move.x, p.y + d.move.y, pointColor, u, v);
    }
}

void WriteLineVertex(Vertex& v, Point_t<float> const& p, unsigned int color)
{
    v.x = p.x;
    v.y = p.y;
    v.reserved = 0;
    v.color = color;
    v.u = 0.0f;
    v.v = 0.0f;
}

} // namespace

Graphics::Graphics(iRenderTarget* target) : m_Target(target)
{
    m_Slices.resize(INITIAL_SLICE_COUNT);
}

Graphics::~Graphics()
{
    // A batch left open would keep the shared buffers locked for good. Its draws
    // are dropped: the target may already be gone.
    if (m_Batching) {
        m_SlicesUsed = 0;
        EndBatch();
    }
}

void Graphics::LeaveGraphicsStack()
{
    for (int i = g_GraphicsStack.size() - 1; i >= 0; --i) {
        if (g_GraphicsStack[i] == this) {
            g_GraphicsStack.erase(g_GraphicsStack.begin() + i, g_GraphicsStack.begin() + i + 1);
            return;
        }
    }
}

Interface* Graphics::QueryInterface(RTTI const& record)
{
    if (&record == &GraphicsSettings::rtti)
        return static_cast<GraphicsSettings*>(this);
    return nullptr;
}

iRenderTarget* Graphics::GetTarget() const
{
    if (m_Target)
        return m_Target;
    // Looked up each time: the renderer replaces its back buffer on a display change.
    Renderer const* const renderer = Renderer::g_Instance;
    return renderer ? renderer->GetBackBuffer() : nullptr;
}

bool Graphics::CreateDestPolyMatrix(Matrix3x3& m) const
{
    bool changed = false;
    if (!m_TransformationStack.empty()) {
        m = m_TransformationStack.back();
        changed = true;
    }
    if (GraphicsSettings::CreateDestPolyMatrix(m))
        changed = true;
    return changed;
}

void Graphics::ResetSettings()
{
    GraphicsSettings::ResetSettings();
    m_DestOffset = Point_t<float>(0.0f, 0.0f);
    m_SettingsReplaced = false;
}

void Graphics::SetSettings(GraphicsSettings const& s)
{
    GraphicsSettings::SetSettings(s);
    m_DestOffset = Point_t<float>(s.GetDestX(), s.GetDestY());
    m_SettingsReplaced = false;
}

void Graphics::ResetSettingsIfReplaced()
{
    // Otherwise an overlay or a selection drawn after a sprite would take on its transform.
    if (m_SettingsReplaced)
        ResetSettings();
}

void Graphics::SetColorAndAlpha(Color const& color)
{
    ResetSettingsIfReplaced();
    GraphicsSettings::SetColorAndAlpha(color);
}

void Graphics::SetAlpha(float alpha)
{
    ResetSettingsIfReplaced();
    GraphicsSettings::SetAlpha(alpha);
}

void Graphics::AddOffset(Point_t<float> const& offset)
{
    m_DestOffset.x += offset.x;
    m_DestOffset.y += offset.y;
    SetTransformationDirty();
}

void Graphics::SubOffset(Point_t<float> const& offset)
{
    m_DestOffset.x -= offset.x;
    m_DestOffset.y -= offset.y;
    SetTransformationDirty();
}

Color Graphics::GetFinalColor() const
{
    if (m_ColorStack.empty())
        return GetColor();
    return GetColor() * m_ColorStack.back();
}

void Graphics::PushColorAndAlpha(Color const& color)
{
    m_ColorStack.push_back(m_ColorStack.empty() ? color : m_ColorStack.back() * color);
}

void Graphics::PushColor(float r, float g, float b)
{
    if (m_ColorStack.empty()) {
        m_ColorStack.push_back(Color(r, g, b));
        return;
    }
    Color const& top = m_ColorStack.back();
    m_ColorStack.push_back(
        Color(top.GetAlpha(), top.GetRed() * r, top.GetGreen() * g, top.GetBlue() * b));
}

void Graphics::PushAlpha(float a)
{
    m_ColorStack.push_back(m_ColorStack.empty() ? Color(a) : m_ColorStack.back() * a);
}

void Graphics::PushTransformation(Matrix3x3 const& m)
{
    m_TransformationStack.push_back(m_TransformationStack.empty() ? m
                                                                  : m_TransformationStack.back() * m);
}

void Graphics::PushTranslation(float x, float y)
{
    Matrix3x3 translation(true);
    translation.MakeTranslationMatrix(x, y);
    PushTransformation(translation);
}

void Graphics::SetTransformation(Matrix3x3 const& m)
{
    m_TransformationStack.push_back(m);
}

void Graphics::PushClipPolygon(PolygonF const& p)
{
    PolygonF q(p);
    if (!m_TransformationStack.empty())
        q.Transform(m_TransformationStack.back());
    if (m_ClipStack.empty()) {
        m_ClipStack.push_back(q);
        return;
    }
    PolygonF const top(m_ClipStack.back());
    switch (top.GetClipState(q)) {
    case PolygonF::CLIP_INSIDE:
        m_ClipStack.push_back(q);
        break;
    case PolygonF::CLIP_CONTAINS_THIS:
        m_ClipStack.push_back(top);
        break;
    case PolygonF::CLIP_OVERLAP: {
        PolygonF intersection;
        top.Intersect(q, intersection, PointFlags());
        m_ClipStack.push_back(intersection);
        break;
    }
    default:
        m_ClipStack.push_back(PolygonF());
        break;
    }
}

bool Graphics::BeginBatch()
{
    m_Batching = true;
    Renderer* const renderer = Renderer::g_Instance;
    if (g_GraphicsStack.empty() && renderer) {
        renderer->LockVertexBuffer(true);
        renderer->LockIndexBuffer(true);
    }
    m_SlicesUsed = 0;
    g_GraphicsStack.push_back(this);
    if (m_Target)
        m_HeldTarget = m_Target->QueryBaseObject();
    if (iRenderTarget const* const target = GetTarget()) {
        Point_t<int> const& offset = target->GetOffset();
        m_VisibleRect.SetBounds(static_cast<float>(-offset.x), static_cast<float>(-offset.y),
                                static_cast<float>(target->GetWidth()),
                                static_cast<float>(target->GetHeight()));
    } else {
        m_VisibleRect.SetBounds(0.0f, 0.0f, 0.0f, 0.0f);
    }
    return true;
}

bool Graphics::EndBatch()
{
    // An unbalanced end would unlock the buffers under an enclosing batch.
    if (!m_Batching)
        return false;
    m_Batching = false;
    Renderer* const renderer = Renderer::g_Instance;
    if (renderer) {
        renderer->UnlockVertexBuffer();
        renderer->UnlockIndexBuffer();
    }

    bool drew = false;
    bool result = false;
    iRenderTarget* const target = GetTarget();
    if (renderer && m_SlicesUsed > 0 && target && target->IsRenderTargetValid()) {
        drew = true;
        renderer->SetRenderTarget(target);
        renderer->BeginScene();
        target->Begin();
        DoDrawOperations();
        result = renderer->EndScene();
        if (result)
            target->End();
    }
    m_SlicesUsed = 0;
    // Normally the top entry; a batch ended out of order must not take another's.
    LeaveGraphicsStack();

    if (renderer) {
        if (g_GraphicsStack.empty()) {
            renderer->SetRenderTarget(renderer->GetBackBuffer());
        } else {
            // The enclosing batch's vertices stay in place unless its scene was lost.
            bool const discard = drew && !result;
            renderer->LockVertexBuffer(discard);
            renderer->LockIndexBuffer(discard);
        }
    }
    // Last: a picture that goes with its hold may be the current target or texture.
    m_HeldTextures.clear();
    m_HeldTarget = nullptr;
    return result;
}

void Graphics::DoDrawOperations()
{
    Renderer* const renderer = Renderer::g_Instance;
    if (!renderer)
        return;
    unsigned int i = 0;
    while (i < m_SlicesUsed) {
        VertexBufferSlice& slice = m_Slices[static_cast<int>(i)];
        unsigned int next = i + 1;
        while (next < m_SlicesUsed && slice.IsBatchableWith(m_Slices[static_cast<int>(next)])) {
            VertexBufferSlice const& merged = m_Slices[static_cast<int>(next)];
            slice.vertexCount += merged.vertexCount;
            slice.indexCount += merged.indexCount;
            ++next;
        }
        renderer->RenderVertexBufferSlice(slice);
        i = next;
    }
}

VertexBufferSlice* Graphics::TakeSlice(unsigned int vertices, unsigned int indices)
{
    if (m_SlicesUsed >= static_cast<unsigned int>(m_Slices.size()))
        m_Slices.resize(m_Slices.size() + SLICE_GROWTH);
    VertexBufferSlice& slice = m_Slices[static_cast<int>(m_SlicesUsed)];
    Renderer const* const renderer = Renderer::g_Instance;
    VertexBuffer* const vertexBuffer = renderer ? renderer->GetVertexBuffer() : nullptr;
    IndexBuffer* const indexBuffer = renderer ? renderer->GetIndexBuffer() : nullptr;
    if (slice.Reserve(vertexBuffer, indexBuffer, vertices, indices))
        ++m_SlicesUsed;
    return &slice;
}

// Inlined into the draws: for a sprite that continues the last slice the call
// and its saved registers would cost about as much as the work.
[[gnu::always_inline]] inline VertexBufferSlice*
Graphics::TakeTriangleSlice(unsigned int count, ImageFrame* frame, bool alphaBlend,
                            Vertex*& vertices, std::uint16_t*& indices)
{
    ImageData* const texture = frame ? frame->GetImageData() : nullptr;
    unsigned int const indexCount = 3 * (count - 2);
    // A draw that the merge would join to the previous slice joins it at once.
    if (m_SlicesUsed > 0) {
        VertexBufferSlice& last = m_Slices[static_cast<int>(m_SlicesUsed - 1)];
        Renderer const* const renderer = Renderer::g_Instance;
        if (last.kind == VertexBufferSlice::KIND_TRIANGLES &&
            last.primitive == VertexBufferSlice::PRIMITIVE_LIST && last.texture == texture &&
            last.blendMode == GetBlendMode() && last.alphaBlend == alphaBlend && renderer &&
            last.vertexBuffer == renderer->GetVertexBuffer() && last.Extend(count, indexCount)) {
            VertexBufferSlice& added = m_AddedToLastSlice;
            added.kind = last.kind;
            added.primitive = last.primitive;
            added.texture = texture;
            added.blendMode = last.blendMode;
            added.alphaBlend = alphaBlend;
            added.vertexBuffer = last.vertexBuffer;
            added.indexBuffer = last.indexBuffer;
            added.firstVertex = last.firstVertex + last.vertexCount - static_cast<int>(count);
            added.vertexCount = static_cast<int>(count);
            added.firstIndex = last.firstIndex + last.indexCount - static_cast<int>(indexCount);
            added.indexCount = static_cast<int>(indexCount);
            vertices = added.GetCurrentVertices();
            indices = added.GetCurrentIndices();
            return vertices && indices ? &added : nullptr;
        }
    }
    VertexBufferSlice* const slice = TakeSlice(count, indexCount);
    if (!slice->vertexBuffer || !slice->indexBuffer)
        return nullptr;
    HoldTexture(texture);
    slice->texture = texture;
    slice->blendMode = GetBlendMode();
    slice->alphaBlend = alphaBlend;
    slice->kind = VertexBufferSlice::KIND_TRIANGLES;
    slice->primitive = VertexBufferSlice::PRIMITIVE_LIST;
    vertices = slice->GetCurrentVertices();
    indices = slice->GetCurrentIndices();
    if (!vertices || !indices)
        return nullptr;
    return slice;
}

void Graphics::FinishTriangleSlice(VertexBufferSlice& slice, std::uint16_t* indices)
{
    Renderer* const renderer = Renderer::g_Instance;
    renderer->CacheSlice(slice, GetTarget());
    if (renderer->IsSurfaceLost())
        return;

    auto const first = static_cast<std::uint16_t>(slice.firstVertex);
    auto const count = static_cast<unsigned int>(slice.vertexCount);
    if (count == 4) {
        // Nearly every draw is a quad: its two triangles without the loop.
        std::uint16_t const quad[6] = {first, static_cast<std::uint16_t>(first + 1),
                                       static_cast<std::uint16_t>(first + 2), first,
                                       static_cast<std::uint16_t>(first + 2),
                                       static_cast<std::uint16_t>(first + 3)};
        std::memcpy(indices, quad, sizeof quad);
        return;
    }
    for (unsigned int k = 0; k + 2 < count; ++k) {
        indices[3 * k] = first;
        indices[3 * k + 1] = static_cast<std::uint16_t>(first + k + 1);
        indices[3 * k + 2] = static_cast<std::uint16_t>(first + k + 2);
    }
}

void Graphics::AddDrawOperation(PolygonF const& polygon, ImageFrame* frame, bool alphaBlend)
{
    int const n = polygon.GetPointCount();
    if (n < 3)
        return;
    Vertex* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    VertexBufferSlice* const slice =
        TakeTriangleSlice(static_cast<unsigned int>(n), frame, alphaBlend, vertices, indices);
    if (!slice)
        return;
    OrvVector<PolygonPointF> const& points = polygon.GetPoints();
    for (int i = 0; i < n; ++i) {
        PolygonPointF const& p = points[i];
        WriteTriangleVertex(vertices[i], p.x, p.y, p.color.GetHexValue(), p.u, p.v);
    }
    FinishTriangleSlice(*slice, indices);
}

int Graphics::GetClipStateOf(PolygonF const& p) const
{
    return m_ClipStack.empty() ? PolygonF::CLIP_INSIDE : m_ClipStack.back().GetClipState(p);
}

void Graphics::AddClippedDrawOperation(int clipState, ImageFrame* frame, bool alphaBlend,
                                       PointFlags carried)
{
    switch (clipState) {
    case PolygonF::CLIP_INSIDE:
        AddDrawOperation(m_DestPolygon, frame, alphaBlend);
        break;
    case PolygonF::CLIP_OVERLAP:
        m_ClippedPolygon = PolygonF();
        m_ClipStack.back().Intersect(m_DestPolygon, m_ClippedPolygon, carried);
        AddDrawOperation(m_ClippedPolygon, frame, alphaBlend);
        break;
    case PolygonF::CLIP_CONTAINS_THIS:
        // The clip lies wholly inside: the clip itself is drawn, dressed as the polygon.
        m_ClippedPolygon = m_ClipStack.back();
        m_DestPolygon.InterpolatePointsOf(m_ClippedPolygon, carried);
        AddDrawOperation(m_ClippedPolygon, frame, alphaBlend);
        break;
    default:
        break;
    }
}

bool Graphics::UsesAlphaBlending(Color const& color, ImageFrame const* frame) const
{
    bool const translucent = color.GetAlpha() < 1.0f;
    switch (GetBlendMode()) {
    case BLENDMODE_REPLACE_OPAQUE:
        return translucent;
    case BLENDMODE_ALPHA:
    case BLENDMODE_REPLACE: {
        ImageData const* const data = frame ? frame->GetImageData() : nullptr;
        return (data && data->HasAlpha()) || translucent;
    }
    default:
        return GetUseAlphaChannel() || translucent;
    }
}

// Inlined into Draw, its only caller, which every sprite goes through.
[[gnu::always_inline]] inline bool Graphics::GetOnlyMove(Point_t<float>& move, bool& moved) const
{
    if (!m_ClipStack.empty() || !IsOnlyMoved())
        return false;
    move = Point_t<float>(0.0f, 0.0f);
    moved = false;
    if (!m_TransformationStack.empty()) {
        Matrix3x3 const& top = m_TransformationStack.back();
        if (!IsOnlyAMove(top))
            return false;
        move = Point_t<float>(top.m[0][2], top.m[1][2]);
        moved = true;
    }
    if (AppendDestMove(move, m_DestOffset))
        moved = true;
    return true;
}

void Graphics::Draw()
{
    if (GetUseColorToFillPolygon()) {
        FillPolygon();
        return;
    }
    Color const color = GetFinalColor();
    ImageFrame* const frame = GetImageFrame();
    if (color.GetAlpha() == 0.0f || !GetPolygon() || !frame)
        return;
    Point_t<float> move(0.0f, 0.0f);
    bool moved = false;
    if (GetOnlyMove(move, moved)) {
        DrawMoved(move, moved, color, *frame);
        return;
    }
    CreateDestPolygon(m_DestPolygon);
    if (!m_VisibleRect.Intersects(m_DestPolygon.GetBoundingRect()))
        return;
    int const clipState = GetClipStateOf(m_DestPolygon);
    if (clipState == PolygonF::CLIP_APART)
        return;

    Rectangle_t<float> textureRect;
    if (GetTextureMapping(*frame, GetFlips().GetValue() != 0, textureRect))
        m_DestPolygon.TransformUV(textureRect.x, textureRect.y, textureRect.width,
                                  textureRect.height, IsFlipImageHorizontal(),
                                  IsFlipImageVertical());
    m_DestPolygon.MultiplyColorAndAlpha(color);
    AddClippedDrawOperation(clipState, frame, UsesAlphaBlending(color, frame), CARRY_COLOR_ALPHA_UV);
}

// Inlined into Draw, its only caller.
[[gnu::always_inline]] inline void Graphics::DrawMoved(Point_t<float> const& move, bool moved,
                                                      Color const& color, ImageFrame& frame)
{
    PolygonF const& polygon = *GetPolygon();
    int const n = polygon.GetPointCount();
    if (n < 3)
        return;
    PolygonPointF const* const points = polygon.GetPoints().begin();
    bool const quad = n == 4;
    if (moved) {
        Region_t<float> const r =
            quad ? MovedBounds<4>(points, n, move) : MovedBounds<0>(points, n, move);
        if (!m_VisibleRect.Intersects(r.minX, r.minY, r.maxX - r.minX, r.maxY - r.minY))
            return;
    } else if (!m_VisibleRect.Intersects(polygon.GetBoundingRect())) {
        // Unmoved, a copy keeps the polygon's own bounds, which need not be its points'.
        return;
    }

    Vertex* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    VertexBufferSlice* const slice = TakeTriangleSlice(
        static_cast<unsigned int>(n), &frame, UsesAlphaBlending(color, &frame), vertices, indices);
    if (!slice)
        return;
    MovedDraw d{move, color, 0u, !IsWhite(color), false, IsFlipImageHorizontal(),
                IsFlipImageVertical(), Rectangle_t<float>()};
    d.mapUV = GetTextureMapping(frame, GetFlips().GetValue() != 0, d.textureRect);
    d.colorValue = m_ColorStack.empty() ? GetColor().GetHexValue() : color.GetHexValue();
    if (quad)
        WriteMovedVertices<4>(vertices, points, n, d);
    else
        WriteMovedVertices<0>(vertices, points, n, d);
    FinishTriangleSlice(*slice, indices);
}

void Graphics::Draw(float x, float y)
{
    Point_t<float> const offset(x, y);
    AddOffset(offset);
    Draw();
    SubOffset(offset);
}

void Graphics::FillPolygon()
{
    PolygonF const* const polygon = GetPolygon();
    if (!polygon || polygon->GetPointCount() < 3)
        return;
    CreateDestPolygon(m_DestPolygon);
    int const clipState = GetClipStateOf(m_DestPolygon);
    if (clipState == PolygonF::CLIP_APART)
        return;
    m_DestPolygon.MultiplyColorAndAlpha(GetFinalColor());
    AddClippedDrawOperation(clipState, nullptr, true, CARRY_COLOR_ALPHA);
}

void Graphics::FillRect(Rectangle_t<float> const& rect)
{
    ResetSettingsIfReplaced();
    m_DestPolygon.ResetToRect(rect);
    Matrix3x3 m(Matrix3x3::IdentityMatrix);
    if (CreateDestPolyMatrix(m))
        m_DestPolygon.Transform(m);
    int const clipState = GetClipStateOf(m_DestPolygon);
    if (clipState == PolygonF::CLIP_APART)
        return;
    m_DestPolygon.SetColorAndAlpha(GetFinalColor());
    AddClippedDrawOperation(clipState, nullptr, true, CARRY_COLOR_ALPHA);
}

void Graphics::Fill()
{
    FillRect(m_VisibleRect);
}

Vertex* Graphics::TakeLineVertices(unsigned int count, VertexBufferSlice::ePrimitive primitive)
{
    VertexBufferSlice* const slice = TakeSlice(count, 0);
    if (!slice->vertexBuffer)
        return nullptr;
    slice->kind = VertexBufferSlice::KIND_LINES;
    slice->primitive = primitive;
    slice->texture = nullptr;
    slice->blendMode = GetBlendMode();
    slice->alphaBlend = true; // lines always blend, whatever the image settings say
    return slice->GetCurrentVertices();
}

void Graphics::DrawPolygon(bool contract)
{
    PolygonF const* const polygon = GetPolygon();
    if (!polygon || polygon->GetPointCount() <= 2)
        return;
    CreateDestPolygon(m_DestPolygon);
    if (contract)
        GameMath::ContractInnerPolygon(m_DestPolygon);
    int const lines = m_DestPolygon.GetLineCount();
    Vertex* const vertices =
        TakeLineVertices(static_cast<unsigned int>(lines + 1), VertexBufferSlice::PRIMITIVE_STRIP);
    if (!vertices)
        return;
    unsigned int const color = GetFinalColor().GetHexValue();
    for (int i = 0; i <= lines; ++i)
        WriteLineVertex(vertices[i], m_DestPolygon.Get(i), color);
}

void Graphics::DrawLine(float x1, float y1, float x2, float y2)
{
    Point_t<float> from(x1, y1);
    Point_t<float> to(x2, y2);
    Matrix3x3 m(Matrix3x3::IdentityMatrix);
    if (CreateDestPolyMatrix(m)) {
        PolygonPointF::Transform(from, m);
        PolygonPointF::Transform(to, m);
    }
    Vertex* const vertices = TakeLineVertices(2, VertexBufferSlice::PRIMITIVE_LIST);
    if (!vertices)
        return;
    unsigned int const color = GetFinalColor().GetHexValue();
    WriteLineVertex(vertices[0], from, color);
    WriteLineVertex(vertices[1], to, color);
}

void Graphics::Clear()
{
    ResetSettingsIfReplaced();
    VertexBufferSlice* const slice = TakeSlice(0, 0);
    slice->kind = VertexBufferSlice::KIND_CLEAR;
    slice->clearColor = GetFinalColor();
}

} // namespace Orv2
