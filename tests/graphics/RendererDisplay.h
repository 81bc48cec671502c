#pragma once

#include "engine/core/Platform.h"
#include "engine/framework/GameWindow.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/RendererOpenGL.h"
#include "tests/graphics/KeepDriverLoaded.h"

#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

namespace GraphicsTest {

/// The game window of Width x Height with its context and the renderer on it, as
/// the start-up makes them; an unexpected message box fails the test.
template <int Width, int Height>
class RendererDisplay : public testing::Test {
protected:
    static constexpr int WIDTH = Width;
    static constexpr int HEIGHT = Height;

    void SetUp() override
    {
        Orv2::Platform::SetMessageBoxHandler([](Orv2::Platform::MessageBoxRequest const& request) {
            ADD_FAILURE() << "unexpected message box: " << request.caption << " / " << request.text;
            return request.defaultButton;
        });
        Orv2::GameWindow::CreateInstance(WIDTH, HEIGHT, nullptr);
        Orv2::Renderer::CreateInstance();
        ASSERT_EQ(Orv2::Renderer::g_Instance->Initialize(), Orv2::RENDERERROR_NONE);
        renderer = Orv2::RendererOpenGL::Instance();
        ASSERT_NE(renderer, nullptr);
        screen = renderer->GetBackBufferGraphics();
        KeepDriverLoaded();
    }
    void TearDown() override
    {
        Orv2::Renderer::RemoveInstance();
        Orv2::GameWindow::RemoveInstance();
        Orv2::Platform::SetMessageBoxHandler(nullptr);
    }

    /// One frame on the back buffer, cleared to the colour first; the back buffer
    /// read back top row first.
    std::vector<unsigned int> DrawFrame(std::function<void(Orv2::Graphics&)> const& draw,
                                        unsigned int background = 0xFF000000u)
    {
        screen->BeginBatch();
        screen->ResetSettings();
        screen->SetColor32(background);
        screen->Clear();
        screen->ResetSettings();
        draw(*screen);
        EXPECT_TRUE(screen->EndBatch());
        return ReadBackBuffer();
    }

    /// The back buffer as it stands, top row first.
    static std::vector<unsigned int> ReadBackBuffer()
    {
        std::vector<unsigned int> pixels(static_cast<std::size_t>(WIDTH) * HEIGHT);
        glReadBuffer(GL_BACK);
        glReadPixels(0, 0, WIDTH, HEIGHT, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, pixels.data());
        std::vector<unsigned int> topFirst(pixels.size());
        for (int y = 0; y < HEIGHT; ++y)
            std::copy_n(pixels.begin() + (HEIGHT - 1 - y) * WIDTH, WIDTH, topFirst.begin() + y * WIDTH);
        return topFirst;
    }

    static unsigned int At(std::vector<unsigned int> const& pixels, int x, int y)
    {
        return pixels[static_cast<std::size_t>(y) * WIDTH + x];
    }

    Orv2::RendererOpenGL* renderer = nullptr;
    Orv2::Graphics* screen = nullptr;
};

} // namespace GraphicsTest
