/*
 * Paints the pictures of the start-up screens with cairo, packs each one's frames into a sheet,
 * encodes it as PNG and names most of them in the resource index. GenerateStartScreens lists the
 * pictures with painter callbacks and hands each to Write, which has DrawSheet run the painter,
 * checks the sheet's size, adds the index entry and then writes the file. The painters run only
 * inside that call and hold the font and the star generator by reference, so both must outlive the
 * lists. Lettering and Emblem are shared by several painters.
 */
#include "tools/content/StartScreens.h"

#include "tools/content/CairoShapes.h"
#include "tools/content/CaptionFont.h"
#include "tools/content/ContentContext.h"
#include "tools/content/Licences.h"
#include "tools/content/PngEncoder.h"
#include "tools/content/ResourceIndex.h"
#include "tools/content/XmlElement.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace Varnel5Content {

namespace {

double const PI = 3.14159265358979323846;
// Largest width and height of a sheet in pixels. The logo's frames are 400 by 160, so at most two
// fit across and twelve need at least six rows, 960 high; at that width a frame taller than 170
// would no longer fit.
int const MAX_SHEET = 1024;
char const SECTION_SPLASH[] = "splash";
char const SECTION_PRELOADING[] = "preloading";
/// Frames of the studio's animation; the scene shows it for 2100 ms, the last frame held.
int const LOGO_FRAMES = 12;

struct Rgb {
    double r, g, b;
};

Rgb const GOLD{0.93, 0.76, 0.36};
Rgb const DEEP_GOLD{0.62, 0.44, 0.16};
Rgb const CREAM{0.98, 0.94, 0.84};
Rgb const PLUM{0.16, 0.09, 0.20};
Rgb const DUSK{0.46, 0.24, 0.22};

void Source(cairo_t* cr, Rgb const& c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}


// Width and height are those of one frame, not of the sheet. The id may be empty when the picture
// goes to Write without a section, as nothing else reads it.
struct Picture {
    std::string id;
    std::string file;
    int width;
    int height;
    int frames;
    FramePainter paint;
};

/// The frames side by side, in rows when one row would be wider than a texture.
std::string DrawSheet(Picture const& picture, int& columns, int& rows)
{
    // The layout is told only the width of a frame, so the height of the finished sheet is left
    // for Write to check.
    FrameSheet const sheet = LayOutFrames(picture.width, picture.frames, MAX_SHEET);
    columns = sheet.columns;
    rows = sheet.rows;
    // The object DrawFrames returns lives until the end of this full expression, so the pointer
    // from get() stays valid while the encoder reads it.
    return PngEncoder::Surface(DrawFrames(picture.width, picture.height, picture.frames, sheet, picture.paint).get());
}

/// Writes the picture and, when a section is given, names it there.
bool Write(ContentContext const& context, ResourceIndex& resources, char const* section, Picture const& picture)
{
    int columns = 1;
    int rows = 1;
    std::string const png = DrawSheet(picture, columns, rows);
    // Checked before the index is touched, so a picture that is too large leaves neither an entry
    // nor a file.
    if (picture.width * columns > MAX_SHEET || picture.height * rows > MAX_SHEET) {
        context.Log() << "content: the picture " << picture.file << " is larger than a texture may be\n";
        return false;
    }
    if (section) {
        XmlElement entry("Image", picture.id);
        entry.Set("file", picture.file);
        // In a single row the column count is also the frame count. With more rows the frame count
        // is stated too, since columns times rows need not equal it: 5 frames in 2 columns take 3
        // rows with one cell spare.
        if (rows == 1) {
            entry.Set("columncount", picture.frames);
        } else {
            entry.Set("columncount", columns).Set("framecount", picture.frames).Set("rowcount", rows);
        }
        if (!resources.Add(section, entry)) {
            context.Log() << "content: the picture " << picture.id << " is named twice\n";
            return false;
        }
    }
    return context.WriteFile(picture.file, png);
}

/// Text centred on cx with its baseline at y, in a thin dark outline.
void Lettering(cairo_t* cr, CaptionFont const& font, std::string const& text, double size, double cx, double y,
               Rgb const& fill, double alpha = 1.0)
{
    cairo_set_font_face(cr, font.Face());
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // The bearing is the gap between the pen's origin and the left edge of the ink, so taking it
    // off centres the ink itself. With cx 200, width 100 and bearing 4 the pen starts at 146 and
    // the ink runs from 150 to 250.
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, y);
    cairo_text_path(cr, text.c_str());
    Source(cr, {0.08, 0.04, 0.06}, 0.8 * alpha);
    cairo_set_line_width(cr, std::max(1.0, size * 0.06));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Keeps the path for the fill below, which covers the inner half of the outline. At full alpha
    // and size 40 the line is 2.4 wide and 1.2 of it shows.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* const shine = cairo_pattern_create_linear(0, y - size, 0, y);
    // Lightening can pass the top of the range, as gold's red does at 0.93 + 0.08, hence the
    // limits of 1.
    cairo_pattern_add_color_stop_rgba(shine, 0, std::min(1.0, fill.r + 0.08), std::min(1.0, fill.g + 0.1),
                                      std::min(1.0, fill.b + 0.12), alpha);
    cairo_pattern_add_color_stop_rgba(shine, 1, fill.r * 0.8, fill.g * 0.8, fill.b * 0.8, alpha);
    cairo_set_source(cr, shine);
    cairo_fill(cr);
    // The context holds its own reference to the pattern, so this gives up only the one made here.
    cairo_pattern_destroy(shine);
}

/// The studio's mark: a ring around two peaks crossed by a quill. `grown` from 0 to 1
/// draws the ring, then the peaks, then the quill.
void Emblem(cairo_t* cr, double cx, double cy, double r, double grown)
{
    // The three stages overlap so that the drawing never pauses: at 0.65 the ring is complete, the
    // peaks are at 0.875 of their opacity and the quill at 0.125 of its length.
    double const ring = std::clamp(grown / 0.4, 0.0, 1.0);
    double const peaks = std::clamp((grown - 0.3) / 0.4, 0.0, 1.0);
    double const quill = std::clamp((grown - 0.6) / 0.4, 0.0, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (ring > 0) {
        cairo_new_path(cr);
        // Starts at the top and runs clockwise, as y points down; a quarter of the ring ends at
        // three o'clock.
        cairo_arc(cr, cx, cy, r, -PI / 2, -PI / 2 + 2 * PI * ring);
        Source(cr, GOLD);
        cairo_set_line_width(cr, r * 0.1);
        cairo_stroke(cr);
    }
    if (peaks > 0) {
        // A clip can only be narrowed, so the save and restore are what let the quill reach
        // outside it. The clip cuts off the peaks' lower corners, which lie about 1.14 r from the
        // centre.
        cairo_save(cr);
        cairo_arc(cr, cx, cy, r * 0.92, 0, 2 * PI);
        cairo_clip(cr);
        cairo_move_to(cr, cx - r, cy + r * 0.55);
        cairo_line_to(cr, cx - r * 0.3, cy - r * 0.35);
        cairo_line_to(cr, cx - r * 0.05, cy);
        cairo_line_to(cr, cx + r * 0.3, cy - r * 0.55);
        cairo_line_to(cr, cx + r, cy + r * 0.55);
        cairo_close_path(cr);
        Source(cr, DEEP_GOLD, peaks);
        cairo_fill(cr);
        cairo_restore(cr);
    }
    if (quill > 0) {
        double const x0 = cx - r * 0.45, y0 = cy + r * 0.65;
        // The tip moves along a straight line away from the fixed lower end, up to 0.6 r right of
        // the centre and 0.65 r above it.
        double const x1 = x0 + (r * 1.05) * quill, y1 = y0 - (r * 1.3) * quill;
        cairo_move_to(cr, x0, y0);
        cairo_curve_to(cr, x0 + (x1 - x0) * 0.3, y0 - (y0 - y1) * 0.5, x1 - r * 0.25 * quill, y1 + r * 0.1, x1, y1);
        Source(cr, CREAM);
        cairo_set_line_width(cr, r * 0.07);
        cairo_stroke(cr);
    }
}

void StudioLogo(cairo_t* cr, CaptionFont const& font, int frame, double w, double h)
{
    // Runs from 0 on the first frame to exactly 1 on the last, which needs at least two frames.
    // The emblem is complete from frame 7, the name begins to show at frame 4 and is fully
    // uncovered by frame 10, and the second line reaches full strength only on frame 11.
    double const t = static_cast<double>(frame) / (LOGO_FRAMES - 1);
    Emblem(cr, h * 0.5, h * 0.5, h * 0.34, std::min(1.0, t / 0.6));
    double const reveal = std::clamp((t - 0.35) / 0.55, 0.0, 1.0);
    if (reveal <= 0) {
        return;
    }
    // The name slides out from behind the emblem.
    cairo_save(cr);
    // The letters stay in place while the clip's right edge moves from 144 to 400. It begins at
    // 0.9 h, just clear of the ring's outer edge at about 0.86 h.
    cairo_rectangle(cr, h * 0.9, 0, (w - h * 0.9) * reveal, h);
    cairo_clip(cr);
    double const textX = h + (w - h) * 0.5;
    Lettering(cr, font, "QUILLMONT", h * 0.2, textX, h * 0.56, GOLD);
    Lettering(cr, font, "G A M E S", h * 0.11, textX, h * 0.76, CREAM, std::clamp((t - 0.7) / 0.3, 0.0, 1.0));
    cairo_restore(cr);
}

void TitleCard(cairo_t* cr, CaptionFont const& font, double w, double h)
{
    Lettering(cr, font, "Varnel5", h * 0.42, w / 2, h * 0.55, GOLD);
    cairo_move_to(cr, w * 0.2, h * 0.68);
    cairo_line_to(cr, w * 0.8, h * 0.68);
    Source(cr, DEEP_GOLD);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    Lettering(cr, font, "a hidden-object story", h * 0.09, w / 2, h * 0.82, CREAM);
}

void LoadingBackground(cairo_t* cr, CaptionFont const& font, Rng& rng, double w, double h)
{
    cairo_pattern_t* const sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, PLUM.r, PLUM.g, PLUM.b);
    cairo_pattern_add_color_stop_rgb(sky, 1, DUSK.r, DUSK.g, DUSK.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    for (int i = 0; i < 90; ++i) {
        // Separate declarations fix the order of the draws; as arguments of one call their order
        // would be unspecified and the stars could differ between compilers.
        double const x = rng.Range(0, w), y = rng.Range(0, h * 0.6), size = rng.Range(0.6, 1.8);
        cairo_arc(cr, x, y, size, 0, 2 * PI);
        Source(cr, CREAM, rng.Range(0.25, 0.8));
        cairo_fill(cr);
    }
    // Darker corners keep the eye on the title and the bar.
    cairo_pattern_t* const vignette = cairo_pattern_create_radial(w / 2, h / 2, h * 0.3, w / 2, h / 2, w * 0.7);
    // Clear within 180 pixels of the centre. The outer circle, at 560, lies beyond the corners at
    // 500, so they reach an alpha of about 0.46. Painted after the stars, to dim them, and before
    // the lettering, which keeps its brightness.
    cairo_pattern_add_color_stop_rgba(vignette, 0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(vignette, 1, 0, 0, 0, 0.55);
    cairo_set_source(cr, vignette);
    cairo_paint(cr);
    cairo_pattern_destroy(vignette);
    // These sizes and baselines are in pixels for the 800 by 600 picture and don't follow w and h.
    Lettering(cr, font, "Varnel5", 96, w / 2, 250, GOLD);
    Lettering(cr, font, "Loading", 22, w / 2, 478, CREAM);
}

void BarFrame(cairo_t* cr, double w, double h)
{
    // Inset by half the line's width, so that the 2 pixel stroke reaches the picture's edge
    // without being cut off.
    RoundedRect(cr, 1, 1, w - 2, h - 2, h / 2 - 1);
    Source(cr, {0.05, 0.03, 0.05}, 0.75);
    cairo_fill_preserve(cr);
    Source(cr, GOLD);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// At 400 by 20 it is 24 narrower and 20 lower than its frame, which leaves 12 at each end and 10
// above and below when centred.
void Bar(cairo_t* cr, double w, double h)
{
    RoundedRect(cr, 0, 0, w, h, h / 2);
    cairo_pattern_t* const fill = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(fill, 0, 1.0, 0.9, 0.6);
    cairo_pattern_add_color_stop_rgb(fill, 0.5, GOLD.r, GOLD.g, GOLD.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, DEEP_GOLD.r, DEEP_GOLD.g, DEEP_GOLD.b);
    cairo_set_source(cr, fill);
    cairo_fill(cr);
    cairo_pattern_destroy(fill);
}

/// A plaque with a mark on the left and two lines of lettering.
void Badge(cairo_t* cr, CaptionFont const& font, double w, double h, std::string const& name,
           std::string const& line, std::function<void(cairo_t*, double, double, double)> const& mark)
{
    RoundedRect(cr, 1, 1, w - 2, h - 2, 8);
    Source(cr, {0.05, 0.03, 0.05}, 0.55);
    cairo_fill_preserve(cr);
    Source(cr, DEEP_GOLD);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The mark gets its centre and radius: on a plaque 50 high, (25, 25) and 16.
    mark(cr, h * 0.5, h * 0.5, h * 0.32);
    double const textX = h + (w - h) * 0.45;
    Lettering(cr, font, name, h * 0.3, textX, h * 0.5, GOLD);
    Lettering(cr, font, line, h * 0.18, textX, h * 0.78, CREAM);
}

/// The engine's mark: two interlocking rings.
void EngineMark(cairo_t* cr, double cx, double cy, double r)
{
    cairo_set_line_width(cr, r * 0.22);
    for (int i = 0; i < 2; ++i) {
        cairo_new_path(cr);
        // With half the line's width the rings reach 1.08 r to either side, slightly past the
        // radius given.
        cairo_arc(cr, cx + (i == 0 ? -0.35 : 0.35) * r, cy, r * 0.62, 0, 2 * PI);
        Source(cr, i == 0 ? GOLD : CREAM);
        cairo_stroke(cr);
    }
}

} // namespace

bool GenerateStartScreens(ContentContext const& context, ResourceIndex& resources, Licences& licences)
{
    CaptionFont const font;
    // Tested before the licence is recorded, so a run without the font records no use of it.
    if (!font.Face()) {
        context.Log() << "content: can't open the caption font " << CaptionFont::SOURCE << '\n';
        return false;
    }
    licences.Use(CaptionFont::PACKAGE);
    Rng stars = context.RngFor("LOADING_BACKGROUND");
    // Each painter repeats the width and height given in its entry; change both together, or the
    // drawing won't fit its frame.
    Picture const splashPictures[] = {
        {"STUDIO_LOGO", "splash/studio_logo.png", 400, 160, LOGO_FRAMES,
         [&](cairo_t* cr, int frame) { StudioLogo(cr, font, frame, 400, 160); }},
    };
    Picture const loosePictures[] = {
        // Shown by number after the studio's animation; found by its file name alone.
        {"", "splash/splash1.png", 560, 260, 1, [&](cairo_t* cr, int) { TitleCard(cr, font, 560, 260); }},
    };
    Picture const preloadingPictures[] = {
        {"LOADING_BACKGROUND", "loading/loading_background.png", 800, 600, 1,
         [&](cairo_t* cr, int) { LoadingBackground(cr, font, stars, 800, 600); }},
        {"PROGRESS_BAR_FRAME", "loading/progress_bar_frame.png", 424, 40, 1,
         [](cairo_t* cr, int) { BarFrame(cr, 424, 40); }},
        {"PROGRESS_BAR", "loading/progress_bar.png", 400, 20, 1, [](cairo_t* cr, int) { Bar(cr, 400, 20); }},
        {"PARTNER_QUILLMONT", "loading/partner_quillmont.png", 170, 50, 1,
         [&](cairo_t* cr, int) {
             // Wrapped to supply the fifth argument, the finished state of 1; EngineMark already
             // has the signature that Badge expects.
             Badge(cr, font, 170, 50, "Quillmont", "games studio",
                   [](cairo_t* c, double x, double y, double r) { Emblem(c, x, y, r, 1.0); });
         }},
        {"PARTNER_ORV2", "loading/partner_orv2.png", 170, 50, 1,
         [&](cairo_t* cr, int) { Badge(cr, font, 170, 50, "Orv2", "game engine", EngineMark); }},
    };
    bool ok = true;
    for (Picture const& picture : splashPictures) {
        // Write stands before ok, so a failure doesn't stop the pictures after it from being made
        // and their own errors logged.
        ok = Write(context, resources, SECTION_SPLASH, picture) && ok;
    }
    for (Picture const& picture : loosePictures) {
        ok = Write(context, resources, nullptr, picture) && ok;
    }
    for (Picture const& picture : preloadingPictures) {
        ok = Write(context, resources, SECTION_PRELOADING, picture) && ok;
    }
    return ok;
}

} // namespace Varnel5Content
