/*
 * Draws the pictures listed in round.txt: the bar, counter, buttons, trophies, photos and other
 * art of a round. GenerateRoundArt loads the table, opens the fonts, then runs a task for each row
 * that looks up the row's kind in a map and calls the drawer found there. The drawers share one
 * signature; each checks the extra columns it depends on and hands a painting lambda to Frames,
 * which writes the sheet into the resource index. Fonts and rooms are shared by the tasks as
 * const, so the rooms must be loaded beforehand. A drawer's false ends up as a log line naming the
 * row.
 */
#include "tools/content/RoundArt.h"

#include "tools/content/ArtSheet.h"
#include "tools/content/ArtTable.h"
#include "tools/content/CairoShapes.h"
#include "tools/content/CaptionFont.h"
#include "tools/content/ContentContext.h"
#include "tools/content/Licences.h"
#include "tools/content/Locations.h"
#include "tools/content/PictureKit.h"
#include "tools/content/RoomPictures.h"
#include "tools/content/TaskPool.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace Varnel5Content {

namespace {

using namespace Kit;

double const PI = 3.14159265358979323846;
char const FOLDER[] = "round";
char const COMMENT_FONT[] = "comic-neue/ComicNeue-Bold.otf";
// The package reported to Licences for COMMENT_FONT; the two have to change together.
char const COMMENT_PACKAGE[] = "fonts-comic-neue";

// Shared by several drawers so that their pieces match: the trophies' plinth, for example, takes
// the bar's walnut and brass.
Rgba const WALNUT{0.36, 0.22, 0.11, 1};
Rgba const OAK{0.62, 0.42, 0.22, 1};
Rgba const BRASS{0.80, 0.62, 0.28, 1};
Rgba const CREAM{0.98, 0.94, 0.83, 1};
Rgba const PLATE{0.28, 0.10, 0.12, 1};
Rgba const GREY{0.55, 0.53, 0.50, 1};

using Row = ArtTable::Row;

// Opened once in GenerateRoundArt, which checks both faces before a task starts; the drawers
// therefore use Face() without a check of their own.
struct Fonts {
    CaptionFont caption;
    CaptionFont comment{COMMENT_FONT};
};

using Drawer = std::function<bool(ContentContext const&, Row const&, Fonts const&, RoomPictures const&,
                                  ResourceIndex&)>;

// The common end of the drawers: the row supplies name, size and section, and the painter gets the
// frame's number, which the drawers use to choose a look. False means that the row counts as not
// drawn.
bool Frames(ContentContext const& context, ResourceIndex& resources, Row const& row, int frames,
            ArtSheet::FramePainter const& paint)
{
    return ArtSheet(row.name, row.width, row.height, frames).Write(context, resources, row.section, FOLDER, paint);
}

/// The walnut plank across the top of the screen, edged in brass, with a dark window at its
/// right end where the timer shows (the low-time glow blinks in it). The bonus round's look
/// (frame 1) adds a plate for its title and a tray for its goal markers.
void Bar(cairo_t* cr, double w, double h, bool bonus)
{
    LinearSource(cr, 0, 0, 0, h, Lighter(WALNUT, 0.12), Darker(WALNUT, 0.3));
    cairo_paint(cr);
    // The grain stops 3 short of the bottom, where the brass edge goes.
    WoodGrain(cr, 0, 0, w, h - 3, WALNUT, 17);
    cairo_rectangle(cr, 0, 0, w, 1);
    Source(cr, WithAlpha(Lighter(WALNUT, 0.5), 0.8));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, h - 3, w, 3);
    LinearSource(cr, 0, h - 3, 0, h, Lighter(BRASS, 0.3), Darker(BRASS, 0.35));
    cairo_fill(cr);
    // Measured from the right end: in a bar 800 wide the window runs from x 707 to 798. The title
    // plate and the marker tray below are measured from the left, so a change of width moves the
    // window but not them.
    RoundedRect(cr, w - 93, 2, 91, h - 6, 6);
    Source(cr, {0.08, 0.04, 0.03, 0.85});
    cairo_fill_preserve(cr);
    Source(cr, BRASS);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (double x : {6.0, w - 100.0})
        Rivet(cr, x, h / 2 - 1, 2.5);
    if (!bonus)
        return;
    // The plate covers x 150 to 400 and the tray x 456 to 670, which leaves a gap of 56 between
    // them.
    RoundedRect(cr, 150, 3, 250, h - 8, 8);
    LinearSource(cr, 0, 3, 0, h - 5, Lighter(PLATE, 0.15), Darker(PLATE, 0.25));
    cairo_fill_preserve(cr);
    Source(cr, BRASS);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    RoundedRect(cr, 456, 4, 214, h - 9, 6);
    Source(cr, {0.08, 0.04, 0.03, 0.45});
    cairo_fill(cr);
}

/// The shop counter the customers' bubbles rest on: a rounded top rail and panelled front,
/// one panel behind each bubble's place.
void Counter(cairo_t* cr, double w, double h)
{
    LinearSource(cr, 0, 0, 0, h, OAK, Darker(OAK, 0.45));
    cairo_paint(cr);
    WoodGrain(cr, 0, 10, w, h - 10, Darker(OAK, 0.2), 31);
    for (int slot = 0; slot < 5; ++slot) {
        // Places are 160 apart with a margin of 10 on both sides: the first panel spans x 10 to
        // 150 and the fifth x 650 to 790, so the panels fit a counter 800 wide.
        RoundedRect(cr, slot * 160 + 10, 18, 140, h - 26, 4);
        Source(cr, WithAlpha(Darker(OAK, 0.6), 0.45));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // The rail is painted after the panels, over the top 10 rows that the grain left free; the
    // dark line under it is its shadow.
    cairo_rectangle(cr, 0, 0, w, 10);
    LinearSource(cr, 0, 0, 0, 10, Lighter(OAK, 0.45), Darker(OAK, 0.1));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, 10, w, 2);
    Source(cr, {0, 0, 0, 0.35});
    cairo_fill(cr);
}

/// A plate of the bar's buttons in one of the four looks.
void ButtonPlate(cairo_t* cr, double w, double h, int state, bool round)
{
    double const sink = state == 2 ? 1 : 0;
    Rgba face = state == 1 ? Lighter(PLATE, 0.18) : state == 2 ? Darker(PLATE, 0.2) : PLATE;
    Rgba rim = BRASS;
    if (state == 3) {
        face = Darker(GREY, 0.35);
        rim = GREY;
    }
    // Builds the outline only, so that one shape serves both the shadow and the face. The inset of
    // 1 leaves room for the outer half of the 1.5 wide rim.
    auto shape = [&](double inset, double dy) {
        if (round) {
            cairo_new_path(cr);
            cairo_arc(cr, w / 2, h / 2 + dy, std::min(w, h) / 2 - inset, 0, 2 * PI);
        } else {
            RoundedRect(cr, inset, inset + dy, w - 2 * inset, h - 2 * inset, h * 0.3);
        }
    };
    // The shadow lies one pixel down. In look 2 the face sinks onto it and hides it, which makes
    // the plate look pressed.
    shape(1, 1);
    Source(cr, {0, 0, 0, 0.45});
    cairo_fill(cr);
    shape(1, sink);
    LinearSource(cr, 0, 0, 0, h, Lighter(face, 0.25), Darker(face, 0.25));
    cairo_fill_preserve(cr);
    Source(cr, rim);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

// Goes with ButtonPlate's looks: grey for 3, near white for 1, cream for the plain and the pressed
// plate.
Rgba CaptionColour(int state) { return state == 3 ? Lighter(GREY, 0.3) : state == 1 ? Rgba{1, 1, 0.92, 1} : CREAM; }

bool DrawBar(ContentContext const& context, Row const& row, Fonts const&, RoomPictures const&, ResourceIndex& resources)
{
    return Frames(context, resources, row, 2,
                  [&](cairo_t* cr, int frame) { Bar(cr, row.width, row.height, frame == 1); });
}

bool DrawCounter(ContentContext const& context, Row const& row, Fonts const&, RoomPictures const&,
                 ResourceIndex& resources)
{
    return Frames(context, resources, row, 1, [&](cairo_t* cr, int) { Counter(cr, row.width, row.height); });
}

bool DrawBarButton(ContentContext const& context, Row const& row, Fonts const& fonts, RoomPictures const&,
                   ResourceIndex& resources)
{
    // The caption is the row's first extra column; without one the button is a bare plate rather
    // than an error.
    std::string const caption = row.more.empty() ? std::string() : row.more.front();
    return Frames(context, resources, row, 4, [&](cairo_t* cr, int state) {
        double const w = row.width, h = row.height;
        ButtonPlate(cr, w, h, state, false);
        // The text may take the width less 6 on each side. In a button 40 high the size asked for
        // is 22 and the baseline lies at 28, or at 29 in look 2, where the comparison adds 1.
        double const size = FittedSize(cr, fonts.caption.Face(), caption, h * 0.55, w - 12);
        CentredText(cr, fonts.caption.Face(), caption, size, w / 2, h * 0.7 + (state == 2), CaptionColour(state),
                    {0, 0, 0, 0.6}, 2);
    });
}

/// The hint button: a bulb on its left; the round's count of hints stands on its right.
bool DrawHintButton(ContentContext const& context, Row const& row, Fonts const&, RoomPictures const&,
                    ResourceIndex& resources)
{
    return Frames(context, resources, row, 4, [&](cairo_t* cr, int state) {
        double const h = row.height;
        ButtonPlate(cr, row.width, h, state, false);
        // The bulb is drawn into a group and faded as a whole; fading its parts one by one would
        // let them show through each other. The push and the pop hang on the same condition and
        // have to stay paired.
        if (state == 3)
            cairo_push_group(cr);
        Emblem(cr, "hint", h * 0.6, h / 2 + (state == 2), h * 0.85);
        if (state == 3) {
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, 0.35);
        }
    });
}

/// More hints: a small bulb with a plus, on a round plate.
bool DrawMoreHints(ContentContext const& context, Row const& row, Fonts const& fonts, RoomPictures const&,
                   ResourceIndex& resources)
{
    return Frames(context, resources, row, 4, [&](cairo_t* cr, int state) {
        // The comparison gives 1 for the pressed look and 0 for the others, so the plus sinks with
        // its plate.
        double const w = row.width, h = row.height, sink = state == 2;
        ButtonPlate(cr, w, h, state, true);
        CentredText(cr, fonts.caption.Face(), "+", h * 0.8, w / 2, h * 0.78 + sink, CaptionColour(state),
                    {0, 0, 0, 0.6}, 2);
    });
}

bool DrawLowTime(ContentContext const& context, Row const& row, Fonts const&, RoomPictures const&,
                 ResourceIndex& resources)
{
    return Frames(context, resources, row, 1, [&](cairo_t* cr, int) {
        double const w = row.width, h = row.height;
        // Under this scale a circle of radius 1 fills the frame, so the round glow becomes an
        // ellipse that fades to nothing at the edges. The restore comes before the frame line is
        // stroked, or the line would be stretched as well.
        cairo_save(cr);
        cairo_translate(cr, w / 2, h / 2);
        cairo_scale(cr, w / 2, h / 2);
        RadialSource(cr, 0, 0, 1, {1, 0.25, 0.12, 0.95}, {0.9, 0.05, 0.02, 0});
        cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
        cairo_fill(cr);
        cairo_restore(cr);
        RoundedRect(cr, 4, 3, w - 8, h - 6, 6);
        Source(cr, {1, 0.3, 0.15, 0.6});
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
}

/// The blitz round's count of requests served, a slash, and the total: the box carries the
/// slash between the count's right edge (x 32) and the total's centre (x 79).
bool DrawCountBox(ContentContext const& context, Row const& row, Fonts const& fonts, RoomPictures const&,
                  ResourceIndex& resources)
{
    return Frames(context, resources, row, 1, [&](cairo_t* cr, int) {
        double const w = row.width, h = row.height;
        RoundedRect(cr, 1, 1, w - 2, h - 2, 7);
        LinearSource(cr, 0, 0, 0, h, Lighter(CREAM, 0.3), Darker(CREAM, 0.12));
        cairo_fill_preserve(cr);
        Source(cr, BRASS);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The slash has a fixed x while the box follows the row's width, so a wider box leaves it
        // where the two numbers expect it.
        CentredText(cr, fonts.caption.Face(), "/", h * 0.7, 47, h * 0.76, Darker(CREAM, 0.55), {}, 0);
    });
}

bool DrawFlash(ContentContext const& context, Row const& row, Fonts const&, RoomPictures const&,
               ResourceIndex& resources)
{
    return Frames(context, resources, row, 1, [&](cairo_t* cr, int) {
        // One value serves as centre on both axes and as radius, so the row has to be square for
        // the flash to sit in the middle.
        double const c = row.width / 2.0;
        RadialSource(cr, c, c, c, {1, 1, 1, 1}, {1, 0.97, 0.85, 0});
        cairo_paint(cr);
        // A thin eight-pointed star over the glow: in a frame 128 wide its points reach 62.7 from
        // the centre and its notches lie at 11.5.
        StarPath(cr, c, c, c * 0.98, c * 0.18, 8, PI / 8);
        RadialSource(cr, c, c, c, {1, 1, 1, 0.9}, {1, 1, 0.9, 0});
        cairo_fill(cr);
    });
}

bool DrawSpecial(ContentContext const& context, Row const& row, Fonts const&, RoomPictures const&,
                 ResourceIndex& resources)
{
    // The one extra column names the emblem. A row with none or with several is refused before
    // anything is painted.
    if (row.more.size() != 1)
        return false;
    return Frames(context, resources, row, 1, [&](cairo_t* cr, int) {
        // The emblem is asked for at 96% of the shorter side, which keeps a narrow margin: 96 in a
        // frame of 100.
        Emblem(cr, row.more[0], row.width / 2.0, row.height / 2.0, std::min(row.width, row.height) * 0.96);
    });
}

Rgba Metal(std::string const& name)
{
    if (name == "silver")
        return {0.80, 0.82, 0.86, 1};
    if (name == "bronze")
        return {0.80, 0.50, 0.22, 1};
    // Any other name gives gold, so a misspelt metal isn't reported.
    return {1.0, 0.80, 0.22, 1};
}

/// A trophy: the shape in its metal on a wooden plinth, the emblem on a disc in front, and a
/// number on a ribbon below the emblem when it has one.
bool DrawTrophy(ContentContext const& context, Row const& row, Fonts const& fonts, RoomPictures const&,
                ResourceIndex& resources)
{
    // The columns are shape, metal, emblem and number. All four must be there, which is why a
    // trophy without a number carries "-" in the last one.
    if (row.more.size() != 4)
        return false;
    std::string const& shape = row.more[0];
    Rgba const metal = Metal(row.more[1]);
    std::string const& emblem = row.more[2];
    std::string const number = row.more[3] == "-" ? std::string() : row.more[3];
    return Frames(context, resources, row, 1, [&](cairo_t* cr, int) {
        double const w = row.width, h = row.height, cx = w / 2;
        Rgba const dark = Darker(metal, 0.55);
        // Makes a left-to-right gradient the source, with the highlight at 35% of the span: from x
        // 28 to 132 it falls at about 64. Each part passes its own edges and so gets its own
        // highlight.
        auto shine = [&](double left, double right) {
            cairo_pattern_t* const pattern = cairo_pattern_create_linear(left, 0, right, 0);
            Rgba const stops[] = {Darker(metal, 0.25), Lighter(metal, 0.55), Darker(metal, 0.3)};
            double const offsets[] = {0, 0.35, 1};
            for (int i = 0; i < 3; ++i)
                cairo_pattern_add_color_stop_rgb(pattern, offsets[i], stops[i].r, stops[i].g, stops[i].b);
            cairo_set_source(cr, pattern);
            // The context holds its own reference to the pattern, so ours can be dropped at once.
            cairo_pattern_destroy(pattern);
        };
        // Strokes the current path and clears it; the callers fill with the preserving call first,
        // and the next part then starts from an empty path.
        auto outline = [&]() {
            Source(cr, dark);
            cairo_set_line_width(cr, 2.5);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke(cr);
        };
        // The plinth.
        RoundedRect(cr, cx - 52, h - 40, 104, 36, 4);
        LinearSource(cr, 0, h - 40, 0, h - 4, Lighter(WALNUT, 0.2), Darker(WALNUT, 0.35));
        cairo_fill_preserve(cr);
        Source(cr, Darker(WALNUT, 0.5));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        RoundedRect(cr, cx - 30, h - 30, 60, 16, 2);
        LinearSource(cr, 0, h - 30, 0, h - 14, Lighter(BRASS, 0.3), Darker(BRASS, 0.2));
        cairo_fill(cr);
        // The foot and stem.
        cairo_move_to(cr, cx - 34, h - 40);
        cairo_line_to(cr, cx - 22, h - 52);
        cairo_line_to(cr, cx + 22, h - 52);
        cairo_line_to(cr, cx + 34, h - 40);
        cairo_close_path(cr);
        shine(cx - 34, cx + 34);
        cairo_fill_preserve(cr);
        outline();
        double emblemY = 0, emblemR = 0;
        if (shape == "star") {
            // The stem's lower end reaches 2 into the foot, and the star drawn next covers its
            // upper end. With a height of 180 the stem runs from y 102 to 130 and the star, of
            // radius 66 around y 72, down to about 138.
            cairo_rectangle(cr, cx - 7, h - 78, 14, 28);
            shine(cx - 7, cx + 7);
            cairo_fill_preserve(cr);
            outline();
            ShinyStar(cr, cx, 72, 66, metal);
            emblemY = 76;
            emblemR = 26;
        } else {
            // Any shape but "star" and "goblet" becomes the wider cup with two handles.
            bool const goblet = shape == "goblet";
            // The bowl stretches with the row's height, since its top is fixed and its bottom
            // follows h. At 180 the bottom is 120, the stem covers y 114 to 130, and the bowl ends
            // at 116, overlapping the stem by 2.
            double const top = goblet ? 14 : 22, rim = goblet ? 44 : 52, bottom = h - 60;
            cairo_rectangle(cr, cx - 8, bottom - 6, 16, 16);
            shine(cx - 8, cx + 8);
            cairo_fill_preserve(cr);
            outline();
            if (!goblet) {
                for (int side : {-1, 1}) {
                    cairo_new_path(cr);
                    // Cairo's angles grow clockwise on the screen, so the left arc passes through
                    // the leftmost point and the right arc through the rightmost. The bowl is
                    // painted afterwards and hides the inner ends.
                    cairo_arc(cr, cx + side * (rim - 4), top + 40, 22, side < 0 ? PI / 2 : -PI / 2,
                              side < 0 ? 3 * PI / 2 : PI / 2);
                    // Two strokes on one path: 5 of metal over 9 of dark leaves an outline of 2
                    // along both sides of the handle.
                    cairo_set_line_width(cr, 9);
                    Source(cr, dark);
                    cairo_stroke_preserve(cr);
                    cairo_set_line_width(cr, 5);
                    Source(cr, metal);
                    cairo_stroke(cr);
                }
            }
            cairo_move_to(cr, cx - rim, top);
            cairo_line_to(cr, cx + rim, top);
            cairo_curve_to(cr, cx + rim, bottom - 40, cx + 20, bottom - 8, cx + 10, bottom - 4);
            cairo_line_to(cr, cx - 10, bottom - 4);
            cairo_curve_to(cr, cx - 20, bottom - 8, cx - rim, bottom - 40, cx - rim, top);
            cairo_close_path(cr);
            shine(cx - rim, cx + rim);
            cairo_fill_preserve(cr);
            outline();
            // The mouth is a circle squashed to a height of 6 each way. The path keeps its shape
            // after the restore, and the outline is then stroked at an even width.
            cairo_save(cr);
            cairo_translate(cr, cx, top);
            cairo_scale(cr, rim, 6);
            cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
            cairo_restore(cr);
            Source(cr, Darker(metal, 0.35));
            cairo_fill_preserve(cr);
            outline();
            emblemY = top + 44;
            emblemR = goblet ? 26 : 28;
        }
        cairo_arc(cr, cx, emblemY, emblemR, 0, 2 * PI);
        RadialSource(cr, cx - 6, emblemY - 8, emblemR * 1.2, Lighter(CREAM, 0.4), Darker(CREAM, 0.1));
        cairo_fill_preserve(cr);
        Source(cr, dark);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The emblem's size is three quarters of the disc's diameter: 39 on a disc of 52.
        Emblem(cr, emblem, cx, emblemY, emblemR * 1.5);
        if (!number.empty()) {
            // The ribbon's top meets the disc's lower edge on a goblet or a cup, and overlaps it
            // by 6 on a star. For the star y is 76 + 26 - 4 = 98, so the ribbon covers y 96 to
            // 116.
            double const y = emblemY + emblemR + (shape == "star" ? -4 : 2);
            RoundedRect(cr, cx - 20, y - 2, 40, 20, 6);
            Source(cr, {0.70, 0.10, 0.12, 1});
            cairo_fill_preserve(cr);
            Source(cr, Darker(metal, 0.5));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            CentredText(cr, fonts.caption.Face(), number, 14, cx, y + 13, CREAM, {}, 0);
        }
    });
}

bool DrawEmblem(ContentContext const& context, Row const& row, Fonts const&, RoomPictures const&,
                ResourceIndex& resources)
{
    if (row.more.size() != 1)
        return false;
    return Frames(context, resources, row, 1, [&](cairo_t* cr, int) {
        // Unlike DrawSpecial, this asks for the whole shorter side, with no margin.
        Emblem(cr, row.more[0], row.width / 2.0, row.height / 2.0, std::min(row.width, row.height));
    });
}

/// A gilt flourish: a diamond between two scrolls that taper into lines.
bool DrawOrnament(ContentContext const& context, Row const& row, Fonts const&, RoomPictures const&,
                  ResourceIndex& resources)
{
    return Frames(context, resources, row, 1, [&](cairo_t* cr, int) {
        double const w = row.width, h = row.height, cx = w / 2, cy = h / 2;
        Rgba const gold{0.93, 0.76, 0.36, 1};
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // Multiplying the x offsets by the side mirrors one drawing around the centre. They are
        // fixed up to 100, and only the tapering line follows the width: in a row 400 wide it runs
        // from 86 to 194 out. The row has to be wider than 184 for the line to point outwards.
        for (int side : {-1, 1}) {
            cairo_move_to(cr, cx + side * 16, cy);
            cairo_curve_to(cr, cx + side * 40, cy - 14, cx + side * 62, cy + 12, cx + side * 78, cy);
            cairo_curve_to(cr, cx + side * 88, cy - 8, cx + side * 80, cy - 14, cx + side * 72, cy - 8);
            Source(cr, gold);
            cairo_set_line_width(cr, 2.5);
            cairo_stroke(cr);
            cairo_move_to(cr, cx + side * 86, cy + 2);
            cairo_line_to(cr, cx + side * (w / 2 - 6), cy + 2);
            // The gradient follows the side too, so both lines fade towards the outer ends.
            LinearSource(cr, cx + side * 86, 0, cx + side * (w / 2 - 6), 0, gold, WithAlpha(gold, 0));
            cairo_set_line_width(cr, 2);
            cairo_stroke(cr);
            cairo_arc(cr, cx + side * 100, cy + 2, 2.5, 0, 2 * PI);
            Source(cr, gold);
            cairo_fill(cr);
        }
        // The diamond's tips lie 10 from the centre and the scrolls begin at 16, which keeps the
        // two apart.
        cairo_move_to(cr, cx, cy - 11);
        cairo_line_to(cr, cx + 10, cy);
        cairo_line_to(cr, cx, cy + 11);
        cairo_line_to(cr, cx - 10, cy);
        cairo_close_path(cr);
        LinearSource(cr, 0, cy - 11, 0, cy + 11, Lighter(gold, 0.4), Darker(gold, 0.3));
        cairo_fill_preserve(cr);
        Source(cr, Darker(gold, 0.5));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
}

/// An instant photo of each room: a white card, the room in warm, slightly faded colours,
/// and the location's name written on the wide bottom edge.
bool DrawCollectables(ContentContext const& context, Row const& row, Fonts const& fonts, RoomPictures const& rooms,
                      ResourceIndex& resources)
{
    bool ok = true;
    // One row yields a picture for each room, named by the row's name followed by the location's
    // id. The copy keeps the row's size and section.
    for (int index = 0; index < rooms.Count(); ++index) {
        Row photo = row;
        photo.name = row.name + STORY_LOCATIONS[index];
        // Frames stands before the "&& ok" so that the remaining photos are still written after
        // one has failed.
        ok = Frames(context, resources, photo, 1, [&](cairo_t* cr, int) {
            double const w = row.width, h = row.height, border = 10;
            // A card 200 wide gives a window of 180 by 135, a ratio of 4 to 3; a card 190 high
            // then keeps 45 below it for the name.
            double const inner = w - 2 * border, innerH = std::round(inner * 0.75);
            cairo_rectangle(cr, 0, 0, w, h);
            LinearSource(cr, 0, 0, w, h, {0.99, 0.98, 0.95, 1}, {0.92, 0.90, 0.85, 1});
            cairo_fill(cr);
            Picture const& room = rooms.HalfRoom(index);
            cairo_save(cr);
            cairo_rectangle(cr, border, border, inner, innerH);
            cairo_clip(cr);
            cairo_translate(cr, border, border);
            // Each axis is scaled on its own, so a room of another ratio is stretched to fill the
            // window. The division needs a room that isn't empty, which a successful
            // RoomPictures::Load ensures.
            cairo_scale(cr, inner / room.Width(), innerH / room.Height());
            cairo_set_source_surface(cr, room.Surface(), 0, 0);
            // The filter belongs to the source pattern, so it has to be set after the surface has
            // become the source.
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
            // Two layers fade the photo: a flat warm tint, then a vignette that is clear in the
            // middle. With a window of 180 by 135 its radius is 126 and the corners lie 112.5 out,
            // so they get most of the darkening.
            cairo_rectangle(cr, border, border, inner, innerH);
            Source(cr, {1.0, 0.85, 0.55, 0.18});
            cairo_fill(cr);
            RadialSource(cr, w / 2, border + innerH / 2, inner * 0.7, {0, 0, 0, 0}, {0.25, 0.12, 0.02, 0.35});
            cairo_rectangle(cr, border, border, inner, innerH);
            cairo_fill(cr);
            std::string const& name = rooms.Name(index);
            double const size = FittedSize(cr, fonts.comment.Face(), name, 22, inner - 10);
            // The baseline lies 68% of the way down the space under the window: on the card of 200
            // by 190 that is 145 + 45 * 0.68, about 175.6.
            CentredText(cr, fonts.comment.Face(), name, size, w / 2, border + innerH + (h - border - innerH) * 0.68,
                        {0.15, 0.2, 0.45, 0.9}, {}, 0);
            // The half-pixel offset puts the line of width 1 exactly on the outermost pixels
            // instead of spreading it over two rows.
            cairo_rectangle(cr, 0.5, 0.5, w - 1, h - 1);
            Source(cr, {0.6, 0.58, 0.52, 1});
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
        }) && ok;
    }
    return ok;
}

} // namespace

bool GenerateRoundArt(ContentContext const& context, RoomPictures const& rooms, ResourceIndex& resources,
                      Licences& licences)
{
    // The keys are the kinds a row may have; a new drawer needs an entry here to be reachable.
    // Built once and const, the map can be read by the tasks without a lock.
    static std::map<std::string, Drawer> const drawers = {
        {"bar", DrawBar},         {"counter", DrawCounter},   {"barbutton", DrawBarButton},
        {"hintbutton", DrawHintButton}, {"morehints", DrawMoreHints}, {"lowtime", DrawLowTime},
        {"countbox", DrawCountBox}, {"flash", DrawFlash},     {"special", DrawSpecial},
        {"trophy", DrawTrophy},   {"emblem", DrawEmblem},     {"ornament", DrawOrnament},
        {"collectables", DrawCollectables},
    };
    ArtTable table;
    if (!table.Load(context, "round.txt"))
        return false;
    Fonts const fonts;
    if (!fonts.caption.Face() || !fonts.comment.Face()) {
        context.Log() << "content: can't open the fonts of the round's pictures\n";
        return false;
    }
    // Both fonts are reported once they have opened, whichever rows the table holds.
    licences.Use(CaptionFont::PACKAGE);
    licences.Use(COMMENT_PACKAGE);
    // Each row is a picture of its own: drawn side by side, reported in input order.
    auto const& rows = table.Rows();
    // Chars rather than bools: a vector of bools packs its flags into shared words, and tasks
    // writing neighbouring flags would then race.
    std::vector<char> drawn(rows.size(), 0);
    context.Tasks().ForEach(rows.size(), [&](std::size_t i) {
        auto const drawer = drawers.find(rows[i].kind);
        // An unknown kind and a drawer's false both leave 0 here. The task itself returns true, so
        // the outcome is judged only in the loop below.
        drawn[i] = drawer != drawers.end() && drawer->second(context, rows[i], fonts, rooms, resources);
        return true;
    });
    bool ok = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!drawn[i])
            context.Log() << "content: round.txt, line " << rows[i].line << ": can't draw " << rows[i].name
                          << " as a " << rows[i].kind << '\n';
        // Goes through the rows to the end, so one run names each row that failed.
        ok = drawn[i] && ok;
    }
    return ok;
}

} // namespace Varnel5Content
