/*
 * Turns the rows of interface.txt into PNG sheets and matching "Image" entries in the resource
 * index. GenerateInterfaceArt reads the whole table first, so a colour row may stand below the
 * pictures that use it, then hands each item to DrawItem, which picks a drawing function by the
 * item's kind. Each drawing function passes Painter::Picture a callback that paints one frame from
 * its number, and Picture handles the sheet's layout, its entry and the file. The callbacks share
 * the painter's palette and caption font, neither of which changes once drawing starts.
 */
#include "tools/content/InterfaceArt.h"

#include "tools/content/CairoShapes.h"
#include "tools/content/CaptionFont.h"
#include "tools/content/ContentContext.h"
#include "tools/content/InputTable.h"
#include "tools/content/Licences.h"
#include "tools/content/PngEncoder.h"
#include "tools/content/ResourceIndex.h"
#include "tools/content/XmlElement.h"

#include <cairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <map>
#include <memory>

namespace Varnel5Content {

namespace {

// The limit in pixels holds for a single frame in ReadInput and again for the whole sheet in
// Painter::Picture.
int const MAX_SHEET = 1024;
double const PI = 3.14159265358979323846;

// Channels run from 0 to 1 and are not premultiplied by the alpha, as cairo_set_source_rgba
// expects; a colour given without an alpha is opaque.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

Rgba FromArgb(unsigned argb)
{
    return {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0,
            ((argb >> 24) & 0xFF) / 255.0};
}

// Blends every channel, alpha included: t = 0 gives a and t = 1 gives b. t is not clamped, so
// callers keep it within that range.
Rgba Mix(Rgba const& a, Rgba const& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Positive amounts go towards white, negative ones towards black, and the alpha stays. A channel
// of 0.4 becomes 0.55 at 0.25 and 0.32 at -0.2.
Rgba Shade(Rgba const& c, double amount)
{
    return amount >= 0 ? Mix(c, {1, 1, 1, c.a}, amount) : Mix(c, {0, 0, 0, c.a}, -amount);
}

void Source(cairo_t* cr, Rgba const& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

struct Palette {
    std::map<std::string, Rgba> colours;
    Rgba operator[](std::string const& name) const
    {
        auto const found = colours.find(name);
        // A colour missing from the input shows up as opaque magenta instead of stopping the run.
        return found == colours.end() ? Rgba{1, 0, 1, 1} : found->second;
    }
};

// One picture row of interface.txt. Width and height are those of a single frame, not of the
// sheet, and the caption is empty when the row has only five fields.
struct Item {
    std::string kind;
    std::string name;
    std::string section;
    int width = 0;
    int height = 0;
    std::string caption;
};

using SurfacePtr = CairoSurfacePtr;

// Leaves a closed path for the caller to fill or stroke. Outer and inner corners alternate, so 5
// points make 10 corners, 36 degrees apart. The first points straight up, since y grows downwards,
// and turn is in radians, clockwise on the screen.
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn)
{
    cairo_new_path(cr);
    for (int i = 0; i < points * 2; ++i) {
        double const radius = i % 2 == 0 ? outer : inner;
        double const angle = -PI / 2 + turn + i * PI / points;
        cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

void VerticalGradient(cairo_t* cr, double y0, double y1, Rgba const& top, Rgba const& bottom)
{
    cairo_pattern_t* const pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(pattern, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern, so ours can be dropped before anything
    // is filled.
    cairo_pattern_destroy(pattern);
}

// Holds what all pictures share. The context is kept by reference and must outlive the painter,
// while the palette is the painter's own copy.
class Painter {
public:
    Painter(ContentContext const& context, Palette palette) : m_Context(context), m_Palette(std::move(palette)) {}
    Painter(Painter const&) = delete;
    Painter& operator=(Painter const&) = delete;

    // Must be checked before any drawing, because Caption uses the font face without testing it.
    bool Ready() const { return m_Font.Face() != nullptr; }

    /// Draws the frames into one picture (in rows when one row would be too wide) and
    /// adds its "Image" entry.
    bool Picture(Item const& item, int frames, FramePainter const& paint, ResourceIndex& resources) const
    {
        FrameSheet const sheet = LayOutFrames(item.width, frames, MAX_SHEET);
        int const columns = sheet.columns, rows = sheet.rows;
        // Tested before anything is drawn or registered, so a picture that is too large leaves
        // neither an entry nor a file. Five columns of 200 pixels, 1000 in all, still fit; six do
        // not.
        if (item.width * columns > MAX_SHEET || item.height * rows > MAX_SHEET) {
            m_Context.Log() << "content: the picture " << item.name << " is larger than a texture may be\n";
            return false;
        }
        SurfacePtr const surface = DrawFrames(item.width, item.height, frames, sheet, paint);
        std::string file = "interface/" + item.name + ".png";
        // Only the path is put in lower case; the entry keeps the name as written. The unsigned
        // char parameter matters, as std::tolower is undefined for negative values.
        std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
        XmlElement entry("Image", item.name);
        entry.Set("file", file);
        if (rows == 1) {
            entry.Set("columncount", frames);
        } else {
            // The last row may be partly empty, so the frame count can't be worked out from the
            // grid: 8 frames in 3 columns take 3 rows with 9 cells.
            entry.Set("columncount", columns).Set("framecount", frames).Set("rowcount", rows);
        }
        // Registering comes before writing, so a name the index refuses doesn't overwrite a file
        // written earlier.
        if (!resources.Add(item.section, entry)) {
            m_Context.Log() << "content: the picture " << item.name << " is named twice\n";
            return false;
        }
        return m_Context.WriteFile(file, PngEncoder::Surface(surface.get()));
    }

    Rgba StateColour(int state) const
    {
        // The order of the names fixes the state numbers used by all the callbacks: 2 is pressed
        // and 3 disabled. The state is not checked, so it must lie between 0 and 3.
        static char const* const names[] = {"face", "lit", "pressed", "disabled"};
        return m_Palette[names[state]];
    }

    /// A raised, rounded face in the colour of the state (normal, lit, pressed, disabled).
    void Face(cairo_t* cr, double x, double y, double w, double h, double radius, int state) const
    {
        // Painted from back to front: shadow, body, edge, then a highlight on the upper part. When
        // pressed, the body moves down one pixel while the shadow stays. At y = 0 and h = 40 the
        // shadow ends at 39 and the body at 37, or at 38 when pressed, so the button seems to
        // sink.
        Rgba const face = StateColour(state);
        double const sink = state == 2 ? 1.0 : 0.0;
        RoundedRect(cr, x + 1, y + 2, w - 2, h - 3, radius);
        Source(cr, {0, 0, 0, 0.35});
        cairo_fill(cr);
        RoundedRect(cr, x + 1, y + 1 + sink, w - 2, h - 4, radius);
        // A pressed face starts darker than its colour instead of lighter, which takes away the
        // raised look.
        VerticalGradient(cr, y, y + h, Shade(face, state == 2 ? -0.1 : 0.25), Shade(face, -0.2));
        cairo_fill_preserve(cr);
        Source(cr, m_Palette["edge"]);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        RoundedRect(cr, x + 4, y + 3 + sink, w - 8, (h - 8) * 0.45, radius * 0.7);
        Source(cr, {1, 1, 1, state == 3 ? 0.1 : 0.22});
        cairo_fill(cr);
    }

    void Caption(cairo_t* cr, std::string const& text, double w, double h, int state) const
    {
        if (text.empty()) {
            return;
        }
        cairo_set_font_face(cr, m_Font.Face());
        cairo_set_font_size(cr, h * 0.42);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.c_str(), &extents);
        // Centres the ink rather than the text's advance, hence the bearing. With w = 100, an ink
        // width of 60 and a bearing of 2, the pen starts at 18 and the ink at 20.
        double const x = (w - extents.width) / 2 - extents.x_bearing;
        double const y = (h - extents.height) / 2 - extents.y_bearing - 1 + (state == 2 ? 1 : 0);
        cairo_move_to(cr, x, y);
        cairo_text_path(cr, text.c_str());
        Source(cr, m_Palette["edge"]);
        cairo_set_line_width(cr, 3);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        // The outline goes first and keeps the path. The fill then covers the inner half of the 3
        // pixel line, leaving 1.5 pixels around letters of full thickness.
        cairo_stroke_preserve(cr);
        Rgba caption = m_Palette["caption"];
        if (state == 3) {
            caption = Mix(caption, m_Palette["disabled"], 0.5);
        }
        Source(cr, caption);
        cairo_fill(cr);
    }

    Palette const& Colours() const { return m_Palette; }
    ContentContext const& Context() const { return m_Context; }

private:
    ContentContext const& m_Context;
    Palette m_Palette;
    CaptionFont m_Font;
};

bool DrawButton(Painter const& painter, Item const& item, ResourceIndex& resources)
{
    // The frame number is the state itself, so the four frames come in the order of StateColour's
    // names.
    return painter.Picture(item, 4, [&](cairo_t* cr, int state) {
        painter.Face(cr, 0, 0, item.width, item.height, item.height * 0.3, state);
        painter.Caption(cr, item.caption, item.width, item.height, state);
    }, resources);
}

/// The button's four looks, unchecked and then checked: 6 frames share the disabled
/// look with the first checked one (the engine shows frame 3 for both), 8 give each its own.
bool DrawSwitch(Painter const& painter, Item const& item, bool radio, ResourceIndex& resources)
{
    int const frames = radio ? 8 : 6;
    int const perState = frames / 2;
    return painter.Picture(item, frames, [&](cairo_t* cr, int frame) {
        bool const checked = frame >= perState;
        // A radio button has 4 states a half, so frame 5 is checked and lit. A checkbox has 3, so
        // frame 5 is checked and pressed, and state 3 never comes up for it.
        int const state = frame % perState;
        double const w = item.width, h = item.height;
        if (radio) {
            // The radius stays 2 pixels short of the frame's edge so that the 2 pixel outline is
            // not cut off.
            cairo_arc(cr, w / 2, h / 2, w / 2 - 2, 0, 2 * PI);
        } else {
            RoundedRect(cr, 2, 2, w - 4, h - 4, 5);
        }
        Rgba const paper = painter.Colours()["paper"];
        // The comparison counts as 0 or 1, so the lower end is shaded by -0.15, or by -0.25 when
        // pressed.
        VerticalGradient(cr, 0, h, Shade(paper, state == 1 ? 0.3 : -0.05), Shade(paper, -0.15 - 0.1 * (state == 2)));
        cairo_fill_preserve(cr);
        cairo_set_line_width(cr, 2);
        Source(cr, state == 3 ? painter.Colours()["disabled"] : painter.Colours()["edge"]);
        cairo_stroke(cr);
        if (!checked) {
            return;
        }
        // The mark takes the palette's "pressed" colour; only the radio button's last frame greys
        // it.
        Source(cr, frames == 6 || state != 3 ? painter.StateColour(2) : painter.Colours()["disabled"]);
        if (radio) {
            cairo_arc(cr, w / 2, h / 2, w * 0.22, 0, 2 * PI);
            cairo_fill(cr);
        } else {
            cairo_set_line_width(cr, w * 0.14);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr, w * 0.25, h * 0.52);
            cairo_line_to(cr, w * 0.43, h * 0.72);
            cairo_line_to(cr, w * 0.76, h * 0.28);
            cairo_stroke(cr);
        }
    }, resources);
}

bool DrawTrack(Painter const& painter, Item const& item, ResourceIndex& resources)
{
    return painter.Picture(item, 1, [&](cairo_t* cr, int) {
        double const h = item.height;
        // The groove takes the middle half of the height, and its corner radius is half its own
        // height, so the ends are round: at h = 40 it runs from 10 to 30 with a radius of 10. Dark
        // above and lighter below makes it look hollowed out.
        RoundedRect(cr, 1, h * 0.25, item.width - 2, h * 0.5, h * 0.25);
        VerticalGradient(cr, h * 0.25, h * 0.75, Shade(painter.Colours()["wood"], -0.4),
                         Shade(painter.Colours()["wood"], 0.1));
        cairo_fill_preserve(cr);
        Source(cr, painter.Colours()["edge"]);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }, resources);
}

/// Round buttons: the slider's thumb (a plain knob) and its step buttons (with an arrow).
bool DrawRoundButton(Painter const& painter, Item const& item, int arrow, ResourceIndex& resources)
{
    return painter.Picture(item, 4, [&](cairo_t* cr, int state) {
        double const w = item.width, h = item.height;
        // Half the smaller side as radius makes a square item round.
        painter.Face(cr, 0, 0, w, h, std::min(w, h) / 2, state);
        if (arrow == 0) {
            return;
        }
        double const sink = state == 2 ? 1 : 0;
        // The sign of arrow mirrors the triangle. At w = 50, arrow 1 has its base at 16 and its
        // tip at 34, and arrow -1 the other way round. It sinks with the face when pressed.
        cairo_move_to(cr, w / 2 - arrow * w * 0.18, h * 0.28 + sink);
        cairo_line_to(cr, w / 2 + arrow * w * 0.18, h * 0.47 + sink);
        cairo_line_to(cr, w / 2 - arrow * w * 0.18, h * 0.66 + sink);
        cairo_close_path(cr);
        Source(cr, state == 3 ? painter.Colours()["disabled"] : painter.Colours()["caption"]);
        cairo_fill(cr);
    }, resources);
}

/// The panels' frame: a wooden moulding mitred at the corners, around paper.
double const PANEL_RADIUS = 18, PANEL_BORDER = 12, PAPER_RADIUS = 10;

/// Grain along one rail of the frame, clipped to the rail's trapezoid: across the top and
/// bottom rails it runs in waves, down the side rails in straight lines, so that a side can be
/// repeated to any height unchanged. Every line stays inside the panel's rounded outline.
void Rail(cairo_t* cr, Painter const& painter, Rng& rng, double const (&corners)[4][2], bool across, double from,
          double to, double length)
{
    // The save and restore pair keeps the rail's clip from cutting off the rails drawn after it.
    cairo_save(cr);
    cairo_move_to(cr, corners[0][0], corners[0][1]);
    for (int i = 1; i < 4; ++i) {
        cairo_line_to(cr, corners[i][0], corners[i][1]);
    }
    cairo_close_path(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, 1);
    // The half pixel puts a line of width 1 squarely on a pixel row or column. How many random
    // numbers are drawn depends on the rail's thickness and not on its length, so panels of
    // different heights get the same grain from the same stream.
    for (double at = from + 0.5; at < to; at += rng.Range(1.5, 3.5)) {
        Source(cr, Shade(painter.Colours()["wood"], rng.Range(-0.25, 0.15)));
        if (across) {
            cairo_move_to(cr, 0, at);
            cairo_curve_to(cr, length * 0.3, at + rng.Range(-1.5, 1.5), length * 0.6, at + rng.Range(-1.5, 1.5), length,
                           at + rng.Range(-1, 1));
        } else {
            cairo_move_to(cr, at, 0);
            cairo_line_to(cr, at, length);
        }
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

/// Paper in a wooden frame, w x h; the grain comes from the picture's own random stream,
/// which the caller starts anew for every frame that shows a part of the same panel.
void WoodPanel(cairo_t* cr, Painter const& painter, Rng& rng, double w, double h)
{
    double const b = PANEL_BORDER;
    RoundedRect(cr, 0, 0, w, h, PANEL_RADIUS);
    Source(cr, painter.Colours()["wood"]);
    // The path is kept to become the clip, which holds the grain inside the rounded outline. The
    // plain wood below still shows where the paper's rounded corners leave a gap inside the rails.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Top and bottom list their two outer corners first and then the inner ones from right to
    // left, an order the mitre loop relies on. Left and right are ordered differently and can't be
    // used there.
    double const top[4][2] = {{0, 0}, {w, 0}, {w - b, b}, {b, b}};
    double const bottom[4][2] = {{0, h}, {w, h}, {w - b, h - b}, {b, h - b}};
    double const left[4][2] = {{0, 0}, {b, b}, {b, h - b}, {0, h}};
    double const right[4][2] = {{w, 0}, {w - b, b}, {w - b, h - b}, {w, h}};
    // The four rails draw from one stream in turn, so changing their order or adding a draw to one
    // changes the grain of those after it.
    Rail(cr, painter, rng, top, true, 0, b, w);
    Rail(cr, painter, rng, bottom, true, h - b, h, w);
    Rail(cr, painter, rng, left, false, 0, b, h);
    Rail(cr, painter, rng, right, false, w - b, w, h);
    // The mitres, where the rails meet.
    for (auto const* rail : {&top, &bottom}) {
        // Corner i is joined to corner 3 - i: for the top rail (0, 0) to (b, b) and (w, 0) to (w -
        // b, b). The two rails together give all four mitres.
        for (int i = 0; i < 2; ++i) {
            cairo_move_to(cr, (*rail)[i][0], (*rail)[i][1]);
            cairo_line_to(cr, (*rail)[3 - i][0], (*rail)[3 - i][1]);
        }
    }
    Source(cr, Shade(painter.Colours()["edge"], 0.15));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
    RoundedRect(cr, 1, 1, w - 2, h - 2, PANEL_RADIUS - 1);
    Source(cr, painter.Colours()["edge"]);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    RoundedRect(cr, b, b, w - 2 * b, h - 2 * b, PAPER_RADIUS);
    Source(cr, Shade(painter.Colours()["paper"], 0.25));
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // The frame's shadow on the paper along the top edge.
    VerticalGradient(cr, b, b + 8, {0, 0, 0, 0.12}, {0, 0, 0, 0});
    // Paints the whole clip, yet only the top 8 pixels darken: past its last stop the gradient
    // stays fully transparent.
    cairo_paint(cr);
    cairo_restore(cr);
    // The outline is built again because cairo_clip used up the path and cairo_restore doesn't
    // bring it back.
    RoundedRect(cr, b, b, w - 2 * b, h - 2 * b, PAPER_RADIUS);
    Source(cr, Shade(painter.Colours()["edge"], 0.2));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

bool DrawPanel(Painter const& painter, Item const& item, ResourceIndex& resources)
{
    return painter.Picture(item, 1, [&](cairo_t* cr, int) {
        Rng rng = painter.Context().RngFor(item.name);
        WoodPanel(cr, painter, rng, item.width, item.height);
    }, resources);
}

/// A panel cut into three slices of item.height each, for a box that is as tall as its
/// content: the top edge, a band of the middle that the game repeats, and the bottom edge.
bool DrawSlicedPanel(Painter const& painter, Item const& item, ResourceIndex& resources)
{
    int const slices = 3;
    return painter.Picture(item, slices, [&](cairo_t* cr, int slice) {
        // Started anew in every slice, so that each one draws the same whole panel and the grain
        // runs on across the cuts.
        Rng rng = painter.Context().RngFor(item.name);
        // Moves the slice's part of the panel into the frame. With a height of 40 the panel is 120
        // high, and slice 1 shows 40 to 80. From a height of 22 up, the paper's rounded corners
        // (border 12 plus radius 10) stay in the end slices, leaving the middle one only straight
        // lines that repeat.
        cairo_translate(cr, 0, -slice * item.height);
        WoodPanel(cr, painter, rng, item.width, slices * item.height);
    }, resources);
}

/// A customer's speech bubble, its tail pointing down to the customer at the counter.
/// Frames 0 to 8 are the thermometer's stages from cold to hot: the border and paper cool
/// to ice blue below 4 and warm to red above it, with up to three snowflakes or flames
/// hanging under the bubble's right end; frame 4 is also the plain bubble, and frame 9
/// glows for the hint.
bool DrawBubble(Painter const& painter, Item const& item, ResourceIndex& resources)
{
    return painter.Picture(item, 10, [&](cairo_t* cr, int frame) {
        // The lowest 12 pixels stay free for the tail and for the marks that hang under the body.
        double const w = item.width, h = item.height, body = h - 12;
        Rgba const ice{0.30, 0.55, 0.95, 1}, ink = painter.Colours()["edge"], fire{0.90, 0.18, 0.08, 1};
        Rgba const paper = painter.Colours()["paper"];
        int const stage = frame == 9 ? 4 : frame;
        // Runs from -1 at stage 0 through 0 at stage 4 to 1 at stage 8; stage 2 gives -0.5,
        // halfway to ice blue. Its sign picks the cold or the warm colours, its size how strong
        // they are.
        double const heat = (stage - 4) / 4.0;
        Rgba border = heat < 0 ? Mix(ink, ice, -heat) : Mix(ink, fire, heat);
        Rgba fill = heat < 0 ? Mix(paper, {0.86, 0.93, 1, 1}, -heat) : Mix(paper, {1, 0.88, 0.76, 1}, heat);
        if (frame == 9) {
            border = {0.95, 0.68, 0.08, 1};
            fill = {1, 0.98, 0.86, 1};
            // The glow fills the frame's full width, and the outline drawn over it starts 3 pixels
            // in, so a rim of it stays visible.
            RoundedRect(cr, 0, 0, w, body + 2, 18);
            Source(cr, {1, 0.85, 0.3, 0.55});
            cairo_fill(cr);
        }
        // Traces the bubble clockwise from the top left. cairo_arc draws a line from the current
        // point to its start, which makes the straight sides. The tail's x positions are fixed
        // pixels, so it stays near the left end at any width.
        auto outline = [&](double dy) {
            double const r = 14, top = 3 + dy, bottom = body - 1 + dy;
            cairo_new_path(cr);
            cairo_move_to(cr, 3 + r, top);
            cairo_arc(cr, w - 3 - r, top + r, r, -PI / 2, 0);
            cairo_arc(cr, w - 3 - r, bottom - r, r, 0, PI / 2);
            cairo_line_to(cr, 44, bottom);
            cairo_line_to(cr, 26, h - 2 + dy);
            cairo_line_to(cr, 30, bottom);
            cairo_arc(cr, 3 + r, bottom - r, r, PI / 2, PI);
            cairo_arc(cr, 3 + r, top + r, r, PI, 3 * PI / 2);
            cairo_close_path(cr);
        };
        // The shadow is the same outline 2 pixels lower, painted first. Its tail tip lands exactly
        // on h, the frame's lower edge, which is why the bubble's own tip stops at h - 2.
        outline(2);
        Source(cr, {0, 0, 0, 0.3});
        cairo_fill(cr);
        outline(0);
        VerticalGradient(cr, 0, body, Shade(fill, 0.35), fill);
        cairo_fill_preserve(cr);
        Source(cr, border);
        cairo_set_line_width(cr, stage == 4 ? 2.5 : 3.5);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke(cr);
        // The stages next to the middle change colour only: stage 3 has 0 marks, stage 2 has 1 and
        // stage 0 has 3. Stage 4 gives -1, for which the loop doesn't run.
        int const marks = frame == 9 ? 0 : std::abs(stage - 4) - 1;
        for (int k = 0; k < marks; ++k) {
            // Marks are added from right to left, centred at w - 18, w - 33 and w - 48.
            double const cx = w - 18 - k * 15, cy = body + 3;
            if (heat < 0) {
                cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                // Three lines through the centre, 60 degrees apart, make the six arms.
                for (int arm = 0; arm < 3; ++arm) {
                    double const a = arm * PI / 3;
                    cairo_move_to(cr, cx - 6 * std::cos(a), cy - 6 * std::sin(a));
                    cairo_line_to(cr, cx + 6 * std::cos(a), cy + 6 * std::sin(a));
                }
                // A wide white stroke under the thin blue one gives the flake a light rim that
                // sets it off from what lies behind.
                Source(cr, {1, 1, 1, 1});
                cairo_set_line_width(cr, 4.5);
                cairo_stroke_preserve(cr);
                Source(cr, ice);
                cairo_set_line_width(cr, 2);
                cairo_stroke(cr);
            } else {
                cairo_move_to(cr, cx, cy - 8);
                cairo_curve_to(cr, cx + 7, cy - 2, cx + 6, cy + 6, cx, cy + 7);
                cairo_curve_to(cr, cx - 6, cy + 6, cx - 7, cy - 1, cx - 2, cy - 4);
                cairo_curve_to(cr, cx - 1, cy - 1, cx + 1, cy - 3, cx, cy - 8);
                cairo_close_path(cr);
                VerticalGradient(cr, cy - 8, cy + 7, {1, 0.85, 0.2, 1}, fire);
                cairo_fill_preserve(cr);
                Source(cr, Shade(fire, -0.4));
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            }
        }
    }, resources);
}

Rgba Metal(int rank)
{
    static Rgba const metals[] = {{0.80, 0.50, 0.20, 1}, {0.78, 0.80, 0.84, 1}, {1.0, 0.80, 0.15, 1}};
    // Ranks outside 0 to 2 are drawn as the nearest metal.
    return metals[std::clamp(rank, 0, 2)];
}

void ShinyStar(cairo_t* cr, double cx, double cy, double radius, Rgba const& metal)
{
    Star(cr, cx, cy, radius, radius * 0.45, 5, 0);
    // The light starts from a point up and to the left of the centre, so the star looks lit from
    // there.
    cairo_pattern_t* const pattern =
        cairo_pattern_create_radial(cx - radius * 0.3, cy - radius * 0.3, 0, cx, cy, radius);
    Rgba const light = Shade(metal, 0.5), dark = Shade(metal, -0.3);
    cairo_pattern_add_color_stop_rgba(pattern, 0, light.r, light.g, light.b, 1);
    cairo_pattern_add_color_stop_rgba(pattern, 1, dark.r, dark.g, dark.b, 1);
    cairo_set_source(cr, pattern);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(pattern);
    Source(cr, Shade(metal, -0.55));
    // At least one pixel, so small stars keep an outline: a radius of 10 would give only 0.6, a
    // radius of 50 gives 3.
    cairo_set_line_width(cr, std::max(1.0, radius * 0.06));
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

/// Frames 0 to 2: the bronze, silver and gold stars of a finished round.
bool DrawStars(Painter const& painter, Item const& item, ResourceIndex& resources)
{
    return painter.Picture(item, 3, [&](cairo_t* cr, int rank) {
        // The centre lies below the middle because a five-pointed star reaches its full radius
        // upwards but only about 0.81 of it downwards. In a frame of 100 by 100 it spans from 7 to
        // about 90.
        ShinyStar(cr, item.width / 2.0, item.height * 0.53, std::min(item.width, item.height) * 0.46, Metal(rank));
    }, resources);
}

/// The round's progress markers: 0 an open step, 1 an open step of the star zone,
/// 2 a step served, 3 to 5 the bronze, silver and gold bursts.
bool DrawBarStars(Painter const& painter, Item const& item, ResourceIndex& resources)
{
    return painter.Picture(item, 6, [&](cairo_t* cr, int frame) {
        double const cx = item.width / 2.0, cy = item.height / 2.0, r = std::min(cx, cy) - 1;
        if (frame >= 3) {
            // The rays go behind the star, turned by half the angle between two points; the star
            // itself is then drawn at 0.85 of the radius so that they show around it.
            Star(cr, cx, cy, r + 1, r * 0.2, 8, PI / 8);
            Source(cr, {1, 1, 0.8, 0.7});
            cairo_fill(cr);
        }
        if (frame < 2) {
            Star(cr, cx, cy, r, r * 0.45, 5, 0);
            Source(cr, {0, 0, 0, 0.25});
            cairo_fill_preserve(cr);
            Source(cr, frame == 0 ? Rgba{0.5, 0.45, 0.4, 1} : Metal(0));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            // Open steps are only a faint fill and a thin outline, so they skip the metal star.
            return;
        }
        // A served step is lit, so that it shows on the bar's dark wood.
        Rgba const metal = frame == 2 ? Rgba{1.0, 0.92, 0.62, 1} : Metal(frame - 3);
        ShinyStar(cr, cx, cy, r * (frame >= 3 ? 0.85 : 1.0), metal);
    }, resources);
}

/// A four-pointed twinkle that grows, turns and fades over the frames of its loop.
bool DrawSparkle(Painter const& painter, Item const& item, ResourceIndex& resources)
{
    int const frames = 8;
    return painter.Picture(item, frames, [&](cairo_t* cr, int frame) {
        // The half frame keeps the phase above zero and makes the loop symmetrical: about 0.2 in
        // frames 0 and 7, and 0.98 in frames 3 and 4.
        double const phase = std::sin(PI * (frame + 0.5) / frames);
        double const cx = item.width / 2.0, cy = item.height / 2.0;
        double const r = (std::min(cx, cy) - 1) * (0.45 + 0.55 * phase);
        cairo_pattern_t* const glow = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 0.85, 0.9 * phase);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.9, 0.5, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
        // Eight frames turn the star by 90 degrees in all. A star with four points looks the same
        // after that, so frame 7 leads back to frame 0 without a jump in angle.
        Star(cr, cx, cy, r, r * 0.12, 4, frame * PI / (2 * frames));
        Source(cr, {1, 1, 0.95, 0.6 + 0.4 * phase});
        cairo_fill(cr);
    }, resources);
}

bool ReadInput(ContentContext const& context, Palette& palette, std::vector<Item>& items)
{
    InputTable table;
    if (!table.Load(context, "interface.txt")) {
        return false;
    }
    for (auto const& row : table.Rows()) {
        // The first field can be read without a test, because the table keeps no row without
        // fields.
        auto const& f = row.fields;
        unsigned argb = 0;
        // A colour named again replaces the earlier one. A row of three fields with an unreadable
        // colour falls through to the size test below and is reported there.
        if (f[0] == "colour" && f.size() == 3 && InputTable::ToColor(f[2], argb)) {
            palette.colours[f[1]] = FromArgb(argb);
            continue;
        }
        Item item;
        // The first bad row ends the reading, so no picture is drawn from a table with a mistake
        // in it. The kind is not checked here but in DrawItem.
        if ((f.size() != 5 && f.size() != 6) || !InputTable::ToInt(f[3], item.width) ||
            !InputTable::ToInt(f[4], item.height) || item.width < 4 || item.height < 4 || item.width > MAX_SHEET ||
            item.height > MAX_SHEET) {
            context.Log() << "content: interface.txt, line " << row.line
                          << ": want a colour, or kind, name, section, width, height and a caption\n";
            return false;
        }
        item.kind = f[0];
        item.name = f[1];
        item.section = f[2];
        item.caption = f.size() == 6 ? f[5] : std::string();
        items.push_back(item);
    }
    return true;
}

bool DrawItem(Painter const& painter, Item const& item, ResourceIndex& resources)
{
    // Built once, on the first call. The lambdas fix the extra argument of functions that serve
    // several kinds, such as the arrow's direction, so that all entries have one signature. A new
    // kind needs only its function and an entry here.
    static std::map<std::string, std::function<bool(Painter const&, Item const&, ResourceIndex&)>> const kinds = {
        {"button", DrawButton},
        {"checkbox", [](Painter const& p, Item const& i, ResourceIndex& r) { return DrawSwitch(p, i, false, r); }},
        {"radio", [](Painter const& p, Item const& i, ResourceIndex& r) { return DrawSwitch(p, i, true, r); }},
        {"track", DrawTrack},
        {"knob", [](Painter const& p, Item const& i, ResourceIndex& r) { return DrawRoundButton(p, i, 0, r); }},
        {"decrease", [](Painter const& p, Item const& i, ResourceIndex& r) { return DrawRoundButton(p, i, -1, r); }},
        {"increase", [](Painter const& p, Item const& i, ResourceIndex& r) { return DrawRoundButton(p, i, 1, r); }},
        {"panel", DrawPanel},
        {"slicedpanel", DrawSlicedPanel},
        {"bubble", DrawBubble},
        {"stars", DrawStars},
        {"barstars", DrawBarStars},
        {"sparkle", DrawSparkle},
    };
    auto const found = kinds.find(item.kind);
    if (found == kinds.end()) {
        painter.Context().Log() << "content: interface.txt: no kind of picture is called " << item.kind << '\n';
        return false;
    }
    return found->second(painter, item, resources);
}

} // namespace

bool GenerateInterfaceArt(ContentContext const& context, ResourceIndex& resources, Licences& licences)
{
    Palette palette;
    std::vector<Item> items;
    if (!ReadInput(context, palette, items)) {
        return false;
    }
    Painter const painter(context, palette);
    if (!painter.Ready()) {
        context.Log() << "content: can't open the caption font " << CaptionFont::SOURCE << '\n';
        return false;
    }
    // The font's package is recorded only once the face has opened.
    licences.Use(CaptionFont::PACKAGE);
    bool ok = true;
    for (auto const& item : items) {
        // DrawItem stands before the && so that it runs for every item even after a failure; one
        // run then reports all the pictures that went wrong.
        ok = DrawItem(painter, item, resources) && ok;
    }
    return ok;
}

} // namespace Varnel5Content
