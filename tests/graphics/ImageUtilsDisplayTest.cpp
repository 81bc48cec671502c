/*
 * Draws a silhouette through a real renderer and compares every pixel of the finished frame. The
 * test writes a picture, fills a second image with one colour, copies the picture's alpha into it
 * and draws the result on black.
 */
#include "engine/graphics/ImageUtils.h"

#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"

#include "RendererDisplay.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Orv2;

namespace {

constexpr int WIDTH = 32;
constexpr int HEIGHT = 24;
constexpr unsigned int OPAQUE_BLACK = 0xFF000000u;
constexpr unsigned int OPAQUE_BLUE = 0xFF0000FFu;

// Each call to DrawImage renders one complete frame and hands back its pixels, so a test compares
// a list and needs no access to the screen.
class ImageUtilsDisplay : public GraphicsTest::RendererDisplay<WIDTH, HEIGHT> {
protected:
    /// One frame on black with the image's first frame drawn at (x, y); top row first.
    std::vector<unsigned int> DrawImage(Image& image, float x, float y)
    {
        return DrawFrame([&image, x, y](Graphics& g) {
            ImageFrame* const frame = image.GetFrame();
            g.SetImageFrame(frame);
            // The polygon has the frame's own size, so one image pixel covers one screen pixel and
            // colours can be compared exactly.
            g.SetPolygon(Rectangle_t<float>(x, y, static_cast<float>(frame->GetWidth()),
                                            static_cast<float>(frame->GetHeight())));
            g.Draw();
        });
    }
};

} // namespace

TEST_F(ImageUtilsDisplay, ASilhouetteShowsThePictureShapeInOneColour)
{
    constexpr int SIZE_X = 7;
    constexpr int SIZE_Y = 5;
    // A triangle in the top left corner, so that a mirrored or shifted result would be noticed.
    auto const opaque = [](int x, int y) { return x + y < 5; };
    SmartPtr<Image> const picture(renderer->CreateImageManaged(SIZE_X, SIZE_Y, 1, 1));
    ImageData* const data = picture->GetFrame()->GetImageData();
    ASSERT_TRUE(data->Lock(false));
    // Transparent pixels get the same orange as opaque ones, so only alpha defines the shape.
    for (int y = 0; y < SIZE_Y; ++y)
        for (int x = 0; x < SIZE_X; ++x)
            *data->GetPixelData<unsigned int>(x, y) = opaque(x, y) ? 0xFFFF8000u : 0x00FF8000u;
    data->Unlock();

    SmartPtr<Image> const silhouette(renderer->CreateImageManaged(SIZE_X, SIZE_Y, 1, 1));
    ImageUtils::FillRectColor(silhouette->GetFrame(), 0, 0, SIZE_X, SIZE_Y, Color(OPAQUE_BLUE));
    ImageUtils::CopyAlpha(picture->GetFrame(), silhouette->GetFrame());

    std::vector<unsigned int> const pixels = DrawImage(*silhouette, 3.0f, 2.0f);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            // Back from screen to image coordinates; the range is tested before the shape is
            // asked.
            int const px = x - 3;
            int const py = y - 2;
            bool const shown = px >= 0 && py >= 0 && px < SIZE_X && py < SIZE_Y && opaque(px, py);
            EXPECT_EQ(pixels[static_cast<std::size_t>(y) * WIDTH + x], shown ? OPAQUE_BLUE : OPAQUE_BLACK)
                << x << "," << y;
        }
    }
}
