/*
 * Paints the furniture that items rest on, from shelves and tables to beds and barrels, and
 * records the resting places in the layout. PaintFurniture picks a painter by kind; the painter
 * works out its geometry from the piece's box, draws back to front and, except for the jukebox,
 * ends with or includes AddSupport calls. In many of them the box's top edge is the front edge of
 * the surface, and the visible top lies above it, so the drawn surface and the support's range
 * must be changed together. Foot and Plank serve the painters in common, and the canvas's cairo
 * context is shared by them all.
 */
#include "tools/content/ContentContext.h"
#include "tools/content/RoomCanvas.h"
#include "tools/content/RoomPainter.h"

#include <algorithm>
#include <cmath>

namespace Varnel5Content {

namespace {

using Furniture = LocationRecipe::Furniture;
using Support = RoomLayout::Support;

constexpr double PI = 3.14159265358979323846;
// The height of a shelf's front edge; the bookcase also uses it to work out how much room is left
// between two shelves.
constexpr int SHELF_THICKNESS = 9;
/// How much of a surface's top the camera sees, by kind of furniture.
constexpr int SHELF_TOP = 5;
constexpr int TABLE_TOP = 22;
constexpr int COUNTER_TOP = 16;
/// Tilts of things on shelves and on larger tops.
constexpr double SHELF_TILT = 0.1;
constexpr double TOP_TILT = 0.3;
/// The highest any resting thing may reach: the top of the play area and a little.
constexpr int HIGHEST = 40;

// y grows downwards, so the max picks the lower of the floor's far edge and the box's foot. With
// floorTop 400, a box ending at 450 gives 450 and one ending at 250 gives 400.
int Foot(RoomLayout const& layout, Box const& b) { return std::max(layout.floorTop, b.y + b.height); }

/// A plank seen from a little above: its top face, then its front edge.
void Plank(RoomCanvas const& canvas, double x, double y, double w, int top, int thickness, Rgb const& colour)
{
    // y is the line where top face and front edge meet: the top face extends upwards from it and
    // the edge downwards. Callers pass the same y, or one close to it, as the front of their
    // support.
    canvas.Rect(x, y - top, w, top, RoomCanvas::Shade(colour, 1.18));
    canvas.Gradient(x, y, w, thickness, colour, RoomCanvas::Shade(colour, 0.78));
    // The lit line comes last because the edge's gradient starts on the same row and would cover
    // it.
    canvas.Rect(x, y, w, 1, RoomCanvas::Shade(colour, 1.3));
}

// The box's height is not the shelf's thickness but the free room above it, which limits how tall
// items may be.
void PaintShelf(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    canvas.Rect(b.x + 4, b.y + SHELF_THICKNESS, b.width - 4, 8, Rgb{0, 0, 0}, 0.18);
    Rgb const dark = RoomCanvas::Shade(piece.colour, 0.7);
    // Each bracket is a right-angled triangle 12 wide and 26 high. The offsets 16 and 28 leave the
    // same 16 pixels at both ends, since 28 includes the bracket's own width.
    for (int x : {b.x + 16, b.x + b.width - 28}) {
        canvas.Source(dark);
        cairo_move_to(cr, x, b.y + SHELF_THICKNESS);
        cairo_line_to(cr, x + 12, b.y + SHELF_THICKNESS);
        cairo_line_to(cr, x + 12, b.y + SHELF_THICKNESS + 26);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    Plank(canvas, b.x, b.y, b.width, SHELF_TOP, SHELF_THICKNESS, piece.colour);
    // For y = 200 and height 90 items may reach up to 110; for y = 100 the result would be 10, so
    // HIGHEST holds it at 40.
    context.layout.AddSupport(Support::SHELF, b.x + 2, b.x + b.width - 2, b.y - SHELF_TOP + 2, b.y,
                              std::max(HIGHEST, b.y - b.height), context.recipe.floorTop, SHELF_TILT);
}

// Paints the carcass and its dark inside first, then the shelves from top to bottom, each with its
// own support. A count of zero or less gives four shelves.
void PaintBookcase(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    Box const& b = piece.box;
    int const shelves = piece.count > 0 ? piece.count : 4;
    int const side = 10, plinth = 18;
    canvas.Rect(b.x + 6, b.y + 6, b.width, b.height, Rgb{0, 0, 0}, 0.25);
    canvas.Rect(b.x, b.y, b.width, b.height, piece.colour);
    canvas.Gradient(b.x + side, b.y + side, b.width - 2 * side, b.height - side - plinth,
                    RoomCanvas::Shade(piece.colour, 0.42), RoomCanvas::Shade(piece.colour, 0.6));
    canvas.Grain(b.x, b.y, side, b.height, piece.colour, true);
    canvas.Grain(b.x + b.width - side, b.y, side, b.height, piece.colour, true);
    canvas.Rect(b.x - 4, b.y - 6, b.width + 8, 10, RoomCanvas::Shade(piece.colour, 1.15));
    double const inner = b.height - side - plinth;
    // The inside without top board and plinth is divided evenly: a height of 228 leaves 200, so
    // four shelves lie 50 apart.
    double const spacing = inner / shelves;
    int const foot = Foot(context.layout, b);
    for (int i = 1; i <= shelves; ++i) {
        // The plank is centred on its dividing line. In the example above the first shelf starts
        // at 10 + 50 - 4.5, cut to 55 below the box's top.
        int const y = static_cast<int>(b.y + side + i * spacing - SHELF_THICKNESS / 2.0);
        // The shelf's own shadow on the back panel above the next one.
        canvas.Rect(b.x + side, y + SHELF_THICKNESS, b.width - 2 * side, 7, Rgb{0, 0, 0}, 0.25);
        Plank(canvas, b.x + side, y, b.width - 2 * side, SHELF_TOP, SHELF_THICKNESS, piece.colour);
        // This is 2 pixels below the underside of the shelf above, so tall items do not run into
        // it. The second shelf of the example lies at 105, which gives 66, while the first one
        // ends at 64.
        int const above = static_cast<int>(y - spacing + SHELF_THICKNESS + 2);
        context.layout.AddSupport(Support::SHELF, b.x + side + 2, b.x + b.width - side - 2, y - SHELF_TOP + 2, y,
                                  std::max(HIGHEST, above), foot, SHELF_TILT);
    }
    // The plinth is painted after the shelves because the lowest plank reaches into it: in the
    // example the plank ends at 214 and the plinth starts at 210.
    canvas.Rect(b.x, b.y + b.height - plinth, b.width, plinth, RoomCanvas::Shade(piece.colour, 0.8));
}

// The face gets stripes, panels or plain grain; if both options are set, stripes win. Chrome is
// independent of that choice and goes over the face, and the top comes last so that it covers the
// upper edge.
void PaintCounter(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    canvas.Shadow(b.x + b.width / 2.0, b.y + b.height, b.width * 0.55, 12, 0.35);
    canvas.Gradient(b.x, b.y, b.width, b.height, piece.colour, RoomCanvas::Shade(piece.colour, 0.72));
    if (piece.Has("stripes")) {
        for (double x = b.x; x < b.x + b.width; x += 36)
            canvas.Rect(x, b.y, 18, b.height, RoomCanvas::Shade(piece.accent, 0.95));
    } else if (piece.Has("panels")) {
        // Panels are 56 wide and start every 70 pixels, which leaves 14 between neighbours.
        for (double x = b.x + 10; x + 50 < b.x + b.width; x += 70) {
            cairo_rectangle(cr, x, b.y + 14, 56, b.height - 26);
            canvas.Outline(piece.colour, 2.5);
        }
    } else {
        canvas.Grain(b.x, b.y, b.width, b.height, piece.colour, true);
    }
    if (piece.Has("chrome")) {
        canvas.Gradient(b.x, b.y + 4, b.width, 6, Rgb{0.95, 0.95, 0.97}, Rgb{0.55, 0.56, 0.6});
        canvas.Gradient(b.x, b.y + b.height - 10, b.width, 10, Rgb{0.9, 0.9, 0.92}, Rgb{0.5, 0.5, 0.55});
    }
    canvas.Rect(b.x, b.y + b.height - 6, b.width, 6, RoomCanvas::Shade(piece.colour, 0.5));
    // The accent colours the top unless the stripes already use it; otherwise the top is a lighter
    // shade of the body.
    Rgb const top = piece.hasAccent && !piece.Has("stripes") ? piece.accent : RoomCanvas::Shade(piece.colour, 1.1);
    canvas.Rect(b.x - 6, b.y - COUNTER_TOP, b.width + 12, COUNTER_TOP, RoomCanvas::Shade(top, 1.12));
    canvas.Gradient(b.x - 8, b.y, b.width + 16, 8, top, RoomCanvas::Shade(top, 0.7));
    // Items stand within the drawn top, from 12 above the front edge to 1 above it.
    context.layout.AddSupport(Support::TOP, b.x, b.x + b.width, b.y - COUNTER_TOP + 4, b.y - 1, HIGHEST,
                              Foot(context.layout, b), TOP_TILT);
}

// Serves tables and desks, which differ only in the drawer block. Supports and legs come first,
// then drawers, top and cloth, so each later part hides the joints of the earlier ones.
void PaintTable(RoomPainter::Context const& context, Furniture const& piece, bool drawers)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    int const bottom = b.y + b.height;
    Rgb const dark = RoomCanvas::Shade(piece.colour, 0.72);
    canvas.Shadow(b.x + b.width / 2.0, bottom, b.width / 2.0 + 10, 10, 0.35);
    bool const round = piece.Has("round");
    if (round) {
        // A round table stands on one central pillar with its own small shadow and a foot plate.
        canvas.Rect(b.x + b.width / 2.0 - 6, b.y, 12, b.height, dark);
        canvas.Shadow(b.x + b.width / 2.0, bottom, b.width * 0.25, 5, 0.4);
        canvas.Rect(b.x + b.width / 2.0 - b.width * 0.18, bottom - 6, b.width * 0.36, 6, dark);
    } else {
        for (int x : {b.x + 8, b.x + b.width - 20})
            canvas.Rect(x, b.y, 12, b.height, dark);
        // The far legs, half hidden, for depth.
        for (int x : {b.x + 18, b.x + b.width - 30})
            canvas.Rect(x, b.y, 8, b.height - TABLE_TOP / 2, RoomCanvas::Shade(dark, 0.7));
        canvas.Rect(b.x + 4, b.y, b.width - 8, 16, RoomCanvas::Shade(piece.colour, 0.85));
    }
    if (drawers) {
        // The drawer block takes two fifths of the width, up to 130: a desk 250 wide gets 100, one
        // 400 wide gets 130.
        double const w = std::min(130.0, b.width * 0.4);
        double const x = b.x + b.width - w - 6;
        canvas.Gradient(x, b.y, w, b.height - 4, piece.colour, RoomCanvas::Shade(piece.colour, 0.78));
        for (int i = 0; i < 3; ++i) {
            // Three fronts share the height less 12. With a height of 72 they start 20 apart and
            // are 14 high, and the knob lies 7 below each front's upper edge, in its middle.
            double const y = b.y + 6 + i * (b.height - 12) / 3.0;
            cairo_rectangle(cr, x + 6, y, w - 12, (b.height - 12) / 3.0 - 6);
            canvas.Outline(piece.colour, 2);
            cairo_set_source_rgb(cr, 0.85, 0.75, 0.4);
            cairo_arc(cr, x + w / 2, y + (b.height - 12) / 6.0 - 3, 3, 0, 2 * PI);
            cairo_fill(cr);
        }
    }
    // With a cloth the accent replaces the wood's colour for the top as well as for the hanging
    // folds.
    Rgb const top = piece.Has("cloth") ? piece.accent : piece.colour;
    if (round) {
        // A unit circle under a scale makes the ellipse. Cairo does not keep the path in the saved
        // state, so the path survives the restore, while the scale is gone before anything else is
        // drawn.
        cairo_save(cr);
        cairo_translate(cr, b.x + b.width / 2.0, b.y - TABLE_TOP / 2.0);
        cairo_scale(cr, b.width / 2.0, TABLE_TOP / 2.0 + 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
        cairo_restore(cr);
        canvas.Source(RoomCanvas::Shade(top, 1.1));
        cairo_fill(cr);
        canvas.Rect(b.x, b.y - TABLE_TOP / 2.0, b.width, 6, RoomCanvas::Shade(top, 0.8));
    } else {
        canvas.Rect(b.x, b.y - TABLE_TOP, b.width, TABLE_TOP, RoomCanvas::Shade(top, 1.12));
        canvas.Grain(b.x, b.y - TABLE_TOP, b.width, TABLE_TOP, top, false);
        canvas.Gradient(b.x - 2, b.y, b.width + 4, 10, top, RoomCanvas::Shade(top, 0.75));
    }
    if (piece.Has("cloth")) {
        // The cloth hangs over the front edge in soft folds.
        for (double x = b.x - 4; x < b.x + b.width + 4; x += 16) {
            // Strips are 17 wide but start every 16, so neighbours overlap by a pixel and leave no
            // seam. Since y grows downwards, the arc from 0 to PI is the lower half and rounds off
            // the fold.
            canvas.Gradient(x, b.y, 17, 26, RoomCanvas::Shade(top, 0.95), RoomCanvas::Shade(top, 0.78));
            canvas.Source(RoomCanvas::Shade(top, 0.78));
            cairo_arc(cr, x + 8, b.y + 26, 8, 0, PI);
            cairo_fill(cr);
        }
    }
    // The far limit lies inside the drawn top: 16 above the front edge for a round table, 17 for a
    // straight one.
    int const back = round ? b.y - TABLE_TOP + 6 : b.y - TABLE_TOP + 5;
    context.layout.AddSupport(Support::TOP, b.x + 2, b.x + b.width - 2, back, b.y - 2, HIGHEST,
                              Foot(context.layout, b), TOP_TILT);
}

// Fills the front with either drawers or doors; the glass option is looked at only for doors. The
// top plank overhangs by 4 on each side and carries the support.
void PaintCabinet(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    int const bottom = b.y + b.height;
    Rgb const dark = RoomCanvas::Shade(piece.colour, 0.7);
    canvas.Rect(b.x + 6, b.y + 6, b.width, b.height, Rgb{0, 0, 0}, 0.22);
    canvas.Gradient(b.x, b.y, b.width, b.height, piece.colour, RoomCanvas::Shade(piece.colour, 0.8));
    canvas.Grain(b.x, b.y, b.width, b.height, piece.colour, true);
    if (piece.Has("drawers")) {
        // There is about one row per 36 pixels of height, but at least three: a height of 150
        // gives four rows 33.5 apart, a height of 90 gives three instead of two.
        int const rows = std::max(3, b.height / 36);
        double const h = (b.height - 16.0) / rows;
        for (int i = 0; i < rows; ++i) {
            cairo_rectangle(cr, b.x + 6, b.y + 10 + i * h, b.width - 12, h - 5);
            canvas.Outline(piece.colour, 2);
            for (double x : {b.x + b.width * 0.3, b.x + b.width * 0.7}) {
                cairo_set_source_rgb(cr, 0.85, 0.75, 0.4);
                cairo_rectangle(cr, x - 8, b.y + 10 + i * h + h / 2 - 4, 16, 4);
                cairo_fill(cr);
            }
        }
    } else {
        int const doors = b.width > 140 ? 3 : 2;
        // Margins of 6 at the ends and gaps of 6 between doors are taken off before dividing. A
        // cabinet 162 wide has three doors of 46, starting at 6, 58 and 110 and ending at 156.
        double const doorWidth = (b.width - 12.0 - (doors - 1) * 6.0) / doors;
        for (int i = 0; i < doors; ++i) {
            double const x = b.x + 6 + i * (doorWidth + 6);
            // The pane and its glint go under the door's outline and knob, which are drawn next.
            if (piece.Has("glass")) {
                canvas.Gradient(x + 6, b.y + 20, doorWidth - 12, bottom - b.y - 36, Rgb{0.55, 0.62, 0.62},
                                Rgb{0.35, 0.4, 0.42});
                cairo_set_source_rgba(cr, 1, 1, 1, 0.25);
                cairo_move_to(cr, x + 10, b.y + 24);
                cairo_line_to(cr, x + 22, b.y + 24);
                cairo_line_to(cr, x + 10, b.y + 60);
                cairo_fill(cr);
            }
            canvas.Source(dark);
            cairo_set_line_width(cr, 2);
            cairo_rectangle(cr, x, b.y + 14, doorWidth, bottom - b.y - 24);
            cairo_stroke(cr);
            cairo_set_source_rgb(cr, 0.85, 0.75, 0.4);
            // Doors with an even index have the knob at the right and odd ones at the left, so the
            // first two doors open away from each other.
            cairo_arc(cr, x + (i % 2 ? 8 : doorWidth - 8), b.y + 40, 3.5, 0, 2 * PI);
            cairo_fill(cr);
        }
    }
    Plank(canvas, b.x - 4, b.y, b.width + 8, 12, 10, RoomCanvas::Shade(piece.colour, 1.05));
    context.layout.AddSupport(Support::TOP, b.x, b.x + b.width, b.y - 8, b.y, HIGHEST, Foot(context.layout, b),
                              TOP_TILT);
}

// The box covers the seat's height down to the floor. A stool stays within it apart from its seat,
// while a chair's back rises a further nine tenths of that height above it. The seat is drawn
// last, over the column or the legs.
void PaintSeat(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    Box const& b = piece.box;
    int const bottom = b.y + b.height;
    Rgb const metal{0.55, 0.56, 0.6};
    bool const stool = piece.kind == "stool";
    Rgb const seat = piece.hasAccent ? piece.accent : piece.colour;
    canvas.Shadow(b.x + b.width / 2.0, bottom, b.width * 0.6, 6, 0.35);
    if (stool) {
        canvas.Gradient(b.x + b.width / 2.0 - 4, b.y, 8, b.height, Rgb{0.9, 0.9, 0.92}, metal);
        canvas.Rect(b.x + b.width * 0.2, bottom - 4, b.width * 0.6, 4, metal);
        canvas.Rect(b.x + b.width * 0.25, b.y + b.height * 0.6, b.width * 0.5, 3, metal);
    } else {
        // A chair: its back rises behind the seat.
        double const backTop = b.y - b.height * 0.9;
        canvas.Rect(b.x + 4, backTop, 8, b.y - backTop, RoomCanvas::Shade(piece.colour, 0.8));
        canvas.Rect(b.x + b.width - 12, backTop, 8, b.y - backTop, RoomCanvas::Shade(piece.colour, 0.8));
        // The three rails have fixed sizes and together end 46 below the back's top, so a box at
        // least 52 high keeps them above the seat.
        for (int i = 0; i < 3; ++i)
            canvas.Rect(b.x + 4, backTop + 6 + i * 16, b.width - 8, 8, piece.colour);
        for (int x : {b.x + 4, b.x + b.width - 12})
            canvas.Rect(x, b.y, 8, b.height, RoomCanvas::Shade(piece.colour, 0.7));
    }
    cairo_t* const cr = canvas.Cr();
    // The seat is a flat ellipse from 11 above the box's top to 3 below it. Restoring before the
    // fill removes the scale but keeps the path.
    cairo_save(cr);
    cairo_translate(cr, b.x + b.width / 2.0, b.y - 4);
    cairo_scale(cr, b.width / 2.0, 7);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    canvas.Source(RoomCanvas::Shade(seat, 1.1));
    cairo_fill(cr);
    canvas.Gradient(b.x, b.y - 4, b.width, 8, seat, RoomCanvas::Shade(seat, 0.7));
    // Items rest around the ellipse's middle, 3 to 7 above the box's top.
    context.layout.AddSupport(Support::TOP, b.x + 2, b.x + b.width - 2, b.y - 7, b.y - 3, HIGHEST,
                              Foot(context.layout, b), TOP_TILT);
}

// The back has a fixed height of 60 above the box, and the arms rise 34 above it. Back, seat and
// arms are painted in that order, so the arms overlap the ends of the seat.
void PaintSofa(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    Box const& b = piece.box;
    Rgb const c = piece.colour;
    double const backTop = b.y - 60, arm = 26;
    canvas.Shadow(b.x + b.width / 2.0, b.y + b.height, b.width * 0.55, 10, 0.4);
    canvas.Gradient(b.x + arm / 2, backTop, b.width - arm, b.y - backTop + 4, RoomCanvas::Shade(c, 0.9),
                    RoomCanvas::Shade(c, 0.75));
    // Two seams divide the back into three cushions: for a width of 206 they lie 73 and 133 from
    // the left.
    for (int i = 1; i < 3; ++i)
        canvas.Rect(b.x + arm / 2 + i * (b.width - arm) / 3.0, backTop + 6, 2, b.y - backTop - 6,
                    RoomCanvas::Shade(c, 0.6));
    canvas.Gradient(b.x, b.y - 10, b.width, b.height - 4, RoomCanvas::Shade(c, 1.1), RoomCanvas::Shade(c, 0.7));
    for (double x : {static_cast<double>(b.x) - 4, b.x + b.width - arm + 4})
        canvas.Gradient(x, b.y - 34, arm, b.height + 30, RoomCanvas::Shade(c, 1.05), RoomCanvas::Shade(c, 0.65));
    for (int x : {b.x + 8, b.x + b.width - 16})
        canvas.Rect(x, b.y + b.height - 6, 8, 6, Rgb{0.2, 0.15, 0.1});
    // The support leaves out 26 pixels at each end; the arms reach 22 inwards, so items stay
    // between them.
    context.layout.AddSupport(Support::TOP, b.x + static_cast<int>(arm), b.x + b.width - static_cast<int>(arm),
                              b.y - 12, b.y - 6, HIGHEST, Foot(context.layout, b), TOP_TILT);
}

// Most lengths are fixed numbers of pixels, so a wider box lengthens the blanket and leaves the
// pillow alone. The lying surface is drawn above the box's top, 40 deep, and the box itself shows
// the front side.
void PaintBed(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    int const bottom = b.y + b.height;
    canvas.Shadow(b.x + b.width / 2.0, bottom, b.width * 0.55, 10, 0.4);
    // Headboard at the left, the mattress and blanket seen from a little above.
    canvas.Rect(b.x - 6, b.y - 80, 16, bottom - b.y + 80, RoomCanvas::Shade(piece.colour, 0.8));
    canvas.Gradient(b.x, b.y + 6, b.width, b.height - 10, RoomCanvas::Shade(piece.colour, 0.9),
                    RoomCanvas::Shade(piece.colour, 0.6));
    Rgb const blanket = piece.accent;
    canvas.Rect(b.x + 8, b.y - 40, b.width - 8, 40, Rgb{0.95, 0.95, 0.93});
    canvas.Rect(b.x + 70, b.y - 42, b.width - 70, 44, RoomCanvas::Shade(blanket, 1.1));
    canvas.Gradient(b.x + 70, b.y, b.width - 70, 26, blanket, RoomCanvas::Shade(blanket, 0.75));
    // The stripes run from 42 above the box's top to 26 below it, over both the blanket's upper
    // face and the part that hangs down in front.
    for (double x = b.x + 90; x < b.x + b.width - 10; x += 40)
        canvas.Rect(x, b.y - 42, 4, 68, RoomCanvas::Shade(blanket, 0.85));
    cairo_save(cr);
    // The pillow is 60 wide and centred 40 from the left, so it ends 70 in, exactly where the
    // blanket begins.
    cairo_translate(cr, b.x + 40, b.y - 30);
    cairo_scale(cr, 30, 14);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    cairo_set_source_rgb(cr, 1, 1, 0.97);
    cairo_fill(cr);
    // Items go on the blanket only: the range starts 6 pixels inside its left edge, clear of the
    // pillow. The large tilt lets them lie at quite different angles.
    context.layout.AddSupport(Support::TOP, b.x + 76, b.x + b.width - 4, b.y - 34, b.y - 6, HIGHEST,
                              Foot(context.layout, b), 0.9);
}

// The playing surface rises 56 above the box's top and the wooden rail surrounds it by another 12,
// so the table extends beyond its box at the sides and above. The accent is the cloth and the
// colour the wood.
void PaintPoolTable(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    int const felt = 56, rail = 12;
    canvas.Shadow(b.x + b.width / 2.0, b.y + b.height, b.width * 0.55, 12, 0.45);
    for (int x : {b.x + 10, b.x + b.width - 34})
        canvas.Gradient(x, b.y, 24, b.height, RoomCanvas::Shade(piece.colour, 0.9), RoomCanvas::Shade(piece.colour, 0.5));
    canvas.Gradient(b.x - rail, b.y - felt - rail, b.width + 2 * rail, felt + rail, RoomCanvas::Shade(piece.colour, 1.1),
                    piece.colour);
    canvas.Gradient(b.x, b.y - felt, b.width, felt - 2, RoomCanvas::Shade(piece.accent, 0.85), piece.accent);
    // Three columns and two rows give the six pockets, centred on the edge of the cloth.
    for (double x : {static_cast<double>(b.x), b.x + b.width / 2.0, static_cast<double>(b.x + b.width)}) {
        for (double y : {static_cast<double>(b.y - felt), static_cast<double>(b.y - 2)}) {
            cairo_set_source_rgb(cr, 0.05, 0.05, 0.05);
            cairo_arc(cr, x, y, 6, 0, 2 * PI);
            cairo_fill(cr);
        }
    }
    // The front rail is painted after the pockets, so it covers the lower half of the front ones.
    canvas.Gradient(b.x - rail, b.y - 2, b.width + 2 * rail, 22, piece.colour, RoomCanvas::Shade(piece.colour, 0.6));
    // The support is 42 deep, from 46 to 4 above the box's top, and stays 8 away from the ends,
    // clear of the pockets' radius of 6.
    context.layout.AddSupport(Support::TOP, b.x + 8, b.x + b.width - 8, b.y - felt + 10, b.y - 4, HIGHEST,
                              Foot(context.layout, b), 1.2);
}

// Divides the width evenly and paints the lockers from left to right. An open one offers a shelf
// and a hook rail of its own; the top of the whole row is added once at the end. A count of zero
// or less gives four lockers.
void PaintLockers(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    int const count = piece.count > 0 ? piece.count : 4;
    double const w = static_cast<double>(b.width) / count;
    int const foot = Foot(context.layout, b);
    canvas.Rect(b.x + 6, b.y + 6, b.width, b.height, Rgb{0, 0, 0}, 0.25);
    for (int i = 0; i < count; ++i) {
        double const x = b.x + i * w;
        // With the open option the second locker of each group of three is open: indices 1 and 4
        // in a row of six, and none in a row of one.
        bool const open = piece.Has("open") && i % 3 == 1;
        canvas.Gradient(x, b.y, w, b.height, RoomCanvas::Shade(piece.colour, 1.05), RoomCanvas::Shade(piece.colour, 0.8));
        if (open) {
            // The inside, with a shelf at the top and a hook rail under it.
            canvas.Gradient(x + 4, b.y + 4, w - 8, b.height - 8, Rgb{0.15, 0.16, 0.18}, Rgb{0.3, 0.32, 0.35});
            // The inner shelf lies at a fixed 58 below the top, and the hooks a further 16 to 18
            // down, so an open locker must be clearly taller than that.
            int const shelf = b.y + 58;
            Plank(canvas, x + 4, shelf, w - 8, 4, 5, RoomCanvas::Shade(piece.colour, 0.9));
            context.layout.AddSupport(Support::SHELF, static_cast<int>(x + 5), static_cast<int>(x + w - 5), shelf - 2,
                                      shelf, b.y + 6, foot, SHELF_TILT);
            // The width may be fractional, so the ends are cut to whole pixels. Hanging items may
            // reach down to 8 above the locker's foot.
            context.layout.AddSupport(Support::HOOK, static_cast<int>(x + 8), static_cast<int>(x + w - 8), shelf + 16,
                                      shelf + 18, b.y + b.height - 8, foot, 0.05);
            // The door swung open against the next locker.
            canvas.Gradient(x + w - 2, b.y - 4, w * 0.35, b.height + 8, RoomCanvas::Shade(piece.colour, 0.75),
                            RoomCanvas::Shade(piece.colour, 0.55));
            // An open locker skips the closed door's outline, slits and handle below.
            continue;
        }
        cairo_rectangle(cr, x + 3, b.y + 3, w - 6, b.height - 6);
        canvas.Outline(piece.colour, 2);
        canvas.Source(RoomCanvas::Shade(piece.colour, 0.55));
        // The four slits are collected in one path and filled together, 7 apart and 3 high.
        for (int v = 0; v < 4; ++v)
            cairo_rectangle(cr, x + w * 0.25, b.y + 14 + v * 7, w * 0.5, 3);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 0.8, 0.8, 0.82);
        cairo_rectangle(cr, x + w - 12, b.y + b.height * 0.45, 5, 18);
        cairo_fill(cr);
    }
    // The top plank follows the lockers, so it covers their upper edges along the whole row.
    Plank(canvas, b.x - 2, b.y, b.width + 4, 8, 6, RoomCanvas::Shade(piece.colour, 0.9));
    context.layout.AddSupport(Support::TOP, b.x, b.x + b.width, b.y - 6, b.y, HIGHEST, foot, SHELF_TILT);
}

/// Sloping magazine racks: each tier a ledge with covers leaning back against the rack.
void PaintRack(RoomPainter::Context const& context, Furniture const& piece)
{
    // A tier is finished before the next begins: covers first, then the ledge over their feet,
    // then the support. The covers draw from the shared random stream, so the rack's width and
    // number of tiers influence what is varied after it.
    RoomCanvas const& canvas = context.canvas;
    Rng& rng = canvas.Random();
    Box const& b = piece.box;
    int const tiers = piece.count > 0 ? piece.count : 4;
    double const h = static_cast<double>(b.height) / tiers;
    canvas.Rect(b.x + 5, b.y + 5, b.width, b.height, Rgb{0, 0, 0}, 0.25);
    canvas.Rect(b.x, b.y, b.width, b.height, RoomCanvas::Shade(piece.colour, 0.55));
    int const foot = Foot(context.layout, b);
    for (int i = 0; i < tiers; ++i) {
        double const top = b.y + i * h;
        // The ledge's front is 8 high and ends where the next tier starts. For a height of 320 and
        // four tiers a tier is 80 high and its ledge lies 72 below the tier's top.
        double const ledge = top + h - 8;
        // The step is taken at the end of the body, because it depends on the random width; a new
        // cover starts only while more than 30 pixels are left.
        for (double x = b.x + 6; x + 30 < b.x + b.width - 6;) {
            double const w = rng.Range(34, 48);
            static Rgb const covers[] = {{0.85, 0.2, 0.2}, {0.2, 0.45, 0.8}, {0.95, 0.8, 0.2}, {0.3, 0.65, 0.35},
                                         {0.9, 0.5, 0.7},  {0.95, 0.95, 0.9}, {0.5, 0.3, 0.6}};
            // The bounds must match the table of seven colours; change both together.
            Rgb const cover = covers[rng.Int(0, 6)];
            double const coverTop = top + rng.Range(6, 14);
            canvas.Gradient(x, coverTop, w, ledge - coverTop, RoomCanvas::Shade(cover, 1.05), RoomCanvas::Shade(cover, 0.8));
            canvas.Rect(x + 4, coverTop + 4, w - 8, 6, Rgb{1, 1, 1}, 0.8);
            canvas.Rect(x + 4, coverTop + 14, (w - 8) * rng.Range(0.4, 0.9), (ledge - coverTop) * 0.4,
                        RoomCanvas::Mix(cover, Rgb{1, 1, 1}, 0.45));
            x += w + rng.Range(2, 6);
        }
        Plank(canvas, b.x, static_cast<int>(ledge), b.width, 4, 8, piece.colour);
        // Items may reach up to 4 below the tier's top, so they stay under the ledge above, and
        // not beyond HIGHEST.
        context.layout.AddSupport(Support::SHELF, b.x + 2, b.x + b.width - 2, static_cast<int>(ledge) - 2,
                                  static_cast<int>(ledge), std::max(HIGHEST, static_cast<int>(top + 4)), foot,
                                  SHELF_TILT);
    }
}

// The accent colours the bricks and the colour the mantel. The opening is painted over the
// brickwork, then the glow, the logs and finally the mantel, which carries the support.
void PaintFireplace(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    int const bottom = b.y + b.height;
    canvas.Rect(b.x + 6, b.y + 6, b.width, b.height, Rgb{0, 0, 0}, 0.25);
    canvas.Rect(b.x, b.y, b.width, b.height, piece.accent);
    canvas.Source(RoomCanvas::Shade(piece.accent, 0.75));
    cairo_set_line_width(cr, 2);
    for (int y = b.y, row = 0; y < bottom; y += 18, ++row) {
        cairo_move_to(cr, b.x, y);
        cairo_line_to(cr, b.x + b.width, y);
        // Courses are 18 high with joints every 40; odd rows start 20 further in, so joints do not
        // line up from one course to the next.
        for (int x = b.x + (row % 2) * 20; x < b.x + b.width; x += 40) {
            cairo_move_to(cr, x, y);
            // The last course may be cut off: with a height of 100 it starts at 90, and its joints
            // end at 100 instead of 108.
            cairo_line_to(cr, x, std::min(y + 18, bottom));
        }
    }
    cairo_stroke(cr);
    double const fx = b.x + b.width * 0.2, fw = b.width * 0.6, fy = b.y + b.height * 0.3;
    cairo_move_to(cr, fx, bottom);
    cairo_line_to(cr, fx, fy + fw * 0.2);
    // The curve closes the opening with a low arch. Both control points lie at the same height
    // above the straight sides, so it is symmetrical.
    cairo_curve_to(cr, fx, fy - 6, fx + fw, fy - 6, fx + fw, fy + fw * 0.2);
    cairo_line_to(cr, fx + fw, bottom);
    cairo_close_path(cr);
    cairo_set_source_rgb(cr, 0.08, 0.06, 0.05);
    cairo_fill(cr);
    // Embers and flames.
    cairo_pattern_t* const glow = cairo_pattern_create_radial(fx + fw / 2, bottom - 8, 0, fx + fw / 2, bottom - 8, fw * 0.5);
    // The colour fades from nearly opaque in the middle to fully transparent at the radius. The
    // filled half disc has the same radius, so the glow has no hard rim.
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.8, 0.3, 0.95);
    cairo_pattern_add_color_stop_rgba(glow, 0.5, 0.95, 0.35, 0.1, 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.5, 0.1, 0.0, 0);
    cairo_set_source(cr, glow);
    // From PI to 2 PI is the upper half, as y grows downwards.
    cairo_arc(cr, fx + fw / 2, bottom - 8, fw * 0.5, PI, 2 * PI);
    cairo_fill(cr);
    // Cairo holds its own reference to a pattern that is set as source, so this one can be
    // released here.
    cairo_pattern_destroy(glow);
    for (int i = 0; i < 3; ++i)
        canvas.Rect(fx + 10 + i * (fw - 30) / 2.0, bottom - 14, fw * 0.3, 9, Rgb{0.35, 0.2, 0.1});
    Plank(canvas, b.x - 14, b.y, b.width + 28, 10, 14, piece.colour);
    // The support follows the mantel, which overhangs the box by 14, and stops 2 short of its
    // ends.
    context.layout.AddSupport(Support::SHELF, b.x - 12, b.x + b.width + 12, b.y - 8, b.y, HIGHEST,
                              Foot(context.layout, b), SHELF_TILT);
}

// Adds no support, so nothing is placed on it. The arch is a half circle over the full width; the
// box must therefore be higher than half its width for the straight sides to exist.
void PaintJukebox(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    double const r = b.width / 2.0;
    canvas.Shadow(b.x + r, b.y + b.height, r * 1.1, 8, 0.4);
    cairo_move_to(cr, b.x, b.y + b.height);
    cairo_line_to(cr, b.x, b.y + r);
    cairo_arc(cr, b.x + r, b.y + r, r, PI, 2 * PI);
    cairo_line_to(cr, b.x + b.width, b.y + b.height);
    cairo_close_path(cr);
    canvas.Source(piece.colour);
    cairo_fill(cr);
    // Bands of coloured light round the arch, the record window and the grille.
    static Rgb const bands[] = {{1, 0.85, 0.2}, {1, 0.4, 0.3}, {0.4, 0.8, 1}};
    // The bands are 5 wide and 7 apart, leaving 2 between them: for a radius of 50 they lie at 44,
    // 37 and 30. Each has its own colour and so needs its own stroke.
    for (int i = 0; i < 3; ++i) {
        canvas.Source(bands[i]);
        cairo_set_line_width(cr, 5);
        cairo_arc(cr, b.x + r, b.y + r, r - 6 - i * 7, PI, 2 * PI);
        cairo_stroke(cr);
    }
    canvas.Gradient(b.x + 16, b.y + r, b.width - 32, b.height * 0.22, Rgb{0.75, 0.85, 0.95}, Rgb{0.4, 0.5, 0.6});
    canvas.Source(Rgb{0.25, 0.2, 0.2});
    // The slats start below the record window and stop before the last 14 pixels; they share one
    // path and one fill.
    for (double y = b.y + r + b.height * 0.28; y < b.y + b.height - 14; y += 7)
        cairo_rectangle(cr, b.x + 14, y, b.width - 28, 3);
    cairo_fill(cr);
    for (double x : {b.x + 4.0, b.x + b.width - 12.0})
        canvas.Gradient(x, b.y + r, 8, b.height - r, Rgb{1, 0.6, 0.2}, Rgb{0.9, 0.2, 0.4});
}

// Paints the body and its metal fittings first and the lid last. Without an accent the fittings
// take a fixed brass-like colour.
void PaintTrunk(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    Box const& b = piece.box;
    canvas.Shadow(b.x + b.width / 2.0, b.y + b.height, b.width * 0.55, 8, 0.4);
    canvas.Gradient(b.x, b.y, b.width, b.height, piece.colour, RoomCanvas::Shade(piece.colour, 0.65));
    canvas.Grain(b.x, b.y, b.width, b.height, piece.colour, false);
    Rgb const metal = piece.hasAccent ? piece.accent : Rgb{0.7, 0.6, 0.35};
    // The bands start 10 above the box, but the lid painted later covers them down to 8 below its
    // top, so they show only on the body.
    for (double x : {b.x + 14.0, b.x + b.width - 24.0})
        canvas.Rect(x, b.y - 10, 10, b.height + 10, metal);
    canvas.Rect(b.x, b.y + 14, b.width, 6, RoomCanvas::Shade(metal, 0.8));
    // The lock starts 8 below the box's top, right under the lid's front edge.
    canvas.Rect(b.x + b.width / 2.0 - 9, b.y + 8, 18, 20, metal);
    Plank(canvas, b.x - 3, b.y, b.width + 6, 14, 8, RoomCanvas::Shade(piece.colour, 1.1));
    context.layout.AddSupport(Support::TOP, b.x, b.x + b.width, b.y - 10, b.y - 1, HIGHEST, Foot(context.layout, b),
                              TOP_TILT);
}

/// An ice-cream freezer: a counter whose sloping glass shows the tubs inside.
void PaintFreezer(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    Rng& rng = canvas.Random();
    Box const& b = piece.box;
    canvas.Shadow(b.x + b.width / 2.0, b.y + b.height, b.width * 0.55, 10, 0.35);
    canvas.Gradient(b.x, b.y, b.width, b.height, piece.colour, RoomCanvas::Shade(piece.colour, 0.75));
    // The glass stands 46 above the box, so the freezer's real top, and with it the support, lies
    // well above the piece's y.
    double const glassTop = b.y - 46;
    canvas.Gradient(b.x + 4, glassTop, b.width - 8, 46, Rgb{0.82, 0.92, 0.96}, Rgb{0.62, 0.76, 0.84});
    static Rgb const flavours[] = {{0.98, 0.9, 0.75}, {0.55, 0.3, 0.18}, {1, 0.7, 0.78}, {0.7, 0.9, 0.6},
                                   {1, 0.95, 0.6},    {0.75, 0.6, 0.9}};
    // Tubs are 34 wide and start every 38. Each takes one random draw for its flavour, whose
    // bounds must match the table of six.
    for (double x = b.x + 10; x + 30 < b.x + b.width - 10; x += 38) {
        Rgb const flavour = flavours[rng.Int(0, 5)];
        canvas.Rect(x, b.y - 22, 34, 18, Rgb{0.85, 0.85, 0.88});
        canvas.Rect(x + 2, b.y - 26, 30, 8, flavour);
    }
    cairo_t* const cr = canvas.Cr();
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    // The slanted streaks are painted after the tubs, so the tubs appear to lie behind the glass.
    for (double x = b.x + 20; x < b.x + b.width; x += 120) {
        cairo_move_to(cr, x, glassTop);
        cairo_line_to(cr, x + 30, glassTop);
        cairo_line_to(cr, x + 10, b.y);
        cairo_line_to(cr, x - 20, b.y);
        cairo_fill(cr);
    }
    canvas.Gradient(b.x - 4, b.y - 2, b.width + 8, 10, Rgb{0.95, 0.95, 0.97}, Rgb{0.6, 0.6, 0.65});
    canvas.Rect(b.x - 4, glassTop - 6, b.width + 8, 6, Rgb{0.9, 0.9, 0.92});
    // Items stand on the frame above the glass: for y = 400 the glass starts at 354 and the
    // support runs from 350 to 352.
    context.layout.AddSupport(Support::TOP, b.x, b.x + b.width, static_cast<int>(glassTop) - 4,
                              static_cast<int>(glassTop) - 2, HIGHEST, Foot(context.layout, b), SHELF_TILT);
}

// Fills a bulging outline with a shade that runs across it, then adds two hoops and the lid, which
// carries the support.
void PaintBarrel(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    canvas.Shadow(b.x + b.width / 2.0, b.y + b.height, b.width * 0.6, 7, 0.4);
    cairo_move_to(cr, b.x + 6, b.y);
    // The control points lie 10 outside the ends, but a cubic curve reaches only three quarters of
    // that: the side goes from 6 inside the box to 1.5 outside it at half height.
    cairo_curve_to(cr, b.x - 4, b.y + b.height * 0.35, b.x - 4, b.y + b.height * 0.65, b.x + 6, b.y + b.height);
    cairo_line_to(cr, b.x + b.width - 6, b.y + b.height);
    cairo_curve_to(cr, b.x + b.width + 4, b.y + b.height * 0.65, b.x + b.width + 4, b.y + b.height * 0.35,
                   b.x + b.width - 6, b.y);
    cairo_close_path(cr);
    // The gradient runs from left to right only. Its lightest point at 0.4, left of the middle,
    // makes the body look round.
    cairo_pattern_t* const shade = cairo_pattern_create_linear(b.x, 0, b.x + b.width, 0);
    Rgb const c = piece.colour, lit = RoomCanvas::Shade(c, 1.15), dark = RoomCanvas::Shade(c, 0.6);
    cairo_pattern_add_color_stop_rgb(shade, 0, dark.r, dark.g, dark.b);
    cairo_pattern_add_color_stop_rgb(shade, 0.4, lit.r, lit.g, lit.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, dark.r, dark.g, dark.b);
    cairo_set_source(cr, shade);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
    for (double t : {0.15, 0.85})
        canvas.Rect(b.x - 1, b.y + b.height * t - 3, b.width + 2, 6, Rgb{0.3, 0.3, 0.32});
    cairo_save(cr);
    cairo_translate(cr, b.x + b.width / 2.0, b.y);
    // The lid's half width leaves the same 6 pixels as the body's upper corners, so the two meet.
    // It is 8 high on either side of the box's top, and the support from 4 above to 3 below stays
    // inside it.
    cairo_scale(cr, b.width / 2.0 - 6, 8);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    canvas.Source(RoomCanvas::Shade(c, 1.05));
    cairo_fill(cr);
    context.layout.AddSupport(Support::TOP, b.x + 8, b.x + b.width - 8, b.y - 4, b.y + 3, HIGHEST,
                              Foot(context.layout, b), TOP_TILT);
}

} // namespace

// Desks share the table's painter and chairs the stool's. An unknown kind returns false with
// nothing drawn or added; a new kind needs a branch here before its painter is reached.
bool RoomPainter::PaintFurniture(Context const& context, Furniture const& piece)
{
    std::string const& kind = piece.kind;
    if (kind == "shelf")
        PaintShelf(context, piece);
    else if (kind == "bookcase")
        PaintBookcase(context, piece);
    else if (kind == "counter")
        PaintCounter(context, piece);
    else if (kind == "table" || kind == "desk")
        PaintTable(context, piece, kind == "desk");
    else if (kind == "cabinet")
        PaintCabinet(context, piece);
    else if (kind == "stool" || kind == "chair")
        PaintSeat(context, piece);
    else if (kind == "sofa")
        PaintSofa(context, piece);
    else if (kind == "bed")
        PaintBed(context, piece);
    else if (kind == "pooltable")
        PaintPoolTable(context, piece);
    else if (kind == "lockers")
        PaintLockers(context, piece);
    else if (kind == "rack")
        PaintRack(context, piece);
    else if (kind == "fireplace")
        PaintFireplace(context, piece);
    else if (kind == "jukebox")
        PaintJukebox(context, piece);
    else if (kind == "trunk")
        PaintTrunk(context, piece);
    else if (kind == "freezer")
        PaintFreezer(context, piece);
    else if (kind == "barrel")
        PaintBarrel(context, piece);
    else
        return false;
    return true;
}

} // namespace Varnel5Content
