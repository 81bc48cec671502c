/*
 * Draws a dialog whose painter holds a picture of stacked slices and reads the pixels back to see
 * where each slice landed. Slices gives every slice a solid colour, the painter takes that
 * picture, the dialog takes the painter and then its size, and Column reduces the drawn frame to
 * one pixel per row. A painter with three slices also limits the dialog's size, while one with
 * another number leaves sizes alone and paints nothing.
 */
#include "source/dialogs/PanelPainter.h"

#include "engine/core/SmartPtr.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageData.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/sprite/Dialog.h"
#include "tests/graphics/RendererDisplay.h"

#include <gtest/gtest.h>

#include <vector>

using Orv2::SmartPtr;
using Varnel5::PanelPainter;

namespace {

constexpr int WIDTH = 8;
// Leaves rows below the tallest painted panel, 11, so that painting past its bottom would show
// against the black.
constexpr int HEIGHT = 16;
constexpr int SLICE = 2;
constexpr int PICTURE_WIDTH = 4;
constexpr unsigned int RED = 0xFFFF0000u;
constexpr unsigned int GREEN = 0xFF00FF00u;
constexpr unsigned int BLUE = 0xFF0000FFu;
constexpr unsigned int BLACK = 0xFF000000u;

class PanelPainterDisplay : public GraphicsTest::RendererDisplay<WIDTH, HEIGHT> {
protected:
    /// A panel's picture of slices SLICE rows high, one above the other: red, green, blue.
    SmartPtr<Orv2::Image> Slices(int count)
    {
        unsigned int const colours[] = {RED, GREEN, BLUE};
        SmartPtr<Orv2::Image> const picture(renderer->CreateImageManaged(PICTURE_WIDTH, SLICE * count, count, 1));
        Orv2::ImageData* const data = picture->GetFrame()->GetImageData();
        // EXPECT is used because gtest's ASSERT macros need a function that returns void.
        EXPECT_TRUE(data->Lock(false));
        // Rows 0 and 1 are red, 2 and 3 green, 4 and 5 blue; the remainder wraps the colours, so
        // rows 6 and 7 of a four-slice picture are red again.
        for (int y = 0; y < SLICE * count; ++y)
            for (int x = 0; x < PICTURE_WIDTH; ++x)
                *data->GetPixelData<unsigned int>(x, y) = colours[y / SLICE % 3];
        data->Unlock();
        return picture;
    }

    /// The dialog drawn at the top left on black, its left column top down.
    std::vector<unsigned int> Column(Orv2::Dialog* dialog)
    {
        std::vector<unsigned int> const pixels =
            DrawFrame([dialog](Orv2::Graphics& graphics) { dialog->Render(&graphics); }, BLACK);
        std::vector<unsigned int> column;
        for (int y = 0; y < HEIGHT; ++y)
            column.push_back(At(pixels, 0, y));
        return column;
    }
};

} // namespace

TEST_F(PanelPainterDisplay, TheEdgesKeepTheirSizeAndTheMiddleFillsTheHeightBetween)
{
    SmartPtr<PanelPainter> const painter(new PanelPainter(Slices(PanelPainter::SLICE_COUNT)));
    ASSERT_TRUE(painter->IsUsable());
    SmartPtr<Orv2::Dialog> const dialog(new Orv2::Dialog(nullptr));
    // The painter goes in before the sizes, so that they pass through its adjustment: the width of
    // 8 asked for becomes 4.
    dialog->SetPainter(painter);
    dialog->SetWidth(WIDTH);
    EXPECT_EQ(dialog->GetWidth(), PICTURE_WIDTH) << "the panel is as wide as its picture";
    const struct {
        float asked;
        int height;
    } cases[] = {
        {11, 11}, // the middle's copies do not divide the height between the edges
        {6, 6},
        {1, 2 * SLICE}, // never less than the two edges
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << "asked for " << c.asked);
        dialog->SetHeight(c.asked);
        EXPECT_EQ(dialog->GetHeight(), c.height);
        std::vector<unsigned int> const column = Column(dialog);
        for (int y = 0; y < HEIGHT; ++y) {
            // At height 11, rows 0 and 1 are red, 2 to 8 green, 9 and 10 blue and the rest black.
            // At height 4 the edges meet and no green row is left.
            unsigned int const expected = y < SLICE                ? RED
                                          : y < c.height - SLICE ? GREEN
                                          : y < c.height         ? BLUE
                                                                 : BLACK;
            EXPECT_EQ(column[y], expected) << "row " << y;
        }
    }
}

TEST_F(PanelPainterDisplay, APictureNotInThreeSlicesPaintsNothingAndSizesNothing)
{
    for (int const count : {1, 2, 4}) {
        SCOPED_TRACE(testing::Message() << count << " frames");
        SmartPtr<PanelPainter> const painter(new PanelPainter(Slices(count)));
        EXPECT_FALSE(painter->IsUsable());
        EXPECT_EQ(painter->AdjustWidth(WIDTH), WIDTH);
        EXPECT_EQ(painter->AdjustHeight(3), 3);
        SmartPtr<Orv2::Dialog> const dialog(new Orv2::Dialog(nullptr));
        dialog->SetPainter(painter);
        dialog->SetDimension(WIDTH, HEIGHT);
        for (unsigned int const pixel : Column(dialog))
            EXPECT_EQ(pixel, BLACK);
    }
    // The cast picks the constructor that takes a property rather than a picture.
    EXPECT_FALSE(PanelPainter(static_cast<Orv2::AbstractProperty*>(nullptr)).IsUsable()) << "no picture named";
}
