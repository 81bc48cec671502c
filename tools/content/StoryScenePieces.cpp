/*
 * Draws the pieces of a StoryScene, one description line at a time. PaintPiece picks the drawer by
 * the line's first field; the drawer reads the remaining fields, refuses a line it can't read with
 * a reason, and otherwise draws straight onto the canvas. Things, fixed things and keepsakes share
 * ThingPicture for their picture and Stand for placing it. The footing ties pieces together: table
 * tops and standing things add surfaces to it, and a later thing must touch a surface, so the
 * order of lines matters. Some drawers leave the canvas moved and turned, which the caller has to
 * undo.
 */
#include "tools/content/StoryScene.h"

#include "tools/content/CairoShapes.h"
#include "tools/content/CaptionFont.h"
#include "tools/content/Catalogue.h"
#include "tools/content/ContentContext.h"
#include "tools/content/Footing.h"
#include "tools/content/ItemRenderer.h"
#include "tools/content/RoomCanvas.h"
#include "tools/content/RoomLayout.h"
#include "tools/content/RoomPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Varnel5Content {

namespace {

using Fields = std::vector<std::string>;

constexpr double PI = 3.14159265358979323846;
/// Things are rendered at twice their height at most this large, then scaled down.
constexpr int LARGEST_RENDER = 320;
Rgb const PAPER{0.96, 0.93, 0.84};
Rgb const INK{0.14, 0.18, 0.42};
Rgb const BRASS{0.84, 0.66, 0.3};
Rgb const CLOTH{0.6, 0.13, 0.11};
Rgb const GOLD{0.92, 0.76, 0.36};

/// A catalogue picture, an emoji written U+<hex> or a clip art written svg:<path>, its
/// longer side `longSide`; empty when the id names none.
Picture ThingPicture(StoryScene::Tools const& tools, std::string const& id, int longSide)
{
    CatalogueEntry entry;
    if (id.rfind("U+", 0) == 0) {
        char* end = nullptr;
        // The digits after U+ must run to the end of the id: U+1F511 gives 0x1F511, while U+ alone
        // gives 0 and is refused with it.
        entry.codePoint = static_cast<unsigned>(std::strtoul(id.c_str() + 2, &end, 16));
        if (!end || *end != '\0' || entry.codePoint == 0)
            return Picture();
        entry.source = CatalogueEntry::SOURCE_EMOJI;
    } else if (id.rfind("svg:", 0) == 0) {
        entry.source = CatalogueEntry::SOURCE_SVG;
        entry.svgPath = id.substr(4);
    } else if (CatalogueEntry const* const found = tools.catalogue.Find(id)) {
        entry = *found;
    } else {
        return Picture();
    }
    return tools.renderer.Render(entry, std::clamp(longSide, 16, LARGEST_RENDER));
}

/// The picture standing with its base's middle at (x, base), `height` tall, turned about
/// that point, with its shadow on what it stands on.
void Stand(RoomCanvas const& canvas, Picture const& picture, double x, double base, double height, double tilt,
           bool shadow)
{
    cairo_t* const cr = canvas.Cr();
    // The picture must not be empty, as its height is divided by; callers check that first. A
    // picture 80 tall shown at 40 gets a scale of 0.5, and its width shrinks alike.
    double const scale = height / picture.Height();
    // The shadow is drawn before the turn, so it stays level under a tilted thing.
    if (shadow)
        canvas.Shadow(x, base - 1, picture.Width() * scale * 0.5, std::max(2.0, height * 0.07), 0.35);
    cairo_save(cr);
    cairo_translate(cr, x, base);
    cairo_rotate(cr, tilt);
    cairo_scale(cr, scale, scale);
    // The offset puts the middle of the picture's lower edge at the origin, which the translate
    // has moved to (x, base); turn and scale therefore leave that point in place.
    cairo_set_source_surface(cr, picture.Surface(), -picture.Width() / 2.0, -picture.Height());
    // The filter belongs to the source pattern, so it is set after the surface has become the
    // source.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

/// A linear gradient between two colours as the source.
void Linear(cairo_t* cr, double x0, double y0, double x1, double y1, Rgb const& from, Rgb const& to)
{
    cairo_pattern_t* const pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(pattern, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, to.r, to.g, to.b);
    cairo_set_source(cr, pattern);
    // The context keeps its own reference to the pattern, so this one can be given up while the
    // source stays in use.
    cairo_pattern_destroy(pattern);
}

void Rivet(RoomCanvas const& canvas, double x, double y, double r)
{
    cairo_t* const cr = canvas.Cr();
    cairo_pattern_t* const head = cairo_pattern_create_radial(x - r * 0.35, y - r * 0.35, 0, x, y, r);
    cairo_pattern_add_color_stop_rgb(head, 0, 1, 0.93, 0.7);
    cairo_pattern_add_color_stop_rgb(head, 1, 0.5, 0.36, 0.14);
    cairo_set_source(cr, head);
    cairo_arc(cr, x, y, r, 0, 2 * PI);
    cairo_fill(cr);
    cairo_pattern_destroy(head);
}

/// A line of handwriting from x to x + w along y: loops of a running hand.
void Handwriting(cairo_t* cr, Rng& rng, double x, double y, double w, double size)
{
    // Draws with the colour and line width the caller has set. The size must be above zero, or the
    // loop would not advance. The end is tested before each stroke of the pen, so the line may run
    // past x + w by up to 0.7 of the size.
    cairo_move_to(cr, x, y);
    for (double at = x; at < x + w;) {
        double const step = size * rng.Range(0.35, 0.7);
        double const up = size * rng.Range(0.3, 1.0) * (rng.Unit() < 0.15 ? 1.8 : 1.0);
        cairo_curve_to(cr, at + step * 0.2, y - up, at + step * 0.8, y - up, at + step, y);
        at += step;
        if (rng.Unit() < 0.12) {
            at += size * 0.7;
            cairo_move_to(cr, at, y);
        }
    }
    cairo_stroke(cr);
}

/// A thing's line: its picture, where its base's middle goes, its height and its tilt.
struct ThingLine {
    Picture picture;
    double x = 0, base = 0, height = 0, tilt = 0;
};

bool ReadThing(StoryScene::Tools const& tools, Fields const& f, ThingLine& thing, std::string& error)
{
    // The line has its kind, id, x, base and height, and perhaps a tilt, which stays 0 when left
    // out. Cairo takes the tilt in radians, positive turning clockwise on the page. Each number is
    // read before the test that uses it, and a height under 4 is refused.
    if ((f.size() != 5 && f.size() != 6) || !StoryScene::ReadNumberField(f, 2, thing.x) ||
        !StoryScene::ReadNumberField(f, 3, thing.base) || !StoryScene::ReadNumberField(f, 4, thing.height) ||
        thing.height < 4 || (f.size() == 6 && !StoryScene::ReadNumberField(f, 5, thing.tilt))) {
        error = "can't read the " + f[0];
        return false;
    }
    thing.picture = ThingPicture(tools, f[1], static_cast<int>(thing.height * 2));
    if (thing.picture.IsEmpty()) {
        error = "no picture of " + f[1];
        return false;
    }
    return true;
}

/// A thing standing on what lies under it, with its shadow there; it must touch a surface.
bool Thing(RoomCanvas const& canvas, StoryScene::Tools const& tools, Fields const& f, Footing& footing,
           std::string& error)
{
    ThingLine thing;
    if (!ReadThing(tools, f, thing, error))
        return false;
    // The sole is worked out from the same values that Stand draws with, so the test is about the
    // thing as it will be seen.
    Footing::Sole const sole = Footing::SoleOf(thing.picture, thing.x, thing.base, thing.height, thing.tilt);
    std::string why;
    if (!footing.Touches(sole, why)) {
        error = "the " + f[1] + " " + why;
        return false;
    }
    Stand(canvas, thing.picture, thing.x, thing.base, thing.height, thing.tilt, true);
    // Added only after its own test, so a thing can't hold itself up; from here on later lines may
    // put things on it.
    footing.Add(Footing::Top(f[1], thing.picture, thing.x, thing.base, thing.height, thing.tilt));
    return true;
}

/// A thing fixed to what lies behind it: it stands on nothing and casts no shadow below.
bool Fixed(RoomCanvas const& canvas, StoryScene::Tools const& tools, Fields const& f, std::string& error)
{
    ThingLine thing;
    if (!ReadThing(tools, f, thing, error))
        return false;
    // No footing is asked and none is added, so a fixed thing offers later ones nothing to stand
    // on.
    Stand(canvas, thing.picture, thing.x, thing.base, thing.height, thing.tilt, false);
    return true;
}

/// A photograph in its white border: a little sunlit street in sepia.
void Photo(RoomCanvas const& canvas, double cx, double cy, double w, double h, double tilt)
{
    cairo_t* const cr = canvas.Cr();
    Rng& rng = canvas.Random();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, tilt);
    canvas.Rect(-w / 2 + 2, -h / 2 + 3, w, h, Rgb{0, 0, 0}, 0.25);
    canvas.Rect(-w / 2, -h / 2, w, h, Rgb{0.98, 0.97, 0.93});
    // The border is b on three sides and 1.6 b below: a photograph 60 by 50 has b 4.8 and a
    // picture of 50.4 by 37.5.
    double const b = std::max(3.0, w * 0.08);
    double const iw = w - 2 * b, ih = h - 2.6 * b;
    cairo_rectangle(cr, -w / 2 + b, -h / 2 + b, iw, ih);
    cairo_clip(cr);
    Linear(cr, 0, -h / 2, 0, -h / 2 + ih, Rgb{0.86, 0.78, 0.62}, Rgb{0.72, 0.6, 0.44});
    cairo_paint(cr);
    // Roofs of the town against the sky.
    double x = -w / 2 + b;
    while (x < w / 2) {
        double const hw = rng.Range(0.18, 0.3) * iw, top = -h / 2 + b + ih * rng.Range(0.3, 0.55);
        canvas.Source(RoomCanvas::Shade(Rgb{0.55, 0.42, 0.3}, rng.Range(0.7, 1.1)));
        cairo_move_to(cr, x, -h / 2 + b + ih);
        cairo_line_to(cr, x, top);
        cairo_line_to(cr, x + hw / 2, top - ih * 0.15);
        cairo_line_to(cr, x + hw, top);
        cairo_line_to(cr, x + hw, -h / 2 + b + ih);
        cairo_close_path(cr);
        cairo_fill(cr);
        canvas.Rect(x + hw * 0.3, top + ih * 0.15, hw * 0.2, ih * 0.15, Rgb{0.92, 0.85, 0.66});
        x += hw + 1;
    }
    cairo_restore(cr);
}

/// The scrapbook, closed on its cloth cover or open at pages of photographs and keepsakes.
bool Scrapbook(RoomCanvas const& canvas, StoryScene::Tools const& tools, Fields const& f, std::string& error)
{
    double x, y, w, h, tilt;
    // f[6] is read only once the count is known to cover it. The tilt must be given here, unlike a
    // letter's.
    if (f.size() < 7 || !StoryScene::ReadNumberField(f, 1, x) || !StoryScene::ReadNumberField(f, 2, y) ||
        !StoryScene::ReadNumberField(f, 3, w) || !StoryScene::ReadNumberField(f, 4, h) ||
        !StoryScene::ReadNumberField(f, 5, tilt) || (f[6] != "open" && f[6] != "closed") || w < 40 || h < 40) {
        error = "can't read the scrapbook";
        return false;
    }
    cairo_t* const cr = canvas.Cr();
    // From here on (0, 0) is the middle of the book and its edges lie at w / 2 and h / 2 to each
    // side. The move and turn are not undone here; PaintPieces restores the canvas.
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_rotate(cr, tilt);
    if (f[6] == "closed") {
        // Keepsakes named on a closed book's line are not looked at, so a wrong id there goes
        // untold.
        canvas.Shadow(8, h / 2, w * 0.55, 12, 0.45);
        canvas.Source(PAPER);
        RoundedRect(cr, -w / 2 + 5, -h / 2 + 9, w, h, 4);
        cairo_fill(cr);
        canvas.Source(RoomCanvas::Shade(PAPER, 0.7), 0.8);
        cairo_set_line_width(cr, 0.8);
        for (double t = 0; t < 8; t += 2) {
            cairo_move_to(cr, -w / 2 + 8, h / 2 + 2 + t * 0.8);
            cairo_line_to(cr, w / 2 + 3, h / 2 + 2 + t * 0.8);
        }
        cairo_stroke(cr);
        RoundedRect(cr, -w / 2, -h / 2, w, h, 6);
        Linear(cr, -w / 2, -h / 2, w / 2, h / 2, RoomCanvas::Shade(CLOTH, 1.2), RoomCanvas::Shade(CLOTH, 0.65));
        cairo_fill(cr);
        canvas.Gradient(-w / 2, -h / 2, w * 0.13, h, RoomCanvas::Shade(CLOTH, 0.75), RoomCanvas::Shade(CLOTH, 0.5));
        for (double by : {-h * 0.32, h * 0.28})
            canvas.Rect(-w / 2, by, w * 0.13, 4, GOLD);
        canvas.Source(GOLD);
        cairo_set_line_width(cr, 2);
        RoundedRect(cr, -w / 2 + w * 0.18, -h / 2 + 10, w * 0.78, h - 20, 5);
        cairo_stroke(cr);
        if (tools.titleFont.Face()) {
            cairo_set_font_face(cr, tools.titleFont.Face());
            double size = h * 0.26;
            cairo_set_font_size(cr, size);
            cairo_text_extents_t extents;
            cairo_text_extents(cr, "Scrapbook", &extents);
            // Shrinks the title to 66 percent of the cover's width but never enlarges it: on a
            // cover 200 wide, a title measured at 165 gets 0.8 of its size. The inner max keeps an
            // empty measure from dividing by zero.
            size *= std::min(1.0, w * 0.66 / std::max(1.0, extents.width));
            cairo_set_font_size(cr, size);
            // Measured again, because the centring needs the extents at the final size.
            cairo_text_extents(cr, "Scrapbook", &extents);
            // 0.07 w is the middle of the gilt frame, which runs from -0.32 w to 0.46 w.
            cairo_move_to(cr, w * 0.07 - extents.width / 2 - extents.x_bearing, -extents.height / 2 - extents.y_bearing);
            cairo_text_path(cr, "Scrapbook");
            canvas.Source(RoomCanvas::Shade(CLOTH, 0.4));
            cairo_set_line_width(cr, 3);
            cairo_stroke_preserve(cr);
            canvas.Source(GOLD);
            cairo_fill(cr);
        }
        for (double sy : {-1.0, 1.0}) {
            cairo_move_to(cr, w / 2, sy * h / 2);
            cairo_line_to(cr, w / 2 - 18, sy * h / 2);
            cairo_line_to(cr, w / 2, sy * (h / 2 - 18));
            cairo_close_path(cr);
            canvas.Source(GOLD);
            cairo_fill(cr);
        }
        return true;
    }
    // Open: the cover's edge around two pages that bow up towards the spine.
    canvas.Shadow(6, h / 2 + 4, w * 0.56, 14, 0.45);
    canvas.Source(RoomCanvas::Shade(CLOTH, 0.8));
    RoundedRect(cr, -w / 2 - 8, -h / 2 - 6, w + 16, h + 14, 6);
    cairo_fill(cr);
    for (int side : {-1, 1}) {
        cairo_move_to(cr, 0, -h / 2 + 4);
        cairo_curve_to(cr, side * w * 0.18, -h / 2 - 10, side * w * 0.36, -h / 2 - 4, side * w / 2, -h / 2);
        cairo_line_to(cr, side * w / 2, h / 2);
        cairo_curve_to(cr, side * w * 0.36, h / 2 - 4, side * w * 0.18, h / 2 - 6, 0, h / 2 + 4);
        cairo_close_path(cr);
        Linear(cr, side * w / 2, 0, 0, 0, PAPER, RoomCanvas::Shade(PAPER, 0.78));
        cairo_fill(cr);
        canvas.Source(RoomCanvas::Shade(PAPER, 0.7), 0.9);
        cairo_set_line_width(cr, 0.8);
        for (double t = 2; t < 8; t += 2) {
            cairo_move_to(cr, side * (w / 2 + t * 0.6), -h / 2 + t);
            cairo_line_to(cr, side * (w / 2 + t * 0.6), h / 2 + t * 0.5);
        }
        cairo_stroke(cr);
    }
    canvas.Gradient(-3, -h / 2, 6, h + 4, RoomCanvas::Shade(PAPER, 0.55), RoomCanvas::Shade(PAPER, 0.65));
    Rng& rng = canvas.Random();
    // The left page is full; the right page has one photograph and room left for more.
    struct Spot {
        double x, y, size, tilt;
        bool photo;
    };
    // x and y are shares of the book's width and height from its middle, size a share of its
    // height. The three spots that are no photographs take the keepsakes in this order, two on the
    // left page and one on the right.
    Spot const spots[] = {{-0.36, -0.2, 0.34, -0.07, true}, {-0.14, -0.26, 0.26, 0.05, false},
                          {-0.34, 0.2, 0.26, 0.08, false},  {-0.14, 0.16, 0.3, 0.06, true},
                          {0.16, -0.2, 0.32, 0.05, true},   {0.37, -0.26, 0.26, -0.06, false}};
    // The ids begin after the open or closed field. A spot without an id stays bare but for its
    // line of writing, and ids past the third are not looked at.
    std::size_t keepsake = 7;
    for (Spot const& spot : spots) {
        double const sx = spot.x * w, sy = spot.y * h, side = spot.size * h;
        if (spot.photo) {
            Photo(canvas, sx, sy, side * 1.15, side * 0.95, spot.tilt);
        } else if (keepsake < f.size()) {
            Picture const picture = ThingPicture(tools, f[keepsake], static_cast<int>(side * 2));
            if (picture.IsEmpty()) {
                error = "no picture of " + f[keepsake];
                return false;
            }
            // Stand takes the base, so half the side is added to centre the keepsake on the spot:
            // in a book 200 high the second spot has side 52 and middle -52, hence base -26.
            Stand(canvas, picture, sx, sy + side / 2, side, spot.tilt, false);
            ++keepsake;
        }
        canvas.Source(INK, 0.7);
        cairo_set_line_width(cr, 1.1);
        Handwriting(cr, rng, sx - side * 0.45, sy + side * 0.78, side * 0.9, 4);
    }
    // Photo corners waiting for a photograph.
    double const ex = w * 0.28, ey = h * 0.22, ew = h * 0.3, eh = h * 0.24;
    // In a book 300 by 200 the corners frame a place of 60 by 48 around (84, 44), in the lower
    // half of the right page, where the table above puts no spot.
    for (double sx : {-1.0, 1.0}) {
        for (double sy : {-1.0, 1.0}) {
            canvas.Source(Rgb{0.25, 0.2, 0.16}, 0.75);
            cairo_move_to(cr, ex + sx * ew / 2, ey + sy * eh / 2);
            cairo_line_to(cr, ex + sx * (ew / 2 - 9), ey + sy * eh / 2);
            cairo_line_to(cr, ex + sx * ew / 2, ey + sy * (eh / 2 - 9));
            cairo_close_path(cr);
            cairo_fill(cr);
        }
    }
    // The ribbon marking the page.
    cairo_move_to(cr, -2, h / 2 + 2);
    cairo_curve_to(cr, 2, h / 2 + 14, -6, h / 2 + 22, 4, h / 2 + 34);
    cairo_line_to(cr, 10, h / 2 + 30);
    cairo_curve_to(cr, 4, h / 2 + 20, 10, h / 2 + 12, 6, h / 2 + 2);
    cairo_close_path(cr);
    canvas.Source(Rgb{0.7, 0.1, 0.12});
    cairo_fill(cr);
    return true;
}

/// A handwritten letter lying flat, its corner curling.
bool Letter(RoomCanvas const& canvas, Fields const& f, std::string& error)
{
    double x, y, w, h, tilt = 0;
    if ((f.size() != 5 && f.size() != 6) || !StoryScene::ReadNumberField(f, 1, x) ||
        !StoryScene::ReadNumberField(f, 2, y) || !StoryScene::ReadNumberField(f, 3, w) ||
        !StoryScene::ReadNumberField(f, 4, h) || w < 20 || h < 20 ||
        (f.size() == 6 && !StoryScene::ReadNumberField(f, 5, tilt))) {
        error = "can't read the letter";
        return false;
    }
    cairo_t* const cr = canvas.Cr();
    Rng& rng = canvas.Random();
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_rotate(cr, tilt);
    // Lays the sheet's path only; the caller fills it, first moved by (4, 5) as the shadow, then
    // in place. The upper edge is 0.92 of the full width, as if the sheet lay away from the eye,
    // and the lower right corner is rounded off for the curl.
    auto const sheet = [&](double dx, double dy) {
        cairo_move_to(cr, -w * 0.46 + dx, -h / 2 + dy);
        cairo_line_to(cr, w * 0.46 + dx, -h / 2 + dy);
        cairo_line_to(cr, w / 2 + dx, h / 2 - 14 + dy);
        cairo_curve_to(cr, w / 2 - 6 + dx, h / 2 - 4 + dy, w / 2 - 14 + dx, h / 2 + dy, w / 2 - 24 + dx, h / 2 + dy);
        cairo_line_to(cr, -w / 2 + dx, h / 2 + dy);
        cairo_close_path(cr);
    };
    sheet(4, 5);
    canvas.Source(Rgb{0, 0, 0}, 0.3);
    cairo_fill(cr);
    sheet(0, 0);
    Linear(cr, 0, -h / 2, 0, h / 2, RoomCanvas::Shade(PAPER, 1.04), RoomCanvas::Shade(PAPER, 0.9));
    cairo_fill(cr);
    // The curl of the corner.
    cairo_move_to(cr, w / 2, h / 2 - 14);
    cairo_curve_to(cr, w / 2 - 12, h / 2 - 10, w / 2 - 20, h / 2 - 8, w / 2 - 24, h / 2);
    cairo_curve_to(cr, w / 2 - 14, h / 2, w / 2 - 6, h / 2 - 4, w / 2, h / 2 - 14);
    canvas.Source(RoomCanvas::Shade(PAPER, 0.75));
    cairo_fill(cr);
    canvas.Source(INK, 0.85);
    cairo_set_line_width(cr, 1.2);
    double const size = std::max(3.0, h / 28);
    double const left = -w * 0.38;
    Handwriting(cr, rng, left, -h * 0.36, w * 0.3, size);
    for (double ly = -h * 0.24; ly < h * 0.26; ly += size * 3.2)
        Handwriting(cr, rng, left, ly, w * rng.Range(0.6, 0.74), size);
    cairo_set_line_width(cr, 1.6);
    Handwriting(cr, rng, w * 0.08, h * 0.38, w * 0.28, size * 1.4);
    return true;
}

/// The trophy room's places: a velvet-lined niche on the shelf for each trophy, framed in
/// gilt, under a small brass lamp, with a blank plate below the shelf's edge.
bool Places(RoomCanvas const& canvas, Fields const& f, std::string& error)
{
    double x, step, count, width, height;
    Rgb velvet, trim;
    // At least one shelf must follow the colours. The height must be no less than half the width,
    // since that is the radius of the arch on top. The count is cut to a whole number later, so
    // 2.9 gives two places.
    if (f.size() < 9 || !StoryScene::ReadNumberField(f, 1, x) || !StoryScene::ReadNumberField(f, 2, step) ||
        !StoryScene::ReadNumberField(f, 3, count) || !StoryScene::ReadNumberField(f, 4, width) ||
        !StoryScene::ReadNumberField(f, 5, height) || !StoryScene::ReadColourField(f[6], velvet) ||
        !StoryScene::ReadColourField(f[7], trim) || count < 1 || width < 20 || height < width / 2) {
        error = "can't read the places";
        return false;
    }
    cairo_t* const cr = canvas.Cr();
    Rng& rng = canvas.Random();
    for (std::size_t row = 8; row < f.size(); ++row) {
        double shelf;
        // Shelves are read one by one, so niches may be drawn before an unreadable one is met; the
        // false then costs the whole picture.
        if (!StoryScene::ReadNumberField(f, row, shelf)) {
            error = "can't read the places' shelf " + f[row];
            return false;
        }
        // The niche stands on the shelf's top, behind its front edge.
        double const bottom = shelf - 4;
        for (int i = 0; i < static_cast<int>(count); ++i) {
            // x is the middle of the first niche: with x 100, step 70, width 40, height 60 and the
            // shelf at 204, the third has its middle at 240, left 220, bottom 200, top 140 and r
            // 20.
            double const cx = x + i * step, left = cx - width / 2, top = bottom - height, r = width / 2;
            // Lays the niche's outline, wider by grow at the sides and the arch but with the same
            // foot. Filled at 6, filled at 2 and then clipped at 0, it leaves the gilt frame and a
            // dark line inside it around the velvet.
            auto const arch = [&](double grow) {
                cairo_move_to(cr, left - grow, bottom);
                cairo_line_to(cr, left - grow, top + r);
                cairo_arc(cr, cx, top + r, r + grow, PI, 2 * PI);
                cairo_line_to(cr, left + width + grow, bottom);
                cairo_close_path(cr);
            };
            canvas.Shadow(cx + 3, top + height / 2 + 4, r + 8, height / 2 + 6, 0.3);
            arch(6);
            Linear(cr, left - 6, top, left + width + 6, bottom, RoomCanvas::Shade(trim, 1.25), RoomCanvas::Shade(trim, 0.6));
            cairo_fill(cr);
            arch(2);
            canvas.Source(RoomCanvas::Shade(trim, 0.45));
            cairo_fill(cr);
            // The clip keeps light, grain and rim shade inside the niche.
            cairo_save(cr);
            arch(0);
            cairo_clip(cr);
            cairo_pattern_t* const lit = cairo_pattern_create_radial(cx, top + 6, 4, cx, top + height * 0.45, height * 0.8);
            Rgb const bright = RoomCanvas::Shade(velvet, 1.7), deep = RoomCanvas::Shade(velvet, 0.55);
            cairo_pattern_add_color_stop_rgb(lit, 0, bright.r, bright.g, bright.b);
            cairo_pattern_add_color_stop_rgb(lit, 1, deep.r, deep.g, deep.b);
            cairo_set_source(cr, lit);
            cairo_paint(cr);
            cairo_pattern_destroy(lit);
            // The lamp's warm light pooling down the velvet.
            cairo_pattern_t* const pool = cairo_pattern_create_radial(cx, top - 8, 0, cx, top - 8, height * 0.8);
            cairo_pattern_add_color_stop_rgba(pool, 0, 1, 0.86, 0.58, 0.5);
            cairo_pattern_add_color_stop_rgba(pool, 0.5, 1, 0.8, 0.5, 0.18);
            cairo_pattern_add_color_stop_rgba(pool, 1, 1, 0.8, 0.5, 0);
            cairo_set_source(cr, pool);
            cairo_paint(cr);
            cairo_pattern_destroy(pool);
            for (int k = 0; k < 260; ++k) {
                canvas.Source(rng.Unit() < 0.5 ? Rgb{0, 0, 0} : Rgb{1, 1, 1}, 0.06);
                cairo_rectangle(cr, left + rng.Range(0, width), top + rng.Range(0, height), 1.5, 1.5);
                cairo_fill(cr);
            }
            // The niche's depth: its rim shades the velvet.
            arch(0);
            canvas.Source(Rgb{0, 0, 0}, 0.4);
            cairo_set_line_width(cr, 12);
            cairo_stroke(cr);
            cairo_restore(cr);
            // The lamp over the niche.
            canvas.Rect(cx - 1.5, top - 16, 3, 12, RoomCanvas::Shade(BRASS, 0.6));
            cairo_save(cr);
            cairo_translate(cr, cx, top - 16);
            // The scale turns a unit circle into the ellipse of the lamp. Cairo fixes the path's
            // points as they are added, so after the restore the shape stays while the gradient is
            // read in page coordinates.
            cairo_scale(cr, 17, 6);
            cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
            cairo_restore(cr);
            Linear(cr, 0, top - 22, 0, top - 10, RoomCanvas::Shade(BRASS, 1.2), RoomCanvas::Shade(BRASS, 0.6));
            cairo_fill(cr);
            cairo_set_source_rgba(cr, 1, 0.95, 0.75, 0.9);
            cairo_save(cr);
            cairo_translate(cr, cx, top - 13);
            cairo_scale(cr, 13, 2.5);
            cairo_arc(cr, 0, 0, 1, 0, PI);
            cairo_restore(cr);
            cairo_fill(cr);
            // The plate under the shelf's edge, blank until its trophy comes.
            canvas.Gradient(cx - 15, shelf + 13, 30, 10, RoomCanvas::Shade(BRASS, 1.2), RoomCanvas::Shade(BRASS, 0.7));
            Rivet(canvas, cx - 12, shelf + 18, 1.5);
            Rivet(canvas, cx + 12, shelf + 18, 1.5);
        }
    }
    return true;
}

/// A table's top close to the viewer, from its far edge at y to the picture's bottom, its
/// planks running towards the room's vanishing point.
bool TableTop(RoomCanvas const& canvas, Fields const& f, Footing& footing, std::string& error)
{
    double y;
    Rgb wood;
    // The far edge must lie more than 20 pixels under the horizon, as the spread divides by that
    // distance and grows without bound near it.
    if (f.size() != 3 || !StoryScene::ReadNumberField(f, 1, y) || !StoryScene::ReadColourField(f[2], wood) ||
        y <= RoomLayout::HORIZON + 20 || y >= RoomPainter::HEIGHT) {
        error = "can't read the table's top";
        return false;
    }
    cairo_t* const cr = canvas.Cr();
    Rng& rng = canvas.Random();
    double const w = RoomPainter::WIDTH, h = RoomPainter::HEIGHT, vx = RoomLayout::VANISH_X;
    // How much wider things are at the picture's bottom than at the far edge: with the horizon at
    // 200, the edge at 300 and the bottom at 500 it would be 3, and a point 100 from the vanishing
    // point's x would end 300 from it.
    double const spread = (h - RoomLayout::HORIZON) / (y - RoomLayout::HORIZON);
    canvas.Rect(0, y - 12, w, 12, Rgb{0, 0, 0}, 0.3);
    cairo_rectangle(cr, 0, y, w, h - y);
    Linear(cr, 0, y, 0, h, RoomCanvas::Shade(wood, 0.8), RoomCanvas::Shade(wood, 1.1));
    cairo_fill(cr);
    cairo_save(cr);
    cairo_rectangle(cr, 0, y, w, h - y);
    cairo_clip(cr);
    for (double x = -600; x < w + 600; x += 64) {
        // Both ends of a seam keep their proportion to VANISH_X, so seams and grain lines point to
        // one spot on the horizon; planks are 64 wide at the far edge.
        double const bottom = vx + (x - vx) * spread;
        canvas.Source(RoomCanvas::Shade(wood, rng.Range(0.88, 1.1)), 0.45);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + 64, y);
        cairo_line_to(cr, vx + (x + 64 - vx) * spread, h);
        cairo_line_to(cr, bottom, h);
        cairo_close_path(cr);
        cairo_fill(cr);
        canvas.Source(RoomCanvas::Shade(wood, 0.55), 0.9);
        cairo_set_line_width(cr, 1.5);
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, bottom, h);
        cairo_stroke(cr);
        canvas.Source(RoomCanvas::Shade(wood, 0.7), 0.35);
        cairo_set_line_width(cr, 0.8);
        for (int k = 0; k < 5; ++k) {
            double const t = rng.Range(0.1, 0.9);
            cairo_move_to(cr, x + 64 * t, y);
            cairo_line_to(cr, vx + (x + 64 * t - vx) * spread, h);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
    // After the restore, because the edge starts 2 pixels above y, where the clip would cut it.
    canvas.Gradient(0, y - 2, w, 7, RoomCanvas::Shade(wood, 1.35), RoomCanvas::Shade(wood, 0.9));
    // From here on a thing may stand on the table; one whose line comes before the tabletop line
    // is tested without it.
    footing.Add({"table's top", 0, w, y, h});
    return true;
}

} // namespace

bool StoryScene::PaintPiece(RoomCanvas const& canvas, Tools const& tools, Line const& line, Footing& footing,
                            std::string& error)
{
    Fields const& f = line.fields;
    std::string const& kind = f.front();
    if (kind == "thing")
        return Thing(canvas, tools, f, footing, error);
    if (kind == "fixed")
        return Fixed(canvas, tools, f, error);
    if (kind == "scrapbook")
        return Scrapbook(canvas, tools, f, error);
    if (kind == "letter")
        return Letter(canvas, f, error);
    if (kind == "tabletop")
        return TableTop(canvas, f, footing, error);
    // Load sends only the kinds in PIECE_KEYS here, and Places takes whatever the tests above
    // leave; a new kind needs its own test before this line, or it is read as places.
    return Places(canvas, f, error);
}

} // namespace Varnel5Content
