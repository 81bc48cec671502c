/*
 * Turns each row of a text table into a picture sheet: a room, a story page, a hanging sign or a
 * four-frame button, all drawn with cairo. The entry point loads the table and its supporting
 * data, checks the fonts, then hands each row to the task pool. A task picks a painter for the
 * row's kind and lets the sheet call it while writing. Tasks report only through per-row flags,
 * which the calling thread reads once all have ended. The small helpers above set colours, paths
 * and text on the context they are given, so the order of their calls decides what covers what.
 */
#include "tools/content/TrophyVignetteArt.h"

#include "tools/content/ArtSheet.h"
#include "tools/content/ArtTable.h"
#include "tools/content/AtticArt.h"
#include "tools/content/CaptionFont.h"
#include "tools/content/Catalogue.h"
#include "tools/content/ContentContext.h"
#include "tools/content/ItemRenderer.h"
#include "tools/content/Licences.h"
#include "tools/content/ResourceIndex.h"
#include "tools/content/RoomPainter.h"
#include "tools/content/StoryCaption.h"
#include "tools/content/StoryScene.h"
#include "tools/content/TaskPool.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Varnel5Content {

namespace {

double const PI = 3.14159265358979323846;
char const INPUT[] = "trophyvignette.txt";
// Must match the frame numbers Button tells apart: 0 for plain, then 1 to 3.
int const BUTTON_FRAMES = 4;
/// The caption's card on a story page; the continue button stands to its right.
double const CARD_LEFT = 18;
double const CARD_RIGHT = 676;
// Added above and below the lines only; the side margins come from the narrower wrapping width in
// Page.
double const CARD_PADDING = 16;
double const CARD_BOTTOM_MARGIN = 12;
/// The story's captions are set in a book face.
char const CAPTION_SOURCE[] = "dejavu/DejaVuSerif.ttf";
char const EMOJI_PACKAGE[] = "fonts-noto-color-emoji";
char const CLIPART_PACKAGE[] = "openclipart-svg";

Rgb const INK{0.16, 0.09, 0.06};
Rgb const PAPER{0.97, 0.93, 0.83};
Rgb const SEPIA{0.55, 0.38, 0.22};
Rgb const DARK_WOOD{0.30, 0.17, 0.09};
Rgb const BRASS{0.86, 0.67, 0.30};

void Source(cairo_t* cr, Rgb const& c, double alpha = 1.0)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Scales each channel by 1 + amount and clamps it, so negative amounts darken. BRASS at 0.2 gives
// red 0.86 * 1.2 = 1.032, held at 1. Black stays black whatever the amount.
Rgb Shade(Rgb const& c, double amount)
{
    auto const f = [amount](double v) { return std::clamp(v * (1.0 + amount), 0.0, 1.0); };
    return {f(c.r), f(c.g), f(c.b)};
}

// Only lays the path; the caller fills or strokes it. The four arcs run from the top right corner
// round to the top left, and cairo joins each to the next with a straight side.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // Without this, a current point left by earlier drawing would be joined to the first arc by a
    // stray line.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, PI / 2, PI);
    cairo_arc(cr, x + r, y + r, r, PI, 3 * PI / 2);
    cairo_close_path(cr);
}

// The y given is the baseline, not the middle of the text, so callers add about a third of the
// size to a centre line.
void Centred(cairo_t* cr, CaptionFont const& font, std::string const& text, double size, double cx, double y,
             Rgb const& colour)
{
    cairo_set_font_face(cr, font.Face());
    cairo_set_font_size(cr, size);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    // Centres the visible ink, not the advance. With width 40, bearing 2 and cx 100 the pen starts
    // at 78, so the ink spans 80 to 120.
    cairo_move_to(cr, cx - extents.width / 2 - extents.x_bearing, y);
    Source(cr, colour);
    cairo_show_text(cr, text.c_str());
}

/// The words broken into lines no wider than width at that size.
std::vector<std::string> Wrap(cairo_t* cr, CaptionFont const& font, std::string const& text, double size,
                              double width)
{
    // Face and size have to be set before measuring, and be those Centred draws with later, or the
    // lines would not fit as measured.
    cairo_set_font_face(cr, font.Face());
    cairo_set_font_size(cr, size);
    std::vector<std::string> lines;
    std::istringstream words(text);
    std::string word;
    std::string line;
    // Splits at any white space, so line breaks and repeated spaces in the text are lost. Empty
    // text gives no lines.
    while (words >> word) {
        std::string const tried = line.empty() ? word : line + " " + word;
        cairo_text_extents_t extents;
        cairo_text_extents(cr, tried.c_str(), &extents);
        // A single word wider than the limit still gets a line of its own; without the second test
        // an empty line would be pushed before it.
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
    // The pressed face is drawn one unit further in on every side, so it looks sunk.
    double const inset = frame == 2 ? 3 : 2;
    RoundedRect(cr, inset, inset, w - 2 * inset, h - 2 * inset, h * 0.22);
    cairo_pattern_t* const gloss = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(gloss, 0, Shade(face, 0.2).r, Shade(face, 0.2).g, Shade(face, 0.2).b);
    cairo_pattern_add_color_stop_rgb(gloss, 1, Shade(face, -0.25).r, Shade(face, -0.25).g, Shade(face, -0.25).b);
    cairo_set_source(cr, gloss);
    // Keeps the path, which the outline's stroke below uses again.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gloss);
    Source(cr, DARK_WOOD);
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // The smaller of a height limit and a width estimate of 0.62 of the size per byte. For a 200
    // by 50 button, 8 letters allow 37 by width, so the height's 21 wins; 16 letters allow only
    // 18.5. The lower bound of 1 avoids dividing by zero on an empty caption.
    double const size = std::min(h * 0.42, (w - 16) / std::max<double>(1.0, caption.size() * 0.62));
    Centred(cr, font, caption, size, w / 2, h / 2 + size * 0.36 + (frame == 2 ? 1 : 0),
            frame == 3 ? Rgb{0.4, 0.38, 0.36} : INK);
}

/// The room's sign: a brass plate hanging from two chains, its name in the title script.
void Plate(cairo_t* cr, CaptionFont const& title, double w, double h, std::string const& name)
{
    double const chain = h * 0.2;
    for (double const x : {w * 0.2, w * 0.8}) {
        // Links are 6.4 tall but start 6 apart, so each slightly overlaps the next and the chain
        // has no gaps.
        for (double y = 1; y < chain + 2; y += 6) {
            cairo_save(cr);
            cairo_translate(cr, x, y + 2.5);
            cairo_scale(cr, 2.2, 3.2);
            cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
            // Restoring before the stroke keeps the ellipse's path but drops the scale, so the pen
            // has the same thickness all round.
            cairo_restore(cr);
            Source(cr, Shade(BRASS, -0.35));
            cairo_set_line_width(cr, 1.6);
            cairo_stroke(cr);
        }
    }
    // The 4 left below make room for the shadow. At h = 100 the plate runs from 22 to 96 and its
    // shadow ends at 99.
    double const top = chain + 2, ph = h - top - 4;
    RoundedRect(cr, 4, top + 3, w - 8, ph, ph * 0.3);
    Source(cr, {0, 0, 0}, 0.35);
    cairo_fill(cr);
    RoundedRect(cr, 2, top, w - 8, ph, ph * 0.3);
    cairo_pattern_t* const metal = cairo_pattern_create_linear(0, top, 0, top + ph);
    cairo_pattern_add_color_stop_rgb(metal, 0, 0.98, 0.86, 0.52);
    cairo_pattern_add_color_stop_rgb(metal, 0.45, BRASS.r, BRASS.g, BRASS.b);
    cairo_pattern_add_color_stop_rgb(metal, 1, 0.6, 0.42, 0.16);
    cairo_set_source(cr, metal);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(metal);
    Source(cr, DARK_WOOD);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    RoundedRect(cr, 9, top + 6, w - 22, ph - 12, (ph - 12) * 0.3);
    Source(cr, Shade(BRASS, -0.4), 0.8);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    for (double const x : {20.0, w - 26}) {
        cairo_arc(cr, x, top + ph / 2, 4, 0, 2 * PI);
        Source(cr, Shade(BRASS, -0.3));
        cairo_fill(cr);
    }
    // The 80 taken off the width keeps the name clear of the rivets at both ends.
    double const size = std::min(ph * 0.62, (w - 80) / std::max<double>(1.0, name.size() * 0.42));
    // The pale copy goes first, one unit right and down, so the dark one on top leaves a light rim
    // and looks engraved.
    Centred(cr, title, name, size, w / 2 - 2, top + ph / 2 + size * 0.32 + 1, {1.0, 0.93, 0.7});
    Centred(cr, title, name, size, w / 2 - 3, top + ph / 2 + size * 0.32, INK);
}

/// A story page: its scene over the whole page, aged at the edges like an old photograph,
/// and the caption on a card of paper, the lower right corner clear for the continue button.
void Page(cairo_t* cr, CaptionFont const& font, Picture const& scene, double w, double h, std::string const& caption)
{
    // Painted unscaled from the top left corner; w and h place the edge shading and the card but
    // don't resize the scene.
    cairo_set_source_surface(cr, scene.Surface(), 0, 0);
    cairo_paint(cr);
    // Clear inside the inner circle, then darkening to half strength at the outer one. On an 800
    // by 600 page those radii are 252 and 560, centred a little above the middle.
    cairo_pattern_t* const edge = cairo_pattern_create_radial(w / 2, h * 0.4, h * 0.42, w / 2, h * 0.4, w * 0.7);
    cairo_pattern_add_color_stop_rgba(edge, 0, 0.2, 0.1, 0.05, 0.0);
    cairo_pattern_add_color_stop_rgba(edge, 1, 0.2, 0.1, 0.05, 0.5);
    cairo_set_source(cr, edge);
    cairo_paint(cr);
    cairo_pattern_destroy(edge);
    double const size = 19;
    double const lineHeight = size * 1.32;
    double const cw = CARD_RIGHT - CARD_LEFT;
    // Wrapped before the card is drawn because its height depends on the line count. Lines may be
    // 658 - 56 = 602 wide, leaving 28 at each side.
    std::vector<std::string> const lines = Wrap(cr, font, caption, size, cw - 56);
    // The card fits its lines, standing on the page's bottom margin.
    double const ch = lineHeight * static_cast<double>(lines.size()) + 2 * CARD_PADDING;
    // The bottom edge is fixed, so a longer caption makes the card grow upwards. Three lines give
    // 3 * 25.08 + 32 = 107.24.
    double const x = CARD_LEFT, y = h - CARD_BOTTOM_MARGIN - ch;
    RoundedRect(cr, x + 4, y + 5, cw, ch, 6);
    Source(cr, {0, 0, 0}, 0.4);
    cairo_fill(cr);
    RoundedRect(cr, x, y, cw, ch, 6);
    cairo_pattern_t* const paper = cairo_pattern_create_radial(x + cw / 2, y + ch / 2, 10, x + cw / 2, y + ch / 2, cw * 0.6);
    cairo_pattern_add_color_stop_rgb(paper, 0, PAPER.r, PAPER.g, PAPER.b);
    cairo_pattern_add_color_stop_rgb(paper, 1, 0.9, 0.83, 0.68);
    cairo_set_source(cr, paper);
    cairo_fill(cr);
    cairo_pattern_destroy(paper);
    RoundedRect(cr, x + 7, y + 7, cw - 14, ch - 14, 4);
    Source(cr, SEPIA, 0.7);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // Baseline of the first line, chosen so the block is centred. With three lines it lies 35
    // below the card's top, and the others follow 25.08 apart.
    double const first = y + ch / 2 - lineHeight * (static_cast<double>(lines.size()) - 1) / 2 + size * 0.34;
    for (std::size_t i = 0; i < lines.size(); ++i)
        Centred(cr, font, lines[i], size, x + cw / 2, first + static_cast<double>(i) * lineHeight, INK);
}

} // namespace

// Returns false before drawing anything when data or fonts fail to load. After that a failing row
// doesn't stop the others, but it still makes the result false.
bool GenerateTrophyVignetteArt(ContentContext const& context, ResourceIndex& resources, Licences& licences)
{
    ArtTable table;
    Catalogue catalogue;
    AtticStage attic;
    if (!table.Load(context, INPUT) || !catalogue.Load(context) || !attic.Load(context))
        return false;
    CaptionFont const font;
    CaptionFont const title{CaptionFont::TITLE_SOURCE};
    CaptionFont const caption{CAPTION_SOURCE};
    CaptionFont const sign{RoomPainter::SIGN_FONT};
    // The renderer made here only tests that one can be set up; the tasks that need one build
    // their own.
    if (!font.Face() || !title.Face() || !caption.Face() || !sign.Face() || !ItemRenderer().IsReady()) {
        context.Log() << "content: the trophy room's and the story's fonts can't be opened\n";
        return false;
    }
    for (char const* package : {CaptionFont::PACKAGE, CaptionFont::TITLE_PACKAGE, EMOJI_PACKAGE, CLIPART_PACKAGE})
        licences.Use(package);
    // Each row is a picture of its own: drawn side by side, each with its own face of the
    // emoji font, and reported in input order.
    auto const& rows = table.Rows();
    // One char per row, not bool: vector<bool> packs neighbours into shared bytes, which tasks on
    // different threads could not write independently. A row starts as known but unwritten, so any
    // early return counts as a failure.
    std::vector<char> known(rows.size(), 1);
    std::vector<char> written(rows.size(), 0);
    // The result is ignored because every task returns true; the flags carry the outcome. ForEach
    // returns only when all tasks have ended, so capturing this function's locals by reference
    // holds.
    context.Tasks().ForEach(rows.size(), [&](std::size_t i) {
        ArtTable::Row const& row = rows[i];
        double const w = row.width;
        double const h = row.height;
        int frames = 1;
        // The painters below capture by reference, so what they draw from is declared out here,
        // where it lives until Write has used them.
        ArtSheet::FramePainter paint;
        StoryScene scene;
        Picture picture;
        std::string text;
        if (row.kind == "room" || row.kind == "page") {
            ItemRenderer const renderer;
            StoryScene::Tools const tools{catalogue, renderer, sign, title, attic};
            // The scene is painted only if it loaded. Either failure leaves the row's written flag
            // at 0.
            if (!scene.Load(context, row.More(0)) || (picture = scene.Paint(context, tools)).IsEmpty())
                return true;
        }
        if (row.kind == "room") {
            paint = [&](cairo_t* cr, int) {
                cairo_set_source_surface(cr, picture.Surface(), 0, 0);
                cairo_paint(cr);
            };
        } else if (row.kind == "page") {
            std::string error;
            // The caption is filled in before the painter exists, so a bad one ends the row with
            // nothing written.
            if (!FillCaption(row.More(1), attic.Containers(), text, error)) {
                context.Log() << "content: " << INPUT << ", line " << row.line << ": " << error << '\n';
                return true;
            }
            paint = [&](cairo_t* cr, int) { Page(cr, caption, picture, w, h, text); };
        } else if (row.kind == "plate") {
            paint = [&](cairo_t* cr, int) { Plate(cr, title, w, h, row.More(0)); };
        } else if (row.kind == "button") {
            frames = BUTTON_FRAMES;
            paint = [&](cairo_t* cr, int frame) { Button(cr, font, w, h, row.More(0), frame); };
        } else {
            // Only marked here; the message waits for the loop after the tasks, which goes through
            // the rows in input order.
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
        // Both flags are needed, and ok only ever turns from true to false. The loop doesn't stop
        // at a failure, so every unknown kind gets its message.
        ok = known[i] && written[i] && ok;
    }
    return ok;
}

} // namespace Varnel5Content
