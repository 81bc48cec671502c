/*
 * Draws the attic's sheets and writes the store that places them. GenerateAtticArt loads the
 * container table and the picture table before it draws, then makes the container sheets, the
 * sheets of the table's rows and last the XML store. A picture that fails makes the result false,
 * but the remaining ones are still drawn. AtticStage reads the same two inputs and paints with the
 * same painters straight onto a caller's cairo context; its Load has to succeed before Paint,
 * which needs the containers and the lock's size. OUTLINE_MARGIN ties the outline's drawing, its
 * sheet's size and its stored place together.
 */
#include "tools/content/AtticArt.h"

#include "tools/content/ArtSheet.h"
#include "tools/content/ArtTable.h"
#include "tools/content/AtticContainers.h"
#include "tools/content/AtticRoom.h"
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
#include <vector>

namespace Varnel5Content {

namespace {

using namespace Kit;

double const PI = 3.14159265358979323846;
char const FOLDER[] = "attic";
char const SECTION[] = "sceneattic";
char const STORE[] = "properties/attic.xml";
char const PICTURES[] = "attic.txt";
// Both DrawRow and AtticStage::Load look for this kind, so the stage takes its lock's size from a
// row that DrawRow draws as a lock.
char const LOCK_KIND[] = "lock";
/// The outline stands this far out of its container on every side.
int const OUTLINE_MARGIN = 8;

Rgba const BRASS{0.82, 0.64, 0.28, 1};
Rgba const CREAM{0.98, 0.94, 0.83, 1};

/// The containers, each of a kind that can be drawn.
bool LoadContainers(ContentContext const& context, std::vector<AtticContainer>& containers)
{
    if (!LoadAtticContainers(context, containers))
        return false;
    bool ok = true;
    // The loop runs on after a bad kind, so that one run logs all of them before the load fails.
    for (AtticContainer const& c : containers) {
        if (!IsContainerKind(c.kind)) {
            context.Log() << "content: container " << c.number << ", " << c.name << ": no kind of container is called "
                          << c.kind << '\n';
            ok = false;
        }
    }
    return ok;
}

/// The outline under the mouse: a warm glow around the closed container's shape, with a
/// faint light over the container itself so that the whole shape takes the mouse.
void DrawOutline(cairo_t* cr, AtticContainer const& c)
{
    // The frame grows by the margin on both sides: a container of 100 by 60 gets an outline of 116
    // by 76.
    int const w = c.width, h = c.height, ow = w + 2 * OUTLINE_MARGIN, oh = h + 2 * OUTLINE_MARGIN;
    // The closed container goes onto a surface of its own first, because the glow is worked out
    // from the alpha of its pixels.
    cairo_surface_t* const shape = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ow, oh);
    cairo_t* const sc = cairo_create(shape);
    cairo_translate(sc, OUTLINE_MARGIN, OUTLINE_MARGIN);
    PaintContainer(sc, c, false);
    cairo_destroy(sc);
    // Cairo may still hold drawing back; the flush has to come before the pixels are read
    // directly.
    cairo_surface_flush(shape);
    unsigned char const* const data = cairo_image_surface_get_data(shape);
    int const stride = cairo_image_surface_get_stride(shape);
    // Reads 0 outside the surface, so the search around a pixel near the edge needs no bounds of
    // its own. ARGB32 keeps alpha in the top byte of a native 32-bit word, hence the shift by 24.
    auto alpha = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= ow || y >= oh)
            return 0;
        return static_cast<int>(reinterpret_cast<std::uint32_t const*>(data + y * stride)[x] >> 24);
    };
    // With a margin of 8 the glow reaches 6 pixels, so around a shape that keeps to its
    // container's frame the outer two pixels stay clear and the glow isn't cut off.
    int const reach = OUTLINE_MARGIN - 2;
    cairo_surface_t* const glow = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ow, oh);
    unsigned char* const out = cairo_image_surface_get_data(glow);
    int const outStride = cairo_image_surface_get_stride(glow);
    for (int y = 0; y < oh; ++y) {
        for (int x = 0; x < ow; ++x) {
            int near = 0;
            // Takes the strongest alpha within a circle of that reach. Steps of two test a 7 by 7
            // grid of offsets instead of 13 by 13, and the search ends early at 255, which can't
            // be beaten.
            for (int dy = -reach; dy <= reach && near < 255; dy += 2)
                for (int dx = -reach; dx <= reach && near < 255; dx += 2)
                    if (dx * dx + dy * dy <= reach * reach)
                        near = std::max(near, alpha(x + dx, y + dy));
            // A pixel more than about half opaque belongs to the shape and gets the faint light;
            // any other glows by its strongest neighbour, up to 0.95.
            double const a = alpha(x, y) > 128 ? 0.16 : near / 255.0 * 0.95;
            // Premultiplied warm yellow.
            auto const channel = [a](double c) { return static_cast<std::uint32_t>(std::lround(c * a * 255)); };
            // Premultiplied colours may not exceed their alpha. At an opacity of 0.95 the bytes
            // are alpha 242, red 242, green 208 and blue 109.
            reinterpret_cast<std::uint32_t*>(out + y * outStride)[x] =
                channel(1.0) << 24 | channel(1.0) << 16 | channel(0.86) << 8 | channel(0.45);
        }
    }
    cairo_surface_mark_dirty(glow);
    // The context takes its own reference to the glow as its source, so the surface can be
    // destroyed below.
    cairo_set_source_surface(cr, glow, 0, 0);
    cairo_paint(cr);
    cairo_surface_destroy(glow);
    cairo_surface_destroy(shape);
}

/// A brass padlock: its shackle above a body with a keyhole.
void DrawLock(cairo_t* cr, double w, double h)
{
    cairo_new_path(cr);
    // Cairo's angles grow clockwise on a y axis that points down, so PI to 2 * PI runs over the
    // top. The arc's ends stop at h * 0.42, where the body begins.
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
    // The round and the slot below it form one path and are filled together. Their sizes are in
    // pixels and don't grow with the frame.
    cairo_arc(cr, w / 2, h * 0.64, 3, 0, 2 * PI);
    cairo_rectangle(cr, w / 2 - 1.5, h * 0.64, 3, 7);
    Source(cr, {0.1, 0.06, 0.02, 1});
    cairo_fill(cr);
}

// A glow with two stars over it, the second about half as large. The glow is painted over the
// whole frame, so it has to come before the stars. Everything is sized from half the shorter side:
// a frame of 40 by 30 gives 15.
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

// Overlapping soft discs, each fading to clear at its rim so that they merge into a cloud.
void DrawDust(cairo_t* cr, double w, double h)
{
    // Each puff holds its centre as shares of the width and height, and its radius as a share of
    // the width alone. In a frame of 100 by 80 the first lies at (30, 48) with radius 26. A frame
    // lower than about 0.74 of its width cuts puffs off at the top or bottom.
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
    // Metal and bow turn in cycles of 4 and 3, so a pair comes back after 12 keys: key 5 has the
    // second metal and a heart, and key 17 has them again. The number must not be negative, as it
    // picks the array's element.
    Rgba const metal = metals[number % 4], dark = Darker(metal, 0.55);
    double const cy = h / 2, r = h * 0.4;
    int const bow = number % 3;
    if (bow == 1) {
        for (int i = 0; i < 3; ++i) {
            double const a = i * 2 * PI / 3;
            // Without a new sub-path cairo would join each lobe to the last by a line. A lobe's
            // centre lies 0.45 r out and its radius is 0.55 r, so the trefoil reaches exactly as
            // far as the round bow.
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
    // The hole is painted in the dark metal, not cut out, so what lies behind the key doesn't show
    // through it.
    cairo_arc(cr, r + 2, cy, r * 0.35, 0, 2 * PI);
    Source(cr, dark);
    cairo_fill(cr);
    // The bow's right edge is at 2r + 2, so a shank from 2r overlaps it by two pixels and leaves
    // no gap. At a height of 40, r is 16, the bow ends at 34 and the shank starts at 32. The width
    // has to be well above 2r + 2 to leave room for shank and teeth.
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
    // Half of the ring's 4-pixel stroke falls outside the circle, so the 2 taken off keeps the
    // unpressed ring in the frame: a 64-pixel slot has radius 30 and its ring ends at 32.
    double const r = std::min(w, h) / 2 - 2;
    cairo_arc(cr, w / 2, h / 2 + 2, r, 0, 2 * PI);
    Source(cr, {0, 0, 0, 0.4});
    cairo_fill(cr);
    // State 0 is the plain look, 1 lit, 2 pressed and 3 greyed. These are the sheet's frame
    // numbers, which the plaque and the book follow too.
    Rgba velvet = state == 3 ? Rgba{0.35, 0.33, 0.33, 1} : Rgba{0.45, 0.08, 0.14, 1};
    if (state == 1)
        velvet = Lighter(velvet, 0.25);
    // Only the cushion and its ring move down; the shadow stays where it is, which makes the slot
    // look pushed in.
    double const sink = state == 2 ? 1.5 : 0;
    cairo_arc(cr, w / 2, h / 2 + sink, r, 0, 2 * PI);
    RadialSource(cr, w / 2 - r * 0.3, h / 2 - r * 0.3 + sink, r * 1.4, Lighter(velvet, 0.3), Darker(velvet, 0.3));
    cairo_fill_preserve(cr);
    Source(cr, state == 3 ? Rgba{0.6, 0.6, 0.6, 1} : BRASS);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// The star is filled after the line so that it covers the line's middle.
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

// A caption on a rounded plate over a shadow, with the same four states as the slot. Plate and
// caption share one sink, so the text stays in place on a pressed plate.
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
    // The caption may take half the height and must leave 10 pixels free at either side. Its y
    // lies 0.35 of its size below the middle: at a height of 40 and a size of 20 that is 27, plus
    // the sink.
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
    // The pages go down first, and the cover hides all but their edge: they end at w - 4 and h -
    // 4, the cover at w - 10 and h - 6, so 6 pixels show at the right and 2 at the foot.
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
    // The title is centred on the cover beside the spine, which runs from 18 to w - 10 and so has
    // its middle at w / 2 + 4. Its height, 0.48 h, is the middle of the gilt frame.
    double const size = FittedSize(cr, font, caption, h * 0.24, w - 60);
    CentredText(cr, font, caption, size, w / 2 + 4, h * 0.48 + size * 0.35 + sink,
                state == 3 ? Rgba{0.8, 0.8, 0.8, 1} : Rgba{1, 0.85, 0.45, 1}, {0.2, 0.08, 0.03, 0.8}, 2);
}

using Row = ArtTable::Row;

// Writes one sheet for a row, with the row's name, frame size and section. The containers' sheets
// don't pass through here, as their sizes come from the container table.
bool Frames(ContentContext const& context, ResourceIndex& resources, Row const& row, int frames,
            ArtSheet::FramePainter const& paint)
{
    return ArtSheet(row.name, row.width, row.height, frames).Write(context, resources, row.section, FOLDER, paint);
}

// Picks the painter by the row's kind. False stands for an unknown kind, a bad key count or a
// sheet that couldn't be written; the caller logs the same line for all three.
bool DrawRow(ContentContext const& context, ResourceIndex& resources, Row const& row, cairo_font_face_t* caption,
             cairo_font_face_t* title, std::vector<AtticContainer> const& containers)
{
    double const w = row.width, h = row.height;
    if (row.kind == "room")
        return Frames(context, resources, row, 1, [&](cairo_t* cr, int) { PaintAtticRoom(cr, w, h, containers); });
    if (row.kind == LOCK_KIND)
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
    // One row yields a numbered run of sheets: the name KEY with a count of 3 gives KEY0, KEY1 and
    // KEY2. A count below 1 fails the row before a key is drawn.
    if (row.kind == "keys") {
        int count = 0;
        if (!InputTable::ToInt(row.More(0), count) || count < 1)
            return false;
        bool ok = true;
        for (int k = 0; k < count; ++k) {
            Row key = row;
            key.name = row.name + std::to_string(k);
            // The drawing stands left of the && so that a failed key doesn't keep the later ones
            // from being drawn.
            ok = Frames(context, resources, key, 1, [&](cairo_t* cr, int) { DrawKey(cr, w, h, k); }) && ok;
        }
        return ok;
    }
    return false;
}

bool DrawContainers(ContentContext const& context, ResourceIndex& resources, std::vector<AtticContainer> const& containers)
{
    bool ok = true;
    for (AtticContainer const& c : containers) {
        // WriteStore builds the same base, such as 3_TRUNK, for its keys; the two must change
        // together.
        std::string const base = std::to_string(c.number) + "_" + c.name;
        // Frame 0 is the closed container and frame 1 the open one.
        ok = ArtSheet(base, c.width, c.height, 2)
                 .Write(context, resources, SECTION, FOLDER,
                        [&](cairo_t* cr, int frame) { PaintContainer(cr, c, frame == 1); }) &&
             ok;
        ok = ArtSheet(base + "_OUTLINE", c.width + 2 * OUTLINE_MARGIN, c.height + 2 * OUTLINE_MARGIN, 1)
                 .Write(context, resources, SECTION, FOLDER, [&](cairo_t* cr, int) { DrawOutline(cr, c); }) &&
             ok;
    }
    return ok;
}

/// The containers' names, places and round tables as the attic reads them.
bool WriteStore(ContentContext const& context, std::vector<AtticContainer> const& containers)
{
    XmlElement texts("Node", "properties");
    for (AtticContainer const& c : containers) {
        std::string const n = std::to_string(c.number), base = n + "_" + c.name;
        LockPoint const lock = ContainerLock(c);
        texts.Add(XmlElement("String", "CONTAINERNAME_" + n).SetText(c.name));
        texts.Add(XmlElement("Integer", base + "_X").SetText(std::to_string(c.x)));
        texts.Add(XmlElement("Integer", base + "_Y").SetText(std::to_string(c.y)));
        // The outline's sheet begins one margin up and left of the container, so at an x of 200 it
        // is placed at 192 and the two shapes coincide.
        texts.Add(XmlElement("Integer", base + "_OUTLINE_X").SetText(std::to_string(c.x - OUTLINE_MARGIN)));
        texts.Add(XmlElement("Integer", base + "_OUTLINE_Y").SetText(std::to_string(c.y - OUTLINE_MARGIN)));
        // ContainerLock answers within the container's frame, so the container's place is added.
        // The point is where the lock's middle goes, as AtticStage::Paint uses it.
        texts.Add(XmlElement("Float", base + "_LOCK_X").SetText(FormatNumber(c.x + lock.x)));
        texts.Add(XmlElement("Float", base + "_LOCK_Y").SetText(FormatNumber(c.y + lock.y)));
        // Rounds count from 1 in their keys: the first round of container 3 is 3_1.
        for (std::size_t r = 0; r < c.rounds.size(); ++r)
            texts.Add(XmlElement("String", n + "_" + std::to_string(r + 1)).SetText(c.rounds[r]));
    }
    return context.WriteFile(STORE, XmlElement::Document({texts}));
}

} // namespace

bool GenerateAtticArt(ContentContext const& context, ResourceIndex& resources, Licences& licences)
{
    std::vector<AtticContainer> containers;
    // Both tables are read before anything is drawn, so a bad input leaves no sheets half renewed.
    if (!LoadContainers(context, containers))
        return false;
    ArtTable table;
    if (!table.Load(context, PICTURES))
        return false;
    CaptionFont const caption;
    CaptionFont const title(CaptionFont::TITLE_SOURCE);
    if (!caption.Face() || !title.Face()) {
        context.Log() << "content: can't open the fonts of the attic's pictures\n";
        return false;
    }
    // The fonts' licences are noted once both faces have opened, ahead of the drawing that uses
    // them.
    licences.Use(CaptionFont::PACKAGE);
    licences.Use(CaptionFont::TITLE_PACKAGE);
    bool ok = DrawContainers(context, resources, containers);
    for (Row const& row : table.Rows()) {
        bool const drawn = DrawRow(context, resources, row, caption.Face(), title.Face(), containers);
        if (!drawn)
            context.Log() << "content: " << PICTURES << ", line " << row.line << ": can't draw " << row.name << " as a "
                          << row.kind << '\n';
        ok = drawn && ok;
    }
    // WriteStore comes first in the condition, so the store is written even when a picture has
    // failed.
    return WriteStore(context, containers) && ok;
}

// After a false result the containers may already be filled while the lock's size is not, so Paint
// must not follow.
bool AtticStage::Load(ContentContext const& context)
{
    ArtTable table;
    if (!LoadContainers(context, m_Containers) || !table.Load(context, PICTURES))
        return false;
    // The first lock row gives the size; later ones are ignored.
    auto const lock = std::find_if(table.Rows().begin(), table.Rows().end(),
                                   [](ArtTable::Row const& row) { return row.kind == LOCK_KIND; });
    if (lock == table.Rows().end()) {
        context.Log() << "content: " << PICTURES << " names no lock\n";
        return false;
    }
    m_LockWidth = lock->width;
    m_LockHeight = lock->height;
    return true;
}

// Paints from back to front: the room, the containers up to the next one to open, then the locks.
void AtticStage::Paint(cairo_t* cr, double w, double bottom, int opened) const
{
    PaintAtticSpace(cr, w, bottom, m_Containers);
    for (AtticContainer const& c : m_Containers) {
        // Goes by the container's number, not its place in the list. With 3 opened, 1 to 3 are
        // drawn open and 4 closed, while 5 onwards stay as the room has drawn them.
        if (c.number > opened + 1)
            continue;
        // As the container's own picture: its frame at its place, clipped to it.
        cairo_save(cr);
        cairo_translate(cr, c.x, c.y);
        cairo_rectangle(cr, 0, 0, c.width, c.height);
        cairo_clip(cr);
        PaintContainer(cr, c, c.number <= opened);
        cairo_restore(cr);
    }
    // The locks get a pass of their own, so that no container drawn later can cover one. This pass
    // also takes in the containers still under dust.
    for (AtticContainer const& c : m_Containers) {
        if (c.number <= opened)
            continue;
        LockPoint const at = ContainerLock(c);
        cairo_save(cr);
        // Puts the lock's middle on the point: a 30-pixel lock for x 100 starts at 85. Dividing by
        // 2.0 keeps the half pixel of an odd size.
        cairo_translate(cr, c.x + at.x - m_LockWidth / 2.0, c.y + at.y - m_LockHeight / 2.0);
        DrawLock(cr, m_LockWidth, m_LockHeight);
        cairo_restore(cr);
    }
}

} // namespace Varnel5Content
