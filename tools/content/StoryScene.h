#pragma once
// A picture of the story painted as the rooms are, from input/trophyvignette/<name>.txt: one
// or more recipes of the room painter side by side (a street is a row of shopfronts, one
// recipe each, under a sky), each with its furniture, clutter, props and light, and over
// them what the story needs: things of the catalogue standing where they are put, the
// scrapbook, a letter, the trophy room's places, and light falling in.
//
// Or, in place of recipes, the game's own attic (AtticStage), drawn by the attic's painters
// from the attic's inputs, so that a page shows the attic and its containers as the game has
// them:
//   attic <opened> [<scale> <left> <top>]   the attic with its containers 1 to `opened` open,
//                                     the next one closed and those after it under their dust,
//                                     each closed one locked; its floor runs on below where the
//                                     console stands. Drawn `scale` times its size (1 unless
//                                     given) with its point (left, top) at the picture's corner
//
// Beside the recipe's own lines (LocationRecipe), a description takes:
//   part <left> <right> <top> [gable|flat #colour]   starts the recipe of a strip of the
//                                     picture, from x left to right and from y top down; its
//                                     roof stands above top against the sky
//   props <id>...                     catalogue pictures for the clutter of shelves and boxes
//   thing <id> <x> <base> <height> [tilt]   a picture standing on (x, base), `height` tall;
//                                     the id is a catalogue id, an emoji as U+<hex> or a
//                                     clip art as svg:<path under the clip-art folder>. Its
//                                     lowest shown point must touch a surface: the floor, a
//                                     top, shelf or ledge of the room, a table's top or a
//                                     thing standing before it (Footing)
//   fixed <id> <x> <base> <height> [tilt]   the same, fixed to what lies behind it (a
//                                     padlock on its hasp, a key in its lock, a pinned note):
//                                     it stands on nothing and casts no shadow below
//   scrapbook <x> <y> <width> <height> <tilt> open|closed [<id>...]   the scrapbook; open,
//                                     its pages hold photographs and the given keepsakes
//   letter <x> <y> <width> <height> [tilt]   a handwritten letter lying flat
//   tabletop <y> #colour              a table's top close by, from its far edge at y down
//   places <x> <step> <count> <width> <height> #velvet #trim <shelf y>...   the trophy
//                                     room's places: velvet-lined niches under small lamps,
//                                     standing on each shelf, `count` a shelf `step` apart
//   glow <x> <y> <radius> #colour <strength>     light added after the room's light
//   sunbeam <x> <y> <width> <x> <y> <width> <strength>   a shaft of daylight with its dust
// The pieces are drawn in the order given, over the part they follow, before its light;
// glows and sunbeams after every part is lit.

#include "tools/content/LocationRecipe.h"
#include "tools/content/Picture.h"

#include <string>
#include <vector>

namespace Varnel5Content {

class AtticStage;
class CaptionFont;
class Catalogue;
class ContentContext;
class Footing;
class ItemRenderer;
class Rng;
class RoomCanvas;

class StoryScene {
public:
    static constexpr char const* FOLDER = "trophyvignette/";

    /// What the scenes are drawn with. The renderer is one thread's; the rest may be shared.
    struct Tools {
        Catalogue const& catalogue;
        ItemRenderer const& renderer;
        CaptionFont const& signFont;
        CaptionFont const& titleFont;
        AtticStage const& attic;
    };

    /// Reads the description; false, logged, when it can't be read.
    bool Load(ContentContext const& context, std::string const& name);
    /// The whole picture (the room painter's size); empty, logged, when a piece can't be drawn.
    Picture Paint(ContentContext const& context, Tools const& tools) const;

    /// A field of a description's line read as a number or a colour; false when it is none.
    static bool ReadNumberField(std::vector<std::string> const& fields, std::size_t index, double& value);
    static bool ReadColourField(std::string const& text, Rgb& colour);

private:
    struct Line {
        int number = 0;
        std::vector<std::string> fields;
    };
    struct Part {
        int left = 0;
        int right = 0;
        int top = 0;
        std::string roof;
        Rgb roofColour;
        LocationRecipe recipe;
        std::vector<std::string> props;
        std::vector<Line> pieces;
    };

    /// The strip and roof of a "part" line.
    static bool ReadPartLine(std::vector<std::string> const& fields, Part& part);
    static bool ReadPart(std::string const& header, std::string const& recipe, Part& part, std::string& error);
    /// The view of an "attic" line.
    bool ReadAtticLine(std::vector<std::string> const& fields);
    /// Paints the recipes' parts with their roofs, or the attic, onto the page.
    bool PaintParts(ContentContext const& context, Tools const& tools, cairo_t* cr) const;
    bool PaintAttic(ContentContext const& context, Tools const& tools, cairo_t* cr) const;
    /// Draws the part's pieces in order over what lies on the canvas; false when one can't be.
    bool PaintPieces(ContentContext const& context, Tools const& tools, Part const& part, RoomCanvas const& canvas,
                     Footing& footing) const;
    Picture PaintPart(ContentContext const& context, Tools const& tools, Part const& part, std::size_t index) const;
    static void PaintSky(cairo_t* cr);
    static void PaintRoof(cairo_t* cr, Part const& part);
    /// Draws a piece; false, with the reason, when its line can't be read or drawn, or a thing
    /// that stands touches no surface.
    static bool PaintPiece(RoomCanvas const& canvas, Tools const& tools, Line const& line, Footing& footing,
                           std::string& error);
    static bool PaintLight(cairo_t* cr, Rng& rng, Line const& line);

    struct AtticView {
        bool shown = false;
        int opened = 0;
        double scale = 1, left = 0, top = 0;
    };

    std::string m_Name;
    std::vector<Part> m_Parts;
    std::vector<Line> m_Lights;
    AtticView m_Attic;
};

} // namespace Varnel5Content
