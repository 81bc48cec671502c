#include "tools/content/RoomPainter.h"

#include "tools/content/ContentContext.h"

#include <algorithm>
#include <cmath>

namespace Varnel5Content {

namespace {

using Furniture = LocationRecipe::Furniture;

constexpr double PI = 3.14159265358979323846;
constexpr int SHELF_THICKNESS = 10;
constexpr int TABLE_THICKNESS = 12;
constexpr int BASEBOARD = 12;

Rgb Shade(Rgb const& colour, double factor)
{
    return {std::clamp(colour.r * factor, 0.0, 1.0), std::clamp(colour.g * factor, 0.0, 1.0),
            std::clamp(colour.b * factor, 0.0, 1.0)};
}

void Source(cairo_t* cr, Rgb const& colour, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

void Rectangle(cairo_t* cr, double x, double y, double w, double h, Rgb const& colour)
{
    Source(cr, colour);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

/// Darkens towards the top of an area, as if lit from the room's front.
void Vignette(cairo_t* cr, double y0, double y1, double darkTop, double darkBottom)
{
    cairo_pattern_t* const shade = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, darkTop);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, darkBottom);
    cairo_set_source(cr, shade);
    cairo_rectangle(cr, 0, y0, RoomPainter::WIDTH, y1 - y0);
    cairo_fill(cr);
    cairo_pattern_destroy(shade);
}

void PaintWall(cairo_t* cr, LocationRecipe const& recipe, Rng& rng)
{
    int const bottom = recipe.floorTop;
    Rectangle(cr, 0, 0, RoomPainter::WIDTH, bottom, recipe.wall);
    Source(cr, recipe.wallAccent);
    std::string const& pattern = recipe.wallPattern;
    if (pattern == "stripes") {
        for (int x = 0; x < RoomPainter::WIDTH; x += 48)
            cairo_rectangle(cr, x, 0, 22, bottom);
        cairo_fill(cr);
    } else if (pattern == "dots") {
        for (int y = 18; y < bottom; y += 36) {
            for (int x = (y / 36 % 2) * 18 + 9; x < RoomPainter::WIDTH; x += 36) {
                cairo_arc(cr, x, y, 4, 0, 2 * PI);
                cairo_fill(cr);
            }
        }
    } else if (pattern == "bricks") {
        cairo_set_line_width(cr, 2);
        for (int y = 0, row = 0; y < bottom; y += 22, ++row) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, RoomPainter::WIDTH, y);
            for (int x = (row % 2) * 30; x < RoomPainter::WIDTH; x += 60) {
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x, std::min(y + 22, bottom));
            }
        }
        cairo_stroke(cr);
    } else if (pattern == "planks") {
        cairo_set_line_width(cr, 2);
        for (int x = 0; x < RoomPainter::WIDTH; x += 40) {
            cairo_move_to(cr, x + rng.Int(0, 3), 0);
            cairo_line_to(cr, x, bottom);
        }
        cairo_stroke(cr);
    } else if (pattern == "diamonds") {
        cairo_set_line_width(cr, 1.5);
        for (int x = -bottom; x < RoomPainter::WIDTH + bottom; x += 40) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x + bottom, bottom);
            cairo_move_to(cr, x + bottom, 0);
            cairo_line_to(cr, x, bottom);
        }
        cairo_stroke(cr);
    } else if (pattern == "tiles") {
        cairo_set_line_width(cr, 1.5);
        for (int y = 0; y < bottom; y += 30) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, RoomPainter::WIDTH, y);
        }
        for (int x = 0; x < RoomPainter::WIDTH; x += 30) {
            cairo_move_to(cr, x, 0);
            cairo_line_to(cr, x, bottom);
        }
        cairo_stroke(cr);
    }
    Vignette(cr, 0, bottom, 0.25, 0.0);
}

void PaintFloor(cairo_t* cr, LocationRecipe const& recipe, Rng& rng)
{
    int const top = recipe.floorTop;
    Rectangle(cr, 0, top, RoomPainter::WIDTH, RoomPainter::HEIGHT - top, recipe.floor);
    Rgb const seam = Shade(recipe.floor, 0.75);
    Source(cr, seam);
    cairo_set_line_width(cr, 2);
    if (recipe.floorPattern == "boards") {
        for (int y = top, row = 0; y < RoomPainter::HEIGHT; y += 18 + row, ++row) {
            cairo_move_to(cr, 0, y);
            cairo_line_to(cr, RoomPainter::WIDTH, y);
            for (int x = rng.Int(0, 120); x < RoomPainter::WIDTH; x += rng.Int(140, 260)) {
                cairo_move_to(cr, x, y);
                cairo_line_to(cr, x, y + 18 + row);
            }
        }
        cairo_stroke(cr);
    } else if (recipe.floorPattern == "tiles") {
        int const size = 50;
        for (int y = top, row = 0; y < RoomPainter::HEIGHT; y += size, ++row) {
            for (int x = (row % 2) * size; x < RoomPainter::WIDTH; x += 2 * size)
                cairo_rectangle(cr, x, y, size, size);
        }
        cairo_fill(cr);
    } else if (recipe.floorPattern == "carpet") {
        for (int i = 0; i < 1600; ++i) {
            double const x = rng.Range(0, RoomPainter::WIDTH);
            double const y = rng.Range(top, RoomPainter::HEIGHT);
            cairo_rectangle(cr, x, y, 2, 2);
        }
        cairo_fill(cr);
    }
    Vignette(cr, top, RoomPainter::HEIGHT, 0.3, 0.0);
    Rectangle(cr, 0, top - BASEBOARD, RoomPainter::WIDTH, BASEBOARD, Shade(recipe.wood, 0.8));
    Rectangle(cr, 0, top - BASEBOARD, RoomPainter::WIDTH, 2, Shade(recipe.wood, 1.15));
}

void PaintWindow(cairo_t* cr, Furniture const& piece)
{
    Box const& b = piece.box;
    Rectangle(cr, b.x - 8, b.y - 8, b.width + 16, b.height + 16, piece.colour);
    cairo_pattern_t* const sky = cairo_pattern_create_linear(0, b.y, 0, b.y + b.height);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.45, 0.7, 0.95);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.85, 0.93, 1.0);
    cairo_set_source(cr, sky);
    cairo_rectangle(cr, b.x, b.y, b.width, b.height);
    cairo_fill(cr);
    cairo_pattern_destroy(sky);
    // A far hill line and a cloud make the glass read as a view.
    cairo_set_source_rgb(cr, 0.45, 0.68, 0.38);
    cairo_move_to(cr, b.x, b.y + b.height);
    cairo_curve_to(cr, b.x + b.width * 0.3, b.y + b.height * 0.62, b.x + b.width * 0.6, b.y + b.height * 0.9,
                   b.x + b.width, b.y + b.height * 0.7);
    cairo_line_to(cr, b.x + b.width, b.y + b.height);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.85);
    for (int i = 0; i < 3; ++i) {
        cairo_arc(cr, b.x + b.width * 0.25 + i * 14, b.y + b.height * 0.25 - (i % 2) * 6, 12, 0, 2 * PI);
        cairo_fill(cr);
    }
    Source(cr, piece.colour);
    cairo_rectangle(cr, b.x + b.width / 2 - 4, b.y, 8, b.height);
    cairo_rectangle(cr, b.x, b.y + b.height / 2 - 4, b.width, 8);
    cairo_fill(cr);
    Rectangle(cr, b.x - 16, b.y + b.height + 8, b.width + 32, 10, Shade(piece.colour, 1.1));
}

void PaintFrame(cairo_t* cr, Furniture const& piece, Rng& rng)
{
    Box const& b = piece.box;
    Rectangle(cr, b.x + 4, b.y + 5, b.width, b.height, Rgb{0.1, 0.08, 0.05});
    Rectangle(cr, b.x, b.y, b.width, b.height, piece.colour);
    int const inset = std::max(6, std::min(b.width, b.height) / 10);
    double const hue = rng.Unit();
    Rgb const sky{0.6 + 0.3 * hue, 0.75, 0.9 - 0.3 * hue};
    Rectangle(cr, b.x + inset, b.y + inset, b.width - 2 * inset, b.height - 2 * inset, sky);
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

void PaintClock(cairo_t* cr, Furniture const& piece)
{
    Box const& b = piece.box;
    double const r = b.width / 2.0;
    double const cx = b.x + r, cy = b.y + r;
    Source(cr, piece.colour);
    cairo_arc(cr, cx, cy, r, 0, 2 * PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.97, 0.95, 0.88);
    cairo_arc(cr, cx, cy, r * 0.8, 0, 2 * PI);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.15, 0.12, 0.1);
    cairo_set_line_width(cr, 2);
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

void PaintLamp(cairo_t* cr, Furniture const& piece)
{
    Box const& b = piece.box;
    cairo_set_source_rgb(cr, 0.15, 0.15, 0.15);
    cairo_set_line_width(cr, 2);
    cairo_move_to(cr, b.x + b.width / 2.0, 0);
    cairo_line_to(cr, b.x + b.width / 2.0, b.y);
    cairo_stroke(cr);
    Source(cr, piece.colour);
    cairo_move_to(cr, b.x + b.width * 0.3, b.y);
    cairo_line_to(cr, b.x + b.width * 0.7, b.y);
    cairo_line_to(cr, b.x + b.width, b.y + b.width * 0.45);
    cairo_line_to(cr, b.x, b.y + b.width * 0.45);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 0.95, 0.7, 0.9);
    cairo_arc(cr, b.x + b.width / 2.0, b.y + b.width * 0.45, b.width * 0.15, 0, PI);
    cairo_fill(cr);
}

void PaintRug(cairo_t* cr, Furniture const& piece)
{
    Box const& b = piece.box;
    cairo_save(cr);
    cairo_translate(cr, b.x + b.width / 2.0, b.y + b.height / 2.0);
    cairo_scale(cr, b.width / 2.0, b.height / 2.0);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    Source(cr, piece.colour);
    cairo_fill(cr);
    cairo_save(cr);
    cairo_translate(cr, b.x + b.width / 2.0, b.y + b.height / 2.0);
    cairo_scale(cr, b.width / 2.0 * 0.8, b.height / 2.0 * 0.75);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    Source(cr, Shade(piece.colour, 1.25));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

void PaintShelf(cairo_t* cr, Furniture const& piece)
{
    Box const& b = piece.box;
    cairo_set_source_rgba(cr, 0, 0, 0, 0.18);
    cairo_rectangle(cr, b.x + 4, b.y + SHELF_THICKNESS, b.width - 4, 8);
    cairo_fill(cr);
    Rgb const dark = Shade(piece.colour, 0.7);
    for (int x : {b.x + 16, b.x + b.width - 28}) {
        Source(cr, dark);
        cairo_move_to(cr, x, b.y + SHELF_THICKNESS);
        cairo_line_to(cr, x + 12, b.y + SHELF_THICKNESS);
        cairo_line_to(cr, x + 12, b.y + SHELF_THICKNESS + 26);
        cairo_close_path(cr);
        cairo_fill(cr);
    }
    Rectangle(cr, b.x, b.y, b.width, SHELF_THICKNESS, piece.colour);
    Rectangle(cr, b.x, b.y, b.width, 2, Shade(piece.colour, 1.2));
    Rectangle(cr, b.x, b.y + SHELF_THICKNESS - 2, b.width, 2, dark);
}

void PaintTable(cairo_t* cr, LocationRecipe const& recipe, Furniture const& piece)
{
    Box const& b = piece.box;
    int const bottom = RoomPainter::FurnitureBottom(recipe, piece);
    Rgb const dark = Shade(piece.colour, 0.72);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
    cairo_save(cr);
    cairo_translate(cr, b.x + b.width / 2.0, bottom);
    cairo_scale(cr, b.width / 2.0 + 10, 10);
    cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
    cairo_restore(cr);
    cairo_fill(cr);
    for (int x : {b.x + 10, b.x + b.width - 22})
        Rectangle(cr, x, b.y + TABLE_THICKNESS, 12, bottom - b.y - TABLE_THICKNESS, dark);
    Rectangle(cr, b.x + 6, b.y + TABLE_THICKNESS, b.width - 12, 14, Shade(piece.colour, 0.85));
    Rectangle(cr, b.x, b.y, b.width, TABLE_THICKNESS, piece.colour);
    Rectangle(cr, b.x, b.y, b.width, 3, Shade(piece.colour, 1.2));
}

void PaintCabinet(cairo_t* cr, LocationRecipe const& recipe, Furniture const& piece)
{
    Box const& b = piece.box;
    int const bottom = RoomPainter::FurnitureBottom(recipe, piece);
    Rgb const dark = Shade(piece.colour, 0.7);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.2);
    cairo_rectangle(cr, b.x + 6, b.y + 6, b.width, bottom - b.y);
    cairo_fill(cr);
    Rectangle(cr, b.x, b.y, b.width, bottom - b.y, piece.colour);
    Rectangle(cr, b.x - 4, b.y, b.width + 8, 10, Shade(piece.colour, 1.15));
    int const doors = b.width > 140 ? 3 : 2;
    double const doorWidth = (b.width - 12.0 - (doors - 1) * 6.0) / doors;
    for (int i = 0; i < doors; ++i) {
        double const x = b.x + 6 + i * (doorWidth + 6);
        Source(cr, dark);
        cairo_set_line_width(cr, 2);
        cairo_rectangle(cr, x, b.y + 16, doorWidth, bottom - b.y - 24);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.85, 0.75, 0.4);
        cairo_arc(cr, x + doorWidth / 2, b.y + 30, 3.5, 0, 2 * PI);
        cairo_fill(cr);
    }
}

} // namespace

int RoomPainter::FurnitureBottom(LocationRecipe const& recipe, Furniture const& piece)
{
    // Furniture stands a little way into the floor, the deeper the lower its top.
    int const bottom = std::max(recipe.floorTop + 40, piece.box.y + 90);
    return std::min(bottom, HEIGHT - 4);
}

Picture RoomPainter::Paint(LocationRecipe const& recipe, Rng& rng)
{
    Picture room(WIDTH, HEIGHT);
    cairo_t* const cr = cairo_create(room.Surface());
    PaintWall(cr, recipe, rng);
    PaintFloor(cr, recipe, rng);
    for (auto const& piece : recipe.furniture) {
        switch (piece.kind) {
        case Furniture::WINDOW: PaintWindow(cr, piece); break;
        case Furniture::FRAME: PaintFrame(cr, piece, rng); break;
        case Furniture::CLOCK: PaintClock(cr, piece); break;
        case Furniture::LAMP: PaintLamp(cr, piece); break;
        case Furniture::RUG: PaintRug(cr, piece); break;
        case Furniture::SHELF: PaintShelf(cr, piece); break;
        case Furniture::TABLE: PaintTable(cr, recipe, piece); break;
        case Furniture::CABINET: PaintCabinet(cr, recipe, piece); break;
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(room.Surface());
    return room;
}

} // namespace Varnel5Content
