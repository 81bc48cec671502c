/*
 * Draws small sprite trees into a 32 x 24 target and compares the pixels read back with colours
 * worked out by hand. The fixture paints a picture of two colours and runs the render walk over a
 * tree for one frame; one test puts a lone sprite through several settings, the other puts a
 * picture under a shifted parent. A frame comes back as one flat list, row after row, so pixel (x,
 * y) is at y * WIDTH + x.
 */
#include "engine/sprite/Sprite.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameNode.h"
#include "engine/framework/TaskRender.h"
#include "engine/graphics/Graphics.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "tests/graphics/RendererDisplay.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace Orv2;

namespace {

constexpr int WIDTH = 32;
constexpr int HEIGHT = 24;
// These three have a full alpha byte, so EITHER, which is 0, cannot be mistaken for a colour that
// a case expects.
constexpr unsigned int BLACK = 0xFF000000u;
constexpr unsigned int RED = 0xFFFF0000u;
constexpr unsigned int GREEN = 0xFF00FF00u;
/// Where a scaled picture's colours meet, the texture filter mixes them.
constexpr unsigned int EITHER = 0u;

class SpriteDisplay : public GraphicsTest::RendererDisplay<WIDTH, HEIGHT> {
protected:
    /// A 4 x 2 picture: red left half, green right half.
    SmartPtr<Image> HalfAndHalf()
    {
        SmartPtr<Image> const picture(renderer->CreateImageManaged(4, 2, 1, 1));
        ImageData* const data = picture->GetFrame()->GetImageData();
        EXPECT_TRUE(data->Lock(false));
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 4; ++x)
                *data->GetPixelData<unsigned int>(x, y) = x < 2 ? RED : GREEN;
        data->Unlock();
        return picture;
    }

    /// One frame on black with the tree drawn by the render walk; top row first.
    std::vector<unsigned int> DrawTree(GameNode* root)
    {
        return DrawFrame([root](Graphics& g) { TaskRender::Render(root, &g); });
    }
};

} // namespace

TEST_F(SpriteDisplay, DrawsItsFrameWhereItsSettingsSay)
{
    SmartPtr<Image> const picture = HalfAndHalf();
    const struct {
        char const* what;
        std::function<void(Sprite&)> setUp;
        /// The colour expected at (x, y) of the target.
        std::function<unsigned int(int, int)> expected;
    } cases[] = {
        {"plain at (10, 8)", [](Sprite&) {},
         [](int x, int y) { return x >= 10 && x < 14 && y >= 8 && y < 10 ? (x < 12 ? RED : GREEN) : BLACK; }},
        {"flipped horizontally", [](Sprite& s) { s.SetFlipImageHorizontal(true); },
         [](int x, int y) { return x >= 10 && x < 14 && y >= 8 && y < 10 ? (x < 12 ? GREEN : RED) : BLACK; }},
        {"scaled twice about its centre",
         [](Sprite& s) {
             s.RelocatePivotPoint(ANCHOR_CENTER);
             s.SetScale(2.0f);
         },
         [](int x, int y) {
             // The picture at (10, 8) has its centre at (12, 9), so doubling it about that point
             // covers x 8 to 15 and y 7 to 10. The seam falls at x = 12, and columns 11 and 12
             // beside it are left unchecked.
             if (x < 8 || x >= 16 || y < 7 || y >= 11)
                 return BLACK;
             return x < 11 ? RED : x > 12 ? GREEN : EITHER;
         }},
        {"clipped to its left half", [](Sprite& s) { s.SetClipRect(0, 0, 12, HEIGHT); },
         [](int x, int y) { return x >= 10 && x < 12 && y >= 8 && y < 10 ? RED : BLACK; }},
        {"hidden", [](Sprite& s) { s.SetVisible(false); }, [](int, int) { return BLACK; }},
    };
    for (auto const& c : cases) {
        SmartPtr<GameNode> const root = new GameNode("root");
        Sprite* const sprite = static_cast<Sprite*>(root->AddChild(new Sprite(10, 8, picture)));
        c.setUp(*sprite);
        std::vector<unsigned int> const pixels = DrawTree(root);
        // Counts the wrong pixels of a case in full but prints only the first three, so a shifted
        // picture does not flood the log.
        int wrong = 0;
        for (int y = 0; y < HEIGHT; ++y)
            for (int x = 0; x < WIDTH; ++x)
                if (c.expected(x, y) != EITHER &&
                    pixels[static_cast<std::size_t>(y) * WIDTH + x] != c.expected(x, y) && ++wrong <= 3)
                    ADD_FAILURE() << c.what << ": at " << x << "," << y << std::hex << " 0x"
                                  << pixels[static_cast<std::size_t>(y) * WIDTH + x];
        EXPECT_EQ(wrong, 0) << c.what;
    }
}

TEST_F(SpriteDisplay, ChildrenDrawInTheirParentsSpace)
{
    SmartPtr<Image> const picture = HalfAndHalf();
    SmartPtr<GameNode> const root = new GameNode("root");
    // The parent has a size but no picture. Its (4, 4) plus the child's (2, 1) puts the picture at
    // (6, 5): columns 6 and 7 are red, 8 and 9 green, and 10 is black again though still inside
    // the parent.
    Sprite* const parent = static_cast<Sprite*>(root->AddChild(new Sprite(4, 4, 8, 8)));
    parent->AddChild(new Sprite(2, 1, picture));
    std::vector<unsigned int> const pixels = DrawTree(root);
    EXPECT_EQ(pixels[5 * WIDTH + 6], RED);
    EXPECT_EQ(pixels[5 * WIDTH + 9], GREEN);
    EXPECT_EQ(pixels[5 * WIDTH + 10], BLACK);
}
