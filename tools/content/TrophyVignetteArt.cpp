#include "tools/content/TrophyVignetteArt.h"

#include "tools/content/ArtSheet.h"
#include "tools/content/ArtTable.h"
#include "tools/content/CaptionFont.h"
#include "tools/content/ContentContext.h"
#include "tools/content/Licences.h"
#include "tools/content/ResourceIndex.h"
#include "tools/content/TaskPool.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace Varnel5Content {

namespace {

double const PI = 3.14159265358979323846;
char const INPUT[] = "trophyvignette.txt";
int const BUTTON_FRAMES = 4;

struct Rgb {
    double r, g, b;
};

Rgb const INK{0.16, 0.09, 0.06};
Rgb const PAPER{0.97, 0.93, 0.83};
Rgb const SEPIA{0.55, 0.38, 0.22};
Rgb const DARK_WOOD{0.30, 0.17, 0.09};
Rgb const WOOD{0.54, 0.35, 0.17};
Rgb const BRASS{0.86, 0.67, 0.30};
Rgb const SKY{0.98, 0.86, 0.62};

void Source(cairo_t* cr, Rgb const& c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

Rgb Shade(Rgb const& c, double amount)
{
    auto const f = [amount](double v) { return std::clamp(v * (1.0 + amount), 0.0, 1.0); };
    return {f(c.r), f(c.g), f(c.b)};
}

void Rect(cairo_t* cr, double x, double y, double w, double h, Rgb const& fill)
{
    cairo_rectangle(cr, x, y, w, h);
    Source(cr, fill);
    cairo_fill(cr);
}

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

void Centred(cairo_t* cr, CaptionFont const& font, std::string const& text, double size, double cx, double y,
             Rgb const& colour)
{
    cairo_set_font_face(cr, font.Face());
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, y);
    Source(cr, colour);
    cairo_show_text(cr, text.c_str());
}

/// The words broken into lines no wider than width at that size.
std::vector<std::string> Wrap(cairo_t* cr, CaptionFont const& font, std::string const& text, double size,
                              double width)
{
    cairo_set_font_face(cr, font.Face());
    cairo_set_font_size(cr, size);
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    std::string line;
    while (words >> word) {
        std::string const tried = line.empty() ? word : line + " " + word;
        cairo_text_extents_t extents;
        cairo_text_extents(cr, tried.c_str(), &extents);
        if (extents.x_advance > width && !line.empty()) {
            lines.push_back(line);
            line = word;
        } else {
            line = tried;
        }
    }
    if (!line.empty())
        lines.push_back(line);
    return lines;
}

/// A ticket-shaped brass button; frame 1 lit, 2 pressed, 3 disabled.
void Button(cairo_t* cr, CaptionFont const& font, double w, double h, std::string const& caption, int frame)
{
    Rgb const face = frame == 3 ? Rgb{0.62, 0.59, 0.55} : frame == 1 ? Shade(BRASS, 0.12) : frame == 2 ? Shade(BRASS, -0.2) : BRASS;
    double const inset = frame == 2 ? 3 : 2;
    RoundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, h * 0.22);
    cairo_pattern_t* const gloss = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(gloss, 0, Shade(face, 0.2).r, Shade(face, 0.2).g, Shade(face, 0.2).b);
    cairo_pattern_add_color_stop_rgb(gloss, 1, Shade(face, -0.25).r, Shade(face, -0.25).g, Shade(face, -0.25).b);
    cairo_set_source(cr, gloss);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gloss);
    Source(cr, DARK_WOOD);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    double const size = std::min(h * 0.42, (w - 16) / std::max<double>(1.0, caption.size() * 0.62));
    Centred(cr, font, caption, size, w / 2, h / 2 + size * 0.36 + (frame == 2 ? 1 : 0),
            frame == 3 ? Rgb{0.4, 0.38, 0.36} : INK);
}

/// Wooden panels, a brass title plate and two shelves of six places.
void Room(cairo_t* cr, CaptionFont const& title, double w, double h, std::string const& name)
{
    cairo_pattern_t* const wall = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(wall, 0, 0.36, 0.20, 0.12);
    cairo_pattern_add_color_stop_rgb(wall, 1, 0.20, 0.11, 0.07);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, wall);
    cairo_fill(cr);
    cairo_pattern_destroy(wall);
    for (int panel = 0; panel < 5; ++panel) {
        RoundedRect(cr, 16 + panel * 156, 96, 144, 420, 8);
        Source(cr, {0.0, 0.0, 0.0}, 0.16);
        cairo_fill(cr);
    }
    // A lamp's warm glow from above the middle.
    cairo_pattern_t* const glow = cairo_pattern_create_radial(w / 2, 40, 10, w / 2, 200, 460);
    cairo_pattern_add_color_stop_rgba(glow, 0, 1.0, 0.85, 0.55, 0.35);
    cairo_pattern_add_color_stop_rgba(glow, 1, 1.0, 0.85, 0.55, 0.0);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_set_source(cr, glow);
    cairo_fill(cr);
    cairo_pattern_destroy(glow);
    RoundedRect(cr, w / 2 - 170, 18, 340, 62, 12);
    Source(cr, BRASS);
    cairo_fill_preserve(cr);
    Source(cr, DARK_WOOD);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    Centred(cr, title, name, 40, w / 2, 64, INK);
    for (double const top : {270.0, 470.0}) {
        Rect(cr, 30, top, w - 60, 14, WOOD);
        Rect(cr, 30, top + 14, w - 60, 6, DARK_WOOD);
        Source(cr, {0.0, 0.0, 0.0}, 0.25);
        cairo_rectangle(cr, 34, top + 20, w - 68, 10);
        cairo_fill(cr);
    }
}

void Envelope(cairo_t* cr, double x, double y, double w, double h)
{
    Rect(cr, x, y, w, h, PAPER);
    Source(cr, SEPIA);
    cairo_set_line_width(cr, 3);
    cairo_rectangle(cr, x, y, w, h);
    cairo_move_to(cr, x, y);
    cairo_line_to(cr, x + w / 2, y + h * 0.55);
    cairo_line_to(cr, x + w, y);
    cairo_stroke(cr);
    cairo_arc(cr, x + w / 2, y + h * 0.55, 16, 0, 2 * PI);
    Source(cr, {0.65, 0.12, 0.10});
    cairo_fill(cr);
}

void Box(cairo_t* cr, double x, double y, double w, double h, Rgb const& colour, bool lock)
{
    Rect(cr, x, y, w, h, colour);
    Rect(cr, x, y, w, h * 0.18, Shade(colour, 0.2));
    Source(cr, DARK_WOOD);
    cairo_set_line_width(cr, 2.5);
    cairo_rectangle(cr, x, y, w, h);
    cairo_stroke(cr);
    if (lock)
        Rect(cr, x + w / 2 - 7, y + h * 0.3, 14, 18, BRASS);
}

void Roof(cairo_t* cr, double w, double ridge, double eaves)
{
    cairo_move_to(cr, 0, eaves);
    cairo_line_to(cr, w / 2, ridge);
    cairo_line_to(cr, w, eaves);
    cairo_line_to(cr, w, 0);
    cairo_line_to(cr, 0, 0);
    cairo_close_path(cr);
    Source(cr, DARK_WOOD);
    cairo_fill(cr);
    for (double x = 40; x < w; x += 90)
        Rect(cr, x, 0, 10, eaves, Shade(DARK_WOOD, 0.3));
}

void Shopfront(cairo_t* cr, double x, double base, double w, double h, Rgb const& colour)
{
    Rect(cr, x, base - h, w, h, colour);
    Rect(cr, x + 12, base - h * 0.55, w - 24, h * 0.3, SKY);
    for (int stripe = 0; stripe < 6; ++stripe)
        Rect(cr, x + stripe * w / 6, base - h * 0.68, w / 6, 18, stripe % 2 ? PAPER : Rgb{0.70, 0.22, 0.18});
    Rect(cr, x + w / 2 - 14, base - h * 0.22, 28, h * 0.22, DARK_WOOD);
}

void Book(cairo_t* cr, double cx, double cy, double w, double h, bool open)
{
    if (!open) {
        Rect(cr, cx - w / 4, cy - h / 2, w / 2, h, {0.42, 0.16, 0.14});
        Rect(cr, cx - w / 4 + 8, cy - h / 2 + 8, w / 2 - 16, 6, BRASS);
        return;
    }
    for (int side : {-1, 1}) {
        cairo_move_to(cr, cx, cy - h / 2 + 10);
        cairo_curve_to(cr, cx + side * w / 4, cy - h / 2 - 10, cx + side * w / 2, cy - h / 2, cx + side * w / 2,
                       cy - h / 2);
        cairo_line_to(cr, cx + side * w / 2, cy + h / 2);
        cairo_curve_to(cr, cx + side * w / 4, cy + h / 2 - 10, cx, cy + h / 2, cx, cy + h / 2 + 10);
        cairo_close_path(cr);
        Source(cr, PAPER);
        cairo_fill_preserve(cr);
        Source(cr, SEPIA);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        for (int line = 0; line < 6; ++line) {
            double const ly = cy - h / 2 + 30 + line * (h - 60) / 6;
            cairo_move_to(cr, cx + side * 20, ly);
            cairo_line_to(cr, cx + side * (w / 2 - 20), ly);
        }
        Source(cr, SEPIA, 0.6);
        cairo_stroke(cr);
    }
}

void Trunk(cairo_t* cr, double cx, double base, bool open)
{
    double const w = 300;
    double const h = 150;
    double const top = base - h;
    if (open) {
        // The lid stands open behind the trunk, its inside towards us.
        cairo_move_to(cr, cx - w / 2 + 6, top);
        cairo_line_to(cr, cx - w / 2 + 26, top - 120);
        cairo_line_to(cr, cx + w / 2 - 26, top - 120);
        cairo_line_to(cr, cx + w / 2 - 6, top);
        cairo_close_path(cr);
        Source(cr, {0.52, 0.32, 0.18});
        cairo_fill_preserve(cr);
        Source(cr, DARK_WOOD);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_pattern_t* const shine = cairo_pattern_create_radial(cx, top, 10, cx, top, 220);
        cairo_pattern_add_color_stop_rgba(shine, 0, 1.0, 0.95, 0.7, 0.75);
        cairo_pattern_add_color_stop_rgba(shine, 1, 1.0, 0.95, 0.7, 0.0);
        cairo_set_source(cr, shine);
        cairo_paint(cr);
        cairo_pattern_destroy(shine);
    }
    Box(cr, cx - w / 2, top, w, h, {0.40, 0.24, 0.14}, !open);
    for (double const x : {cx - w / 2 + 40, cx + w / 2 - 52})
        Rect(cr, x, top, 12, h, BRASS);
    if (open) {
        Rect(cr, cx - w / 2 + 8, top, w - 16, 14, {0.16, 0.09, 0.05});
        // The scrapbook rising out of it: red cloth, a gold title band and page edges.
        cairo_save(cr);
        cairo_translate(cr, cx, top - 20);
        cairo_rotate(cr, -0.12);
        Rect(cr, -70, -45, 140, 90, PAPER);
        Rect(cr, -76, -52, 140, 94, {0.58, 0.14, 0.12});
        Rect(cr, -60, -22, 108, 16, BRASS);
        Source(cr, DARK_WOOD);
        cairo_set_line_width(cr, 2.5);
        cairo_rectangle(cr, -76, -52, 140, 94);
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void AtticRoom(cairo_t* cr, double w, double h, double light)
{
    Rect(cr, 0, 0, w, h, {0.42 + light * 0.3, 0.30 + light * 0.25, 0.20 + light * 0.15});
    Roof(cr, w, 10, 150);
    Rect(cr, 0, 380, w, 100, Shade(WOOD, -0.2));
    // The round window under the ridge.
    cairo_arc(cr, w / 2, 170, 46, 0, 2 * PI);
    Source(cr, SKY);
    cairo_fill_preserve(cr);
    Source(cr, DARK_WOOD);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    cairo_move_to(cr, w / 2 - 46, 170);
    cairo_line_to(cr, w / 2 + 46, 170);
    cairo_move_to(cr, w / 2, 124);
    cairo_line_to(cr, w / 2, 216);
    cairo_stroke(cr);
    if (light > 0) {
        cairo_move_to(cr, w / 2 - 40, 190);
        cairo_line_to(cr, w / 2 + 40, 190);
        cairo_line_to(cr, w / 2 + 230, 470);
        cairo_line_to(cr, w / 2 - 150, 470);
        cairo_close_path(cr);
        Source(cr, {1.0, 0.95, 0.75}, 0.35 * light);
        cairo_fill(cr);
    }
}

/// The page's motif over the upper part of the picture (y 0 to 470).
void Motif(cairo_t* cr, std::string const& motif, double w)
{
    if (motif == "letter") {
        Rect(cr, 0, 0, w, 470, {0.45, 0.28, 0.16});
        // A window on the street, and the table the letter lies on under a lamp.
        Rect(cr, 90, 60, 200, 220, DARK_WOOD);
        Rect(cr, 102, 72, 176, 196, SKY);
        Rect(cr, 186, 72, 8, 196, DARK_WOOD);
        Rect(cr, 102, 166, 176, 8, DARK_WOOD);
        Rect(cr, 0, 330, w, 140, Shade(WOOD, -0.1));
        Rect(cr, 0, 330, w, 8, Shade(WOOD, 0.25));
        Envelope(cr, 250, 220, 300, 160);
        Rect(cr, 600, 316, 70, 16, DARK_WOOD);
        Rect(cr, 630, 200, 10, 118, BRASS);
        cairo_move_to(cr, 590, 206);
        cairo_line_to(cr, 680, 206);
        cairo_line_to(cr, 660, 140);
        cairo_line_to(cr, 610, 140);
        cairo_close_path(cr);
        Source(cr, {0.86, 0.52, 0.30});
        cairo_fill(cr);
        cairo_pattern_t* const lamp = cairo_pattern_create_radial(635, 220, 10, 635, 260, 260);
        cairo_pattern_add_color_stop_rgba(lamp, 0, 1.0, 0.9, 0.6, 0.45);
        cairo_pattern_add_color_stop_rgba(lamp, 1, 1.0, 0.9, 0.6, 0.0);
        cairo_set_source(cr, lamp);
        cairo_paint(cr);
        cairo_pattern_destroy(lamp);
    } else if (motif == "attic" || motif == "window") {
        bool const lit = motif == "window";
        AtticRoom(cr, w, 470, lit ? 1.0 : 0.0);
        Rgb const colours[] = {{0.55, 0.30, 0.18}, {0.36, 0.42, 0.30}, {0.60, 0.46, 0.24}, {0.32, 0.26, 0.40}};
        for (int i = 0; i < 7; ++i) {
            double const x = 40 + i * 105;
            double const bh = 60 + (i * 37 % 50);
            Box(cr, x, 420 - bh, 90, bh, colours[i % 4], !lit);
        }
    } else if (motif == "town") {
        Rect(cr, 0, 0, w, 470, SKY);
        Rgb const colours[] = {{0.62, 0.36, 0.24}, {0.36, 0.46, 0.52}, {0.52, 0.56, 0.34}, {0.66, 0.52, 0.30}};
        for (int i = 0; i < 4; ++i)
            Shopfront(cr, 20 + i * 195, 430, 180, 230 + (i % 2) * 40, colours[i]);
        Rect(cr, 0, 430, w, 40, {0.50, 0.46, 0.42});
    } else if (motif == "trunk" || motif == "opentrunk") {
        AtticRoom(cr, w, 470, motif == "opentrunk" ? 0.5 : 0.15);
        Trunk(cr, w / 2, 430, motif == "opentrunk");
    } else {
        Rect(cr, 0, 0, w, 470, {0.40, 0.26, 0.16});
        Book(cr, w / 2, 240, 560, 320, true);
        // The left page's photographs and keepsakes; the right page waits for more.
        Rgb const tints[] = {{0.55, 0.62, 0.70}, {0.72, 0.58, 0.40}, {0.52, 0.64, 0.46}};
        for (int i = 0; i < 3; ++i) {
            cairo_save(cr);
            cairo_translate(cr, 210 + (i % 2) * 110, 150 + i * 90);
            cairo_rotate(cr, (i % 2 ? 0.08 : -0.06));
            Rect(cr, -46, -36, 92, 72, {1.0, 1.0, 0.98});
            Rect(cr, -40, -30, 80, 52, tints[i]);
            cairo_arc(cr, -12, -8, 10, 0, 2 * PI);
            Source(cr, SKY);
            cairo_fill(cr);
            cairo_restore(cr);
        }
        Source(cr, SEPIA, 0.8);
        cairo_set_line_width(cr, 2);
        cairo_rectangle(cr, 450, 120, 180, 130);
        cairo_stroke(cr);
    }
}

/// A story page: the motif, then the caption on a paper band, its lower right corner clear
/// for the continue button.
void Page(cairo_t* cr, CaptionFont const& font, double w, double h, std::string const& motif,
          std::string const& caption)
{
    cairo_save(cr);
    Motif(cr, motif, w);
    cairo_restore(cr);
    Rect(cr, 0, 470, w, h - 470, PAPER);
    Rect(cr, 0, 466, w, 6, SEPIA);
    double const size = 21;
    std::vector<std::string> const lines = Wrap(cr, font, caption, size, 600);
    for (std::size_t i = 0; i < lines.size(); ++i)
        Centred(cr, font, lines[i], size, 350, 508 + static_cast<double>(i) * size * 1.35, INK);
    // An old photograph's soft vignette at the edges.
    cairo_pattern_t* const edge = cairo_pattern_create_radial(w / 2, h / 2, h * 0.45, w / 2, h / 2, w * 0.72);
    cairo_pattern_add_color_stop_rgba(edge, 0, 0.2, 0.1, 0.05, 0.0);
    cairo_pattern_add_color_stop_rgba(edge, 1, 0.2, 0.1, 0.05, 0.45);
    cairo_set_source(cr, edge);
    cairo_paint(cr);
    cairo_pattern_destroy(edge);
}

} // namespace

bool GenerateTrophyVignetteArt(ContentContext const& context, ResourceIndex& resources, Licences& licences)
{
    ArtTable table;
    if (!table.Load(context, INPUT))
        return false;
    CaptionFont const font;
    CaptionFont const title{CaptionFont::TITLE_SOURCE};
    if (!font.Face() || !title.Face()) {
        context.Log() << "content: the caption fonts can't be opened\n";
        return false;
    }
    licences.Use(CaptionFont::PACKAGE);
    licences.Use(CaptionFont::TITLE_PACKAGE);
    // Each row is a picture of its own: drawn side by side, reported in input order.
    auto const& rows = table.Rows();
    std::vector<char> known(rows.size(), 1);
    std::vector<char> written(rows.size(), 0);
    context.Tasks().ForEach(rows.size(), [&](std::size_t i) {
        ArtTable::Row const& row = rows[i];
        double const w = row.width;
        double const h = row.height;
        int frames = 1;
        ArtSheet::FramePainter paint;
        if (row.kind == "room") {
            paint = [&](cairo_t* cr, int) { Room(cr, title, w, h, row.More(0)); };
        } else if (row.kind == "button") {
            frames = BUTTON_FRAMES;
            paint = [&](cairo_t* cr, int frame) { Button(cr, font, w, h, row.More(0), frame); };
        } else if (row.kind == "page") {
            paint = [&](cairo_t* cr, int) { Page(cr, font, w, h, row.More(0), row.More(1)); };
        } else {
            known[i] = 0;
            return true;
        }
        written[i] = ArtSheet(row.name, row.width, row.height, frames).Write(context, resources, row.section,
                                                                             row.section, paint);
        return true;
    });
    bool ok = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!known[i])
            context.Log() << "content: " << INPUT << ", line " << rows[i].line << ": no kind of picture is called "
                          << rows[i].kind << '\n';
        ok = known[i] && written[i] && ok;
    }
    return ok;
}

} // namespace Varnel5Content
