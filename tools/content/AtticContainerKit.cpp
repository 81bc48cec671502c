/*
 * Builds the attic containers' common parts from cairo paths. Most pieces lay a path, fill it
 * while keeping it, then stroke its outline, which also clears it. Fill, Shaded, Lit and Rounding
 * work on the path the caller has laid, while the others lay their own. Several add to the current
 * path without clearing it first, so a caller should come to them with none pending.
 */
#include "tools/content/AtticContainerKit.h"

#include "tools/content/CairoShapes.h"
#include "tools/content/ContentContext.h"

#include <algorithm>
#include <cmath>

namespace Varnel5Content::AtticKit {

using namespace Kit;

// The stroke comes second because it straddles the path: half its width covers the rim of the
// fill.
void Fill(cairo_t* cr, Rgba const& fill, Rgba const& line, double width)
{
    Source(cr, fill);
    cairo_fill_preserve(cr);
    Source(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Only the box's left and right count, as the ends of the gradient; the shape itself is the
// current path, which is used up.
void Shaded(cairo_t* cr, Box const& b, Rgba const& colour, double line)
{
    LinearSource(cr, b.x, 0, b.Right(), 0, Lighter(colour, 0.18), Darker(colour, 0.28));
    cairo_fill_preserve(cr);
    Source(cr, Darker(colour, 0.62));
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

// The path isn't measured, so top and bottom have to match it for the light to span the whole
// shape.
void Lit(cairo_t* cr, double top, double bottom, Rgba const& colour, double line)
{
    LinearSource(cr, 0, top, 0, bottom, Lighter(colour, 0.28), Darker(colour, 0.12));
    cairo_fill_preserve(cr);
    Source(cr, Darker(colour, 0.62));
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

// A path left pending by the caller would be stroked along with the line.
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, Rgba const& colour, double width)
{
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    Source(cr, colour);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A unit circle stretched by the matrix. The matrix is restored before anyone strokes the path, so
// the pen isn't stretched and the outline keeps an even width. Neither radius may be 0, since
// cairo puts the context into an error state on such a scale.
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
}

void Rounding(cairo_t* cr, double left, double right)
{
    // See-through stops let the colour below show. On a body from 0 to 100 the left rim is dark,
    // the light peaks at 28 and is gone by 45, and the shade deepens to the right rim.
    cairo_pattern_t* const p = cairo_pattern_create_linear(left, 0, right, 0);
    cairo_pattern_add_color_stop_rgba(p, 0, 0, 0, 0, 0.38);
    cairo_pattern_add_color_stop_rgba(p, 0.28, 1, 1, 1, 0.22);
    cairo_pattern_add_color_stop_rgba(p, 0.45, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(p, 0.8, 0, 0, 0, 0.12);
    cairo_pattern_add_color_stop_rgba(p, 1, 0, 0, 0, 0.45);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

void CylinderPath(cairo_t* cr, double cx, double rx, double ry, double top, double foot)
{
    cairo_new_path(cr);
    cairo_move_to(cr, cx - rx, top);
    cairo_line_to(cr, cx - rx, foot);
    cairo_save(cr);
    cairo_translate(cr, cx, foot);
    cairo_scale(cr, rx, ry);
    // Running backwards from PI to 0 passes the lowest point, as y points down, so the foot bulges
    // downwards. With foot 100 and ry 8 the body ends at 108; its top stays a straight edge.
    cairo_arc_negative(cr, 0, 0, 1, PI, 0);
    cairo_restore(cr);
    cairo_line_to(cr, cx + rx, top);
    cairo_close_path(cr);
}

// The pattern is called without a check, so it must hold a function. It should leave no path
// behind, or that is shaded together with the rectangle.
void RoundBody(cairo_t* cr, double cx, double rx, double ry, double top, double foot, Rgba const& colour,
               std::function<void()> const& pattern)
{
    CylinderPath(cr, cx, rx, ry, top, foot);
    Source(cr, colour);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    pattern();
    // Covers the body with its bulge, from top - ry to foot + ry; the clip trims the shading to
    // the body's shape.
    cairo_rectangle(cr, cx - rx, top - ry, 2 * rx, foot - top + 2 * ry);
    Rounding(cr, cx - rx, cx + rx);
    // Rounding keeps its path, and cairo_restore doesn't bring back or drop paths, so the
    // rectangle has to be cleared by hand.
    cairo_new_path(cr);
    cairo_restore(cr);
    // The clip used up the first path, so it is laid again. The outline waits until the clip is
    // gone, or the outer half of its stroke would be lost.
    CylinderPath(cr, cx, rx, ry, top, foot);
    Source(cr, Darker(colour, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// Here sx and sy are 1 or -1 and turn one shape to any corner. At (100, 0) with sx -1, sy 1 and
// size 10 the cap runs to (90, 0) and (100, 10), with its rivet at (97, 3).
void CornerCap(cairo_t* cr, double x, double y, double sx, double sy, double size, Rgba const& metal)
{
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + sx * size, y);
    cairo_curve_to(cr, x + sx * size * 0.55, y + sy * size * 0.2, x + sx * size * 0.2, y + sy * size * 0.55, x,
                   y + sy * size);
    cairo_close_path(cr);
    LinearSource(cr, x, y, x + sx * size, y + sy * size, Lighter(metal, 0.35), Darker(metal, 0.2));
    cairo_fill_preserve(cr);
    Source(cr, Darker(metal, 0.55));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Rivet(cr, x + sx * size * 0.3, y + sy * size * 0.3, 1.6);
}

void Strap(cairo_t* cr, double cx, double y0, double y1, double width, Rgba const& leather)
{
    cairo_rectangle(cr, cx - width / 2, y0, width, y1 - y0);
    LinearSource(cr, cx - width / 2, 0, cx + width / 2, 0, Lighter(leather, 0.2), Darker(leather, 0.2));
    cairo_fill_preserve(cr);
    Source(cr, Darker(leather, 0.5));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    double const dash[] = {2.5, 2};
    cairo_set_dash(cr, dash, 2, 0);
    // The stitches run 2 pixels inside each edge: a strap 10 wide at 50 has them at 47 and 53.
    for (double dx : {-width / 2 + 2, width / 2 - 2}) {
        cairo_move_to(cr, cx + dx, y0);
        cairo_line_to(cr, cx + dx, y1);
    }
    Source(cr, WithAlpha(Lighter(leather, 0.5), 0.8));
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
    // The dash belongs to the context and would break up later strokes if it weren't reset.
    cairo_set_dash(cr, nullptr, 0, 0);
}

void Buckle(cairo_t* cr, double cx, double cy, double w, double h)
{
    RoundedRect(cr, cx - w / 2, cy - h / 2, w, h, 1.5);
    Source(cr, Darker(BRASS, 0.55));
    // The dark stroke is 1.5 wider than the bright one laid over it, which leaves a rim of 0.75 on
    // either side.
    cairo_set_line_width(cr, 3.5);
    cairo_stroke_preserve(cr);
    Source(cr, Lighter(BRASS, 0.2));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Line(cr, cx, cy - h / 2, cx, cy + h / 2, Lighter(BRASS, 0.1), 1.5);
}

// The size is the plate's height; its width is 0.8 of that.
void LockPlate(cairo_t* cr, double cx, double cy, double size, Rgba const& metal)
{
    double const w = size * 0.8, h = size;
    cairo_move_to(cr, cx - w / 2, cy - h / 2 + 2);
    cairo_curve_to(cr, cx - w / 2, cy - h / 2 - 1, cx + w / 2, cy - h / 2 - 1, cx + w / 2, cy - h / 2 + 2);
    cairo_line_to(cr, cx + w / 2, cy + h / 2 - 3);
    cairo_curve_to(cr, cx + w / 2, cy + h / 2 + 1, cx - w / 2, cy + h / 2 + 1, cx - w / 2, cy + h / 2 - 3);
    cairo_close_path(cr);
    LinearSource(cr, cx - w / 2, cy - h / 2, cx + w / 2, cy + h / 2, Lighter(metal, 0.35), Darker(metal, 0.3));
    cairo_fill_preserve(cr);
    Source(cr, Darker(metal, 0.6));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy - h * 0.08, size * 0.12, 0, 2 * PI);
    cairo_move_to(cr, cx - size * 0.07, cy - h * 0.05);
    cairo_line_to(cr, cx - size * 0.12, cy + h * 0.28);
    cairo_line_to(cr, cx + size * 0.12, cy + h * 0.28);
    cairo_line_to(cr, cx + size * 0.07, cy - h * 0.05);
    cairo_close_path(cr);
    Source(cr, {0.08, 0.05, 0.02, 1});
    cairo_fill(cr);
}

void Clasp(cairo_t* cr, double cx, double cy, double w, double h, Rgba const& metal)
{
    RoundedRect(cr, cx - w / 2, cy - h / 2, w, h, 2);
    LinearSource(cr, 0, cy - h / 2, 0, cy + h / 2, Lighter(metal, 0.4), Darker(metal, 0.3));
    cairo_fill_preserve(cr);
    Source(cr, Darker(metal, 0.6));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_rectangle(cr, cx - w * 0.25, cy - 1, w * 0.5, 2);
    Source(cr, Darker(metal, 0.6));
    cairo_fill(cr);
}

void Arch(cairo_t* cr, double cx, double y, double half, double rise, double thickness, Rgba const& colour)
{
    cairo_move_to(cr, cx - half, y);
    // Such a curve rises to three quarters of its control points' height, so they lie 1.33 times
    // as high: a rise of 30 peaks at about 29.9.
    cairo_curve_to(cr, cx - half, y - rise * 1.33, cx + half, y - rise * 1.33, cx + half, y);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Three strokes of one path, each narrower than the last, give a dark rim, the colour and a
    // highlight.
    Source(cr, Darker(colour, 0.55));
    cairo_set_line_width(cr, thickness + 2);
    cairo_stroke_preserve(cr);
    Source(cr, colour);
    cairo_set_line_width(cr, thickness);
    cairo_stroke_preserve(cr);
    Source(cr, WithAlpha(Lighter(colour, 0.45), 0.7));
    cairo_set_line_width(cr, thickness * 0.3);
    cairo_stroke(cr);
    // Goes back to cairo's default cap, not to one the caller may have set.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void InsideBand(cairo_t* cr, Box const& b)
{
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    LinearSource(cr, 0, b.y, 0, b.Bottom(), {0.22, 0.14, 0.08, 1}, INSIDE);
    cairo_fill(cr);
}

void Bundle(cairo_t* cr, double x, double y, double w, double h, Rgba const& colour)
{
    // The corners take 0.35 of the shorter side, so 40 by 20 gets a radius of 7.
    RoundedRect(cr, x, y, w, h, std::min(w, h) * 0.35);
    Lit(cr, y, y + h, colour, 1.2);
}

void Stickers(cairo_t* cr, Box const& area, unsigned seed)
{
    Rng rng(seed);
    Rgba const colours[] = {{0.80, 0.22, 0.18, 1}, {0.95, 0.85, 0.55, 1}, {0.25, 0.55, 0.40, 1},
                            {0.20, 0.35, 0.65, 1}};
    for (int i = 0; i < 3; ++i) {
        double const cx = area.x + area.w * (0.2 + 0.3 * i), cy = area.y + area.h * rng.Range(0.35, 0.65);
        // The size follows the area's height up to a limit: 20 high gives 8.4, while 40 high would
        // give 16.8 and is held at 12.
        double const s = std::min(area.h * 0.42, 12.0);
        // The ring takes the colour after the face's, so the two differ. With seed 6 the middle
        // sticker has the last colour for its face and the first for its ring.
        Rgba const face = colours[(seed + i) % 4], ring = colours[(seed + i + 1) % 4];
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, rng.Range(-0.3, 0.3));
        if (i == 1) {
            RoundedRect(cr, -s * 1.2, -s * 0.7, s * 2.4, s * 1.4, 2);
            Fill(cr, face, Darker(face, 0.5), 1);
            cairo_rectangle(cr, -s * 1.2, -s * 0.15, s * 2.4, s * 0.3);
            Source(cr, ring);
            cairo_fill(cr);
        } else {
            EllipsePath(cr, 0, 0, i == 0 ? s : s * 1.25, s * 0.85);
            Fill(cr, face, Darker(face, 0.5), 1);
            EllipsePath(cr, 0, 0, i == 0 ? s * 0.6 : s * 0.8, s * 0.5);
            Source(cr, ring);
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
        cairo_restore(cr);
    }
}

void Batten(cairo_t* cr, double x, double y, double w, double h)
{
    cairo_rectangle(cr, x, y, w, h);
    Lit(cr, y, y + h, PALE_WOOD, 1);
    for (double t : {0.15, 0.85}) {
        // The nails sit at 15% and 85% of the longer side, midway across the other. A square
        // batten counts as upright.
        double const rx = w > h ? x + w * t : x + w / 2, ry = w > h ? y + h / 2 : y + h * t;
        Rivet(cr, rx, ry, 1.4);
    }
}

} // namespace Varnel5Content::AtticKit
