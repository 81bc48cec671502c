/*
 * Draws the small shapes, texts and emblems that pictures are put together from, all through a
 * caller's cairo context. The usual path is to lay a path, set a colour or gradient as the source,
 * fill while keeping the path, and stroke the outline over it. Emblem looks a drawing up by name
 * and scales the context, so the drawings themselves work in fractions of their size. Most helpers
 * leave their source, line width or font behind in the context, so a caller that needs its own
 * settings afterwards must save and restore them.
 */
#include "tools/content/PictureKit.h"

#include "tools/content/CairoShapes.h"
#include "tools/content/ContentContext.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

namespace Varnel5Content::Kit {

namespace {

double const PI = 3.14159265358979323846;

Rgba const OUTLINE{0.16, 0.09, 0.05, 1};
Rgba const GOLD{1.0, 0.80, 0.22, 1};
Rgba const STEEL{0.62, 0.65, 0.70, 1};

/// Fills the current path with the colour lit from above and strokes it in the outline.
void FillAndOutline(cairo_t* cr, Rgba const& colour, double lineWidth, double top, double bottom)
{
    // top and bottom say where the gradient starts and ends; they don't limit the fill, and beyond
    // them the end colours go on. The stroke is centred on the path, so half of lineWidth lies
    // outside the shape.
    LinearSource(cr, 0, top, 0, bottom, Lighter(colour, 0.35), Darker(colour, 0.25));
    cairo_fill_preserve(cr);
    Source(cr, OUTLINE);
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

// A translucent white ellipse, made by squeezing a unit circle. The path must be empty on entry,
// or cairo would join its last point to the arc by a line.
void Highlight(cairo_t* cr, double x, double y, double rx, double ry)
{
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    // Restoring drops the scaling but not the path, which cairo keeps apart from the saved state.
    cairo_restore(cr);
    Source(cr, {1, 1, 1, 0.55});
    cairo_fill(cr);
}

// Each drawing works in a box of side 1 centred on the origin.

void Bulb(cairo_t* cr)
{
    double const line = 0.04;
    cairo_new_path(cr);
    // Angles grow clockwise on the screen because y points down, so this arc runs over the top and
    // leaves a gap below. It ends near 0.23, 0.07, and the last curve of the neck comes back to
    // the mirrored point at -0.23, 0.07.
    cairo_arc(cr, 0, -0.12, 0.3, PI * 0.78, PI * 2.22);
    cairo_curve_to(cr, 0.16, 0.12, 0.13, 0.16, 0.12, 0.24);
    cairo_line_to(cr, -0.12, 0.24);
    cairo_curve_to(cr, -0.13, 0.16, -0.16, 0.12, -0.23, 0.07);
    cairo_close_path(cr);
    RadialSource(cr, -0.05, -0.17, 0.4, {1, 1, 0.85, 1}, {1, 0.78, 0.18, 1});
    cairo_fill_preserve(cr);
    Source(cr, OUTLINE);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    // The glowing filament.
    cairo_move_to(cr, -0.08, 0.2);
    cairo_line_to(cr, -0.06, 0.0);
    cairo_curve_to(cr, -0.03, -0.08, 0.03, -0.08, 0.06, 0.0);
    cairo_line_to(cr, 0.08, 0.2);
    Source(cr, {0.85, 0.4, 0.05, 1});
    cairo_set_line_width(cr, 0.025);
    cairo_stroke(cr);
    // The screw base.
    cairo_rectangle(cr, -0.13, 0.24, 0.26, 0.16);
    FillAndOutline(cr, STEEL, line, 0.24, 0.4);
    for (double y : {0.29, 0.34}) {
        cairo_move_to(cr, -0.13, y);
        cairo_line_to(cr, 0.13, y);
    }
    // Both thread lines are stroked at once, in the outline colour that FillAndOutline left as the
    // source.
    cairo_set_line_width(cr, 0.02);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0.42, 0.06, 0, PI);
    Source(cr, OUTLINE);
    cairo_fill(cr);
    Highlight(cr, -0.11, -0.24, 0.06, 0.1);
}

void Thermometer(cairo_t* cr)
{
    double const line = 0.04;
    cairo_new_path(cr);
    // The outline starts at the upper right of the round end, goes round its bottom to the left,
    // up to the rounded top and back down when the path closes.
    cairo_arc(cr, 0, 0.3, 0.14, -PI * 0.3, PI * 1.3);
    cairo_line_to(cr, -0.07, -0.36);
    cairo_arc(cr, 0, -0.36, 0.07, PI, 2 * PI);
    cairo_close_path(cr);
    Source(cr, {0.95, 0.97, 1, 1});
    cairo_fill_preserve(cr);
    Source(cr, OUTLINE);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0.3, 0.09, 0, 2 * PI);
    // The column reaches down to the centre of the round end. Circle and rectangle run the same
    // way round, so cairo's winding rule fills them as one shape without a hole where they
    // overlap.
    cairo_rectangle(cr, -0.03, -0.2, 0.06, 0.5);
    RadialSource(cr, -0.03, 0.27, 0.12, {1, 0.55, 0.45, 1}, {0.82, 0.08, 0.06, 1});
    cairo_fill(cr);
    for (int i = 0; i < 5; ++i) {
        double const y = -0.3 + i * 0.1;
        cairo_move_to(cr, 0.08, y);
        // The marks at i = 0, 2 and 4 are the long ones.
        cairo_line_to(cr, i % 2 ? 0.14 : 0.18, y);
    }
    Source(cr, OUTLINE);
    cairo_set_line_width(cr, 0.025);
    cairo_stroke(cr);
    Highlight(cr, -0.05, 0.25, 0.025, 0.04);
}

void Camera(cairo_t* cr)
{
    double const line = 0.04;
    RoundedRect(cr, -0.2, -0.28, 0.16, 0.1, 0.03);
    FillAndOutline(cr, {0.3, 0.3, 0.32, 1}, line, -0.28, -0.18);
    RoundedRect(cr, -0.44, -0.2, 0.88, 0.52, 0.08);
    FillAndOutline(cr, {0.32, 0.33, 0.36, 1}, line, -0.2, 0.32);
    // Starts at -0.42, where the body's outline ends on the inside: it is centred on -0.44 and
    // 0.04 wide. So the strip doesn't paint over it.
    cairo_rectangle(cr, -0.42, -0.06, 0.84, 0.24);
    Source(cr, {0.55, 0.36, 0.2, 1});
    cairo_fill(cr);
    cairo_arc(cr, 0.02, 0.06, 0.2, 0, 2 * PI);
    FillAndOutline(cr, {0.75, 0.77, 0.8, 1}, line, -0.14, 0.26);
    cairo_arc(cr, 0.02, 0.06, 0.13, 0, 2 * PI);
    RadialSource(cr, -0.02, 0.02, 0.14, {0.45, 0.6, 0.9, 1}, {0.05, 0.06, 0.15, 1});
    cairo_fill(cr);
    Highlight(cr, -0.03, 0.01, 0.035, 0.03);
    RoundedRect(cr, 0.24, -0.16, 0.14, 0.08, 0.02);
    Source(cr, {1, 1, 0.8, 1});
    cairo_fill(cr);
}

void Can(cairo_t* cr)
{
    double const line = 0.035;
    // The spring snake bursting out of the lid, its head cocked to one side.
    cairo_move_to(cr, 0.0, -0.02);
    // Each turn swings right and then left and ends 0.07 higher, exactly where the next begins:
    // the first goes from -0.02 to -0.09, the last ends at -0.30. Drawn before the can, so that
    // the can covers its lower end.
    for (int i = 0; i < 4; ++i) {
        double const y = -0.02 - i * 0.07;
        cairo_curve_to(cr, 0.16, y - 0.01, 0.16, y - 0.05, 0.0, y - 0.035);
        cairo_curve_to(cr, -0.16, y - 0.04, -0.16, y - 0.07, 0.0, y - 0.07);
    }
    Source(cr, OUTLINE);
    cairo_set_line_width(cr, 0.09);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // The same path is stroked twice, wide and dark and then narrower in green, which leaves a
    // dark edge of (0.09 - 0.055) / 2 = 0.0175 on either side.
    cairo_stroke_preserve(cr);
    Source(cr, {0.2, 0.68, 0.28, 1});
    cairo_set_line_width(cr, 0.055);
    cairo_stroke(cr);
    cairo_save(cr);
    // Read from the last step to the first: a unit circle is flattened to an ellipse, tilted and
    // then moved to the end of the snake. The restore before the stroke keeps the outline equally
    // wide all round.
    cairo_translate(cr, 0.04, -0.36);
    cairo_rotate(cr, 0.35);
    cairo_scale(cr, 0.12, 0.09);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    Source(cr, {0.25, 0.75, 0.32, 1});
    cairo_fill_preserve(cr);
    Source(cr, OUTLINE);
    cairo_set_line_width(cr, 0.03);
    cairo_stroke(cr);
    cairo_arc(cr, 0.08, -0.38, 0.025, 0, 2 * PI);
    Source(cr, {1, 1, 1, 1});
    cairo_fill(cr);
    cairo_arc(cr, 0.085, -0.38, 0.012, 0, 2 * PI);
    Source(cr, OUTLINE);
    cairo_fill(cr);
    cairo_move_to(cr, 0.15, -0.31);
    cairo_line_to(cr, 0.22, -0.27);
    cairo_line_to(cr, 0.25, -0.3);
    cairo_move_to(cr, 0.22, -0.27);
    cairo_line_to(cr, 0.23, -0.23);
    Source(cr, {0.85, 0.1, 0.1, 1});
    cairo_set_line_width(cr, 0.02);
    cairo_stroke(cr);
    // The can.
    cairo_move_to(cr, -0.26, 0.0);
    cairo_line_to(cr, -0.26, 0.38);
    cairo_curve_to(cr, -0.26, 0.46, 0.26, 0.46, 0.26, 0.38);
    cairo_line_to(cr, 0.26, 0.0);
    // Closing draws a straight top edge, which the lid's ellipse, painted later around the same
    // height, covers.
    cairo_close_path(cr);
    LinearSource(cr, -0.26, 0, 0.26, 0, {0.7, 0.1, 0.12, 1}, {0.95, 0.35, 0.3, 1});
    cairo_fill_preserve(cr);
    Source(cr, OUTLINE);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    cairo_rectangle(cr, -0.26, 0.12, 0.52, 0.14);
    Source(cr, {1, 0.9, 0.5, 1});
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, 0.0);
    cairo_scale(cr, 0.26, 0.07);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    FillAndOutline(cr, STEEL, line, -0.07, 0.07);
    cairo_arc(cr, 0, 0, 0.05, 0, 2 * PI);
    Source(cr, {0.2, 0.55, 0.25, 1});
    cairo_fill(cr);
}

void Photo(cairo_t* cr)
{
    double const line = 0.035;
    cairo_save(cr);
    // A negative angle turns counter-clockwise here, by about 7 degrees. Everything up to the
    // restore turns with it, so the coordinates below are those of an upright photo.
    cairo_rotate(cr, -0.12);
    RoundedRect(cr, -0.34, -0.4, 0.68, 0.8, 0.03);
    Source(cr, {0.98, 0.97, 0.93, 1});
    cairo_fill_preserve(cr);
    Source(cr, OUTLINE);
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
    // Leaves a border of 0.06 at the top and sides and of 0.22 at the bottom, as on an instant
    // photo.
    cairo_rectangle(cr, -0.28, -0.34, 0.56, 0.52);
    LinearSource(cr, 0, -0.34, 0, 0.18, {0.55, 0.75, 0.95, 1}, {0.95, 0.9, 0.75, 1});
    cairo_fill(cr);
    cairo_move_to(cr, -0.28, 0.18);
    cairo_line_to(cr, -0.28, 0.02);
    cairo_line_to(cr, -0.1, -0.12);
    cairo_line_to(cr, 0.04, 0.02);
    cairo_line_to(cr, 0.14, -0.06);
    cairo_line_to(cr, 0.28, 0.06);
    cairo_line_to(cr, 0.28, 0.18);
    cairo_close_path(cr);
    Source(cr, {0.3, 0.55, 0.3, 1});
    cairo_fill(cr);
    cairo_arc(cr, 0.16, -0.2, 0.06, 0, 2 * PI);
    Source(cr, {1, 0.85, 0.3, 1});
    cairo_fill(cr);
    cairo_restore(cr);
}

void Magnet(cairo_t* cr)
{
    double const line = 0.04;
    cairo_new_path(cr);
    cairo_arc(cr, 0, -0.02, 0.34, PI, 2 * PI);
    cairo_line_to(cr, 0.34, 0.36);
    cairo_line_to(cr, 0.16, 0.36);
    cairo_line_to(cr, 0.16, -0.02);
    // The inner bend has to run backwards, from right to left over the top, to make one closed U.
    // With cairo_arc the end angle would be raised until it passed the start, and the bend would
    // go round below instead.
    cairo_arc_negative(cr, 0, -0.02, 0.16, 2 * PI, PI);
    cairo_line_to(cr, -0.16, 0.36);
    cairo_line_to(cr, -0.34, 0.36);
    cairo_close_path(cr);
    FillAndOutline(cr, {0.85, 0.12, 0.12, 1}, line, -0.4, 0.4);
    for (double x : {-0.25, 0.25}) {
        // As wide as a leg, 0.16 to 0.34 on the right, and reaching 0.04 below its end, so the
        // leg's own lower edge is hidden.
        cairo_rectangle(cr, x - 0.09, 0.26, 0.18, 0.14);
        FillAndOutline(cr, STEEL, line, 0.26, 0.4);
    }
}

void Watch(cairo_t* cr)
{
    double const line = 0.035;
    RoundedRect(cr, -0.08, -0.48, 0.16, 0.1, 0.02);
    FillAndOutline(cr, GOLD, line, -0.48, -0.38);
    cairo_rectangle(cr, -0.04, -0.4, 0.08, 0.08);
    FillAndOutline(cr, GOLD, line, -0.4, -0.32);
    cairo_save(cr);
    // Turns the side button about 40 degrees to the right around the origin. The turn is undone
    // before the filling, so its gradient still runs straight down like the others, and the case
    // drawn next covers its foot.
    cairo_rotate(cr, 0.7);
    RoundedRect(cr, -0.05, -0.42, 0.1, 0.08, 0.02);
    cairo_restore(cr);
    FillAndOutline(cr, GOLD, line, -0.4, -0.3);
    cairo_arc(cr, 0, 0.06, 0.38, 0, 2 * PI);
    FillAndOutline(cr, GOLD, line, -0.32, 0.44);
    cairo_arc(cr, 0, 0.06, 0.31, 0, 2 * PI);
    RadialSource(cr, -0.08, -0.02, 0.34, {1, 1, 0.97, 1}, {0.9, 0.88, 0.8, 1});
    cairo_fill(cr);
    for (int i = 0; i < 12; ++i) {
        // Angle 0 points up and grows clockwise, hence sine for x and minus cosine for y: i = 3 is
        // a quarter turn and lies at three o'clock. Every third mark starts further in, and so is
        // longer.
        double const angle = i * PI / 6;
        double const inner = i % 3 == 0 ? 0.22 : 0.26;
        cairo_move_to(cr, std::sin(angle) * inner, 0.06 - std::cos(angle) * inner);
        cairo_line_to(cr, std::sin(angle) * 0.29, 0.06 - std::cos(angle) * 0.29);
    }
    Source(cr, OUTLINE);
    cairo_set_line_width(cr, 0.02);
    cairo_stroke(cr);
    // The hand sweeping towards the end of a fast lap.
    cairo_move_to(cr, 0, 0.06);
    cairo_line_to(cr, std::sin(1.1) * 0.24, 0.06 - std::cos(1.1) * 0.24);
    Source(cr, {0.8, 0.1, 0.08, 1});
    cairo_set_line_width(cr, 0.03);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    cairo_arc(cr, 0, 0.06, 0.035, 0, 2 * PI);
    Source(cr, OUTLINE);
    cairo_fill(cr);
    Highlight(cr, -0.16, -0.1, 0.06, 0.09);
}

void StarEmblem(cairo_t* cr) { ShinyStar(cr, 0, 0.02, 0.46, GOLD); }

} // namespace

// Takes the alpha as separate from the colour and divides nothing by it: 0x80FF0000 gives full red
// at an alpha of about 0.5. A premultiplied pixel, as Picture::At returns it, would come out too
// dark where it is partly transparent.
Rgba FromArgb(unsigned argb)
{
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
            ((argb >> 24) & 0xFF) / 255.0};
}

// t = 0 gives a and t = 1 gives b, alpha included. t isn't limited, so values outside 0 to 1 go
// past the two colours.
Rgba Mix(Rgba const& a, Rgba const& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

Rgba Lighter(Rgba const& c, double amount) { return Mix(c, {1, 1, 1, c.a}, amount); }

Rgba Darker(Rgba const& c, double amount) { return Mix(c, {0, 0, 0, c.a}, amount); }

Rgba WithAlpha(Rgba c, double alpha)
{
    c.a = alpha;
    return c;
}

void Source(cairo_t* cr, Rgba const& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

void LinearSource(cairo_t* cr, double x0, double y0, double x1, double y1, Rgba const& from, Rgba const& to)
{
    cairo_pattern_t* const pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, from.r, from.g, from.b, from.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, to.r, to.g, to.b, to.a);
    cairo_set_source(cr, pattern);
    // The context holds a reference of its own to the pattern, so this drops just the one from its
    // creation. Without it each call would leak a pattern.
    cairo_pattern_destroy(pattern);
}

// The inner circle has radius 0, so the blend starts at the very centre; beyond the radius the rim
// colour goes on.
void RadialSource(cairo_t* cr, double cx, double cy, double radius, Rgba const& centre, Rgba const& rim)
{
    cairo_pattern_t* const pattern = cairo_pattern_create_radial(cx, cy, 0, cx, cy, radius);
    cairo_pattern_add_color_stop_rgba(pattern, 0, centre.r, centre.g, centre.b, centre.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, rim.r, rim.g, rim.b, rim.a);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// Corners alternate between the outer and the inner radius, starting straight up: five points make
// ten corners, 36 degrees apart. turn is in radians and clockwise. The path is left for the caller
// to fill or stroke, and what was on it before is dropped.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn)
{
    cairo_new_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double const radius = i % 2 == 0 ? outer : inner;
        double const angle = -PI / 2 + turn + i * PI / points;
        cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

void ShinyStar(cairo_t* cr, double cx, double cy, double radius, Rgba const& metal)
{
    StarPath(cr, cx, cy, radius, radius * 0.45, 5, 0);
    // The light centre sits up and to the left of the middle, so the star seems lit from there.
    RadialSource(cr, cx - radius * 0.3, cy - radius * 0.3, radius * 1.1, Lighter(metal, 0.5), Darker(metal, 0.3));
    cairo_fill_preserve(cr);
    Source(cr, Darker(metal, 0.55));
    // At least a pixel wide, in whatever scale the star is drawn.
    double pixel = 1, unused = 0;
    // Converts one device pixel into the units in use. For a radius of 0.46 the line is normally
    // 0.037 wide; at a scale of 20 a pixel is 0.05 units and wins, at 200 it is 0.005 and doesn't.
    // A mirrored context gives a negative length, hence the absolute value.
    cairo_device_to_user_distance(cr, &pixel, &unused);
    cairo_set_line_width(cr, std::max(std::fabs(pixel), radius * 0.08));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void Rivet(cairo_t* cr, double cx, double cy, double radius)
{
    cairo_arc(cr, cx, cy, radius, 0, 2 * PI);
    RadialSource(cr, cx - radius * 0.35, cy - radius * 0.35, radius * 1.2, {1, 0.93, 0.7, 1}, {0.5, 0.36, 0.12, 1});
    cairo_fill(cr);
}

// Strews thin, slightly wavy lines over the box, darker or lighter than the wood; the caller
// paints the wood itself beforehand.
void WoodGrain(cairo_t* cr, double x, double y, double w, double h, Rgba const& wood, unsigned seed)
{
    Rng rng(seed);
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    // Lines near the edge can wave out of the box, and the clip cuts them off; the restore at the
    // end lifts it. The path must be empty on entry, or its old parts would join the clip.
    cairo_clip(cr);
    cairo_set_line_width(cr, 1);
    // About one line for every 2.5 units of height and two more: a height of 50 gets 22.
    for (int i = 0; i < static_cast<int>(h / 2.5) + 2; ++i) {
        double const line = y + rng.Range(0, h);
        Source(cr, WithAlpha(rng.Unit() < 0.5 ? Darker(wood, 0.3) : Lighter(wood, 0.15), rng.Range(0.25, 0.6)));
        cairo_move_to(cr, x, line);
        cairo_curve_to(cr, x + w * 0.3, line + rng.Range(-2, 2), x + w * 0.6, line + rng.Range(-2, 2), x + w,
                       line + rng.Range(-1.5, 1.5));
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

// Gives the size at which the text fits the width; text that already fits keeps its size. The
// advance grows in step with the size, so at size 40 an advance of 250 for a width of 200 gives
// 32. The context is left at the size tried, not the one returned, so the result still has to be
// set, as CentredText does with the size it is given.
double FittedSize(cairo_t* cr, cairo_font_face_t* font, std::string const& text, double size, double width)
{
    cairo_set_font_face(cr, font);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance > width && extents.x_advance > 0 ? size * width / extents.x_advance : size;
}

// y is the baseline, not the middle of the text.
void CentredText(cairo_t* cr, cairo_font_face_t* font, std::string const& text, double size, double cx, double y,
                 Rgba const& fill, Rgba const& outline, double outlineWidth)
{
    cairo_set_font_face(cr, font);
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_new_path(cr);
    // Centres the ink rather than the advance, taking off the gap before the first glyph: with cx
    // = 100, a width of 60 and a bearing of 2 the text starts at 68 and its ink covers 70 to 130.
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, y);
    cairo_text_path(cr, text.c_str());
    if (outlineWidth > 0) {
        Source(cr, outline);
        cairo_set_line_width(cr, outlineWidth);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The outline goes first and the fill covers its inner half, so the letters keep their
        // weight and half of outlineWidth shows around them.
        cairo_stroke_preserve(cr);
    }
    Source(cr, fill);
    cairo_fill(cr);
}

// Draws the named emblem in a square of side size centred on cx, cy. An unknown name returns false
// with nothing drawn and the context untouched.
bool Emblem(cairo_t* cr, std::string const& kind, double cx, double cy, double size)
{
    static std::map<std::string, std::function<void(cairo_t*)>> const drawings = {
        {"hint", Bulb},   {"thermometer", Thermometer}, {"camera", Camera}, {"can", Can},
        {"photo", Photo}, {"magnet", Magnet},           {"watch", Watch},   {"star", StarEmblem},
    };
    auto const found = drawings.find(kind);
    if (found == drawings.end())
        return false;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Line widths grow with the drawing: 0.04 is 4 units at size 100. The restore also takes back
    // the source, line cap and other settings the drawings change, but not the path, so none
    // should be open when this is called.
    cairo_scale(cr, size, size);
    found->second(cr);
    cairo_restore(cr);
    return true;
}

} // namespace Varnel5Content::Kit
