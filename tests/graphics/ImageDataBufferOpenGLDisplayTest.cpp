/*
 * These tests render into image-backed targets and compare pixels to pin down which background a
 * render starts from. Cleared pixels must act as transparent white, pixels written under a write
 * lock must survive as background, and pixels merely read back must not. The fixture supplies the
 * steps: Paint writes every pixel, DrawCells renders a batch into the image, Pixels copies its
 * buffer, and Show draws the image on the display and returns the frame.
 */
#include "engine/graphics/ImageDataBufferOpenGL.h"

#include "engine/core/SmartPtr.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"

#include "RendererDisplay.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

using namespace Orv2;

namespace {

constexpr unsigned int TRANSPARENT_WHITE = 0x00FFFFFFu;
constexpr unsigned int OPAQUE_BLUE = 0xFF0000FFu;

class ImageDataBufferOpenGLDisplay : public GraphicsTest::RendererDisplay<64, 48> {
protected:
    // Forty columns hold the eight 5-pixel cells of DrawCells side by side, and 24 rows leave two
    // free above and below the 20-pixel cells.
    static constexpr int IMAGE_WIDTH = 40;
    static constexpr int IMAGE_HEIGHT = 24;

    // Fills the texture's spare area as well as the picture. A failed ASSERT leaves only this
    // helper; the calling test carries on with the failure recorded.
    static void Paint(Image& image, unsigned int color)
    {
        ImageData* const data = image.GetFrame()->GetImageData();
        ASSERT_TRUE(data->Lock(false));
        for (int y = 0; y < data->GetTextureHeight(); ++y)
            for (int x = 0; x < data->GetTextureWidth(); ++x)
                *data->GetPixelData<unsigned int>(x, y) = color;
        data->Unlock();
    }

    /// Blends that each read the background differently, one cell each, and a clip
    /// that cuts the last cell in half.
    static void DrawCells(Image& image)
    {
        // Indexed by cell. Alpha and additive appear twice, but with different colours: the third
        // colour component runs 0, 0.25, 0.5, 0.75 and starts over at cell 4, so cells 0 and 6 get
        // 0 and 0.5.
        static eBlendMode const modes[] = {BLENDMODE_ALPHA,    BLENDMODE_ADDITIVE,   BLENDMODE_MULTIPLY,
                                           BLENDMODE_REPLACE,  BLENDMODE_ALPHA_MAX,  BLENDMODE_ALPHA_ONLY,
                                           BLENDMODE_ALPHA,    BLENDMODE_ADDITIVE};
        SmartPtr<Graphics> const g(image.CreateGraphics());
        ASSERT_TRUE(g->BeginBatch());
        for (int i = 0; i < 8; ++i) {
            g->ResetSettings();
            g->SetBlendMode(modes[i]);
            // The last cell spans columns 35 to 39 and the clip ends at 37, so columns 35 and 36
            // are drawn while 37 to 39 keep the background.
            if (i == 7)
                g->PushClipPolygon(PolygonF(Rectangle_t<float>(35.0f, 0.0f, 2.0f, 24.0f)));
            g->SetColorAndAlpha(Color(0.5f, 1.0f, 0.25f * (i % 4), 0.0f));
            g->FillRect(Rectangle_t<float>(5.0f * i, 2.0f, 5.0f, 20.0f));
        }
        EXPECT_TRUE(g->EndBatch());
    }

    // Returns a copy, which later draws cannot change. Pixel (x, y) sits at y times the texture
    // width plus x.
    static std::vector<unsigned int> Pixels(Image& image)
    {
        ImageData* const data = image.GetFrame()->GetImageData();
        return std::vector<unsigned int>(data->GetPixelData(),
                                         data->GetPixelData() + data->GetTextureWidth() * data->GetTextureHeight());
    }

    std::vector<unsigned int> Show(Image& image)
    {
        return DrawFrame(
            [&](Graphics& g) {
                ImageFrame* const frame = image.GetFrame();
                g.ResetSettings();
                g.SetImageFrame(frame);
                // At offset (3, 5) the 40x24 picture takes columns 3 to 42 and rows 5 to 28, away
                // from the edges of a 64x48 display, so its surroundings are compared too.
                g.SetPolygon(Rectangle_t<float>(3.0f, 5.0f, static_cast<float>(frame->GetWidth()),
                                                static_cast<float>(frame->GetHeight())));
                g.Draw();
            },
            OPAQUE_BLUE);
    }
};

TEST_F(ImageDataBufferOpenGLDisplay, AFirstRenderOverTheClearedPixelsIsTheRenderOverWrittenTransparentWhite)
{
    SmartPtr<Image> const cleared(renderer->CreateImageUnmanaged(IMAGE_WIDTH, IMAGE_HEIGHT, true, 1, 1));
    SmartPtr<Image> const written(renderer->CreateImageUnmanaged(IMAGE_WIDTH, IMAGE_HEIGHT, true, 1, 1));
    // Only this image gets its background written out; the other relies on its initial state.
    // Equal results after the same cells mean both started from the same background.
    Paint(*written, TRANSPARENT_WHITE);
    DrawCells(*cleared);
    DrawCells(*written);

    std::vector<unsigned int> const pixels = Pixels(*cleared);
    EXPECT_EQ(pixels, Pixels(*written));
    EXPECT_EQ(Show(*cleared), Show(*written));
    // Rows are as long as the texture, which may be wider than the 40-pixel picture, so indexes
    // must use this width.
    int const width = cleared->GetFrame()->GetImageData()->GetTextureWidth();
    EXPECT_EQ(pixels[0], TRANSPARENT_WHITE) << "untouched";
    // Row 5 crosses all cells: column 38 lies past the clip's end at 37, column 36 just inside it,
    // and column 2 in the first cell.
    EXPECT_EQ(pixels[5 * width + 38], TRANSPARENT_WHITE) << "clipped away";
    EXPECT_NE(pixels[5 * width + 2], TRANSPARENT_WHITE) << "blended over the background";
    EXPECT_NE(pixels[5 * width + 36], TRANSPARENT_WHITE) << "inside the clip";
}

TEST_F(ImageDataBufferOpenGLDisplay, PixelsWrittenAfterTheClearingAreTheBackground)
{
    SmartPtr<Image> const image(renderer->CreateImageUnmanaged(IMAGE_WIDTH, IMAGE_HEIGHT, true, 1, 1));
    // Written through a lock that is still open when the clearing's unlock comes.
    ImageData* const data = image->GetFrame()->GetImageData();
    ASSERT_TRUE(data->Lock(false));
    data->ClearPixelData();
    *data->GetPixelData<unsigned int>(1, 1) = OPAQUE_BLUE;
    data->Unlock();
    DrawCells(*image);
    // Row 1 is above the cells, which start at row 2, so nothing is drawn over this pixel. It
    // stays blue only if the written pixels were taken as background.
    EXPECT_EQ(*data->GetPixelData<unsigned int>(1, 1), OPAQUE_BLUE);

    // A whole render later, written again.
    Paint(*image, OPAQUE_BLUE);
    // Repeats the check after a finished render, so that the write is shown to count again and not
    // just the first time.
    DrawCells(*image);
    EXPECT_EQ(*data->GetPixelData<unsigned int>(1, 1), OPAQUE_BLUE);
}

TEST_F(ImageDataBufferOpenGLDisplay, PixelsReadUnderAReadOnlyLockAreNotTheNextBackground)
{
    SmartPtr<Image> const untouched(renderer->CreateImageUnmanaged(IMAGE_WIDTH, IMAGE_HEIGHT, true, 1, 1));
    SmartPtr<Image> const read(renderer->CreateImageUnmanaged(IMAGE_WIDTH, IMAGE_HEIGHT, true, 1, 1));
    DrawCells(*untouched);
    DrawCells(*read);
    ImageData* const data = read->GetFrame()->GetImageData();
    ASSERT_TRUE(data->Lock(true));
    // Column 2, row 5 is inside the first cell, so a changed value proves that the lock delivered
    // the rendered result.
    EXPECT_NE(*data->GetPixelData<unsigned int>(2, 5), TRANSPARENT_WHITE) << "the cells were read back";
    data->Unlock();

    // The next render draws something else: the cells must be gone from both.
    for (Image* const image : {untouched.Get(), read.Get()}) {
        // The new square covers only columns and rows 1 to 3. Cells wrongly kept as background
        // would therefore stay visible nearly everywhere else.
        SmartPtr<Graphics> const g(image->CreateGraphics());
        ASSERT_TRUE(g->BeginBatch());
        g->ResetSettings();
        g->SetColor32(OPAQUE_BLUE);
        g->FillRect(Rectangle_t<float>(1.0f, 1.0f, 3.0f, 3.0f));
        EXPECT_TRUE(g->EndBatch());
    }
    std::vector<unsigned int> const expected = Show(*untouched);
    std::vector<unsigned int> const shown = Show(*read);
    // Counting differing pixels gives one short number on failure instead of a dump of two whole
    // frames.
    int stale = 0;
    for (std::size_t i = 0; i < shown.size(); ++i)
        stale += shown[i] != expected[i];
    EXPECT_EQ(stale, 0);
}

} // namespace
