#include "tools/content/HidingMeasure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Varnel5Content::HidingMeasure;

namespace {

constexpr int SCREEN = 40;
constexpr int SIDE = 10;
constexpr unsigned char OPAQUE = 255;

/// A square picture of one alpha at (left, top).
void AddSquare(HidingMeasure& measure, HidingMeasure::eRole role, int left, int top, unsigned char alpha = OPAQUE)
{
    measure.Add(role, left, top, SIDE, SIDE, std::vector<unsigned char>(SIDE * SIDE, alpha));
}

} // namespace

TEST(HidingMeasure, APictureInFrontHidesWhereItTakesTheClicks)
{
    // A findable item takes the clicks of what lies below it down to a faint alpha, any other
    // picture only where it is solid.
    const struct {
        HidingMeasure::eRole front;
        unsigned char alpha;
        int visible;
    } cases[] = {
        {HidingMeasure::CLUTTER, OPAQUE, 50},
        {HidingMeasure::CLUTTER, HidingMeasure::SOLID_ALPHA, 50},
        {HidingMeasure::CLUTTER, HidingMeasure::SOLID_ALPHA - 1, 100},
        {HidingMeasure::FOREGROUND, HidingMeasure::SOLID_ALPHA - 1, 100},
        {HidingMeasure::FINDABLE, HidingMeasure::FINDABLE_CLICK_ALPHA, 50},
        {HidingMeasure::FINDABLE, HidingMeasure::FINDABLE_CLICK_ALPHA - 1, 100},
    };
    for (auto const& c : cases) {
        HidingMeasure measure(SCREEN, SCREEN);
        AddSquare(measure, HidingMeasure::FINDABLE, 0, 0);
        AddSquare(measure, c.front, SIDE / 2, 0, c.alpha);
        measure.Measure();
        EXPECT_EQ(measure.Of(0).solid, SIDE * SIDE);
        EXPECT_EQ(measure.Of(0).visible, c.visible) << c.front << " at alpha " << int(c.alpha);
        EXPECT_DOUBLE_EQ(measure.Of(0).share, c.visible / double(SIDE * SIDE));
        EXPECT_EQ(measure.Owner(SIDE - 1, 0), c.visible == 50 ? 1 : 0);
    }
}

TEST(HidingMeasure, OnlyOwnPixelsOnTheScreenCount)
{
    HidingMeasure measure(SCREEN, SCREEN);
    AddSquare(measure, HidingMeasure::FINDABLE, SCREEN - SIDE / 2, 0);
    AddSquare(measure, HidingMeasure::FINDABLE, 0, 0, HidingMeasure::SOLID_ALPHA - 1);
    measure.Measure();
    EXPECT_EQ(measure.Of(0).solid, SIDE * SIDE / 2);
    EXPECT_EQ(measure.Of(0).visible, SIDE * SIDE / 2);
    EXPECT_EQ(measure.Of(1).solid, 0);
    EXPECT_EQ(measure.Of(1).share, 0.0);
}

TEST(HidingMeasure, PicturesTouchWhereTheirOwnPixelsMeetOrLieSideBySide)
{
    const struct {
        int dx, dy;
        unsigned char alpha;
        bool touching;
    } cases[] = {
        {SIDE / 2, 0, OPAQUE, true},                          // overlapping
        {SIDE, 0, OPAQUE, true},                              // side by side
        {SIDE, SIDE, OPAQUE, true},                           // corner to corner
        {SIDE + 1, 0, OPAQUE, false},                         // a pixel apart
        {SIDE, SIDE + 1, OPAQUE, false},
        {SIDE / 2, 0, HidingMeasure::SOLID_ALPHA - 1, false}, // faint pixels are no picture's own
    };
    for (auto const& c : cases) {
        HidingMeasure measure(SCREEN, SCREEN);
        AddSquare(measure, HidingMeasure::FINDABLE, 0, 0);
        AddSquare(measure, HidingMeasure::CLUTTER, c.dx, c.dy, c.alpha);
        measure.Measure();
        int const expected = c.touching ? 1 : 0;
        EXPECT_EQ(measure.Of(0).touching, expected) << c.dx << ", " << c.dy << " alpha " << int(c.alpha);
        EXPECT_EQ(measure.Of(1).touching, expected) << c.dx << ", " << c.dy << " alpha " << int(c.alpha);
    }
}

TEST(HidingMeasure, FiguresCountFindableItemsAndTheClutterAmongThem)
{
    // Three findable items side by side, hidden by clutter to 40, 70 and 80 % visible, and
    // a fourth apart, behind a faint piece of the foreground that hides and touches nothing.
    HidingMeasure measure(SCREEN * 2, SCREEN);
    for (int i = 0; i < 4; ++i)
        AddSquare(measure, HidingMeasure::FINDABLE, i == 3 ? 3 * SIDE + 5 : i * SIDE, 0);
    measure.Add(HidingMeasure::CLUTTER, 0, 0, 6, SIDE, std::vector<unsigned char>(6 * SIDE, OPAQUE));
    measure.Add(HidingMeasure::CLUTTER, SIDE, SIDE - 3, SIDE, 3, std::vector<unsigned char>(3 * SIDE, OPAQUE));
    measure.Add(HidingMeasure::CLUTTER, 2 * SIDE, SIDE - 2, SIDE, 2, std::vector<unsigned char>(2 * SIDE, OPAQUE));
    AddSquare(measure, HidingMeasure::FOREGROUND, 3 * SIDE + 5, 0, HidingMeasure::SOLID_ALPHA - 1);
    measure.Measure();
    HidingMeasure::Figures const figures = measure.Summarise();
    EXPECT_EQ(figures.findables, 4);
    EXPECT_DOUBLE_EQ(figures.medianVisible, (0.7 + 0.8) / 2);
    EXPECT_DOUBLE_EQ(figures.partlyHidden, 2 / 4.0);
    EXPECT_DOUBLE_EQ(figures.touchingEnough, 3 / 4.0);
    EXPECT_DOUBLE_EQ(figures.clutterPerFindable, 3 / 4.0);
    EXPECT_EQ(HidingMeasure::Line("LEM", figures),
              "hiding LEM: median visible 75 %, under 75 % visible 50 %, touching two or more 75 %, "
              "clutter per findable 0.8");
}
