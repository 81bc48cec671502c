#include "engine/graphics/ImageUtils.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameWindow.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/RendererOpenGL.h"

#include "KeepDriverLoaded.h"

#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <vector>

using namespace Orv2;

namespace {

constexpr int WIDTH = 32;
constexpr int HEIGHT = 24;
constexpr unsigned int OPAQUE_BLACK = 0xFF000000u;
constexpr unsigned int OPAQUE_BLUE = 0xFF0000FFu;

/// The game window with its context and the renderer on it, as the start-up makes them.
class ImageUtilsDisplay : public testing::Test {
protected:
    void SetUp() override
    {
        Platform::SetMessageBoxHandler([](Platform::MessageBoxRequest const& request) {
            ADD_FAILURE() << "unexpected message box: " << request.caption << " / " << request.text;
            return request.defaultButton;
        });
        GameWindow::CreateInstance(WIDTH, HEIGHT, nullptr);
        Renderer::CreateInstance();
        ASSERT_EQ(Renderer::g_Instance->Initialize(), RENDERERROR_NONE);
        renderer = RendererOpenGL::Instance();
        ASSERT_NE(renderer, nullptr);
        GraphicsTest::KeepDriverLoaded();
    }
    void TearDown() override
    {
        Renderer::RemoveInstance();
        GameWindow::RemoveInstance();
        Platform::SetMessageBoxHandler(nullptr);
    }

    /// One frame on black with the image's first frame drawn at (x, y); the
    /// back buffer read back top row first.
    std::vector<unsigned int> DrawFrame(Image& image, float x, float y)
    {
        Graphics* const screen = renderer->GetBackBufferGraphics();
        screen->BeginBatch();
        screen->ResetSettings();
        screen->SetColor32(OPAQUE_BLACK);
        screen->Clear();
        screen->ResetSettings();
        ImageFrame* const frame = image.GetFrame();
        screen->SetImageFrame(frame);
        screen->SetPolygon(Rectangle_t<float>(x, y, static_cast<float>(frame->GetWidth()),
                                              static_cast<float>(frame->GetHeight())));
        screen->Draw();
        EXPECT_TRUE(screen->EndBatch());
        std::vector<unsigned int> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        std::vector<unsigned int> topFirst(pixels.size());
        for (int row = 0; row < HEIGHT; ++row)
            std::copy_n(pixels.begin() + (HEIGHT - 1 - row) * WIDTH, WIDTH, topFirst.begin() + row * WIDTH);
        return topFirst;
    }

    RendererOpenGL* renderer = nullptr;
};

} // namespace

TEST_F(ImageUtilsDisplay, ASilhouetteShowsThePictureShapeInOneColour)
{
    constexpr int SIZE_X = 7;
    constexpr int SIZE_Y = 5;
    auto const opaque = [](int x, int y) { return x + y < 5; };
    SmartPtr<Image> const picture(renderer->CreateImageManaged(SIZE_X, SIZE_Y, 1, 1));
    ImageData* const data = picture->GetFrame()->GetImageData();
    ASSERT_TRUE(data->Lock(false));
    for (int y = 0; y < SIZE_Y; ++y)
        for (int x = 0; x < SIZE_X; ++x)
            *data->GetPixelData<unsigned int>(x, y) = opaque(x, y) ? 0xFFFF8000u : 0x00FF8000u;
    data->Unlock();

    SmartPtr<Image> const silhouette(renderer->CreateImageManaged(SIZE_X, SIZE_Y, 1, 1));
    ImageUtils::FillRectColor(silhouette->GetFrame(), 0, 0, SIZE_X, SIZE_Y, Color(OPAQUE_BLUE));
    ImageUtils::CopyAlpha(picture->GetFrame(), silhouette->GetFrame());

    std::vector<unsigned int> const pixels = DrawFrame(*silhouette, 3.0f, 2.0f);
    for (int y = 0; y < HEIGHT; ++y) {
        for (int x = 0; x < WIDTH; ++x) {
            int const px = x - 3;
            int const py = y - 2;
            bool const shown = px >= 0 && py >= 0 && px < SIZE_X && py < SIZE_Y && opaque(px, py);
            EXPECT_EQ(pixels[static_cast<std::size_t>(y) * WIDTH + x], shown ? OPAQUE_BLUE : OPAQUE_BLACK)
                << x << "," << y;
        }
    }
}
