/*
 * Draws through graphics contexts onto a renderer double and checks the slices it is handed and
 * the vertices and indices written for them. Between BeginBatch and EndBatch, draws append to
 * vertex and index buffers shared by the contexts, and ending the batch passes the collected
 * slices to the renderer, which copies them. The tests therefore look at slices after EndBatch and
 * read vertices back from the buffers before another batch overwrites them. Open batches stand on
 * a static stack, so a nested batch continues behind the vertices of the enclosing one, and the
 * fixture must leave that stack empty.
 */
#include "engine/graphics/Graphics.h"

#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/IndexBufferOpenGL.h"
#include "engine/graphics/VertexBufferOpenGL.h"
#include "GraphicsTestDoubles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Orv2;
using GraphicsTest::MemoryImageData;
using GraphicsTest::NullTarget;

namespace {

/// Writes down every slice it is asked to draw, as it was at that moment.
class SliceRecorder : public GraphicsTest::RecordingRenderer {
public:
    // Copies the slice, since a later batch may reuse the same element, and notes the target in
    // force, so drawn and targets match index by index.
    void RenderVertexBufferSlice(VertexBufferSlice const& slice) override
    {
        drawn.push_back(slice);
        targets.push_back(GetCurrentRenderTarget());
    }

    std::vector<VertexBufferSlice> drawn;
    std::vector<iRenderTarget*> targets;
};

class GraphicsFixture : public testing::Test {
protected:
    // renderer and graphics are plain pointers that belong to the current global instance, so a
    // test that replaces the instance has to fetch both again. A failed ASSERT here makes
    // googletest skip the test body but still run TearDown.
    void SetUp() override
    {
        renderer = new SliceRecorder;
        Renderer::g_Instance = renderer;
        renderer->AddRef();
        ASSERT_EQ(renderer->Initialize(), RENDERERROR_NONE);
        graphics = renderer->GetBackBufferGraphics();
    }
    void TearDown() override
    {
        // The stack is static: a test that stops at a failed ASSERT with a batch open would
        // otherwise leave its context there for the next test.
        Graphics::g_GraphicsStack.clear();
        Renderer::RemoveInstance();
    }

    /// A sprite of the frame over the rectangle, with nothing else set.
    void SetSprite(Graphics& g, ImageFrame* frame, Rectangle_t<float> const& rect) const
    {
        // Resetting first keeps alpha, blend mode and the like from one draw out of the next, so
        // callers set those after this call.
        g.ResetSettings();
        g.SetImageFrame(frame);
        g.SetPolygon(rect);
    }

    // Counts from the start of the shared buffer, not of a slice: a slice's own vertices begin at
    // its firstVertex. The reference shows whatever is written there next.
    Vertex const& VertexAt(int index) const
    {
        return CheckCast<VertexBufferOpenGL>(renderer->GetVertexBuffer())->GetVertices()[index];
    }

    std::uint16_t IndexAt(int index) const
    {
        return CheckCast<IndexBufferOpenGL>(renderer->GetIndexBuffer())->GetIndices()[index];
    }

    SliceRecorder* renderer = nullptr;
    Graphics* graphics = nullptr;
    // Two images alike in everything but identity, so only the change of texture can split a draw.
    SmartPtr<MemoryImageData> const dataA{new MemoryImageData(8, 8)};
    SmartPtr<MemoryImageData> const dataB{new MemoryImageData(8, 8)};
    SmartPtr<ImageFrame> const frameA{new ImageFrame(dataA)};
    SmartPtr<ImageFrame> const frameB{new ImageFrame(dataB)};
};

} // namespace

TEST_F(GraphicsFixture, SpritesOfOneTextureAndBlendModeMergeIntoOneDraw)
{
    // A, B, A gives three draws although the first and last share a texture: sprites keep their
    // order and merge with a direct neighbour, not across another texture.
    struct {
        std::vector<ImageFrame*> frames;
        std::vector<int> vertexCounts;
    } const cases[] = {
        {{frameA, frameA}, {8}},
        {{frameA, frameB, frameA}, {4, 4, 4}},
    };
    for (auto const& c : cases) {
        renderer->drawn.clear();
        graphics->BeginBatch();
        float x = 0.0f;
        for (ImageFrame* const frame : c.frames) {
            SetSprite(*graphics, frame, Rectangle_t<float>(x, 0.0f, 8.0f, 8.0f));
            graphics->Draw();
            x += 10.0f;
        }
        EXPECT_TRUE(graphics->EndBatch());
        ASSERT_EQ(renderer->drawn.size(), c.vertexCounts.size());
        for (std::size_t i = 0; i < c.vertexCounts.size(); ++i) {
            EXPECT_EQ(renderer->drawn[i].vertexCount, c.vertexCounts[i]);
            EXPECT_EQ(renderer->drawn[i].indexCount, c.vertexCounts[i] / 4 * 6);
        }
    }
}

TEST_F(GraphicsFixture, AFillIsAFanOfTrianglesWithCornersHalfAPixelBack)
{
    graphics->BeginBatch();
    graphics->SetColorAndAlpha(Color(1.0f, 1.0f, 0.0f, 0.0f));
    graphics->FillRect(Rectangle_t<float>(0.0f, 0.0f, 10.0f, 10.0f));
    graphics->EndBatch();

    ASSERT_EQ(renderer->drawn.size(), 1u);
    VertexBufferSlice const& slice = renderer->drawn[0];
    EXPECT_EQ(slice.kind, VertexBufferSlice::KIND_TRIANGLES);
    EXPECT_EQ(slice.texture, nullptr);
    EXPECT_TRUE(slice.alphaBlend);
    float const corners[4][2] = {{-0.5f, -0.5f}, {9.5f, -0.5f}, {9.5f, 9.5f}, {-0.5f, 9.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(VertexAt(i).x, corners[i][0]) << i;
        EXPECT_FLOAT_EQ(VertexAt(i).y, corners[i][1]) << i;
        EXPECT_EQ(VertexAt(i).color, 0xFFFF0000u) << i;
    }
    std::uint16_t const fan[6] = {0, 1, 2, 0, 2, 3};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(IndexAt(i), fan[i]) << i;
}

TEST_F(GraphicsFixture, InvisibleOrCulledDrawsTakeNoBufferSpace)
{
    graphics->BeginBatch();
    SetSprite(*graphics, frameA, Rectangle_t<float>(0.0f, 0.0f, 8.0f, 8.0f));
    graphics->SetAlpha(0.0f);
    graphics->Draw();
    // The reset in SetSprite brings the alpha back to full, so this draw is dropped for its place
    // alone.
    SetSprite(*graphics, frameA, Rectangle_t<float>(700.0f, 0.0f, 8.0f, 8.0f)); // right of 640
    graphics->Draw();
    EXPECT_EQ(renderer->GetVertexBuffer()->GetUsed(), 0u);
    EXPECT_FALSE(graphics->EndBatch()) << "nothing was drawn";
    EXPECT_TRUE(renderer->drawn.empty());
    EXPECT_FALSE(graphics->EndBatch()) << "an end without a beginning";
}

TEST_F(GraphicsFixture, AlphaBlendingFollowsTheBlendModeTheColourAndTheImage)
{
    // The rows tell the inputs apart. Opaque replace ignores the image's alpha (row 1) and blends
    // once the colour is translucent (row 2); alpha mode looks at the image (rows 3 and 4);
    // additive follows the use-alpha-channel setting against the image's own alpha (rows 6 and 7).
    struct {
        eBlendMode mode;
        bool imageAlpha;
        float alpha;
        bool useAlphaChannel;
        bool expected;
    } const cases[] = {
        {BLENDMODE_REPLACE_OPAQUE, true, 1.0f, true, false},
        {BLENDMODE_REPLACE_OPAQUE, false, 0.5f, false, true},
        {BLENDMODE_ALPHA, false, 1.0f, true, false},
        {BLENDMODE_ALPHA, true, 1.0f, false, true},
        {BLENDMODE_REPLACE, false, 0.5f, false, true},
        {BLENDMODE_ADDITIVE, true, 1.0f, false, false},
        {BLENDMODE_ADDITIVE, false, 1.0f, true, true},
        {BLENDMODE_ALPHA_ONLY, false, 0.5f, false, true},
    };
    for (auto const& c : cases) {
        renderer->drawn.clear();
        dataA->SetAlpha(c.imageAlpha);
        graphics->BeginBatch();
        SetSprite(*graphics, frameA, Rectangle_t<float>(0.0f, 0.0f, 8.0f, 8.0f));
        graphics->SetBlendMode(c.mode);
        graphics->SetAlpha(c.alpha);
        graphics->SetUseAlphaChannel(c.useAlphaChannel);
        graphics->Draw();
        graphics->EndBatch();
        ASSERT_EQ(renderer->drawn.size(), 1u);
        EXPECT_EQ(renderer->drawn[0].alphaBlend, c.expected)
            << "mode " << c.mode << " image alpha " << c.imageAlpha << " alpha " << c.alpha
            << " use alpha channel " << c.useAlphaChannel;
        EXPECT_EQ(renderer->drawn[0].blendMode, c.mode);
    }
}

TEST_F(GraphicsFixture, ColourStackTintsTheFinalColour)
{
    graphics->SetColorAndAlpha(Color(0.5f, 1.0f, 0.5f, 1.0f));
    EXPECT_EQ(graphics->GetFinalColor(), Color(0.5f, 1.0f, 0.5f, 1.0f));

    // A push stores its colour multiplied by the previous top. Alpha 0.5 on the empty stack gives
    // (0.5, 1, 1, 1); the colour push keeps that alpha and gives (0.5, 0.5, 1, 0); the last one
    // halves alpha and green: (0.25, 0.5, 0.5, 0).
    graphics->PushAlpha(0.5f);
    EXPECT_EQ(graphics->GetColorStack().back(), Color(0.5f, 1.0f, 1.0f, 1.0f));
    graphics->PushColor(0.5f, 1.0f, 0.0f);
    EXPECT_EQ(graphics->GetColorStack().back(), Color(0.5f, 0.5f, 1.0f, 0.0f));
    graphics->PushColorAndAlpha(Color(0.5f, 1.0f, 0.5f, 1.0f));
    EXPECT_EQ(graphics->GetColorStack().back(), Color(0.25f, 0.5f, 0.5f, 0.0f));
    // The context's own colour times the top: 0.5 * 0.25 = 0.125 for alpha, 1 * 0.5 = 0.5 for red,
    // 0.5 * 0.5 = 0.25 for green.
    EXPECT_EQ(graphics->GetFinalColor(), Color(0.125f, 0.5f, 0.25f, 0.0f));

    graphics->GetColorStack().clear();
    graphics->PushColor(0.25f, 0.5f, 1.0f);
    EXPECT_EQ(graphics->GetColorStack().back(), Color(1.0f, 0.25f, 0.5f, 1.0f)) << "opaque";
    graphics->GetColorStack().clear();
    graphics->PushColorAndAlpha(Color(0.5f, 0.25f, 0.5f, 1.0f));
    EXPECT_EQ(graphics->GetColorStack().back(), Color(0.5f, 0.25f, 0.5f, 1.0f));
}

TEST_F(GraphicsFixture, TransformationStackMovesDrawsAndSetTransformationReplacesTheTop)
{
    graphics->PushTranslation(10.0f, 20.0f);
    graphics->PushTranslation(1.0f, 1.0f);
    Matrix3x3 replaced(true);
    replaced.MakeTranslationMatrix(5.0f, 6.0f);

    // The translations add up to (11, 21), while the replacement (5, 6) ignores the entries below
    // it. It is not undone, so the case that replaces has to come last.
    struct {
        bool replace;
        float x, y;
    } const cases[] = {{false, 11.0f, 21.0f}, {true, 5.0f, 6.0f}};
    for (auto const& c : cases) {
        if (c.replace)
            graphics->SetTransformation(replaced);
        graphics->BeginBatch();
        graphics->FillRect(Rectangle_t<float>(0.0f, 0.0f, 1.0f, 1.0f));
        graphics->EndBatch();
        EXPECT_FLOAT_EQ(VertexAt(0).x, c.x - 0.5f);
        EXPECT_FLOAT_EQ(VertexAt(0).y, c.y - 0.5f);
    }
    EXPECT_EQ(graphics->GetTransformationStack().size(), 3);
}

TEST_F(GraphicsFixture, DrawAtAPositionMovesTheOffsetForThatDrawOnly)
{
    graphics->BeginBatch();
    SetSprite(*graphics, frameA, Rectangle_t<float>(0.0f, 0.0f, 8.0f, 8.0f));
    graphics->AddOffset(Point_t<float>(5.0f, 5.0f));
    // The position is added to the offset for this draw: 5 + 10 - 0.5 = 14.5 and 5 + 20 - 0.5 =
    // 24.5. Afterwards the offset is back at 5.
    graphics->Draw(10.0f, 20.0f);
    graphics->EndBatch();
    EXPECT_FLOAT_EQ(VertexAt(0).x, 14.5f);
    EXPECT_FLOAT_EQ(VertexAt(0).y, 24.5f);
    EXPECT_FLOAT_EQ(graphics->GetDestX(), 5.0f);
    EXPECT_FLOAT_EQ(graphics->GetDestY(), 5.0f);
}

TEST_F(GraphicsFixture, PushedClipPolygonsAreLimitedByTheTop)
{
    Rectangle_t<float> const top(0.0f, 0.0f, 100.0f, 100.0f);
    // The second rectangle reaches from 50 to 150 and is cut at 100, leaving 50 by 50. The last
    // case must stay last, because the draws after the loop use the empty clip it leaves on the
    // stack.
    struct {
        Rectangle_t<float> pushed;
        Rectangle_t<float> expected; // empty: nothing may be drawn
    } const cases[] = {
        {{10.0f, 10.0f, 20.0f, 20.0f}, {10.0f, 10.0f, 20.0f, 20.0f}},   // inside
        {{50.0f, 50.0f, 100.0f, 100.0f}, {50.0f, 50.0f, 50.0f, 50.0f}}, // overlapping
        {{200.0f, 0.0f, 10.0f, 10.0f}, {0.0f, 0.0f, 0.0f, 0.0f}},       // apart
    };
    for (auto const& c : cases) {
        graphics->GetClipStack().clear();
        graphics->PushClipPolygon(PolygonF(top));
        graphics->PushClipPolygon(PolygonF(c.pushed));
        // Even a clip with nothing left is pushed, so each push keeps its matching pop.
        ASSERT_EQ(graphics->GetClipStack().size(), 2);
        PolygonF const& pushed = graphics->GetClipStack().back();
        if (c.expected.IsEmpty()) {
            EXPECT_EQ(pushed.GetPointCount(), 0);
        } else {
            EXPECT_TRUE(pushed.Equals(PolygonF(c.expected), PointFlags(POINT_X | POINT_Y)))
                << c.pushed.x << "," << c.pushed.y;
        }
    }

    // A clip apart from the top hides every draw until it is popped.
    renderer->drawn.clear();
    graphics->BeginBatch();
    SetSprite(*graphics, frameA, Rectangle_t<float>(0.0f, 0.0f, 8.0f, 8.0f));
    graphics->Draw();
    graphics->FillRect(Rectangle_t<float>(0.0f, 0.0f, 8.0f, 8.0f));
    graphics->GetClipStack().pop_back();
    // FillRect left the sprite's settings alone, so the sprite can be drawn again without setting
    // it up; the clip of 0 to 100 now lets it through.
    graphics->Draw();
    graphics->EndBatch();
    ASSERT_EQ(renderer->drawn.size(), 1u);
    EXPECT_EQ(renderer->drawn[0].texture, dataA.Get());
}

TEST_F(GraphicsFixture, ClipPolygonsFollowTheTransformation)
{
    graphics->PushTranslation(100.0f, 0.0f);
    // The clip is stored already moved by the transformation: 0 + 100 = 100. The translation
    // therefore has to be pushed first.
    graphics->PushClipPolygon(PolygonF(Rectangle_t<float>(0.0f, 0.0f, 10.0f, 10.0f)));
    EXPECT_FLOAT_EQ(graphics->GetClipStack().back().GetBoundingRect().x, 100.0f);
}

TEST_F(GraphicsFixture, AnImageHalfAcrossTheClipDrawsTheIntersection)
{
    // The clip covers x 4 to 24 and all of the sprite's height, so the part drawn is x 4 to 8, or
    // 3.5 to 7.5 after the half-pixel shift.
    graphics->PushClipPolygon(PolygonF(Rectangle_t<float>(4.0f, -10.0f, 20.0f, 30.0f)));
    graphics->BeginBatch();
    SetSprite(*graphics, frameA, Rectangle_t<float>(0.0f, 0.0f, 8.0f, 8.0f));
    graphics->SetAlpha(0.5f);
    graphics->Draw();
    graphics->EndBatch();

    ASSERT_EQ(renderer->drawn.size(), 1u);
    ASSERT_EQ(renderer->drawn[0].vertexCount, 4);
    for (int i = 0; i < 4; ++i) {
        Vertex const& v = VertexAt(i);
        EXPECT_GE(v.x, 3.5f - 0.001f) << i;
        EXPECT_LE(v.x, 7.5f + 0.001f) << i;
        // u follows x across the whole picture: x 4 is its middle.
        EXPECT_NEAR(v.u, (v.x + 0.5f) / 8.0f, 0.001f) << i;
        EXPECT_NEAR(v.v, (v.y + 0.5f) / 8.0f, 0.001f) << i;
        // Alpha 0.5 is 127.5 of 255, rounded up to 0x80.
        EXPECT_EQ(v.color >> 24, 0x80u) << i;
    }
}

TEST_F(GraphicsFixture, NestedBatchDrawsFirstAndLeavesTheEnclosingRangesInPlace)
{
    NullTarget imageTarget(32, 32);
    SmartPtr<Graphics> const nested(imageTarget.CreateGraphics());

    graphics->BeginBatch();
    graphics->FillRect(Rectangle_t<float>(0.0f, 0.0f, 10.0f, 10.0f));
    nested->BeginBatch();
    nested->FillRect(Rectangle_t<float>(100.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_TRUE(nested->EndBatch());
    ASSERT_EQ(renderer->drawn.size(), 1u);
    EXPECT_EQ(renderer->drawn[0].firstVertex, 4);
    EXPECT_EQ(renderer->targets[0], &imageTarget);

    // Without the nested range 4 to 7 in between, this fill would extend the first one; it starts
    // at vertex 8 and so needs a slice of its own.
    graphics->FillRect(Rectangle_t<float>(20.0f, 0.0f, 10.0f, 10.0f));
    EXPECT_TRUE(graphics->EndBatch());
    ASSERT_EQ(renderer->drawn.size(), 3u) << "the nested range splits the enclosing fills";
    EXPECT_EQ(renderer->drawn[1].firstVertex, 0);
    EXPECT_EQ(renderer->drawn[2].firstVertex, 8);
    EXPECT_FLOAT_EQ(VertexAt(0).x, -0.5f);
    EXPECT_FLOAT_EQ(VertexAt(8).x, 19.5f);
    // Ending the nested batch must put the enclosing target back, or the remaining fills would
    // land on the image.
    EXPECT_EQ(renderer->targets[1], renderer->GetBackBuffer());
    EXPECT_EQ(renderer->GetCurrentRenderTarget(), renderer->GetBackBuffer());
    EXPECT_TRUE(Graphics::g_GraphicsStack.empty());
}

TEST_F(GraphicsFixture, OutlinesAndLinesAreBlendedLineSlicesAtExactPositions)
{
    // The first slice element is left holding "no blending" by an opaque replace.
    graphics->BeginBatch();
    SetSprite(*graphics, frameA, Rectangle_t<float>(0.0f, 0.0f, 8.0f, 8.0f));
    graphics->SetBlendMode(BLENDMODE_REPLACE_OPAQUE);
    graphics->Draw();
    graphics->EndBatch();
    // The rest of the test relies on this: if the earlier slice were blended, a stale value could
    // not be told from a fresh one.
    ASSERT_FALSE(renderer->drawn.back().alphaBlend);

    renderer->drawn.clear();
    graphics->BeginBatch();
    graphics->ResetSettings();
    graphics->SetPolygon(Rectangle_t<float>(0.0f, 0.0f, 10.0f, 10.0f));
    graphics->DrawPolygon(false);
    graphics->DrawLine(1.0f, 2.0f, 3.0f, 4.0f);
    graphics->EndBatch();

    ASSERT_EQ(renderer->drawn.size(), 2u);
    VertexBufferSlice const& outline = renderer->drawn[0];
    EXPECT_EQ(outline.kind, VertexBufferSlice::KIND_LINES);
    EXPECT_EQ(outline.primitive, VertexBufferSlice::PRIMITIVE_STRIP);
    // Four corners and the first one again, since a strip does not close itself.
    EXPECT_EQ(outline.vertexCount, 5);
    EXPECT_TRUE(outline.alphaBlend);
    EXPECT_EQ(outline.texture, nullptr);
    float const closed[5][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(VertexAt(i).x, closed[i][0]) << i;
        EXPECT_FLOAT_EQ(VertexAt(i).y, closed[i][1]) << i;
    }
    VertexBufferSlice const& line = renderer->drawn[1];
    EXPECT_EQ(line.primitive, VertexBufferSlice::PRIMITIVE_LIST);
    EXPECT_EQ(line.vertexCount, 2);
    EXPECT_TRUE(line.alphaBlend);
    // The outline took vertices 0 to 4, so the line has 5 and 6. Lines get no half-pixel shift,
    // unlike fills.
    EXPECT_FLOAT_EQ(VertexAt(6).x, 3.0f);
    EXPECT_FLOAT_EQ(VertexAt(6).y, 4.0f);
}

TEST_F(GraphicsFixture, ContractedOutlineLiesOnTheFilledPixels)
{
    graphics->BeginBatch();
    graphics->SetPolygon(Rectangle_t<float>(0.0f, 0.0f, 10.0f, 10.0f));
    graphics->DrawPolygon(true);
    graphics->EndBatch();
    // The far corner moves in by one, 10 - 1 = 9, while the near one stays at 0: a fill 10 wide
    // covers pixels 0 to 9.
    EXPECT_FLOAT_EQ(VertexAt(2).x, 9.0f);
    EXPECT_FLOAT_EQ(VertexAt(2).y, 9.0f);
    EXPECT_FLOAT_EQ(VertexAt(0).x, 0.0f);
}

TEST_F(GraphicsFixture, ClearsOfOneColourMerge)
{
    struct {
        Color second;
        std::size_t draws;
    } const cases[] = {{Color::Black, 1}, {Color::Red, 2}};
    for (auto const& c : cases) {
        renderer->drawn.clear();
        graphics->BeginBatch();
        graphics->SetColorAndAlpha(Color::Black);
        graphics->Clear();
        graphics->SetColorAndAlpha(c.second);
        graphics->Clear();
        graphics->EndBatch();
        ASSERT_EQ(renderer->drawn.size(), c.draws);
        EXPECT_EQ(renderer->drawn[0].kind, VertexBufferSlice::KIND_CLEAR);
        // Still black when the second clear is red: the colour is taken when Clear is called, not
        // when the batch ends.
        EXPECT_EQ(renderer->drawn[0].clearColor, Color::Black);
    }
}

TEST_F(GraphicsFixture, DrawsThatFindNoRoomAreDroppedAndLaterSmallerOnesStillFit)
{
    // The vertex count is chosen before Initialize, which SetUp has already called, so a fresh
    // renderer takes the old one's place. TearDown then removes this one.
    Renderer::RemoveInstance();
    renderer = new SliceRecorder;
    Renderer::g_Instance = renderer;
    renderer->AddRef();
    ASSERT_TRUE(renderer->SetVertexCount(7));
    ASSERT_EQ(renderer->Initialize(), RENDERERROR_NONE);
    graphics = renderer->GetBackBufferGraphics();

    graphics->BeginBatch();
    graphics->FillRect(Rectangle_t<float>(0.0f, 0.0f, 8.0f, 8.0f));
    // Needs 4 vertices with 7 - 4 = 3 left, so it is dropped whole. The line after it needs 2 and
    // begins at 4, which shows that the dropped fill used up nothing.
    graphics->FillRect(Rectangle_t<float>(10.0f, 0.0f, 8.0f, 8.0f));
    graphics->DrawLine(0.0f, 0.0f, 5.0f, 5.0f);
    graphics->EndBatch();
    ASSERT_EQ(renderer->drawn.size(), 2u);
    EXPECT_EQ(renderer->drawn[1].kind, VertexBufferSlice::KIND_LINES);
    EXPECT_EQ(renderer->drawn[1].firstVertex, 4);
}

TEST_F(GraphicsFixture, AGraphicsDestroyedMidBatchReleasesTheSharedBuffers)
{
    NullTarget imageTarget(32, 32);
    {
        // Goes out of scope with its batch open. Its destructor has to take it off the static
        // stack and unlock the buffers without drawing.
        SmartPtr<Graphics> const abandoned(imageTarget.CreateGraphics());
        abandoned->BeginBatch();
        abandoned->FillRect(Rectangle_t<float>(0.0f, 0.0f, 10.0f, 10.0f));
    }
    EXPECT_TRUE(Graphics::g_GraphicsStack.empty());
    EXPECT_TRUE(renderer->drawn.empty()) << "the abandoned batch's target may be gone";
    EXPECT_FALSE(renderer->GetVertexBuffer()->IsLocked());

    // Every later frame rewinds the shared buffers again.
    for (int frame = 0; frame < 3; ++frame) {
        // If the abandoned context were still on the stack, this batch would count as nested and
        // start behind the old vertices instead of at 0.
        graphics->BeginBatch();
        graphics->FillRect(Rectangle_t<float>(0.0f, 0.0f, 10.0f, 10.0f));
        EXPECT_TRUE(graphics->EndBatch());
        ASSERT_EQ(renderer->drawn.size(), static_cast<std::size_t>(frame + 1));
        EXPECT_EQ(renderer->drawn.back().firstVertex, 0) << frame;
    }
}

TEST_F(GraphicsFixture, AnEnclosingGraphicsDestroyedUnderANestedBatchLeavesItWhole)
{
    NullTarget imageTarget(32, 32);
    SmartPtr<Graphics> const nested(imageTarget.CreateGraphics());
    {
        // Leaves the stack while another context stands above it, so exactly its own entry must go
        // and nested moves from index 1 to 0. The buffers have to stay usable for the fill that
        // follows.
        SmartPtr<Graphics> const outer(new Graphics(nullptr));
        outer->BeginBatch();
        nested->BeginBatch();
    }
    ASSERT_EQ(Graphics::g_GraphicsStack.size(), 1);
    EXPECT_EQ(Graphics::g_GraphicsStack[0], nested.Get());
    nested->FillRect(Rectangle_t<float>(0.0f, 0.0f, 10.0f, 10.0f));
    // nested is now the outermost batch, so its end has to release the buffers.
    EXPECT_TRUE(nested->EndBatch());
    EXPECT_TRUE(Graphics::g_GraphicsStack.empty());
    EXPECT_FALSE(renderer->GetVertexBuffer()->IsLocked());
    EXPECT_EQ(renderer->GetCurrentRenderTarget(), renderer->GetBackBuffer());
}

TEST_F(GraphicsFixture, MovedSpritesWriteTheSameVerticesAsTheGeneralPath)
{
    // A frame with a hot spot in a part of a larger texture, so that the
    // texture coordinates are mapped; one of the whole picture besides.
    SmartPtr<MemoryImageData> const sheet(new MemoryImageData(24, 24, 32, 32, true));
    SmartPtr<ImageFrame> const part(
        new ImageFrame(sheet, Rectangle_t<int>(4, 8, 12, 10), Point_t<float>(1.3f, -2.7f)));
    SmartPtr<PolygonF> pentagon(new PolygonF);
    float const corners[5][2] = {{0, 0}, {9.7f, 1.1f}, {12, 7}, {5, 13.3f}, {-1, 6}};
    for (int i = 0; i < 5; ++i) {
        PolygonPointF p(corners[i][0], corners[i][1]);
        p.u = corners[i][0] / 12.0f;
        p.v = corners[i][1] / 14.0f;
        p.color = Color(0.5f + 0.1f * i, 1.0f, 0.25f * i, 0.3f);
        pentagon->Add(p);
    }
    struct {
        char const* name;
        ImageFrame* frame;
        bool pentagon;
        Rectangle_t<float> rect;
        float x, y;         // Draw(x, y)
        float anchorX, anchorY, pivotX, pivotY;
        float pushX, pushY; // a translation on the stack, none when both are 0
        unsigned int color;
        bool flipH, flipV;
    } const cases[] = {
        {"at the origin", frameA, false, {0, 0, 8, 8}, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, false, false},
        {"between pixels", frameA, false, {0, 0, 8, 8}, 10.3f, 20.7f, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, false, false},
        {"below the move threshold", frameA, false, {0.25f, 0.5f, 8, 8}, 0.0005f, -0.0007f, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, false, false},
        // (x + pivot) - pivot is not x in single precision.
        {"anchor and pivot", frameA, false, {0, 0, 8, 8}, 100.3f, 7.1f, 3.7f, 1.9f, 35.1f, 33.3f, 0, 0, 0x80FF8040u, false, false},
        {"on a moved stack", part, false, {0, 0, 12, 10}, 17.77f, 3.01f, 0, 0, 0, 0, 5.5f, -3.25f, 0xFFFFFFFFu, true, false},
        {"stack alone", part, false, {1, 2, 12, 10}, 0, 0, 0, 0, 0, 0, 0.1f, 0.2f, 0xC0FFFFFFu, false, true},
        {"coloured corners", frameA, true, {}, 40.4f, 30.3f, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, false, false},
        {"coloured corners tinted", part, true, {}, 40.4f, 30.3f, 2, 2, 0, 0, 0, 0, 0x7F20C0FFu, true, true},
        {"half off the target", frameA, false, {0, 0, 8, 8}, 636.5f, -4.25f, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, false, false},
        {"off the target", frameA, false, {0, 0, 8, 8}, 650, 10, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, false, false},
        // A rectangle of negative width keeps its bounds until it is moved.
        {"inside out, in place", frameA, false, {8, 0, -8, 8}, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, false, false},
        {"inside out, moved", frameA, false, {8, 0, -8, 8}, 3, 3, 0, 0, 0, 0, 0, 0, 0xFFFFFFFFu, false, false},
    };

    struct Drawn {
        std::vector<VertexBufferSlice> slices;
        std::vector<Vertex> vertices;
        std::vector<std::uint16_t> indices;
    };
    // A clip around everything leaves the draws as they are but takes the general path.
    auto draw = [&](auto const& c, bool general) {
        renderer->drawn.clear();
        while (!graphics->GetTransformationStack().empty())
            graphics->GetTransformationStack().pop_back();
        graphics->GetClipStack().clear();
        if (c.pushX != 0.0f || c.pushY != 0.0f)
            graphics->PushTranslation(c.pushX, c.pushY);
        // Pushed after the translation and moved along with it, yet at 10000 to each side it still
        // encloses every case.
        if (general)
            graphics->PushClipPolygon(PolygonF(Rectangle_t<float>(-1e4f, -1e4f, 2e4f, 2e4f)));
        graphics->BeginBatch();
        graphics->ResetSettings();
        graphics->SetImageFrame(c.frame);
        if (c.pentagon)
            graphics->SetPolygon(pentagon);
        else
            graphics->SetPolygon(c.rect);
        graphics->SetAnchorPoint(c.anchorX, c.anchorY);
        // Setting the pivot, even to (0, 0), would unlink it from the anchor, so cases without a
        // pivot leave it linked.
        if (c.pivotX != 0.0f || c.pivotY != 0.0f)
            graphics->SetPivotPoint(c.pivotX, c.pivotY);
        graphics->SetColor32(c.color);
        graphics->SetFlipImageHorizontal(c.flipH);
        graphics->SetFlipImageVertical(c.flipV);
        graphics->Draw(c.x, c.y);
        // Both counts are read before EndBatch, while they cover just this draw; the contents can
        // still be read afterwards.
        unsigned int const used = renderer->GetVertexBuffer()->GetUsed();
        unsigned int const indexCount = renderer->GetIndexBuffer()->GetUsed();
        graphics->EndBatch();
        Drawn d{renderer->drawn, {}, {}};
        for (unsigned int i = 0; i < used; ++i)
            d.vertices.push_back(VertexAt(static_cast<int>(i)));
        for (unsigned int i = 0; i < indexCount; ++i)
            d.indices.push_back(IndexAt(static_cast<int>(i)));
        return d;
    };
    for (auto const& c : cases) {
        Drawn const lean = draw(c, false);
        Drawn const general = draw(c, true);
        ASSERT_EQ(lean.slices.size(), general.slices.size()) << c.name;
        for (std::size_t i = 0; i < lean.slices.size(); ++i) {
            VertexBufferSlice const& a = lean.slices[i];
            VertexBufferSlice const& b = general.slices[i];
            EXPECT_EQ(a.texture, b.texture) << c.name;
            EXPECT_EQ(a.alphaBlend, b.alphaBlend) << c.name;
            EXPECT_EQ(a.blendMode, b.blendMode) << c.name;
            EXPECT_EQ(a.vertexCount, b.vertexCount) << c.name;
            EXPECT_EQ(a.indexCount, b.indexCount) << c.name;
        }
        ASSERT_EQ(lean.vertices.size(), general.vertices.size()) << c.name;
        // Compared byte by byte, so a difference in the last bit, or -0 against 0, fails where
        // EXPECT_FLOAT_EQ would pass.
        for (std::size_t i = 0; i < lean.vertices.size(); ++i)
            EXPECT_EQ(std::memcmp(&lean.vertices[i], &general.vertices[i], sizeof(Vertex)), 0)
                << c.name << ", vertex " << i << ": (" << lean.vertices[i].x << ", " << lean.vertices[i].y
                << ") against (" << general.vertices[i].x << ", " << general.vertices[i].y << ")";
        EXPECT_EQ(lean.indices, general.indices) << c.name;
    }
}

TEST_F(GraphicsFixture, AContextLeftWithASpritesSettingsResetsThemBeforeItsOwnDraws)
{
    // Scale 2 and opaque green leave traces the fill can show: its right edge is 10 * 2 - 0.5 =
    // 19.5 with them and 10 - 0.5 = 9.5 without.
    GraphicsSettings sprite;
    sprite.SetScale(2.0f);
    sprite.SetColor32(0xFF00FF00u);
    const struct {
        char const* name;
        bool markedReplaced;
        bool ownColour;
        float right;            // the fill's right edge
        unsigned int colour;
    } cases[] = {
        {"drawing with the sprite's settings keeps them", false, false, 19.5f, 0xFF00FF00u},
        {"a fill after the sprite starts afresh", true, false, 9.5f, 0xFFFFFFFFu},
        {"the own colour set after the sprite survives", true, true, 9.5f, 0xFFFF0000u},
    };
    for (auto const& c : cases) {
        renderer->drawn.clear();
        // Drops what the previous case left in the context; the first one ends with the sprite's
        // settings still in force.
        graphics->ResetSettings();
        graphics->BeginBatch();
        graphics->SetSettings(sprite);
        // The mark defers the reset to the next use of the context's own settings. In the third
        // case that is SetColorAndAlpha, so the reset comes before the red is stored and FillRect
        // does not wipe it.
        if (c.markedReplaced)
            graphics->SetSettingsReplaced();
        if (c.ownColour)
            graphics->SetColorAndAlpha(Color(1.0f, 1.0f, 0.0f, 0.0f));
        graphics->FillRect(Rectangle_t<float>(0.0f, 0.0f, 10.0f, 10.0f));
        graphics->EndBatch();
        ASSERT_EQ(renderer->drawn.size(), 1u) << c.name;
        EXPECT_FLOAT_EQ(VertexAt(1).x, c.right) << c.name;
        EXPECT_EQ(VertexAt(1).color, c.colour) << c.name;
        // The reset happens once: a mark left on would wipe the colour again at the next draw.
        EXPECT_FALSE(graphics->IsSettingsReplaced()) << c.name;
    }
}
