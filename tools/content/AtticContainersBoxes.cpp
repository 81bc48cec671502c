/*
 * Paints five small boxes with cairo and registers each painter, with the place of its lock, under
 * the name of its kind. A painter works from back to front: when open, the raised lid and the
 * contents come first, then the body covers their lower edges, and the closed lid or the open rim
 * goes on last. The height of the body's top edge comes from one small function per box, which
 * painter and lock share, so that both move together. Coordinates count from the frame's top-left
 * corner with y downwards, and random detail comes from the frame's seed.
 */
#include "tools/content/AtticContainerKit.h"

#include "tools/content/CairoShapes.h"
#include "tools/content/ContentContext.h"

#include <algorithm>
#include <cmath>

namespace Varnel5Content::AtticKit {

namespace {

using namespace Kit;

/// A jewel box on brass feet, gilt and set with a stone; open, a mirror in its lid and
/// pearls and a ring on its velvet.
double JewelTop(Frame const& f) { return std::round(f.h * 0.56); }

// The open lid spans x 5 to w - 5 down to top + 3, so it takes in the closed lid's place, which
// has the same width and runs from top - 10 to top + 2. Keep the two in step when either changes,
// or the closed lid would show around the open one.
void JewelBox(cairo_t* cr, Frame const& f, bool open)
{
    double const top = JewelTop(f), w = f.w, h = f.h, cx = f.Cx(), foot = 6;
    Rgba const c = f.colour;
    Box const b{8, top, w - 16, h - 3 - foot - top};
    if (open) {
        cairo_rectangle(cr, 5, 3, w - 10, top);
        Lit(cr, 3, top, Darker(c, 0.1));
        // The mirror ends at top - 5, behind the velvet, which starts at top - 8.
        Box const glass{11, 9, w - 22, top - 14};
        cairo_rectangle(cr, glass.x, glass.y, glass.w, glass.h);
        LinearSource(cr, glass.x, glass.y, glass.Right(), glass.Bottom(), {0.92, 0.95, 0.98, 1},
                     {0.55, 0.62, 0.70, 1});
        cairo_fill_preserve(cr);
        Source(cr, BRASS);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // Two slanting glints: the first runs from 30% of the mirror's width at the bottom to 60%
        // at the top, the second from 45% to 75%.
        for (double t : {0.3, 0.45})
            Line(cr, glass.x + glass.w * t, glass.Bottom() - 2, glass.x + glass.w * (t + 0.3), glass.y + 2,
                 {1, 1, 1, 0.7}, 3);
        InsideBand(cr, {b.x + 2, top - 10, b.w - 4, 12});
        cairo_rectangle(cr, b.x + 3, top - 8, b.w - 6, 9);
        Source(cr, {0.62, 0.08, 0.15, 1});
        cairo_fill(cr);
        cairo_arc(cr, cx + 12, top - 6, 5, 0, 2 * PI);
        Source(cr, BRASS);
        cairo_set_line_width(cr, 2.2);
        cairo_stroke(cr);
        cairo_arc(cr, cx + 12, top - 11, 2.8, 0, 2 * PI);
        Fill(cr, {0.4, 0.85, 0.95, 1}, {0.1, 0.3, 0.4, 1}, 0.8);
    }
    // The feet are discs around h - 6 with radius 4, so they reach from h - 10 to h - 2. The body
    // ends at h - 9 and is painted after them, which hides their tops.
    for (double x : {b.x + 5, b.Right() - 5}) {
        cairo_arc(cr, x, h - 3 - foot / 2, foot / 2 + 1, 0, 2 * PI);
        Fill(cr, BRASS, Darker(BRASS, 0.6), 1);
    }
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    Shaded(cr, b, c);
    cairo_rectangle(cr, b.x + 4, b.y + 4, b.w - 8, b.h - 8);
    Source(cr, BRASS);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    for (double x : {b.x + 4, b.Right() - 4})
        for (double y : {b.y + 4, b.Bottom() - 4}) {
            // The signs push each curl 5 inwards from its corner of the brass line, to the right
            // on the left side and down on the upper one.
            cairo_arc(cr, x + (x < cx ? 5 : -5), y + (y < b.y + b.h / 2 ? 5 : -5), 3, 0, 1.5 * PI);
            Source(cr, Lighter(BRASS, 0.2));
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
    if (open) {
        // Pearls hang over the front edge.
        for (int i = 0; i <= 8; ++i) {
            // The string sags as half a sine wave: the first and last pearls sit at top + 1, the
            // middle one (i = 4, t = 0.5) at top + 10. The highlight's centre lies one up and one
            // left of the pearl's, so the light seems to come from there.
            double const t = i / 8.0;
            cairo_arc(cr, b.x + 6 + t * (b.w * 0.55), top + 1 + 9 * std::sin(t * PI), 2.6, 0, 2 * PI);
            RadialSource(cr, b.x + 5 + t * (b.w * 0.55), top + 9 * std::sin(t * PI), 3, {1, 1, 1, 1},
                         {0.78, 0.76, 0.72, 1});
            cairo_fill(cr);
        }
        // The closed lid, its stone and the lock plate belong to the closed picture alone.
        return;
    }
    // The closed lid is 3 wider than the body on either side and reaches 2 below its top edge, so
    // it has to be painted after the body.
    cairo_move_to(cr, 5, top + 2);
    cairo_line_to(cr, 9, top - 10);
    cairo_line_to(cr, w - 9, top - 10);
    cairo_line_to(cr, w - 5, top + 2);
    cairo_close_path(cr);
    Lit(cr, top - 10, top + 2, Lighter(c, 0.1));
    Line(cr, 7, top - 4, w - 7, top - 4, BRASS, 1.5);
    EllipsePath(cr, cx, top - 4, 6, 4.5);
    Fill(cr, BRASS, Darker(BRASS, 0.5), 1);
    EllipsePath(cr, cx, top - 4, 4, 3);
    RadialSource(cr, cx - 1, top - 5, 4, {0.6, 1, 0.7, 1}, {0.05, 0.45, 0.2, 1});
    cairo_fill(cr);
    LockPlate(cr, cx, top + 7, 10);
}

/// A sewing box on turned legs with a handle bar and a painted daisy; open, its trays rise
/// on their arms full of spools, a pincushion and scissors.
double SewingTop(Frame const& f) { return std::round(f.h * 0.52); }

// The thread reaches 4 either way from y and the two end discs make the whole spool run from y - 5
// to y + 6.
void Spool(cairo_t* cr, double x, double y, Rgba const& thread)
{
    cairo_rectangle(cr, x - 5, y - 4, 10, 8);
    Fill(cr, thread, Darker(thread, 0.5), 1);
    for (double dy : {-5.0, 4.0}) {
        cairo_rectangle(cr, x - 6, y + dy, 12, 2);
        Fill(cr, PALE_WOOD, Darker(PALE_WOOD, 0.5), 0.6);
    }
}

// The spools go between the tray's back and its front board. They stand 6 above the tray's edge,
// and the board, painted last from t.y + 3, hides their feet. The first index wraps around the
// five colours: with first = 3 the tray shows threads 3, 4 and 0.
void Tray(cairo_t* cr, Box const& t, Rgba const& wood, int first)
{
    cairo_rectangle(cr, t.x, t.y, t.w, t.h);
    Lit(cr, t.y, t.Bottom(), wood, 1.5);
    Rgba const threads[] = {{0.85, 0.2, 0.25, 1}, {0.2, 0.4, 0.8, 1}, {0.95, 0.8, 0.2, 1},
                            {0.25, 0.65, 0.35, 1}, {0.6, 0.3, 0.7, 1}};
    for (int i = 0; i < 3; ++i)
        Spool(cr, t.x + t.w * (0.2 + 0.3 * i), t.y - 1, threads[(first + i) % 5]);
    cairo_rectangle(cr, t.x, t.y + 3, t.w, t.h - 3);
    Lit(cr, t.y + 3, t.Bottom(), Darker(wood, 0.08), 1.5);
}

// The lock plate is painted in both pictures, unlike the jewel box's, and its height top + 7 is
// repeated in the lock point of AddBoxes.
void SewingBox(cairo_t* cr, Frame const& f, bool open)
{
    double const top = SewingTop(f), w = f.w, h = f.h, cx = f.Cx(), legs = 10;
    Rgba const c = f.colour;
    Box const b{6, top, w - 12, h - 3 - legs - top};
    if (open) {
        for (double x : {cx - 20, cx + 20})
            Line(cr, x, top - 2, x + (x < cx ? -8 : 8), top - 30, BRASS, 3);
        InsideBand(cr, {3, top - 12, w - 6, 16});
        // The trays overlap in the middle, the left one ending at cx + 5 and the right one
        // starting at cx - 4. Together they span the frame from 3 to w - 3 and reach up to top -
        // 30 or higher, so they cover the place of the closed box's handle.
        Tray(cr, {3, top - 36, cx + 2, 24}, Lighter(c, 0.05), 0);
        Tray(cr, {cx - 4, top - 30, w - 3 - cx + 4, 20}, c, 3);
        cairo_arc(cr, cx - 22, top - 36, 7, 0, 2 * PI);
        Fill(cr, {0.82, 0.15, 0.15, 1}, {0.4, 0.05, 0.05, 1}, 1);
        StarPath(cr, cx - 22, top - 42, 4, 1.5, 5, 0);
        Source(cr, {0.2, 0.55, 0.2, 1});
        cairo_fill(cr);
        // The angle is measured from upright, so sin gives the sideways part and cos the rise. At
        // a length of 9 from the cushion's centre, a needle shows 2 beyond its radius of 7.
        for (double a : {-0.6, -0.2, 0.3})
            Line(cr, cx - 22, top - 36, cx - 22 + 9 * std::sin(a), top - 36 - 9 * std::cos(a), {0.7, 0.7, 0.75, 1}, 1);
        InsideBand(cr, {b.x + 2, top - 14, b.w - 4, 16});
        // The spools spread evenly between 12 from the left edge and 12 from the right: a body 108
        // wide has them at 12, 40, 68 and 96.
        for (int i = 0; i < 4; ++i)
            Spool(cr, b.x + 12 + i * (b.w - 24) / 3, top - 6, Rgba{0.3 + 0.15 * i, 0.5, 0.8 - 0.15 * i, 1});
    } else {
        for (double x : {cx - 22, cx + 22}) {
            cairo_rectangle(cr, x - 3, top - 24, 6, 16);
            Lit(cr, top - 24, top - 8, Darker(c, 0.1), 1);
        }
        RoundedRect(cr, cx - 28, top - 30, 56, 7, 3.5);
        Lit(cr, top - 30, top - 23, Lighter(c, 0.15), 1.2);
    }
    // Each x is a leg's left edge and a leg is 6 wide, so subtracting 11 on the right leaves the
    // same 5 to the body's edge as on the left.
    for (double x : {b.x + 5, b.Right() - 11}) {
        cairo_move_to(cr, x, b.Bottom());
        cairo_line_to(cr, x + 6, b.Bottom());
        cairo_line_to(cr, x + 4.5, h - 3);
        cairo_line_to(cr, x + 1.5, h - 3);
        cairo_close_path(cr);
        Fill(cr, Darker(c, 0.2), Darker(c, 0.6), 1);
        EllipsePath(cr, x + 3, b.Bottom() + legs * 0.45, 4, 2.5);
        Fill(cr, Darker(c, 0.1), Darker(c, 0.6), 1);
    }
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    Shaded(cr, b, c);
    WoodGrain(cr, b.x + 2, b.y + 2, b.w - 4, b.h - 4, c, f.seed);
    // The daisy grows with the body but stops at a radius of 8: a body 40 high gives 6.4, and from
    // 50 on it stays 8.
    double const fx = cx, fy = b.y + b.h * 0.55, r = std::min(b.h * 0.16, 8.0);
    for (int side : {-1, 1}) {
        EllipsePath(cr, fx + side * r * 2.2, fy + r * 0.8, r * 1.1, r * 0.5);
        Source(cr, {0.3, 0.55, 0.25, 1});
        cairo_fill(cr);
    }
    // Eight petals, 45 degrees apart, are gathered into one path and filled once; the yellow
    // centre then covers where they meet.
    for (int i = 0; i < 8; ++i) {
        double const a = i * PI / 4;
        EllipsePath(cr, fx + r * std::cos(a), fy + r * std::sin(a), r * 0.62, r * 0.62);
    }
    Source(cr, {0.98, 0.96, 0.9, 1});
    cairo_fill(cr);
    cairo_arc(cr, fx, fy, r * 0.55, 0, 2 * PI);
    Source(cr, {0.95, 0.75, 0.2, 1});
    cairo_fill(cr);
    for (double x : {b.x + b.w * 0.16, b.Right() - b.w * 0.16}) {
        cairo_arc(cr, x, fy, 3, 0, 2 * PI);
        Fill(cr, BRASS, Darker(BRASS, 0.6), 1);
    }
    if (!open) {
        RoundedRect(cr, 4, top - 9, w - 8, 11, 3);
        Lit(cr, top - 9, top + 2, Lighter(c, 0.1));
    } else {
        cairo_rectangle(cr, b.x, top, b.w, 4);
        Source(cr, Darker(c, 0.35));
        cairo_fill(cr);
    }
    LockPlate(cr, cx, top + 7, 11);
}

/// A round biscuit tin printed with flowers; open, its lid leans behind it and biscuits on
/// a paper doily fill it.
void Posies(cairo_t* cr, double cx, double rx, double top, double bottom, unsigned seed)
{
    // The flowers are placed by angle around the tin, so they crowd together and shrink towards
    // its sides. At angle 0 a flower sits in the middle with s = 4.2; at 1.3 it is 0.87 of rx out
    // and s is about 1.9. The order of the draws from rng, angle before height, is part of the
    // pattern.
    Rng rng(seed);
    for (int i = 0; i < 9; ++i) {
        double const a = rng.Range(-1.3, 1.3), y = rng.Range(top + 3, bottom - 3);
        double const x = cx + rx * 0.9 * std::sin(a), s = 3.2 * std::cos(a) + 1;
        for (int p = 0; p < 5; ++p) {
            double const pa = p * 2 * PI / 5;
            EllipsePath(cr, x + s * std::cos(pa), y + s * std::sin(pa), s * 0.7, s * 0.7);
        }
        Source(cr, i % 2 ? Rgba{0.98, 0.85, 0.85, 1} : Rgba{1, 0.95, 0.7, 1});
        cairo_fill(cr);
        cairo_arc(cr, x, y, s * 0.45, 0, 2 * PI);
        Source(cr, {0.85, 0.3, 0.3, 1});
        cairo_fill(cr);
    }
}

double CakeTinTop(Frame const& f) { return std::round(f.h * 0.6); }

// The body's bottom is set ry above h - 3, because the curved front of the base hangs that much
// lower. The lid's top lies 6 above the body's, and its band of 12 reaches as far below the body's
// edge.
void CakeTin(cairo_t* cr, Frame const& f, bool open)
{
    double const cx = f.Cx(), rx = f.w / 2 - 4, ry = 7;
    double const bottom = f.h - 3 - ry, bodyTop = CakeTinTop(f), lidTop = bodyTop - 6, band = 12;
    Rgba const c = f.colour;
    if (open) {
        cairo_save(cr);
        cairo_translate(cr, cx - 5, lidTop - 10);
        cairo_rotate(cr, 0.14);
        // The leaning lid's upright radius is derived from its centre, so that its top comes to
        // about y = 4 in a frame of any height. With h = 120, lidTop is 66, the centre lies at 56
        // and the radius is 52.
        EllipsePath(cr, 0, 0, rx - 1, lidTop - 10 - 4);
        Fill(cr, Darker(c, 0.2), Darker(c, 0.6), 2);
        EllipsePath(cr, 0, 0, rx - 6, lidTop - 10 - 9);
        Lit(cr, -30, 30, Lighter(c, 0.15), 1);
        for (int i = 0; i < 5; ++i) {
            double const a = i * 2 * PI / 5;
            EllipsePath(cr, 8 * std::cos(a), 8 * std::sin(a), 5, 5);
        }
        Source(cr, {0.85, 0.25, 0.3, 1});
        cairo_fill(cr);
        cairo_arc(cr, 0, 0, 4, 0, 2 * PI);
        Source(cr, {1, 0.85, 0.4, 1});
        cairo_fill(cr);
        cairo_restore(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, cx - rx - 1, lidTop - 2, 2 * rx + 2, bodyTop - lidTop + 10);
        for (int i = 0; i < 7; ++i)
            EllipsePath(cr, cx - rx + 4 + i * (2 * rx - 8) / 6, lidTop - 1, 5, 4);
        Fill(cr, {1, 1, 0.97, 1}, {0.78, 0.76, 0.72, 1}, 1);
        // The biscuits alternate between two heights, lidTop - 4 and lidTop - 1, and overlap from
        // left to right.
        for (int i = 0; i < 4; ++i) {
            double const x = cx - rx * 0.55 + i * rx * 0.36, y = lidTop - 4 + (i % 2) * 3;
            EllipsePath(cr, x, y, 9, 7);
            Lit(cr, y - 7, y + 7, {0.86, 0.64, 0.32, 1}, 1);
            // Chips scattered unevenly, so that no biscuit looks back like a face.
            double const chips[][2] = {{-5, 0}, {-1, -3.5}, {3, -1}, {0, 3}, {5, 3}};
            for (auto const& chip : chips) {
                cairo_arc(cr, x + chip[0], y + chip[1], 0.9, 0, 2 * PI);
                Source(cr, {0.35, 0.2, 0.1, 1});
                cairo_fill(cr);
            }
        }
    }
    // When closed, the body starts at lidTop and the lid's band is painted over its upper part
    // later. The flowers therefore begin lower, at lidTop + band + ry, instead of at bodyTop + ry.
    RoundBody(cr, cx, rx, ry, open ? bodyTop : lidTop, bottom, c,
              [&] { Posies(cr, cx, rx, open ? bodyTop + ry : lidTop + band + ry, bottom, f.seed); });
    if (open) {
        cairo_save(cr);
        cairo_translate(cr, cx, bodyTop);
        cairo_scale(cr, rx, ry);
        // With y downwards, the negative arc from PI to 0 passes the lower half, which is the
        // rim's front. The scale is undone before the stroke, since cairo would otherwise stretch
        // the pen along with the ellipse and the line would vary in width.
        cairo_arc_negative(cr, 0, 0, 1, PI, 0);
        cairo_restore(cr);
        Source(cr, {0.85, 0.85, 0.82, 1});
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        return;
    }
    RoundBody(cr, cx, rx, ry, lidTop, lidTop + band, Darker(c, 0.12), [] {});
    for (double y : {lidTop + 4, lidTop + band - 3}) {
        cairo_save(cr);
        cairo_translate(cr, cx, y);
        cairo_scale(cr, rx - 1, ry);
        cairo_arc_negative(cr, 0, 0, 1, PI, 0);
        cairo_restore(cr);
        Source(cr, {0.92, 0.82, 0.45, 0.9});
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
    // The lid's top goes on after the band, whose upper end it covers.
    EllipsePath(cr, cx, lidTop, rx, ry);
    Lit(cr, lidTop - ry, lidTop + ry, Lighter(c, 0.2), 2);
    EllipsePath(cr, cx - rx * 0.25, lidTop - 1, rx * 0.35, ry * 0.35);
    Source(cr, {1, 1, 1, 0.35});
    cairo_fill(cr);
}

/// A music box inlaid with a star, its winding key at its side; open, a dancer stands on
/// it before a mirror.
double MusicTop(Frame const& f) { return std::round(f.h * 0.56); }

/// The box without its winding key, which sticks out at its right.
Box MusicBody(Frame const& f)
{
    double const top = MusicTop(f);
    // The 17 left free on the right hold the key: its stem is 7 long and its wings end at
    // b.Right() + 15.5, which is w - 1.5. The body's middle is therefore w / 2 - 6, not the
    // frame's, and the lock has to use MusicBody(f).Cx() as well.
    return {5, top, f.w - 22, f.h - 3 - top};
}

void MusicBox(cairo_t* cr, Frame const& f, bool open)
{
    double const top = MusicTop(f);
    Rgba const c = f.colour;
    Box const b = MusicBody(f);
    double const cx = b.Cx();
    // The winding key at the right side.
    double const ky = b.y + b.h * 0.5;
    cairo_rectangle(cr, b.Right(), ky - 2, 7, 4);
    Fill(cr, BRASS, Darker(BRASS, 0.6), 1);
    for (int side : {-1, 1}) {
        EllipsePath(cr, b.Right() + 11, ky + side * 5, 4.5, 6);
        Fill(cr, Lighter(BRASS, 0.15), Darker(BRASS, 0.6), 1);
    }
    if (open) {
        // The open lid runs from 3 to b.Right() + 2, the same width as the closed lid's foot.
        cairo_rectangle(cr, 3, 3, b.w + 4, top);
        Lit(cr, 3, top, Darker(c, 0.1));
        Box const glass{b.x + 8, 9, b.w - 12, top - 15};
        RoundedRect(cr, glass.x, glass.y, glass.w, glass.h, glass.w * 0.3);
        LinearSource(cr, glass.x, glass.y, glass.Right(), glass.Bottom(), {0.9, 0.94, 0.98, 1},
                     {0.5, 0.58, 0.68, 1});
        cairo_fill_preserve(cr);
        Source(cr, BRASS);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        InsideBand(cr, {b.x + 3, top - 8, b.w - 6, 10});
        cairo_rectangle(cr, b.x + 4, top - 6, b.w - 8, 7);
        Source(cr, {0.55, 0.1, 0.18, 1});
        cairo_fill(cr);
        // The dancer on her turntable: arms raised over her head, in her tutu, on one toe.
        double const base = top - 6;
        Rgba const skin{0.98, 0.84, 0.72, 1}, pink{0.96, 0.55, 0.7, 1}, line{0.45, 0.2, 0.25, 1};
        EllipsePath(cr, cx, base, 9, 2.5);
        Fill(cr, BRASS, Darker(BRASS, 0.6), 0.8);
        // A wide dark line under a narrower one in skin colour gives the leg an outline of 0.75 on
        // each side.
        Line(cr, cx, base - 1, cx, base - 13, line, 3.5);
        Line(cr, cx, base - 1, cx, base - 13, skin, 2);
        Line(cr, cx, base - 13, cx + 7, base - 9, skin, 2);
        // Both arms form one path that meets above the head at base - 39, which is 45 above the
        // body's top edge. The path is kept after the first stroke so that the thinner skin stroke
        // follows it exactly.
        cairo_move_to(cr, cx - 3, base - 24);
        cairo_curve_to(cr, cx - 10, base - 30, cx - 5, base - 40, cx, base - 39);
        cairo_curve_to(cr, cx + 5, base - 40, cx + 10, base - 30, cx + 3, base - 24);
        Source(cr, line);
        cairo_set_line_width(cr, 3);
        cairo_stroke_preserve(cr);
        Source(cr, skin);
        cairo_set_line_width(cr, 1.8);
        cairo_stroke(cr);
        RoundedRect(cr, cx - 3.5, base - 25, 7, 11, 2.5);
        Fill(cr, pink, line, 0.8);
        // The tutu is painted after the legs and the bodice because it hides where they join at
        // base - 14.
        EllipsePath(cr, cx, base - 14, 11, 3.5);
        Fill(cr, Lighter(pink, 0.35), line, 0.8);
        cairo_arc(cr, cx, base - 29, 3.6, 0, 2 * PI);
        Fill(cr, skin, line, 0.8);
        cairo_arc(cr, cx, base - 33, 2, 0, 2 * PI);
        Source(cr, {0.35, 0.2, 0.1, 1});
        cairo_fill(cr);
    }
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    Shaded(cr, b, c);
    WoodGrain(cr, b.x + 2, b.y + 2, b.w - 4, b.h - 4, c, f.seed);
    cairo_rectangle(cr, b.x + 4, b.y + 4, b.w - 8, b.h - 8);
    Source(cr, WithAlpha(PALE_WOOD, 0.9));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    StarPath(cr, cx, b.y + b.h * 0.55, b.h * 0.3, b.h * 0.1, 8, 0);
    Fill(cr, Lighter(PALE_WOOD, 0.15), Darker(PALE_WOOD, 0.4), 0.8);
    if (!open) {
        cairo_move_to(cr, b.x - 2, top + 2);
        cairo_line_to(cr, b.x + 1, top - 8);
        cairo_line_to(cr, b.Right() - 1, top - 8);
        cairo_line_to(cr, b.Right() + 2, top + 2);
        cairo_close_path(cr);
        Lit(cr, top - 8, top + 2, Lighter(c, 0.1));
        Line(cr, b.x + 3, top - 3, b.Right() - 3, top - 3, PALE_WOOD, 1.2);
    } else {
        // Open, a dark strip along the top edge stands in for the lid.
        cairo_rectangle(cr, b.x, top, b.w, 3);
        Source(cr, Darker(c, 0.35));
        cairo_fill(cr);
    }
    LockPlate(cr, cx, top + 6, 9);
}

/// A flat cigar box of cedar, edged in printed paper with a medallion label; open, a
/// bright label fills its lid and tied letters and photographs lie in it.
double CigarTop(Frame const& f) { return std::round(f.h * 0.62); }

// The star takes the smaller radius, so it stays regular in a wide oval: with 21 and 14 its points
// reach 7.7. The inner ring lies 3 inside the rim, so both radii need to be more than 3.
void Medallion(cairo_t* cr, double cx, double cy, double rx, double ry)
{
    EllipsePath(cr, cx, cy, rx, ry);
    Fill(cr, {0.97, 0.92, 0.76, 1}, {0.75, 0.12, 0.12, 1}, 2);
    EllipsePath(cr, cx, cy, rx - 3, ry - 3);
    Source(cr, {0.85, 0.65, 0.25, 1});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    StarPath(cr, cx, cy, std::min(rx, ry) * 0.55, std::min(rx, ry) * 0.22, 8, 0);
    Source(cr, {0.8, 0.25, 0.15, 1});
    cairo_fill(cr);
}

void CigarBox(cairo_t* cr, Frame const& f, bool open)
{
    double const top = CigarTop(f), w = f.w, h = f.h, cx = f.Cx();
    Rgba const c = f.colour, paper{0.25, 0.48, 0.3, 1}, gilt{0.9, 0.75, 0.35, 1};
    Box const b{4, top, w - 8, h - 3 - top};
    if (open) {
        cairo_rectangle(cr, 3, 3, w - 6, top);
        Lit(cr, 3, top, c);
        // The label leaves 5 of the lid's wood showing at the sides and the top, and ends at top -
        // 6, behind the contents.
        Box const label{8, 8, w - 16, top - 14};
        cairo_rectangle(cr, label.x, label.y, label.w, label.h);
        Fill(cr, {0.72, 0.12, 0.14, 1}, gilt, 2);
        cairo_rectangle(cr, label.x + 4, label.y + 4, label.w - 8, label.h - 8);
        Source(cr, gilt);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        Medallion(cr, label.Cx(), label.y + label.h / 2, label.h * 0.42, label.h * 0.36);
        for (double x : {label.x + 9, label.Right() - 9}) {
            cairo_arc(cr, x, label.y + label.h / 2, 4, 0, 2 * PI);
            Fill(cr, gilt, Darker(gilt, 0.5), 1);
        }
        InsideBand(cr, {b.x + 3, top - 10, b.w - 6, 12});
        // The photograph is drawn around its own origin, so that it tilts in place. Its brown
        // picture is 3 smaller on each side than the print, which leaves a white border.
        cairo_save(cr);
        cairo_translate(cr, b.x + b.w * 0.68, top - 8);
        cairo_rotate(cr, -0.2);
        cairo_rectangle(cr, -11, -9, 22, 16);
        Fill(cr, {0.98, 0.97, 0.93, 1}, {0.5, 0.5, 0.48, 1}, 1);
        cairo_rectangle(cr, -8, -6, 16, 10);
        Source(cr, {0.55, 0.48, 0.38, 1});
        cairo_fill(cr);
        cairo_restore(cr);
        // Each bundle lies 3 to the right of the one before and 2 lower, and covers part of it.
        // The ribbon below runs through the middle of the first one, 0.2 of the body's width
        // along.
        for (int i = 0; i < 3; ++i)
            Bundle(cr, b.x + 8 + i * 3, top - 8 + i * 2, b.w * 0.4, 8, {0.95, 0.9, 0.78, 1});
        Line(cr, b.x + 8 + b.w * 0.2, top - 8, b.x + 8 + b.w * 0.2, top + 1, {0.75, 0.12, 0.15, 1}, 2);
    }
    cairo_rectangle(cr, b.x, b.y, b.w, b.h);
    Shaded(cr, b, c);
    WoodGrain(cr, b.x + 2, b.y + 2, b.w - 4, b.h - 4, c, f.seed);
    // Both strips are 3 high and keep 2 from the body's edge, hence the 5 at the bottom.
    for (double y : {b.y + 2, b.Bottom() - 5}) {
        cairo_rectangle(cr, b.x + 1, y, b.w - 2, 3);
        Source(cr, paper);
        cairo_fill(cr);
        Line(cr, b.x + 1, y + 1.5, b.Right() - 1, y + 1.5, gilt, 0.8);
    }
    Medallion(cr, cx, b.y + b.h * 0.55, b.h * 0.42, b.h * 0.28);
    if (!open) {
        cairo_rectangle(cr, 3, top - 6, w - 6, 8);
        Lit(cr, top - 6, top + 2, Lighter(c, 0.1));
        cairo_rectangle(cr, 4, top - 3, w - 8, 2.5);
        Source(cr, paper);
        cairo_fill(cr);
    }
    // The catch is painted in both pictures. It runs from top - 3 to top + 5, and its middle, top
    // + 1, is the lock point.
    cairo_rectangle(cr, cx - 2.5, top - 3, 5, 8);
    Fill(cr, BRASS, Darker(BRASS, 0.6), 0.8);
}

} // namespace

// The lock heights repeat numbers from the painters, such as top + 6 for the music box's plate, so
// a fastening that moves there must be moved here too. The key is the word a container's kind must
// match letter for letter.
void AddBoxes(ContainerKinds& kinds)
{
    kinds.insert({
        {"jewelbox", {JewelBox, [](Frame const& f) { return LockPoint{f.Cx(), JewelTop(f) + 6}; }}},
        {"sewingbox", {SewingBox, [](Frame const& f) { return LockPoint{f.Cx(), SewingTop(f) + 7}; }}},
        {"caketin", {CakeTin, [](Frame const& f) { return LockPoint{f.Cx(), CakeTinTop(f)}; }}},
        {"musicbox", {MusicBox, [](Frame const& f) { return LockPoint{MusicBody(f).Cx(), MusicTop(f) + 6}; }}},
        {"cigarbox", {CigarBox, [](Frame const& f) { return LockPoint{f.Cx(), CigarTop(f) + 1}; }}},
    });
}

} // namespace Varnel5Content::AtticKit
