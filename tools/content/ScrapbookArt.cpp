/*
 * Draws the scrapbook dialog's pictures with Cairo and writes the XML that lays them out. Each row
 * of scrapbook.txt names a picture, its size and its kind; DrawRow picks the painter by kind and
 * Frames writes the result as a sheet of one or more frames. Dialog and Places don't read the
 * table: they build on the constants below and refer to pictures by name, so the row names and
 * sizes in the table have to agree with them. Fonts and the emoji renderer are opened once,
 * checked before any drawing and shared by the rows.
 */
#include "tools/content/ScrapbookArt.h"

#include "tools/content/ArtSheet.h"
#include "tools/content/ArtTable.h"
#include "tools/content/CairoShapes.h"
#include "tools/content/CaptionFont.h"
#include "tools/content/Catalogue.h"
#include "tools/content/ContentContext.h"
#include "tools/content/ItemRenderer.h"
#include "tools/content/Licences.h"
#include "tools/content/Locations.h"
#include "tools/content/PictureKit.h"
#include "tools/content/XmlElement.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace Varnel5Content {

namespace {

using namespace Kit;

double const PI = 3.14159265358979323846;
char const FOLDER[] = "scrapbook";
char const SECTION[] = "dialogscrapbook";
char const STORE[] = "properties/scrapbook.xml";
char const COMMENT_FONT[] = "comic-neue/ComicNeue-Bold.otf";
char const COMMENT_PACKAGE[] = "fonts-comic-neue";
char const EMOJI_PACKAGE[] = "fonts-noto-color-emoji";

// Pages 1 to 12 are the locations' and page 13, the last, is the appendix. Loops over locations
// therefore stop before PAGES, and code for the appendix tests for page == PAGES.
int const PAGES = 13, ROUNDS = 5;
/// The book: its size, the pages' paper and the gutter between them.
double const BOOK_W = 664, BOOK_H = 480, PAPER_LEFT = 16, PAPER_RIGHT = 648, PAPER_TOP = 12, PAPER_BOTTOM = 468,
             GUTTER = 332;
/// The dialog's place in the attic, which the keepsakes' and stars' constants count from.
int const DIALOG_X = 68, DIALOG_Y = 2;
/// The tabs: the left ones stick out of the book's left edge, the right ones out of its right.
int const TAB_TOP = 20, TAB_STEP = 34, TAB_LEFT_X = -24, TAB_RIGHT_X = 636, SHORT_TAB_RIGHT_X = 636,
          SHORT_TAB_LEFT_X = -14;

Rgba const LEATHER{0.40, 0.17, 0.10, 1};
Rgba const PAPER{0.97, 0.93, 0.82, 1};
Rgba const INK{0.42, 0.22, 0.10, 1};
Rgba const GOLD{0.86, 0.68, 0.28, 1};

/// A location page's keepsakes in the book's coordinates: three down the left page, two on
/// the right page above the counters. Each location's page shifts them a little, as if
/// pasted in by hand.
struct Place {
    double x, y;
};
// Indexed by round minus one. These are the places before the shift that Places adds, at most 5
// pixels sideways and 4 up or down.
Place const KEEPSAKES[ROUNDS] = {{46, 56}, {190, 138}, {56, 252}, {378, 52}, {518, 148}};
/// A star frame sits centred under its keepsake.
double const STAR_BELOW = 104;

/// The appendix, in the book's coordinates. The left page's headings start clear of the tabs,
/// which all stick out over its margin on the appendix.
Place const HEADINGS[4] = {{40, 44}, {40, 326}, {340, 44}, {340, 282}};
/// Separator i (constant APPENDIX_PAGE_SEP_ + (i + 1)); 6 also lies over a location page's counters.
Place const SEPARATORS[7] = {{26, 40}, {26, 78}, {26, 358}, {26, 304}, {346, 78}, {346, 454}, {346, 316}};
double const KEYS_X = 34, KEYS_Y = 96, KEYS_STEP_X = 72, KEYS_STEP_Y = 48;
/// The counters' card on the right page: a row a kind, its emblem then "n of m".
Place const PANEL{390, 334};
// The emblems are one picture that divides its own height evenly, so they line up with the labels
// only if that height is the number of kinds times ROW_H: five kinds at 22 need 110.
double const ROW_H = 22;
/// The counters' kinds across the panel, their data names.
char const* const COUNTERS[] = {"HINT", "THERMOMETER", "CAMERA", "EXPLODINGCANS", "PICTUREFRAME"};

using Row = ArtTable::Row;

struct Fonts {
    CaptionFont caption;
    CaptionFont comment{COMMENT_FONT};
    CaptionFont title{CaptionFont::TITLE_SOURCE};
};

// The name is passed apart from the row because a single row can yield several sheets, as the tabs
// and icons do. The painter gets the frame's index, counted from 0, and draws in an area of the
// row's width and height.
bool Frames(ContentContext const& context, ResourceIndex& resources, Row const& row, std::string const& name,
            int frames, ArtSheet::FramePainter const& paint)
{
    return ArtSheet(name, row.width, row.height, frames).Write(context, resources, SECTION, FOLDER, paint);
}

// One page of the open book. The gradient runs from the gutter side, which is darker, to the plain
// paper at the outer edge, so its direction flips with `left`.
void Paper(cairo_t* cr, double x, double y, double w, double h, bool left)
{
    cairo_rectangle(cr, x, y, w, h);
    LinearSource(cr, left ? x + w : x, 0, left ? x : x + w, 0, Darker(PAPER, 0.16), PAPER);
    cairo_fill(cr);
    // The gutter's shadow.
    double const gx = left ? x + w : x;
    // The shadow lies on the page's own side of the gutter: it ends at gx on a left page and
    // starts there on a right one. It fades to nothing over 24 pixels.
    cairo_rectangle(cr, left ? gx - 24 : gx, y, 24, h);
    LinearSource(cr, gx, 0, left ? gx - 24 : gx + 24, 0, {0.35, 0.25, 0.15, 0.35}, {0.35, 0.25, 0.15, 0});
    cairo_fill(cr);
}

/// The open book: a leather cover, two pages of cream paper and a ribbon.
void DrawBook(cairo_t* cr)
{
    // Painted from back to front: cover, gilt line, stacked sheets, the two pages, ribbon. Filling
    // with the path preserved lets the same outline be stroked afterwards.
    RoundedRect(cr, 4, 2, BOOK_W - 8, BOOK_H - 4, 14);
    LinearSource(cr, 0, 0, BOOK_W, BOOK_H, Lighter(LEATHER, 0.15), Darker(LEATHER, 0.3));
    cairo_fill_preserve(cr);
    Source(cr, Darker(LEATHER, 0.6));
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    RoundedRect(cr, 10, 8, BOOK_W - 20, BOOK_H - 16, 10);
    Source(cr, WithAlpha(GOLD, 0.6));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The lowest sheet goes first, as it is the widest and darkest and the next ones must cover
    // all but its rim. Layer 3 sticks out 4.5 pixels to the left, right and bottom; layer 0 has
    // exactly the area that the two pages then cover.
    for (int layer = 3; layer >= 0; --layer) {
        double const d = layer * 1.5;
        cairo_rectangle(cr, PAPER_LEFT - d, PAPER_TOP + d, PAPER_RIGHT - PAPER_LEFT + 2 * d, PAPER_BOTTOM - PAPER_TOP);
        Source(cr, Darker(PAPER, 0.08 + layer * 0.06));
        cairo_fill(cr);
    }
    Paper(cr, PAPER_LEFT, PAPER_TOP, GUTTER - PAPER_LEFT, PAPER_BOTTOM - PAPER_TOP, true);
    Paper(cr, GUTTER, PAPER_TOP, PAPER_RIGHT - GUTTER, PAPER_BOTTOM - PAPER_TOP, false);
    cairo_move_to(cr, GUTTER + 40, PAPER_TOP);
    cairo_line_to(cr, GUTTER + 52, PAPER_TOP);
    // The ribbon runs past the paper's bottom to the book's lower edge, and the middle point, 6
    // pixels higher, cuts the notch in its end.
    cairo_line_to(cr, GUTTER + 50, BOOK_H);
    cairo_line_to(cr, GUTTER + 46, BOOK_H - 6);
    cairo_line_to(cr, GUTTER + 42, BOOK_H);
    cairo_close_path(cr);
    Source(cr, {0.6, 0.12, 0.15, 0.9});
    cairo_fill(cr);
}

/// A page in the middle of its turn: paper bending over towards the reader.
void DrawPageFlip(cairo_t* cr, double w, double h)
{
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, w * 0.9, 0);
    cairo_curve_to(cr, w, h * 0.3, w * 0.85, h * 0.7, w * 0.95, h);
    cairo_line_to(cr, 0, h);
    cairo_close_path(cr);
    LinearSource(cr, 0, 0, w, 0, Darker(PAPER, 0.25), Lighter(PAPER, 0.3));
    cairo_fill_preserve(cr);
    Source(cr, {0.45, 0.35, 0.25, 0.6});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

/// The stacked edges of the pages, over the tabs' roots.
void DrawEdge(cairo_t* cr, double w, double h, bool left)
{
    for (int i = 0; i < 6; ++i) {
        // Sheets are counted from the side that meets the page, 3 pixels wide with half a pixel
        // between them. For the left edge x is a sheet's left side, for the right edge its right
        // side, so the two pictures mirror each other: the first sheet covers w - 4 to w - 1 or 1
        // to 4.
        double const x = left ? w - 4 - i * 3.5 : 4 + i * 3.5;
        cairo_rectangle(cr, std::min(x, x + (left ? 3.0 : -3.0)), 0, 3, h);
        Source(cr, i % 2 ? Darker(PAPER, 0.12) : PAPER);
        cairo_fill(cr);
    }
    // The strip of cover goes on the outer side, away from the pages.
    cairo_rectangle(cr, left ? 0 : w - 3, 0, 3, h);
    Source(cr, Darker(LEATHER, 0.2));
    cairo_fill(cr);
}

// Pages count from 1. The list holds one colour for each page, so it has to grow along with PAGES,
// or the index would run past its end.
Rgba TabColour(int page)
{
    Rgba const colours[] = {{0.95, 0.80, 0.30, 1}, {0.55, 0.70, 0.90, 1}, {0.95, 0.60, 0.70, 1},
                            {0.55, 0.80, 0.55, 1}, {0.95, 0.65, 0.35, 1}, {0.75, 0.70, 0.90, 1},
                            {0.90, 0.45, 0.40, 1}, {0.50, 0.80, 0.80, 1}, {0.70, 0.85, 0.45, 1},
                            {0.80, 0.60, 0.45, 1}, {0.60, 0.65, 0.95, 1}, {0.90, 0.75, 0.55, 1},
                            {0.85, 0.70, 0.35, 1}};
    return colours[(page - 1) % PAGES];
}

/// A cloth tab, rounded on the side that sticks out; lit, pressed or faded by frame.
void DrawTab(cairo_t* cr, double w, double h, int page, bool left, int state)
{
    Rgba colour = TabColour(page);
    if (state == 1)
        colour = Lighter(colour, 0.2);
    if (state == 2)
        colour = Darker(colour, 0.15);
    if (state == 3)
        colour = Mix(colour, {0.7, 0.68, 0.65, 1}, 0.7);
    double const r = h * 0.35;
    cairo_new_path(cr);
    if (left) {
        // Cairo joins an arc to the current point with a straight line, so the sides between the
        // corners needn't all be drawn. Angles grow clockwise because y points down: PI to 1.5 PI
        // is the top left corner. The new path keeps a leftover point from being joined to that
        // first arc.
        cairo_arc(cr, r + 1, r + 1, r, PI, 1.5 * PI);
        cairo_line_to(cr, w, 1);
        cairo_line_to(cr, w, h - 1);
        cairo_arc(cr, r + 1, h - r - 1, r, 0.5 * PI, PI);
    } else {
        cairo_move_to(cr, 0, 1);
        cairo_arc(cr, w - r - 1, r + 1, r, 1.5 * PI, 2 * PI);
        cairo_arc(cr, w - r - 1, h - r - 1, r, 0, 0.5 * PI);
        cairo_line_to(cr, 0, h - 1);
    }
    cairo_close_path(cr);
    LinearSource(cr, 0, 0, 0, h, Lighter(colour, 0.2), Darker(colour, 0.15));
    cairo_fill_preserve(cr);
    Source(cr, Darker(colour, 0.45));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

/// An emoji icon, or for the appendix a small closed book.
bool DrawIcon(cairo_t* cr, double w, double h, std::string const& source, ItemRenderer const& renderer)
{
    // The word "book" is the one source drawn by hand; other sources are read as a hexadecimal
    // code point without a prefix, so "2B50" gives 0x2B50. An empty picture from the renderer
    // makes the icon fail, and DrawRow passes that on.
    if (source == "book") {
        RoundedRect(cr, w * 0.2, 2, w * 0.6, h - 4, 2);
        Source(cr, LEATHER);
        cairo_fill(cr);
        cairo_rectangle(cr, w * 0.3, h * 0.3, w * 0.4, h * 0.2);
        Source(cr, GOLD);
        cairo_fill(cr);
        return true;
    }
    CatalogueEntry entry;
    entry.source = CatalogueEntry::SOURCE_EMOJI;
    entry.codePoint = static_cast<unsigned>(std::strtoul(source.c_str(), nullptr, 16));
    Picture const picture = renderer.Render(entry, static_cast<int>(h) - 2);
    if (picture.IsEmpty())
        return false;
    cairo_set_source_surface(cr, picture.Surface(), (w - picture.Width()) / 2, (h - picture.Height()) / 2);
    cairo_paint(cr);
    return true;
}

/// One, two or three stars by frame: bronze, silver, gold.
void DrawStars(cairo_t* cr, double w, double h, int frame)
{
    Rgba const metals[] = {{0.80, 0.50, 0.22, 1}, {0.80, 0.82, 0.86, 1}, {1.0, 0.80, 0.22, 1}};
    int const count = frame + 1;
    for (int i = 0; i < count; ++i) {
        // Centres are h + 2 apart and the group is centred on the picture. Two stars lie half a
        // step either side of the middle; with h = 20, three lie at -22, 0 and +22 from it, so the
        // width must allow for the third frame.
        double const cx = w / 2 + (i - (count - 1) / 2.0) * (h + 2);
        ShinyStar(cr, cx, h / 2 + 1, h / 2 - 1, metals[frame]);
    }
}

void DrawSeparator(cairo_t* cr, double w, double h)
{
    // The control points pull to opposite sides of the middle line, which gives the stroke its
    // slight wave.
    cairo_move_to(cr, 10, h / 2);
    cairo_curve_to(cr, w * 0.3, h * 0.1, w * 0.7, h * 0.9, w - 10, h / 2);
    Source(cr, WithAlpha(INK, 0.7));
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    // The comma keeps both calls inside the loop. Each dot is filled before the next begins, since
    // two arcs in one path would be joined by a line.
    for (double x : {10.0, w - 10})
        cairo_arc(cr, x, h / 2, 3, 0, 2 * PI), cairo_fill(cr);
}

/// The counters' card: squared paper pinned with tape at its corners. The book lays it over
/// its counters, so its paper is thin enough to read them through.
void DrawPanel(cairo_t* cr, double w, double h)
{
    RoundedRect(cr, 2, 2, w - 4, h - 4, 6);
    Source(cr, {1, 0.99, 0.95, 0.3});
    cairo_fill_preserve(cr);
    Source(cr, WithAlpha(INK, 0.4));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // All the grid's lines are gathered into one path and stroked once, so the translucent ink
    // doesn't get darker where they cross. They keep the line width set for the border.
    for (double x = 12; x < w - 6; x += 12) {
        cairo_move_to(cr, x, 6);
        cairo_line_to(cr, x, h - 6);
    }
    for (double y = 12; y < h - 6; y += 12) {
        cairo_move_to(cr, 6, y);
        cairo_line_to(cr, w - 6, y);
    }
    Source(cr, {0.55, 0.7, 0.85, 0.25});
    cairo_stroke(cr);
    // The strips lie along the top edge, from 4 to 30 and from w - 26 to w, and come last so that
    // they cover the grid and the border.
    for (Place p : {Place{0, 0}, Place{w - 30, 0}}) {
        cairo_rectangle(cr, p.x + 4, p.y, 26, 12);
        Source(cr, {0.95, 0.9, 0.6, 0.7});
        cairo_fill(cr);
    }
}

/// The button to the trophy room: a gilt cup on a card with its caption.
void DrawTrophy(cairo_t* cr, double w, double h, std::string const& caption, cairo_font_face_t* font)
{
    RoundedRect(cr, 2, 2, w - 4, h - 4, 8);
    LinearSource(cr, 0, 0, 0, h, Lighter(LEATHER, 0.3), LEATHER);
    cairo_fill_preserve(cr);
    Source(cr, GOLD);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The emblem takes a square of side h at the left. The caption has the rest, less 8 pixels of
    // margin, and is centred at (w + h) / 2: on a 200 by 40 card it gets 152 pixels around x =
    // 120.
    Emblem(cr, "star", h / 2 + 2, h / 2, h * 0.7);
    double const size = FittedSize(cr, font, caption, h * 0.42, w - h - 8);
    CentredText(cr, font, caption, size, (w + h) / 2, h / 2 + size * 0.35, Lighter(GOLD, 0.4), {0.2, 0.05, 0.02, 0.8},
                2);
}

void DrawClose(cairo_t* cr, double w, double h, int state)
{
    // Frames are 0 plain, 1 lit, 2 pressed and 3 greyed, the same order as the tabs'. The pressed
    // face and its cross both move down a pixel, while the light's centre stays where it is.
    Rgba face = state == 3 ? Rgba{0.5, 0.5, 0.5, 1} : Rgba{0.6, 0.12, 0.12, 1};
    if (state == 1)
        face = Lighter(face, 0.25);
    double const sink = state == 2 ? 1 : 0;
    cairo_arc(cr, w / 2, h / 2 + sink, w / 2 - 2, 0, 2 * PI);
    RadialSource(cr, w * 0.4, h * 0.4, w / 2, Lighter(face, 0.3), Darker(face, 0.2));
    cairo_fill_preserve(cr);
    Source(cr, GOLD);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int s : {-1, 1}) {
        // The sign of s flips the slope, giving the two strokes of the cross, 14 pixels wide and
        // high.
        cairo_move_to(cr, w / 2 - 7, h / 2 + sink - 7 * s);
        cairo_line_to(cr, w / 2 + 7, h / 2 + sink + 7 * s);
    }
    Source(cr, {1, 0.95, 0.85, 1});
    cairo_set_line_width(cr, 3.5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// Chooses the painter by the row's kind and returns false if a sheet can't be written, an icon
// can't be drawn or the kind is unknown; the caller logs it. The painters capture locals by
// reference, so they may only run during the call they are passed to.
bool DrawRow(ContentContext const& context, ResourceIndex& resources, Row const& row, Fonts const& fonts,
             ItemRenderer const& renderer)
{
    double const w = row.width, h = row.height;
    auto one = [&](std::function<void(cairo_t*)> const& paint) {
        return Frames(context, resources, row, row.name, 1, [&](cairo_t* cr, int) { paint(cr); });
    };
    if (row.kind == "book")
        return one([&](cairo_t* cr) { DrawBook(cr); });
    if (row.kind == "pageflip")
        return one([&](cairo_t* cr) { DrawPageFlip(cr, w, h); });
    if (row.kind == "edge")
        return one([&](cairo_t* cr) { DrawEdge(cr, w, h, row.More(0) == "left"); });
    if (row.kind == "separator")
        return one([&](cairo_t* cr) { DrawSeparator(cr, w, h); });
    if (row.kind == "tabs" || row.kind == "shorttabs") {
        bool ok = true;
        // Row kind "tabs" covers the locations' pages and "shorttabs" the appendix alone. The
        // sheet's name is the row's name, then the side, then the page. Dialog asks for TAB_LEFT_1
        // and TAB_SHORT_LEFT_13, so the rows must be named "TAB_" and "TAB_SHORT_".
        int const first = row.kind == "tabs" ? 1 : PAGES, last = row.kind == "tabs" ? PAGES - 1 : PAGES;
        for (int page = first; page <= last; ++page) {
            for (bool left : {true, false}) {
                std::string const name = row.name + (left ? "LEFT_" : "RIGHT_") + std::to_string(page);
                // The sheet is written before `ok` is looked at, so one failure doesn't stop the
                // remaining tabs.
                ok = Frames(context, resources, row, name, 4,
                            [&](cairo_t* cr, int state) { DrawTab(cr, w, h, page, left, state); }) &&
                     ok;
            }
        }
        return ok;
    }
    if (row.kind == "icons") {
        // The row must list exactly one source per page, in page order, because the loop below
        // indexes the list by page.
        if (row.more.size() != PAGES)
            return false;
        bool ok = true;
        for (int page = 1; page <= PAGES; ++page) {
            std::string const& source = row.more[static_cast<std::size_t>(page - 1)];
            bool drawn = true;
            // The operands run from left to right: Frames calls the painter, which sets `drawn`,
            // and only then is `drawn` read. With `ok` last, an earlier failure doesn't skip later
            // icons.
            ok = Frames(context, resources, row, row.name + std::to_string(page), 1,
                        [&](cairo_t* cr, int) { drawn = DrawIcon(cr, w, h, source, renderer); }) &&
                 drawn && ok;
        }
        return ok;
    }
    if (row.kind == "stars")
        return Frames(
            context, resources, row, row.name, 3, [&](cairo_t* cr, int frame) { DrawStars(cr, w, h, frame); });
    if (row.kind == "of")
        return one([&](cairo_t* cr) {
            CentredText(cr, fonts.comment.Face(), row.More(0), h * 0.95, w / 2, h * 0.62, INK, {}, 0);
        });
    if (row.kind == "panel")
        return one([&](cairo_t* cr) { DrawPanel(cr, w, h); });
    if (row.kind == "emblems")
        return one([&](cairo_t* cr) {
            // Each emblem is centred in an equal share of the height: five in 110 pixels have
            // their centres at 11, 33, 55, 77 and 99. The size follows the smaller of the width
            // and the share, so neighbours don't touch. An empty list draws nothing.
            double const step = h / static_cast<double>(row.more.size());
            for (std::size_t i = 0; i < row.more.size(); ++i)
                Emblem(cr, row.more[i], w / 2, step * (i + 0.5), std::min(w, step) * 0.92);
        });
    if (row.kind == "trophy")
        return one([&](cairo_t* cr) { DrawTrophy(cr, w, h, row.More(0), fonts.title.Face()); });
    if (row.kind == "close")
        return Frames(
            context, resources, row, row.name, 4, [&](cairo_t* cr, int state) { DrawClose(cr, w, h, state); });
    return false;
}

// Serves buttons as well as sprites, since both take a place and an image. The image is a sheet's
// name within SECTION, the section that Frames writes to.
XmlElement Sprite(std::string const& type, std::string const& name, double x, double y, std::string const& image)
{
    XmlElement element(type);
    element.Set("name", name).Set("x", x).Set("y", y).Set("image", image).Set("section", std::string(SECTION));
    return element;
}

XmlElement Float(std::string const& id, double value)
{
    return XmlElement("Float", id).SetText(FormatNumber(value));
}

/// The dialog as the scrapbook finds its parts: the page edges, the tabs of both edges,
/// their icons, the page separators, the counters' card with its labels, and the close button.
XmlElement Dialog()
{
    XmlElement dialog("DialogScrapbook", "DIALOG_SCRAPBOOK");
    dialog.Set("image", std::string("SCRAPBOOK_BOOK"))
        .Set("section", std::string(SECTION))
        .Set("movable", std::string("false"));
    XmlElement& components = dialog.Add(XmlElement("Vector", "components"));
    for (int page = 1; page <= PAGES; ++page) {
        // Tabs go down the book in even steps, from y = 20 for page 1 to 428 for page 13. A page's
        // left and right buttons share that height and the same command.
        double const y = TAB_TOP + TAB_STEP * (page - 1);
        bool const appendix = page == PAGES;
        std::string const n = std::to_string(page), kind = appendix ? "SHORT_" : "";
        for (bool left : {true, false}) {
            std::string const side = left ? "LEFT_" : "RIGHT_";
            double const x =
                appendix ? (left ? SHORT_TAB_LEFT_X : SHORT_TAB_RIGHT_X) : (left ? TAB_LEFT_X : TAB_RIGHT_X);
            // The turn of the page sounds for the click.
            components.Add(Sprite("Button", "BUTTON_TAB_" + side + kind + n, x, y, "TAB_" + kind + side + n))
                .Set("command", "tab_" + n);
        }
        // There is one icon a page, placed for the right tab only. The offset of 13 holds for the
        // appendix too, as long as SHORT_TAB_RIGHT_X equals TAB_RIGHT_X.
        components.Add(Sprite("Sprite", "ICON_" + n, TAB_RIGHT_X + 13, y + 3, "ICON_" + n));
    }
    // The edges are added after the tabs because they are meant to lie over the tabs' roots; keep
    // that order.
    components.Add(Sprite("Sprite", "PAGE_EDGE_LEFT", PAPER_LEFT - 20, PAPER_TOP + 2, "PAGE_EDGE_LEFT"));
    components.Add(Sprite("Sprite", "PAGE_EDGE_RIGHT", PAPER_RIGHT - 4, PAPER_TOP + 2, "PAGE_EDGE_RIGHT"));
    // The sprites count from 0 while the places' keys count from 1, so PAGE_SEPARATOR_0 goes with
    // APPENDIX_PAGE_SEP_1.
    for (int i = 0; i < 7; ++i)
        components.Add(Sprite("Sprite", "PAGE_SEPARATOR_" + std::to_string(i), SEPARATORS[i].x, SEPARATORS[i].y,
                              "PAGE_SEPARATOR"));
    components.Add(Sprite("Sprite", "COLLECTABLES_1", PANEL.x, PANEL.y, "COLLECTABLES_PANEL"));
    components.Add(Sprite("Sprite", "COLLECTABLES_2", PANEL.x + 14, PANEL.y + 3, "COLLECTABLES_EMBLEMS"));
    for (int k = 0; k < 5; ++k) {
        // The dialog puts the "of" 15 pixels right of the count's centre and 8 below its top.
        for (int part = 1; part <= 2; ++part) {
            // With a width of 30 the two labels cover x = 460 to 490 and 504 to 534, leaving 14
            // pixels for the "of" between them. Rows start at y = 338 and the fifth ends at 446.
            components.Add(XmlElement("Label"))
                .Set("name", std::string(COUNTERS[k]) + "_OF_" + std::to_string(part))
                .Set("x", PANEL.x + (part == 1 ? 70 : 114))
                .Set("y", PANEL.y + 4 + ROW_H * k)
                .Set("width", 30)
                .Set("height", 20)
                .Set("font", std::string("FONT_SCRAPBOOK_COUNT"))
                .Set("section", std::string(SECTION))
                .Set("alignh", std::string("center"))
                .Set("wrapstyle", std::string("truncate"));
        }
    }
    components.Add(Sprite("Button", "BUTTON_CLOSE_SCRAPBOOK", BOOK_W - 38, 2, "BUTTON_CLOSE_SCRAPBOOK"))
        .Set("clicksound", std::string("SOUND_BUTTON"))
        .Set("soundsection", std::string("default"));
    return dialog;
}

/// The places the dialog reads: keepsakes and stars per location page (in the attic's
/// coordinates, which the dialog turns into its own), and the appendix's (in the book's).
XmlElement Places()
{
    XmlElement texts("Node", "properties");
    for (int location = 1; location < PAGES; ++location) {
        for (int r = 1; r <= ROUNDS; ++r) {
            Place const base = KEEPSAKES[r - 1];
            // The shift is computed from the page and round, not drawn at random, so each run
            // gives the same layout. The remainders keep dx within -5 to 5 and dy within -4 to 4.
            // Location 1, round 1 gets 5 and -1, so its keepsake lies at 46 + 5 + 68 = 119 and 56
            // - 1 + 2 = 57.
            double const dx = ((location * 7 + r * 3) % 11) - 5, dy = ((location * 5 + r * 7) % 9) - 4;
            double const x = base.x + dx + DIALOG_X, y = base.y + dy + DIALOG_Y;
            std::string const key = std::to_string(location) + "_" + std::to_string(r);
            texts.Add(Float("KEEPSAKE_LOCATION_" + key + "_X", x));
            texts.Add(Float("KEEPSAKE_LOCATION_" + key + "_Y", y));
            // The star is placed from the shifted keepsake, so the two move together: 124 and 161
            // in the same example.
            texts.Add(Float("STAR_LOCATION_" + key + "_X", x + 5));
            texts.Add(Float("STAR_LOCATION_" + key + "_Y", y + STAR_BELOW));
        }
    }
    // Sixteen keys fill four columns row by row. Key 6 has column 5 % 4 = 1 and row 5 / 4 = 1,
    // which puts it at 106, 144; the last row starts at y = 240, above the separator at 304.
    for (int n = 1; n <= 16; ++n) {
        texts.Add(Float("APPENDIX_KEY_" + std::to_string(n) + "_X", KEYS_X + KEYS_STEP_X * ((n - 1) % 4)));
        texts.Add(Float("APPENDIX_KEY_" + std::to_string(n) + "_Y", KEYS_Y + KEYS_STEP_Y * ((n - 1) / 4)));
    }
    for (int i = 0; i < 7; ++i) {
        texts.Add(Float("APPENDIX_PAGE_SEP_" + std::to_string(i + 1) + "_X", SEPARATORS[i].x));
        texts.Add(Float("APPENDIX_PAGE_SEP_" + std::to_string(i + 1) + "_Y", SEPARATORS[i].y));
    }
    // Both lists follow the order of HEADINGS. They are spelled out because the third pair differs
    // in more than its axis, COLLECTIBLES for x and COLLECTIBLE for y, so one can't be derived
    // from the other.
    char const* const xKeys[] = {"APPENDIX_TITLE_BONUSROUNDS_X", "APPENDIX_TITLE_TROPHYGALLERY_X",
                                 "APPENDIX_TITLE_COLLECTIBLES_X", "APPENDIX_TITLE_SPECIALITEMS_X"};
    char const* const yKeys[] = {"APPENDIX_TITLE_BONUSROUNDS_Y", "APPENDIX_TITLE_TROPHYGALLERY_Y",
                                 "APPENDIX_TITLE_COLLECTIBLE_Y", "APPENDIX_TITLE_SPECIALITEMS_Y"};
    for (int i = 0; i < 4; ++i) {
        texts.Add(Float(xKeys[i], HEADINGS[i].x));
        texts.Add(Float(yKeys[i], HEADINGS[i].y));
    }
    return texts;
}

} // namespace

// Stops at once if the table or a font can't be loaded, before a licence is recorded or a picture
// written. After that a bad row is logged and the rest are still drawn, so one run reports all the
// bad rows; the result is true only if everything succeeded.
bool GenerateScrapbookArt(ContentContext const& context, ResourceIndex& resources, Licences& licences)
{
    ArtTable table;
    if (!table.Load(context, "scrapbook.txt"))
        return false;
    Fonts const fonts;
    ItemRenderer const renderer;
    if (!fonts.caption.Face() || !fonts.comment.Face() || !fonts.title.Face() || !renderer.IsReady()) {
        context.Log() << "content: can't open the fonts of the scrapbook's pictures\n";
        return false;
    }
    licences.Use(CaptionFont::PACKAGE);
    licences.Use(CaptionFont::TITLE_PACKAGE);
    licences.Use(COMMENT_PACKAGE);
    licences.Use(EMOJI_PACKAGE);
    bool ok = true;
    for (Row const& row : table.Rows()) {
        // A row of another section is refused, since Frames would write its picture to SECTION
        // regardless.
        bool const drawn = row.section == SECTION && DrawRow(context, resources, row, fonts, renderer);
        if (!drawn)
            context.Log() << "content: scrapbook.txt, line " << row.line << ": can't draw " << row.name << " as a "
                          << row.kind << '\n';
        ok = drawn && ok;
    }
    XmlElement dialogs("Node", "dialogs");
    dialogs.Add(Dialog());
    // The write comes before the test of `ok`, so the layout is stored even when some pictures
    // failed.
    return context.WriteFile(STORE, XmlElement::Document({Places(), dialogs})) && ok;
}

} // namespace Varnel5Content
