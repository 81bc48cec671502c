/*
 * Turns a scene's description into a finished page. Load sorts the rows: header rows go before
 * each part's recipe text, pieces and lights are kept as raw fields with their line numbers, and
 * the recipes are parsed once all rows are in. Paint then draws either the parts, as strips of
 * whole rooms with roofs over them, or the attic, and adds the lights last. Pieces and lights are
 * read while painting, so an unreadable one shows up in Paint and not in Load. Paint relies on a
 * Load that returned true and tells of failure by an empty picture.
 */
#include "tools/content/StoryScene.h"

#include "tools/content/AtticArt.h"
#include "tools/content/AtticRoom.h"
#include "tools/content/Catalogue.h"
#include "tools/content/ClutterPainter.h"
#include "tools/content/ContentContext.h"
#include "tools/content/Footing.h"
#include "tools/content/InputTable.h"
#include "tools/content/ItemRenderer.h"
#include "tools/content/RoomCanvas.h"
#include "tools/content/RoomLayout.h"
#include "tools/content/RoomLight.h"
#include "tools/content/RoomPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace Varnel5Content {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int WIDTH = RoomPainter::WIDTH;
constexpr int HEIGHT = RoomPainter::HEIGHT;
/// The size the clutter's props are rendered at before the painter scales them.
constexpr int PROP_SIDE = 96;

char const* const HEADER_KEYS[] = {"id", "number", "name"};
// Keys listed here are kept for PaintPiece; one that PaintPiece knows but this list lacks would
// end up in the recipe's text.
char const* const PIECE_KEYS[] = {"thing", "fixed", "scrapbook", "letter", "places", "tabletop"};
char const* const LIGHT_KEYS[] = {"glow", "sunbeam"};

template <std::size_t N>
bool OneOf(std::string const& key, char const* const (&keys)[N])
{
    return std::any_of(std::begin(keys), std::end(keys), [&](char const* known) { return key == known; });
}

/// A row written back as recipe text, every field quoted so that blanks survive.
std::string Quoted(std::vector<std::string> const& fields)
{
    std::string line;
    for (auto const& field : fields)
        line += (line.empty() ? "\"" : " \"") + field + "\"";
    return line + "\n";
}

/// Soft clouds of overlapping puffs.
void Cloud(cairo_t* cr, double x, double y, double size)
{
    // Each puff is an offset and a radius in multiples of size: with size 34 the second lies 30.6
    // right and 5.1 down, 27.2 in radius.
    double const puffs[][3] = {{0, 0, 1}, {0.9, 0.15, 0.8}, {-0.9, 0.2, 0.75}, {0.4, -0.45, 0.8}, {-0.35, -0.35, 0.7}};
    for (auto const& puff : puffs) {
        double const r = size * puff[2];
        cairo_pattern_t* const shade = cairo_pattern_create_radial(x + puff[0] * size, y + puff[1] * size - r * 0.3, 0,
                                                                   x + puff[0] * size, y + puff[1] * size, r);
        cairo_pattern_add_color_stop_rgba(shade, 0, 1, 1, 1, 0.95);
        cairo_pattern_add_color_stop_rgba(shade, 0.7, 0.96, 0.97, 1, 0.85);
        cairo_pattern_add_color_stop_rgba(shade, 1, 0.9, 0.93, 0.98, 0);
        cairo_set_source(cr, shade);
        cairo_arc(cr, x + puff[0] * size, y + puff[1] * size, r, 0, 2 * PI);
        cairo_fill(cr);
        cairo_pattern_destroy(shade);
    }
}

} // namespace

// The alpha byte is dropped: 0xFF804020 gives about 0.50, 0.25 and 0.13. When the text is no
// colour, the target keeps its value.
bool StoryScene::ReadColourField(std::string const& text, Rgb& colour)
{
    unsigned argb = 0;
    if (!InputTable::ToColor(text, argb))
        return false;
    colour = {((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0};
    return true;
}

// The whole field must be a number: for "12px" strtod stops at the p and the field is refused.
// Infinities, NaN and overflowing numbers are refused too. The value may have been written even
// when the answer is false.
bool StoryScene::ReadNumberField(std::vector<std::string> const& fields, std::size_t index, double& value)
{
    if (index >= fields.size() || fields[index].empty())
        return false;
    char* end = nullptr;
    value = std::strtod(fields[index].c_str(), &end);
    return end && *end == '\0' && std::isfinite(value);
}

// Four fields give a strip without a roof, whose empty name PaintRoof takes as none; six add the
// roof and its colour, and five are refused. The range of the edges is left to ReadPart.
bool StoryScene::ReadPartLine(std::vector<std::string> const& fields, Part& part)
{
    if ((fields.size() != 4 && fields.size() != 6) || !InputTable::ToInt(fields[1], part.left) ||
        !InputTable::ToInt(fields[2], part.right) || !InputTable::ToInt(fields[3], part.top))
        return false;
    if (fields.size() == 4)
        return true;
    part.roof = fields[4];
    return (part.roof == "gable" || part.roof == "flat") && ReadColourField(fields[5], part.roofColour);
}

// Parses the shared header rows and the part's own rows as one recipe, then checks the strip: at
// least one pixel wide, within the picture's width, its top above the picture's bottom.
bool StoryScene::ReadPart(std::string const& header, std::string const& recipe, Part& part, std::string& error)
{
    if (!part.recipe.Parse(header + recipe, error))
        return false;
    if (part.left < 0 || part.left >= part.right || part.right > WIDTH || part.top < 0 || part.top >= HEIGHT) {
        error = "a part lies outside the picture";
        return false;
    }
    return true;
}

// The line is read into a local view that replaces m_Attic only when all of it is good. The upper
// limit of opened is checked by PaintAttic, which has the containers at hand.
bool StoryScene::ReadAtticLine(std::vector<std::string> const& fields)
{
    AtticView view;
    view.shown = true;
    if ((fields.size() != 2 && fields.size() != 5) || !InputTable::ToInt(fields[1], view.opened) || view.opened < 0)
        return false;
    if (fields.size() == 5 && (!ReadNumberField(fields, 2, view.scale) || !ReadNumberField(fields, 3, view.left) ||
                               !ReadNumberField(fields, 4, view.top) || view.scale <= 0))
        return false;
    m_Attic = view;
    return true;
}

// Starts by emptying the object, so it can load scenes in turn; after a failure it holds a
// half-read scene. Recipe text is parsed at the end, because header rows may stand anywhere and
// belong to all parts.
bool StoryScene::Load(ContentContext const& context, std::string const& name)
{
    m_Name = name;
    m_Parts.clear();
    m_Lights.clear();
    m_Attic = AtticView();
    std::string const file = std::string(FOLDER) + name + ".txt";
    InputTable table;
    if (!table.Load(context, file))
        return false;
    std::string header;
    std::vector<std::string> recipes(1);
    // One part the width of the picture exists from the start, for a description without part
    // lines. recipes[i] is the text of m_Parts[i], so the two must grow together.
    m_Parts.resize(1);
    m_Parts[0].right = WIDTH;
    bool parted = false;
    bool started = false;
    for (auto const& row : table.Rows()) {
        auto const& f = row.fields;
        std::string const& key = f.front();
        // The part branch may grow m_Parts and leave this reference dangling, so that branch asks
        // for back() again.
        Part& part = m_Parts.back();
        bool ok = true;
        if (OneOf(key, HEADER_KEYS)) {
            header += Quoted(f);
        } else if (key == "part") {
            // Rows before the first part line would otherwise fall into its recipe; an attic line
            // counts as such a row too.
            if (started && !parted) {
                context.Log() << "content: " << file << ", line " << row.line
                              << ": the first part begins before anything but the id, number and name\n";
                return false;
            }
            // The first part line takes over the part made above; only later ones add another, so
            // three lines give three parts.
            if (parted) {
                m_Parts.emplace_back();
                recipes.emplace_back();
            }
            parted = true;
            ok = ReadPartLine(f, m_Parts.back());
        } else if (key == "attic") {
            ok = !m_Attic.shown && ReadAtticLine(f);
        } else if (key == "props") {
            part.props.insert(part.props.end(), f.begin() + 1, f.end());
        } else if (OneOf(key, PIECE_KEYS)) {
            part.pieces.push_back({row.line, f});
        } else if (OneOf(key, LIGHT_KEYS)) {
            m_Lights.push_back({row.line, f});
        } else {
            recipes.back() += Quoted(f);
        }
        started = started || !OneOf(key, HEADER_KEYS);
        if (!ok) {
            context.Log() << "content: " << file << ", line " << row.line << ": can't read '" << key
                          << "' and its values\n";
            return false;
        }
    }
    if (m_Attic.shown) {
        // Pieces and lights may go with an attic: the pieces wait in m_Parts[0], where PaintAttic
        // looks for them. The header rows are not parsed in this case.
        if (parted || !recipes[0].empty() || !m_Parts[0].props.empty()) {
            context.Log() << "content: " << file << ": the attic is drawn as the game has it, without parts, props "
                          << "or a room's recipe\n";
            return false;
        }
        return true;
    }
    for (std::size_t i = 0; i < m_Parts.size(); ++i) {
        std::string error;
        if (!ReadPart(header, recipes[i], m_Parts[i], error)) {
            context.Log() << "content: " << file << ", part " << i + 1 << ": " << error << '\n';
            return false;
        }
    }
    return true;
}

bool StoryScene::PaintPieces(ContentContext const& context, Tools const& tools, Part const& part,
                             RoomCanvas const& canvas, Footing& footing) const
{
    bool drawn = true;
    // Every piece is drawn, so that each one that can't be is told.
    for (auto const& line : part.pieces) {
        std::string error;
        // A piece may move and turn the canvas without undoing it, as the scrapbook and the letter
        // do; the restore after it gives the next piece the page's own coordinates, also after a
        // failure.
        cairo_save(canvas.Cr());
        bool const piece = PaintPiece(canvas, tools, line, footing, error);
        cairo_restore(canvas.Cr());
        if (!piece)
            context.Log() << "content: " << FOLDER << m_Name << ".txt, line " << line.number << ": " << error << '\n';
        drawn = drawn && piece;
    }
    return drawn;
}

Picture StoryScene::PaintPart(ContentContext const& context, Tools const& tools, Part const& part,
                              std::size_t index) const
{
    Rng rng = context.RngFor("story_" + m_Name + "_" + std::to_string(index));
    std::vector<Picture> pictures;
    std::vector<ClutterPainter::Prop> props;
    // props holds pointers into pictures. Without the reserve a later push_back could move the
    // pictures and leave those pointers dangling.
    pictures.reserve(part.props.size());
    for (auto const& id : part.props) {
        CatalogueEntry const* const entry = tools.catalogue.Find(id);
        if (!entry) {
            context.Log() << "content: " << FOLDER << m_Name << ".txt: the catalogue has no prop " << id << '\n';
            return Picture();
        }
        pictures.push_back(tools.renderer.Render(*entry, PROP_SIDE));
        // A prop that renders empty is left out and the part goes on; an id unknown to the
        // catalogue fails the part.
        if (!pictures.back().IsEmpty())
            props.push_back({&pictures.back(), entry->centimetres, entry->HasRole("hangs")});
    }
    RoomLayout layout;
    ClutterPainter const clutter(part.recipe, layout, props);
    Picture room = RoomPainter::Paint(part.recipe, rng, layout, clutter, tools.signFont);
    cairo_t* const cr = cairo_create(room.Surface());
    // The fronts of containers stand before what lies in them, the nearest last.
    std::vector<RoomLayout::Piece const*> fronts;
    for (auto const& piece : layout.pieces)
        fronts.push_back(&piece);
    // A larger base lies lower in the picture and so nearer: bases 420, 380, 420 are drawn as 380,
    // 420, 420, the equal ones in the layout's order.
    std::stable_sort(fronts.begin(), fronts.end(),
                     [](RoomLayout::Piece const* a, RoomLayout::Piece const* b) { return a->base < b->base; });
    for (RoomLayout::Piece const* front : fronts) {
        cairo_set_source_surface(cr, front->picture.Surface(), front->x, front->y);
        cairo_paint(cr);
    }
    RoomCanvas const canvas(cr, rng);
    Footing footing(layout, WIDTH, HEIGHT);
    bool const drawn = PaintPieces(context, tools, part, canvas, footing);
    cairo_destroy(cr);
    if (!drawn)
        return Picture();
    // Cairo may hold drawing back until a flush, which has to come before the pixels are touched
    // outside cairo. The light comes after the pieces, so that it falls on them as on the room.
    cairo_surface_flush(room.Surface());
    RoomLight(part.recipe).Apply(room);
    return room;
}

void StoryScene::PaintSky(cairo_t* cr)
{
    cairo_pattern_t* const sky = cairo_pattern_create_linear(0, 0, 0, HEIGHT / 2.0);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.42, 0.66, 0.9);
    cairo_pattern_add_color_stop_rgb(sky, 1, 0.86, 0.92, 0.96);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // The sun low over the roofs, warm as the rooms' light.
    cairo_pattern_t* const sun = cairo_pattern_create_radial(640, 60, 0, 640, 60, 260);
    cairo_pattern_add_color_stop_rgba(sun, 0, 1, 0.97, 0.8, 0.9);
    cairo_pattern_add_color_stop_rgba(sun, 0.15, 1, 0.92, 0.7, 0.5);
    cairo_pattern_add_color_stop_rgba(sun, 1, 1, 0.9, 0.7, 0);
    cairo_set_source(cr, sun);
    cairo_paint(cr);
    cairo_pattern_destroy(sun);
    Cloud(cr, 150, 60, 34);
    Cloud(cr, 430, 36, 26);
    Cloud(cr, 720, 110, 22);
}

// Draws upwards from the part's top and a few pixels past both sides, so it must run without the
// clip that PaintParts sets for the room.
void StoryScene::PaintRoof(cairo_t* cr, Part const& part)
{
    if (part.roof.empty())
        return;
    double const left = part.left, right = part.right, top = part.top, w = right - left;
    Rgb const c = part.roofColour;
    auto const source = [cr](Rgb const& colour, double alpha) {
        cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
    };
    if (part.roof == "gable") {
        double const rise = w * 0.3;
        cairo_move_to(cr, left - 6, top);
        cairo_line_to(cr, left + w / 2, top - rise);
        cairo_line_to(cr, right + 6, top);
        cairo_close_path(cr);
        cairo_save(cr);
        // The clip cuts the tile rows off at the slopes; preserving the path lets the same
        // triangle be filled as the ground under the tiles.
        cairo_clip_preserve(cr);
        source(RoomCanvas::Shade(c, 0.8), 1);
        cairo_fill(cr);
        // Rows of scalloped tiles, each row overlapping the one above.
        for (double y = top - rise + 8; y < top + 12; y += 11) {
            // Rows 11 apart are shifted by 5.5 against each other: at y 68 the offset is 1, at 79
            // it is 6.5, at 90 it is 1 again. The step of 18 is twice the tile's radius, so
            // neighbours meet.
            for (double x = left - 20 + std::fmod(y, 22.0) * 0.5; x < right + 20; x += 18) {
                cairo_pattern_t* const tile = cairo_pattern_create_linear(0, y - 9, 0, y + 9);
                Rgb const lit = RoomCanvas::Shade(c, 1.12), dark = RoomCanvas::Shade(c, 0.72);
                cairo_pattern_add_color_stop_rgb(tile, 0, lit.r, lit.g, lit.b);
                cairo_pattern_add_color_stop_rgb(tile, 1, dark.r, dark.g, dark.b);
                cairo_set_source(cr, tile);
                cairo_arc(cr, x, y, 9, 0, PI);
                cairo_fill(cr);
                cairo_pattern_destroy(tile);
            }
        }
        cairo_restore(cr);
        // The barge boards along the slopes and a round window in the gable.
        cairo_set_line_width(cr, 7);
        source(RoomCanvas::Shade(c, 0.5), 1);
        cairo_move_to(cr, left - 8, top + 2);
        cairo_line_to(cr, left + w / 2, top - rise - 2);
        cairo_line_to(cr, right + 8, top + 2);
        cairo_stroke(cr);
        double const cy = top - rise * 0.42, r = std::min(16.0, rise * 0.18);
        cairo_arc(cr, left + w / 2, cy, r + 4, 0, 2 * PI);
        source(Rgb{0.95, 0.93, 0.86}, 1);
        cairo_fill(cr);
        cairo_arc(cr, left + w / 2, cy, r, 0, 2 * PI);
        source(Rgb{0.35, 0.5, 0.65}, 1);
        cairo_fill(cr);
    } else {
        // A flat roof behind a parapet with a moulded cornice.
        double const h = 34;
        cairo_pattern_t* const face = cairo_pattern_create_linear(0, top - h, 0, top);
        Rgb const lit = RoomCanvas::Shade(c, 1.1), dark = RoomCanvas::Shade(c, 0.75);
        cairo_pattern_add_color_stop_rgb(face, 0, lit.r, lit.g, lit.b);
        cairo_pattern_add_color_stop_rgb(face, 1, dark.r, dark.g, dark.b);
        cairo_set_source(cr, face);
        cairo_rectangle(cr, left, top - h, w, h);
        cairo_fill(cr);
        cairo_pattern_destroy(face);
        source(RoomCanvas::Shade(c, 1.25), 1);
        cairo_rectangle(cr, left - 6, top - h - 6, w + 12, 7);
        cairo_fill(cr);
        source(RoomCanvas::Shade(c, 0.55), 1);
        cairo_rectangle(cr, left - 6, top - h + 1, w + 12, 2);
        cairo_fill(cr);
        for (double x = left + 4; x < right - 6; x += 14) {
            source(RoomCanvas::Shade(c, 0.6), 1);
            cairo_rectangle(cr, x, top - 10, 7, 8);
            cairo_fill(cr);
        }
        source(Rgb{0, 0, 0}, 0.25);
        cairo_rectangle(cr, left, top - 2, w, 3);
        cairo_fill(cr);
    }
}

bool StoryScene::PaintLight(cairo_t* cr, Rng& rng, Line const& line)
{
    auto const& f = line.fields;
    // The additive operator brightens what is there instead of covering it. It stays set on
    // return, also on false; Paint's save and restore around the call take it back.
    cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
    if (f[0] == "glow") {
        double x, y, radius, strength;
        Rgb colour;
        if (f.size() != 6 || !ReadNumberField(f, 1, x) || !ReadNumberField(f, 2, y) || !ReadNumberField(f, 3, radius) ||
            !ReadColourField(f[4], colour) || !ReadNumberField(f, 5, strength) || radius <= 0)
            return false;
        cairo_pattern_t* const glow = cairo_pattern_create_radial(x, y, 0, x, y, radius);
        cairo_pattern_add_color_stop_rgba(glow, 0, colour.r, colour.g, colour.b, strength);
        cairo_pattern_add_color_stop_rgba(glow, 0.4, colour.r, colour.g, colour.b, strength * 0.45);
        cairo_pattern_add_color_stop_rgba(glow, 1, colour.r, colour.g, colour.b, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
        return true;
    }
    double x0, y0, w0, x1, y1, w1, strength;
    if (f.size() != 8 || !ReadNumberField(f, 1, x0) || !ReadNumberField(f, 2, y0) || !ReadNumberField(f, 3, w0) ||
        !ReadNumberField(f, 4, x1) || !ReadNumberField(f, 5, y1) || !ReadNumberField(f, 6, w1) || !ReadNumberField(f, 7, strength))
        return false;
    cairo_move_to(cr, x0 - w0 / 2, y0);
    cairo_line_to(cr, x0 + w0 / 2, y0);
    cairo_line_to(cr, x1 + w1 / 2, y1);
    cairo_line_to(cr, x1 - w1 / 2, y1);
    cairo_close_path(cr);
    cairo_pattern_t* const shaft = cairo_pattern_create_linear(x0, y0, x1, y1);
    cairo_pattern_add_color_stop_rgba(shaft, 0, 1, 0.96, 0.82, strength);
    cairo_pattern_add_color_stop_rgba(shaft, 0.7, 1, 0.94, 0.78, strength * 0.45);
    cairo_pattern_add_color_stop_rgba(shaft, 1, 1, 0.92, 0.75, strength * 0.1);
    cairo_set_source(cr, shaft);
    cairo_fill(cr);
    cairo_pattern_destroy(shaft);
    // Dust turning in the shaft.
    for (int i = 0; i < 60; ++i) {
        double const t = rng.Unit(), across = rng.Range(-0.45, 0.45);
        // The speck's place across is a share of the shaft's width at that point, at most 0.45 to
        // a side, which keeps its centre inside: from x 100, width 40 to x 200, width 80, a t of
        // 0.5 and 0.45 across give 177, and the edge is at 180.
        double const x = x0 + (x1 - x0) * t + across * (w0 + (w1 - w0) * t);
        double const y = y0 + (y1 - y0) * t;
        cairo_set_source_rgba(cr, 1, 0.97, 0.85, strength * rng.Range(0.5, 1.2));
        cairo_arc(cr, x, y, rng.Range(0.6, 1.6), 0, 2 * PI);
        cairo_fill(cr);
    }
    return true;
}

bool StoryScene::PaintParts(ContentContext const& context, Tools const& tools, cairo_t* cr) const
{
    if (std::any_of(m_Parts.begin(), m_Parts.end(), [](Part const& part) { return part.top > 0; }))
        PaintSky(cr);
    for (std::size_t i = 0; i < m_Parts.size(); ++i) {
        Part const& part = m_Parts[i];
        Picture const room = PaintPart(context, tools, part, i);
        if (room.IsEmpty())
            return false;
        // The room is as large as the page and shows through its strip only, so x and y in a
        // part's rows count from the page's corner, not from the strip's.
        cairo_save(cr);
        cairo_rectangle(cr, part.left, part.top, part.right - part.left, HEIGHT - part.top);
        cairo_clip(cr);
        cairo_set_source_surface(cr, room.Surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        // After the restore, since the roof lies above the strip's clip. A later part is painted
        // over whatever earlier roof reaches into its strip.
        PaintRoof(cr, part);
    }
    return true;
}

bool StoryScene::PaintAttic(ContentContext const& context, Tools const& tools, cairo_t* cr) const
{
    AtticView const& view = m_Attic;
    if (view.opened > static_cast<int>(tools.attic.Containers().size())) {
        context.Log() << "content: " << FOLDER << m_Name << ".txt: the attic has only "
                      << tools.attic.Containers().size() << " containers to open\n";
        return false;
    }
    cairo_save(cr);
    cairo_scale(cr, view.scale, view.scale);
    // The point (left, top) comes to the page's corner: with scale 2, left 100 and top 50, the
    // attic's (150, 80) lands on (100, 60).
    cairo_translate(cr, -view.left, -view.top);
    tools.attic.Paint(cr, WIDTH, view.top + HEIGHT / view.scale, view.opened);
    cairo_restore(cr);
    // What stands on the attic's floor stands on it as on a room's.
    RoomLayout layout;
    // The pieces are placed in page coordinates, so the floor goes through the same move and scale
    // as the drawing: with top 50 and scale 2, a floor at 250 would come to 400.
    layout.floorTop = static_cast<int>(std::lround((ATTIC_FLOOR_Y - view.top) * view.scale));
    Footing footing(layout, WIDTH, HEIGHT);
    Rng rng = context.RngFor("story_" + m_Name + "_attic");
    return PaintPieces(context, tools, m_Parts.front(), RoomCanvas(cr, rng), footing);
}

Picture StoryScene::Paint(ContentContext const& context, Tools const& tools) const
{
    Picture page(WIDTH, HEIGHT);
    cairo_t* const cr = cairo_create(page.Surface());
    bool ok = m_Attic.shown ? PaintAttic(context, tools, cr) : PaintParts(context, tools, cr);
    Rng rng = context.RngFor("story_" + m_Name + "_light");
    // One random stream serves all lights in turn, so a sunbeam put in earlier changes the dust of
    // later ones; a glow draws nothing from it. The loop ends at the first unreadable light and is
    // skipped when the painting has failed.
    for (std::size_t i = 0; i < m_Lights.size() && ok; ++i) {
        cairo_save(cr);
        ok = PaintLight(cr, rng, m_Lights[i]);
        cairo_restore(cr);
        if (!ok)
            context.Log() << "content: " << FOLDER << m_Name << ".txt, line " << m_Lights[i].number
                          << ": can't read the light\n";
    }
    cairo_destroy(cr);
    if (!ok)
        return Picture();
    cairo_surface_flush(page.Surface());
    return page;
}

} // namespace Varnel5Content
