#include "tools/content/AtticArt.h"

#include "tools/content/ArtSheet.h"
#include "tools/content/ArtTable.h"
#include "tools/content/CairoShapes.h"
#include "tools/content/CaptionFont.h"
#include "tools/content/ContentContext.h"
#include "tools/content/InputTable.h"
#include "tools/content/Licences.h"
#include "tools/content/PictureKit.h"
#include "tools/content/ResourceIndex.h"
#include "tools/content/XmlElement.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace Varnel5Content {

namespace {

using namespace Kit;

double const PI = 3.14159265358979323846;
char const FOLDER[] = "attic";
char const SECTION[] = "sceneattic";
char const STORE[] = "properties/attic.xml";
char const CONTAINERS[] = "containers.txt";
int const CONTAINER_COUNT = 16;
int const STORY_CONTAINERS = 15;
/// The outline stands this far out of its container on every side.
int const OUTLINE_MARGIN = 8;
/// The attic room's floor line and shelf, where the containers stand.
double const FLOOR_Y = 250, SHELF_Y = 140;

Rgba const WALNUT{0.30, 0.18, 0.10, 1};
Rgba const BRASS{0.82, 0.64, 0.28, 1};
Rgba const CREAM{0.98, 0.94, 0.83, 1};
Rgba const SHEET{0.80, 0.77, 0.70, 1};

struct Container {
    int number = 0;
    std::string name;
    std::string kind;
    int x = 0, y = 0, width = 0, height = 0;
    Rgba colour;
    std::vector<std::string> rounds;
};

bool LoadContainers(ContentContext const& context, std::vector<Container>& containers)
{
    InputTable table;
    if (!table.Load(context, CONTAINERS))
        return false;
    for (auto const& row : table.Rows()) {
        auto const& f = row.fields;
        Container c;
        unsigned argb = 0;
        bool ok = f.size() >= 8 && InputTable::ToInt(f[0], c.number) && InputTable::ToInt(f[3], c.x) &&
                  InputTable::ToInt(f[4], c.y) && InputTable::ToInt(f[5], c.width) &&
                  InputTable::ToInt(f[6], c.height) && InputTable::ToColor(f[7], argb) &&
                  c.number == static_cast<int>(containers.size()) + 1;
        c.rounds.assign(f.begin() + std::min<std::size_t>(8, f.size()), f.end());
        ok = ok && c.rounds.size() == (c.number <= STORY_CONTAINERS ? 5u : 0u);
        if (!ok) {
            context.Log() << "content: " << CONTAINERS << ", line " << row.line
                          << ": want the next number, name, kind, x, y, width, height, colour and, for "
                             "containers 1 to 15, five rounds\n";
            return false;
        }
        c.name = f[1];
        c.kind = f[2];
        c.colour = FromArgb(argb);
        containers.push_back(c);
    }
    if (containers.size() != CONTAINER_COUNT) {
        context.Log() << "content: " << CONTAINERS << " must name " << CONTAINER_COUNT << " containers\n";
        return false;
    }
    return true;
}

/// The container's front: where its body stands in the frame.
struct Body {
    double x, y, w, h;
};

Body BodyOf(double w, double h)
{
    double const top = std::round(h * 0.40);
    return {3, top, w - 6, h - top - 3};
}

void Outlined(cairo_t* cr, Rgba const& fill, Rgba const& line, double width)
{
    Source(cr, fill);
    cairo_fill_preserve(cr);
    Source(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

/// The decoration of a kind of container over its body's front.
void Decorate(cairo_t* cr, std::string const& kind, Body const& b, Rgba const& colour)
{
    Rgba const dark = Darker(colour, 0.45);
    cairo_set_line_width(cr, 1.5);
    if (kind == "trunk" || kind == "suitcase") {
        for (double f : {0.25, 0.75}) {
            cairo_rectangle(cr, b.x + b.w * f - 5, b.y, 10, b.h);
            Outlined(cr, Darker(colour, 0.3), dark, 1);
        }
        for (double cx : {b.x + 4, b.x + b.w - 4})
            for (double cy : {b.y + 4, b.y + b.h - 4})
                Rivet(cr, cx, cy, 3);
    } else if (kind == "crate" || kind == "chest") {
        for (double y = b.y + b.h / 4; y < b.y + b.h - 2; y += b.h / 4) {
            cairo_move_to(cr, b.x, y);
            cairo_line_to(cr, b.x + b.w, y);
        }
        Source(cr, dark);
        cairo_stroke(cr);
        if (kind == "crate") {
            cairo_move_to(cr, b.x + 4, b.y + b.h - 4);
            cairo_line_to(cr, b.x + b.w - 4, b.y + 4);
            cairo_set_line_width(cr, 6);
            Source(cr, Lighter(colour, 0.1));
            cairo_stroke_preserve(cr);
            cairo_set_line_width(cr, 1);
            Source(cr, dark);
            cairo_stroke(cr);
        } else {
            for (double f : {0.12, 0.88}) {
                cairo_rectangle(cr, b.x + b.w * f - 4, b.y, 8, b.h);
                Outlined(cr, {0.25, 0.25, 0.27, 1}, {0.1, 0.1, 0.1, 1}, 1);
            }
        }
    } else if (kind == "basket") {
        cairo_save(cr);
        cairo_rectangle(cr, b.x, b.y, b.w, b.h);
        cairo_clip(cr);
        for (double d = -b.h; d < b.w + b.h; d += 7) {
            cairo_move_to(cr, b.x + d, b.y);
            cairo_line_to(cr, b.x + d + b.h, b.y + b.h);
            cairo_move_to(cr, b.x + d + b.h, b.y);
            cairo_line_to(cr, b.x + d, b.y + b.h);
        }
        Source(cr, WithAlpha(dark, 0.6));
        cairo_stroke(cr);
        cairo_restore(cr);
    } else if (kind == "hatbox") {
        for (double x = b.x + 8; x < b.x + b.w - 4; x += 14) {
            cairo_rectangle(cr, x, b.y + 2, 6, b.h - 4);
            Source(cr, WithAlpha(Lighter(colour, 0.45), 0.7));
            cairo_fill(cr);
        }
    } else if (kind == "jewelbox") {
        cairo_rectangle(cr, b.x + 3, b.y + 3, b.w - 6, b.h - 6);
        Source(cr, BRASS);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        StarPath(cr, b.x + b.w / 2, b.y + b.h / 2, b.h * 0.22, b.h * 0.09, 4, 0);
        Source(cr, Lighter(BRASS, 0.3));
        cairo_fill(cr);
    } else if (kind == "toybox") {
        Rgba const paints[] = {{0.85, 0.2, 0.2, 1}, {0.2, 0.45, 0.85, 1}, {0.25, 0.7, 0.3, 1}};
        for (int i = 0; i < 3; ++i) {
            double const cx = b.x + b.w * (i + 1) / 4, cy = b.y + b.h / 2;
            RoundedRect(cr, cx - b.h * 0.2, cy - b.h * 0.2, b.h * 0.4, b.h * 0.4, 3);
            Outlined(cr, paints[i], Darker(paints[i], 0.5), 1);
        }
    }
}

/// The lock plate in the middle of the body's top edge.
void LockPlate(cairo_t* cr, Body const& b)
{
    double const cx = b.x + b.w / 2;
    RoundedRect(cr, cx - 7, b.y + 2, 14, 16, 3);
    Outlined(cr, BRASS, Darker(BRASS, 0.5), 1);
    cairo_arc(cr, cx, b.y + 9, 2, 0, 2 * PI);
    Source(cr, {0.1, 0.06, 0.02, 1});
    cairo_fill(cr);
}

/// A container: its body, and its lid closed on it (frame 0) or raised behind it (frame 1),
/// the open container showing its dark, faintly lit inside.
void DrawContainer(cairo_t* cr, Container const& c, bool open)
{
    double const w = c.width, h = c.height;
    Body const b = BodyOf(w, h);
    Rgba const colour = c.colour, dark = Darker(colour, 0.5);
    bool const round = c.kind == "hatbox";
    double const lidH = std::max(8.0, b.h * 0.22);
    if (open) {
        // The raised lid's inside, leaning back.
        cairo_move_to(cr, b.x + 4, b.y + 2);
        cairo_line_to(cr, b.x + 10, 3);
        cairo_line_to(cr, b.x + b.w - 10, 3);
        cairo_line_to(cr, b.x + b.w - 4, b.y + 2);
        cairo_close_path(cr);
        LinearSource(cr, 0, 3, 0, b.y, Darker(colour, 0.2), dark);
        cairo_fill_preserve(cr);
        Source(cr, Darker(colour, 0.65));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        // The lid's lining: a mirror in a jewel box, velvet in the travelling cases, paper in a
        // hat box, bare boards or wicker in the rest.
        Rgba lining = Lighter(colour, 0.12);
        if (c.kind == "jewelbox")
            lining = {0.75, 0.8, 0.85, 1};
        else if (c.kind == "trunk" || c.kind == "suitcase")
            lining = {0.6, 0.15, 0.2, 1};
        else if (c.kind == "hatbox")
            lining = {0.95, 0.85, 0.75, 1};
        cairo_rectangle(cr, b.x + 14, 10, b.w - 28, b.y - 14);
        Source(cr, WithAlpha(lining, 0.85));
        cairo_fill(cr);
    }
    // The body, rounded for a hat box.
    if (round) {
        cairo_save(cr);
        cairo_translate(cr, b.x + b.w / 2, b.y + b.h - 6);
        cairo_scale(cr, b.w / 2, 6);
        cairo_arc(cr, 0, 0, 1, 0, PI);
        cairo_restore(cr);
        cairo_line_to(cr, b.x, b.y + 6);
        cairo_line_to(cr, b.x + b.w, b.y + 6);
        cairo_close_path(cr);
    } else {
        RoundedRect(cr, b.x, b.y, b.w, b.h, c.kind == "suitcase" ? 8 : 2);
    }
    LinearSource(cr, b.x, 0, b.x + b.w, 0, Lighter(colour, 0.15), Darker(colour, 0.25));
    cairo_fill_preserve(cr);
    Source(cr, dark);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (c.kind == "trunk" || c.kind == "chest" || c.kind == "crate")
        WoodGrain(cr, b.x + 2, b.y + 2, b.w - 4, b.h - 4, colour, static_cast<unsigned>(c.number * 7));
    Decorate(cr, c.kind, b, colour);
    if (open) {
        // The inside, seen over the front edge.
        cairo_save(cr);
        cairo_translate(cr, b.x + b.w / 2, b.y + 2);
        cairo_scale(cr, b.w / 2 - 5, 7);
        cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
        cairo_restore(cr);
        RadialSource(cr, b.x + b.w / 2, b.y + 2, b.w / 2, {0.45, 0.3, 0.12, 1}, {0.08, 0.05, 0.03, 1});
        cairo_fill(cr);
        return;
    }
    // The closed lid over the body's top.
    if (round) {
        cairo_save(cr);
        cairo_translate(cr, b.x + b.w / 2, b.y + 6);
        cairo_scale(cr, b.w / 2 + 2, 8);
        cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
        cairo_restore(cr);
        Outlined(cr, Lighter(colour, 0.25), dark, 1.5);
        return;
    }
    if (c.kind == "trunk") {
        cairo_move_to(cr, b.x - 1, b.y + lidH);
        cairo_curve_to(cr, b.x, b.y - lidH * 0.8, b.x + b.w, b.y - lidH * 0.8, b.x + b.w + 1, b.y + lidH);
        cairo_close_path(cr);
    } else {
        RoundedRect(cr, b.x - 2, b.y - 3, b.w + 4, lidH, 3);
    }
    LinearSource(cr, 0, b.y - lidH, 0, b.y + lidH, Lighter(colour, 0.3), Darker(colour, 0.1));
    cairo_fill_preserve(cr);
    Source(cr, dark);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (c.kind == "suitcase") {
        cairo_new_path(cr);
        cairo_arc(cr, b.x + b.w / 2, b.y - 3, 10, PI, 2 * PI);
        Source(cr, Darker(colour, 0.6));
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    LockPlate(cr, b);
}

/// The outline under the mouse: a warm glow around the closed container's shape, with a
/// faint light over the container itself so that the whole shape takes the mouse.
void DrawOutline(cairo_t* cr, Container const& c)
{
    int const w = c.width, h = c.height, ow = w + 2 * OUTLINE_MARGIN, oh = h + 2 * OUTLINE_MARGIN;
    cairo_surface_t* const shape = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ow, oh);
    cairo_t* const sc = cairo_create(shape);
    cairo_translate(sc, OUTLINE_MARGIN, OUTLINE_MARGIN);
    DrawContainer(sc, c, false);
    cairo_destroy(sc);
    cairo_surface_flush(shape);
    unsigned char const* const data = cairo_image_surface_get_data(shape);
    int const stride = cairo_image_surface_get_stride(shape);
    auto alpha = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= ow || y >= oh)
            return 0;
        return static_cast<int>(reinterpret_cast<std::uint32_t const*>(data + y * stride)[x] >> 24);
    };
    int const reach = OUTLINE_MARGIN - 2;
    cairo_surface_t* const glow = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ow, oh);
    unsigned char* const out = cairo_image_surface_get_data(glow);
    int const outStride = cairo_image_surface_get_stride(glow);
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            int near = 0;
            for (int dy = -reach; dy <= reach && near < 255; dy += 2)
                for (int dx = -reach; dx <= reach && near < 255; dx += 2)
                    if (dx * dx + dy * dy <= reach * reach)
                        near = std::max(near, alpha(x + dx, y + dy));
            double const a = alpha(x, y) > 128 ? 0.16 : near / 255.0 * 0.95;
            // Premultiplied warm yellow.
            auto const channel = [a](double c) { return static_cast<std::uint32_t>(std::lround(c * a * 255)); };
            reinterpret_cast<std::uint32_t*>(out + y * outStride)[x] =
                channel(1.0) << 24 | channel(1.0) << 16 | channel(0.86) << 8 | channel(0.45);
        }
    }
    cairo_surface_mark_dirty(glow);
    cairo_set_source_surface(cr, glow, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(glow);
    cairo_surface_destroy(shape);
}

/// A white sheet thrown over the place of a container the player has not come to yet.
void DustSheet(cairo_t* cr, Container const& c)
{
    Body const b = BodyOf(c.width, c.height);
    double const x = c.x + b.x + 4, y = c.y + b.y + b.h * 0.2, w = b.w - 8, h = b.h * 0.8 - 2;
    cairo_move_to(cr, x, y + h);
    cairo_curve_to(cr, x - 2, y + h * 0.3, x + w * 0.2, y - 4, x + w * 0.5, y);
    cairo_curve_to(cr, x + w * 0.8, y - 4, x + w + 2, y + h * 0.3, x + w, y + h);
    cairo_close_path(cr);
    LinearSource(cr, x, y, x + w, y + h, Lighter(SHEET, 0.1), Darker(SHEET, 0.35));
    cairo_fill_preserve(cr);
    Source(cr, WithAlpha(Darker(SHEET, 0.5), 0.6));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (double f : {0.3, 0.62}) {
        cairo_move_to(cr, x + w * f, y + 4);
        cairo_curve_to(cr, x + w * f - 4, y + h * 0.5, x + w * f + 3, y + h * 0.7, x + w * f - 2, y + h);
    }
    Source(cr, WithAlpha(Darker(SHEET, 0.45), 0.5));
    cairo_stroke(cr);
}

/// The attic under its roof: plank walls between sloping rafters, light falling from a
/// skylight, a shelf along the back wall and floorboards; the containers' places under dust
/// sheets; below, the console's walnut desk with its brass rail.
void DrawRoom(cairo_t* cr, double w, double h, std::vector<Container> const& containers)
{
    double const console = 400;
    LinearSource(cr, 0, 0, 0, FLOOR_Y, {0.42, 0.30, 0.20, 1}, {0.30, 0.21, 0.14, 1});
    cairo_rectangle(cr, 0, 0, w, FLOOR_Y);
    cairo_fill(cr);
    for (double x = 0; x < w; x += 40) {
        cairo_rectangle(cr, x, 0, 1.5, FLOOR_Y);
        Source(cr, {0.18, 0.12, 0.07, 0.6});
        cairo_fill(cr);
        WoodGrain(cr, x + 2, 0, 36, FLOOR_Y, {0.40, 0.28, 0.18, 1}, static_cast<unsigned>(x));
    }
    // The roof slopes down on both sides, its rafters dark against the boards.
    for (int side : {-1, 1}) {
        double const edge = side < 0 ? 0 : w;
        cairo_move_to(cr, edge, 0);
        cairo_line_to(cr, edge - side * 170, 0);
        cairo_line_to(cr, edge, 200);
        cairo_close_path(cr);
        Source(cr, {0.16, 0.10, 0.06, 0.85});
        cairo_fill(cr);
        for (double t = 0.15; t < 1; t += 0.3) {
            cairo_move_to(cr, edge - side * 170 * t, 0);
            cairo_line_to(cr, edge, 200 * t);
            Source(cr, {0.40, 0.26, 0.14, 1});
            cairo_set_line_width(cr, 9);
            cairo_stroke(cr);
        }
    }
    // A skylight's shaft of dusty light.
    cairo_move_to(cr, 560, 0);
    cairo_line_to(cr, 640, 0);
    cairo_line_to(cr, 470, 400);
    cairo_line_to(cr, 330, 400);
    cairo_close_path(cr);
    LinearSource(cr, 600, 0, 400, 400, {1, 0.93, 0.7, 0.28}, {1, 0.93, 0.7, 0.02});
    cairo_fill(cr);
    // The shelf on its brackets.
    for (double x : {170.0, 410.0, 650.0}) {
        cairo_move_to(cr, x, SHELF_Y);
        cairo_line_to(cr, x, SHELF_Y + 26);
        cairo_line_to(cr, x - 18, SHELF_Y);
        cairo_close_path(cr);
        Source(cr, Darker(WALNUT, 0.2));
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 140, SHELF_Y - 4, 540, 10);
    LinearSource(cr, 0, SHELF_Y - 4, 0, SHELF_Y + 6, {0.55, 0.38, 0.22, 1}, {0.32, 0.2, 0.1, 1});
    cairo_fill(cr);
    // The floor, its boards running to the back.
    cairo_rectangle(cr, 0, FLOOR_Y, w, console - FLOOR_Y);
    LinearSource(cr, 0, FLOOR_Y, 0, console, {0.36, 0.25, 0.15, 1}, {0.52, 0.36, 0.21, 1});
    cairo_fill(cr);
    for (int i = -12; i <= 12; ++i) {
        cairo_move_to(cr, w / 2 + i * 30, FLOOR_Y);
        cairo_line_to(cr, w / 2 + i * 75, console);
    }
    Source(cr, {0.2, 0.13, 0.07, 0.55});
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_rectangle(cr, 0, FLOOR_Y - 3, w, 5);
    Source(cr, {0.16, 0.1, 0.05, 1});
    cairo_fill(cr);
    // Cobwebs in the top corners.
    for (int side : {-1, 1}) {
        double const cx = side < 0 ? 0 : w;
        for (double r = 14; r < 60; r += 14) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx, 0, r, side < 0 ? 0 : PI / 2, side < 0 ? PI / 2 : PI);
        }
        for (double a = 0.1; a < 1.5; a += 0.35) {
            cairo_move_to(cr, cx, 0);
            cairo_line_to(cr, cx - side * 60 * std::cos(a), 60 * std::sin(a));
        }
        Source(cr, {0.9, 0.9, 0.9, 0.35});
        cairo_set_line_width(cr, 0.8);
        cairo_stroke(cr);
    }
    for (Container const& c : containers)
        DustSheet(cr, c);
    // The console.
    cairo_rectangle(cr, 0, console, w, h - console);
    LinearSource(cr, 0, console, 0, h, Lighter(WALNUT, 0.1), Darker(WALNUT, 0.4));
    cairo_fill(cr);
    WoodGrain(cr, 0, console + 8, w, h - console - 8, WALNUT, 5);
    cairo_rectangle(cr, 0, console, w, 8);
    LinearSource(cr, 0, console, 0, console + 8, Lighter(BRASS, 0.35), Darker(BRASS, 0.3));
    cairo_fill(cr);
    RoundedRect(cr, 10, 416, 240, 120, 10);
    Source(cr, {0.08, 0.05, 0.03, 0.55});
    cairo_fill_preserve(cr);
    Source(cr, WithAlpha(BRASS, 0.7));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

/// A brass padlock: its shackle above a body with a keyhole.
void DrawLock(cairo_t* cr, double w, double h)
{
    cairo_new_path(cr);
    cairo_arc(cr, w / 2, h * 0.42, w * 0.3, PI, 2 * PI);
    Source(cr, {0.55, 0.55, 0.58, 1});
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    RoundedRect(cr, 2, h * 0.42, w - 4, h * 0.56, 4);
    LinearSource(cr, 0, h * 0.42, w, h, Lighter(BRASS, 0.3), Darker(BRASS, 0.35));
    cairo_fill_preserve(cr);
    Source(cr, Darker(BRASS, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, w / 2, h * 0.64, 3, 0, 2 * PI);
    cairo_rectangle(cr, w / 2 - 1.5, h * 0.64, 3, 7);
    Source(cr, {0.1, 0.06, 0.02, 1});
    cairo_fill(cr);
}

void DrawSparkle(cairo_t* cr, double w, double h)
{
    double const c = std::min(w, h) / 2;
    RadialSource(cr, w / 2, h / 2, c, {1, 1, 0.85, 0.9}, {1, 0.9, 0.5, 0});
    cairo_paint(cr);
    StarPath(cr, w / 2, h / 2, c * 0.98, c * 0.14, 4, 0);
    RadialSource(cr, w / 2, h / 2, c, {1, 1, 1, 1}, {1, 0.95, 0.7, 0.2});
    cairo_fill(cr);
    StarPath(cr, w / 2, h / 2, c * 0.5, c * 0.1, 4, PI / 4);
    Source(cr, {1, 1, 1, 0.8});
    cairo_fill(cr);
}

void DrawDust(cairo_t* cr, double w, double h)
{
    double const puffs[][3] = {{0.3, 0.6, 0.26}, {0.5, 0.45, 0.32}, {0.7, 0.6, 0.25}, {0.45, 0.7, 0.22},
                               {0.62, 0.35, 0.2}};
    for (auto const& p : puffs) {
        double const r = p[2] * w;
        RadialSource(cr, p[0] * w, p[1] * h, r, {0.85, 0.82, 0.76, 0.7}, {0.8, 0.77, 0.7, 0});
        cairo_arc(cr, p[0] * w, p[1] * h, r, 0, 2 * PI);
        cairo_fill(cr);
    }
}

/// A key: its bow (round, trefoil or heart by turns), shank and bit, in one of four metals.
void DrawKey(cairo_t* cr, double w, double h, int number)
{
    Rgba const metals[] = {{0.86, 0.68, 0.25, 1}, {0.78, 0.78, 0.82, 1}, {0.76, 0.47, 0.22, 1}, {0.55, 0.6, 0.5, 1}};
    Rgba const metal = metals[number % 4], dark = Darker(metal, 0.55);
    double const cy = h / 2, r = h * 0.4;
    int const bow = number % 3;
    if (bow == 1) {
        for (int i = 0; i < 3; ++i) {
            double const a = i * 2 * PI / 3;
            cairo_new_sub_path(cr);
            cairo_arc(cr, r + 2 + r * 0.45 * std::cos(a), cy + r * 0.45 * std::sin(a), r * 0.55, 0, 2 * PI);
        }
    } else if (bow == 2) {
        cairo_move_to(cr, r * 2 + 2, cy);
        cairo_curve_to(cr, r * 1.2, cy - r * 1.6, 0, cy - r * 0.4, r + 2, cy + r);
        cairo_curve_to(cr, 0, cy + r * 0.4, r * 1.2, cy + r * 1.6, r * 2 + 2, cy);
    } else {
        cairo_arc(cr, r + 2, cy, r, 0, 2 * PI);
    }
    LinearSource(cr, 0, 0, 0, h, Lighter(metal, 0.4), Darker(metal, 0.2));
    cairo_fill_preserve(cr);
    Source(cr, dark);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_arc(cr, r + 2, cy, r * 0.35, 0, 2 * PI);
    Source(cr, dark);
    cairo_fill(cr);
    cairo_rectangle(cr, r * 2, cy - 3, w - r * 2 - 2, 6);
    cairo_rectangle(cr, w - 16, cy + 2, 5, h * 0.32);
    cairo_rectangle(cr, w - 8, cy + 2, 5, h * 0.22);
    LinearSource(cr, 0, cy - 3, 0, cy + h * 0.3, Lighter(metal, 0.3), Darker(metal, 0.25));
    cairo_fill_preserve(cr);
    Source(cr, dark);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

/// A keepsake's slot: a velvet cushion in a brass ring, lit, pressed or greyed by frame.
void DrawSlot(cairo_t* cr, double w, double h, int state)
{
    double const r = std::min(w, h) / 2 - 2;
    cairo_arc(cr, w / 2, h / 2 + 2, r, 0, 2 * PI);
    Source(cr, {0, 0, 0, 0.4});
    cairo_fill(cr);
    Rgba velvet = state == 3 ? Rgba{0.35, 0.33, 0.33, 1} : Rgba{0.45, 0.08, 0.14, 1};
    if (state == 1)
        velvet = Lighter(velvet, 0.25);
    double const sink = state == 2 ? 1.5 : 0;
    cairo_arc(cr, w / 2, h / 2 + sink, r, 0, 2 * PI);
    RadialSource(cr, w / 2 - r * 0.3, h / 2 - r * 0.3 + sink, r * 1.4, Lighter(velvet, 0.3), Darker(velvet, 0.3));
    cairo_fill_preserve(cr);
    Source(cr, state == 3 ? Rgba{0.6, 0.6, 0.6, 1} : BRASS);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

void DrawSeparator(cairo_t* cr, double w, double h)
{
    cairo_move_to(cr, 4, h / 2);
    cairo_line_to(cr, w - 4, h / 2);
    LinearSource(cr, 0, 0, w, 0, WithAlpha(BRASS, 0), BRASS);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    StarPath(cr, w / 2, h / 2, h * 0.45, h * 0.18, 4, 0);
    Source(cr, Lighter(BRASS, 0.3));
    cairo_fill(cr);
}

void Plaque(cairo_t* cr, double w, double h, int state, std::string const& caption, cairo_font_face_t* font)
{
    double const sink = state == 2 ? 1.5 : 0;
    Rgba face = state == 3 ? Rgba{0.42, 0.4, 0.38, 1} : Rgba{0.50, 0.16, 0.10, 1};
    if (state == 1)
        face = Lighter(face, 0.2);
    RoundedRect(cr, 2, 3, w - 4, h - 4, h * 0.3);
    Source(cr, {0, 0, 0, 0.5});
    cairo_fill(cr);
    RoundedRect(cr, 2, 1 + sink, w - 4, h - 4, h * 0.3);
    LinearSource(cr, 0, 0, 0, h, Lighter(face, 0.25), Darker(face, 0.3));
    cairo_fill_preserve(cr);
    Source(cr, state == 3 ? Rgba{0.65, 0.63, 0.6, 1} : BRASS);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    double const size = FittedSize(cr, font, caption, h * 0.5, w - 20);
    CentredText(cr, font, caption, size, w / 2, h * 0.5 + size * 0.35 + sink,
                state == 3 ? Rgba{0.8, 0.78, 0.74, 1} : CREAM, {0.15, 0.05, 0.02, 0.8}, 3);
}

/// The scrapbook on the console: a leather book with a gilt title and photo corners.
void DrawBook(cairo_t* cr, double w, double h, int state, std::string const& caption, cairo_font_face_t* font)
{
    Rgba leather = state == 3 ? Rgba{0.4, 0.38, 0.36, 1} : Rgba{0.45, 0.22, 0.12, 1};
    if (state == 1)
        leather = Lighter(leather, 0.18);
    double const sink = state == 2 ? 2 : 0;
    RoundedRect(cr, 10, 14 + sink, w - 14, h - 18, 6);
    Source(cr, {0.95, 0.92, 0.82, 1});
    cairo_fill(cr);
    RoundedRect(cr, 4, 8 + sink, w - 14, h - 14, 6);
    LinearSource(cr, 0, 0, w, h, Lighter(leather, 0.2), Darker(leather, 0.35));
    cairo_fill_preserve(cr);
    Source(cr, Darker(leather, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_rectangle(cr, 4, 8 + sink, 14, h - 14);
    Source(cr, Darker(leather, 0.3));
    cairo_fill(cr);
    RoundedRect(cr, 26, h * 0.3 + sink, w - 48, h * 0.36, 4);
    Source(cr, state == 3 ? Rgba{0.7, 0.7, 0.7, 1} : BRASS);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    double const size = FittedSize(cr, font, caption, h * 0.24, w - 60);
    CentredText(cr, font, caption, size, w / 2 + 4, h * 0.48 + size * 0.35 + sink,
                state == 3 ? Rgba{0.8, 0.8, 0.8, 1} : Rgba{1, 0.85, 0.45, 1}, {0.2, 0.08, 0.03, 0.8}, 2);
}

using Row = ArtTable::Row;

bool Frames(ContentContext const& context, ResourceIndex& resources, Row const& row, int frames,
            ArtSheet::FramePainter const& paint)
{
    return ArtSheet(row.name, row.width, row.height, frames).Write(context, resources, row.section, FOLDER, paint);
}

bool DrawRow(ContentContext const& context, ResourceIndex& resources, Row const& row, cairo_font_face_t* caption,
             cairo_font_face_t* title, std::vector<Container> const& containers)
{
    double const w = row.width, h = row.height;
    if (row.kind == "room")
        return Frames(context, resources, row, 1, [&](cairo_t* cr, int) { DrawRoom(cr, w, h, containers); });
    if (row.kind == "lock")
        return Frames(context, resources, row, 1, [&](cairo_t* cr, int) { DrawLock(cr, w, h); });
    if (row.kind == "sparkle")
        return Frames(context, resources, row, 1, [&](cairo_t* cr, int) { DrawSparkle(cr, w, h); });
    if (row.kind == "dust")
        return Frames(context, resources, row, 1, [&](cairo_t* cr, int) { DrawDust(cr, w, h); });
    if (row.kind == "slot")
        return Frames(context, resources, row, 4, [&](cairo_t* cr, int state) { DrawSlot(cr, w, h, state); });
    if (row.kind == "separator")
        return Frames(context, resources, row, 1, [&](cairo_t* cr, int) { DrawSeparator(cr, w, h); });
    if (row.kind == "plaque")
        return Frames(context, resources, row, 4,
                      [&](cairo_t* cr, int state) { Plaque(cr, w, h, state, row.More(0), caption); });
    if (row.kind == "book")
        return Frames(context, resources, row, 4,
                      [&](cairo_t* cr, int state) { DrawBook(cr, w, h, state, row.More(0), title); });
    if (row.kind == "keys") {
        int count = 0;
        if (!InputTable::ToInt(row.More(0), count) || count < 1)
            return false;
        bool ok = true;
        for (int k = 0; k < count; ++k) {
            Row key = row;
            key.name = row.name + std::to_string(k);
            ok = Frames(context, resources, key, 1, [&](cairo_t* cr, int) { DrawKey(cr, w, h, k); }) && ok;
        }
        return ok;
    }
    return false;
}

bool DrawContainers(ContentContext const& context, ResourceIndex& resources, std::vector<Container> const& containers)
{
    bool ok = true;
    for (Container const& c : containers) {
        std::string const base = std::to_string(c.number) + "_" + c.name;
        ok = ArtSheet(base, c.width, c.height, 2)
                 .Write(context, resources, SECTION, FOLDER,
                        [&](cairo_t* cr, int frame) { DrawContainer(cr, c, frame == 1); }) &&
             ok;
        ok = ArtSheet(base + "_OUTLINE", c.width + 2 * OUTLINE_MARGIN, c.height + 2 * OUTLINE_MARGIN, 1)
                 .Write(context, resources, SECTION, FOLDER, [&](cairo_t* cr, int) { DrawOutline(cr, c); }) &&
             ok;
    }
    return ok;
}

/// The containers' names, places and round tables as the attic reads them.
bool WriteStore(ContentContext const& context, std::vector<Container> const& containers)
{
    XmlElement texts("Node", "properties");
    for (Container const& c : containers) {
        std::string const n = std::to_string(c.number), base = n + "_" + c.name;
        Body const b = BodyOf(c.width, c.height);
        texts.Add(XmlElement("String", "CONTAINERNAME_" + n).SetText(c.name));
        texts.Add(XmlElement("Integer", base + "_X").SetText(std::to_string(c.x)));
        texts.Add(XmlElement("Integer", base + "_Y").SetText(std::to_string(c.y)));
        texts.Add(XmlElement("Integer", base + "_OUTLINE_X").SetText(std::to_string(c.x - OUTLINE_MARGIN)));
        texts.Add(XmlElement("Integer", base + "_OUTLINE_Y").SetText(std::to_string(c.y - OUTLINE_MARGIN)));
        // The lock hangs over the lock plate, in the middle of the body's top edge.
        texts.Add(XmlElement("Float", base + "_LOCK_X").SetText(FormatNumber(c.x + b.x + b.w / 2)));
        texts.Add(XmlElement("Float", base + "_LOCK_Y").SetText(FormatNumber(c.y + b.y + 14)));
        for (std::size_t r = 0; r < c.rounds.size(); ++r)
            texts.Add(XmlElement("String", n + "_" + std::to_string(r + 1)).SetText(c.rounds[r]));
    }
    return context.WriteFile(STORE, XmlElement::Document({texts}));
}

} // namespace

bool GenerateAtticArt(ContentContext const& context, ResourceIndex& resources, Licences& licences)
{
    std::vector<Container> containers;
    if (!LoadContainers(context, containers))
        return false;
    ArtTable table;
    if (!table.Load(context, "attic.txt"))
        return false;
    CaptionFont const caption;
    CaptionFont const title(CaptionFont::TITLE_SOURCE);
    if (!caption.Face() || !title.Face()) {
        context.Log() << "content: can't open the fonts of the attic's pictures\n";
        return false;
    }
    licences.Use(CaptionFont::PACKAGE);
    licences.Use(CaptionFont::TITLE_PACKAGE);
    bool ok = DrawContainers(context, resources, containers);
    for (Row const& row : table.Rows()) {
        bool const drawn = DrawRow(context, resources, row, caption.Face(), title.Face(), containers);
        if (!drawn)
            context.Log() << "content: attic.txt, line " << row.line << ": can't draw " << row.name << " as a "
                          << row.kind << '\n';
        ok = drawn && ok;
    }
    return WriteStore(context, containers) && ok;
}

} // namespace Varnel5Content
