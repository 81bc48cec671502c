/*
 * Paints five larger containers with cairo, from a sailor's chest to a tool box, and registers
 * each painter together with the place of its lock. Closed and open pictures come from the same
 * function: the parts behind the body are painted first, the body is common to both, and the lid,
 * or what shows instead, follows. Handles, latches and other fittings go before or after the body
 * depending on what has to hide them. The helpers draw at the coordinates they are given and use
 * up cairo's current path, so a shape that is filled and outlined separately has its path built
 * twice or copied.
 */
#include "tools/content/AtticContainerKit.h"

#include "tools/content/CairoShapes.h"
#include "tools/content/ContentContext.h"

#include <algorithm>
#include <cmath>

namespace Varnel5Content::AtticKit {

namespace {

using namespace Kit;

/// A sailor's chest, wider at its foot, with rope handles and an anchor painted on it;
/// open, a ship sails on the inside of its lid over rolled charts and a spyglass.
double SeachestTop(Frame const& f) { return std::round(f.h * 0.55); }

// All measures are shares of s: with s = 40 the ring lies 16.8 above the centre with a radius of
// 4, and the lines are 3.2 thick. The path is emptied first, because cairo would join a leftover
// point to the ring with a line.
void Anchor(cairo_t* cr, double cx, double cy, double s, Rgba const& paint)
{
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy - s * 0.42, s * 0.1, 0, 2 * PI);
    cairo_move_to(cr, cx, cy - s * 0.32);
    cairo_line_to(cr, cx, cy + s * 0.45);
    cairo_move_to(cr, cx - s * 0.22, cy - s * 0.18);
    cairo_line_to(cr, cx + s * 0.22, cy - s * 0.18);
    cairo_move_to(cr, cx - s * 0.38, cy + s * 0.12);
    cairo_curve_to(cr, cx - s * 0.32, cy + s * 0.46, cx + s * 0.32, cy + s * 0.46, cx + s * 0.38, cy + s * 0.12);
    Source(cr, paint);
    cairo_set_line_width(cr, s * 0.08);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    // There is no save and restore here, so the cap is set back by hand; otherwise later strokes
    // would get round ends as well.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

// The ship's size s is limited by the panel's width and by its height. A panel 100 wide and 50
// high gives s = 50; a much wider one gives 55, whose masts rise 34.1 above a sea line that lies
// 34 below the panel's top, so 1.1 is about the most that fits.
void Ship(cairo_t* cr, Box const& panel)
{
    cairo_rectangle(cr, panel.x, panel.y, panel.w, panel.h);
    LinearSource(cr, 0, panel.y, 0, panel.Bottom(), {0.62, 0.78, 0.88, 1}, {0.92, 0.88, 0.74, 1});
    cairo_fill(cr);
    double const sea = panel.y + panel.h * 0.68;
    cairo_rectangle(cr, panel.x, sea, panel.w, panel.Bottom() - sea);
    Source(cr, {0.18, 0.35, 0.55, 1});
    cairo_fill(cr);
    for (double x = panel.x + 3; x < panel.Right() - 4; x += 9) {
        cairo_move_to(cr, x, sea + 5);
        cairo_curve_to(cr, x + 2, sea + 3, x + 4, sea + 3, x + 6, sea + 5);
    }
    Source(cr, {0.85, 0.92, 0.95, 0.8});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    double const cx = panel.Cx(), s = std::min(panel.w * 0.5, panel.h * 1.1);
    // The hull reaches from 0.1 of s above the sea line to 0.06 below it and is painted after the
    // sea, so it seems to sit in the water.
    cairo_move_to(cr, cx - s * 0.45, sea - s * 0.1);
    cairo_line_to(cr, cx + s * 0.5, sea - s * 0.1);
    cairo_line_to(cr, cx + s * 0.36, sea + s * 0.06);
    cairo_line_to(cr, cx - s * 0.34, sea + s * 0.06);
    cairo_close_path(cr);
    Fill(cr, {0.42, 0.24, 0.12, 1}, INK, 1);
    // Each sail is a triangle just right of its mast, starting 1 away so that the mast stays
    // visible.
    for (double mx : {-0.15, 0.18}) {
        Line(cr, cx + s * mx, sea - s * 0.1, cx + s * mx, sea - s * 0.62, INK, 1.2);
        cairo_move_to(cr, cx + s * mx + 1, sea - s * 0.58);
        cairo_line_to(cr, cx + s * mx + s * 0.22, sea - s * 0.2);
        cairo_line_to(cr, cx + s * mx + 1, sea - s * 0.16);
        cairo_close_path(cr);
        Fill(cr, {0.98, 0.95, 0.86, 1}, {0.5, 0.45, 0.4, 1}, 0.8);
    }
}

// The open lid has the closed one's x and width and reaches from 4 to top + 3, so it covers the
// closed lid, which runs from top - 13 to top + 2.
void Seachest(cairo_t* cr, Frame const& f, bool open)
{
    double const top = SeachestTop(f), w = f.w, h = f.h, cx = f.Cx();
    Rgba const c = f.colour;
    Box const lid{7, top - 13, w - 14, 15};
    if (open) {
        cairo_rectangle(cr, lid.x, 4, lid.w, top + 3 - 4);
        Lit(cr, 4, top, Darker(c, 0.2));
        Ship(cr, {lid.x + 7, 10, lid.w - 14, top - 20});
        // Ship has used up the panel's path, so the same rectangle is laid again for its frame.
        cairo_rectangle(cr, lid.x + 7, 10, lid.w - 14, top - 20);
        Source(cr, Darker(c, 0.6));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        InsideBand(cr, {13, top - 12, w - 26, 14});
        cairo_save(cr);
        // The spyglass is drawn lying flat around its own origin and then turned: a narrow tube
        // from -30 to 8 and a thicker one from 8 to 26. The rolled chart comes after it and lies
        // on top.
        cairo_translate(cr, cx + 10, top - 8);
        cairo_rotate(cr, -0.22);
        cairo_rectangle(cr, -30, -3, 38, 6);
        Fill(cr, Lighter(BRASS, 0.1), Darker(BRASS, 0.6), 1);
        cairo_rectangle(cr, 8, -4, 18, 8);
        Fill(cr, BRASS, Darker(BRASS, 0.6), 1);
        cairo_restore(cr);
        Bundle(cr, 20, top - 9, w * 0.34, 10, {0.93, 0.88, 0.72, 1});
    }
    // The beckets: rope loops through wooden cleats on both sides.
    for (int side : {-1, 1}) {
        // The ropes start at x = 12 and w - 12, inside the body's edge at that height, and are
        // painted before the body, so their ends disappear behind it. The wider dark stroke leaves
        // an edge of 1 around the light one.
        double const x = side < 0 ? 12 : w - 12, y = top + (h - top) * 0.35;
        cairo_move_to(cr, x, y - 8);
        cairo_curve_to(cr, x + side * 11, y - 10, x + side * 11, y + 10, x, y + 8);
        Source(cr, {0.45, 0.35, 0.2, 1});
        cairo_set_line_width(cr, 5);
        cairo_stroke_preserve(cr);
        Source(cr, {0.82, 0.72, 0.5, 1});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    }
    // The foot is 4 wider than the top on either side.
    cairo_move_to(cr, 12, top);
    cairo_line_to(cr, w - 12, top);
    cairo_line_to(cr, w - 8, h - 3);
    cairo_line_to(cr, 8, h - 3);
    cairo_close_path(cr);
    Shaded(cr, {8, top, w - 16, h - 3 - top}, c);
    WoodGrain(cr, 12, top + 2, w - 24, h - 7 - top, c, f.seed);
    cairo_rectangle(cr, 9, h - 10, w - 18, 7);
    Shaded(cr, {8, 0, w - 16, 0}, Darker(c, 0.3), 1);
    Anchor(cr, cx, top + (h - top) * 0.5, (h - top) * 0.62, {0.94, 0.9, 0.78, 0.9});
    // The signs turn each corner cap inwards. With h = 100, top is 55: the upper caps at 58 are
    // less than top + 10 and get 1, the lower ones at 94 get -1. The test needs a body more than
    // 16 high to tell the two rows apart.
    for (double x : {14.0, w - 14})
        for (double y : {top + 3, h - 6})
            CornerCap(cr, x, y, x < cx ? 1 : -1, y < top + 10 ? 1 : -1, 11, IRON);
    if (!open) {
        cairo_rectangle(cr, lid.x, lid.y, lid.w, lid.h);
        Lit(cr, lid.y, lid.Bottom(), Lighter(c, 0.08));
        cairo_rectangle(cr, lid.x + 1, lid.y + 1, lid.w - 2, 4);
        Source(cr, WithAlpha(Lighter(c, 0.45), 0.7));
        cairo_fill(cr);
        for (double x : {lid.x, lid.Right()})
            CornerCap(cr, x, lid.Bottom(), x < cx ? 1 : -1, -1, 9, IRON);
    } else {
        cairo_rectangle(cr, 12, top, w - 24, 4);
        Source(cr, Darker(c, 0.35));
        cairo_fill(cr);
    }
    // The hasp hangs from the lid over the staple.
    RoundedRect(cr, cx - 6, top - 4, 12, 18, 3);
    // The hasp runs from top - 4 to top + 14 in both pictures; its middle, top + 5, is the lock
    // point.
    Fill(cr, Lighter(IRON, 0.25), Darker(IRON, 0.4), 1);
    Rivet(cr, cx, top, 1.8);
    cairo_arc(cr, cx, top + 9, 2.5, 0, 2 * PI);
    Source(cr, INK);
    cairo_fill(cr);
}

/// A slatted packing crate with stencilled marks; open, its lid leans behind a heap of straw.
double CrateTop(Frame const& f) { return std::round(f.h * 0.48); }

void Crate(cairo_t* cr, Frame const& f, bool open)
{
    double const top = CrateTop(f), w = f.w, h = f.h;
    Rgba const c = f.colour;
    Box const b{4, top, w - 8, h - 3 - top};
    if (open) {
        // The lid leans unevenly, its left corner at y = 6 and its right one at 12, and the lines
        // on it have to follow that slope.
        cairo_move_to(cr, 8, top);
        cairo_line_to(cr, 16, 6);
        cairo_line_to(cr, w - 12, 12);
        cairo_line_to(cr, w - 6, top);
        cairo_close_path(cr);
        Lit(cr, 6, top, Darker(c, 0.1));
        // The seams fall at 0.2, 0.4, 0.6 and 0.8 of the width, each running from the lid's lower
        // edge to the same share of its upper edge. The limit of 0.95 rather than 1 keeps rounding
        // in the repeated sums from adding a fifth seam at the lid's side.
        for (double t = 0.2; t < 0.95; t += 0.2) {
            double const x0 = 8 + (w - 14) * t, x1 = 16 + (w - 28) * t;
            Line(cr, x0, top, x1, 6 + 6 * t, Darker(c, 0.5), 1.2);
        }
        for (double t : {0.3, 0.75})
            Line(cr, 12 - 4 * t + 4, 6 + (top - 6) * t, w - 9 - 3 * t, 12 + (top - 12) * t, Darker(c, 0.3), 6);
        Rng rng(f.seed);
        // A plain bed of straw goes under the single stalks. It spans x 1 to w - 1 from top - 12
        // to top + 4 and so covers the closed lid's place, which the leaning lid, starting at x =
        // 8, doesn't do at the sides.
        cairo_rectangle(cr, 1, top - 12, w - 2, 16);
        Source(cr, {0.78, 0.64, 0.30, 1});
        cairo_fill(cr);
        cairo_set_line_width(cr, 1.2);
        // Each stalk leans by the angle a from upright, and its rise is cut to 0.6 so that the
        // heap looks flat: a stalk of length 10 with a = 0 rises by 6. The values are drawn in a
        // fixed order, so adding a draw changes the whole heap. Stalks that start below the top
        // edge are hidden by the body.
        for (int i = 0; i < 140; ++i) {
            double const x = rng.Range(4, w - 4), y = rng.Range(top - 16, top + 1), a = rng.Range(-1.2, 1.2);
            double const len = rng.Range(6, 14);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + len * std::sin(a), y - len * std::cos(a) * 0.6);
            Source(cr, rng.Unit() < 0.5 ? Rgba{0.93, 0.82, 0.45, 1} : Rgba{0.62, 0.48, 0.2, 1});
            cairo_stroke(cr);
        }
    }
    // The dark ground shows through the gaps between the slats.
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    Source(cr, INSIDE);
    cairo_fill(cr);
    int const slats = 4;
    // Four slats share what three gaps of 3 leave: a body 49 high gives slats of 10, starting
    // every 13.
    double const gap = 3, slat = (b.h - gap * (slats - 1)) / slats;
    for (int i = 0; i < slats; ++i) {
        Rgba const wood = i % 2 ? Darker(c, 0.06) : Lighter(c, 0.05);
        Box const s{b.x, b.y + i * (slat + gap), b.w, slat};
        cairo_rectangle(cr, s.x, s.y, s.w, s.h);
        Lit(cr, s.y, s.Bottom(), wood, 1);
        // Adding i gives each slat a seed of its own.
        WoodGrain(cr, s.x + 1, s.y + 1, s.w - 2, s.h - 2, wood, f.seed + i);
    }
    // The uprights cover the slats' ends, and each gets two nails at the middle of every slat, 4
    // in from its edges.
    for (double x : {b.x, b.Right() - 13}) {
        cairo_rectangle(cr, x, b.y, 13, b.h);
        Lit(cr, b.y, b.Bottom(), Lighter(c, 0.12), 1.2);
        for (int i = 0; i < slats; ++i)
            for (double dx : {4.0, 9.0}) {
                cairo_arc(cr, x + dx, b.y + i * (slat + gap) + slat / 2, 1.2, 0, 2 * PI);
                Source(cr, INK);
                cairo_fill(cr);
            }
    }
    // "This way up" and "fragile", stencilled in red.
    Rgba const stencil{0.62, 0.12, 0.1, 0.85};
    double const mx = b.x + b.w * 0.34, my = b.y + b.h * 0.5;
    // Both arrows are one path and one stroke. The red lets the wood through, and separate strokes
    // would come out darker where shaft and head overlap.
    for (double dx : {-7.0, 7.0}) {
        cairo_move_to(cr, mx + dx, my + 12);
        cairo_line_to(cr, mx + dx, my - 4);
        cairo_move_to(cr, mx + dx - 6, my - 2);
        cairo_line_to(cr, mx + dx, my - 11);
        cairo_line_to(cr, mx + dx + 6, my - 2);
    }
    Source(cr, stencil);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    double const gx = b.x + b.w * 0.66;
    // The glass is a single outline, down the right side of the bowl and stem to the foot and back
    // up the left, placed as far right of the middle as the arrows are left of it.
    cairo_move_to(cr, gx - 9, my - 11);
    cairo_line_to(cr, gx + 9, my - 11);
    cairo_curve_to(cr, gx + 9, my, gx + 3, my + 2, gx + 1.5, my + 3);
    cairo_line_to(cr, gx + 1.5, my + 10);
    cairo_line_to(cr, gx + 7, my + 12);
    cairo_line_to(cr, gx - 7, my + 12);
    cairo_line_to(cr, gx - 1.5, my + 10);
    cairo_line_to(cr, gx - 1.5, my + 3);
    cairo_curve_to(cr, gx - 3, my + 2, gx - 9, my, gx - 9, my - 11);
    cairo_close_path(cr);
    Source(cr, stencil);
    cairo_fill(cr);
    if (!open) {
        cairo_rectangle(cr, 2, top - 9, w - 4, 11);
        Lit(cr, top - 9, top + 2, Lighter(c, 0.18), 1.5);
        // The step is a quarter of w - 20: a frame 100 wide gets lines at 10, 30, 50, 70 and 90.
        // It must be positive for the loop to end, so the frame has to be wider than 20.
        for (double x = 10; x < w - 6; x += (w - 20) / 4.0)
            Line(cr, x, top - 8, x, top + 1, Darker(c, 0.45), 1);
    }
    cairo_rectangle(cr, b.Cx() - 5, top - 3, 10, 14);
    Fill(cr, Lighter(IRON, 0.2), Darker(IRON, 0.4), 1);
    cairo_arc(cr, b.Cx(), top + 6, 2, 0, 2 * PI);
    Source(cr, INK);
    cairo_fill(cr);
}

/// A wicker hamper with two lids under its handle and leather straps; open, both lids
/// stand up and a checked cloth, a loaf and a bottle show in it.
double BasketTop(Frame const& f) { return std::round(f.h * 0.6); }

// The shape to weave must be the current path when this is called; b only tells where the rows
// run. The path becomes the clip and is then used up by the dark ground, so a caller who wants an
// outline has to build it again.
void Weave(cairo_t* cr, Box const& b, Rgba const& c)
{
    cairo_save(cr);
    cairo_clip_preserve(cr);
    Source(cr, Darker(c, 0.35));
    cairo_fill(cr);
    int row = 0;
    // Rows are 6 apart and strands 10, with odd rows shifted by 5 like bricks. Each row starts
    // left of the box, at b.x - 10 or b.x - 5, so that no gap opens at the edge; the clip trims
    // what sticks out.
    for (double y = b.y; y < b.Bottom(); y += 6, ++row)
        for (double x = b.x - 10 + (row % 2) * 5; x < b.Right(); x += 10) {
            RoundedRect(cr, x, y + 0.5, 9, 5, 2.5);
            Source(cr, row % 2 ? c : Lighter(c, 0.12));
            cairo_fill(cr);
        }
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    Rounding(cr, b.x, b.Right());
    // Restoring ends the clip but leaves cairo's path alone, so whatever is left of it is dropped
    // here before the caller starts its next one.
    cairo_new_path(cr);
    cairo_restore(cr);
}

/// One half of the basket's open lid, on the left (side -1) or the right (side 1).
void BasketLidPath(cairo_t* cr, double x0, double x1, double top, int side)
{
    // The outer side stands upright and the side towards the middle slants by 6. The gap between
    // the two lids therefore widens from 2 at the rim to 14 at the top.
    cairo_move_to(cr, x0, top + 2);
    cairo_line_to(cr, x0 + (side < 0 ? 0 : 6), top - 40);
    cairo_line_to(cr, x1 - (side < 0 ? 6 : 0), top - 40);
    cairo_line_to(cr, x1, top + 2);
    cairo_close_path(cr);
}

// The body narrows by 5 on either side towards its foot, where the corners are rounded.
void BasketBodyPath(cairo_t* cr, double w, double h, double top)
{
    cairo_move_to(cr, 5, top);
    cairo_line_to(cr, w - 5, top);
    cairo_line_to(cr, w - 10, h - 8);
    cairo_curve_to(cr, w - 10, h - 3, w - 12, h - 3, w - 16, h - 3);
    cairo_line_to(cr, 16, h - 3);
    cairo_curve_to(cr, 12, h - 3, 10, h - 3, 10, h - 8);
    cairo_close_path(cr);
}

// The handle stands in both pictures at the same place, in front of the open lids and behind the
// body, whose edge hides its feet.
void Basket(cairo_t* cr, Frame const& f, bool open)
{
    double const top = BasketTop(f), w = f.w, h = f.h, cx = f.Cx();
    Rgba const c = f.colour;
    if (open) {
        for (int side : {-1, 1}) {
            double const x0 = side < 0 ? 2 : cx + 1, x1 = side < 0 ? cx - 1 : w - 2;
            BasketLidPath(cr, x0, x1, top, side);
            // The box has the lid path's own limits, from top - 40 to top + 2, so the weave fills
            // it.
            Box const lid{x0, top - 40, x1 - x0, 42};
            Weave(cr, lid, Darker(c, 0.05));
            BasketLidPath(cr, x0, x1, top, side);
            Source(cr, Darker(c, 0.6));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        // This band also closes the gap between the two open lids at the height where the closed
        // lid would be, from top - 16 down.
        InsideBand(cr, {6, top - 16, w - 12, 18});
        cairo_save(cr);
        cairo_translate(cr, cx - 6, top - 12);
        cairo_rotate(cr, -0.5);
        RoundedRect(cr, -24, -6, 48, 12, 6);
        Lit(cr, -6, 6, {0.86, 0.62, 0.3, 1}, 1.2);
        // Four cuts across the loaf, at -16, -7, 2 and 11.
        for (double x = -16; x < 20; x += 9)
            Line(cr, x, -4, x + 4, 1, {0.6, 0.38, 0.15, 1}, 1.2);
        cairo_restore(cr);
        // The bottle's body and neck overlap by 1 and are filled as one path.
        cairo_rectangle(cr, cx + 14, top - 30, 7, 22);
        cairo_rectangle(cr, cx + 15.5, top - 38, 4, 9);
        Fill(cr, {0.2, 0.45, 0.25, 1}, {0.08, 0.2, 0.1, 1}, 1);
    }
    Arch(cr, cx, top - 6, 26, 26, 6, Darker(c, 0.05));
    BasketBodyPath(cr, w, h, top);
    Box const body{5, top, w - 10, h - 3 - top};
    Weave(cr, body, c);
    BasketBodyPath(cr, w, h, top);
    Source(cr, Darker(c, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (!open) {
        cairo_move_to(cr, 3, top + 1);
        cairo_line_to(cr, 5, top - 9);
        // The control points lie at top - 15 but the curve itself only rises to top - 13.5, so the
        // box given to Weave reaches above it.
        cairo_curve_to(cr, 20, top - 15, w - 20, top - 15, w - 5, top - 9);
        cairo_line_to(cr, w - 3, top + 1);
        cairo_close_path(cr);
        Weave(cr, {3, top - 15, w - 6, 16}, Lighter(c, 0.06));
        cairo_move_to(cr, 3, top + 1);
        cairo_line_to(cr, 5, top - 9);
        cairo_curve_to(cr, 20, top - 15, w - 20, top - 15, w - 5, top - 9);
        cairo_line_to(cr, w - 3, top + 1);
        cairo_close_path(cr);
        Source(cr, Darker(c, 0.6));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        Line(cr, cx, top - 12, cx, top, Darker(c, 0.6), 1.5);
    }
    RoundedRect(cr, 3, top - 2, w - 6, 6, 3);
    Fill(cr, Lighter(c, 0.15), Darker(c, 0.55), 1.2);
    for (double fx : {0.28, 0.72}) {
        // The strap runs over the closed lid from top - 10; with the lid up it starts on the
        // basket itself, at top + 2.
        double const sx = w * fx;
        Strap(cr, sx, open ? top + 2 : top - 10, top + (h - top) * 0.55, 8);
        Buckle(cr, sx, top + (h - top) * 0.42, 11, 8);
    }
    // The checked cloth over the front edge.
    if (open) {
        cairo_move_to(cr, 6, top - 6);
        cairo_line_to(cr, cx + 6, top - 6);
        cairo_curve_to(cr, cx + 4, top + 8, cx - 10, top + 14, cx - 16, top + 20);
        cairo_line_to(cr, 14, top + 12);
        cairo_close_path(cr);
        // The clip below uses up the path, so a copy is kept for the outline. The copy belongs to
        // the caller and has to be destroyed after it is appended.
        cairo_path_t* const cloth = cairo_copy_path(cr);
        Source(cr, CREAM);
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip(cr);
        // Upright and level stripes are 4 wide, every 8, and filled one after the other. Where
        // they cross, the red at 0.45 is laid twice and comes to about 0.70, which makes the
        // darker squares of the check. Filling them together would lose those.
        for (double x = 0; x < w; x += 8)
            cairo_rectangle(cr, x, 0, 4, h);
        Source(cr, {0.8, 0.15, 0.15, 0.45});
        cairo_fill(cr);
        for (double y = top - 10; y < h; y += 8)
            cairo_rectangle(cr, 0, y, w, 4);
        cairo_fill(cr);
        cairo_restore(cr);
        // The outline comes after the restore, since the clip would cut off the outer half of its
        // line.
        cairo_append_path(cr, cloth);
        cairo_path_destroy(cloth);
        Source(cr, {0.5, 0.1, 0.1, 1});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}

/// A painted toy chest with shapes on blocks; open, a teddy bear and a ball look out of it.
double ToyTop(Frame const& f) { return std::round(f.h * 0.54); }

// The lid's red is fixed and only the body takes the container's colour; both pictures share
// lidColour so that the lid stays the same when it opens.
void ToyBox(cairo_t* cr, Frame const& f, bool open)
{
    double const top = ToyTop(f), w = f.w, h = f.h, cx = f.Cx();
    Rgba const c = f.colour, lidColour{0.78, 0.22, 0.2, 1};
    Box const b{4, top, w - 8, h - 3 - top};
    if (open) {
        cairo_rectangle(cr, 2, 4, w - 4, top + 2 - 4);
        Lit(cr, 4, top, Darker(lidColour, 0.05));
        cairo_rectangle(cr, 9, 10, w - 18, top - 16);
        Source(cr, {0.22, 0.35, 0.62, 1});
        cairo_fill(cr);
        Rng rng(f.seed);
        for (int i = 0; i < 7; ++i) {
            StarPath(cr, rng.Range(16, w - 16), rng.Range(16, top - 12), 5, 2, 5, 0);
            Source(cr, {1, 0.88, 0.4, 1});
            cairo_fill(cr);
        }
        InsideBand(cr, {b.x + 3, top - 14, b.w - 6, 16});
        double const tx = b.x + b.w * 0.3, ty = top - 10;
        Rgba const fur{0.62, 0.40, 0.22, 1};
        for (int side : {-1, 1}) {
            cairo_arc(cr, tx + side * 12, ty - 10, 6, 0, 2 * PI);
            Fill(cr, fur, Darker(fur, 0.55), 1.2);
        }
        // The arc from PI to 2 * PI is the upper half, so the bear's head ends flat at top - 10.
        // The ears are painted before it and seem to grow from behind.
        cairo_arc(cr, tx, ty, 15, PI, 2 * PI);
        cairo_close_path(cr);
        Lit(cr, ty - 15, ty, fur, 1.2);
        EllipsePath(cr, tx, ty - 1, 6, 4);
        Source(cr, {0.88, 0.74, 0.55, 1});
        cairo_fill(cr);
        for (int side : {-1, 1}) {
            cairo_arc(cr, tx + side * 6, ty - 8, 1.8, 0, 2 * PI);
            Source(cr, INK);
            cairo_fill(cr);
        }
        double const bx = b.x + b.w * 0.72, by = top - 8;
        // The ball reaches down to top + 3, and the body painted later cuts it off, so that it
        // seems to lie inside.
        cairo_arc(cr, bx, by, 11, 0, 2 * PI);
        Fill(cr, {0.9, 0.2, 0.2, 1}, {0.45, 0.08, 0.08, 1}, 1.2);
        // The stripe goes out along the ball's edge and back along a smaller arc, which leaves a
        // curved piece between radius 5 and 11.
        cairo_arc(cr, bx, by, 11, -0.4, 0.9);
        cairo_arc_negative(cr, bx, by, 5, 0.9, -0.4);
        cairo_close_path(cr);
        Source(cr, {0.98, 0.95, 0.85, 1});
        cairo_fill(cr);
    }
    RoundedRect(cr, b.x, b.y, b.w, b.h, 4);
    Shaded(cr, b, c);
    Rgba const blocks[] = {{0.85, 0.2, 0.2, 1}, {0.2, 0.45, 0.85, 1}, {0.25, 0.7, 0.3, 1}};
    // The blocks' centres lie a quarter of the body's width apart, and 4.6 keeps a block narrower
    // than that. A body 92 wide and 60 high gives blocks of 20 with centres 23 apart.
    double const side = std::min(b.h * 0.5, b.w / 4.6);
    for (int i = 0; i < 3; ++i) {
        double const bcx = b.x + b.w * (i + 1) / 4, bcy = b.y + b.h * 0.55;
        cairo_save(cr);
        cairo_translate(cr, bcx, bcy);
        // The outer blocks tilt towards opposite sides and the middle one stands straight.
        // Everything on a block is drawn around its centre, so the shape turns with it.
        cairo_rotate(cr, (i - 1) * 0.12);
        RoundedRect(cr, -side / 2, -side / 2, side, side, 3);
        Lit(cr, -side / 2, side / 2, blocks[i], 1.2);
        Source(cr, {1, 0.97, 0.9, 1});
        // The branches only lay a path, a star, a heart or a disc; the one fill after them paints
        // it in the colour set above.
        if (i == 0) {
            StarPath(cr, 0, 0, side * 0.34, side * 0.15, 5, 0);
        } else if (i == 1) {
            cairo_move_to(cr, 0, side * 0.3);
            cairo_curve_to(cr, -side * 0.5, -side * 0.05, -side * 0.2, -side * 0.4, 0, -side * 0.12);
            cairo_curve_to(cr, side * 0.2, -side * 0.4, side * 0.5, -side * 0.05, 0, side * 0.3);
        } else {
            cairo_arc(cr, 0, 0, side * 0.27, 0, 2 * PI);
        }
        cairo_fill(cr);
        cairo_restore(cr);
    }
    for (double x : {b.x + 10, b.Right() - 10}) {
        // The arc from 0 to PI is the lower half, so the feet hang below the body, down to the
        // frame's edge at h.
        cairo_arc(cr, x, b.Bottom() - 1, 4, 0, PI);
        Fill(cr, Darker(c, 0.3), Darker(c, 0.6), 1);
    }
    if (!open) {
        RoundedRect(cr, 2, top - 10, w - 4, 13, 5);
        Lit(cr, top - 10, top + 3, lidColour);
        for (double x = 12; x < w - 8; x += 14) {
            cairo_arc(cr, x, top - 3.5, 2.2, 0, 2 * PI);
            Source(cr, {1, 0.95, 0.85, 1});
            cairo_fill(cr);
        }
    } else {
        cairo_rectangle(cr, b.x, top, b.w, 4);
        Source(cr, Darker(c, 0.35));
        cairo_fill(cr);
    }
    Clasp(cr, cx, top + 3, 10, 9);
}

/// A painted metal tool box with ribs, latches and a folding handle; open, its lid lies
/// back and its tray holds screwdrivers and a spanner.
double ToolTop(Frame const& f) { return std::round(f.h * 0.55); }

// The latches and the lock are painted in both pictures, while the carrying handle shows only on
// the closed lid. That handle's top, at top - 13, lies within the open lid's area.
void ToolChest(cairo_t* cr, Frame const& f, bool open)
{
    double const top = ToolTop(f), w = f.w, h = f.h, cx = f.Cx();
    Rgba const c = f.colour;
    Box const b{4, top, w - 8, h - 3 - top};
    Rgba const steel{0.72, 0.74, 0.78, 1};
    if (open) {
        cairo_rectangle(cr, 3, 3, w - 6, top + 2 - 3);
        Lit(cr, 3, top, Darker(c, 0.25));
        for (double y = 10; y < top - 6; y += 6)
            Line(cr, 8, y, w - 8, y, WithAlpha(Darker(c, 0.5), 0.6), 1);
        Rgba const grips[] = {{0.9, 0.75, 0.15, 1}, {0.2, 0.4, 0.8, 1}, {0.15, 0.55, 0.3, 1}};
        // Each screwdriver stands 10 further right and 3 lower than the one before. The grip
        // covers the shaft's upper 3, and the tray's front, painted last from top - 10, hides its
        // tip.
        for (int i = 0; i < 3; ++i) {
            double const x = b.x + 14 + i * 10, y = top - 30 + i * 3;
            Line(cr, x, y + 10, x, top - 4, steel, 2.5);
            RoundedRect(cr, x - 3.5, y, 7, 13, 3);
            Lit(cr, y, y + 13, grips[i], 1);
        }
        cairo_save(cr);
        cairo_translate(cr, b.Right() - 22, top - 16);
        cairo_rotate(cr, 0.5);
        cairo_rectangle(cr, -3, -4, 6, 22);
        cairo_arc(cr, 0, -8, 7, 0, 2 * PI);
        Source(cr, steel);
        cairo_fill_preserve(cr);
        Source(cr, {0.3, 0.3, 0.33, 1});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // The spanner's mouth isn't cut out but painted over the ring in the lid's colour, so it
        // has to change along with the lid.
        cairo_rectangle(cr, -2.5, -16, 5, 9);
        Source(cr, Darker(c, 0.25));
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_rectangle(cr, b.x + 3, top - 10, b.w - 6, 12);
        Lit(cr, top - 10, top + 2, Lighter(c, 0.05), 1.5);
    }
    cairo_move_to(cr, b.x + 2, b.y);
    cairo_line_to(cr, b.Right() - 2, b.y);
    cairo_line_to(cr, b.Right(), b.Bottom());
    cairo_line_to(cr, b.x, b.Bottom());
    cairo_close_path(cr);
    Shaded(cr, b, c);
    for (double y = b.y + b.h * 0.35; y < b.Bottom() - 4; y += b.h * 0.22) {
        Line(cr, b.x + 5, y, b.Right() - 5, y, Darker(c, 0.35), 1.5);
        Line(cr, b.x + 5, y + 1.5, b.Right() - 5, y + 1.5, WithAlpha(Lighter(c, 0.4), 0.7), 1);
    }
    if (!open) {
        cairo_move_to(cr, 3, top + 2);
        cairo_line_to(cr, 6, top - 9);
        cairo_line_to(cr, w - 6, top - 9);
        cairo_line_to(cr, w - 3, top + 2);
        cairo_close_path(cr);
        Lit(cr, top - 9, top + 2, Lighter(c, 0.12));
        RoundedRect(cr, cx - 22, top - 13, 44, 5, 2.5);
        Fill(cr, steel, {0.3, 0.3, 0.33, 1}, 1);
        for (double x : {cx - 22, cx + 22}) {
            cairo_arc(cr, x, top - 9, 3, 0, 2 * PI);
            Fill(cr, Darker(steel, 0.2), {0.3, 0.3, 0.33, 1}, 1);
        }
    }
    // The latches go on after the lid because they reach 3 above the body's edge and would
    // otherwise be covered there.
    for (double fx : {0.18, 0.82}) {
        double const x = b.x + b.w * fx;
        cairo_move_to(cr, x - 5, top - 3);
        cairo_line_to(cr, x + 5, top - 3);
        cairo_line_to(cr, x + 4, top + 9);
        cairo_line_to(cr, x - 4, top + 9);
        cairo_close_path(cr);
        Fill(cr, steel, {0.3, 0.3, 0.33, 1}, 1);
    }
    cairo_arc(cr, cx, top + 4, 4, 0, 2 * PI);
    Fill(cr, steel, {0.3, 0.3, 0.33, 1}, 1.2);
    cairo_arc(cr, cx, top + 4, 1.5, 0, 2 * PI);
    Source(cr, INK);
    cairo_fill(cr);
}

} // namespace

// Each lock point takes its height from the same function as the painter, plus an offset that
// matches the fastening: the tool box's round lock and its point both lie at top + 4. A changed
// fastening needs its offset changed here.
void AddChests(ContainerKinds& kinds)
{
    kinds.insert({
        {"seachest", {Seachest, [](Frame const& f) { return LockPoint{f.Cx(), SeachestTop(f) + 5}; }}},
        {"crate", {Crate, [](Frame const& f) { return LockPoint{f.Cx(), CrateTop(f) + 5}; }}},
        {"basket", {Basket, [](Frame const& f) { return LockPoint{f.Cx(), BasketTop(f) + 4}; }}},
        {"toybox", {ToyBox, [](Frame const& f) { return LockPoint{f.Cx(), ToyTop(f) + 4}; }}},
        {"toolchest", {ToolChest, [](Frame const& f) { return LockPoint{f.Cx(), ToolTop(f) + 4}; }}},
    });
}

} // namespace Varnel5Content::AtticKit
