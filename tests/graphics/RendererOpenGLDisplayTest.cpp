/*
 * Draws small scenes through the OpenGL renderer and compares the pixels read back from the window
 * or from an image. Paint fills a picture through a lock, SetSprite points a Graphics at it, and
 * DrawFrame clears the window, runs the scene in one batch and returns the pixels top row first.
 * The first tests compare with known colours. The later ones draw the same scene two ways, mostly
 * by turning a renderer switch off and on again, and demand that not a single pixel differs.
 */
#include "engine/graphics/RendererOpenGL.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameWindow.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageDataOpenGL.h"

#include "RendererDisplay.h"

#include <gtest/gtest.h>

// RendererDisplay.h, included above, defines this macro too. The preprocessor accepts the second
// definition because both are the same.
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <vector>

using namespace Orv2;

namespace {

// Alpha is in the top byte, then red, green and blue, which is the order ReadBackBuffer returns
// and the order of the pixels written through a lock.
constexpr unsigned int OPAQUE_BLACK = 0xFF000000u;
constexpr unsigned int OPAQUE_BLUE = 0xFF0000FFu;
constexpr unsigned int OPAQUE_RED = 0xFFFF0000u;
constexpr unsigned int OPAQUE_GREEN = 0xFF00FF00u;
/// A budget in which every drawing state is prepared.
constexpr unsigned int WHOLE_MINUTE_MS = 60000;

class RendererOpenGLDisplay : public GraphicsTest::RendererDisplay<64, 48> {
protected:
    /// Image data of the renderer's own making, every pixel written through a lock.
    static void Paint(Image& image, std::function<unsigned int(int x, int y)> const& color)
    {
        ImageData* const data = image.GetFrame()->GetImageData();
        // A failed ASSERT leaves Paint but not the test that called it: the test is marked as
        // failed and goes on with the picture unpainted.
        ASSERT_TRUE(data->Lock(false));
        for (int y = 0; y < data->GetHeight(); ++y)
            for (int x = 0; x < data->GetWidth(); ++x)
                *data->GetPixelData<unsigned int>(x, y) = color(x, y);
        data->Unlock();
    }

    /// Settings that draw the whole image with its top-left corner at (x, y).
    static void SetSprite(Graphics& g, Image& image, float x, float y)
    {
        ImageFrame* const frame = image.GetFrame();
        // Blending, tint, scale, rotation and flips set for an earlier sprite would otherwise
        // carry over to this one. Callers that want any of them set them after SetSprite.
        g.ResetSettings();
        g.SetImageFrame(frame);
        g.SetPolygon(Rectangle_t<float>(x, y, static_cast<float>(frame->GetWidth()),
                                        static_cast<float>(frame->GetHeight())));
    }

    /// A 16 x 16 picture rendered into `renders` times (a band of `color` two rows high
    /// from row `bandTop`) and shown once, then drawn twice in one frame, at x 0 and x 20,
    /// with `turn` between the two draws. Answers that frame.
    std::vector<unsigned int> DrawnTwiceTurnedBetween(int renders, unsigned int color, float bandTop,
                                                      std::function<void(Image&)> const& turn)
    {
        SmartPtr<Image> const image(renderer->CreateImageUnmanaged(16, 16, true, 1, 1));
        for (int render = 0; render < renders; ++render) {
            SmartPtr<Graphics> const g(image->CreateGraphics());
            g->BeginBatch();
            g->SetColor32(color);
            g->FillRect(Rectangle_t<float>(0.0f, bandTop, 16.0f, 2.0f));
            EXPECT_TRUE(g->EndBatch());
        }
        // Showing the picture once brings its texture up to date before the frame that is
        // measured, so that between the two draws of that frame only `turn` changes it.
        DrawFrame([&](Graphics& g) {
            SetSprite(g, *image, 0.0f, 0.0f);
            g.Draw();
        });
        return DrawFrame([&](Graphics& g) {
            SetSprite(g, *image, 0.0f, 0.0f);
            g.Draw();
            turn(*image);
            // The picture is 16 wide, so starting at 20 keeps the two draws apart. Column 8 of the
            // picture is at x 8 in the first draw and at x 28 in the second.
            SetSprite(g, *image, 20.0f, 0.0f);
            g.Draw();
        });
    }

};

// Compares channel by channel, as a difference between whole values would let one channel hide or
// swell another. The tolerance is for rounding: half of 255 is 127.5, which may be stored as 127
// or 128.
bool Near(unsigned int actual, unsigned int expected, int tolerance = 2)
{
    for (int shift = 0; shift < 32; shift += 8) {
        int const a = static_cast<int>((actual >> shift) & 0xFFu);
        int const e = static_cast<int>((expected >> shift) & 0xFFu);
        if (std::abs(a - e) > tolerance)
            return false;
    }
    return true;
}

} // namespace

TEST_F(RendererOpenGLDisplay, AQuadFromOriginToTenFillsExactlyItsHundredPixels)
{
    std::vector<unsigned int> const pixels = DrawFrame([](Graphics& g) {
        g.SetColor32(OPAQUE_RED);
        g.FillRect(Rectangle_t<float>(0.0f, 0.0f, 10.0f, 10.0f));
    });
    int lit = 0;
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            // A pixel is covered when its centre is: the centres 0.5 to 9.5 lie between 0 and 10,
            // and 10.5 does not. An offset of a whole pixel would light column or row 10 and leave
            // 0 dark.
            bool const inside = x < 10 && y < 10;
            EXPECT_EQ(At(pixels, x, y), inside ? OPAQUE_RED : OPAQUE_BLACK) << x << "," << y;
            lit += At(pixels, x, y) == OPAQUE_RED;
        }
    }
    EXPECT_EQ(lit, 100);
}

// The coordinate 5 lies on the border between rows 4 and 5, so a small error could move the line
// up by one. Rows 4 and 6 are therefore checked over their full width. Row 5 is checked up to
// column 9, which leaves the end point at 10 open.
TEST_F(RendererOpenGLDisplay, ALineAtRowFiveLightsRowFive)
{
    std::vector<unsigned int> const pixels = DrawFrame([](Graphics& g) {
        g.SetColor32(OPAQUE_GREEN);
        g.DrawLine(0.0f, 5.0f, 10.0f, 5.0f);
    });
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(At(pixels, x, 5), OPAQUE_GREEN) << x;
    for (int x = 0; x < WIDTH; ++x) {
        EXPECT_EQ(At(pixels, x, 4), OPAQUE_BLACK) << x;
        EXPECT_EQ(At(pixels, x, 6), OPAQUE_BLACK) << x;
    }
}

TEST_F(RendererOpenGLDisplay, OnlyClockwiseTrianglesAreDrawn)
{
    struct {
        float points[3][2];
        bool drawn;
    } const cases[] = {
        {{{0, 0}, {20, 0}, {0, 20}}, true},
        {{{0, 0}, {0, 20}, {20, 0}}, false}, // counter-clockwise on screen
    };
    // Both cases have the same three corners and (3, 3) lies within them, so the order of the
    // corners is all that can decide whether the pixel is lit. Clockwise is meant as seen on
    // screen, with y growing downwards.
    for (auto const& c : cases) {
        SmartPtr<PolygonF> const triangle(new PolygonF);
        for (auto const& p : c.points)
            triangle->Add(PolygonPointF(p[0], p[1]));
        std::vector<unsigned int> const pixels = DrawFrame([&](Graphics& g) {
            g.SetColor32(OPAQUE_RED);
            g.SetPolygon(triangle);
            g.FillPolygon();
        });
        EXPECT_EQ(At(pixels, 3, 3), c.drawn ? OPAQUE_RED : OPAQUE_BLACK);
    }
}

TEST_F(RendererOpenGLDisplay, BlendModesCombineWithAKnownBackground)
{
    // Half-transparent red over opaque blue, each mode in a cell of its own.
    struct {
        eBlendMode mode;
        // With alpha 0.5 the source counts half: normal blending gives red 0x80 and blue 0x7F, and
        // an alpha of 0.5 * 0.5 + 1 * 0.5 = 0.75, which is 0xBF. Multiplying red by blue leaves no
        // colour, and 0.5 * 1 as alpha. The maximum mode blends the colours the same way but keeps
        // the larger alpha, 0xFF.
        unsigned int expected;
    } const cases[] = {
        {BLENDMODE_ALPHA, 0xBF80007F},
        {BLENDMODE_ADDITIVE, 0xFF8000FF},
        {BLENDMODE_KEEP, 0xFF8000FF}, // still additive after mode 1
        {BLENDMODE_MULTIPLY, 0x80000000},
        {BLENDMODE_REPLACE, 0x80FF0000},
        {BLENDMODE_REPLACE_OPAQUE, 0x80FF0000},
        {BLENDMODE_ALPHA_MAX, 0xFF80007F},
        {BLENDMODE_ALPHA_ONLY, 0x800000FF},
    };
    int const cells = static_cast<int>(std::size(cases));
    SmartPtr<Image> const image(renderer->CreateImageUnmanaged(4 * cells, 4, true, 1, 1));
    Paint(*image, [](int, int) { return OPAQUE_BLUE; });
    SmartPtr<Graphics> const g(image->CreateGraphics());
    g->BeginBatch();
    // The cells must be drawn in the order of the table and in one batch: BLENDMODE_KEEP takes
    // over the mode of the entry before it.
    for (int i = 0; i < cells; ++i) {
        g->ResetSettings();
        g->SetBlendMode(cases[i].mode);
        g->SetColorAndAlpha(Color(0.5f, 1.0f, 0.0f, 0.0f));
        g->FillRect(Rectangle_t<float>(4.0f * i, 0.0f, 4.0f, 4.0f));
    }
    EXPECT_TRUE(g->EndBatch());
    for (int i = 0; i < cells; ++i) {
        // Read from the image's own pixels, which hold the result once the batch has ended, alpha
        // included. Column 1 and row 2 are inside the cell, clear of its neighbours.
        unsigned int const pixel = *image->GetFrame()->GetPixelData<unsigned int>(4 * i + 1, 2);
        EXPECT_TRUE(Near(pixel, cases[i].expected))
            << "mode " << cases[i].mode << ": " << std::hex << pixel << " expected " << cases[i].expected;
    }
}

// With a budget of 0 a call still prepares one state, and it answers true once none are left. The
// count goes on from call to call. As the third call still answers false, there have to be more
// than three states.
TEST_F(RendererOpenGLDisplay, DrawingStatesArePreparedOneACallWithoutABudgetAndTheRestWithOne)
{
    for (int call = 1; call <= 3; ++call) {
        EXPECT_FALSE(renderer->PrepareDrawingStates(0));
        EXPECT_EQ(renderer->GetPreparedDrawingStates(), call);
    }
    EXPECT_TRUE(renderer->PrepareDrawingStates(WHOLE_MINUTE_MS));
    EXPECT_EQ(renderer->GetPreparedDrawingStates(), RendererOpenGL::DRAWING_STATE_COUNT);
    EXPECT_TRUE(renderer->PrepareDrawingStates(0)) << "nothing is left to prepare";
    EXPECT_EQ(renderer->GetPreparedDrawingStates(), RendererOpenGL::DRAWING_STATE_COUNT);
}

TEST_F(RendererOpenGLDisplay, PreparingDrawingStatesBetweenFramesLeavesThePixelsAndTheBlendingAsTheyWere)
{
    // The first frame ends multiplying; the next one's first draw keeps the blending of the
    // draw before it, which the preparation must not have become.
    auto halfRed = [](Graphics& g, eBlendMode mode) {
        g.SetBlendMode(mode);
        g.SetColorAndAlpha(Color(0.5f, 1.0f, 0.0f, 0.0f));
        g.FillRect(Rectangle_t<float>(0.0f, 0.0f, 8.0f, 8.0f));
    };
    std::vector<unsigned int> const drawn =
        DrawFrame([&](Graphics& g) { halfRed(g, BLENDMODE_MULTIPLY); }, OPAQUE_BLUE);
    ASSERT_TRUE(renderer->PrepareDrawingStates(WHOLE_MINUTE_MS));
    EXPECT_EQ(ReadBackBuffer(), drawn) << "a preparing draw reached the picture";
    // This frame also starts from blue. Had the preparation left normal blending behind, the
    // half-transparent red would give 0x80007F here instead of black.
    std::vector<unsigned int> const kept =
        DrawFrame([&](Graphics& g) { halfRed(g, BLENDMODE_KEEP); }, OPAQUE_BLUE);
    // Drops the alpha byte, so that only red, green and blue are compared.
    unsigned int const colour = 0x00FFFFFFu;
    EXPECT_EQ(At(kept, 2, 2) & colour, At(drawn, 2, 2) & colour) << std::hex << At(kept, 2, 2);
    EXPECT_EQ(At(drawn, 2, 2) & colour, 0u) << "red times blue is black";
}

TEST_F(RendererOpenGLDisplay, AMaskOnlyImageTakesItsColourFromTheVertices)
{
    SmartPtr<Image> const mask(renderer->CreateImageManaged(4, 4, 1, 1));
    // The texels are green and the vertices red. If the texture's colour were multiplied in as
    // usual, green times red would come out black; red shows that only the alpha was used. Column
    // 0 has the same green with alpha 0 and must leave the background alone.
    Paint(*mask, [](int x, int) { return x == 0 ? 0x0000FF00u : OPAQUE_GREEN; });
    mask->GetFrame()->GetImageData()->SetMaskOnly(true);
    std::vector<unsigned int> const pixels = DrawFrame([&](Graphics& g) {
        SetSprite(g, *mask, 0.0f, 0.0f);
        g.SetColor(Color::Red);
        g.Draw();
    });
    EXPECT_EQ(At(pixels, 0, 1), OPAQUE_BLACK) << "no alpha, nothing drawn";
    for (int x = 1; x < 4; ++x)
        EXPECT_EQ(At(pixels, x, 1), OPAQUE_RED) << x;
}

TEST_F(RendererOpenGLDisplay, AManagedImageWrittenThroughALockIsDrawnAnew)
{
    SmartPtr<Image> const image(renderer->CreateImageManaged(4, 4, 1, 1));
    // The second round is the one that matters: by then the texture holds the green pixels, and
    // red appears only if writing through the lock leads to a new upload.
    for (unsigned int const color : {OPAQUE_GREEN, OPAQUE_RED}) {
        Paint(*image, [&](int, int) { return color; });
        std::vector<unsigned int> const pixels = DrawFrame([&](Graphics& g) {
            SetSprite(g, *image, 0.0f, 0.0f);
            g.Draw();
        });
        EXPECT_EQ(At(pixels, 2, 2), color);
    }
}

TEST_F(RendererOpenGLDisplay, RendersIntoAnImageAndKeepsTheResultUpright)
{
    SmartPtr<Image> const image(renderer->CreateImageUnmanaged(16, 16, true, 1, 1));
    ImageFrame* const frame = image->GetFrame();
    auto drawInto = [&](Rectangle_t<float> const& rect, unsigned int color) {
        SmartPtr<Graphics> const g(image->CreateGraphics());
        g->BeginBatch();
        g->SetColor32(color);
        g->FillRect(rect);
        EXPECT_TRUE(g->EndBatch());
    };
    // The blue background tells transparent texels from drawn ones, as no drawing in this test is
    // blue.
    auto show = [&] {
        return DrawFrame(
            [&](Graphics& g) {
                SetSprite(g, *image, 0.0f, 0.0f);
                g.Draw();
            },
            OPAQUE_BLUE);
    };

    // The first render starts from the cleared pixels and is read back into them.
    drawInto(Rectangle_t<float>(2.0f, 2.0f, 4.0f, 4.0f), OPAQUE_RED);
    EXPECT_EQ(*frame->GetPixelData<unsigned int>(3, 3), OPAQUE_RED);
    EXPECT_EQ(*frame->GetPixelData<unsigned int>(3, 12), 0x00FFFFFFu) << "transparent white, not flipped";
    std::vector<unsigned int> pixels = show();
    EXPECT_EQ(At(pixels, 3, 3), OPAQUE_RED);
    EXPECT_EQ(At(pixels, 3, 12), OPAQUE_BLUE);

    // The second is copied into the texture bottom row first and sampled flipped;
    // it shows only what it drew itself.
    drawInto(Rectangle_t<float>(0.0f, 0.0f, 16.0f, 2.0f), OPAQUE_GREEN);
    pixels = show();
    // Rows 1 and 14 mirror each other. A texture sampled the wrong way up would show the green
    // band at 14 and the blue background at 1.
    EXPECT_EQ(At(pixels, 8, 1), OPAQUE_GREEN);
    EXPECT_EQ(At(pixels, 8, 14), OPAQUE_BLUE);
    EXPECT_EQ(At(pixels, 3, 3), OPAQUE_BLUE) << "the first drawing is gone";

    // Pixels written after that render are shown upright although the texture was flipped.
    Paint(*image, [](int, int y) { return y < 2 ? 0xFFFFFF00u : 0u; });
    pixels = show();
    EXPECT_EQ(At(pixels, 8, 1), 0xFFFFFF00u);
    EXPECT_EQ(At(pixels, 8, 14), OPAQUE_BLUE);
}

TEST_F(RendererOpenGLDisplay, ADrawSamplesItsTextureTheWayUpTheTextureIsAtThatDraw)
{
    // A render copied into the texture turns it upside down, pixels written
    // through a lock turn it back; either can happen between two draws of one
    // frame, and each draw must be cached as the texture then stood. Drawn into
    // once and shown, the texture starts upright; drawn into twice, upside down.
    struct {
        char const* change;
        int renders;
        std::function<void(Image&)> turn;
        unsigned int top;
    } const cases[] = {
        {"a nested render", 1, [](Image& image) {
             SmartPtr<Graphics> const g(image.CreateGraphics());
             g->BeginBatch();
             g->SetColor32(OPAQUE_GREEN);
             g->FillRect(Rectangle_t<float>(0.0f, 0.0f, 16.0f, 2.0f));
             EXPECT_TRUE(g->EndBatch());
         }, OPAQUE_GREEN},
        {"pixels written", 2, [](Image& image) {
             Paint(image, [](int, int y) { return y < 2 ? OPAQUE_RED : 0u; });
         }, OPAQUE_RED},
    };
    for (auto const& c : cases) {
        // The blue band starts at the bottom, in rows 14 and 15, and the change replaces it with
        // one in rows 0 and 1. Had the second draw used the orientation from before the change, it
        // would show the band in row 14 and nothing in row 1.
        std::vector<unsigned int> const pixels = DrawnTwiceTurnedBetween(c.renders, OPAQUE_BLUE, 14.0f, c.turn);
        EXPECT_EQ(At(pixels, 28, 1), c.top) << c.change;
        EXPECT_EQ(At(pixels, 28, 14), OPAQUE_BLACK) << c.change;
    }
}

TEST_F(RendererOpenGLDisplay, APictureReleasedWhileItsBatchIsOpenIsDrawnAsItWas)
{
    // The batch draws its slices only when it ends: the picture of a draw must outlive the
    // last reference anyone else had to it, however that reference goes.
    SmartPtr<Image> const other(renderer->CreateImageManaged(4, 4, 1, 1));
    Paint(*other, [](int, int) { return OPAQUE_GREEN; });
    struct {
        char const* how;
        std::function<void(Graphics&, SmartPtr<Image>&)> release;
    } const cases[] = {
        {"the last reference, nothing drawn after it", [](Graphics& g, SmartPtr<Image>& image) {
             // Clearing the pointer alone is not enough, as the settings of `g` still name the
             // picture's frame. After the reset, only the batch is left to keep the picture for
             // its draw.
             image = nullptr;
             g.ResetSettings();
         }},
        {"between two draws of the batch", [&](Graphics& g, SmartPtr<Image>& image) {
             image = nullptr;
             SetSprite(g, *other, 8.0f, 0.0f);
             g.Draw();
         }},
        {"after a second draw that joined the first one's slice", [&](Graphics& g, SmartPtr<Image>& image) {
             // A second Image over the same image data: both draws use one texture and so can
             // share a slice. Two owners then go, one before the second draw and one after it.
             SmartPtr<Image> again(new Image(image->GetFrame()->GetImageData(), 1, 1));
             image = nullptr;
             SetSprite(g, *again, 16.0f, 0.0f);
             g.Draw();
             again = nullptr;
             g.ResetSettings();
         }},
    };
    for (auto const& c : cases) {
        // A picture for each case, in a pointer that is not const because `release` clears it. The
        // draws are carried out by EndBatch, after the callback has returned and the picture has
        // been let go.
        SmartPtr<Image> image(renderer->CreateImageManaged(4, 4, 1, 1));
        Paint(*image, [](int, int) { return OPAQUE_RED; });
        std::vector<unsigned int> const pixels = DrawFrame([&](Graphics& g) {
            SetSprite(g, *image, 0.0f, 0.0f);
            g.Draw();
            c.release(g, image);
        });
        EXPECT_EQ(At(pixels, 2, 2), OPAQUE_RED) << c.how;
    }
}

TEST_F(RendererOpenGLDisplay, APictureReleasedWhileABatchDrawsIntoItKeepsTheBatchWhole)
{
    SmartPtr<Image> image(renderer->CreateImageUnmanaged(8, 8, true, 1, 1));
    SmartPtr<Graphics> const g(image->CreateGraphics());
    ASSERT_TRUE(g->BeginBatch());
    g->SetColor32(OPAQUE_RED);
    g->FillRect(Rectangle_t<float>(0.0f, 0.0f, 8.0f, 8.0f));
    ImageData* const data = image->GetFrame()->GetImageData();
    // A reference of the test's own lets the data be looked at after the image is gone. The count
    // of 2 is then this one and the one of the open batch. It falls to 1 at EndBatch although `g`
    // still exists, so the hold belongs to the batch and not to the Graphics. The Release at the
    // end gives the test's own reference back.
    data->AddRef();
    image = nullptr;
    EXPECT_EQ(data->GetRefCount(), 2) << "the open batch holds the picture it draws into";
    EXPECT_TRUE(g->EndBatch());
    EXPECT_EQ(*data->GetPixelData<unsigned int>(3, 3), OPAQUE_RED);
    EXPECT_EQ(data->GetRefCount(), 1) << "and lets it go when it ends";
    data->Release();
}

TEST_F(RendererOpenGLDisplay, EarlierDrawsOfAPictureTurnedWithinTheirBatchAreNotShownUpsideDown)
{
    // Two draws of a picture with a red band along its top, the picture changed between
    // them in a way that turns its texture over (a render copied in, or pixels written and
    // uploaded again); each draw shows the picture the right way up, as it was or as it is.
    struct {
        char const* change;
        int renders;
        std::function<void(Image&)> turn;
    } const cases[] = {
        {"a nested render", 1, [](Image& image) {
             SmartPtr<Graphics> const g(image.CreateGraphics());
             g->BeginBatch();
             g->SetColor32(OPAQUE_RED);
             g->FillRect(Rectangle_t<float>(0.0f, 0.0f, 16.0f, 2.0f));
             EXPECT_TRUE(g->EndBatch());
         }},
        {"pixels written", 2, [](Image& image) {
             Paint(image, [](int, int y) { return y < 2 ? OPAQUE_RED : 0u; });
         }},
    };
    for (auto const& c : cases) {
        std::vector<unsigned int> const pixels = DrawnTwiceTurnedBetween(c.renders, OPAQUE_RED, 0.0f, c.turn);
        // x 8 and x 28 are column 8 of the first and of the second draw. If the first were drawn
        // from the turned texture with its old coordinates, its band would show up in row 14.
        for (int const x : {8, 28}) {
            EXPECT_EQ(At(pixels, x, 1), OPAQUE_RED) << c.change << ", the draw at " << x - 8;
            EXPECT_EQ(At(pixels, x, 14), OPAQUE_BLACK) << c.change << ", the draw at " << x - 8;
        }
    }
}

TEST_F(RendererOpenGLDisplay, AnImageHalfAcrossTheClipShowsItsOwnHalf)
{
    SmartPtr<Image> const image(renderer->CreateImageManaged(8, 8, 1, 1));
    Paint(*image, [](int x, int) { return x < 4 ? OPAQUE_RED : OPAQUE_GREEN; });
    std::vector<unsigned int> const pixels = DrawFrame(
        [&](Graphics& g) {
            // The clip starts at x 4, in the middle of the 8-wide picture. The texture coordinates
            // must be cut along with the shape: pixel 4 has to show texel 4, the first green one.
            // Cutting the shape alone would squeeze the whole picture into the rest and show red
            // there.
            g.PushClipPolygon(PolygonF(Rectangle_t<float>(4.0f, 0.0f, 20.0f, 20.0f)));
            SetSprite(g, *image, 0.0f, 0.0f);
            g.Draw();
            // Taken off within the scene, so that the clip stack of the shared window Graphics
            // ends as it began.
            g.GetClipStack().pop_back();
        },
        OPAQUE_BLUE);
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(At(pixels, x, 3), x < 4 || x >= 8 ? OPAQUE_BLUE : OPAQUE_GREEN) << x;
}

TEST_F(RendererOpenGLDisplay, DrawsOfOneTextureShareADrawCall)
{
    SmartPtr<Image> const a(renderer->CreateImageManaged(4, 4, 1, 1));
    SmartPtr<Image> const b(renderer->CreateImageManaged(4, 4, 1, 1));
    struct {
        std::vector<Image*> images;
        std::uint64_t drawCalls;
    } const cases[] = {{{a, a}, 1}, {{a, b, a}, 3}};
    for (auto const& c : cases) {
        // Counting starts anew for each case. The clearing done by DrawFrame also comes after this
        // point but adds nothing to the count, as two draws of `a` still give 1.
        renderer->ResetDrawCallCount();
        DrawFrame([&](Graphics& g) {
            float x = 0.0f;
            for (Image* const image : c.images) {
                SetSprite(g, *image, x, 0.0f);
                g.Draw();
                x += 8.0f;
            }
        });
        EXPECT_EQ(renderer->GetDrawCallCount(), c.drawCalls) << c.images.size() << " draws";
    }
}

TEST_F(RendererOpenGLDisplay, TexturedSlicesGiveTheSamePixelsWithAndWithoutTheSpriteProgram)
{
    ASSERT_TRUE(renderer->HasSpriteProgram()) << "Mesa's contexts have GLSL 1.10";
    SmartPtr<Image> const image(renderer->CreateImageManaged(8, 8, 1, 1));
    // Every texel differs and alpha varies, so that filtering and blending show.
    Paint(*image, [](int x, int y) {
        // The alpha runs past 255 and wraps, since bits shifted beyond the top are lost: at x + y
        // = 9 it is 48 + 24 * 9 = 264, stored as 8. Opaque and nearly clear texels therefore lie
        // side by side.
        return static_cast<unsigned int>(0x30 + 0x18 * (x + y)) << 24 |
               static_cast<unsigned int>(x * 32) << 16 | static_cast<unsigned int>(y * 32) << 8 | 0x7Fu;
    });
    // Between texels, scaled, turned, tinted and translucent: linear filtering everywhere.
    struct Sprite {
        float x, y, scale, rotation;
        unsigned int color;
    };
    std::vector<Sprite> const untinted = {
        {0.0f, 0.0f, 1.0f, 0.0f, 0xFFFFFFFFu},
        {10.25f, 3.5f, 1.0f, 0.0f, 0xFFFFFFFFu},
        {30.6f, 22.3f, 2.5f, 0.4f, 0xFFFFFFFFu},
    };
    std::vector<Sprite> const mixed = {
        untinted[0], untinted[1], untinted[2],
        {20.6f, 2.3f, 2.5f, 0.0f, 0x80FF8040u},
        {40.0f, 20.0f, 3.0f, 0.7f, 0xC0FFFFFFu},
        {5.5f, 30.75f, 1.7f, -0.3f, 0xFF40FF40u},
    };
    // White sprites are drawn by themselves first and then in one batch with tinted and
    // translucent ones, so that both kinds of batch are compared.
    for (std::vector<Sprite> const* const sprites : {&untinted, &mixed}) {
        auto scene = [&](Graphics& g) {
            for (Sprite const& s : *sprites) {
                SetSprite(g, *image, 0.0f, 0.0f);
                g.SetScale(s.scale);
                g.SetRotation(s.rotation);
                g.SetColor32(s.color);
                g.Draw(s.x, s.y);
            }
        };
        std::vector<unsigned int> const withProgram = DrawFrame(scene, OPAQUE_BLUE);
        // The program is on when a round begins and has to be on again when it ends, or the next
        // round would compare the fixed functions with themselves.
        renderer->SetSpriteProgramEnabled(false);
        std::vector<unsigned int> const fixedFunction = DrawFrame(scene, OPAQUE_BLUE);
        renderer->SetSpriteProgramEnabled(true);
        int differing = 0;
        for (std::size_t i = 0; i < withProgram.size(); ++i)
            differing += withProgram[i] != fixedFunction[i];
        EXPECT_EQ(differing, 0) << sprites->size() << " sprites";
        // Two empty frames would be equal as well. (12, 5) lies within the sprite at (10.25, 3.5),
        // which is in both lists.
        EXPECT_NE(At(withProgram, 12, 5), OPAQUE_BLUE) << "the scene was drawn";
    }
}

TEST_F(RendererOpenGLDisplay, MovedSpritesGiveTheSamePixelsOnTheLeanAndTheGeneralPath)
{
    SmartPtr<Image> const image(renderer->CreateImageManaged(8, 8, 1, 1));
    Paint(*image, [](int x, int y) {
        return static_cast<unsigned int>(0x40 + 0x10 * (x + y)) << 24 |
               static_cast<unsigned int>(x * 32) << 16 | static_cast<unsigned int>(y * 32) << 8 | 0xC0u;
    });
    auto scene = [&](bool general) {
        // The scene is returned and run later, so `general` is captured by value: the parameter is
        // gone by then. The image outlives both frames and is captured by reference.
        return [&image, general](Graphics& g) {
            // A clip around everything changes no pixel but takes the general path.
            if (general)
                g.PushClipPolygon(PolygonF(Rectangle_t<float>(-100.0f, -100.0f, 400.0f, 400.0f)));
            // Moves both scenes by a fraction of a pixel, through the stack of transformations
            // instead of through the position given to Draw.
            g.PushTranslation(0.5f, 0.25f);
            for (int i = 0; i < 40; ++i) {
                SetSprite(g, *image, 0.0f, 0.0f);
                g.SetAnchorPoint(ANCHOR_CENTER);
                g.SetColor32(i % 3 == 0 ? 0xFFFFFFFFu : 0xA0FFC080u);
                g.SetFlipImageHorizontal(i % 4 == 1);
                g.SetFlipImageVertical(i % 5 == 2);
                // The sprites climb from the lower left to the upper right corner: the first is
                // centred near (-3, 50) and the last near (64, -3), so both reach over the edge of
                // the 64 x 48 window. Tint and flips change with periods of 3, 4 and 5, which
                // brings them together in many combinations, and the positions fall on ever
                // different fractions of a pixel.
                g.Draw(-3.0f + 1.73f * static_cast<float>(i), 50.5f - 1.37f * static_cast<float>(i));
            }
            g.GetTransformationStack().pop_back();
            if (general)
                g.GetClipStack().pop_back();
        };
    };
    std::vector<unsigned int> const lean = DrawFrame(scene(false), OPAQUE_BLUE);
    std::vector<unsigned int> const general = DrawFrame(scene(true), OPAQUE_BLUE);
    int differing = 0;
    for (std::size_t i = 0; i < lean.size(); ++i)
        differing += lean[i] != general[i];
    EXPECT_EQ(differing, 0);
    EXPECT_NE(At(lean, 30, 30), OPAQUE_BLUE) << "the sprites were drawn";
}

TEST_F(RendererOpenGLDisplay, SpritesOnWholeTexelsAreSampledNearestWithTheSamePixels)
{
    // Every texel differs from its neighbours, so that any filtering shows.
    auto texel = [](int x, int y, unsigned int alpha) {
        return alpha << 24 | static_cast<unsigned int>(x * 29 + y * 7) % 256 << 16 |
               static_cast<unsigned int>(y * 31 + x * 3) % 256 << 8 |
               static_cast<unsigned int>(x ^ y) * 17;
    };
    SmartPtr<Image> const translucent(renderer->CreateImageManaged(8, 8, 1, 1));
    Paint(*translucent,
          [&](int x, int y) { return texel(x, y, 0x20u + 0x0Eu * static_cast<unsigned int>(x + y)); });
    SmartPtr<Image> const opaque(renderer->CreateImageManaged(8, 8, 1, 1));
    Paint(*opaque, [&](int x, int y) { return texel(x, y, 0xFFu); });
    // Two frames side by side: the second starts eight texels into the texture.
    SmartPtr<Image> const sheet(renderer->CreateImageManaged(16, 6, 2, 2));
    Paint(*sheet, [&](int x, int y) { return texel(x, y, 0xFFu - 0x09u * static_cast<unsigned int>(x)); });
    // Drawn into twice, the image's texture holds its picture bottom row first.
    SmartPtr<Image> const drawn(renderer->CreateImageUnmanaged(8, 8, true, 1, 1));
    for (int render = 0; render < 2; ++render) {
        SmartPtr<Graphics> const g(drawn->CreateGraphics());
        g->BeginBatch();
        for (int row = 0; row < 8; ++row) {
            g->SetColor32(texel(row, 3 * row + render, 0xFFu));
            // Row by row the bars shrink from 8 pixels to 1, so the picture is lopsided both ways
            // and a wrong flip would show. The colour also depends on `render`, which tells the
            // second drawing from the first.
            g->FillRect(Rectangle_t<float>(0.0f, static_cast<float>(row), 8.0f - row, 1.0f));
        }
        EXPECT_TRUE(g->EndBatch());
    }

    struct Sprite {
        Image* image;
        int frame;
        float x, y, scale, rotation;
        unsigned int color;
        bool flipH, flipV;
        bool nearest; ///< what the draw alone must be sampled with
    };
    // Nearest sampling is expected where a sprite lies on whole pixels, unscaled, unturned and not
    // mirrored left to right. Tint, alpha, the choice of frame and a vertical flip make no
    // difference. Pixel centres then meet texel centres: for a sprite at x 3, the centre 3.5 of
    // pixel 3 falls on 0.5, the centre of texel 0, where linear filtering gives that same texel.
    Sprite const sprites[] = {
        {translucent, 0, 3.0f, 4.0f, 1.0f, 0.0f, 0xFFFFFFFFu, false, false, true},
        {opaque, 0, 56.0f, 40.0f, 1.0f, 0.0f, 0xFFFFFFFFu, false, false, true},
        {translucent, 0, 10.5f, 3.25f, 1.0f, 0.0f, 0xFFFFFFFFu, false, false, false},
        {translucent, 0, 12.0f, 20.0f, 1.0f, 0.0f, 0x80FF8040u, false, false, true},
        {opaque, 0, 20.0f, 2.0f, 2.0f, 0.0f, 0xFFFFFFFFu, false, false, false},
        {opaque, 0, 4.0f, 30.0f, 1.0f, 0.0f, 0x60FFFFFFu, false, false, true},
        {translucent, 0, 30.0f, 22.0f, 1.0f, 0.4f, 0xFFFFFFFFu, false, false, false},
        {sheet, 1, 40.0f, 6.0f, 1.0f, 0.0f, 0xFFFFFFFFu, false, false, true},
        {opaque, 0, 44.0f, 9.0f, 0.5f, 0.0f, 0xFFFFFFFFu, false, false, false},
        {drawn, 0, 26.0f, 36.0f, 1.0f, 0.0f, 0xFFFFFFFFu, false, false, true},
        {sheet, 0, 33.7f, 30.0f, 1.0f, 0.0f, 0xC0C0FFFFu, false, false, false},
        {translucent, 0, 48.0f, 24.0f, 1.0f, 0.0f, 0xFFFFFFFFu, true, false, false},
        {opaque, 0, 14.0f, 38.0f, 1.0f, 0.0f, 0xFFFFFFFFu, false, true, true},
        {drawn, 0, 36.0f, 38.0f, 1.0f, 0.0f, 0xFFFFFFFFu, false, true, true},
        // Partly left of the target: the offsets between pixels and texels are negative.
        {opaque, 0, -3.0f, 16.0f, 1.0f, 0.0f, 0xFFFFFFFFu, false, false, true},
        {translucent, 0, -2.5f, 42.0f, 1.0f, 0.0f, 0xFFFFFFFFu, false, false, false},
    };
    auto draw = [](Graphics& g, Sprite const& s) {
        // Takes the frame named in the table, where SetSprite would take the first one.
        ImageFrame* const frame = s.image->GetFrame(s.frame);
        g.ResetSettings();
        g.SetImageFrame(frame);
        g.SetPolygon(Rectangle_t<float>(0.0f, 0.0f, static_cast<float>(frame->GetWidth()),
                                        static_cast<float>(frame->GetHeight())));
        g.SetScale(s.scale);
        g.SetRotation(s.rotation);
        g.SetColor32(s.color);
        g.SetFlipImageHorizontal(s.flipH);
        g.SetFlipImageVertical(s.flipV);
        g.Draw(s.x, s.y);
    };

    // Each draw alone, in an order that takes every texture from one filter to the other.
    for (Sprite const& s : sprites) {
        DrawFrame([&](Graphics& g) { draw(g, s); }, OPAQUE_BLUE);
        auto* const data = CheckCast<ImageDataOpenGL>(s.image->GetFrame(s.frame)->GetImageData());
        // The filter belongs to the texture object and stays on it after the draw, so it can be
        // asked for once the frame is finished. The texture has to be bound first, as the queries
        // go to whatever is bound to that target.
        glBindTexture(GL_TEXTURE_RECTANGLE_ARB, data->GetTextureName());
        GLint filters[2] = {0, 0};
        glGetTexParameteriv(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MIN_FILTER, &filters[0]);
        glGetTexParameteriv(GL_TEXTURE_RECTANGLE_ARB, GL_TEXTURE_MAG_FILTER, &filters[1]);
        for (GLint const filter : filters)
            EXPECT_EQ(filter, s.nearest ? GL_NEAREST : GL_LINEAR) << "sprite at " << s.x << "," << s.y;
    }

    // All together, overlapping and batched, against linear filtering everywhere.
    for (bool const program : {true, false}) {
        renderer->SetSpriteProgramEnabled(program);
        auto scene = [&](Graphics& g) {
            for (Sprite const& s : sprites)
                draw(g, s);
            // Twelve more copies of one picture, 8 wide and 5 apart, so that each overlaps the
            // next. All of them have whole coordinates and share a texture, which gives a run of
            // sprites sampled nearest.
            for (int i = 0; i < 12; ++i)
                draw(g, {translucent, 0, 2.0f + 5.0f * static_cast<float>(i),
                         12.0f + 2.0f * static_cast<float>(i % 3), 1.0f, 0.0f, 0xFFFFFFFFu, false,
                         false, true});
        };
        std::vector<unsigned int> const sampled = DrawFrame(scene, OPAQUE_BLUE);
        // With the switch off, the same scene is filtered linearly throughout and serves as the
        // measure. It is on again before the next round and before the test ends.
        renderer->SetWholeTexelSamplingEnabled(false);
        std::vector<unsigned int> const filtered = DrawFrame(scene, OPAQUE_BLUE);
        renderer->SetWholeTexelSamplingEnabled(true);
        int differing = 0;
        for (std::size_t i = 0; i < sampled.size(); ++i)
            differing += sampled[i] != filtered[i];
        EXPECT_EQ(differing, 0) << (program ? "sprite program" : "fixed function");
        // (58, 42) lies within the opaque sprite at (56, 40), near the lower right corner.
        EXPECT_NE(At(sampled, 58, 42), OPAQUE_BLUE) << "the scene was drawn";
    }
    // The last round ran with the program off.
    renderer->SetSpriteProgramEnabled(true);
}

TEST_F(RendererOpenGLDisplay, FourCorneredDrawsGiveTheSamePixelsAsQuadsAndAsIndexedTriangles)
{
    SmartPtr<Image> const image(renderer->CreateImageManaged(8, 8, 1, 1));
    // Every texel differs and alpha varies, so that filtering and blending show.
    Paint(*image, [](int x, int y) {
        // y counts twice in the alpha, so swapping rows and columns would show. From x + 2 * y =
        // 18 on the value passes 255 and wraps: 40 + 12 * 18 = 256 is stored as 0.
        return static_cast<unsigned int>(0x28 + 0x0C * (x + 2 * y)) << 24 |
               static_cast<unsigned int>(x * 31) << 16 | static_cast<unsigned int>(y * 29 + x) << 8 | 0x5Au;
    });
    struct Sprite {
        float x, y, scale, rotation;
        unsigned int color;
        eBlendMode blend;
        bool flipV;
    };
    // Whole and broken positions, enlarging, shrinking, turning, tints and four blend modes: the
    // cases in which splitting four corners into two triangles could give other values along the
    // diagonal.
    Sprite const sprites[] = {
        {3.0f, 4.0f, 1.0f, 0.0f, 0xFFFFFFFFu, BLENDMODE_ALPHA, false},
        {10.25f, 3.625f, 1.0f, 0.0f, 0xFFFFFFFFu, BLENDMODE_ALPHA, false},
        {20.0f, 2.0f, 2.5f, 0.0f, 0xFFFFFFFFu, BLENDMODE_ALPHA, true},
        {44.0f, 9.0f, 0.5f, 0.0f, 0x80FF8040u, BLENDMODE_ALPHA, false},
        {30.6f, 22.3f, 1.5f, 0.4f, 0xFFFFFFFFu, BLENDMODE_ALPHA, false},
        {-3.0f, 40.0f, 1.0f, 0.0f, 0xFFFFFFFFu, BLENDMODE_ALPHA, false},  // half outside
        {12.0f, 20.0f, 1.0f, 0.0f, 0xC0FFFFFFu, BLENDMODE_ADDITIVE, false},
        {4.0f, 30.0f, 1.0f, 0.0f, 0xFFFFFFFFu, BLENDMODE_MULTIPLY, false},
        {50.0f, 30.0f, 1.0f, 0.0f, 0xFFFFFFFFu, BLENDMODE_REPLACE, false},
    };
    auto scene = [&](Graphics& g) {
        for (Sprite const& s : sprites) {
            SetSprite(g, *image, 0.0f, 0.0f);
            g.SetScale(s.scale);
            g.SetRotation(s.rotation);
            g.SetColor32(s.color);
            g.SetBlendMode(s.blend);
            g.SetFlipImageVertical(s.flipV);
            g.Draw(s.x, s.y);
        }
        // A clip that cuts a sprite to four other corners.
        g.PushClipPolygon(PolygonF(Rectangle_t<float>(36.0f, 36.0f, 5.0f, 9.0f)));
        SetSprite(g, *image, 0.0f, 0.0f);
        // The sprite spans 34.5 to 42.5 across and 38 to 46 down. Cut by the clip it is 36 to 41
        // by 38 to 45: still four corners, but now starting 1.5 texels into the picture.
        g.Draw(34.5f, 38.0f);
        g.GetClipStack().pop_back();
    };
    for (bool const program : {true, false}) {
        renderer->SetSpriteProgramEnabled(program);
        std::vector<unsigned int> const quads = DrawFrame(scene, OPAQUE_BLUE);
        // Changes how the four corners are handed over, and nothing else, so the comparison holds
        // within one setting of the sprite program. Both settings are gone through because they
        // compute the texture colour in different ways.
        renderer->SetQuadDrawingEnabled(false);
        std::vector<unsigned int> const triangles = DrawFrame(scene, OPAQUE_BLUE);
        renderer->SetQuadDrawingEnabled(true);
        int differing = 0;
        for (std::size_t i = 0; i < quads.size(); ++i)
            differing += quads[i] != triangles[i];
        EXPECT_EQ(differing, 0) << (program ? "sprite program" : "fixed function");
        // (5, 6) lies within the first sprite, at (3, 4).
        EXPECT_NE(At(quads, 5, 6), OPAQUE_BLUE) << "the scene was drawn";
    }
    renderer->SetSpriteProgramEnabled(true);
}

TEST_F(RendererOpenGLDisplay, ATranslucentWhiteFillGivesThePixelsOfAStretchedWhitePicture)
{
    // A backdrop whose every pixel differs, in colour and alpha, under the whitening.
    SmartPtr<Image> const backdrop(renderer->CreateImageManaged(WIDTH, HEIGHT, 1, 1));
    Paint(*backdrop, [](int x, int y) {
        // No value overflows here: at the far corner the alpha is 128 + 63 + 47 = 238, red 63 * 4
        // = 252 and green 47 * 5 = 235. Blue is the one channel that wraps, by its modulo.
        return static_cast<unsigned int>(0x80 + x + y) << 24 | static_cast<unsigned int>(x * 4) << 16 |
               static_cast<unsigned int>(y * 5) << 8 | static_cast<unsigned int>(x * y) % 256;
    });
    SmartPtr<Image> const white(renderer->CreateImageManaged(1, 1, 1, 1));
    Paint(*white, [](int, int) { return 0xFFFFFFFFu; });
    Rectangle_t<float> const window(0.0f, 0.0f, static_cast<float>(WIDTH), static_cast<float>(HEIGHT));
    // Fading from almost opaque to almost gone, through alphas that round either way.
    for (float const alpha : {0.9f, 0.75f, 0.5f, 0.333f, 0.1f, 0.01f}) {
        // Both ways cover the window with the same polygon and alpha; they differ in whether the
        // white comes from a texture of one texel or from the fill colour. No colour is set after
        // the reset, so the fill matches only if ResetSettings leaves white.
        auto whiten = [&](Graphics& g, bool fill) {
            SetSprite(g, *backdrop, 0.0f, 0.0f);
            g.Draw();
            g.ResetSettings();
            g.SetUseColorToFillPolygon(fill);
            if (!fill)
                g.SetImageFrame(white->GetFrame());
            g.SetPolygon(window);
            g.SetAlpha(alpha);
            g.Draw();
        };
        std::vector<unsigned int> const picture = DrawFrame([&](Graphics& g) { whiten(g, false); });
        std::vector<unsigned int> const fill = DrawFrame([&](Graphics& g) { whiten(g, true); });
        int differing = 0;
        for (std::size_t i = 0; i < picture.size(); ++i)
            differing += picture[i] != fill[i];
        EXPECT_EQ(differing, 0) << "alpha " << alpha;
        // Two places with different backdrops must stay different. If the white covered
        // everything, both frames would be plain white and equal for the wrong reason.
        EXPECT_NE(At(fill, 10, 10), At(fill, 20, 30)) << "the backdrop shows through";
    }
}
