/*
 * Draws dialogs into a 40 x 24 frame and reads pixels back, to check the overlay tint and the
 * painter's background. Each frame starts out red, so the red left in a pixel tells how strongly
 * it was covered, and green marks what the painter filled. The painter also counts its calls,
 * which shows whether a frame reused the earlier painting.
 */
#include "engine/sprite/Dialog.h"

#include "engine/graphics/Graphics.h"
#include "engine/math/Matrix3x3.h"
#include "tests/graphics/RendererDisplay.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Orv2;

namespace {

constexpr int WIDTH = 40;
constexpr int HEIGHT = 24;
constexpr unsigned int RED = 0xFFFF0000u;
constexpr unsigned int GREEN = 0xFF00FF00u;

/// Clears what it is given to green.
class GreenPainter : public AbstractPainter {
    ORV_RTTI("GreenPainter", &AbstractPainter::rtti)
public:
    void Paint(Graphics* graphics, Point_t<float> const&) override
    {
        ++paintings;
        graphics->SetColor32(GREEN);
        graphics->Clear();
    }
    int paintings = 0;
};

using DialogDisplay = GraphicsTest::RendererDisplay<WIDTH, HEIGHT>;

// The shift binds tighter than the mask, so this takes bits 16 to 23: 0xFFFF0000 gives 0xFF.
unsigned int Red(unsigned int pixel)
{
    return pixel >> 16 & 0xFFu;
}

} // namespace

TEST_F(DialogDisplay, TheOverlayTintsEverythingBeforeTheDialogTimesItsAlpha)
{
    // The two alphas multiply. With 0.5 and 0.5 the black overlay covers 0.25, leaving 0.75 * 255
    // = 191, which is 0xBF.
    const struct {
        float overlayAlpha;
        float dialogAlpha;
        unsigned int red; // what remains of the red background
    } cases[] = {
        {0.0f, 1.0f, 0xFF},
        {0.5f, 1.0f, 0x80},
        {0.5f, 0.5f, 0xBF},
        {1.0f, 1.0f, 0x00},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.overlayAlpha << " x " << c.dialogAlpha);
        SmartPtr<Dialog> const dialog(new Dialog(nullptr));
        // Together with the parent's shift of (30, 20) this puts the dialog at (60, 40), outside
        // the 40 x 24 target, so a tint seen at the corners cannot depend on its position.
        dialog->SetLocation(30, 20);
        dialog->SetOverlayColor(Color(c.overlayAlpha, 0.0f, 0.0f, 0.0f));
        dialog->SetAlpha(c.dialogAlpha);
        std::size_t depth = 0;
        std::vector<unsigned int> const pixels = DrawFrame(
            [&](Graphics& graphics) {
                // Drawn inside a moved parent, the overlay still covers the whole target.
                graphics.PushTranslation(30, 20);
                // Taken after the push, so Render has to leave the stack exactly as deep as it
                // found it; the pop below then removes this test's own entry.
                depth = graphics.GetTransformationStack().size();
                dialog->Render(&graphics);
                EXPECT_EQ(graphics.GetTransformationStack().size(), depth);
                graphics.GetTransformationStack().pop_back();
            },
            RED);
        // Two opposite corners and a point near the middle; the tolerance of 2 absorbs rounding in
        // the blend.
        for (auto const& [x, y] : {std::pair{0, 0}, std::pair{WIDTH - 1, HEIGHT - 1}, std::pair{20, 10}})
            EXPECT_NEAR(static_cast<int>(Red(DialogDisplay::At(pixels, x, y))), static_cast<int>(c.red), 2)
                << x << ", " << y;
    }
}

TEST_F(DialogDisplay, APainterPaintsTheBackgroundOnlyWhenNeeded)
{
    SmartPtr<Dialog> const dialog(new Dialog(nullptr));
    dialog->SetLocation(4, 2);
    dialog->SetDimension(10, 8);
    SmartPtr<GreenPainter> const painter(new GreenPainter);
    dialog->SetPainter(painter);
    auto const frame = [&] { return DrawFrame([&](Graphics& graphics) { dialog->Render(&graphics); }, RED); };

    std::vector<unsigned int> pixels = frame();
    EXPECT_EQ(painter->paintings, 1);
    EXPECT_FALSE(painter->NeedsRepaint());
    EXPECT_EQ(DialogDisplay::At(pixels, 4, 2), GREEN);
    // At (4, 2) with size 10 x 8 the dialog covers x 4 to 13 and y 2 to 9. This is its last pixel,
    // and the next two checks lie one step outside it.
    EXPECT_EQ(DialogDisplay::At(pixels, 13, 9), GREEN);
    EXPECT_EQ(DialogDisplay::At(pixels, 14, 9), RED);
    EXPECT_EQ(DialogDisplay::At(pixels, 13, 10), RED);

    frame();
    EXPECT_EQ(painter->paintings, 1) << "nothing changed";

    dialog->SetWidth(20);
    pixels = frame();
    EXPECT_EQ(painter->paintings, 2) << "a new size needs a new image";
    // The right edge is now 4 + 20 - 1 = 23.
    EXPECT_EQ(DialogDisplay::At(pixels, 23, 9), GREEN);

    // The flag alone forces a new painting, although the size is unchanged.
    painter->SetNeedsRepaint(true);
    frame();
    EXPECT_EQ(painter->paintings, 3);
}
