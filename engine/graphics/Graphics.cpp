#include "engine/graphics/Graphics.h"

#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Vertex.h"
#include "engine/graphics/iRenderTarget.h"
#include "engine/math/GameMath.h"

#include <cmath>
#include <cstdint>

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
}

void Graphics::SetSettings(GraphicsSettings const& s)
{
    GraphicsSettings::SetSettings(s);
    m_DestOffset = Point_t<float>(s.GetDestX(), s.GetDestY());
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

void Graphics::AddDrawOperation(PolygonF const& polygon, ImageFrame* frame, bool alphaBlend)
{
    int const n = polygon.GetPointCount();
    if (n < 3)
        return;
    auto const count = static_cast<unsigned int>(n);
    VertexBufferSlice* const slice = TakeSlice(count, 3 * (count - 2));
    if (!slice->vertexBuffer || !slice->indexBuffer)
        return;
    slice->texture = frame ? frame->GetImageData() : nullptr;
    slice->blendMode = GetBlendMode();
    slice->alphaBlend = alphaBlend;
    slice->kind = VertexBufferSlice::KIND_TRIANGLES;
    slice->primitive = VertexBufferSlice::PRIMITIVE_LIST;

    Vertex* const vertices = slice->GetCurrentVertices();
    std::uint16_t* const indices = slice->GetCurrentIndices();
    if (!vertices || !indices)
        return;
    OrvVector<PolygonPointF> const& points = polygon.GetPoints();
    for (int i = 0; i < n; ++i) {
        PolygonPointF const& p = points[i];
        Vertex& v = vertices[i];
        // Half a pixel back: the renderer's projection puts triangle edges on pixel borders.
        v.x = p.x - 0.5f;
        v.y = p.y - 0.5f;
        v.reserved = 0;
        v.color = p.color.GetHexValue();
        v.u = p.u;
        v.v = p.v;
    }

    Renderer* const renderer = Renderer::g_Instance;
    renderer->CacheSlice(*slice, GetTarget());
    if (renderer->IsSurfaceLost())
        return;

    auto const first = static_cast<std::uint16_t>(slice->firstVertex);
    for (unsigned int k = 0; k + 2 < count; ++k) {
        indices[3 * k] = first;
        indices[3 * k + 1] = static_cast<std::uint16_t>(first + k + 1);
        indices[3 * k + 2] = static_cast<std::uint16_t>(first + k + 2);
    }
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
    CreateDestPolygon(m_DestPolygon);
    if (!m_VisibleRect.Intersects(m_DestPolygon.GetBoundingRect()))
        return;
    int const clipState = GetClipStateOf(m_DestPolygon);
    if (clipState == PolygonF::CLIP_APART)
        return;

    Rectangle_t<float> textureRect = frame->GetTextureRect();
    if (ImageData const* const data = frame->GetImageData()) {
        textureRect.x *= data->GetUScale();
        textureRect.width *= data->GetUScale();
        textureRect.y *= data->GetVScale();
        textureRect.height *= data->GetVScale();
    }
    if (GetFlips().GetValue() != 0 || !IsWholeTexture(textureRect))
        m_DestPolygon.TransformUV(textureRect.x, textureRect.y, textureRect.width,
                                  textureRect.height, IsFlipImageHorizontal(),
                                  IsFlipImageVertical());
    m_DestPolygon.MultiplyColorAndAlpha(color);
    AddClippedDrawOperation(clipState, frame, UsesAlphaBlending(color, frame), CARRY_COLOR_ALPHA_UV);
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
    VertexBufferSlice* const slice = TakeSlice(0, 0);
    slice->kind = VertexBufferSlice::KIND_CLEAR;
    slice->clearColor = GetFinalColor();
}

} // namespace Orv2
