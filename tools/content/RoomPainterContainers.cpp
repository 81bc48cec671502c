/*
 * Paints open containers, things that hang on the wall and a few standing objects, and records
 * where items can go. PaintContainer picks a painter by kind; the painter derives its geometry
 * from the piece's box, draws back to front on the room's canvas and, where items can rest or
 * hang, calls AddSupport on the layout. An open container is split: its inside goes into the room,
 * its front becomes a separate layout picture whose index the support carries. Cairo state and the
 * random stream are shared, so settings left behind and extra draws affect what is painted later.
 */
#include "tools/content/ContentContext.h"
#include "tools/content/ItemRenderer.h"
#include "tools/content/RoomCanvas.h"
#include "tools/content/RoomPainter.h"

#include <algorithm>
#include <cmath>

namespace Varnel5Content {

namespace {

using Furniture = LocationRecipe::Furniture;
using Support = RoomLayout::Support;

constexpr double PI = 3.14159265358979323846;
/// How far above its front edge the camera sees a container's far rim.
constexpr int RIM = 14;
// Items lying in an open container may tilt far more than hanging ones, which stay almost
// straight.
constexpr double INSIDE_TILT = 0.5;
constexpr double HANG_TILT = 0.06;

// Selects the face that PaintFront draws; BOX also gives the container back flaps and a darker
// rim.
enum class Front { CRATE, BASKET, BOX };

/// The container's front face, in its own picture's coordinates.
void PaintFront(RoomCanvas const& canvas, Front kind, double w, double h, Rgb const& colour)
{
    cairo_t* const cr = canvas.Cr();
    Rng& rng = canvas.Random();
    switch (kind) {
    case Front::CRATE:
        for (int i = 0; i < 3; ++i) {
            // The height below the top 2 pixels is split into three equal planks, less 3 pixels of
            // gap each. With h = 62 the planks start at 2, 22 and 42 and are 17 high.
            double const y = 2 + i * (h - 2) / 3.0;
            canvas.Gradient(0, y, w, (h - 2) / 3.0 - 3, RoomCanvas::Shade(colour, 1.05 - i * 0.08),
                            RoomCanvas::Shade(colour, 0.8 - i * 0.08));
            canvas.Grain(0, y, w, (h - 2) / 3.0 - 3, colour, false);
        }
        // The corner posts come after the planks so that they cover the plank ends.
        for (double x : {0.0, w - 9})
            canvas.Gradient(x, 0, 9, h, RoomCanvas::Shade(colour, 0.9), RoomCanvas::Shade(colour, 0.6));
        canvas.Source(Rgb{0.2, 0.2, 0.2}, 0.8);
        for (double x : {4.5, w - 4.5}) {
            for (double y : {6.0, h - 6}) {
                cairo_arc(cr, x, y, 1.5, 0, 2 * PI);
                cairo_fill(cr);
            }
        }
        break;
    case Front::BASKET:
        canvas.Gradient(0, 0, w, h, RoomCanvas::Shade(colour, 1.1), RoomCanvas::Shade(colour, 0.7));
        cairo_set_line_width(cr, 2);
        for (double y = 3; y < h; y += 6) {
            canvas.Source(RoomCanvas::Shade(colour, 0.65), 0.8);
            // Odd rows start half a pitch further in, which gives the weave its offset. Rows at y
            // = 3, 9 and 15 give 0, 1 and 2 after the division by 6, so they start at x = 0, 6 and
            // 0. A strand spans 9 of the 12 pixels.
            for (double x = (static_cast<int>(y) / 6 % 2) * 6; x < w; x += 12) {
                cairo_move_to(cr, x, y);
                cairo_curve_to(cr, x + 3, y - 2, x + 6, y - 2, x + 9, y);
            }
            cairo_stroke(cr);
        }
        // The rim is painted last, over the first row of the weave.
        canvas.Gradient(0, 0, w, 6, RoomCanvas::Shade(colour, 1.2), RoomCanvas::Shade(colour, 0.85));
        break;
    case Front::BOX:
        // The face starts 4 pixels down, which leaves the top rows to the flap drawn below.
        canvas.Gradient(0, 4, w, h - 4, colour, RoomCanvas::Shade(colour, 0.78));
        canvas.Rect(w * 0.3, 4, w * 0.4, 5, Rgb{0.75, 0.65, 0.45}, 0.7);
        // The front flap folded down and out.
        canvas.Source(RoomCanvas::Shade(colour, 1.08));
        cairo_move_to(cr, 3, 4);
        cairo_line_to(cr, w - 3, 4);
        // This corner takes a number from the shared random stream, so adding or removing a draw
        // here changes everything painted afterwards.
        cairo_line_to(cr, w - 6 + rng.Range(-2, 2), 0);
        cairo_line_to(cr, 6, 0);
        cairo_close_path(cr);
        cairo_fill(cr);
        canvas.Source(Rgb{0.2, 0.15, 0.1}, 0.5);
        cairo_set_line_width(cr, 1);
        cairo_move_to(cr, w * 0.5 - 10, h * 0.55);
        cairo_line_to(cr, w * 0.5 + 10, h * 0.55);
        cairo_move_to(cr, w * 0.5 - 6, h * 0.55 + 5);
        cairo_line_to(cr, w * 0.5 + 6, h * 0.55 + 5);
        cairo_stroke(cr);
        break;
    }
}

/// A container: its inside and far rim go into the room, its front into a piece of the
/// layout that stands in front of what lies in it.
void PaintOpenContainer(RoomPainter::Context const& context, Furniture const& piece, Front kind)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    int const bottom = b.y + b.height;
    canvas.Shadow(b.x + b.width / 2.0, bottom, b.width * 0.58, 7, 0.4);
    Rgb const inside = RoomCanvas::Shade(piece.colour, 0.35);
    // The inside reaches RIM above the box and stops 2 short of its foot: for y = 400 and height
    // 60 it runs from 386 to 458. The inset of 3 at the sides keeps its edges behind the
    // full-width front.
    canvas.Gradient(b.x + 3, b.y - RIM, b.width - 6, b.height + RIM - 2, RoomCanvas::Shade(piece.colour, 0.55), inside);
    canvas.Rect(b.x + 1, b.y - RIM - 3, b.width - 2, 5, RoomCanvas::Shade(piece.colour, kind == Front::BOX ? 0.9 : 1.1));
    if (kind == Front::BOX) {
        // The back flaps stand up behind the opening.
        canvas.Source(RoomCanvas::Shade(piece.colour, 0.85));
        cairo_move_to(cr, b.x + 4, b.y - RIM);
        cairo_line_to(cr, b.x + 10, b.y - RIM - 20);
        cairo_line_to(cr, b.x + b.width - 10, b.y - RIM - 17);
        cairo_line_to(cr, b.x + b.width - 4, b.y - RIM);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    RoomLayout::Piece front;
    front.name = piece.kind;
    // The picture is exactly as large as the box, so PaintFront can draw from 0, 0, and front.x
    // and front.y put it back in its place in the room.
    front.picture = Picture(b.width, b.height);
    cairo_t* const frontCr = cairo_create(front.picture.Surface());
    // The front canvas draws from the room's random stream rather than one of its own.
    RoomCanvas const frontCanvas(frontCr, canvas.Random());
    PaintFront(frontCanvas, kind, b.width, b.height, piece.colour);
    // The context is released and the surface flushed first, so that the alpha pass works on
    // finished pixels.
    cairo_destroy(frontCr);
    cairo_surface_flush(front.picture.Surface());
    front.picture.ClearAlphaBelow(ItemRenderer::FAINT_ALPHA);
    front.x = b.x;
    front.y = b.y;
    front.base = bottom;
    RoomLayout& layout = context.layout;
    // The front is moved from here and must not be used afterwards. The index is taken right after
    // the push, while the front is still the last piece; it holds only as long as no earlier piece
    // is removed or reordered.
    layout.pieces.push_back(std::move(front));
    int const index = static_cast<int>(layout.pieces.size()) - 1;
    // Items stand between 4 pixels below the front's top edge and two fifths of its height, so
    // their lower parts are hidden by the front. For y = 400 and height 60 that is 404 to 424. The
    // index links the support to that front.
    layout.AddSupport(Support::INSIDE, b.x + 4, b.x + b.width - 4, b.y + 4, b.y + b.height * 2 / 5, 40, bottom,
                      INSIDE_TILT, index);
}

// Draws shadow, frame, board and holes in that order, then offers the board to hanging items.
// Hooks start 12 below the top and end 50 above the foot, leaving room for what hangs from the
// lowest; the limit handed over is 6 above the foot. A height of at least 62 keeps the hook range
// in order.
void PaintPegboard(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    canvas.Rect(b.x + 4, b.y + 5, b.width, b.height, Rgb{0, 0, 0}, 0.25);
    canvas.Rect(b.x - 5, b.y - 5, b.width + 10, b.height + 10, RoomCanvas::Shade(piece.colour, 0.6));
    canvas.Rect(b.x, b.y, b.width, b.height, piece.colour);
    canvas.Source(RoomCanvas::Shade(piece.colour, 0.45));
    // Holes sit 14 apart, starting 8 in and stopping before the last 4 pixels: a board 60 wide
    // gets columns at 8, 22, 36 and 50.
    for (double y = b.y + 8; y < b.y + b.height - 4; y += 14) {
        for (double x = b.x + 8; x < b.x + b.width - 4; x += 14) {
            cairo_arc(cr, x, y, 1.6, 0, 2 * PI);
            cairo_fill(cr);
        }
    }
    context.layout.AddSupport(Support::HOOK, b.x + 6, b.x + b.width - 6, b.y + 12, b.y + b.height - 50,
                              b.y + b.height - 6, context.recipe.floorTop, HANG_TILT);
}

// The rail has a fixed height of 12; the box's height says instead how far down hanging items may
// reach. Hooks lie at the rail's lower edge, 10 to 12 below its top.
void PaintHooks(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    Box const& b = piece.box;
    canvas.Rect(b.x + 3, b.y + 4, b.width, 12, Rgb{0, 0, 0}, 0.25);
    canvas.Gradient(b.x, b.y, b.width, 12, RoomCanvas::Shade(piece.colour, 1.1), RoomCanvas::Shade(piece.colour, 0.75));
    canvas.Grain(b.x, b.y, b.width, 12, piece.colour, false);
    context.layout.AddSupport(Support::HOOK, b.x + 4, b.x + b.width - 4, b.y + 10, b.y + 12, b.y + b.height,
                              context.recipe.floorTop, HANG_TILT);
}

// The tyre is a stroke centred at 0.92 r and 0.16 r wide, so its outer edge lies exactly on r:
// with r = 50 it covers 42 to 50, and the metal rim sits at 40. The line width and colour stay
// changed on return, so callers set their own.
void Wheel(RoomCanvas const& canvas, double cx, double cy, double r, bool spokes)
{
    cairo_t* const cr = canvas.Cr();
    cairo_set_source_rgb(cr, 0.12, 0.12, 0.13);
    cairo_set_line_width(cr, r * 0.16);
    cairo_arc(cr, cx, cy, r * 0.92, 0, 2 * PI);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.7, 0.7, 0.74);
    cairo_set_line_width(cr, 1.5);
    cairo_arc(cr, cx, cy, r * 0.8, 0, 2 * PI);
    cairo_stroke(cr);
    if (!spokes)
        return;
    cairo_set_line_width(cr, 0.8);
    // Sixteen steps of PI / 8 make one full turn, gathered into a single path and stroked once.
    for (int i = 0; i < 16; ++i) {
        double const a = i * PI / 8;
        cairo_move_to(cr, cx, cy);
        cairo_line_to(cr, cx + std::cos(a) * r * 0.8, cy + std::sin(a) * r * 0.8);
    }
    cairo_stroke(cr);
    cairo_arc(cr, cx, cy, r * 0.1, 0, 2 * PI);
    cairo_fill(cr);
}

// Places everything by fractions of the box, so the bicycle scales with it; it offers no support.
// With a box of 160 by 100 the radius is 36, the wheel centres lie 36 and 124 from the left, and
// both wheels touch the box's foot.
void PaintBicycle(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    double const r = b.height * 0.36;
    double const rearX = b.x + r, frontX = b.x + b.width - r, axle = b.y + b.height - r;
    canvas.Shadow(b.x + b.width / 2.0, b.y + b.height, b.width * 0.5, 6, 0.35);
    Wheel(canvas, rearX, axle, r, true);
    Wheel(canvas, frontX, axle, r, true);
    double const crankX = b.x + b.width * 0.45, seatX = b.x + b.width * 0.38, seatY = b.y + b.height * 0.2;
    double const headX = frontX - r * 0.35, headY = b.y + b.height * 0.22;
    canvas.Source(piece.colour);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // One path holds the closed rear triangle, the open front part that shares its seat corner,
    // and the fork; a single stroke then paints them in one colour.
    cairo_move_to(cr, rearX, axle);
    cairo_line_to(cr, crankX, axle);
    cairo_line_to(cr, seatX, seatY + 8);
    cairo_close_path(cr);
    cairo_move_to(cr, crankX, axle);
    cairo_line_to(cr, headX, headY + 10);
    cairo_line_to(cr, seatX, seatY + 8);
    cairo_move_to(cr, headX, headY);
    cairo_line_to(cr, frontX, axle);
    cairo_stroke(cr);
    cairo_set_source_rgb(cr, 0.15, 0.12, 0.1);
    cairo_set_line_width(cr, 7);
    cairo_move_to(cr, seatX - 12, seatY);
    cairo_line_to(cr, seatX + 10, seatY);
    cairo_move_to(cr, headX - 6, headY - 4);
    cairo_line_to(cr, headX + 12, headY - 8);
    cairo_stroke(cr);
    // The cap belongs to the shared cairo context. Without this reset to cairo's default, later
    // strokes in the room would get round ends.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
}

void PaintTyres(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    int const count = piece.count > 0 ? piece.count : 3;
    // The radius is limited by height and by width, so the tyres fit side by side. For a box of
    // 300 by 80 and three tyres it is min(40, 50) = 40, with centres at 40, 150 and 260.
    double const r = std::min(b.height / 2.0, b.width / (2.0 * count));
    for (int i = 0; i < count; ++i) {
        // The max keeps the divisor at 1 for a single tyre, which then sits at the left end.
        double const cx = b.x + r + i * (b.width - 2 * r) / std::max(1, count - 1), cy = b.y + r;
        canvas.Shadow(cx + 4, cy + 5, r, r, 0.25);
        canvas.Rect(cx - 3, b.y - 6, 6, 14, Rgb{0.3, 0.3, 0.3});
        Wheel(canvas, cx, cy, r, i % 2 == 0);
        cairo_set_source_rgb(cr, 0.25, 0.25, 0.27);
        cairo_set_line_width(cr, 2);
        cairo_arc(cr, cx, cy, r * 0.98, 0, 2 * PI);
        cairo_stroke(cr);
    }
}

// Builds the chair from the floor up and then the back, seat and arms, so that nearer parts cover
// farther ones. The seat line lies at half the box's height, while the headrest rises 24 above the
// box.
void PaintBarberChair(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    double const cx = b.x + b.width / 2.0;
    int const bottom = b.y + b.height;
    Rgb const chrome{0.8, 0.8, 0.84};
    canvas.Shadow(cx, bottom, b.width * 0.5, 8, 0.4);
    canvas.Gradient(cx - b.width * 0.3, bottom - 10, b.width * 0.6, 10, chrome, RoomCanvas::Shade(chrome, 0.6));
    canvas.Gradient(cx - 7, b.y + b.height * 0.55, 14, b.height * 0.45, chrome, RoomCanvas::Shade(chrome, 0.6));
    double const seat = b.y + b.height * 0.5;
    // Back, seat and arms in buttoned leather.
    canvas.Gradient(b.x + b.width * 0.12, b.y, b.width * 0.76, seat - b.y, RoomCanvas::Shade(piece.colour, 1.05),
                    RoomCanvas::Shade(piece.colour, 0.75));
    canvas.Gradient(b.x + b.width * 0.25, b.y - 24, b.width * 0.5, 22, RoomCanvas::Shade(piece.colour, 1.1),
                    RoomCanvas::Shade(piece.colour, 0.8));
    canvas.Gradient(b.x, seat - 8, b.width, 30, RoomCanvas::Shade(piece.colour, 1.1), RoomCanvas::Shade(piece.colour, 0.65));
    for (double x : {static_cast<double>(b.x), b.x + b.width - 14.0})
        canvas.Gradient(x, seat - 40, 14, 36, chrome, RoomCanvas::Shade(chrome, 0.7));
    canvas.Source(RoomCanvas::Shade(piece.colour, 0.6));
    for (double y = b.y + 14; y < seat - 10; y += 18) {
        for (double x = b.x + b.width * 0.25; x < b.x + b.width * 0.8; x += 20) {
            cairo_arc(cr, x, y, 2, 0, 2 * PI);
            cairo_fill(cr);
        }
    }
    canvas.Gradient(cx - b.width * 0.2, seat + 22, b.width * 0.4, 8, chrome, RoomCanvas::Shade(chrome, 0.6));
    // The inset of 16 keeps items clear of the arms, which are 14 wide. For y = 200 and height 160
    // the seat line is 280 and items rest between 272 and 276.
    context.layout.AddSupport(Support::TOP, b.x + 16, b.x + b.width - 16, static_cast<int>(seat) - 8,
                              static_cast<int>(seat) - 4, 40, bottom, 0.5);
}

} // namespace

// Compares the kind exactly. For an unknown kind it returns false before anything is drawn or
// added to the layout, so the caller can offer the piece to another painter.
bool RoomPainter::PaintContainer(Context const& context, Furniture const& piece)
{
    std::string const& kind = piece.kind;
    if (kind == "crate")
        PaintOpenContainer(context, piece, Front::CRATE);
    else if (kind == "basket")
        PaintOpenContainer(context, piece, Front::BASKET);
    else if (kind == "box")
        PaintOpenContainer(context, piece, Front::BOX);
    else if (kind == "pegboard")
        PaintPegboard(context, piece);
    else if (kind == "hooks")
        PaintHooks(context, piece);
    else if (kind == "bicycle")
        PaintBicycle(context, piece);
    else if (kind == "tyres")
        PaintTyres(context, piece);
    else if (kind == "barberchair")
        PaintBarberChair(context, piece);
    else
        return false;
    return true;
}

} // namespace Varnel5Content
