/*
 * Each picture goes through a Sheet, which works out a grid of frames, calls a drawing function
 * once per frame on a context moved to that frame's corner, enters the picture in the resource
 * index and writes it as a PNG. The drawing functions therefore count from zero at their own
 * corner, and shared constants keep the room, the lit screen and the beam aligned.
 * GenerateSelectionArt opens the caption font first, then makes the pictures one after another; a
 * failed picture doesn't stop the later ones, but turns the result to false.
 */
#include "tools/content/SelectionArt.h"

#include "tools/content/CaptionFont.h"
#include "tools/content/ContentContext.h"
#include "tools/content/Licences.h"
#include "tools/content/PngEncoder.h"
#include "tools/content/ResourceIndex.h"
#include "tools/content/XmlElement.h"

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

namespace Varnel5Content {

namespace {

// The folder in Sheet::Write is spelled out separately, so changing this name alone leaves the
// files where they are.
char const SECTION[] = "sceneselection";
int const SHEET_LIMIT = 1024;
// A full turn in radians. Cairo's y axis points down, so growing angles run clockwise on the
// picture.
double const TAU = 6.28318530717958647692;

// The room, in the game window's 800 x 600 coordinates: the scene data places its sprites on these.
int const ROOM_W = 800, ROOM_H = 600;
// DrawRoom paints the frame around this rectangle and DrawLight ends the beam at it, so moving it
// here moves both.
int const SCREEN_X = 250, SCREEN_Y = 48, SCREEN_W = 484, SCREEN_H = 266;
// The box must hold the lens and the whole screen: it ends at x = 736 and y = 468, just past the
// screen's right edge at 734 and the lens at y = 459.
int const LIGHT_X = 188, LIGHT_Y = 48, LIGHT_W = 548, LIGHT_H = 420;
// Projector draws the barrel with its own numbers, from y = 445 to 473, whose middle is this 459;
// change them together or the beam leaves the barrel.
double const LENS_X = 197, LENS_Y = 459;
int const REEL_SIZE = 96;
// The stage edge under the screen, where the smaller buttons stand.
int const STAGE_Y = 336, STAGE_H = 62;

// Channels run from 0 to 1, as cairo expects them.
struct Colour {
    double r, g, b;
};

Colour const WALL_TOP{0.23, 0.12, 0.17};
Colour const WALL_BOTTOM{0.11, 0.05, 0.08};
Colour const VELVET{0.52, 0.07, 0.10};
Colour const BRASS{0.78, 0.60, 0.27};
Colour const STEEL{0.36, 0.38, 0.41};
Colour const TICKET{0.96, 0.90, 0.74};
Colour const INK{0.45, 0.08, 0.10};
Colour const SCREEN_LIGHT{0.98, 0.95, 0.86};

// Sets the source only; nothing appears until a fill, stroke, paint or text call uses it.
void Paint(cairo_t* cr, Colour const& c, double alpha = 1.0) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

// Moves each channel towards white by a share of what is left: 0 keeps the colour, 1 gives white.
// STEEL's red lightened by 0.45 is 0.36 + 0.64 * 0.45 = 0.648.
Colour Lighter(Colour const& c, double amount)
{
    return {c.r + (1 - c.r) * amount, c.g + (1 - c.g) * amount, c.b + (1 - c.b) * amount};
}

// Scales towards black, so the hue stays; an amount from 0 to 1 keeps the channels in range.
Colour Darker(Colour const& c, double amount) { return {c.r * (1 - amount), c.g * (1 - amount), c.b * (1 - amount)}; }

// Like Paint, this only sets the source. The two points are in the coordinates of the current
// frame, not of the shape filled later, so callers pass the shape's own edges.
void LinearFill(cairo_t* cr, double x0, double y0, double x1, double y1, Colour const& from, Colour const& to)
{
    cairo_pattern_t* const pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgb(pattern, 0, from.r, from.g, from.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, to.r, to.g, to.b);
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern by now, so this gives up just the one
    // from creation.
    cairo_pattern_destroy(pattern);
}

struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};

/// One picture of equal frames, laid out in as few rows as the sheet limit allows; each
/// frame is drawn with cairo clipped to it and translated to its corner.
class Sheet {
public:
    // The column count is computed from m_Rows, so m_Rows must stay declared before m_Columns.
    // Width and frame count must be positive, because RowsFor divides by values taken from them.
    Sheet(std::string name, int width, int height, int frames)
        : m_Name(std::move(name)), m_Width(width), m_Height(height), m_Frames(frames),
          m_Rows(RowsFor(width, frames)), m_Columns((frames + m_Rows - 1) / m_Rows)
    {
    }

    // Calls draw for the frames in ascending order and before returning, so callbacks may capture
    // locals by reference and draw from one random generator across frames.
    bool Write(ContentContext const& context, ResourceIndex& resources,
               std::function<void(cairo_t*, int)> const& draw) const
    {
        // RowsFor already keeps the columns within the limit, so the width test fails only for a
        // single frame wider than the limit; the height test catches too many rows.
        if (m_Width * m_Columns > SHEET_LIMIT || m_Height * m_Rows > SHEET_LIMIT) {
            context.Log() << "content: the menu picture " << m_Name << " does not fit a texture\n";
            return false;
        }
        // A new image surface starts fully transparent, which is what remains wherever a frame
        // draws nothing, such as around a ticket.
        std::unique_ptr<cairo_surface_t, SurfaceDeleter> const surface(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, m_Width * m_Columns, m_Height * m_Rows));
        for (int frame = 0; frame < m_Frames; ++frame) {
            // A fresh context for each frame drops the previous frame's clip, translation, fill
            // rule and line settings.
            std::unique_ptr<cairo_t, ContextDeleter> const cr(cairo_create(surface.get()));
            cairo_translate(cr.get(), (frame % m_Columns) * m_Width, (frame / m_Columns) * m_Height);
            cairo_rectangle(cr.get(), 0, 0, m_Width, m_Height);
            cairo_clip(cr.get());
            draw(cr.get(), frame);
        }
        // The index keeps the name as given while the file is in lower case: SELECTION_REEL is
        // stored in sceneselection/selection_reel.png.
        std::string file = "sceneselection/" + m_Name + ".png";
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        XmlElement entry("Image", m_Name);
        entry.Set("file", file).Set("columncount", m_Columns);
        // The grid can have more cells than frames, as with 5 frames in 2 rows of 3, so the frame
        // count is given along with the rows.
        if (m_Rows > 1) {
            entry.Set("rowcount", m_Rows).Set("framecount", m_Frames);
        }
        // Registering comes before writing, so a repeated name is refused before its file could
        // replace the first one's.
        if (!resources.Add(SECTION, entry)) {
            context.Log() << "content: the menu picture " << m_Name << " is named twice\n";
            return false;
        }
        return context.WriteFile(file, PngEncoder::Surface(surface.get()));
    }

private:
    // The engine cuts a sheet with a row count into ceil(frames / rows) columns, so the
    // columns are spread evenly over the rows rather than filling the first rows up.
    static int RowsFor(int width, int frames)
    {
        // Frames that fit side by side, at least 1 so that the division below works for an
        // oversized frame. Nine frames 250 wide give most = 4, so 3 rows, and the constructor then
        // makes 3 columns rather than 4.
        int const most = std::min(frames, std::max(1, SHEET_LIMIT / width));
        return (frames + most - 1) / most;
    }

    std::string m_Name;
    int m_Width, m_Height, m_Frames, m_Rows, m_Columns;
};

// Each fold has its own gradient, dark at both edges and brightest a little left of the middle, so
// neighbouring folds meet in a dark crease.
void Curtain(cairo_t* cr, double x, double width, double bottom)
{
    int const folds = 5;
    for (int i = 0; i < folds; ++i) {
        double const left = x + width * i / folds, right = x + width * (i + 1) / folds;
        cairo_rectangle(cr, left, 0, right - left, bottom);
        cairo_pattern_t* const pattern = cairo_pattern_create_linear(left, 0, right, 0);
        Colour const lit = Lighter(VELVET, 0.18), deep = Darker(VELVET, 0.55);
        cairo_pattern_add_color_stop_rgb(pattern, 0, deep.r, deep.g, deep.b);
        cairo_pattern_add_color_stop_rgb(pattern, 0.45, lit.r, lit.g, lit.b);
        cairo_pattern_add_color_stop_rgb(pattern, 1, deep.r, deep.g, deep.b);
        cairo_set_source(cr, pattern);
        cairo_fill(cr);
        cairo_pattern_destroy(pattern);
    }
    // A brass tie-back halfway down.
    cairo_rectangle(cr, x, bottom * 0.55, width, 5);
    Paint(cr, BRASS);
    cairo_fill(cr);
}

// The second row is drawn later, 40 lower and 20 to the right, so it overlaps the first, and its
// lighter velvet makes it look nearer. It reaches y = 603, where the clip cuts it off.
void Seats(cairo_t* cr, Rng& rng)
{
    for (int row = 0; row < 2; ++row) {
        double const top = 508 + row * 40, height = 55;
        for (double x = 258 + row * 20; x < ROOM_W; x += 48) {
            double const w = 42 + rng.Range(-2, 2);
            // Without a new sub-path, cairo would join the previous seat to the start of this arc
            // with a line.
            cairo_new_sub_path(cr);
            // Half a turn from the left side over the top to the right, which makes the rounded
            // back.
            cairo_arc(cr, x + w / 2, top + 12, w / 2, TAU / 2, TAU);
            cairo_line_to(cr, x + w, top + height);
            cairo_line_to(cr, x, top + height);
            cairo_close_path(cr);
        }
        Paint(cr, Darker(VELVET, 0.72 - row * 0.1));
        cairo_fill(cr);
    }
}

// Parts are drawn from back to front: the arms end at y = 414 and the stand starts at 500, both
// inside the body (411 to 502), which then hides the joints.
void Projector(cairo_t* cr)
{
    // Arms from the body to the reels, which are sprites of their own.
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    Paint(cr, Darker(STEEL, 0.35));
    cairo_move_to(cr, 94, 414);
    cairo_line_to(cr, 72, 366);
    cairo_move_to(cr, 133, 414);
    cairo_line_to(cr, 153, 380);
    cairo_stroke(cr);
    // The stand.
    cairo_set_line_width(cr, 6);
    cairo_move_to(cr, 109, 500);
    cairo_line_to(cr, 78, 578);
    cairo_move_to(cr, 109, 500);
    cairo_line_to(cr, 141, 578);
    cairo_stroke(cr);
    // The body, with a row of cooling slots and the lens barrel.
    cairo_rectangle(cr, 31, 411, 157, 91);
    LinearFill(cr, 0, 411, 0, 502, Lighter(STEEL, 0.25), Darker(STEEL, 0.4));
    cairo_fill_preserve(cr);
    Paint(cr, Darker(STEEL, 0.6));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    for (int slot = 0; slot < 6; ++slot) {
        cairo_rectangle(cr, 47 + slot * 17, 428, 9, 31);
    }
    Paint(cr, Darker(STEEL, 0.7));
    cairo_fill(cr);
    cairo_rectangle(cr, 188, 445, 16, 28);
    LinearFill(cr, 0, 445, 0, 473, Lighter(BRASS, 0.3), Darker(BRASS, 0.4));
    cairo_fill(cr);
    cairo_arc(cr, LENS_X + 6, LENS_Y, 7, 0, TAU);
    Paint(cr, SCREEN_LIGHT);
    cairo_fill(cr);
}

// Painted from back to front, so the order of the calls decides what covers what: the curtains
// hang over the outer frame, and the stage edge covers part of the curtains.
void DrawRoom(cairo_t* cr, Rng& rng)
{
    LinearFill(cr, 0, 0, 0, ROOM_H, WALL_TOP, WALL_BOTTOM);
    cairo_paint(cr);
    // Panels on the wall.
    cairo_set_line_width(cr, 1.5);
    for (int x = 12; x < ROOM_W; x += 75) {
        cairo_rectangle(cr, x, 19, 62, 390);
    }
    Paint(cr, Lighter(WALL_TOP, 0.08), 0.6);
    cairo_stroke(cr);
    // The floor below the stage line.
    int const floor = 469;
    cairo_rectangle(cr, 0, floor, ROOM_W, ROOM_H - floor);
    LinearFill(cr, 0, floor, 0, ROOM_H, Colour{0.25, 0.15, 0.09}, Colour{0.09, 0.05, 0.03});
    cairo_fill(cr);
    // The screen's frame; its surface is a sprite that flickers.
    cairo_rectangle(cr, SCREEN_X - 17, SCREEN_Y - 17, SCREEN_W + 34, SCREEN_H + 34);
    Paint(cr, Darker(BRASS, 0.55));
    cairo_fill(cr);
    cairo_rectangle(cr, SCREEN_X - 6, SCREEN_Y - 6, SCREEN_W + 12, SCREEN_H + 12);
    Paint(cr, BRASS);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
    cairo_rectangle(cr, SCREEN_X, SCREEN_Y, SCREEN_W, SCREEN_H);
    Paint(cr, Darker(SCREEN_LIGHT, 0.6));
    cairo_fill(cr);
    // Both curtains stop 11 short of the screen: the left spans 195 to 239 and the right starts at
    // 745, so they overlap the frame by 6 but leave the brass line free.
    Curtain(cr, SCREEN_X - 55, 44, 406);
    Curtain(cr, SCREEN_X + SCREEN_W + 11, 44, 406);
    cairo_rectangle(cr, SCREEN_X - 31, STAGE_Y, SCREEN_W + 62, STAGE_H);
    LinearFill(cr, 0, STAGE_Y, 0, STAGE_Y + STAGE_H, Colour{0.30, 0.18, 0.10}, Colour{0.16, 0.09, 0.05});
    cairo_fill(cr);
    Seats(cr, rng);
    Projector(cr);
}

/// Warm light with a darker rim and the grain of the film, which differs from frame to frame.
void DrawScreen(cairo_t* cr, int frame, Rng& rng)
{
    double const cx = SCREEN_W / 2.0, cy = SCREEN_H / 2.0;
    // The outer radius is about 300 while a corner lies about 276 from the centre, so even the
    // corners don't quite reach the full rim colour.
    cairo_pattern_t* const glow = cairo_pattern_create_radial(cx, cy, 31, cx, cy, SCREEN_W * 0.62);
    Colour const centre = frame == 0 ? SCREEN_LIGHT : Darker(SCREEN_LIGHT, 0.04);
    Colour const rim = Darker(SCREEN_LIGHT, 0.3);
    cairo_pattern_add_color_stop_rgb(glow, 0, centre.r, centre.g, centre.b);
    cairo_pattern_add_color_stop_rgb(glow, 1, rim.r, rim.g, rim.b);
    cairo_set_source(cr, glow);
    cairo_paint(cr);
    cairo_pattern_destroy(glow);
    // The generator runs on from frame to frame, which is why the second frame gets other specks
    // than the first.
    for (int speck = 0; speck < 110; ++speck) {
        cairo_arc(cr, rng.Range(0, SCREEN_W), rng.Range(0, SCREEN_H), rng.Range(0.4, 1.3), 0, TAU);
        Paint(cr, Darker(SCREEN_LIGHT, 0.5), rng.Range(0.1, 0.35));
        cairo_fill(cr);
    }
    // Only the second frame has a scratch; its start stays in the middle 60 percent of the width,
    // so the slight bend never leaves the picture.
    if (frame == 1) {
        double const x = rng.Range(SCREEN_W * 0.2, SCREEN_W * 0.8);
        cairo_move_to(cr, x, 0);
        cairo_curve_to(cr, x + 4, SCREEN_H * 0.3, x - 3, SCREEN_H * 0.7, x + 2, SCREEN_H);
        Paint(cr, Darker(SCREEN_LIGHT, 0.45), 0.35);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
}

/// The beam from the lens to the screen, brightest at the lens; it stops at the screen.
void DrawLight(cairo_t* cr)
{
    // Room coordinates become picture coordinates by subtracting the light's corner: the lens
    // lands at (9, 411) and the screen at (62, 0).
    double const lx = LENS_X - LIGHT_X, ly = LENS_Y - LIGHT_Y;
    double const sx = SCREEN_X - LIGHT_X, sy = SCREEN_Y - LIGHT_Y;
    cairo_move_to(cr, lx, ly);
    cairo_line_to(cr, sx, sy);
    cairo_line_to(cr, sx + SCREEN_W, sy);
    cairo_line_to(cr, sx + SCREEN_W, sy + SCREEN_H);
    cairo_close_path(cr);
    // The screen lies wholly inside the beam's outline, so under the even-odd rule its area counts
    // twice and stays empty. That is what keeps the beam off the lit surface.
    cairo_rectangle(cr, sx, sy, SCREEN_W, SCREEN_H);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_pattern_t* const beam = cairo_pattern_create_radial(lx, ly, 4, lx, ly, LIGHT_W);
    cairo_pattern_add_color_stop_rgba(beam, 0, 1, 0.97, 0.85, 0.55);
    cairo_pattern_add_color_stop_rgba(beam, 0.35, 1, 0.95, 0.8, 0.16);
    cairo_pattern_add_color_stop_rgba(beam, 1, 1, 0.95, 0.8, 0.05);
    cairo_set_source(cr, beam);
    cairo_fill(cr);
    cairo_pattern_destroy(beam);
}

/// A film reel: a steel disc with five windows, the film wound round the hub.
void DrawReel(cairo_t* cr)
{
    double const c = REEL_SIZE / 2.0, r = c - 3;
    cairo_arc(cr, c, c, r, 0, TAU);
    LinearFill(cr, 0, 0, REEL_SIZE, REEL_SIZE, Lighter(STEEL, 0.45), Darker(STEEL, 0.3));
    cairo_fill(cr);
    cairo_arc(cr, c, c, r * 0.62, 0, TAU);
    Paint(cr, Colour{0.17, 0.11, 0.07});
    cairo_fill(cr);
    for (int window = 0; window < 5; ++window) {
        // Each window takes a fifth of the turn less 0.5 radians, which leaves a spoke of steel
        // between neighbours.
        double const from = TAU * window / 5 + 0.25, to = from + TAU / 5 - 0.5;
        cairo_new_sub_path(cr);
        cairo_arc(cr, c, c, r * 0.86, from, to);
        // Running back along the smaller radius closes a piece of a ring; it starts at 0.66,
        // outside the film's 0.62, so the film isn't cut.
        cairo_arc_negative(cr, c, c, r * 0.66, to, from);
        cairo_close_path(cr);
    }
    // CLEAR erases to transparency, so the background shows through the windows. OVER must come
    // back afterwards, or the hub and outlines would erase too.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_arc(cr, c, c, r * 0.16, 0, TAU);
    Paint(cr, Lighter(STEEL, 0.6));
    cairo_fill_preserve(cr);
    Paint(cr, Darker(STEEL, 0.5));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    cairo_arc(cr, c, c, r, 0, TAU);
    cairo_stroke(cr);
}

// The name serves as resource name and, in lower case, as file name; the size is that of one
// state, not of the sheet.
struct MenuButton {
    char const* name;
    int width;
    int height;
    char const* caption;
};

// Four states side by side fit one row up to a width of 256; at 257 only three would fit and the
// sheet would become two rows of two.
MenuButton const BUTTONS[] = {
    {"SELECTION_BUTTON_ATTIC", 230, 56, "Play"},
    {"SELECTION_BUTTON_BLITZ", 190, 46, "Blitz"},
    {"SELECTION_BUTTON_TROPHY", 190, 46, "Trophies"},
    {"SELECTION_BUTTON_HOWTOPLAY", 156, 42, "How to Play"},
    {"SELECTION_BUTTON_SETTINGS", 156, 42, "Settings"},
    {"SELECTION_BUTTON_QUIT", 156, 42, "Quit"},
    {"SELECTION_BUTTON_CHANGENAME", 168, 40, "Change Player"},
};

/// A cinema ticket with notched ends, in the button's four looks: normal, lit, pressed, disabled.
void DrawTicket(cairo_t* cr, MenuButton const& button, int state, cairo_font_face_t* font)
{
    // A pressed ticket sinks by 2, exactly onto its shadow, which then disappears beneath the
    // paper.
    double const w = button.width, h = button.height, notch = h * 0.18, sink = state == 2 ? 2 : 0;
    Colour paper = state == 1 ? Lighter(TICKET, 0.5) : state == 2 ? Darker(TICKET, 0.12) : TICKET;
    Colour ink = INK;
    if (state == 3) {
        paper = Colour{0.72, 0.70, 0.66};
        ink = Colour{0.48, 0.46, 0.44};
    }
    // The arcs run backwards so that the notches bite into the ticket instead of bulging out. The
    // extra 2 off the bottom leaves room for the shadow and the pressed position.
    auto outline = [&](double inset, double dy) {
        cairo_new_path(cr);
        cairo_move_to(cr, inset, inset + dy);
        cairo_line_to(cr, w - inset, inset + dy);
        cairo_arc_negative(cr, w - inset, h / 2 + dy, notch, -TAU / 4, TAU / 4);
        cairo_line_to(cr, w - inset, h - inset + dy - 2);
        cairo_line_to(cr, inset, h - inset + dy - 2);
        cairo_arc_negative(cr, inset, h / 2 + dy, notch, TAU / 4, -TAU / 4);
        cairo_close_path(cr);
    };
    outline(2, 2);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    outline(2, sink);
    LinearFill(cr, 0, 0, 0, h, Lighter(paper, 0.2), Darker(paper, 0.1));
    cairo_fill_preserve(cr);
    Paint(cr, ink);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    // The perforation a ticket is torn at.
    cairo_set_dash(cr, std::array<double, 2>{3, 4}.data(), 2, 0);
    cairo_move_to(cr, h * 0.55, 6 + sink);
    cairo_line_to(cr, h * 0.55, h - 8 + sink);
    cairo_move_to(cr, w - h * 0.55, 6 + sink);
    cairo_line_to(cr, w - h * 0.55, h - 8 + sink);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    cairo_set_dash(cr, nullptr, 0, 0);

    // The caption stays between the perforations, smaller where it would cross them.
    cairo_set_font_face(cr, font);
    // The perforations stand 0.55 of the height from each end; taking off 1.5 heights leaves a
    // further 0.2 on each side. For "Play" that is 230 - 84 = 146.
    double const room = w - h * 1.5;
    cairo_set_font_size(cr, h * 0.4);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, button.caption, &extents);
    if (extents.width > room) {
        // Shrinks in proportion: a caption measuring 200 in a room of 146 gets 73 percent of the
        // size. It is measured again because the centring below needs the new extents.
        cairo_set_font_size(cr, h * 0.4 * room / extents.width);
        cairo_text_extents(cr, button.caption, &extents);
    }
    // Text is placed by its origin on the baseline, so the bearings are subtracted to centre the
    // visible ink.
    cairo_move_to(cr, (w - extents.width) / 2 - extents.x_bearing,
                  (h - 2 - extents.height) / 2 - extents.y_bearing + sink);
    Paint(cr, ink);
    cairo_show_text(cr, button.caption);
}

} // namespace

bool GenerateSelectionArt(ContentContext const& context, ResourceIndex& resources, Licences& licences)
{
    CaptionFont const font;
    // Checked before anything is registered or written, so a missing font leaves no partial set of
    // pictures.
    if (!font.Face()) {
        context.Log() << "content: can't open the caption font " << CaptionFont::SOURCE << '\n';
        return false;
    }
    licences.Use(CaptionFont::PACKAGE);
    Rng roomRng = context.RngFor("SELECTION_BACKGROUND");
    Rng screenRng = context.RngFor("SELECTION_SCREEN");
    // In each of these statements Write stands left of "&& ok"; the other way round, one failure
    // would skip the later pictures and their messages.
    bool ok = Sheet("SELECTION_BACKGROUND", ROOM_W, ROOM_H, 1)
                  .Write(context, resources, [&](cairo_t* cr, int) { DrawRoom(cr, roomRng); });
    ok = Sheet("SELECTION_SCREEN", SCREEN_W, SCREEN_H, 2)
             .Write(context, resources, [&](cairo_t* cr, int frame) { DrawScreen(cr, frame, screenRng); }) &&
         ok;
    ok = Sheet("SELECTION_LIGHT", LIGHT_W, LIGHT_H, 1).Write(context, resources, [](cairo_t* cr, int) {
        DrawLight(cr);
    }) && ok;
    ok = Sheet("SELECTION_REEL", REEL_SIZE, REEL_SIZE, 1).Write(context, resources, [](cairo_t* cr, int) {
        DrawReel(cr);
    }) && ok;
    for (MenuButton const& button : BUTTONS) {
        ok = Sheet(button.name, button.width, button.height, 4)
                 .Write(context, resources,
                        [&](cairo_t* cr, int state) { DrawTicket(cr, button, state, font.Face()); }) &&
             ok;
    }
    return ok;
}

} // namespace Varnel5Content
