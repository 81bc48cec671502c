/*
 * Draws an attic scene with cairo, from the back wall forward, so each step covers what was
 * painted before it. PaintAtticSpace lays down the wall, the lamp, the hung things, the floor, the
 * furniture, the shelf and the motes, and then passes each container to DustyContainer.
 * PaintAtticRoom runs that down to the console's top and puts the desk over the rest. The helpers
 * share the cairo context, on which they leave their last source and line width, so each sets its
 * own before drawing. One generator with a constant seed serves the planks and then the motes,
 * while each container's dust has a generator seeded by its number.
 */
#include "tools/content/AtticRoom.h"

#include "tools/content/AtticContainerKit.h"
#include "tools/content/CairoShapes.h"
#include "tools/content/ContentContext.h"
#include "tools/content/Picture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Varnel5Content {

namespace {

using namespace Kit;
using namespace AtticKit;

/// The room's lines: the console's top, the foot of the back wall, the shelf's top and the
/// tie beam's underside; the roof's slopes come down to the wall at the sides.
double const CONSOLE_TOP = 400, FLOOR_Y = ATTIC_FLOOR_Y, SHELF_Y = 121, SHELF_LEFT = 100, SHELF_RIGHT = 700;
// The beam is painted upward from here, 15 pixels high, so it spans y = 7 to 22, and the lamp's
// cord starts at its lower edge.
double const BEAM_Y = 22;
// Each slope is a triangle reaching SLOPE_RUN inward along the top and SLOPE_DROP down the side;
// with w = 800 the right one runs from (688, 0) to (800, 165).
double const SLOPE_RUN = 112, SLOPE_DROP = 165;
/// The lamp hangs from the beam over the shelf's gap.
double const LAMP_X = 445, LAMP_Y = 70;
/// A container under dust keeps this many pixels of its own edge bare all round.
int const DUST_FREE_EDGE = 3;

Rgba const WALNUT{0.30, 0.18, 0.10, 1};
Rgba const PLANK{0.45, 0.32, 0.21, 1};
Rgba const BEAM{0.36, 0.23, 0.13, 1};
Rgba const SHEET{0.86, 0.84, 0.78, 1};
Rgba const WEB{0.92, 0.92, 0.9, 0.45};

/// A cobweb spun in a corner at (x, y), opening between the angles from and to.
void Cobweb(cairo_t* cr, double x, double y, double reach, double from, double to)
{
    // Six sectors need seven spokes, which is why the spoke loop includes i == spokes while the
    // thread loop stops before it.
    int const spokes = 6;
    cairo_new_path(cr);
    for (int i = 0; i <= spokes; ++i) {
        double const a = from + (to - from) * i / spokes;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + reach * std::cos(a), y + reach * std::sin(a));
    }
    // Four rings fit: a reach of 40 gives radii 8.8, 16.8, 24.8 and 32.8, and the next, 40.8, is
    // past the spokes' ends.
    for (double r = reach * 0.22; r < reach; r += reach * 0.2) {
        for (int i = 0; i < spokes; ++i) {
            double const a0 = from + (to - from) * i / spokes, a1 = from + (to - from) * (i + 1) / spokes;
            // Both control points of a thread lie on the sector's middle angle at 0.82 of the
            // ring's radius, which pulls the thread in towards the corner between its two spokes.
            double const am = (a0 + a1) / 2, sag = r * 0.82;
            // Only a ring's first sector needs a starting point; each later curve goes on from the
            // previous one's end, which is its own a0.
            if (i == 0)
                cairo_move_to(cr, x + r * std::cos(a0), y + r * std::sin(a0));
            cairo_curve_to(cr, x + sag * std::cos(am), y + sag * std::sin(am), x + sag * std::cos(am),
                           y + sag * std::sin(am), x + r * std::cos(a1), y + r * std::sin(a1));
        }
    }
    // Spokes and rings are stroked as one path, so the translucent colour is laid down once and
    // does not thicken where threads meet.
    Source(cr, WEB);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

/// The back wall of planks, the roof's slopes with their rafters, and the tie beam.
void PaintShell(cairo_t* cr, double w, Rng& rng)
{
    cairo_rectangle(cr, 0, 0, w, FLOOR_Y);
    LinearSource(cr, 0, 0, 0, FLOOR_Y, Darker(PLANK, 0.25), PLANK);
    cairo_fill(cr);
    // Planks are 34 wide and the last may run past w: for w = 800 it covers 782 to 816.
    for (double x = 0; x < w; x += 34) {
        double const shade = rng.Range(-0.08, 0.08);
        cairo_rectangle(cr, x, 0, 34, FLOOR_Y);
        // The sign of the shade picks the veil: -0.05 lays black at alpha 0.05 over the plank,
        // while 0.05 lays a warm light tone at alpha 0.03.
        Source(cr, shade < 0 ? Rgba{0, 0, 0, -shade} : Rgba{1, 0.9, 0.75, shade * 0.6});
        cairo_fill(cr);
        WoodGrain(cr, x + 2, 0, 30, FLOOR_Y, PLANK, static_cast<unsigned>(x));
        cairo_rectangle(cr, x, 0, 2, FLOOR_Y);
        Source(cr, {0.15, 0.09, 0.05, 0.75});
        cairo_fill(cr);
        // Nail rows start between y = 40 and 70 and follow 70 to 110 apart. The number of draws
        // depends on FLOOR_Y, so a change here shifts all later values from rng, the motes'
        // included.
        for (double y = 40 + rng.Range(0, 30); y < FLOOR_Y; y += 70 + rng.Range(0, 40)) {
            cairo_arc(cr, x + 6, y, 1.3, 0, 2 * PI);
            // cairo_arc links this circle to the first with a straight line. It has no area, so a
            // fill hides it, but a stroke would show it.
            cairo_arc(cr, x + 28, y, 1.3, 0, 2 * PI);
            Source(cr, {0.12, 0.08, 0.05, 0.8});
            cairo_fill(cr);
        }
    }
    // The skylight's shaft of dusty light.
    cairo_move_to(cr, 520, 0);
    cairo_line_to(cr, 600, 0);
    cairo_line_to(cr, 430, CONSOLE_TOP);
    cairo_line_to(cr, 300, CONSOLE_TOP);
    cairo_close_path(cr);
    LinearSource(cr, 560, 0, 380, CONSOLE_TOP, {1, 0.93, 0.7, 0.22}, {1, 0.93, 0.7, 0.02});
    cairo_fill(cr);
    // With side = -1 at the left and 1 at the right, edge - side * d is a point d pixels inward on
    // either side: 0 + 112 = 112, or 800 - 112 = 688.
    for (int side : {-1, 1}) {
        double const edge = side < 0 ? 0 : w;
        cairo_move_to(cr, edge, 0);
        cairo_line_to(cr, edge - side * SLOPE_RUN, 0);
        cairo_line_to(cr, edge, SLOPE_DROP);
        cairo_close_path(cr);
        LinearSource(cr, edge, 0, edge - side * SLOPE_RUN / 2, SLOPE_DROP / 2, {0.12, 0.08, 0.05, 1},
                     {0.24, 0.15, 0.09, 1});
        cairo_fill(cr);
        // Three rafters, at a quarter, a half and three quarters of both the run and the drop,
        // which keeps them parallel to the slope's lower edge.
        for (double t = 0.25; t < 1; t += 0.25) {
            cairo_move_to(cr, edge - side * SLOPE_RUN * t, 0);
            cairo_line_to(cr, edge, SLOPE_DROP * t);
            Source(cr, {0.30, 0.19, 0.10, 1});
            cairo_set_line_width(cr, 3);
            cairo_stroke(cr);
        }
        // A band along the slope's lower edge, reaching a few pixels to both sides of it, so it
        // hides the join between roof and wall.
        cairo_move_to(cr, edge - side * (SLOPE_RUN + 6), 0);
        cairo_line_to(cr, edge, SLOPE_DROP + 9);
        cairo_line_to(cr, edge, SLOPE_DROP - 4);
        cairo_line_to(cr, edge - side * (SLOPE_RUN - 6), 0);
        cairo_close_path(cr);
        Lit(cr, 0, SLOPE_DROP, BEAM, 1.5);
    }
    // The beam comes after the slopes because it has to cross in front of them.
    cairo_rectangle(cr, 0, BEAM_Y - 15, w, 15);
    Lit(cr, BEAM_Y - 15, BEAM_Y, BEAM, 2);
    WoodGrain(cr, 0, BEAM_Y - 13, w, 11, BEAM, 3);
    for (double x : {40.0, 220.0, 580.0, 760.0}) {
        cairo_arc(cr, x, BEAM_Y - 7.5, 2.2, 0, 2 * PI);
        Source(cr, {0.1, 0.06, 0.03, 1});
        cairo_fill(cr);
    }
    // Cairo's y grows downward, so angles 0 to PI / 2 open right and down, for a left corner, and
    // PI / 2 to PI open left and down, for a right one.
    Cobweb(cr, SLOPE_RUN - 8, BEAM_Y, 40, 0, PI / 2);
    Cobweb(cr, w - SLOPE_RUN + 8, BEAM_Y, 40, PI / 2, PI);
    Cobweb(cr, 0, 0, 60, 0, PI / 2);
    Cobweb(cr, w, 0, 60, PI / 2, PI);
}

/// The lamp hanging from the beam: a cord, an enamel shade and a lit bulb, with the warm
/// light it throws around.
void PaintLamp(cairo_t* cr)
{
    // The glow goes over the whole surface but fades to alpha 0 at radius 190. It tints what is
    // already painted, so the lamp must follow the wall, and things painted later are not warmed
    // by it.
    RadialSource(cr, LAMP_X, LAMP_Y + 10, 190, {1, 0.88, 0.55, 0.32}, {1, 0.88, 0.55, 0});
    cairo_paint(cr);
    cairo_move_to(cr, LAMP_X, BEAM_Y);
    cairo_line_to(cr, LAMP_X, LAMP_Y - 14);
    Source(cr, {0.1, 0.08, 0.06, 1});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, LAMP_X - 3, LAMP_Y - 16, 6, 5);
    Fill(cr, BRASS, Darker(BRASS, 0.6), 1);
    // The bulb is drawn before the shade, whose body and pale mouth then cover its upper part; at
    // the middle it still shows from y = 74 to 78.
    cairo_arc(cr, LAMP_X, LAMP_Y + 2, 6, 0, 2 * PI);
    RadialSource(cr, LAMP_X, LAMP_Y + 2, 7, {1, 1, 0.9, 1}, {1, 0.85, 0.4, 1});
    cairo_fill(cr);
    cairo_move_to(cr, LAMP_X - 5, LAMP_Y - 12);
    cairo_line_to(cr, LAMP_X + 5, LAMP_Y - 12);
    cairo_curve_to(cr, LAMP_X + 10, LAMP_Y - 6, LAMP_X + 20, LAMP_Y - 2, LAMP_X + 22, LAMP_Y + 1);
    cairo_line_to(cr, LAMP_X - 22, LAMP_Y + 1);
    cairo_curve_to(cr, LAMP_X - 20, LAMP_Y - 2, LAMP_X - 10, LAMP_Y - 6, LAMP_X - 5, LAMP_Y - 12);
    cairo_close_path(cr);
    LinearSource(cr, LAMP_X - 22, 0, LAMP_X + 22, 0, {0.35, 0.55, 0.42, 1}, {0.12, 0.25, 0.18, 1});
    cairo_fill_preserve(cr);
    Source(cr, {0.06, 0.12, 0.08, 1});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    EllipsePath(cr, LAMP_X, LAMP_Y + 1, 22, 3);
    Source(cr, {0.98, 0.95, 0.85, 1});
    cairo_fill(cr);
}

/// The shelf on its brackets, with a mantel clock under the lamp, books and a candle.
void PaintShelf(cairo_t* cr)
{
    for (double x : {SHELF_LEFT + 40, 400.0, SHELF_RIGHT - 40}) {
        cairo_move_to(cr, x, SHELF_Y + 8);
        cairo_line_to(cr, x, SHELF_Y + 34);
        cairo_curve_to(cr, x - 6, SHELF_Y + 20, x - 14, SHELF_Y + 12, x - 22, SHELF_Y + 8);
        cairo_close_path(cr);
        Source(cr, Darker(WALNUT, 0.2));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, SHELF_LEFT, SHELF_Y - 2, SHELF_RIGHT - SHELF_LEFT, 11);
    Lit(cr, SHELF_Y - 2, SHELF_Y + 9, {0.5, 0.34, 0.2, 1}, 1.5);
    cairo_rectangle(cr, SHELF_LEFT, SHELF_Y + 9, SHELF_RIGHT - SHELF_LEFT, 5);
    Source(cr, {0, 0, 0, 0.3});
    cairo_fill(cr);
    // The mantel clock.
    double const cx = LAMP_X, base = SHELF_Y - 2;
    // base is the top of the board, y = 119, and the clock, the books and the candle's dish all
    // take their heights from it.
    cairo_move_to(cr, cx - 24, base);
    cairo_line_to(cr, cx - 24, base - 18);
    cairo_curve_to(cr, cx - 24, base - 34, cx + 24, base - 34, cx + 24, base - 18);
    cairo_line_to(cr, cx + 24, base);
    cairo_close_path(cr);
    // The dome's control points are at base - 34, but a cubic curve goes three quarters of the way
    // to them: from base - 18 it peaks at base - 30, where the shading starts.
    Lit(cr, base - 30, base, {0.42, 0.22, 0.12, 1}, 1.5);
    cairo_arc(cr, cx, base - 17, 10, 0, 2 * PI);
    Fill(cr, {0.97, 0.94, 0.85, 1}, BRASS, 2);
    // Twelve marks, 30 degrees apart, from radius 7.5 to 9 inside the face of radius 10. They stay
    // in the path and are stroked together with the hands below.
    for (int i = 0; i < 12; ++i) {
        double const a = i * PI / 6;
        cairo_move_to(cr, cx + 7.5 * std::cos(a), base - 17 + 7.5 * std::sin(a));
        cairo_line_to(cr, cx + 9 * std::cos(a), base - 17 + 9 * std::sin(a));
    }
    cairo_move_to(cr, cx, base - 17);
    cairo_line_to(cr, cx, base - 24);
    cairo_move_to(cr, cx, base - 17);
    cairo_line_to(cr, cx + 5, base - 15);
    Source(cr, {0.1, 0.08, 0.06, 1});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Books leaning at the shelf's left end and a candle at its gap on the right.
    Rgba const spines[] = {{0.55, 0.15, 0.15, 1}, {0.2, 0.3, 0.5, 1}, {0.3, 0.45, 0.25, 1}};
    // Top and height change together, so the books are 26, 23 and 20 high but all end on base.
    for (int i = 0; i < 3; ++i) {
        cairo_rectangle(cr, SHELF_LEFT + 1 + i * 4, base - 26 + i * 3, 4, 26 - i * 3);
        Fill(cr, spines[i], Darker(spines[i], 0.5), 0.8);
    }
    cairo_rectangle(cr, 582, base - 22, 5, 18);
    Fill(cr, {0.95, 0.92, 0.82, 1}, {0.6, 0.55, 0.45, 1}, 0.8);
    // The dish is painted after the candle so that it covers the candle's foot.
    EllipsePath(cr, 584.5, base - 2, 7, 2.5);
    Fill(cr, BRASS, Darker(BRASS, 0.6), 0.8);
    Cobweb(cr, SHELF_LEFT, SHELF_Y + 9, 30, 0, PI / 2);
}

/// A picture frame hanging from a nail: an oval portrait or a square landscape.
void HungPicture(cairo_t* cr, double cx, double cy, double w, double h, bool oval)
{
    // The cord peaks 10 pixels above the frame's top, so the drawing takes up that much more room
    // than h.
    cairo_move_to(cr, cx - w * 0.3, cy - h / 2);
    cairo_line_to(cr, cx, cy - h / 2 - 10);
    cairo_line_to(cr, cx + w * 0.3, cy - h / 2);
    Source(cr, {0.15, 0.1, 0.06, 1});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    if (oval)
        EllipsePath(cr, cx, cy, w / 2, h / 2);
    else
        cairo_rectangle(cr, cx - w / 2, cy - h / 2, w, h);
    // Either outline is still the current path here, so both kinds of frame share this shading.
    Lit(cr, cy - h / 2, cy + h / 2, {0.62, 0.45, 0.2, 1}, 1.5);
    if (oval) {
        // The picture is inset by 5 pixels on each side, so w and h must be greater than 10.
        EllipsePath(cr, cx, cy, w / 2 - 5, h / 2 - 5);
        Source(cr, {0.35, 0.3, 0.25, 1});
        cairo_fill(cr);
        cairo_arc(cr, cx, cy - h * 0.1, w * 0.12, 0, 2 * PI);
        EllipsePath(cr, cx, cy + h * 0.3, w * 0.25, h * 0.2);
        Source(cr, {0.18, 0.15, 0.12, 1});
        cairo_fill(cr);
        return;
    }
    cairo_rectangle(cr, cx - w / 2 + 5, cy - h / 2 + 5, w - 10, h - 10);
    LinearSource(cr, 0, cy - h / 2, 0, cy + h / 2, {0.6, 0.72, 0.8, 1}, {0.55, 0.62, 0.4, 1});
    cairo_fill(cr);
    // The land's outline keeps to the same 5 pixel inset as the sky, so it does not paint over the
    // frame.
    cairo_move_to(cr, cx - w / 2 + 5, cy + h * 0.2);
    cairo_line_to(cr, cx - w * 0.1, cy - h * 0.15);
    cairo_line_to(cr, cx + w * 0.15, cy + h * 0.1);
    cairo_line_to(cr, cx + w / 2 - 5, cy - h * 0.05);
    cairo_line_to(cr, cx + w / 2 - 5, cy + h / 2 - 5);
    cairo_line_to(cr, cx - w / 2 + 5, cy + h / 2 - 5);
    cairo_close_path(cr);
    Source(cr, {0.35, 0.45, 0.3, 1});
    cairo_fill(cr);
}

/// A tennis racket hanging by its handle.
void Racket(cairo_t* cr, double cx, double top)
{
    cairo_move_to(cr, cx, top + 36);
    cairo_line_to(cr, cx, top + 58);
    Source(cr, {0.45, 0.3, 0.15, 1});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    EllipsePath(cr, cx, top + 18, 13, 18);
    Source(cr, {0.55, 0.38, 0.2, 1});
    cairo_set_line_width(cr, 3.5);
    // The head's outline is kept after stroking because it becomes the clip for the strings; the
    // save and restore around it stop that clip from affecting later drawing.
    cairo_stroke_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // The offsets run from -14 to 14 in steps of 4. The head is 13 wide to each side, so the
    // upright strings at -14 and 14 fall outside the clip.
    for (double d = -14; d <= 14; d += 4) {
        cairo_move_to(cr, cx + d, top);
        cairo_line_to(cr, cx + d, top + 36);
        cairo_move_to(cr, cx - 14, top + 18 + d);
        cairo_line_to(cr, cx + 14, top + 18 + d);
    }
    Source(cr, {0.9, 0.88, 0.8, 0.6});
    cairo_set_line_width(cr, 0.7);
    cairo_stroke(cr);
    cairo_restore(cr);
}

/// A tailor's dummy on its stand, between the containers at the back.
void DressForm(cairo_t* cr, double cx, double top)
{
    cairo_move_to(cr, cx, top + 66);
    // The pole ends 8 pixels below the foot of the wall, so the stand is on the floorboards rather
    // than at their far edge.
    cairo_line_to(cr, cx, FLOOR_Y + 8);
    Source(cr, {0.2, 0.14, 0.08, 1});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - 3, top - 6, 6, 8);
    Fill(cr, {0.3, 0.2, 0.12, 1}, {0.15, 0.1, 0.05, 1}, 1);
    // The outline goes down the left side and back up the right with mirrored offsets from cx; a
    // change to one side needs the same change on the other.
    cairo_move_to(cr, cx - 8, top);
    cairo_curve_to(cr, cx - 24, top + 2, cx - 24, top + 10, cx - 18, top + 24);
    cairo_curve_to(cr, cx - 12, top + 36, cx - 20, top + 52, cx - 16, top + 66);
    cairo_line_to(cr, cx + 16, top + 66);
    cairo_curve_to(cr, cx + 20, top + 52, cx + 12, top + 36, cx + 18, top + 24);
    cairo_curve_to(cr, cx + 24, top + 10, cx + 24, top + 2, cx + 8, top);
    cairo_close_path(cr);
    LinearSource(cr, cx - 24, 0, cx + 24, 0, {0.85, 0.78, 0.66, 1}, {0.55, 0.48, 0.38, 1});
    cairo_fill_preserve(cr);
    Source(cr, {0.3, 0.25, 0.18, 1});
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    cairo_move_to(cr, cx, top + 2);
    cairo_line_to(cr, cx, top + 66);
    Source(cr, {0.45, 0.38, 0.3, 0.7});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // A tape measure over its shoulders.
    cairo_move_to(cr, cx - 16, top + 6);
    cairo_curve_to(cr, cx - 6, top + 14, cx - 4, top + 30, cx - 8, top + 44);
    cairo_move_to(cr, cx + 16, top + 6);
    cairo_curve_to(cr, cx + 8, top + 14, cx + 6, top + 26, cx + 4, top + 36);
    Source(cr, {0.95, 0.85, 0.3, 1});
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
}

/// An old spindle-backed chair against the wall, its back rising over what stands before it.
void Chair(cairo_t* cr, double cx, double top)
{
    Rgba const wood{0.45, 0.29, 0.16, 1};
    for (double x : {cx - 26, cx + 26}) {
        // The post starts at top + 2 and is FLOOR_Y + 6 - top high, so its foot is at FLOOR_Y + 8
        // whatever top is.
        cairo_rectangle(cr, x - 3.5, top + 2, 7, FLOOR_Y + 6 - top);
        Lit(cr, top, FLOOR_Y, wood, 1.2);
        EllipsePath(cr, x, top + 2, 4.5, 3.5);
        Fill(cr, Lighter(wood, 0.1), Darker(wood, 0.6), 1.2);
    }
    // Five spindles, from cx - 16 to cx + 16 in steps of 8; the extra half pixel in the limit
    // keeps rounding from dropping the last.
    for (double x = cx - 16; x <= cx + 16.5; x += 8) {
        cairo_rectangle(cr, x - 1.5, top + 10, 3, 42);
        Fill(cr, wood, Darker(wood, 0.6), 0.8);
    }
    cairo_move_to(cr, cx - 28, top + 14);
    cairo_curve_to(cr, cx - 12, top + 2, cx + 12, top + 2, cx + 28, top + 14);
    cairo_line_to(cr, cx + 28, top + 6);
    cairo_curve_to(cr, cx + 12, top - 6, cx - 12, top - 6, cx - 28, top + 6);
    cairo_close_path(cr);
    Lit(cr, top - 6, top + 14, Lighter(wood, 0.08), 1.2);
    // The cross rail spans top + 50 to top + 56 and covers the spindles' ends at top + 52, so it
    // must be drawn after them.
    cairo_rectangle(cr, cx - 26, top + 50, 52, 6);
    Lit(cr, top + 50, top + 56, wood, 1);
    cairo_rectangle(cr, cx - 32, top + 62, 64, 8);
    Lit(cr, top + 62, top + 70, Darker(wood, 0.1), 1.2);
}

/// Cardboard boxes stacked against the wall, the top one's flaps open.
void CardboardBoxes(cairo_t* cr, double x, double base)
{
    Rgba const card{0.72, 0.56, 0.36, 1};
    Rgba const tape{0.82, 0.72, 0.5, 1};
    cairo_rectangle(cr, x, base - 44, 62, 44);
    Lit(cr, base - 44, base, card, 1.5);
    cairo_rectangle(cr, x + 26, base - 44, 10, 44);
    Source(cr, tape);
    cairo_fill(cr);
    // The upper box is 46 wide and inset by 8 on each side of the 62 wide lower one; its bottom is
    // the lower one's top, base - 44.
    cairo_rectangle(cr, x + 8, base - 74, 46, 30);
    Lit(cr, base - 74, base - 44, Darker(card, 0.08), 1.5);
    // Each flap is a parallelogram hinged along 14 pixels of the box's top edge and leaning 10
    // pixels outward as it rises 12; side mirrors it.
    for (int side : {-1, 1}) {
        double const edge = side < 0 ? x + 8 : x + 54;
        cairo_move_to(cr, edge, base - 74);
        cairo_line_to(cr, edge + side * 10, base - 86);
        cairo_line_to(cr, edge - side * 14 + side * 10, base - 86);
        cairo_line_to(cr, edge - side * 14, base - 74);
        cairo_close_path(cr);
        Lit(cr, base - 86, base - 74, Lighter(card, 0.08), 1);
    }
}

/// A furled umbrella leaning on the wall.
void Umbrella(cairo_t* cr, double x, double base)
{
    cairo_move_to(cr, x, base);
    cairo_line_to(cr, x + 10, base - 70);
    cairo_curve_to(cr, x + 11, base - 80, x + 19, base - 80, x + 18, base - 72);
    Source(cr, {0.3, 0.2, 0.1, 1});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The furled cloth is drawn after the stick so that it covers the stick's middle, leaving the
    // tip and the hooked handle in view.
    cairo_move_to(cr, x + 1, base - 6);
    cairo_curve_to(cr, x - 5, base - 30, x + 2, base - 52, x + 8, base - 62);
    cairo_curve_to(cr, x + 13, base - 50, x + 10, base - 28, x + 1, base - 6);
    Fill(cr, {0.2, 0.2, 0.32, 1}, {0.08, 0.08, 0.14, 1}, 1);
}

/// The floorboards running to the back, down to `floorBottom`, a worn rug under the front row, and
/// the little things left on the floor between the rows.
void PaintFloor(cairo_t* cr, double w, double floorBottom)
{
    cairo_rectangle(cr, 0, FLOOR_Y, w, floorBottom - FLOOR_Y);
    // The gradient is tied to CONSOLE_TOP and not to floorBottom, so the boards above the console
    // keep their colours however deep the floor is.
    LinearSource(cr, 0, FLOOR_Y, 0, CONSOLE_TOP, {0.34, 0.23, 0.14, 1}, {0.52, 0.36, 0.21, 1});
    cairo_fill(cr);
    // The boards' seams spread from the back as they come nearer, on past the console's top.
    double const spread = 30 + 42 * (floorBottom - FLOOR_Y) / (CONSOLE_TOP - FLOOR_Y);
    // 29 seams, 30 pixels apart at the back, reach 420 to each side of the centre, enough for a
    // width of up to 840. At CONSOLE_TOP they are 72 apart, and since spread grows in proportion
    // to the depth, a deeper floor continues the same lines.
    for (int i = -14; i <= 14; ++i) {
        cairo_move_to(cr, w / 2 + i * 30, FLOOR_Y);
        cairo_line_to(cr, w / 2 + i * spread, floorBottom);
    }
    Source(cr, {0.2, 0.13, 0.07, 0.55});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The boards' ends, further apart the nearer they lie.
    for (double y : {FLOOR_Y + 40.0, FLOOR_Y + 95.0, FLOOR_Y + 175.0, FLOOR_Y + 280.0}) {
        // The distances are in ascending order, so the first one at or past the floor's bottom
        // ends the loop.
        if (y >= floorBottom)
            break;
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    Source(cr, {0.2, 0.13, 0.07, 0.25});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // The skirting is painted after the floor and overlaps it by 2 pixels, hiding the line where
    // wall and boards meet.
    cairo_rectangle(cr, 0, FLOOR_Y - 6, w, 8);
    Lit(cr, FLOOR_Y - 6, FLOOR_Y + 2, {0.32, 0.2, 0.11, 1}, 1);
    // The rug.
    double const top = CONSOLE_TOP - 34, bottom = CONSOLE_TOP - 4;
    // The rug, the books, the lantern and the boots have fixed x positions that do not follow w,
    // so they suit a room about 800 wide.
    cairo_move_to(cr, 150, top);
    cairo_line_to(cr, 650, top);
    cairo_line_to(cr, 680, bottom);
    cairo_line_to(cr, 120, bottom);
    cairo_close_path(cr);
    Fill(cr, {0.55, 0.16, 0.14, 1}, {0.3, 0.08, 0.06, 1}, 1.5);
    cairo_move_to(cr, 160, top + 5);
    cairo_line_to(cr, 640, top + 5);
    cairo_line_to(cr, 664, bottom - 5);
    cairo_line_to(cr, 136, bottom - 5);
    cairo_close_path(cr);
    Source(cr, {0.9, 0.72, 0.35, 0.8});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // A stack of old books, an oil lantern and a pair of boots.
    Rgba const covers[] = {{0.3, 0.2, 0.45, 1}, {0.55, 0.4, 0.2, 1}, {0.2, 0.4, 0.35, 1}};
    // Each book rests on the one below: bottoms at 292, 283 and 274, widths 40, 37 and 34, with
    // the middle one shifted 4 to the right.
    for (int i = 0; i < 3; ++i) {
        double const y = 292 - i * 9;
        cairo_rectangle(cr, 248 + (i % 2) * 4, y - 9, 40 - i * 3, 9);
        Fill(cr, covers[i], Darker(covers[i], 0.5), 1);
        cairo_rectangle(cr, 250 + (i % 2) * 4, y - 7, 34 - i * 3, 5);
        Source(cr, {0.95, 0.92, 0.82, 1});
        cairo_fill(cr);
    }
    double const lx = 323, lb = 300;
    cairo_rectangle(cr, lx - 9, lb - 6, 18, 6);
    Fill(cr, {0.25, 0.25, 0.27, 1}, {0.1, 0.1, 0.1, 1}, 1);
    EllipsePath(cr, lx, lb - 18, 8, 12);
    RadialSource(cr, lx, lb - 18, 12, {1, 0.95, 0.75, 0.9}, {0.75, 0.68, 0.5, 0.8});
    cairo_fill_preserve(cr);
    Source(cr, {0.1, 0.1, 0.1, 1});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, lx - 6, lb - 34, 12, 5);
    Fill(cr, {0.25, 0.25, 0.27, 1}, {0.1, 0.1, 0.1, 1}, 1);
    // With y growing downward, PI to 2 * PI is the upper half of the circle, which makes the
    // lantern's handle.
    cairo_arc(cr, lx, lb - 36, 7, PI, 2 * PI);
    Source(cr, {0.1, 0.1, 0.1, 1});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (double bx : {598.0, 616.0}) {
        cairo_move_to(cr, bx, 270);
        cairo_line_to(cr, bx + 10, 270);
        cairo_line_to(cr, bx + 11, 292);
        cairo_line_to(cr, bx + 20, 294);
        cairo_line_to(cr, bx + 20, 299);
        cairo_line_to(cr, bx - 1, 299);
        cairo_close_path(cr);
        Fill(cr, {0.25, 0.16, 0.1, 1}, {0.1, 0.06, 0.03, 1}, 1);
    }
}

/// Dust floating in the light.
void Motes(cairo_t* cr, Rng& rng)
{
    for (int i = 0; i < 40; ++i) {
        double const t = rng.Unit(), y = t * 330 + 20;
        // The motes follow the light shaft as it drifts left: at y = 200 the centre is 560 - 85 =
        // 475, with 30 pixels of scatter to each side.
        double const x = 560 - 170 * (y / CONSOLE_TOP) + rng.Range(-30, 30);
        cairo_arc(cr, x, y, rng.Range(0.5, 1.3), 0, 2 * PI);
        Source(cr, {1, 0.96, 0.85, rng.Range(0.3, 0.7)});
        cairo_fill(cr);
    }
}

/// Opaque pixels of the picture farther than `edge` from any pixel that is not opaque, as
/// an alpha mask.
cairo_surface_t* InnerMask(Picture const& picture, int edge)
{
    int const w = picture.Width(), h = picture.Height();
    // The caller owns the returned surface and has to destroy it.
    cairo_surface_t* const mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
    unsigned char* const data = cairo_image_surface_get_data(mask);
    // Cairo may pad its rows, so a pixel is found through the stride and not the width.
    int const stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            bool inner = true;
            // Tests the square of 2 * edge + 1 pixels a side, 7 by 7 for an edge of 3, and stops
            // at the first pixel that is not fully opaque. Near the borders it asks for
            // coordinates outside the picture, which Picture::At has to accept.
            for (int dy = -edge; dy <= edge && inner; ++dy)
                for (int dx = -edge; dx <= edge && inner; ++dx)
                    inner = Picture::Alpha(picture.At(x + dx, y + dy)) == 255;
            data[y * stride + x] = inner ? 255 : 0;
        }
    }
    // The pixels were written directly and not through cairo, so cairo must be told before it
    // draws with the surface.
    cairo_surface_mark_dirty(mask);
    return mask;
}

// Bounds in pixels, with right and bottom inclusive: they name the last column and row that hold
// something.
struct Extent {
    int left, top, right, bottom;
};

// Counts any pixel with alpha above 0, unlike InnerMask, which asks for 255, so soft edges widen
// the extent. The start values are inside out; a fully transparent picture returns them unchanged,
// with right less than left.
Extent ExtentOf(Picture const& picture)
{
    Extent e{picture.Width(), picture.Height(), -1, -1};
    for (int y = 0; y < picture.Height(); ++y)
        for (int x = 0; x < picture.Width(); ++x)
            if (Picture::Alpha(picture.At(x, y)) > 0)
                e = {std::min(e.left, x), std::min(e.top, y), std::max(e.right, x), std::max(e.bottom, y)};
    return e;
}

/// A dust sheet thrown over the container from one side: it covers the top and hangs far
/// down that side in folds, leaving most of the other side bare; specks of dust and a
/// cobweb on what it leaves bare.
void Dust(cairo_t* cr, Extent const& e, Rng& rng)
{
    // hem divides by w, so the extent must span more than one column.
    double const l = e.left, r = e.right, t = e.top, b = e.bottom, w = r - l, h = b - t;
    bool const fromLeft = rng.Unit() < 0.5;
    // Declarators are evaluated in order, which fixes the order of these draws. Adding, dropping
    // or moving a draw changes the dust of each container.
    double const high = h * rng.Range(0.14, 0.22), low = h * rng.Range(0.62, 0.78), phase = rng.Range(0, PI);
    // Where the hem hangs, from the bare side (0) to the covered side (1).
    auto hem = [&](double x) {
        // s runs from 0 at the bare side to 1 at the covered one, and eased is a smooth step that
        // is flat at both ends. With high = 0.18h and low = 0.70h, s = 0.25 eases to 0.156 and the
        // hem hangs at about 0.26h.
        double const u = (x - l) / w, s = fromLeft ? 1 - u : u, eased = s * s * (3 - 2 * s);
        // Adds a drooping corner near the covered side: 10 pixels at s = 0.86, down to about 3.7
        // at 0.08 to either side.
        double const corner = 10 * std::exp(-std::pow((s - 0.86) / 0.08, 2));
        return t + high + (low - high) * eased + corner + 2.5 * std::sin(u * PI * 4 + phase);
    };
    int const steps = 24;
    auto hemPath = [&](bool start) {
        for (int i = 0; i <= steps; ++i) {
            // The hem starts and ends 4 pixels beyond the container, so the sheet has no side edge
            // within it; DustyContainer's mask cuts off the surplus.
            double const x = l - 4 + (w + 8) * i / steps;
            if (start && i == 0)
                cairo_move_to(cr, x, hem(x));
            else
                cairo_line_to(cr, x, hem(x));
        }
    };
    hemPath(true);
    cairo_line_to(cr, r + 4, t - 4);
    cairo_line_to(cr, l - 4, t - 4);
    cairo_close_path(cr);
    // A fill clears the current path, and the outline is needed again for the sheet and its clip,
    // so a copy is kept until cairo_path_destroy below.
    cairo_path_t* const sheet = cairo_copy_path(cr);
    // Its shadow on the container, just under the hem.
    cairo_save(cr);
    cairo_translate(cr, fromLeft ? 2 : -2, 4);
    Source(cr, {0.05, 0.03, 0.02, 0.35});
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_append_path(cr, sheet);
    double const coveredX = fromLeft ? l : r;
    LinearSource(cr, fromLeft ? r : l, t, coveredX, t + low, Lighter(SHEET, 0.12), Darker(SHEET, 0.18));
    // The path is kept so that it can become the clip for the folds.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Folds running from the top down to the hem, gathering towards the covered side.
    for (int i = 0; i < 6; ++i) {
        // Six folds at 0.1 to 0.9 of the width, 0.16 apart, each moved by up to 0.04, which is too
        // little for two to swap places.
        double const u = 0.1 + 0.16 * i + rng.Range(-0.04, 0.04), x = l + w * u;
        double const lean = (fromLeft ? -1 : 1) * w * 0.08;
        cairo_move_to(cr, x - lean, t - 2);
        cairo_curve_to(cr, x - lean * 0.3 + rng.Range(-4, 4), t + h * 0.2, x + lean * 0.2, hem(x) - h * 0.15, x,
                       hem(x) + 2);
        cairo_path_t* const fold = cairo_copy_path(cr);
        Source(cr, {0.3, 0.28, 0.25, 0.3});
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
        cairo_translate(cr, 2, 0);
        cairo_append_path(cr, fold);
        Source(cr, {1, 1, 1, 0.55});
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        cairo_translate(cr, -2, 0);
        cairo_path_destroy(fold);
    }
    cairo_restore(cr);
    // Drawn again after the clip is lifted, so the hem's line keeps its full width on both sides
    // of the edge.
    hemPath(true);
    Source(cr, Darker(SHEET, 0.4));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_path_destroy(sheet);
    // Specks start at the hem's highest level and span the full width, so some also land on the
    // hanging part of the sheet.
    for (int i = 0; i < 14; ++i) {
        double const x = rng.Range(l, r), y = rng.Range(t + high, b);
        cairo_arc(cr, x, y, rng.Range(0.5, 1.0), 0, 2 * PI);
        Source(cr, {0.8, 0.78, 0.72, rng.Range(0.35, 0.6)});
        cairo_fill(cr);
    }
    double const webX = fromLeft ? r : l;
    // The web sits in the bottom corner of the bare side: PI to 1.5 * PI opens left and up from
    // the right corner, -PI / 2 to 0 right and up from the left one.
    Cobweb(cr, webX, b, std::min(w, h) * 0.35, fromLeft ? PI : -PI / 2, fromLeft ? 1.5 * PI : 0);
}

/// The container closed in its place, under its dust: its own edge stays bare so that its
/// outline shows where the mouse finds it.
void DustyContainer(cairo_t* cr, AtticContainer const& c)
{
    // The container is first painted on a picture of its own, because its outline has to be
    // measured from its pixels, without the room behind it.
    Picture const closed(c.width, c.height);
    cairo_t* const pc = cairo_create(closed.Surface());
    PaintContainer(pc, c, false);
    cairo_destroy(pc);
    // ExtentOf and InnerMask read the pixels directly, so pending drawing must be written out
    // first.
    cairo_surface_flush(closed.Surface());
    Picture const dust(c.width, c.height);
    cairo_t* const dc = cairo_create(dust.Surface());
    // Seeding by number gives a container the same dust wherever it stands in the list; number 3
    // seeds 23757. The cast comes before the product so that it is computed in 64 bits.
    Rng rng(static_cast<std::uint64_t>(c.number) * 7919);
    Dust(dc, ExtentOf(closed), rng);
    cairo_destroy(dc);
    cairo_surface_t* const mask = InnerMask(closed, DUST_FREE_EDGE);
    cairo_set_source_surface(cr, closed.Surface(), c.x, c.y);
    cairo_paint(cr);
    cairo_set_source_surface(cr, dust.Surface(), c.x, c.y);
    // The mask uses the same offset as the two pictures; otherwise the bare edge would slip off
    // the container's outline.
    cairo_mask_surface(cr, mask, c.x, c.y);
    cairo_surface_destroy(mask);
}

/// The console's walnut desk with its brass rail and the plate its titles stand on.
void PaintConsole(cairo_t* cr, double w, double h)
{
    // Expects h to be greater than CONSOLE_TOP, since the difference is the desk's height.
    cairo_rectangle(cr, 0, CONSOLE_TOP, w, h - CONSOLE_TOP);
    LinearSource(cr, 0, CONSOLE_TOP, 0, h, Lighter(WALNUT, 0.1), Darker(WALNUT, 0.4));
    cairo_fill(cr);
    WoodGrain(cr, 0, CONSOLE_TOP + 8, w, h - CONSOLE_TOP - 8, WALNUT, 5);
    cairo_rectangle(cr, 0, CONSOLE_TOP, w, 8);
    LinearSource(cr, 0, CONSOLE_TOP, 0, CONSOLE_TOP + 8, Lighter(BRASS, 0.35), Darker(BRASS, 0.3));
    cairo_fill(cr);
    // The plate has a fixed place and ends at y = 536, so a smaller h cuts it off.
    RoundedRect(cr, 10, 416, 240, 120, 10);
    Source(cr, {0.08, 0.05, 0.03, 0.55});
    cairo_fill_preserve(cr);
    Source(cr, WithAlpha(BRASS, 0.7));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

} // namespace

void PaintAtticSpace(cairo_t* cr, double w, double bottom, std::vector<AtticContainer> const& containers)
{
    Rng rng(0xA771C);
    PaintShell(cr, w, rng);
    PaintLamp(cr);
    HungPicture(cr, 176, 160, 34, 42, true);
    HungPicture(cr, 455, 162, 46, 34, false);
    Racket(cr, 600, 132);
    // The floor goes down at least to the console's top, even for a smaller bottom. It must
    // precede the boxes, chair, dress form and umbrella, whose feet are at FLOOR_Y + 8 and would
    // be painted over.
    PaintFloor(cr, w, std::max(bottom, CONSOLE_TOP));
    CardboardBoxes(cr, 640, FLOOR_Y + 8);
    Chair(cr, 238, 140);
    DressForm(cr, 378, 150);
    Umbrella(cr, 108, FLOOR_Y + 8);
    PaintShelf(cr);
    Motes(cr, rng);
    // Later containers cover earlier ones where they overlap, so the list's order is the order of
    // depth. An empty list leaves the furnished room alone.
    for (AtticContainer const& c : containers)
        DustyContainer(cr, c);
}

void PaintAtticRoom(cairo_t* cr, double w, double h, std::vector<AtticContainer> const& containers)
{
    // The space is painted first so that the desk covers whatever reaches below CONSOLE_TOP.
    PaintAtticSpace(cr, w, CONSOLE_TOP, containers);
    PaintConsole(cr, w, h);
}

} // namespace Varnel5Content
