#include "tools/content/HidingMeasure.h"

#include "engine/graphics/PixelSight.h"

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

TEST(HidingMeasure, APictureInFrontHidesWhereItIsSeenWhateverItsRole)
{
    // A picture half over an opaque findable item hides what it covers where a player sees it
    // rather than the item: from half opaque on. A soft edge, findable or not, which a player
    // sees through, hides nothing and takes no click from the item.
    const struct {
        HidingMeasure::eRole front;
        unsigned char alpha;
        int visible;
    } cases[] = {
        {HidingMeasure::CLUTTER, OPAQUE, 50},
        {HidingMeasure::CLUTTER, HidingMeasure::SOLID_ALPHA, 50},
        {HidingMeasure::CLUTTER, HidingMeasure::SOLID_ALPHA - 1, 100},
        {HidingMeasure::FOREGROUND, HidingMeasure::SOLID_ALPHA - 1, 100},
        {HidingMeasure::FINDABLE, HidingMeasure::SOLID_ALPHA, 50},
        {HidingMeasure::FINDABLE, HidingMeasure::SOLID_ALPHA - 1, 100},
        {HidingMeasure::FINDABLE, 3, 100},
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
        EXPECT_EQ(measure.Owner(SIDE + 1, 0), c.alpha >= HidingMeasure::SOLID_ALPHA ? 1 : -1) << "over the room";
    }
}

TEST(HidingMeasure, ThePictureSeenWhereSoftPicturesOverlapIsTheOneTheRoundsClicksReach)
{
    // An opaque picture, a soft one over it that is still seen where they overlap, and a soft
    // edge in front of both: the edge gives the pixel more of its colour than either.
    HidingMeasure measure(SCREEN, SCREEN);
    AddSquare(measure, HidingMeasure::FINDABLE, 0, 0);
    AddSquare(measure, HidingMeasure::FINDABLE, 0, 0, 140);
    AddSquare(measure, HidingMeasure::CLUTTER, 0, 0, 102);
    measure.Measure();
    Orv2::PixelSight sight;
    for (int picture = 0; picture < 3; ++picture)
        sight.DrawOver(picture, measure.Alpha(static_cast<std::size_t>(picture), 0, 0) / 255.0f);
    EXPECT_EQ(measure.Owner(0, 0), 2);
    EXPECT_EQ(measure.Owner(0, 0), sight.Seen());
    EXPECT_EQ(measure.Of(0).visible, 0);
    EXPECT_EQ(measure.Of(1).visible, 0);
    EXPECT_EQ(measure.Of(2).solid, 0) << "no pixel of its own: it alone would not be seen";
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
