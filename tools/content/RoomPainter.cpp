/*
 * Paints a room's still picture with cairo from a recipe: shell first, then the furniture in the
 * recipe's order, so a later piece covers an earlier one. Paint starts it and fills the RoomLayout
 * as it goes; the pieces add supports and ledges to it, and Occupy notes the space that standing
 * and foremost pieces take. Clutter goes onto a piece's new supports straight after that piece,
 * before the next one is drawn. Walls and floor share one perspective, Project, so their lines run
 * to the same vanishing point. Random variation comes from the canvas's generator, so the order
 * and number of draws shape the picture.
 */
#include "tools/content/RoomPainter.h"

#include "tools/content/CaptionFont.h"
#include "tools/content/ClutterPainter.h"
#include "tools/content/ContentContext.h"
#include "tools/content/RoomCanvas.h"

#include <algorithm>
#include <cmath>

namespace Varnel5Content {

namespace {

using Furniture = LocationRecipe::Furniture;
using Support = RoomLayout::Support;

constexpr double PI = 3.14159265358979323846;
// Height in back-wall pixels. On the back wall it is drawn as it stands, while the side walls
// project it, so there it grows towards the viewer.
constexpr int BASEBOARD = 12;
/// A window's sill lies below its frame's lower rail; the camera sees this much of its top.
constexpr int SILL_BELOW_GLASS = 8;
// Drawn height of the sill's top, and also the depth from back to front of the ledge that
// PaintWindow records for it.
constexpr int SILL_TOP = 10;
/// The camera's distance from the back wall, in back-wall pixels: how quickly the floor's
/// boards and tiles grow towards the viewer.
constexpr double WALL_DISTANCE = 800;

/// Where a point of the back wall's plane, pushed `distance` towards the viewer, appears.
void Project(double x, double y, double distance, double& sx, double& sy)
{
    // Distance 0 gives scale 1 and leaves the point where it is; 400 gives 800 / 400 = 2, which
    // doubles its offset from the vanishing point. The distance must stay below WALL_DISTANCE: at
    // 800 the divisor is zero, and beyond it the point flips to the other side.
    double const scale = WALL_DISTANCE / (WALL_DISTANCE - distance);
    sx = RoomLayout::VANISH_X + (x - RoomLayout::VANISH_X) * scale;
    sy = RoomLayout::HORIZON + (y - RoomLayout::HORIZON) * scale;
}

/// The distance towards the viewer at which a side wall at back-wall x reaches screen x.
double DistanceAtScreenX(double wallX, double screenX)
{
    // The inverse of Project for x. If the screen x lies twice as far from the vanishing point as
    // the wall does, scale is 2 and the distance 800 * (1 - 1/2) = 400. The wall must not stand at
    // VANISH_X itself, where the divisor is zero.
    double const scale = (screenX - RoomLayout::VANISH_X) / (wallX - RoomLayout::VANISH_X);
    return WALL_DISTANCE * (1 - 1 / scale);
}

// Draws the accent pattern over a back wall that already has its base colour. A name without a
// branch here, such as plain, leaves the bare colour. Shapes may run past left, right or bottom,
// because PaintShell paints the floor and the side walls afterwards and they cover the overhang.
void WallPattern(RoomCanvas const& canvas, LocationRecipe const& recipe, double left, double right, double bottom)
{
    cairo_t* const cr = canvas.Cr();
    Rng& rng = canvas.Random();
    canvas.Source(recipe.wallAccent);
    std::string const& pattern = recipe.wallPattern;
    double const width = right - left;
    if (pattern == "stripes") {
        for (double x = left; x < right; x += 48)
            cairo_rectangle(cr, x, 0, 22, bottom);
        // The stripes are gathered into one path and filled together: 22 pixels of accent, then 26
        // of bare wall, in every 48.
        cairo_fill(cr);
    } else if (pattern == "dots") {
        // Odd rows shift by 18, half the 36 pixel spacing, so the dots sit in a staggered grid.
        for (int y = 18, row = 0; y < bottom; y += 36, ++row) {
            for (double x = left + (row % 2) * 18 + 9; x < right; x += 36) {
                cairo_arc(cr, x, y, 4, 0, 2 * PI);
                // Filling dot by dot empties the path. Without that, cairo_arc would join the next
                // dot to the last one with a line, and the fill would cover the area between them.
                cairo_fill(cr);
            }
        }
    } else if (pattern == "bricks") {
        cairo_set_line_width(cr, 2);
        // Courses are 22 high and bricks 60 long, with odd courses shifted by half a brick.
        // PaintSideWall repeats the 22 for its own courses, so a change here needs the same change
        // there.
        for (int y = 0, row = 0; y < bottom; y += 22, ++row) {
            cairo_move_to(cr, left, y);
            cairo_line_to(cr, right, y);
            for (double x = left + (row % 2) * 30; x < right; x += 60) {
                cairo_move_to(cr, x, y);
                // The last course may be cut short by the floor, so its upright joints stop at the
                // wall's bottom.
                cairo_line_to(cr, x, std::min<double>(y + 22, bottom));
            }
        }
        cairo_stroke(cr);
    } else if (pattern == "planks" || pattern == "panels") {
        double const step = pattern == "planks" ? 40 : 120;
        cairo_set_line_width(cr, 2);
        for (double x = left; x < right; x += step) {
            // The top of each joint is moved by a small random amount while its foot stays on the
            // grid, so the joints lean slightly and look less ruled. The draw happens for planks
            // and panels alike.
            cairo_move_to(cr, x + rng.Int(0, 3), 0);
            cairo_line_to(cr, x, bottom);
        }
        cairo_stroke(cr);
        canvas.Grain(left, 0, width, bottom, recipe.wall, true);
        if (pattern == "panels") {
            // A chair rail at table height with darker wainscot below it.
            double const rail = bottom - 150;
            // Covers the upright joints below the rail, which is why the lower part is painted
            // after the stroke and the grain. The rail strip in the next step starts 6 pixels
            // higher and is 8 high, so it overlaps this area by 2 and hides the edge.
            canvas.Rect(left, rail, width, bottom - rail, RoomCanvas::Shade(recipe.wall, 0.82));
            canvas.Rect(left, rail - 6, width, 8, RoomCanvas::Shade(recipe.wallAccent, 1.1));
            for (double x = left + 12; x + 90 < right; x += 120) {
                // The wainscot is 150 high, so a panel is 110 high, with 20 free above and below.
                // The baseboard later takes 12 of the lower 20 and leaves a gap of 8.
                cairo_rectangle(cr, x, rail + 20, 96, bottom - rail - 40);
                canvas.Outline(recipe.wall, 2);
            }
        }
    } else if (pattern == "logs") {
        for (double y = 0; y < bottom; y += 28) {
            // Light at the top and dark at the bottom makes each 28 pixel band read as a round
            // log. The last band may reach below the wall, where the floor later covers it.
            canvas.Gradient(left, y, width, 28, RoomCanvas::Shade(recipe.wall, 1.12),
                            RoomCanvas::Shade(recipe.wall, 0.72));
            canvas.Rect(left, y + 26, width, 2, recipe.wallAccent);
        }
        canvas.Grain(left, 0, width, bottom, recipe.wall, false);
    } else if (pattern == "diamonds") {
        cairo_set_line_width(cr, 1.5);
        // Each step draws two diagonals that move sideways by the wall's whole height. Starting
        // that far left of the wall, and ending as far right of it, lets the slanting lines reach
        // into both corners.
        for (double x = left - bottom; x < right + bottom; x += 40) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x + bottom, bottom);
            cairo_move_to(cr, x + bottom, 0);
            cairo_line_to(cr, x, bottom);
        }
        cairo_stroke(cr);
    } else if (pattern == "tiles") {
        cairo_set_line_width(cr, 1.5);
        for (int y = 0; y < bottom; y += 30) {
            cairo_move_to(cr, left, y);
            cairo_line_to(cr, right, y);
        }
        for (double x = left; x < right; x += 30) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, bottom);
        }
        cairo_stroke(cr);
    }
}

/// One side wall: the wall's own colour, darker, with its horizontal courses running to
/// the vanishing point.
void PaintSideWall(RoomCanvas const& canvas, LocationRecipe const& recipe, bool left)
{
    // The wall is a quadrilateral between the back corner and the screen's edge, and its inner
    // details are drawn through a clip of that shape. The patterns reuse the back wall's spacing
    // and go through Project, so courses meet those of the back wall at the corner.
    cairo_t* const cr = canvas.Cr();
    double const wallX = left ? recipe.backLeft : recipe.backRight;
    double const edgeX = left ? 0 : RoomPainter::WIDTH;
    // A back wall that reaches the screen's edge leaves no side wall to see. Going on would give a
    // distance of about zero and a shape without width.
    if (std::abs(wallX - edgeX) < 1)
        return;
    double const distance = DistanceAtScreenX(wallX, edgeX);
    double topX, topY, bottomX, bottomY;
    // The distance was chosen so that the projected x lands on edgeX for both points, so the
    // outline needs just the two y values from here.
    Project(wallX, 0, distance, topX, topY);
    Project(wallX, recipe.floorTop, distance, bottomX, bottomY);
    cairo_save(cr);
    cairo_move_to(cr, wallX, 0);
    cairo_line_to(cr, edgeX, topY);
    cairo_line_to(cr, edgeX, bottomY);
    cairo_line_to(cr, wallX, recipe.floorTop);
    cairo_close_path(cr);
    // Clipping also empties the path, so the drawing below starts afresh. The clip holds until the
    // restore at the end and keeps courses, seams and baseboard inside the wall.
    cairo_clip(cr);
    cairo_pattern_t* const shade = cairo_pattern_create_linear(wallX, 0, edgeX, 0);
    // Here near means next to the back wall and far means at the screen's edge: the wall is
    // lighter at the corner, 0.8, and darkens to 0.66 outwards.
    Rgb const near = RoomCanvas::Shade(recipe.wall, 0.8), far = RoomCanvas::Shade(recipe.wall, 0.66);
    cairo_pattern_add_color_stop_rgb(shade, 0, near.r, near.g, near.b);
    cairo_pattern_add_color_stop_rgb(shade, 1, far.r, far.g, far.b);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    // The context holds its own reference to its source, so the pattern can be released here
    // although it is still set.
    cairo_pattern_destroy(shade);
    canvas.Source(RoomCanvas::Shade(recipe.wallAccent, 0.75));
    cairo_set_line_width(cr, 2);
    std::string const& pattern = recipe.wallPattern;
    bool const courses = pattern == "bricks" || pattern == "logs" || pattern == "tiles";
    // The steps 28, 30 and 22 are those of the back wall's logs, tiles and bricks and have to stay
    // equal to them, or the lines would break at the corner. For other patterns the loop does not
    // run and the stroke after it has nothing to draw.
    for (int y = 0; courses && y < recipe.floorTop; y += pattern == "logs" ? 28 : pattern == "tiles" ? 30 : 22) {
        double x, sy;
        Project(wallX, y, distance, x, sy);
        cairo_move_to(cr, wallX, y);
        cairo_line_to(cr, x, sy);
    }
    cairo_stroke(cr);
    // Vertical seams, closer together towards the back.
    bool const seams = pattern != "plain" && pattern != "dots" && pattern != "diamonds";
    // Steps are even in distance, not on the screen, and Project spreads them: seams at 0 and 400
    // have scales 1 and 2. The loop stops before the distance at which the wall leaves the screen.
    for (double d = 0; seams && d < distance; d += pattern == "panels" ? 120 : 40) {
        double x0, y0, x1, y1;
        Project(wallX, 0, d, x0, y0);
        Project(wallX, recipe.floorTop, d, x1, y1);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
    }
    cairo_stroke(cr);
    // The baseboard runs along the side wall's foot.
    double x, y;
    // The foot of this strip is already known as bottomY, so only its upper edge needs projecting.
    // Where the scale is 2, the 12 pixel board appears 24 high.
    Project(wallX, recipe.floorTop - BASEBOARD, distance, x, y);
    canvas.Source(RoomCanvas::Shade(recipe.wood, 0.7));
    cairo_move_to(cr, wallX, recipe.floorTop - BASEBOARD);
    cairo_line_to(cr, x, y);
    cairo_line_to(cr, edgeX, bottomY);
    cairo_line_to(cr, wallX, recipe.floorTop);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

/// The floor's quadrilateral cells between back-wall x u0..u1 and distances d0..d1.
void FloorCell(cairo_t* cr, double top, double u0, double u1, double d0, double d1)
{
    // Adds the cell to the current path and draws nothing itself, so a caller can gather many
    // cells for one fill or stroke them one by one. The corners go round the edge in order, or the
    // shape would cross itself.
    double x, y;
    Project(u0, top, d0, x, y);
    cairo_move_to(cr, x, y);
    Project(u1, top, d0, x, y);
    cairo_line_to(cr, x, y);
    Project(u1, top, d1, x, y);
    cairo_line_to(cr, x, y);
    Project(u0, top, d1, x, y);
    cairo_line_to(cr, x, y);
    cairo_close_path(cr);
}

// Fills the floor across the full width, then adds the pattern in perspective and a shade over it.
// The side walls are painted later and cut the floor to its visible shape. A pattern name without
// a branch leaves the plain colour under the shade.
void PaintFloor(RoomCanvas const& canvas, LocationRecipe const& recipe)
{
    cairo_t* const cr = canvas.Cr();
    Rng& rng = canvas.Random();
    int const top = recipe.floorTop;
    canvas.Rect(0, top, RoomPainter::WIDTH, RoomPainter::HEIGHT - top, recipe.floor);
    // The distance at which the floor leaves the bottom of the screen.
    double const nearest = WALL_DISTANCE * (1 - (top - RoomLayout::HORIZON) /
                                                    static_cast<double>(RoomPainter::HEIGHT - RoomLayout::HORIZON));
    // Back-wall x positions, not screen ones. Projection spreads them outwards as the floor comes
    // nearer, so the range has to be wide enough at distance 0. For boards it also sets how many
    // are made, 106 at 34 pixels each, and so how many random numbers are drawn, even for those
    // off the screen.
    double const farLeft = -1400, farRight = 2200;
    std::string const& pattern = recipe.floorPattern;
    Rgb const seam = RoomCanvas::Shade(recipe.floor, 0.72);
    if (pattern == "boards") {
        canvas.Source(seam);
        cairo_set_line_width(cr, 1.5);
        for (double u = farLeft; u < farRight; u += 34) {
            double x0, y0, x1, y1;
            Project(u, top, 0, x0, y0);
            Project(u, top, nearest, x1, y1);
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x1, y1);
            // Board ends, staggered along each board.
            for (double d = rng.Range(0, 200); d < nearest; d += rng.Range(160, 320)) {
                // Both ends of the joint share one distance, so it is level on the screen and
                // exactly as wide as the board is there.
                double ex0, ey0, ex1, ey1;
                Project(u, top, d, ex0, ey0);
                Project(u + 34, top, d, ex1, ey1);
                cairo_move_to(cr, ex0, ey0);
                cairo_line_to(cr, ex1, ey1);
            }
        }
        cairo_stroke(cr);
        // A second pass tints some of the boards, lighter or darker, at half strength. Cells run
        // from u + 1 to u + 33 so that the seams already drawn at the edges keep their colour.
        for (double u = farLeft; u < farRight; u += 34) {
            if (rng.Unit() < 0.5)
                continue;
            canvas.Source(RoomCanvas::Shade(recipe.floor, rng.Range(0.9, 1.08)), 0.5);
            FloorCell(cr, top, u + 1, u + 33, 0, nearest);
            cairo_fill(cr);
        }
    } else if (pattern == "tiles" || pattern == "checks") {
        double const size = pattern == "tiles" ? 60 : 70;
        // The second colour is the recipe's accent if it has one. Otherwise checks get a strong
        // contrast, 0.2 of the floor's colour, and tiles a faint one, 0.9.
        Rgb const other = recipe.hasFloorAccent    ? recipe.floorAccent
                          : pattern == "checks" ? RoomCanvas::Shade(recipe.floor, 0.2)
                                                : RoomCanvas::Shade(recipe.floor, 0.9);
        canvas.Source(other);
        int row = 0;
        for (double d = 0; d < nearest; d += size, ++row) {
            int column = 0;
            for (double u = farLeft; u < farRight; u += size, ++column) {
                // Cells with an even sum take the second colour and the others show the floor
                // already painted. The far end is held at nearest: if nearest were 400, the tile
                // row starting at 360 would end there and not at 420, since anything closer lies
                // below the screen.
                if ((row + column) % 2 == 0)
                    FloorCell(cr, top, u, u + size, d, std::min(d + size, nearest));
            }
        }
        cairo_fill(cr);
        canvas.Source(seam, 0.6);
        cairo_set_line_width(cr, 1);
        for (double d = 0; d < nearest; d += size) {
            for (double u = farLeft; u < farRight; u += size) {
                FloorCell(cr, top, u, u + size, d, std::min(d + size, nearest));
                cairo_stroke(cr);
            }
        }
    } else if (pattern == "carpet" || pattern == "concrete") {
        // Specks are scattered evenly over the screen area and are not projected: many of one
        // small size for carpet, fewer of mixed sizes for concrete.
        int const specks = pattern == "carpet" ? 2600 : 500;
        for (int i = 0; i < specks; ++i) {
            double const x = rng.Range(0, RoomPainter::WIDTH), y = rng.Range(top, RoomPainter::HEIGHT);
            canvas.Source(RoomCanvas::Shade(recipe.floor, rng.Range(0.8, 1.15)), 0.6);
            double const r = pattern == "carpet" ? 1.2 : rng.Range(1, 5);
            cairo_rectangle(cr, x, y, r, r);
            cairo_fill(cr);
        }
        if (pattern == "concrete") {
            canvas.Source(seam, 0.5);
            cairo_set_line_width(cr, 1.5);
            // The slab joints run from the wall to the viewer, 200 back-wall pixels apart; no
            // joints are drawn across them.
            for (double u = farLeft; u < farRight; u += 200) {
                double x0, y0, x1, y1;
                Project(u, top, 0, x0, y0);
                Project(u, top, nearest, x1, y1);
                cairo_move_to(cr, x0, y0);
                cairo_line_to(cr, x1, y1);
            }
            cairo_stroke(cr);
        }
    }
    // Darker far away, under the furniture's shade, lighter towards the viewer.
    cairo_pattern_t* const shade = cairo_pattern_create_linear(0, top, 0, RoomPainter::HEIGHT);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.32);
    cairo_pattern_add_color_stop_rgba(shade, 0.5, 0, 0, 0, 0.08);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, shade);
    cairo_rectangle(cr, 0, top, RoomPainter::WIDTH, RoomPainter::HEIGHT - top);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
}

// Paints from the back forwards: frame, sky, view, glint, glazing bars, sill, then curtains or
// blinds. It takes the whole context, unlike the other wall pieces, because it also records two
// ledges in the layout.
void PaintWindow(RoomPainter::Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    canvas.Rect(b.x - 8, b.y - 8, b.width + 16, b.height + 16, piece.colour);
    // A window with the neon trait shows a night view, which switches the sky, the hill, the trees
    // and the light in the sky together.
    bool const night = piece.Has("neon");
    cairo_pattern_t* const sky = cairo_pattern_create_linear(0, b.y, 0, b.y + b.height);
    if (night) {
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.08, 0.1, 0.28);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.45, 0.28, 0.45);
    } else {
        cairo_pattern_add_color_stop_rgb(sky, 0, 0.45, 0.7, 0.95);
        cairo_pattern_add_color_stop_rgb(sky, 1, 0.85, 0.93, 1.0);
    }
    cairo_set_source(cr, sky);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    cairo_save(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    // Hill, trees and glint run past the glass, so they are clipped to it. The clip must end
    // before the bars and the sill, which lie partly outside.
    cairo_clip(cr);
    // A far hill line and trees make the glass read as a view.
    cairo_set_source_rgb(cr, night ? 0.12 : 0.45, night ? 0.16 : 0.68, night ? 0.2 : 0.38);
    cairo_move_to(cr, b.x, b.y + b.height);
    cairo_curve_to(cr, b.x + b.width * 0.3, b.y + b.height * 0.62, b.x + b.width * 0.6, b.y + b.height * 0.9,
                   b.x + b.width, b.y + b.height * 0.7);
    cairo_line_to(cr, b.x + b.width, b.y + b.height);
    cairo_close_path(cr);
    cairo_fill(cr);
    for (int i = 0; i < 4; ++i) {
        double const tx = b.x + canvas.Random().Range(0.05, 0.95) * b.width;
        double const ty = b.y + b.height * canvas.Random().Range(0.7, 0.85);
        cairo_set_source_rgb(cr, night ? 0.08 : 0.25, night ? 0.12 : 0.5, night ? 0.1 : 0.25);
        cairo_arc(cr, tx, ty, b.height * 0.09, 0, 2 * PI);
        cairo_fill(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, night ? 0.85 : 1, night ? 0.9 : 0.85);
    // By day three white circles of radius 12 stand 14 apart with the middle one raised by 6, so
    // they overlap into a cloud. At night the loop ends after one pale yellow circle of radius 6.
    for (int i = 0; i < 3; ++i) {
        double const r = night ? 6 : 12;
        cairo_arc(cr, b.x + b.width * 0.25 + i * 14, b.y + b.height * 0.25 - (i % 2) * 6, r, 0, 2 * PI);
        cairo_fill(cr);
        if (night)
            break;
    }
    // A glint across the glass.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.18);
    cairo_move_to(cr, b.x + b.width * 0.55, b.y);
    cairo_line_to(cr, b.x + b.width * 0.75, b.y);
    cairo_line_to(cr, b.x + b.width * 0.35, b.y + b.height);
    cairo_line_to(cr, b.x + b.width * 0.15, b.y + b.height);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
    canvas.Source(piece.colour);
    cairo_rectangle(cr, b.x + b.width / 2 - 4, b.y, 8, b.height);
    cairo_rectangle(cr, b.x, b.y + b.height / 2 - 4, b.width, 8);
    cairo_fill(cr);
    // The frame reaches 8 below the glass, so the sill begins exactly where it ends. For a box at
    // y 100 and 200 high, the glass ends at 300, the sill's top covers 308 to 318 and its front
    // edge 318 to 322.
    int const sill = b.y + b.height + SILL_BELOW_GLASS;
    canvas.Rect(b.x - 16, sill, b.width + 32, SILL_TOP, RoomCanvas::Shade(piece.colour, 1.1));
    canvas.Rect(b.x - 16, sill + SILL_TOP, b.width + 32, 4, RoomCanvas::Shade(piece.colour, 0.7));
    // Two places are recorded: the lower edge of the glass, a line without depth, and the sill,
    // wider by 16 on both sides and 10 deep. They go into ledges and not supports, so the clutter
    // loop in Paint, which walks the supports, does not pick them up.
    Support ledge;
    ledge.kind = Support::SHELF;
    ledge.left = b.x;
    ledge.right = b.x + b.width;
    ledge.back = ledge.front = b.y + b.height;
    context.layout.ledges.push_back(ledge);
    ledge.left = b.x - 16;
    ledge.right = b.x + b.width + 16;
    ledge.back = sill;
    ledge.front = sill + SILL_TOP;
    context.layout.ledges.push_back(ledge);
    if (piece.Has("curtains")) {
        for (int side = 0; side < 2; ++side) {
            // A curtain takes 0.24 of the width and starts 16 outside the glass, level with the
            // sill's end. For a width of 200 it is 48 wide, so 32 of it hang over the glass.
            double const w = b.width * 0.24;
            double const x = side ? b.x + b.width + 16 - w : b.x - 16;
            for (int fold = 0; fold < 4; ++fold) {
                double const fx = x + fold * w / 4;
                // Folds alternate between lighter and darker, and the extra pixel of width closes
                // the gaps that fractional edges would leave. The cloth ends 26 below the glass, 4
                // past the sill's front edge, so it must be drawn after the sill.
                canvas.Gradient(fx, b.y - 14, w / 4 + 1, b.height + 40,
                                RoomCanvas::Shade(piece.accent, fold % 2 ? 0.85 : 1.05),
                                RoomCanvas::Shade(piece.accent, fold % 2 ? 0.7 : 0.9));
            }
        }
        canvas.Rect(b.x - 24, b.y - 20, b.width + 48, 8, RoomCanvas::Shade(piece.colour, 0.6));
    } else if (piece.Has("blinds")) {
        // Slats of 5 pixels every 7 cover the upper 35 percent of the glass. A window with
        // curtains never gets here, even if it has blinds as well.
        for (double y = b.y; y < b.y + b.height * 0.35; y += 7)
            canvas.Rect(b.x, y, b.width, 5, RoomCanvas::Shade(piece.accent, 1.0 - (y - b.y) * 0.001));
    }
}

void PaintDoor(RoomCanvas const& canvas, Furniture const& piece)
{
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    // The surround stands out by 10 at the sides and the top but ends level with the door at the
    // bottom, so both meet the floor.
    canvas.Rect(b.x - 10, b.y - 10, b.width + 20, b.height + 10, RoomCanvas::Shade(piece.colour, 0.75));
    canvas.Gradient(b.x, b.y, b.width, b.height, RoomCanvas::Shade(piece.colour, 1.05),
                    RoomCanvas::Shade(piece.colour, 0.85));
    canvas.Grain(b.x, b.y, b.width, b.height, piece.colour, true);
    double const inset = b.width * 0.14;
    for (int i = 0; i < 2; ++i) {
        // One panel in each half of the door. A door 100 by 240 has an inset of 14, so the panels
        // are 72 by 92 and start 14 and 134 below its top.
        double const y = b.y + inset + i * (b.height / 2);
        cairo_rectangle(cr, b.x + inset, y, b.width - 2 * inset, b.height / 2 - 2 * inset);
        canvas.Outline(piece.colour, 3);
    }
    if (piece.Has("glass")) {
        // The pane replaces the upper panel and is 4 smaller on every side, which leaves the
        // panel's outline visible around it.
        canvas.Rect(b.x + inset + 4, b.y + inset + 4, b.width - 2 * inset - 8, b.height / 2 - 2 * inset - 8,
                    Rgb{0.7, 0.85, 0.95});
    }
    cairo_set_source_rgb(cr, 0.85, 0.72, 0.35);
    cairo_arc(cr, b.x + b.width - inset * 0.7, b.y + b.height * 0.55, 5, 0, 2 * PI);
    cairo_fill(cr);
}

void PaintFrame(RoomCanvas const& canvas, Furniture const& piece)
{
    cairo_t* const cr = canvas.Cr();
    Rng& rng = canvas.Random();
    Box const& b = piece.box;
    canvas.Rect(b.x + 4, b.y + 5, b.width, b.height, Rgb{0.1, 0.08, 0.05}, 0.5);
    canvas.Rect(b.x, b.y, b.width, b.height, piece.colour);
    canvas.Rect(b.x + 2, b.y + 2, b.width - 4, 3, RoomCanvas::Shade(piece.colour, 1.25));
    // The moulding is a tenth of the shorter side but at least 6: 8 for a picture of 120 by 80,
    // and 6 for one of 40 by 40.
    int const inset = std::max(6, std::min(b.width, b.height) / 10);
    // One draw moves red and blue in opposite directions, so the sky goes from bluish, 0.6 red and
    // 0.9 blue at 0, to a warm evening tone, 0.9 red and 0.6 blue at 1.
    double const hue = rng.Unit();
    Rgb const sky{0.6 + 0.3 * hue, 0.75, 0.9 - 0.3 * hue};
    canvas.Rect(b.x + inset, b.y + inset, b.width - 2 * inset, b.height - 2 * inset, sky);
    cairo_save(cr);
    cairo_rectangle(cr, b.x + inset, b.y + inset, b.width - 2 * inset, b.height - 2 * inset);
    cairo_clip(cr);
    cairo_set_source_rgb(cr, 0.3 + 0.3 * rng.Unit(), 0.5, 0.25);
    cairo_move_to(cr, b.x, b.y + b.height);
    cairo_curve_to(cr, b.x + b.width * 0.4, b.y + b.height * 0.4, b.x + b.width * 0.7, b.y + b.height * 0.8,
                   b.x + b.width, b.y + b.height * 0.55);
    cairo_line_to(cr, b.x + b.width, b.y + b.height);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 1.0, 0.85, 0.3);
    cairo_arc(cr, b.x + b.width * rng.Range(0.3, 0.75), b.y + b.height * 0.3, std::min(b.width, b.height) * 0.1, 0,
              2 * PI);
    cairo_fill(cr);
    cairo_restore(cr);
}

/// Makes the text the current path, centred on (cx, cy) and as large as fits the width.
bool TextPath(RoomCanvas const& canvas, CaptionFont const& font, std::string const& text, double cx, double cy,
              double width, double height)
{
    cairo_t* const cr = canvas.Cr();
    // Drops whatever path was left over, so after a false return the path is empty and not some
    // earlier shape. Empty text or a font without a face gives false.
    cairo_new_path(cr);
    if (text.empty() || !font.Face())
        return false;
    cairo_set_font_face(cr, font.Face());
    cairo_set_font_size(cr, height);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Text shrinks to fit but is never enlarged: 300 wide at size 40 with room for 150 gives 0.5,
    // so size 20. The lower limit of 1 keeps text without ink, such as a space, from dividing by
    // zero.
    double const scale = std::min(1.0, width / std::max(1.0, extents.width));
    cairo_set_font_size(cr, height * scale);
    cairo_text_extents(cr, text.c_str(), &extents);
    // Centres the ink and not the pen position, so the bearings are taken off. With ink 100 wide,
    // a bearing of 2 and cx 200, the pen starts at 148 and the ink covers 150 to 250.
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, cy - extents.height / 2 - extents.y_bearing);
    cairo_text_path(cr, text.c_str());
    return true;
}

void SignText(RoomCanvas const& canvas, CaptionFont const& font, std::string const& text, double cx, double cy,
              double width, double height, Rgb const& colour)
{
    // Without text or a usable face the lettering is simply left out, and the piece around it is
    // still painted.
    if (!TextPath(canvas, font, text, cx, cy, width, height))
        return;
    canvas.Source(colour);
    cairo_fill(canvas.Cr());
}

// The shadow, the sheet and three circles come first, then the caption over them and the pins
// last. The circles' centres stay between 0.3 and 0.6 of the height, above the caption at 0.84.
void PaintPoster(RoomCanvas const& canvas, Furniture const& piece, CaptionFont const& font)
{
    cairo_t* const cr = canvas.Cr();
    Rng& rng = canvas.Random();
    Box const& b = piece.box;
    canvas.Rect(b.x + 3, b.y + 4, b.width, b.height, Rgb{0, 0, 0}, 0.25);
    canvas.Rect(b.x, b.y, b.width, b.height, piece.colour);
    // Big simple shapes, as on a print.
    for (int i = 0; i < 3; ++i) {
        canvas.Source(RoomCanvas::Mix(piece.accent, Rgb{1, 1, 1}, 0.25 * i));
        double const r = std::min(b.width, b.height) * rng.Range(0.15, 0.32);
        cairo_arc(cr, b.x + b.width * rng.Range(0.25, 0.75), b.y + b.height * rng.Range(0.3, 0.6), r, 0, 2 * PI);
        cairo_fill(cr);
    }
    SignText(canvas, font, piece.Text(), b.x + b.width / 2.0, b.y + b.height * 0.84, b.width * 0.85,
             b.height * 0.2, RoomCanvas::Shade(piece.accent, 0.5));
    // Pins at the corners.
    for (double x : {b.x + 5.0, b.x + b.width - 5.0}) {
        cairo_set_source_rgb(cr, 0.8, 0.2, 0.2);
        cairo_arc(cr, x, b.y + 5, 2.5, 0, 2 * PI);
        cairo_fill(cr);
    }
}

// Draws a wooden rim and then one of three faces: cork with notes, a map, or a chalkboard when
// neither trait is set. Cork wins if both are.
void PaintBoard(RoomCanvas const& canvas, Furniture const& piece, CaptionFont const& font)
{
    cairo_t* const cr = canvas.Cr();
    Rng& rng = canvas.Random();
    Box const& b = piece.box;
    canvas.Rect(b.x + 4, b.y + 5, b.width, b.height, Rgb{0, 0, 0}, 0.3);
    canvas.Rect(b.x, b.y, b.width, b.height, RoomCanvas::Shade(piece.colour, 0.8));
    canvas.Grain(b.x, b.y, b.width, b.height, piece.colour, false);
    double const inset = 7;
    double const ix = b.x + inset, iy = b.y + inset, iw = b.width - 2 * inset, ih = b.height - 2 * inset;
    if (piece.Has("cork")) {
        canvas.Rect(ix, iy, iw, ih, Rgb{0.76, 0.58, 0.38});
        for (int i = 0; i < 700; ++i) {
            canvas.Source(Rgb{0.55, 0.38, 0.22}, 0.4);
            cairo_rectangle(cr, ix + rng.Range(0, iw), iy + rng.Range(0, ih), 1.5, 1.5);
            cairo_fill(cr);
        }
        // The number of notes follows the area, with at least three. A board of 400 by 200 has an
        // inside of 386 by 186, which gives 27.
        int const notes = std::max(3, static_cast<int>(iw * ih / 2600));
        for (int i = 0; i < notes; ++i) {
            double const w = rng.Range(26, 48), h = rng.Range(22, 40);
            // A note larger than the board would make the range negative, so its upper end is held
            // at 1 or more.
            double const x = ix + rng.Range(0, std::max(1.0, iw - w)), y = iy + rng.Range(0, std::max(1.0, ih - h));
            cairo_save(cr);
            // The origin moves to the note's centre, so the note turns about its middle by up to
            // 0.15 radians, roughly 9 degrees. Paper, lines and pin share these coordinates and
            // turn together.
            cairo_translate(cr, x + w / 2, y + h / 2);
            cairo_rotate(cr, rng.Range(-0.15, 0.15));
            static Rgb const papers[] = {{0.98, 0.96, 0.85}, {1, 0.9, 0.5}, {0.7, 0.9, 1}, {1, 0.75, 0.8},
                                         {0.85, 1, 0.75}};
            // The bounds 0 and 4 match the five papers above, so a change to that list needs a new
            // upper bound here.
            canvas.Rect(-w / 2, -h / 2, w, h, papers[rng.Int(0, 4)]);
            canvas.Source(Rgb{0.35, 0.35, 0.4}, 0.6);
            cairo_set_line_width(cr, 1);
            for (double ly = -h / 2 + 7; ly < h / 2 - 3; ly += 5) {
                cairo_move_to(cr, -w / 2 + 4, ly);
                cairo_line_to(cr, -w / 2 + 4 + rng.Range(0.4, 0.9) * (w - 8), ly);
            }
            cairo_stroke(cr);
            cairo_set_source_rgb(cr, rng.Unit() < 0.5 ? 0.85 : 0.2, 0.25, rng.Unit() < 0.5 ? 0.2 : 0.8);
            cairo_arc(cr, 0, -h / 2 + 3, 2.5, 0, 2 * PI);
            cairo_fill(cr);
            cairo_restore(cr);
        }
    } else if (piece.Has("map")) {
        canvas.Rect(ix, iy, iw, ih, Rgb{0.62, 0.8, 0.9});
        cairo_save(cr);
        cairo_rectangle(cr, ix, iy, iw, ih);
        cairo_clip(cr);
        for (int i = 0; i < 5; ++i) {
            cairo_set_source_rgb(cr, 0.55 + rng.Range(0, 0.2), 0.75, 0.45);
            double const cx = ix + rng.Range(0.1, 0.9) * iw, cy = iy + rng.Range(0.1, 0.9) * ih;
            cairo_move_to(cr, cx + 30, cy);
            // Eight points, 45 degrees apart, each with its own radius, give a ragged coast. The
            // sideways factor of 1.4 makes the land wider than high, at most 56 from its centre,
            // and the clip cuts off what passes the map's edge.
            for (int k = 1; k <= 8; ++k) {
                double const a = k * PI / 4, r = rng.Range(16, 40);
                cairo_line_to(cr, cx + std::cos(a) * r * 1.4, cy + std::sin(a) * r);
            }
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        cairo_set_source_rgb(cr, 0.8, 0.15, 0.1);
        cairo_set_line_width(cr, 2);
        double const dash[] = {5, 4};
        cairo_set_dash(cr, dash, 2, 0);
        cairo_move_to(cr, ix + 10, iy + ih - 10);
        cairo_curve_to(cr, ix + iw * 0.3, iy + 10, ix + iw * 0.6, iy + ih, ix + iw - 12, iy + 14);
        cairo_stroke(cr);
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_restore(cr);
    } else {
        // A chalkboard, with the day's offer in chalk.
        canvas.Rect(ix, iy, iw, ih, Rgb{0.16, 0.22, 0.2});
        SignText(canvas, font, piece.Text(), ix + iw / 2, iy + ih * 0.2, iw * 0.8, ih * 0.22, Rgb{0.95, 0.95, 0.9});
        canvas.Source(Rgb{0.9, 0.9, 0.85}, 0.75);
        cairo_set_line_width(cr, 1.6);
        // A row is a long stroke from the left and a short one ending at the right, like an item
        // and its price. At their longest they leave 0.27 of the width less 20 pixels between
        // them, so they stay apart on boards with an inside wider than about 74.
        for (double y = iy + ih * 0.42; y < iy + ih - 6; y += 13) {
            cairo_move_to(cr, ix + 10, y);
            cairo_line_to(cr, ix + 10 + rng.Range(0.3, 0.55) * iw, y);
            cairo_move_to(cr, ix + iw - 10 - rng.Range(0.1, 0.18) * iw, y);
            cairo_line_to(cr, ix + iw - 10, y);
        }
        cairo_stroke(cr);
    }
}

void PaintSign(RoomCanvas const& canvas, Furniture const& piece, CaptionFont const& font)
{
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    std::string const text = piece.Text();
    if (piece.Has("neon")) {
        // Tube letters with their glow on the wall.
        if (!TextPath(canvas, font, text, b.x + b.width / 2.0, b.y + b.height / 2.0, b.width, b.height))
            return;
        // The outline is stroked three times, ever narrower, and the path is kept for the next
        // round. Close to the letters the coats add up to about 1 - 0.84 * 0.84 * 0.84 = 0.41,
        // while the outermost ring has just 0.16, which gives the soft edge.
        for (double const width : {14.0, 8.0, 4.0}) {
            canvas.Source(piece.accent, 0.16);
            cairo_set_line_width(cr, width);
            cairo_stroke_preserve(cr);
        }
        canvas.Source(RoomCanvas::Mix(piece.accent, Rgb{1, 1, 1}, 0.6));
        cairo_fill(cr);
        return;
    }
    canvas.Rect(b.x + 3, b.y + 4, b.width, b.height, Rgb{0, 0, 0}, 0.3);
    cairo_new_path(cr);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    canvas.Source(piece.colour);
    // The fill keeps the path because the outline in the next step is drawn around the same
    // rectangle.
    cairo_fill_preserve(cr);
    canvas.Outline(piece.colour, 3);
    SignText(canvas, font, text, b.x + b.width / 2.0, b.y + b.height / 2.0, b.width * 0.88, b.height * 0.7,
             piece.accent);
}

void PaintClock(RoomCanvas const& canvas, Furniture const& piece)
{
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    // The width alone sets the size: the clock is a circle from the top left of its box, whatever
    // the height says.
    double const r = b.width / 2.0;
    double const cx = b.x + r, cy = b.y + r;
    canvas.Shadow(cx + 4, cy + 5, r, r, 0.35);
    canvas.Source(piece.colour);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.97, 0.95, 0.88);
    cairo_arc(cr, cx, cy, r * 0.8, 0, 2 * PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.15, 0.12, 0.1);
    cairo_set_line_width(cr, 2);
    // Twelve marks, 30 degrees apart, between 0.62 and 0.72 of the radius, inside the face that
    // ends at 0.8. They are stroked together with the two hands, which stand just before two
    // o'clock.
    for (int i = 0; i < 12; ++i) {
        double const a = i * PI / 6;
        cairo_move_to(cr, cx + std::cos(a) * r * 0.62, cy + std::sin(a) * r * 0.62);
        cairo_line_to(cr, cx + std::cos(a) * r * 0.72, cy + std::sin(a) * r * 0.72);
    }
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.35, cy - r * 0.2);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx - r * 0.1, cy - r * 0.55);
    cairo_stroke(cr);
}

void PaintLamp(RoomCanvas const& canvas, Furniture const& piece)
{
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    double const cx = b.x + b.width / 2.0;
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    cairo_set_line_width(cr, 2);
    // The cord always starts at the picture's top edge, so a lower box makes a longer cord.
    cairo_move_to(cr, cx, 0);
    cairo_line_to(cr, cx, b.y);
    cairo_stroke(cr);
    // The pool of light the lamp throws.
    cairo_pattern_t* const glow = cairo_pattern_create_radial(cx, b.y + b.height, 0, cx, b.y + b.height, b.width * 2.2);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.95, 0.75, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.95, 0.75, 0);
    cairo_set_source(cr, glow);
    cairo_arc(cr, cx, b.y + b.height, b.width * 2.2, 0, 2 * PI);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    canvas.Source(piece.colour);
    cairo_move_to(cr, b.x + b.width * 0.3, b.y);
    cairo_line_to(cr, b.x + b.width * 0.7, b.y);
    cairo_line_to(cr, b.x + b.width, b.y + b.height);
    cairo_line_to(cr, b.x, b.y + b.height);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 0.95, 0.7, 0.95);
    // With y pointing down, the angles 0 to PI give the lower half of the circle, so the bulb
    // shows below the shade's edge.
    cairo_arc(cr, cx, b.y + b.height, b.width * 0.15, 0, PI);
    cairo_fill(cr);
}

void PaintRug(RoomCanvas const& canvas, Furniture const& piece)
{
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    cairo_save(cr);
    cairo_translate(cr, b.x + b.width / 2.0, b.y + b.height / 2.0);
    cairo_scale(cr, b.width / 2.0, b.height / 2.0);
    if (piece.Has("round"))
        cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    else
        cairo_rectangle(cr, -1, -1, 2, 2);
    // The unit shape is built under a scaled matrix, which turns the circle into an ellipse.
    // Restoring keeps the path, since it is not part of the saved state, but brings back the plain
    // matrix. For the border below this matters most: its 5 pixel line would otherwise be
    // stretched with the shape.
    cairo_restore(cr);
    canvas.Source(piece.colour);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, b.x + b.width / 2.0, b.y + b.height / 2.0);
    cairo_scale(cr, b.width / 2.0 * 0.82, b.height / 2.0 * 0.72);
    if (piece.Has("round"))
        cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    else
        cairo_rectangle(cr, -1, -1, 2, 2);
    cairo_restore(cr);
    canvas.Source(piece.hasAccent ? piece.accent : RoomCanvas::Shade(piece.colour, 1.3));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void PaintAwning(RoomCanvas const& canvas, Furniture const& piece)
{
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    // Stripes are about 36 wide, with at least four, and then stretched to fill the box exactly: a
    // width of 400 gives 11 stripes of 36.4.
    int const stripes = std::max(4, b.width / 36);
    double const w = static_cast<double>(b.width) / stripes;
    canvas.Shadow(b.x + b.width / 2.0, b.y + b.height + 6, b.width / 2.0, 12, 0.3);
    for (int i = 0; i < stripes; ++i) {
        Rgb const colour = i % 2 ? piece.accent : piece.colour;
        canvas.Gradient(b.x + i * w, b.y, w + 0.5, b.height, RoomCanvas::Shade(colour, 0.8), colour);
        // The scalloped hem.
        canvas.Source(colour);
        // A half circle as wide as the stripe hangs below the box, so the awning reaches lower
        // than its height by half a stripe.
        cairo_arc(cr, b.x + i * w + w / 2, b.y + b.height, w / 2, 0, PI);
        cairo_fill(cr);
    }
}

void PaintBeam(RoomCanvas const& canvas, Furniture const& piece)
{
    Box const& b = piece.box;
    canvas.Rect(b.x, b.y + b.height, b.width, 6, Rgb{0, 0, 0}, 0.25);
    canvas.Gradient(b.x, b.y, b.width, b.height, RoomCanvas::Shade(piece.colour, 1.1),
                    RoomCanvas::Shade(piece.colour, 0.7));
    canvas.Grain(b.x, b.y, b.width, b.height, piece.colour, false);
}

/// A string of pennants sagging between two nails.
void PaintBunting(RoomCanvas const& canvas, Furniture const& piece)
{
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    int const flags = std::max(3, b.width / 34);
    // A parabola through both nails: nothing at t = 0 and t = 1, three quarters of the box's
    // height at 0.25 and the full height in the middle.
    auto const sag = [&](double t) { return b.y + 4 * b.height * t * (1 - t); };
    Rgb const colours[] = {piece.colour, piece.accent, Rgb{0.97, 0.95, 0.88}};
    for (int i = 0; i < flags; ++i) {
        // A pennant uses the middle 0.8 of its share of the string: 340 pixels give 10 flags, each
        // 27.2 wide with gaps of 6.8. Tips hang 30 below the string, so they can pass the bottom
        // of the box.
        double const t0 = (i + 0.1) / flags, t1 = (i + 0.9) / flags, tm = (i + 0.5) / flags;
        double const x0 = b.x + t0 * b.width, x1 = b.x + t1 * b.width, xm = b.x + tm * b.width;
        double const y0 = sag(t0), y1 = sag(t1);
        canvas.Source(Rgb{0, 0, 0}, 0.15);
        cairo_move_to(cr, x0 + 3, y0 + 4);
        cairo_line_to(cr, x1 + 3, y1 + 4);
        cairo_line_to(cr, xm + 3, (y0 + y1) / 2 + 30 + 4);
        cairo_close_path(cr);
        cairo_fill(cr);
        canvas.Source(colours[i % 3]);
        cairo_move_to(cr, x0, y0);
        cairo_line_to(cr, x1, y1);
        cairo_line_to(cr, xm, (y0 + y1) / 2 + 30);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.3, 0.25, 0.2);
    cairo_set_line_width(cr, 1.5);
    // The string is drawn last, over the pennants' upper edges, as 24 short straight pieces along
    // the same curve.
    cairo_move_to(cr, b.x, b.y);
    for (int i = 1; i <= 24; ++i)
        cairo_line_to(cr, b.x + b.width * i / 24.0, sag(i / 24.0));
    cairo_stroke(cr);
}

void PaintMirror(RoomCanvas const& canvas, Furniture const& piece)
{
    cairo_t* const cr = canvas.Cr();
    Box const& b = piece.box;
    canvas.Rect(b.x + 4, b.y + 5, b.width, b.height, Rgb{0, 0, 0}, 0.3);
    canvas.Rect(b.x, b.y, b.width, b.height, piece.colour);
    double const inset = 8;
    canvas.Gradient(b.x + inset, b.y + inset, b.width - 2 * inset, b.height - 2 * inset, Rgb{0.78, 0.86, 0.9},
                    Rgb{0.58, 0.66, 0.72});
    cairo_save(cr);
    cairo_rectangle(cr, b.x + inset, b.y + inset, b.width - 2 * inset, b.height - 2 * inset);
    cairo_clip(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
    // Slanting streaks, 25 wide and 90 apart. Their lower ends lie 10 plus half the height further
    // left, 60 for a mirror 100 high, and the clip keeps them on the glass.
    for (double x = b.x; x < b.x + b.width; x += 90) {
        cairo_move_to(cr, x + 20, b.y);
        cairo_line_to(cr, x + 45, b.y);
        cairo_line_to(cr, x - 10 + 45 - b.height * 0.5, b.y + b.height);
        cairo_line_to(cr, x - 10 + 20 - b.height * 0.5, b.y + b.height);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

/// How far above its box each kind of standing furniture is drawn (tops seen from above,
/// chair backs, headboards); kinds not listed stand on nothing in the room.
struct Reach {
    // Compared by content with the piece's kind, so the spelling must match the recipe's exactly.
    char const* kind;
    int above;
};
// A standing kind without a row here is still painted, but Occupy records no space for it. If a
// piece's drawing grows taller, its number has to grow too.
constexpr Reach STANDING[] = {
    {"bookcase", 8}, {"counter", 20},   {"table", 26}, {"desk", 26},      {"cabinet", 14}, {"stool", 12},
    {"chair", 70},   {"sofa", 64},      {"bed", 82},   {"pooltable", 70}, {"lockers", 10}, {"rack", 2},
    {"fireplace", 16}, {"jukebox", 2},  {"trunk", 16}, {"freezer", 54},   {"barrel", 10},  {"crate", 20},
    {"basket", 20},  {"box", 38},       {"bicycle", 2}, {"barberchair", 28},
};
/// Pieces that hang in front of the whole room.
constexpr char const* FOREMOST[] = {"awning", "beam"};

void Occupy(RoomLayout& layout, Furniture const& piece)
{
    // Records the space a piece covers on the screen, together with a y that is the piece's foot,
    // or the floor's upper edge if the foot lies higher. A chair with its box at y 400 and 80 high
    // takes 330 to 480, plus 8 at each side. Foremost pieces get the picture's full height as that
    // y, and other kinds record nothing.
    Box const& b = piece.box;
    for (auto const& reach : STANDING) {
        if (piece.kind == reach.kind) {
            layout.Occupy(Box{b.x - 8, b.y - reach.above, b.width + 16, b.height + reach.above},
                          std::max(layout.floorTop, b.y + b.height));
            return;
        }
    }
    for (char const* kind : FOREMOST) {
        if (piece.kind == kind)
            layout.Occupy(Box{b.x, b.y, b.width, b.height + 16}, RoomPainter::HEIGHT);
    }
}

} // namespace

// Returns false without having drawn anything when the kind is not one of its own; Paint relies on
// that to try the furniture next. Pieces with lettering also get the sign font.
bool RoomPainter::PaintWallPiece(Context const& context, Furniture const& piece)
{
    RoomCanvas const& canvas = context.canvas;
    std::string const& kind = piece.kind;
    if (kind == "window")
        PaintWindow(context, piece);
    else if (kind == "door")
        PaintDoor(canvas, piece);
    else if (kind == "frame")
        PaintFrame(canvas, piece);
    else if (kind == "poster")
        PaintPoster(canvas, piece, context.signFont);
    else if (kind == "board")
        PaintBoard(canvas, piece, context.signFont);
    else if (kind == "sign")
        PaintSign(canvas, piece, context.signFont);
    else if (kind == "clock")
        PaintClock(canvas, piece);
    else if (kind == "lamp")
        PaintLamp(canvas, piece);
    else if (kind == "rug")
        PaintRug(canvas, piece);
    else if (kind == "awning")
        PaintAwning(canvas, piece);
    else if (kind == "beam")
        PaintBeam(canvas, piece);
    else if (kind == "mirror")
        PaintMirror(canvas, piece);
    else if (kind == "bunting")
        PaintBunting(canvas, piece);
    else
        return false;
    return true;
}

// Paints the empty room from the back forwards. The floor must follow the wall, which is filled
// 200 pixels too far down, and the side walls come last because they cover the ends of the wall
// pattern and the outer parts of the floor.
void RoomPainter::PaintShell(Context const& context)
{
    RoomCanvas const& canvas = context.canvas;
    LocationRecipe const& recipe = context.recipe;
    int const bottom = recipe.floorTop;
    canvas.Rect(0, 0, WIDTH, bottom + 200, recipe.wall);
    WallPattern(canvas, recipe, recipe.backLeft, recipe.backRight, bottom);
    // Darker towards the ceiling, as if lit from the room's front.
    cairo_pattern_t* const shade = cairo_pattern_create_linear(0, 0, 0, bottom);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.25);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0.0);
    cairo_set_source(canvas.Cr(), shade);
    cairo_rectangle(canvas.Cr(), 0, 0, WIDTH, bottom);
    cairo_fill(canvas.Cr());
    cairo_pattern_destroy(shade);
    PaintFloor(canvas, recipe);
    canvas.Rect(recipe.backLeft, bottom - BASEBOARD, recipe.backRight - recipe.backLeft, BASEBOARD,
                RoomCanvas::Shade(recipe.wood, 0.8));
    // A lighter line of 2 pixels along the top of the baseboard, which gives it an edge against
    // the wall.
    canvas.Rect(recipe.backLeft, bottom - BASEBOARD, recipe.backRight - recipe.backLeft, 2,
                RoomCanvas::Shade(recipe.wood, 1.15));
    PaintSideWall(canvas, recipe, true);
    PaintSideWall(canvas, recipe, false);
}

// A relative path to the lettering font. Paint does not read it; it takes a CaptionFont from its
// caller.
char const* const RoomPainter::SIGN_FONT = "lobster/lobster.otf";

Picture RoomPainter::Paint(LocationRecipe const& recipe, Rng& rng, RoomLayout& layout, ClutterPainter const& clutter,
                           CaptionFont const& signFont)
{
    // The layout needs these values before any piece is painted, since Occupy compares with its
    // floorTop.
    layout.floorTop = recipe.floorTop;
    layout.backLeft = recipe.backLeft;
    layout.backRight = recipe.backRight;
    Picture room(WIDTH, HEIGHT);
    cairo_t* const cr = cairo_create(room.Surface());
    RoomCanvas canvas(cr, rng);
    Context const context{canvas, recipe, layout, signFont};
    PaintShell(context);
    // Comes after the shell and before the furniture, so the pieces can stand in front of what is
    // put here.
    clutter.PaintWallFoot(canvas);
    layout.AddSupport(RoomLayout::Support::FLOOR, 4, WIDTH - 4, recipe.floorTop + FLOOR_MARGIN, LOWEST_BASE, 40,
                      recipe.floorTop + FLOOR_MARGIN, 0.6);
    for (auto const& piece : recipe.furniture) {
        // Remembers where this piece's own supports will start. The floor was added before the
        // loop, so it lies below this index and is not passed to PaintSupport.
        std::size_t const before = layout.supports.size();
        cairo_save(cr);
        // The kinds are tried in turn, and whatever is neither a wall piece nor furniture goes to
        // PaintContainer. The save and restore around this keep a piece's clip, font, line width
        // and colour from reaching the next one.
        if (!PaintWallPiece(context, piece) && !PaintFurniture(context, piece))
            PaintContainer(context, piece);
        cairo_restore(cr);
        Occupy(layout, piece);
        // Clutter is painted at once, so it lies on its own piece but behind pieces that come
        // later in the recipe.
        for (std::size_t i = before; i < layout.supports.size(); ++i)
            clutter.PaintSupport(canvas, layout.supports[i]);
    }
    cairo_destroy(cr);
    // Cairo may hold back drawing, so the surface has to be flushed before its pixels are read
    // directly.
    cairo_surface_flush(room.Surface());
    return room;
}

} // namespace Varnel5Content
