/*
 * Paints the background things of a room: goods on shelves and tops, props inside containers,
 * things on hooks and along the foot of the back wall. PaintSupport chooses the way by the
 * support's kind, and FillSurface walks from left to right and lets Run paint clutter by its name.
 * Run returns the width used, from which the next place is worked out. Random choices come from
 * the canvas's generator, so adding or removing one draw changes those after it. The const methods
 * still advance m_NextProp and m_NextHanging, so the order of calls decides which prop appears
 * where.
 */
#include "tools/content/ClutterPainter.h"

#include "tools/content/CairoShapes.h"
#include "tools/content/ContentContext.h"
#include "tools/content/RoomCanvas.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace Varnel5Content {

namespace {

using Support = RoomLayout::Support;

constexpr double PI = 3.14159265358979323846;

/// Colours of book spines, boxes, towels and labels: muted, so that the items stay the
/// brightest things on a shelf.
constexpr Rgb PALETTE[] = {{0.62, 0.18, 0.16}, {0.2, 0.32, 0.55}, {0.24, 0.45, 0.28}, {0.78, 0.62, 0.3},
                           {0.45, 0.28, 0.45}, {0.85, 0.82, 0.72}, {0.3, 0.5, 0.55},  {0.7, 0.4, 0.22},
                           {0.5, 0.5, 0.48},   {0.82, 0.55, 0.5}};
constexpr int PALETTE_SIZE = sizeof(PALETTE) / sizeof(PALETTE[0]);
/// Glass tints of jars and bottles.
constexpr Rgb GLASS[] = {{0.35, 0.55, 0.3}, {0.5, 0.32, 0.15}, {0.3, 0.45, 0.65}, {0.75, 0.78, 0.72}};

Rgb Pick(Rng& rng) { return PALETTE[rng.Int(0, PALETTE_SIZE - 1)]; }

double Size(double centimetres, double depth) { return RoomLayout::LongSide(centimetres, depth); }

// Stands books side by side from x and returns the width they take, which is 0 when the first one
// does not fit. With full at 100, a book is 16 to 26 wide and 72 to 100 high.
double Books(RoomCanvas const& canvas, double x, double base, double depth, double tallest, double room)
{
    Rng& rng = canvas.Random();
    cairo_t* const cr = canvas.Cr();
    double const full = std::min(tallest, Size(24, depth));
    int const count = rng.Int(5, 14);
    double used = 0;
    for (int i = 0; i < count; ++i) {
        double const w = rng.Range(0.16, 0.26) * full;
        double const h = full * rng.Range(0.72, 1.0);
        if (used + w > room)
            break;
        Rgb const colour = Pick(rng);
        canvas.Gradient(x + used, base - h, w, h, RoomCanvas::Shade(colour, 1.05), RoomCanvas::Shade(colour, 0.75));
        canvas.Rect(x + used, base - h * 0.82, w, 2, RoomCanvas::Shade(colour, 1.45), 0.8);
        canvas.Rect(x + used, base - h * 0.3, w, 2, RoomCanvas::Shade(colour, 1.45), 0.8);
        canvas.Rect(x + used + w - 1, base - h, 1, h, Rgb{0, 0, 0}, 0.3);
        used += w;
    }
    // The last book of a row leans on the others.
    if (used > 0 && used + full * 0.5 < room && rng.Unit() < 0.6) {
        Rgb const colour = Pick(rng);
        double const w = 0.2 * full;
        cairo_save(cr);
        cairo_translate(cr, x + used, base);
        cairo_rotate(cr, 0.35);
        canvas.Gradient(0, -full, w, full, RoomCanvas::Shade(colour, 1.05), RoomCanvas::Shade(colour, 0.7));
        cairo_restore(cr);
        used += full * 0.42;
    }
    return used;
}

double BookStack(RoomCanvas const& canvas, double x, double base, double depth, double tallest, double room)
{
    Rng& rng = canvas.Random();
    double const w = std::min(room, Size(22, depth));
    double y = base;
    int const count = rng.Int(2, 5);
    // A book is at most 0.16 of w thick and 0.2 is kept free, so the pile stays below tallest:
    // with w at 50 and tallest at 30, the last book starts below 20 and ends below 28.
    for (int i = 0; i < count && base - y + w * 0.2 < tallest; ++i) {
        double const h = w * rng.Range(0.1, 0.16);
        double const shift = rng.Range(-0.06, 0.06) * w;
        Rgb const colour = Pick(rng);
        canvas.Gradient(x + shift, y - h, w, h, RoomCanvas::Shade(colour, 1.1), RoomCanvas::Shade(colour, 0.75));
        canvas.Rect(x + shift + 2, y - h + 1, w - 6, 1, Rgb{0.95, 0.93, 0.85}, 0.8);
        y -= h;
    }
    return w;
}

// A glass value above 0 makes a bottle, otherwise a jar. The width follows from the limited
// height, so a low shelf gives a smaller thing of the same shape: at a height of 50, a bottle is
// 16 wide and a jar 36.
double Jar(RoomCanvas const& canvas, double x, double base, double depth, double tallest, double glass)
{
    Rng& rng = canvas.Random();
    cairo_t* const cr = canvas.Cr();
    double const h = std::min(tallest, Size(glass > 0 ? 28 : 17, depth) * rng.Range(0.85, 1.1));
    bool const bottle = glass > 0;
    double const w = bottle ? h * 0.32 : h * 0.72;
    Rgb const tint = bottle ? GLASS[rng.Int(0, 3)] : Pick(rng);
    if (bottle) {
        double const neck = w * 0.36;
        canvas.Source(tint, 0.85);
        RoundedRect(cr, x, base - h * 0.62, w, h * 0.62, w * 0.25);
        cairo_fill(cr);
        // The neck reaches 0.4 of the height down and the body 0.62 up, so they overlap by 0.02
        // and leave no gap.
        canvas.Rect(x + (w - neck) / 2, base - h, neck, h * 0.4, tint, 0.85);
        canvas.Rect(x + (w - neck) / 2 - 1, base - h, neck + 2, h * 0.06, RoomCanvas::Shade(tint, 0.6));
        canvas.Rect(x + w * 0.15, base - h * 0.45, w * 0.7, h * 0.22, Rgb{0.92, 0.88, 0.78}, 0.9);
    } else {
        canvas.Source(Rgb{0.85, 0.9, 0.9}, 0.55);
        RoundedRect(cr, x, base - h * 0.85, w, h * 0.85, w * 0.12);
        cairo_fill(cr);
        canvas.Source(tint, 0.9);
        RoundedRect(cr, x + 2, base - h * 0.6, w - 4, h * 0.6 - 2, w * 0.1);
        cairo_fill(cr);
        canvas.Rect(x - 1, base - h, w + 2, h * 0.16, RoomCanvas::Shade(Pick(rng), 0.9));
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_rectangle(cr, x + w * 0.18, base - h * 0.78, w * 0.1, h * 0.5);
    cairo_fill(cr);
    return w;
}

double Carton(RoomCanvas const& canvas, double x, double base, double depth, double tallest, double room)
{
    Rng& rng = canvas.Random();
    double const w = std::min(room, Size(rng.Range(18, 34), depth));
    // The height follows the width after the room has limited it, so a box 40 wide is 18 to 36
    // high before tallest caps it.
    double const h = std::min(tallest, w * rng.Range(0.45, 0.9));
    Rgb const colour = rng.Unit() < 0.5 ? Rgb{0.72, 0.56, 0.36} : Pick(rng);
    canvas.Gradient(x, base - h, w, h, RoomCanvas::Shade(colour, 1.05), RoomCanvas::Shade(colour, 0.75));
    canvas.Rect(x, base - h, w, h * 0.14, RoomCanvas::Shade(colour, 1.2));
    canvas.Rect(x + w * 0.2, base - h * 0.6, w * 0.6, h * 0.25, RoomCanvas::Mix(colour, Rgb{1, 1, 1}, 0.55), 0.8);
    return w;
}

double Plates(RoomCanvas const& canvas, double x, double base, double depth, double room)
{
    Rng& rng = canvas.Random();
    cairo_t* const cr = canvas.Cr();
    double const w = std::min(room, Size(22, depth));
    Rgb const colour = rng.Unit() < 0.6 ? Rgb{0.95, 0.95, 0.92} : Pick(rng);
    int const count = rng.Int(3, 7);
    for (int i = 0; i < count; ++i) {
        double const y = base - 3 - i * 3;
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y);
        cairo_scale(cr, w / 2, 3.5);
        cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
        // The unit circle was scaled into a flat ellipse. Cairo's path is not part of the saved
        // state, so it outlives the restore and can be filled afterwards.
        cairo_restore(cr);
        canvas.Source(RoomCanvas::Shade(colour, i % 2 ? 0.85 : 1.0));
        cairo_fill(cr);
    }
    return w;
}

double Papers(RoomCanvas const& canvas, double x, double base, double depth, double room)
{
    Rng& rng = canvas.Random();
    double const w = std::min(room, Size(30, depth));
    int const count = rng.Int(4, 12);
    for (int i = 0; i < count; ++i)
        canvas.Rect(x + rng.Range(-2, 2), base - 2 - i * 1.6, w, 1.8, RoomCanvas::Shade(Rgb{0.95, 0.93, 0.86}, i % 3 ? 1.0 : 0.85));
    canvas.Rect(x + 4, base - 4 - count * 1.6, w * 0.4, 1.5, Rgb{0.2, 0.2, 0.2}, 0.6);
    return w;
}

double Towels(RoomCanvas const& canvas, double x, double base, double depth, double tallest, double room)
{
    Rng& rng = canvas.Random();
    cairo_t* const cr = canvas.Cr();
    double const w = std::min(room, Size(26, depth));
    double y = base;
    int const count = rng.Int(2, 4);
    // A fold is 0.22 of w high while 0.3 is kept free, so the pile stays below tallest.
    for (int i = 0; i < count && base - y + w * 0.3 < tallest; ++i) {
        double const h = w * 0.22;
        Rgb const colour = rng.Unit() < 0.4 ? Rgb{0.95, 0.95, 0.93} : Pick(rng);
        canvas.Source(colour);
        RoundedRect(cr, x, y - h, w, h, h * 0.45);
        cairo_fill(cr);
        canvas.Rect(x + 2, y - h * 0.55, w - 4, 2, RoomCanvas::Shade(colour, 0.7));
        y -= h;
    }
    return w;
}

double Tins(RoomCanvas const& canvas, double x, double base, double depth, double tallest, double room)
{
    Rng& rng = canvas.Random();
    double used = 0;
    int const count = rng.Int(2, 4);
    for (int i = 0; i < count; ++i) {
        double const w = Size(9, depth) * 0.8, h = std::min(tallest, w * rng.Range(1.0, 1.4));
        if (used + w > room)
            break;
        Rgb const colour = Pick(rng);
        canvas.Gradient(x + used, base - h, w, h, RoomCanvas::Shade(colour, 1.1), RoomCanvas::Shade(colour, 0.7));
        canvas.Rect(x + used, base - h, w, 2, Rgb{0.75, 0.75, 0.78});
        canvas.Rect(x + used + 1, base - h * 0.6, w - 2, h * 0.3, Rgb{0.93, 0.9, 0.8}, 0.85);
        used += w + 1;
    }
    return used;
}

} // namespace

ClutterPainter::ClutterPainter(LocationRecipe const& recipe, RoomLayout const& layout, std::vector<Prop> props)
    : m_Recipe(recipe), m_Layout(layout), m_Props(std::move(props))
{
    // Reads m_Props, since the parameter was moved from. The hanging props stay in m_Props too, so
    // they can also stand on a shelf.
    std::copy_if(m_Props.begin(), m_Props.end(), std::back_inserter(m_Hanging), [](Prop const& prop) { return prop.hangs; });
}

// Stands a prop with its left edge at x and its foot on base, and returns its width without the
// tilt. The longer side sets the scale and tallest can only reduce it: a 200 by 100 picture meant
// to be 50 long is 50 by 25, and with tallest at 20 it becomes 40 by 20.
double ClutterPainter::DrawProp(RoomCanvas const& canvas, Prop const& prop, double x, double base, double depth,
                                double tallest, double tilt) const
{
    cairo_t* const cr = canvas.Cr();
    Picture const& picture = *prop.picture;
    double const longest = std::max(picture.Width(), picture.Height());
    double scale = Size(prop.centimetres, depth) / longest;
    scale = std::min(scale, tallest / picture.Height());
    double const w = picture.Width() * scale, h = picture.Height() * scale;
    // Below 8 in either direction nothing is painted, and the 0 tells the caller that no width was
    // used.
    if (w < 8 || h < 8)
        return 0;
    canvas.Shadow(x + w / 2, base - 1, w * 0.45, std::max(2.0, h * 0.06), 0.3);
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, base - h / 2);
    cairo_rotate(cr, tilt);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture.Surface(), -picture.Width() / 2.0, -picture.Height() / 2.0);
    // The filter belongs to the source pattern, so it has to be set after cairo_set_source_surface
    // has made that pattern.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Props sit a little back in the shade, behind whatever is asked for.
    cairo_paint_with_alpha(cr, 1.0);
    cairo_restore(cr);
    return w;
}

// Paints one piece of clutter by its name and returns the width used. An unknown name, or "props"
// without any props, paints nothing and returns 0, so callers must step on by themselves. Plates
// and papers are not limited by tallest, nor props by room.
double ClutterPainter::Run(RoomCanvas const& canvas, std::string const& kind, double x, double base, double depth,
                           double tallest, double room) const
{
    if (kind == "books")
        return canvas.Random().Unit() < 0.75 ? Books(canvas, x, base, depth, tallest, room)
                                             : BookStack(canvas, x, base, depth, tallest, room);
    if (kind == "jars" || kind == "bottles") {
        double used = 0;
        int const count = canvas.Random().Int(1, 3);
        for (int i = 0; i < count && used < room - 20; ++i)
            used += Jar(canvas, x + used, base, depth, tallest, kind == "bottles" ? 1 : 0) + 2;
        return used;
    }
    if (kind == "boxes")
        return Carton(canvas, x, base, depth, tallest, room);
    if (kind == "plates")
        return Plates(canvas, x, base, depth, room);
    if (kind == "papers")
        return Papers(canvas, x, base, depth, room);
    if (kind == "towels")
        return Towels(canvas, x, base, depth, tallest, room);
    if (kind == "tins")
        return Tins(canvas, x, base, depth, tallest, room);
    if (kind == "props" && !m_Props.empty()) {
        // Each prop once before any comes again.
        Prop const& prop = m_Props[m_NextProp++ % m_Props.size()];
        return DrawProp(canvas, prop, x, base, depth, tallest, canvas.Random().Range(-0.15, 0.15));
    }
    return 0;
}

// Walks along the support and puts something in a slot with the chance share, else leaves the slot
// bare. y grows downward, so back minus limit is the height free above the surface; below 12 the
// surface stays empty.
void ClutterPainter::FillSurface(RoomCanvas const& canvas, Support const& support, double share) const
{
    Rng& rng = canvas.Random();
    double const tallest = support.back - support.limit;
    if (tallest < 12 || m_Recipe.clutter.empty())
        return;
    double x = support.left + rng.Range(0, 30);
    while (x < support.right - 16) {
        double const room = std::min(support.right - x, rng.Range(40, 110));
        if (rng.Unit() < share) {
            std::string const& kind = m_Recipe.clutter[static_cast<std::size_t>(
                rng.Int(0, static_cast<int>(m_Recipe.clutter.size()) - 1))];
            double const used = Run(canvas, kind, x, support.back + 1, support.depth, tallest, room);
            // The minimum of 10 keeps the loop moving when Run returns 0. A run that used 45 from
            // x = 100 puts the next start between 149 and 169.
            x += std::max(used, 10.0) + rng.Range(4, 24);
        } else {
            x += room;
        }
    }
}

void ClutterPainter::PaintSupport(RoomCanvas const& canvas, Support const& support) const
{
    Rng& rng = canvas.Random();
    switch (support.kind) {
    case Support::SHELF:
        FillSurface(canvas, support, 0.8);
        break;
    case Support::TOP:
        FillSurface(canvas, support, 0.5);
        break;
    case Support::INSIDE:
        // Containers are never empty: props fill their backs.
        for (double x = support.left; x < support.right - 12 && !m_Props.empty();) {
            double const used =
                Run(canvas, "props", x, support.front + rng.Range(2, 8), support.depth, 60, support.right - x);
            // Stepping by only 0.7 of the width makes neighbours overlap, so a prop 50 wide is
            // followed by one 35 further on. The minimum of 12 moves past a prop that drew
            // nothing.
            x += std::max(used * 0.7, 12.0);
        }
        break;
    case Support::HOOK:
        HangThings(canvas, support);
        break;
    case Support::FLOOR:
        break;
    }
}

// The pegs get towels when the recipe names them or no prop can hang; otherwise the hanging props
// take turns.
void ClutterPainter::HangThings(RoomCanvas const& canvas, Support const& support) const
{
    Rng& rng = canvas.Random();
    cairo_t* const cr = canvas.Cr();
    bool const towels = std::find(m_Recipe.clutter.begin(), m_Recipe.clutter.end(), "towels") != m_Recipe.clutter.end();
    for (double x = support.left + rng.Range(0, 40); x < support.right - 20; x += rng.Range(60, 130)) {
        double const peg = rng.Int(support.back, support.front);
        // Here limit lies below the pegs, unlike in FillSurface, where it lies above the surface:
        // things hang down towards it. Too little room ends the whole row.
        double const room = support.limit - peg;
        if (room < 20)
            break;
        double used = 0;
        if (towels || m_Hanging.empty()) {
            // A towel folded over its peg.
            double const w = Size(30, support.depth) * 0.8, h = std::min(room, w * rng.Range(1.2, 1.8));
            Rgb const colour = rng.Unit() < 0.4 ? Rgb{0.95, 0.95, 0.93} : Pick(rng);
            canvas.Gradient(x, peg, w, h, RoomCanvas::Shade(colour, 1.05), RoomCanvas::Shade(colour, 0.78));
            canvas.Rect(x, peg + h - 8, w, 3, RoomCanvas::Shade(colour, 0.6), 0.7);
            canvas.Rect(x + w * 0.2, peg, w * 0.6, 5, RoomCanvas::Shade(colour, 1.2));
            used = w;
        } else {
            Prop const& prop = m_Hanging[m_NextHanging++ % m_Hanging.size()];
            double const longest = std::max(prop.picture->Width(), prop.picture->Height());
            double const scale = std::min(Size(prop.centimetres, support.depth) / longest, room / prop.picture->Height());
            used = prop.picture->Width() * scale;
            // The loop's own step still runs after this, and the counter has moved on, so the next
            // peg tries the next prop.
            if (used < 8)
                continue;
            canvas.Shadow(x + used / 2 + 3, peg + prop.picture->Height() * scale / 2 + 4, used * 0.45,
                          prop.picture->Height() * scale * 0.45, 0.25);
            cairo_save(cr);
            cairo_translate(cr, x, peg);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, prop.picture->Surface(), 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        // The peg it hangs from.
        cairo_set_source_rgb(cr, 0.35, 0.33, 0.3);
        // Painted after the thing so that its lower 3 units cover the top edge; centred on the
        // width used.
        cairo_rectangle(cr, x + used / 2 - 1.5, peg - 5, 3, 8);
        cairo_fill(cr);
        // Added to the loop's step, so the 60 to 130 is the gap after the thing, not the distance
        // between starts.
        x += used;
    }
}

void ClutterPainter::PaintWallFoot(RoomCanvas const& canvas) const
{
    // A room that names no clutter is kept tidy.
    if (m_Recipe.clutter.empty())
        return;
    Rng& rng = canvas.Random();
    int const base = m_Layout.floorTop + 10;
    double const depth = m_Layout.FloorDepth(base);
    // Starts are at least 90 apart and a carton here is at most 80 wide, so neighbouring cartons
    // do not touch. The widths returned are not needed for the step.
    for (double x = m_Layout.backLeft + rng.Range(0, 60); x < m_Layout.backRight - 30; x += rng.Range(90, 200)) {
        // Without props each place gets a carton.
        if (rng.Unit() < 0.5 && !m_Props.empty())
            Run(canvas, "props", x, base, depth, 90, 60);
        else
            Carton(canvas, x, base, depth * 1.6, 70, 80);
    }
}

} // namespace Varnel5Content
