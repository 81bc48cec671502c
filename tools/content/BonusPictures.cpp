/*
 * Paints whole pictures with cairo: a furnished room, a landscape, jigsaw pieces and their places,
 * frames and boards, and shapes made from another picture. Each painter makes a Picture of the
 * final size, draws on it from back to front, then releases the context and flushes the surface
 * before returning it, so later layers cover earlier ones and the order of calls matters. The
 * jigsaw fixes its cut once, from a seed, and draws pieces and places from that same cut so that
 * they match. Small helpers for scaling, masking and fitting serve the larger painters.
 */
#include "tools/content/BonusPictures.h"

#include "tools/content/CairoShapes.h"
#include "tools/content/ContentContext.h"

#include <algorithm>
#include <cmath>

namespace Varnel5Content::BonusPictures {

namespace {

using namespace Kit;

double const PI = 3.14159265358979323846;
Rgba const CREAM{0.98, 0.94, 0.83, 1};
Rgba const GOLD{0.88, 0.70, 0.30, 1};
Rgba const CHALK{0.95, 0.95, 0.90, 1};

/// Paints a picture with its top-left corner at (x, y), scaled by `scale`.
void Paint(cairo_t* cr, Picture const& picture, double x, double y, double scale = 1, double alpha = 1)
{
    // Saving and restoring keeps the shift and scale from the caller's later drawing. The paint is
    // bounded only by the caller's clip, which is how a jigsaw piece gets its outline.
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    cairo_set_source_surface(cr, picture.Surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

/// The picture's shape filled with one colour at (x, y).
void Shape(cairo_t* cr, Picture const& picture, double x, double y, Rgba const& colour)
{
    // Only the picture's alpha counts here, as a mask; its own colours are ignored. The caller's
    // operator applies too, and Silhouette depends on that.
    Source(cr, colour);
    cairo_mask_surface(cr, picture.Surface(), x, y);
}

/// A picture fitted into a box of side `side` around (cx, cy).
void PaintFitted(cairo_t* cr, Picture const& picture, double cx, double cy, double side)
{
    // The longer side decides the scale, so proportions hold: a 200 by 100 picture in a box of
    // side 50 is scaled by 0.25 to 50 by 25, with 12.5 free above and below.
    double const scale = side / std::max(picture.Width(), picture.Height());
    Paint(cr, picture, cx - picture.Width() * scale / 2, cy - picture.Height() * scale / 2, scale);
}

// Draws shadow, wood and mount in that order. A null `art` leaves an empty frame showing the mount
// alone.
void WallFrame(cairo_t* cr, double x, double y, double w, double h, Rgba const& wood, Picture const* art,
               Rgba const& back)
{
    RoundedRect(cr, x + 3, y + 4, w, h, 3);
    Source(cr, {0, 0, 0, 0.25});
    cairo_fill(cr);
    RoundedRect(cr, x, y, w, h, 3);
    LinearSource(cr, x, y, x + w, y + h, Lighter(wood, 0.3), Darker(wood, 0.3));
    cairo_fill(cr);
    cairo_rectangle(cr, x + 8, y + 8, w - 16, h - 16);
    LinearSource(cr, 0, y, 0, y + h, Lighter(back, 0.5), Lighter(back, 0.2));
    cairo_fill(cr);
    // Taking 26 off the shorter side keeps the art clear of the 8-pixel wood: a frame of 130 by
    // 120 gives a box of side 94, which starts 13 pixels inside the top edge and so 5 inside the
    // mount.
    if (art)
        PaintFitted(cr, *art, x + w / 2, y + h / 2, std::min(w, h) - 26);
}

// Expects the wall and floor to be painted already, since its shadow is translucent. Everything is
// placed relative to the CABINET_ constants except the shelves, whose heights in SHELF_TOPS are in
// screen coordinates.
void Cabinet(cairo_t* cr, Look const& look, std::string const& name, cairo_font_face_t* titleFont)
{
    Rgba const wood = look.wainscot;
    double const x = CABINET_X, y = CABINET_Y, w = CABINET_W, h = CABINET_H;
    cairo_rectangle(cr, x + 6, y + 8, w, h);
    Source(cr, {0, 0, 0, 0.3});
    cairo_fill(cr);
    cairo_rectangle(cr, x, y, w, h);
    LinearSource(cr, x, 0, x + w, 0, Lighter(wood, 0.15), Darker(wood, 0.2));
    cairo_fill(cr);
    WoodGrain(cr, x, y, w, h, wood, 41);
    // The back panel, lit from the top.
    cairo_rectangle(cr, x + 12, y + 38, w - 24, h - 50);
    LinearSource(cr, 0, y + 38, 0, y + h, Darker(look.wall, 0.25), Darker(look.wall, 0.5));
    cairo_fill(cr);
    // Each value is the upper edge of a board 10 pixels thick. The shadow begins at its underside,
    // so it falls on the back panel and not on the board.
    for (int top : SHELF_TOPS) {
        cairo_rectangle(cr, x + 12, top + 10, w - 24, 14);
        Source(cr, {0, 0, 0, 0.22});
        cairo_fill(cr);
        cairo_rectangle(cr, x + 6, top, w - 12, 10);
        LinearSource(cr, 0, top, 0, top + 10, Lighter(wood, 0.35), Darker(wood, 0.25));
        cairo_fill(cr);
    }
    // The crown with the room's name on a plate.
    cairo_rectangle(cr, x - 8, y - 4, w + 16, 34);
    LinearSource(cr, 0, y - 4, 0, y + 30, Lighter(wood, 0.3), Darker(wood, 0.3));
    cairo_fill(cr);
    RoundedRect(cr, x + w / 2 - 120, y + 1, 240, 25, 8);
    LinearSource(cr, 0, y, 0, y + 26, Lighter(GOLD, 0.3), Darker(GOLD, 0.2));
    cairo_fill_preserve(cr);
    Source(cr, Darker(GOLD, 0.5));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // Without a font the plate stays blank. The name is fitted to 220 of the plate's 240 pixels,
    // which leaves a margin at both ends.
    if (titleFont) {
        double const size = FittedSize(cr, titleFont, name, 22, 220);
        CentredText(cr, titleFont, name, size, x + w / 2, y + 21, Darker(wood, 0.5), {0, 0, 0, 0}, 0);
    }
}

} // namespace

// Builds the scene in layers: wall, wainscot, floor, rug, wall frames, cabinet, shading. `decor`
// fills the frames in order; a short list or a null entry leaves a frame empty, and entries after
// the fourth are ignored.
Picture Room(Look const& look, std::string const& name, cairo_font_face_t* titleFont,
             std::vector<Picture const*> const& decor)
{
    Picture room(SCREEN_WIDTH, SCREEN_HEIGHT);
    cairo_t* const cr = cairo_create(room.Surface());
    // The wall runs down to 400, the wainscot to 480 and the floor from there to the bottom. The
    // rug and the frames below use fixed coordinates chosen to suit these bands, so they have to
    // move together.
    double const w = SCREEN_WIDTH, h = SCREEN_HEIGHT, wainscotTop = 400, floorTop = 480;
    LinearSource(cr, 0, 0, 0, wainscotTop, Lighter(look.wall, 0.2), Darker(look.wall, 0.1));
    cairo_paint(cr);
    for (double x = 0; x < w; x += 40) {
        cairo_rectangle(cr, x, 0, 14, wainscotTop);
        Source(cr, WithAlpha(Lighter(look.wall, 0.35), 0.35));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, wainscotTop, w, floorTop - wainscotTop);
    LinearSource(cr, 0, wainscotTop, 0, floorTop, Lighter(look.wainscot, 0.1), Darker(look.wainscot, 0.2));
    cairo_fill(cr);
    for (double x = 10; x < w; x += 100) {
        RoundedRect(cr, x, wainscotTop + 14, 80, floorTop - wainscotTop - 26, 4);
        Source(cr, WithAlpha(Darker(look.wainscot, 0.4), 0.6));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // The rail spans 394 to 402 and so covers the joint between wall and wainscot at 400; it has
    // to come after both.
    cairo_rectangle(cr, 0, wainscotTop - 6, w, 8);
    Source(cr, Lighter(look.wainscot, 0.3));
    cairo_fill(cr);
    cairo_rectangle(cr, 0, floorTop, w, h - floorTop);
    LinearSource(cr, 0, floorTop, 0, h, Darker(look.floor, 0.15), Lighter(look.floor, 0.1));
    cairo_fill(cr);
    WoodGrain(cr, 0, floorTop, w, h - floorTop, look.floor, 7);
    for (double y = floorTop; y < h; y += 24) {
        cairo_rectangle(cr, 0, y, w, 1.5);
        Source(cr, WithAlpha(Darker(look.floor, 0.5), 0.5));
        cairo_fill(cr);
    }
    // A rug in the accent colour under the cabinet.
    cairo_save(cr);
    // A unit circle under this scale becomes an ellipse 660 by 96, from y 492 to 588. Restoring
    // before the fill undoes the scale but keeps the path, which cairo doesn't count as part of
    // the saved state.
    cairo_translate(cr, w / 2, 540);
    cairo_scale(cr, 330, 48);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    Source(cr, WithAlpha(look.accent, 0.55));
    cairo_fill(cr);
    // Each entry is x, y, width and height, in the order upper left, upper right, lower left,
    // lower right. The lower pair ends at y 340, above the rail.
    static const double frames[][4] = {
        {30, 70, 130, 120}, {640, 70, 130, 120}, {45, 230, 100, 110}, {655, 230, 100, 110}};
    for (std::size_t i = 0; i < 4; ++i) {
        Picture const* const art = i < decor.size() ? decor[i] : nullptr;
        WallFrame(cr, frames[i][0], frames[i][1], frames[i][2], frames[i][3], Darker(look.wainscot, 0.1), art,
                  look.accent);
    }
    Cabinet(cr, look, name, titleFont);
    // Light from above, fading into the corners.
    cairo_rectangle(cr, 0, 0, w, h);
    // The shading goes last so that it darkens walls, frames and cabinet alike; anything painted
    // after it would look lit from elsewhere.
    RadialSource(cr, w / 2, h * 0.35, w * 0.75, {1, 1, 1, 0}, {0, 0, 0, 0.35});
    cairo_fill(cr);
    cairo_destroy(cr);
    // Flushing finishes any pending drawing, so that code reading the pixels directly sees the
    // complete picture.
    cairo_surface_flush(room.Surface());
    return room;
}

// The first subject is the large one in the middle, the second a small one at the left. Missing or
// null subjects are skipped and further ones ignored, so an empty list gives a bare landscape.
Picture Scenery(int width, int height, Rgba const& skyTop, Rgba const& skyBottom, Rgba const& ground,
                std::vector<Picture const*> const& subjects)
{
    Picture picture(width, height);
    cairo_t* const cr = cairo_create(picture.Surface());
    double const w = width, h = height, horizon = h * 0.68;
    LinearSource(cr, 0, 0, 0, horizon, skyTop, skyBottom);
    cairo_paint(cr);
    cairo_arc(cr, w * 0.84, h * 0.2, h * 0.11, 0, 2 * PI);
    RadialSource(cr, w * 0.84, h * 0.2, h * 0.2, {1, 0.95, 0.6, 1}, {1, 0.75, 0.2, 1});
    cairo_fill(cr);
    for (int i = 0; i < 3; ++i) {
        // The three puffs form one path filled once. Filled separately, their overlaps would show
        // as brighter patches, because the white is translucent.
        double const cx = w * (0.12 + 0.3 * i), cy = h * (0.14 + 0.05 * (i % 2));
        for (int puff = 0; puff < 3; ++puff)
            cairo_arc(cr, cx + puff * 14 - 14, cy + (puff == 1 ? -6 : 0), 12 + (puff == 1) * 4, 0, 2 * PI);
        Source(cr, {1, 1, 1, 0.85});
        cairo_fill(cr);
    }
    cairo_move_to(cr, 0, horizon);
    cairo_curve_to(cr, w * 0.3, horizon - 22, w * 0.6, horizon + 16, w, horizon - 10);
    cairo_line_to(cr, w, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    LinearSource(cr, 0, horizon - 20, 0, h, Lighter(ground, 0.2), Darker(ground, 0.25));
    cairo_fill(cr);
    // Both subjects' boxes end at 0.91 of the height (0.52 + 0.39 and 0.74 + 0.17), so pictures
    // that fill their boxes stand on one ground line. A wide picture is centred in its box and
    // ends higher.
    if (!subjects.empty() && subjects[0])
        PaintFitted(cr, *subjects[0], w * 0.42, h * 0.52, h * 0.78);
    if (subjects.size() > 1 && subjects[1])
        PaintFitted(cr, *subjects[1], w * 0.15, h * 0.74, h * 0.34);
    cairo_destroy(cr);
    cairo_surface_flush(picture.Surface());
    return picture;
}

// The margin is a fifth of the shorter cell side, rounded down: cells of 100 by 80 give 16. It
// sizes the tabs and also the space kept around a cell for them.
Jigsaw::Jigsaw(int columns, int rows, int cellWidth, int cellHeight, unsigned seed)
    : m_Columns(columns), m_Rows(rows), m_CellWidth(cellWidth), m_CellHeight(cellHeight),
      m_Margin(std::min(cellWidth, cellHeight) / 5)
{
    // The same seed and grid give the same cut. All the lower edges draw their signs before the
    // right ones, so changing this order would change every puzzle. A sign is 1 or -1; entries on
    // the outer border are filled but not read.
    Rng rng(seed);
    m_Below.resize(static_cast<std::size_t>(columns * rows));
    m_Right.resize(static_cast<std::size_t>(columns * rows));
    for (int& sign : m_Below)
        sign = rng.Unit() < 0.5 ? -1 : 1;
    for (int& sign : m_Right)
        sign = rng.Unit() < 0.5 ? -1 : 1;
}

// Adds one side to the current path, ending at (x1, y1). The normal belongs to the edge's
// orientation, not to the direction of walking, and `sign` picks the side the tab bulges to; 0
// gives a straight outer edge.
void Jigsaw::Edge(cairo_t* cr, double x0, double y0, double x1, double y1, double nx, double ny, int sign) const
{
    if (sign == 0) {
        cairo_line_to(cr, x1, y1);
        return;
    }
    double const length = std::hypot(x1 - x0, y1 - y0);
    double const ux = (x1 - x0) / length, uy = (y1 - y0) / length;
    // A curve with both control points at `reach` rises to three quarters of it, so the tab stays
    // inside the margin: with a margin of 16, reach is 20 and the peak 15. A factor above about
    // 1.33 would let tabs be cut off by the piece's canvas.
    double const neck = m_Margin * 0.55, reach = m_Margin * 1.25;
    double const ax = x0 + ux * (length / 2 - neck), ay = y0 + uy * (length / 2 - neck);
    double const bx = x0 + ux * (length / 2 + neck), by = y0 + uy * (length / 2 + neck);
    double const dx = nx * sign * reach, dy = ny * sign * reach;
    // The same points whichever way the edge is walked: neighbours share one curve.
    cairo_line_to(cr, ax, ay);
    // The control points lie further apart than the neck, which makes the knob slightly wider than
    // its opening.
    cairo_curve_to(cr, ax + dx - ux * neck * 1.1, ay + dy - uy * neck * 1.1, bx + dx + ux * neck * 1.1,
                   by + dy + uy * neck * 1.1, bx, by);
    cairo_line_to(cr, x1, y1);
}

// Replaces the current path with the outline of one cell, clockwise from its top-left corner at
// (x, y). Tabs may reach past the cell by up to the margin, so callers leave that much room.
void Jigsaw::Path(cairo_t* cr, int column, int row, double x, double y) const
{
    auto const at = [this](int c, int r) { return static_cast<std::size_t>(r * m_Columns + c); };
    double const w = m_CellWidth, h = m_CellHeight;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    // Top and left edges read the sign stored by the neighbour above or to the left, so both
    // pieces follow one cut. In a grid 3 wide, cell (1, 1) takes its top from m_Below[1] and its
    // bottom from m_Below[4]; a sign of 1 gives the upper piece a tab and the lower one a hollow.
    Edge(cr, x, y, x + w, y, 0, 1, row > 0 ? m_Below[at(column, row - 1)] : 0);
    Edge(cr, x + w, y, x + w, y + h, 1, 0, column + 1 < m_Columns ? m_Right[at(column, row)] : 0);
    Edge(cr, x + w, y + h, x, y + h, 0, 1, row + 1 < m_Rows ? m_Below[at(column, row)] : 0);
    Edge(cr, x, y + h, x, y, 1, 0, column > 0 ? m_Right[at(column - 1, row)] : 0);
    cairo_close_path(cr);
}

Picture Jigsaw::Piece(Picture const& picture, int column, int row) const
{
    Picture piece(PieceWidth(), PieceHeight());
    cairo_t* const cr = cairo_create(piece.Surface());
    Path(cr, column, row, m_Margin, m_Margin);
    cairo_save(cr);
    // The clip trims the picture to the cut and also hides the outer part of the bevel lines
    // below, so nothing is drawn beyond the piece's shape.
    cairo_clip_preserve(cr);
    // The shift puts the picture's point (PieceX, PieceY) on the canvas corner, while the cell
    // starts a margin further in.
    Paint(cr, picture, -PieceX(column), -PieceY(row));
    // A bevel: light on the top-left of the cut, dark on the bottom-right.
    cairo_set_line_width(cr, 3);
    cairo_save(cr);
    // Moved by one pixel, the 3-pixel light line shows 2.5 pixels inside a straight left or top
    // edge, but only 0.5 inside a right or bottom one.
    cairo_translate(cr, 1, 1);
    Path(cr, column, row, m_Margin, m_Margin);
    cairo_restore(cr);
    Source(cr, {1, 1, 1, 0.45});
    cairo_stroke(cr);
    // The dark line follows the unshifted cut all round, and the clip leaves its inner 0.75
    // pixels. On the right and bottom it covers what remains of the light.
    Path(cr, column, row, m_Margin, m_Margin);
    Source(cr, {0, 0, 0, 0.45});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_restore(cr);
    cairo_destroy(cr);
    cairo_surface_flush(piece.Surface());
    return piece;
}

// The canvas is larger than a piece's by SPOT_RIM on each side, room for the dashed line that
// straddles the cut. To line up with its piece, a spot is placed SPOT_RIM further left and up.
Picture Jigsaw::Spot(int column, int row) const
{
    Picture spot(PieceWidth() + 2 * SPOT_RIM, PieceHeight() + 2 * SPOT_RIM);
    cairo_t* const cr = cairo_create(spot.Surface());
    Path(cr, column, row, m_Margin + SPOT_RIM, m_Margin + SPOT_RIM);
    Source(cr, {1, 1, 1, 0.16});
    cairo_fill_preserve(cr);
    cairo_set_line_width(cr, 2.5);
    double const dash[] = {6, 4};
    cairo_set_dash(cr, dash, 2, 0);
    Source(cr, {1, 0.98, 0.9, 0.95});
    cairo_stroke(cr);
    cairo_destroy(cr);
    cairo_surface_flush(spot.Surface());
    return spot;
}

// The result grows by `border` on every side and the picture keeps its scale. With a border of 20,
// a picture of 300 by 200 becomes 340 by 240, and the accent line runs 10 pixels in from the edge.
Picture Framed(Picture const& picture, int border, Rgba const& accent)
{
    Picture framed(picture.Width() + 2 * border, picture.Height() + 2 * border);
    cairo_t* const cr = cairo_create(framed.Surface());
    double const w = framed.Width(), h = framed.Height();
    cairo_rectangle(cr, 0, 0, w, h);
    LinearSource(cr, 0, 0, w, h, Lighter(GOLD, 0.45), Darker(GOLD, 0.35));
    cairo_fill(cr);
    cairo_rectangle(cr, border / 2.0, border / 2.0, w - border, h - border);
    Source(cr, WithAlpha(accent, 0.8));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Paint(cr, picture, border, border);
    cairo_destroy(cr);
    cairo_surface_flush(framed.Surface());
    return framed;
}

Picture Easel(int width, int height, Rgba const& accent)
{
    Picture easel(width, height);
    cairo_t* const cr = cairo_create(easel.Surface());
    // The strip above `top` stays transparent but for the cords. They are drawn first and end 6
    // pixels inside the board, so the wood hides their ends and the rivets sit over them.
    double const w = width, h = height, top = 14;
    // The cords it hangs by, up out of sight.
    for (double x : {w * 0.25, w * 0.75}) {
        cairo_move_to(cr, x, 0);
        cairo_line_to(cr, x, top + 6);
    }
    Source(cr, {0.35, 0.25, 0.15, 1});
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    RoundedRect(cr, 4, top + 4, w - 4, h - top - 4, 10);
    Source(cr, {0, 0, 0, 0.35});
    cairo_fill(cr);
    // The board stops 4 pixels short of the right and bottom edges, which leaves space for the
    // shadow shifted by 4.
    RoundedRect(cr, 0, top, w - 4, h - top - 4, 10);
    LinearSource(cr, 0, top, w, h, {0.55, 0.36, 0.2, 1}, {0.32, 0.2, 0.1, 1});
    cairo_fill(cr);
    WoodGrain(cr, 6, top + 4, w - 16, h - top - 14, {0.45, 0.3, 0.16, 1}, 23);
    RoundedRect(cr, 14, top + 12, w - 32, h - top - 30, 6);
    LinearSource(cr, 0, top, 0, h, Darker(accent, 0.55), Darker(accent, 0.75));
    cairo_fill(cr);
    for (double x : {w * 0.25, w * 0.75})
        Rivet(cr, x, top + 6, 4);
    cairo_destroy(cr);
    cairo_surface_flush(easel.Surface());
    return easel;
}

// Row r has its two places centred on (aX, y) and (bX, y) with y = firstY + step * r. Whatever is
// laid on the board needs these same numbers. The circles have radius 27, so a step above 54 keeps
// the rows apart.
Picture Chalkboard(int width, int height, int rows, int aX, int bX, int firstY, int step, int labelX)
{
    Picture board(width, height);
    cairo_t* const cr = cairo_create(board.Surface());
    double const w = width, h = height;
    RoundedRect(cr, 0, 0, w, h, 8);
    LinearSource(cr, 0, 0, w, h, {0.62, 0.42, 0.22, 1}, {0.38, 0.24, 0.12, 1});
    cairo_fill(cr);
    cairo_rectangle(cr, 5, 3, w - 10, h - 8);
    LinearSource(cr, 0, 0, w, h, {0.16, 0.3, 0.24, 1}, {0.1, 0.2, 0.16, 1});
    cairo_fill(cr);
    // Old chalk wiped across the slate.
    for (int i = 0; i < 5; ++i) {
        cairo_save(cr);
        cairo_translate(cr, w * (0.2 + 0.15 * i), h * (0.3 + 0.1 * (i % 3)));
        cairo_scale(cr, 70, 18);
        cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
        cairo_restore(cr);
        Source(cr, {1, 1, 1, 0.03});
        cairo_fill(cr);
    }
    double const dash[] = {5, 4};
    for (int r = 0; r < rows; ++r) {
        double const y = firstY + step * r;
        cairo_set_dash(cr, dash, 2, 0);
        cairo_set_line_width(cr, 2);
        for (double x : {static_cast<double>(aX), static_cast<double>(bX)}) {
            cairo_new_path(cr);
            cairo_arc(cr, x, y, 27, 0, 2 * PI);
            Source(cr, WithAlpha(CHALK, 0.55));
            cairo_stroke(cr);
        }
        // Dashing stays on until it is switched off, and the sign, the arrow and the dividing line
        // have to be solid; the next row turns it on again.
        cairo_set_dash(cr, nullptr, 0, 0);
        // "+" between the places and an arrow to the label.
        double const plus = (aX + bX) / 2.0;
        cairo_move_to(cr, plus - 6, y);
        cairo_line_to(cr, plus + 6, y);
        cairo_move_to(cr, plus, y - 6);
        cairo_line_to(cr, plus, y + 6);
        // The arrow starts 4 pixels outside the second circle and stops 6 before the label: bX 120
        // and labelX 200 give a shaft from 151 to 194, so labelX has to be well over bX + 37.
        cairo_move_to(cr, bX + 31, y);
        cairo_line_to(cr, labelX - 6, y);
        cairo_line_to(cr, labelX - 11, y - 4);
        cairo_move_to(cr, labelX - 6, y);
        cairo_line_to(cr, labelX - 11, y + 4);
        Source(cr, WithAlpha(CHALK, 0.8));
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        // The dividing line lies halfway to the next row, and the last row gets none.
        if (r + 1 < rows) {
            cairo_move_to(cr, 16, y + step / 2.0);
            cairo_line_to(cr, w - 16, y + step / 2.0);
            Source(cr, WithAlpha(CHALK, 0.25));
            cairo_set_line_width(cr, 1.5);
            cairo_stroke(cr);
        }
    }
    cairo_rectangle(cr, w * 0.7, h - 9, 26, 6);
    Source(cr, CHALK);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(board.Surface());
    return board;
}

// Makes a dark see-through shape with a light rim, on a canvas larger by SPOT_RIM on each side.
// The rim comes from stamping the shape at every offset within a disc, so it follows any outline,
// holes included.
Picture Silhouette(Picture const& thing)
{
    Picture outline(thing.Width() + 2 * SPOT_RIM, thing.Height() + 2 * SPOT_RIM);
    cairo_t* const cr = cairo_create(outline.Surface());
    for (int dy = -SPOT_RIM; dy <= SPOT_RIM; ++dy) {
        for (int dx = -SPOT_RIM; dx <= SPOT_RIM; ++dx) {
            // The extra 1 rounds the disc out a little: for a rim of 3 the limit is 10, which
            // admits (3, 1) but not (3, 2).
            if (dx * dx + dy * dy <= SPOT_RIM * SPOT_RIM + 1)
                Shape(cr, thing, SPOT_RIM + dx, SPOT_RIM + dy, {1, 0.97, 0.86, 1});
        }
    }
    // SOURCE replaces the light stamps inside the shape with the translucent dark. Blended over
    // them in the default way, the inside would stay opaque.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    Shape(cr, thing, SPOT_RIM, SPOT_RIM, {0.12, 0.08, 0.06, 0.55});
    cairo_destroy(cr);
    cairo_surface_flush(outline.Surface());
    return outline;
}

namespace {

Picture Half(Picture const& thing, bool left)
{
    // The right half takes the odd column: a width of 101 splits into 50 and 51, so no column is
    // lost or doubled.
    int const cut = thing.Width() / 2;
    int const width = left ? cut : thing.Width() - cut;
    Picture half(width, thing.Height());
    cairo_t* const cr = cairo_create(half.Surface());
    Paint(cr, thing, left ? 0 : -cut, 0);
    // The cut edge, as if torn from paper.
    cairo_set_operator(cr, CAIRO_OPERATOR_DEST_OUT);
    double const edge = left ? width : 0;
    cairo_move_to(cr, edge, 0);
    // The line steps 6 pixels down and goes 3 pixels into the half at every second point (y 6, 18,
    // 30). Both halves lose their teeth at the same heights, so side by side they show small gaps
    // along the tear.
    for (double y = 0; y <= thing.Height(); y += 6)
        cairo_line_to(cr, edge + (left ? -1 : 1) * (static_cast<int>(y / 6) % 2 ? 3 : 0), y);
    cairo_line_to(cr, edge, thing.Height());
    cairo_close_path(cr);
    Source(cr, {0, 0, 0, 1});
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(half.Surface());
    return half;
}

} // namespace

Picture LeftHalf(Picture const& thing)
{
    return Half(thing, true);
}

Picture RightHalf(Picture const& thing)
{
    return Half(thing, false);
}

// The disc is sized by the width alone; height only sets how far the ribbons hang. A width of 200
// gives radius 92 and a disc ending at y 188, so the height has to exceed that for the tails to
// show.
Picture Rosette(int width, int height, Picture const& emblem, Rgba const& colour)
{
    Picture rosette(width, height);
    cairo_t* const cr = cairo_create(rosette.Surface());
    double const w = width, radius = w * 0.46, cx = w / 2, cy = radius + 4;
    // The two ribbons mirror each other, each leaning 14 pixels outwards with a notch 16 deep in
    // its end. They come first so that the disc covers their straight tops.
    for (int side : {-1, 1}) {
        double const x = cx + side * radius * 0.35;
        cairo_move_to(cr, x - 20, cy);
        cairo_line_to(cr, x + 20, cy);
        cairo_line_to(cr, x + 20 + side * 14, height - 4);
        cairo_line_to(cr, x + side * 14, height - 20);
        cairo_line_to(cr, x - 20 + side * 14, height - 4);
        cairo_close_path(cr);
        LinearSource(cr, 0, cy, 0, height, colour, Darker(colour, 0.35));
        cairo_fill(cr);
    }
    StarPath(cr, cx, cy, radius, radius * 0.86, 24, 0);
    LinearSource(cr, 0, cy - radius, 0, cy + radius, Lighter(colour, 0.3), Darker(colour, 0.2));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius * 0.74, 0, 2 * PI);
    LinearSource(cr, 0, cy - radius, 0, cy + radius, Lighter(GOLD, 0.45), Darker(GOLD, 0.25));
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, radius * 0.64, 0, 2 * PI);
    Source(cr, CREAM);
    cairo_fill(cr);
    PaintFitted(cr, emblem, cx, cy, radius * 0.95);
    cairo_destroy(cr);
    cairo_surface_flush(rosette.Surface());
    return rosette;
}

} // namespace Varnel5Content::BonusPictures
