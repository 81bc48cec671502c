/*
 * Draws transitions into a 32 by 16 frame and checks single pixels of the result. One test takes a
 * picture of a hidden scene and draws that picture; the other draws the fade at full alpha. Both
 * draw over white, so a pixel that nothing painted reads back as WHITE.
 */
#include "engine/framework/SceneTransition.h"

#include "engine/framework/SceneTransitionFadeBlack.h"
#include "engine/framework/TaskRender.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/sprite/Sprite.h"
#include "tests/graphics/RendererDisplay.h"

#include <gtest/gtest.h>

using namespace Orv2;

namespace {

constexpr int WIDTH = 32;
constexpr int HEIGHT = 16;
constexpr unsigned int BLACK = 0xFF000000u;
constexpr unsigned int RED = 0xFFFF0000u;
constexpr unsigned int WHITE = 0xFFFFFFFFu;

class SceneTransitionDisplay : public GraphicsTest::RendererDisplay<WIDTH, HEIGHT> {};

} // namespace

TEST_F(SceneTransitionDisplay, SceneImageIsAPictureOfTheHiddenScene)
{
    SmartPtr<Scene> const scene(new Scene(nullptr));
    SmartPtr<Sprite> const left(new Sprite(0.0f, 0.0f, WIDTH / 2.0f, HEIGHT / 2.0f));
    left->SetUseColorToFillPolygon(true);
    left->SetColor(Color(1.0f, 0.0f, 0.0f));
    scene->AddChild(left);
    ASSERT_FALSE(scene->IsVisible());

    SmartPtr<Image> const picture(SceneTransition::CreateSceneImage(scene));
    ASSERT_NE(picture, nullptr);
    EXPECT_FALSE(scene->IsVisible()) << "hidden again";
    EXPECT_EQ(picture->GetFrame()->GetWidth(), WIDTH) << "the window's game size";
    EXPECT_EQ(picture->GetFrame()->GetHeight(), HEIGHT);

    SmartPtr<Sprite> const shown(new Sprite(0.0f, 0.0f, picture));
    auto const pixels = DrawFrame([&](Graphics& g) { TaskRender::Render(shown, &g); }, WHITE);
    EXPECT_EQ(At(pixels, 2, 2), RED);
    // The red sprite covers x 0 to 15 and y 0 to 7, so (15, 7) is its last pixel. A picture
    // flipped top to bottom would put red in rows 8 to 15 and fail at (2, 14).
    EXPECT_EQ(At(pixels, WIDTH / 2 - 1, HEIGHT / 2 - 1), RED);
    EXPECT_EQ(At(pixels, 2, HEIGHT - 2), WHITE) << "upright, not flipped";
    EXPECT_EQ(At(pixels, WIDTH / 2 + 1, 2), WHITE) << "what the scene left empty stays clear";
    EXPECT_EQ(At(pixels, WIDTH - 1, HEIGHT - 1), WHITE);
}

TEST_F(SceneTransitionDisplay, FadeThroughColourCoversTheGameArea)
{
    SmartPtr<SceneTransitionFadeBlack> const fade(new SceneTransitionFadeBlack(nullptr));
    fade->SetVisible(true);
    fade->SetAlpha(1.0f);
    auto const pixels = DrawFrame([&](Graphics& g) { TaskRender::Render(fade, &g); }, WHITE);
    // The four corners and the middle column, so a fill that stops short of an edge fails.
    for (int const y : {0, HEIGHT - 1})
        for (int const x : {0, WIDTH / 2, WIDTH - 1})
            EXPECT_EQ(At(pixels, x, y), BLACK) << x << ", " << y;
}
