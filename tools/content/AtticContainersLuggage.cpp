/*
 * Paints six kinds of old luggage with cairo, shut or open, and registers them by name for the
 * attic container kit. A painter works from back to front inside the frame it is given, so a part
 * painted later hides the edges of earlier ones and the order of the calls is part of the picture.
 * Small geometry helpers turn the frame into a body box, a seam or a top edge. The painters and
 * the lock point functions share these helpers, which keeps the lock position in step with the
 * drawing. Nothing is kept between calls except what is left on the cairo context.
 */
#include "tools/content/AtticContainerKit.h"

#include "tools/content/CairoShapes.h"
#include "tools/content/ContentContext.h"

#include <algorithm>
#include <cmath>

namespace Varnel5Content::AtticKit {

namespace {

using namespace Kit;

/// A domed trunk: leather over wooden slats, two straps with buckles and brass corners;
/// open, its lid stands behind it lined with patterned paper over folded linen.
Box TrunkBody(Frame const& f)
{
    // The body starts 58% of the way down and ends 3 units above the frame's foot, leaving the
    // space above for the lid. A frame 120 high gives top 70 and height 47, so the bottom lies at
    // 117.
    double const top = std::round(f.h * 0.58);
    return {3, top, f.w - 6, f.h - 3 - top};
}

void Trunk(cairo_t* cr, Frame const& f, bool open)
{
    Box const b = TrunkBody(f);
    // This is how far the curve's control points lie above the body, not the height of the lid. A
    // cubic curve with level ends and level controls rises three quarters of the way to them: with
    // b.y 70 and dome 34 the ends are at 66, the controls at 36 and the peak at 43.5.
    double const dome = std::round(b.h * 0.72);
    Rgba const c = f.colour;
    if (open) {
        cairo_move_to(cr, b.x - 1, b.y + 6);
        cairo_line_to(cr, b.x - 1, b.y - 8);
        // The top of the open lid is fixed to the frame's top and not to the body: ends at 16 and
        // controls at 2 put the peak at 5.5. A taller frame therefore stretches the lid's sides
        // and leaves its arch alone.
        cairo_line_to(cr, b.x + 3, 16);
        cairo_curve_to(cr, b.x + 8, 2, b.Right() - 8, 2, b.Right() - 3, 16);
        cairo_line_to(cr, b.Right() + 1, b.y - 8);
        cairo_line_to(cr, b.Right() + 1, b.y + 6);
        cairo_close_path(cr);
        Lit(cr, 2, b.y, Darker(c, 0.15));
        // The outline is needed twice, because cairo_clip uses up the current path and
        // cairo_restore does not bring it back. The second call rebuilds it for the stroke, which
        // comes after the pattern so that the edge stays crisp.
        auto lining = [&] {
            cairo_move_to(cr, b.x + 7, b.y);
            cairo_line_to(cr, b.x + 10, 21);
            cairo_curve_to(cr, b.x + 15, 10, b.Right() - 15, 10, b.Right() - 10, 21);
            cairo_line_to(cr, b.Right() - 7, b.y);
            cairo_close_path(cr);
        };
        lining();
        Source(cr, {0.93, 0.86, 0.70, 1});
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip(cr);
        // The odd step of 9 makes y alternate between even and odd (14, 23, 32), so every other
        // row shifts by 5, half the spacing of 10, and the diamonds are staggered. An even step
        // would line the rows up in columns.
        for (double y = 14; y < b.y; y += 9)
            for (double x = b.x + 8 + (static_cast<int>(y) % 2) * 5; x < b.Right(); x += 10) {
                cairo_move_to(cr, x, y - 2.5);
                cairo_line_to(cr, x + 2.5, y);
                cairo_line_to(cr, x, y + 2.5);
                cairo_line_to(cr, x - 2.5, y);
                cairo_close_path(cr);
            }
        Source(cr, {0.62, 0.22, 0.20, 0.7});
        cairo_fill(cr);
        cairo_restore(cr);
        lining();
        Source(cr, Darker(c, 0.5));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // The band and the linen reach below b.y on purpose. The body is painted next and covers
        // those ends, which makes the bundles look tucked inside.
        InsideBand(cr, {b.x + 3, b.y - 14, b.w - 6, 16});
        Rgba const linen[] = {{0.92, 0.88, 0.78, 1}, {0.62, 0.72, 0.85, 1}, {0.86, 0.62, 0.62, 1}};
        for (int i = 0; i < 3; ++i)
            Bundle(cr, b.x + 8 + i * (b.w - 16) / 3.0, b.y - 10 + (i % 2) * 3, (b.w - 16) / 3.0 - 3, 14,
                   linen[i]);
    }
    RoundedRect(cr, b.x, b.y, b.w, b.h, 3);
    Shaded(cr, b, c);
    WoodGrain(cr, b.x + 2, b.y + 2, b.w - 4, b.h - 4, c, f.seed);
    for (double y : {b.y + b.h * 0.5, b.Bottom() - 7}) {
        cairo_rectangle(cr, b.x, y - 2.5, b.w, 5);
        Shaded(cr, b, Darker(c, 0.35), 1);
    }
    // Outline of the shut lid, used once to fill it and once more to widen the clip for the
    // straps.
    auto lid = [&] {
        cairo_move_to(cr, b.x - 1, b.y + 6);
        cairo_line_to(cr, b.x - 1, b.y - 4);
        cairo_curve_to(cr, b.x + 2, b.y - dome, b.Right() - 2, b.y - dome, b.Right() + 1, b.y - 4);
        cairo_line_to(cr, b.Right() + 1, b.y + 6);
        cairo_close_path(cr);
    };
    if (!open) {
        lid();
        Lit(cr, b.y - dome, b.y + 6, c);
        cairo_move_to(cr, b.x + 1, b.y - 7);
        cairo_curve_to(cr, b.x + 5, b.y - dome * 0.8, b.Right() - 5, b.y - dome * 0.8, b.Right() - 1, b.y - 7);
        Source(cr, Darker(c, 0.45));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // The rim band covers the join between body and lid, so it has to follow both of them.
    cairo_rectangle(cr, b.x - 1, b.y - 2, b.w + 2, 7);
    Shaded(cr, b, Darker(c, 0.4), 1.5);
    // The straps go over the lid when it is shut.
    cairo_save(cr);
    // The straps are drawn from y 0 and cut to shape by this clip. Open, it is the body alone;
    // shut, the lid's outline joins it. Both outlines run the same way round, so under cairo's
    // default winding rule their overlap counts as inside and no gap appears at the rim.
    cairo_rectangle(cr, b.x, b.y - 2, b.w, b.h + 2);
    if (!open)
        lid();
    cairo_clip(cr);
    for (double fx : {0.24, 0.76}) {
        double const cx = b.x + b.w * fx;
        Strap(cr, cx, 0, b.Bottom(), 11);
        Buckle(cr, cx, b.y + b.h * 0.3, 14, 10);
    }
    cairo_restore(cr);
    // The two signs point from the corner towards the inside of the trunk: 1, -1 at the lower left
    // means right and up.
    CornerCap(cr, b.x, b.Bottom(), 1, -1, 12);
    CornerCap(cr, b.Right(), b.Bottom(), -1, -1, 12);
    CornerCap(cr, b.x - 1, b.y - 2, 1, 1, 10);
    CornerCap(cr, b.Right() + 1, b.y - 2, -1, 1, 10);
    LockPlate(cr, b.Cx(), b.y + 5, 18);
}

/// A hard suitcase on its edge: a handle on top, two clasps, leather corners and the
/// stickers of its journeys; open, its lid stands behind in a satin lining with a pocket.
Box SuitcaseBody(Frame const& f)
{
    double const top = std::round(f.h * 0.42);
    return {4, top, f.w - 8, f.h - 3 - top};
}

// The line where lid and body meet, 30% down the shut case. A frame 120 high has its body at 50
// with height 67, so the seam is at 70. The painter and the lock point both take it from here.
double SuitcaseSeam(Box const& b) { return b.y + std::round(b.h * 0.3); }

// Shut, the whole case is one rounded box with a seam drawn across it. Open, the lid fills the
// space from y 3 to the seam and only the part below the seam is painted as the body.
void Suitcase(cairo_t* cr, Frame const& f, bool open)
{
    Box const b = SuitcaseBody(f);
    double const seam = SuitcaseSeam(b);
    Rgba const c = f.colour;
    // The handle comes first so that the case hides its feet. When open, the lid is painted over
    // this spot as well.
    Arch(cr, b.Cx(), b.y + 2, 17, 11, 5, LEATHER);
    if (open) {
        // The lid runs 14 past the seam so that its rounded lower corners, of radius 10, end up
        // behind the body.
        RoundedRect(cr, b.x, 3, b.w, seam + 14 - 3, 10);
        Shaded(cr, {b.x, 3, b.w, seam}, Darker(c, 0.1));
        Box const lining{b.x + 7, 10, b.w - 14, seam - 14};
        RoundedRect(cr, lining.x, lining.y, lining.w, lining.h, 6);
        LinearSource(cr, lining.x, lining.y, lining.Right(), lining.Bottom(), {0.97, 0.88, 0.86, 1},
                     {0.80, 0.64, 0.64, 1});
        cairo_fill(cr);
        double const pocket = lining.y + lining.h * 0.5;
        cairo_rectangle(cr, lining.x, pocket, lining.w, lining.Bottom() - pocket);
        Fill(cr, {0.78, 0.58, 0.6, 1}, {0.55, 0.38, 0.4, 1}, 1);
        for (double x = lining.x + 4; x < lining.Right() - 2; x += 5)
            Line(cr, x, pocket + 1, x + 1, pocket + 5, {0.55, 0.38, 0.4, 0.8}, 1);
        InsideBand(cr, {b.x + 5, seam - 12, b.w - 10, 14});
        Bundle(cr, b.x + 12, seam - 9, b.w * 0.42, 12, {0.94, 0.94, 0.90, 1});
        // The stripes stop 2 short of the bundle's right edge, b.x + 12 + b.w * 0.42, so none
        // lands beside the cloth.
        for (double x = b.x + 16; x < b.x + 10 + b.w * 0.42; x += 7)
            Line(cr, x, seam - 9, x, seam + 2, {0.45, 0.55, 0.8, 0.8}, 2);
        Bundle(cr, b.x + b.w * 0.58, seam - 7, b.w * 0.3, 10, {0.72, 0.32, 0.28, 1});
        // Open, the body's box starts 14 above the seam and this clip cuts it off at the seam.
        // That removes the rounded upper corners and leaves a straight edge. The matching restore
        // below has the same condition, and the two must stay paired.
        cairo_save(cr);
        cairo_rectangle(cr, 0, seam, f.w, f.h);
        cairo_clip(cr);
    }
    RoundedRect(cr, b.x, open ? seam - 14 : b.y, b.w, open ? b.Bottom() - seam + 14 : b.h, 10);
    Shaded(cr, b, c);
    if (open)
        cairo_restore(cr);
    // Full discs are drawn at the corners, and the clip to the case's outline leaves just the
    // quarter that lies on the leather. When open, the upper pair is centred at y -100, far
    // outside the clip, because the body no longer has upper corners there.
    cairo_save(cr);
    RoundedRect(cr, b.x, b.y, b.w, b.h, 10);
    cairo_clip(cr);
    for (double cx : {b.x, b.Right()})
        for (double cy : {open ? -100.0 : b.y, b.Bottom()}) {
            cairo_arc(cr, cx, cy, 15, 0, 2 * PI);
            Source(cr, LEATHER);
            cairo_fill(cr);
        }
    cairo_restore(cr);
    Line(cr, b.x + 1, seam, b.Right() - 1, seam, Darker(c, 0.6), 2);
    Line(cr, b.x + 2, seam + 2, b.Right() - 2, seam + 2, WithAlpha(Lighter(c, 0.4), 0.7), 1);
    // The stickers are kept between the seam and the bottom edge, with a margin of 4 at both ends,
    // so they do not cross the opening.
    Stickers(cr, {b.x + 6, seam + 4, b.w - 12, b.Bottom() - seam - 8}, f.seed);
    for (double fx : {0.22, 0.78})
        Clasp(cr, b.x + b.w * fx, seam + (open ? 4 : 0), 13, open ? 8 : 10);
    Clasp(cr, b.Cx(), seam, 10, 8);
}

/// A round hat box in stripes with a bow; open, its lid leans behind it and tissue paper
/// and a straw hat's crown rise out of it.
double HatboxTop(Frame const& f) { return std::round(f.h * 0.55); }

// Open, it paints the leaning lid, tissue and hat, then the body and its front rim, and returns
// early. Shut, it paints the body, then the lid, ribbon and bow on top. Either way the body hides
// what reaches below its upper edge.
void Hatbox(cairo_t* cr, Frame const& f, bool open)
{
    double const cx = f.Cx(), rx = f.w / 2 - 4, ry = 7;
    // The ellipses bulge ry below their centre line, so bottom is raised by ry to end at f.h - 3.
    // For height 120 this gives bottom 110, bodyTop 66 and lidTop 56, and the lid's band of 16
    // reaches 72, overlapping the body by 6.
    double const bottom = f.h - 3 - ry, bodyTop = HatboxTop(f), lidTop = bodyTop - 10, band = 16;
    Rgba const c = f.colour;
    if (open) {
        cairo_save(cr);
        // Moving the origin to the lid's centre lets it tilt about its own middle, by 0.16 radians
        // or about 9 degrees. The radius lidTop - 13 puts the untilted top edge at y 5. The inner
        // ellipse uses lidTop - 21, so the frame must be tall enough to keep that above zero.
        cairo_translate(cr, cx + 6, lidTop - 8);
        cairo_rotate(cr, -0.16);
        EllipsePath(cr, 0, 0, rx - 2, lidTop - 8 - 5);
        Fill(cr, Darker(c, 0.15), Darker(c, 0.6), 2);
        EllipsePath(cr, 0, -2, rx - 9, lidTop - 8 - 13);
        Lit(cr, -30, 30, Lighter(c, 0.3), 1);
        // Six petals sit 60 degrees apart and are filled in one go, so neighbours that overlap do
        // not show a denser patch through the 0.85 alpha.
        for (int i = 0; i < 6; ++i) {
            double const a = i * PI / 3;
            EllipsePath(cr, 9 * std::cos(a), -2 + 12 * std::sin(a), 5, 6);
        }
        Source(cr, WithAlpha(CREAM, 0.85));
        cairo_fill(cr);
        EllipsePath(cr, 0, -2, 5, 5);
        Source(cr, {0.95, 0.75, 0.3, 1});
        cairo_fill(cr);
        cairo_restore(cr);
        // Tissue paper heaped over the rim, and the hat in it.
        cairo_new_path(cr);
        // The sheet reaches down to bodyTop + 10 so that no gap shows above the body, which is
        // painted later. The five mounds are evenly spaced, and the odd ones stand 4 higher to
        // give a ragged edge.
        cairo_rectangle(cr, cx - rx - 1, lidTop - 4, 2 * rx + 2, bodyTop - lidTop + 14);
        for (int i = 0; i < 5; ++i)
            EllipsePath(cr, cx - rx + 8 + i * (2 * rx - 16) / 4, lidTop - 3 - (i % 2) * 4, 11, 9);
        Fill(cr, {0.98, 0.93, 0.94, 1}, {0.8, 0.7, 0.72, 1}, 1);
        Rgba const straw{0.88, 0.74, 0.42, 1};
        // Brim, crown and ribbon go in this order, since the crown stands on the brim and the
        // ribbon wraps the crown's foot.
        EllipsePath(cr, cx - 4, lidTop + 1, rx * 0.62, 5);
        Lit(cr, lidTop - 4, lidTop + 6, straw, 1.2);
        RoundedRect(cr, cx - 4 - rx * 0.32, lidTop - 14, rx * 0.64, 15, 4);
        Lit(cr, lidTop - 14, lidTop + 1, straw, 1.2);
        cairo_rectangle(cr, cx - 4 - rx * 0.32, lidTop - 5, rx * 0.64, 5);
        Fill(cr, {0.7, 0.15, 0.2, 1}, {0.4, 0.08, 0.1, 1}, 1);
    }
    // The stripes narrow towards the sides as they go round.
    RoundBody(cr, cx, rx, ry, open ? bodyTop : lidTop, bottom, c, [&] {
        // Stripes of 15 degrees alternate with gaps of 15, and the sine projects them onto the
        // front of the cylinder. With rx 50, i = 1 spans 12.9 to 25 and i = 5 only 48.3 to 50.
        // They are as tall as the frame, so confining them to the box is left to RoundBody.
        for (int i = -5; i <= 5; i += 2) {
            double const a0 = i * PI / 12, a1 = (i + 1) * PI / 12;
            cairo_rectangle(cr, cx + rx * std::sin(a0), 0, rx * (std::sin(a1) - std::sin(a0)), f.h);
        }
        Source(cr, WithAlpha(CREAM, 0.9));
        cairo_fill(cr);
    });
    if (open) {
        // Draws the near half of the rim: with y pointing down, going backwards from PI to 0
        // passes through the lowest point. The scale turns the unit circle into an ellipse and is
        // undone before the stroke, otherwise the pen would be stretched too and the line would
        // vary in width.
        cairo_save(cr);
        cairo_translate(cr, cx, bodyTop);
        cairo_scale(cr, rx, ry);
        cairo_arc_negative(cr, 0, 0, 1, PI, 0);
        cairo_restore(cr);
        Source(cr, Darker(c, 0.6));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        return;
    }
    RoundBody(cr, cx, rx, ry, lidTop, lidTop + band, Lighter(c, 0.1), [] {});
    EllipsePath(cr, cx, lidTop, rx, ry);
    Lit(cr, lidTop - ry, lidTop + ry, Lighter(c, 0.3), 2);
    // The ribbon down the front and its bow on the lid's band.
    Rgba const ribbon{0.18, 0.22, 0.45, 1};
    // The ribbon starts just inside the front edge of the lid's top and ends at bottom + 4, short
    // of the box's curved foot at bottom + ry.
    cairo_rectangle(cr, cx - 4, lidTop + ry - 1, 8, bottom - lidTop - 2);
    Fill(cr, ribbon, Darker(ribbon, 0.5), 1);
    // The knot lies at bodyTop - 0.4, within a unit of the lock point at bodyTop - 1. Changing the
    // lid's offset or the band moves the bow away from the lock.
    double const by = lidTop + band * 0.6;
    // The loop and tail are mirrored by the sign of side. The loop's curve starts and ends at the
    // knot, and the knot is painted last to cover where the four pieces meet.
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx, by);
        cairo_curve_to(cr, cx + side * 16, by - 14, cx + side * 22, by + 4, cx, by);
        Fill(cr, Lighter(ribbon, 0.15), Darker(ribbon, 0.5), 1);
        cairo_move_to(cr, cx, by);
        cairo_line_to(cr, cx + side * 9, by + 16);
        cairo_line_to(cr, cx + side * 4, by + 15);
        cairo_close_path(cr);
        Fill(cr, ribbon, Darker(ribbon, 0.5), 1);
    }
    EllipsePath(cr, cx, by, 4, 3.5);
    Fill(cr, Lighter(ribbon, 0.3), Darker(ribbon, 0.5), 1);
}

/// A flat-topped steamer trunk of canvas bound with wooden battens and brass; open, its
/// lid shows a papered tray and letters lie tied up inside.
Box SteamerBody(Frame const& f)
{
    double const top = std::round(f.h * 0.42);
    return {4, top, f.w - 8, f.h - 3 - top};
}

// The seam is 34% down the body: a body at 50 with height 67 gives 73. The lock plate and the lock
// point are both 1 below it.
double SteamerSeam(Box const& b) { return b.y + std::round(b.h * 0.34); }

// Built like the suitcase, but with square edges: open, the lid fills the space above the seam and
// the canvas starts at the seam. The battens go over the canvas, and the brass over the battens.
void Steamer(cairo_t* cr, Frame const& f, bool open)
{
    Box const b = SteamerBody(f);
    double const seam = SteamerSeam(b);
    Rgba const c = f.colour;
    Arch(cr, b.Cx(), b.y + 1, 14, 6, 5, LEATHER);
    if (open) {
        cairo_rectangle(cr, b.x, 3, b.w, seam + 4 - 3);
        Lit(cr, 3, seam, Darker(c, 0.1));
        Box const paper{b.x + 8, 9, b.w - 16, seam - 16};
        cairo_rectangle(cr, paper.x, paper.y, paper.w, paper.h);
        Source(cr, {0.94, 0.90, 0.80, 1});
        cairo_fill_preserve(cr);
        cairo_save(cr);
        cairo_clip(cr);
        // The colour follows from the position: paper.x is 12, so x runs 12, 18, 24 and the
        // remainder by 12 alternates between 0 and 6. The step of 6 and the divisor of 12 must
        // change together.
        for (double x = paper.x; x < paper.Right(); x += 6) {
            cairo_rectangle(cr, x, paper.y, 1.5, paper.h);
            Source(cr, static_cast<int>(x) % 12 < 6 ? Rgba{0.7, 0.25, 0.25, 0.6} : Rgba{0.25, 0.35, 0.6, 0.6});
            cairo_fill(cr);
        }
        cairo_restore(cr);
        for (double fx : {0.3, 0.7})
            Strap(cr, paper.x + paper.w * fx, paper.y, paper.Bottom(), 7);
        Batten(cr, b.x, 3, b.w, 6);
        InsideBand(cr, {b.x + 4, seam - 12, b.w - 8, 14});
        // The letters are a stack of three, each shifted 5 right and 2 down over the one before.
        // The red ribbon is drawn afterwards so that it lies across them all.
        for (int i = 0; i < 3; ++i)
            Bundle(cr, b.x + b.w * 0.16 + i * 5, seam - 10 + i * 2, b.w * 0.3, 9, {0.95, 0.92, 0.84, 1});
        Line(cr, b.x + b.w * 0.31, seam - 10, b.x + b.w * 0.31 + 8, seam + 2, {0.75, 0.12, 0.15, 1}, 2);
        Bundle(cr, b.x + b.w * 0.58, seam - 9, b.w * 0.3, 11, {0.35, 0.42, 0.3, 1});
    }
    // Upper edge of the visible body. The canvas, its threads and the upright battens all start
    // here, so that none of them covers the open lid or its contents.
    double const from = open ? seam : b.y;
    cairo_rectangle(cr, b.x, from, b.w, b.Bottom() - from);
    Shaded(cr, b, c);
    // The first thread is centred exactly on the left edge, so without the clip half its width
    // would fall outside the trunk.
    cairo_save(cr);
    cairo_rectangle(cr, b.x, from, b.w, b.Bottom() - from);
    cairo_clip(cr);
    for (double x = b.x; x < b.Right(); x += 4)
        Line(cr, x, from, x, b.Bottom(), WithAlpha(Lighter(c, 0.2), 0.25), 1);
    cairo_restore(cr);
    // Upright battens come before the level ones, which then cross over them unbroken.
    for (double fx : {0.3, 0.7})
        Batten(cr, b.x + b.w * fx - 4, from, 8, b.Bottom() - from);
    if (!open)
        Batten(cr, b.x, b.y, b.w, 7);
    Batten(cr, b.x, seam - 3.5, b.w, 7);
    Batten(cr, b.x, b.Bottom() - 7, b.w, 7);
    CornerCap(cr, b.x, b.Bottom(), 1, -1, 12);
    CornerCap(cr, b.Right(), b.Bottom(), -1, -1, 12);
    if (!open) {
        CornerCap(cr, b.x, b.y, 1, 1, 12);
        CornerCap(cr, b.Right(), b.y, -1, 1, 12);
    }
    for (double fx : {0.14, 0.86})
        Clasp(cr, b.x + b.w * fx, seam, 12, 12);
    LockPlate(cr, b.Cx(), seam + 1, 16);
}

/// A doctor's bag of leather on a metal frame with two handles; open, its mouth gapes
/// over a rolled scarf and a bottle.
double ValiseTop(Frame const& f) { return std::round(f.h * 0.52); }

// Leaves the body's outline as the current path for the caller to paint. The mouth is inset by 14
// and the base by 6, so the bag widens downwards; the shut bag's shoulders use the same 14 to meet
// it without a step.
void ValiseBodyPath(cairo_t* cr, double w, double h, double top)
{
    cairo_move_to(cr, 14, top);
    cairo_line_to(cr, w - 14, top);
    cairo_line_to(cr, w - 6, h - 14);
    cairo_curve_to(cr, w - 5, h - 3, w - 10, h - 3, w - 16, h - 3);
    cairo_line_to(cr, 16, h - 3);
    cairo_curve_to(cr, 10, h - 3, 5, h - 3, 6, h - 14);
    cairo_close_path(cr);
}

// Open, the back wall, dark mouth and contents are painted first; shut, the handles and shoulders
// are. The front, its stitching and the metal frame then follow for both states and cover the
// lower edges of what is behind.
void Valise(cairo_t* cr, Frame const& f, bool open)
{
    double const top = ValiseTop(f), w = f.w, h = f.h, cx = f.Cx();
    Rgba const c = f.colour;
    if (open) {
        cairo_move_to(cr, 12, top + 2);
        cairo_line_to(cr, 5, top - 32);
        cairo_line_to(cr, w - 5, top - 32);
        cairo_line_to(cr, w - 12, top + 2);
        cairo_close_path(cr);
        Shaded(cr, {5, 0, w - 10, 0}, Darker(c, 0.08));
        cairo_move_to(cr, 15, top);
        cairo_line_to(cr, 10, top - 27);
        cairo_line_to(cr, w - 10, top - 27);
        cairo_line_to(cr, w - 15, top);
        cairo_close_path(cr);
        Source(cr, {0.55, 0.62, 0.45, 1});
        cairo_fill(cr);
        EllipsePath(cr, cx, top - 4, w / 2 - 14, 10);
        Source(cr, INSIDE);
        cairo_fill(cr);
        cairo_save(cr);
        // The scarf is drawn around its own origin, so the stripes tilt with the roll.
        cairo_translate(cr, cx - 8, top - 8);
        cairo_rotate(cr, 0.25);
        RoundedRect(cr, -18, -6, 30, 12, 6);
        Lit(cr, -6, 6, {0.78, 0.2, 0.22, 1}, 1.2);
        for (double x = -12; x < 10; x += 6)
            Line(cr, x, -6, x, 6, {0.95, 0.85, 0.6, 0.8}, 1.5);
        cairo_restore(cr);
        RoundedRect(cr, cx + 10, top - 22, 10, 18, 2);
        Fill(cr, {0.45, 0.25, 0.12, 0.95}, INK, 1);
        cairo_rectangle(cr, cx + 12, top - 26, 6, 5);
        Fill(cr, CREAM, INK, 1);
        for (int side : {-1, 1}) {
            double const x = side < 0 ? 9 : w - 9;
            cairo_move_to(cr, x - side * 4, top + 1);
            cairo_curve_to(cr, x + side * 6, top + 4, x + side * 6, top + 20, x - side * 1, top + 24);
            // The same curve is stroked twice, 6 wide in dark and 4 wide in leather, which leaves
            // an outline of 1 on both sides. The first stroke has to preserve the path for the
            // second.
            Source(cr, Darker(LEATHER, 0.3));
            cairo_set_line_width(cr, 6);
            cairo_stroke_preserve(cr);
            Source(cr, LEATHER);
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
    } else {
        // Two handles seen slightly apart: the centres are 2.4 left and right of cx, and the sizes
        // come to 16.4 and 23.6. The absolute value gives both the same rise of 15.
        for (double dx : {-12.0, 12.0})
            Arch(cr, cx + dx * 0.2, top - 4, 20 + dx * 0.3, 18 - std::abs(dx) * 0.25, 5, LEATHER);
        // The control points are 13 above the ends, so the shoulders peak 9.75 above top, which is
        // why the shading starts at top - 10.
        cairo_move_to(cr, 14, top);
        cairo_curve_to(cr, 18, top - 13, w - 18, top - 13, w - 14, top);
        cairo_close_path(cr);
        Lit(cr, top - 10, top, c);
    }
    ValiseBodyPath(cr, w, h, top);
    Shaded(cr, {6, top, w - 12, h - 3 - top}, c);
    // The stitches are 2.5 long with gaps of 2. The dash stays set on the context until it is
    // cleared, and the frame's outline below would otherwise come out dashed.
    double const dash[] = {2.5, 2};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_move_to(cr, 18, top + 6);
    cairo_line_to(cr, 12, h - 12);
    cairo_move_to(cr, w - 18, top + 6);
    cairo_line_to(cr, w - 12, h - 12);
    cairo_move_to(cr, 16, h - 8);
    cairo_line_to(cr, w - 16, h - 8);
    Source(cr, WithAlpha(Lighter(c, 0.45), 0.8));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);
    RoundedRect(cr, 11, top - 3, w - 22, 6, 3);
    LinearSource(cr, 0, top - 3, 0, top + 3, {0.92, 0.9, 0.85, 1}, {0.45, 0.44, 0.42, 1});
    cairo_fill_preserve(cr);
    Source(cr, {0.25, 0.25, 0.25, 1});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    Clasp(cr, cx, top + 3, 12, 10);
}

/// A wardrobe trunk standing on its end, bound in brass and slats; open, its halves show
/// garments on hangers and a chest of small drawers.
Box WardrobeBody(Frame const& f) { return {8, 12, f.w - 16, f.h - 15}; }

// Open, it paints the spread sides, then the two compartments and their contents, and returns
// before the shut trunk's battens, stickers and clasps.
void Wardrobe(cairo_t* cr, Frame const& f, bool open)
{
    Box const b = WardrobeBody(f);
    double const cx = b.Cx();
    Rgba const c = f.colour;
    Arch(cr, cx, b.y + 1, 10, 8, 4, LEATHER);
    if (open) {
        // The sides swing 6 outwards, into the margin of 8 that WardrobeBody leaves on both sides.
        // Their outer edges are taller than the inner ones, which makes them seem to come forward.
        for (int side : {-1, 1}) {
            double const x = side < 0 ? b.x : b.Right();
            cairo_move_to(cr, x, b.y + 2);
            cairo_line_to(cr, x + side * 6, b.y - 4);
            cairo_line_to(cr, x + side * 6, b.Bottom() + 1);
            cairo_line_to(cr, x, b.Bottom() - 2);
            cairo_close_path(cr);
            Fill(cr, Darker(c, 0.25), Darker(c, 0.65), 1.5);
        }
        RoundedRect(cr, b.x, b.y, b.w, b.h, 4);
        Fill(cr, Darker(c, 0.2), Darker(c, 0.65), 2);
        // The compartments leave a border of 5 and stop 1 short of the centre on either side,
        // which makes room for the dividing line of width 2.
        Box const hang{b.x + 5, b.y + 5, b.w / 2 - 6, b.h - 10};
        Box const drawers{cx + 1, b.y + 5, b.w / 2 - 6, b.h - 10};
        cairo_rectangle(cr, hang.x, hang.y, hang.w, hang.h);
        LinearSource(cr, 0, hang.y, 0, hang.Bottom(), {0.42, 0.3, 0.35, 1}, {0.18, 0.12, 0.15, 1});
        cairo_fill(cr);
        Line(cr, hang.x, hang.y + 8, hang.Right(), hang.y + 8, BRASS, 2.5);
        Rgba const coats[] = {{0.2, 0.38, 0.3, 1}, {0.7, 0.18, 0.22, 1}};
        // The garments overlap: their nominal widths span 0.05 to 0.67 and 0.35 to 0.97 of the
        // compartment. The second hangs in front and is shorter, so the first shows below it.
        for (int i = 0; i < 2; ++i) {
            double const gx = hang.x + hang.w * (0.36 + 0.3 * i), gy = hang.y + 12;
            double const gw = hang.w * 0.62, gh = hang.h * (i ? 0.6 : 0.78);
            cairo_move_to(cr, gx - gw * 0.42, gy + 4);
            cairo_line_to(cr, gx, gy - 2);
            cairo_line_to(cr, gx + gw * 0.42, gy + 4);
            Source(cr, {0.75, 0.75, 0.78, 1});
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
            cairo_move_to(cr, gx - gw * 0.12, gy + 2);
            cairo_curve_to(cr, gx - gw * 0.5, gy + 3, gx - gw * 0.5, gy + 8, gx - gw * 0.42, gy + 14);
            cairo_line_to(cr, gx - gw * 0.5, gy + gh);
            cairo_line_to(cr, gx + gw * 0.5, gy + gh);
            cairo_line_to(cr, gx + gw * 0.42, gy + 14);
            cairo_curve_to(cr, gx + gw * 0.5, gy + 8, gx + gw * 0.5, gy + 3, gx + gw * 0.12, gy + 2);
            cairo_line_to(cr, gx, gy + 10);
            cairo_close_path(cr);
            Shaded(cr, {gx - gw / 2, gy, gw, gh}, coats[i], 1);
            // Buttons are 12 apart and stop 4 above the hem, so a longer coat gets more of them.
            // In a frame 120 high the first coat has five and the second three.
            for (double y = gy + 18; y < gy + gh - 4; y += 12) {
                cairo_arc(cr, gx + 1, y, 1.3, 0, 2 * PI);
                Source(cr, Lighter(coats[i], 0.5));
                cairo_fill(cr);
            }
        }
        cairo_rectangle(cr, drawers.x, drawers.y, drawers.w, drawers.h);
        Source(cr, Darker(c, 0.45));
        cairo_fill(cr);
        int const count = 5;
        // The pitch includes the gap of 2 below a drawer. With drawers.h at 95 it is 18.2, so a
        // drawer is 16.2 high and the last one ends 4 above the compartment's floor.
        double const dh = (drawers.h - 4) / count;
        for (int i = 0; i < count; ++i) {
            Box const d{drawers.x + 2, drawers.y + 2 + i * dh, drawers.w - 4, dh - 2};
            cairo_rectangle(cr, d.x, d.y, d.w, d.h);
            Lit(cr, d.y, d.Bottom(), PALE_WOOD, 1);
            EllipsePath(cr, d.Cx(), d.y + d.h / 2, 4, 2.2);
            Fill(cr, BRASS, Darker(BRASS, 0.6), 0.8);
        }
        Line(cr, cx, b.y + 2, cx, b.Bottom() - 2, Darker(c, 0.65), 2);
        // The signs are worked out from the position: left of the centre points right, and near
        // the top points down, so the caps face inwards.
        for (double x : {b.x, b.Right()})
            for (double y : {b.y, b.Bottom()})
                CornerCap(cr, x, y, x < cx ? 1 : -1, y < b.y + 5 ? 1 : -1, 10);
        return;
    }
    RoundedRect(cr, b.x, b.y, b.w, b.h, 4);
    Shaded(cr, b, c);
    for (double t : {0.22, 0.5, 0.78})
        Batten(cr, b.x, b.y + b.h * t - 3.5, b.w, 7);
    Stickers(cr, {b.x + 4, b.y + b.h * 0.8, b.w - 8, b.h * 0.16}, f.seed);
    Line(cr, cx, b.y + 2, cx, b.Bottom() - 2, Darker(c, 0.65), 2);
    for (double x : {b.x + 1, b.Right() - 1})
        Line(cr, x, b.y + 4, x, b.Bottom() - 4, BRASS, 2);
    for (double x : {b.x, b.Right()})
        for (double y : {b.y, b.Bottom()})
            CornerCap(cr, x, y, x < cx ? 1 : -1, y < b.y + 5 ? 1 : -1, 12);
    // The clasps sit midway between battens, 0.36 being halfway from 0.22 to 0.5, while the lock
    // plate sits on the middle batten.
    for (double t : {0.36, 0.64})
        Clasp(cr, cx, b.y + b.h * t, 10, 12);
    LockPlate(cr, cx, b.y + b.h * 0.5, 15);
}

} // namespace

// Adds the six kinds to the caller's table. An entry pairs the painter with a function that finds
// the lock for the same frame, without drawing anything.
void AddLuggage(ContainerKinds& kinds)
{
    // The offsets here repeat those in the painters, such as + 5 for the trunk's lock plate and +
    // 1 for the steamer's. The helpers keep the boxes in step, but a changed offset has to be
    // edited in both places.
    kinds.insert({
        {"trunk", {Trunk, [](Frame const& f) { return LockPoint{f.Cx(), TrunkBody(f).y + 5}; }}},
        {"suitcase",
         {Suitcase, [](Frame const& f) { return LockPoint{f.Cx(), SuitcaseSeam(SuitcaseBody(f))}; }}},
        {"hatbox", {Hatbox, [](Frame const& f) { return LockPoint{f.Cx(), HatboxTop(f) - 1}; }}},
        {"steamer",
         {Steamer, [](Frame const& f) { return LockPoint{f.Cx(), SteamerSeam(SteamerBody(f)) + 1}; }}},
        {"valise", {Valise, [](Frame const& f) { return LockPoint{f.Cx(), ValiseTop(f) + 4}; }}},
        {"wardrobe", {Wardrobe, [](Frame const& f) {
                          // The body's own centre is used, and half its height matches the lock
                          // plate: a frame 120 high gives 12 + 52.5 = 64.5.
                          Box const b = WardrobeBody(f);
                          return LockPoint{b.Cx(), b.y + b.h * 0.5};
                      }}},
    });
}

} // namespace Varnel5Content::AtticKit
