#pragma once
// One story location as its hand-written recipe describes it (input/locations/<id>.txt):
// the room's shell, palette and light, its furniture and clutter, how many item groups
// and covers it holds, and the themes its items are chosen by. A recipe is an input
// table, one setting a line:
//   id LEM / number 1 / name "Lemonade Stand" / groups 32 / covers 6 / themes <role>...
//   wood #RRGGBB                      the default colour of the furniture after it
//   wall #base <pattern> #accent      plain, stripes, dots, bricks, planks, diamonds, tiles,
//                                     logs or panels
//   floor <top y> #colour <pattern> [#colour]   boards, tiles, checks (of the two colours),
//                                     carpet, concrete or plain
//   room <left> <right>               the back wall's edges; side walls fill the rest
//   light #colour <x> <y>             the colour of the room's light and where it falls from
//   clutter <kind>...                 what fills the shelves besides the items: books, jars,
//                                     bottles, boxes, plates, papers, towels, tins, toys
//   <furniture> x y width height [#colour [#colour]] [count] [word | "text"]...
//     on the walls: window, door, frame, poster, board, sign, clock, lamp, awning, beam,
//     mirror, bunting; on the floor: rug; offering surfaces: shelf, bookcase, counter, table,
//     desk, cabinet, stool, chair, sofa, bed, pooltable, lockers, rack, fireplace, trunk,
//     freezer, barrel; containers: crate, basket, box; pegs: pegboard, hooks; and the
//     furnishings jukebox, bicycle, tyres and barberchair
// Furniture is drawn in order, so later pieces stand in front of earlier ones; what each
// kind does with its box, count and words is RoomPainter's.

#include <string>
#include <vector>

namespace Varnel5Content {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

struct Box {
    int x = 0, y = 0, width = 0, height = 0;
};

class LocationRecipe {
public:
    struct Furniture {
        std::string kind;
        Box box;
        Rgb colour;
        Rgb accent;
        bool hasAccent = false;
        int count = 0;
        /// Flags and texts, in the order the line gives them.
        std::vector<std::string> words;

        bool Has(std::string const& word) const;
        /// The first word that is not a known flag: a sign's text.
        std::string Text() const;
    };

    /// The furniture kinds a recipe may name.
    static bool IsFurnitureKind(std::string const& kind);

    bool Parse(std::string const& text, std::string& error);

    std::string id;
    int number = 0;
    std::string name;
    int groups = 30;
    int covers = 0;
    std::vector<std::string> themes;
    Rgb wall;
    Rgb wallAccent;
    std::string wallPattern = "plain";
    int floorTop = 420;
    Rgb floor;
    /// The other colour of a checked floor; none when the line gives none.
    Rgb floorAccent;
    bool hasFloorAccent = false;
    std::string floorPattern = "boards";
    int backLeft = 0;
    int backRight = 800;
    Rgb light{1, 1, 1};
    int lightX = 400;
    int lightY = 0;
    std::vector<std::string> clutter;
    Rgb wood{0.55, 0.36, 0.2};
    std::vector<Furniture> furniture;
};

} // namespace Varnel5Content
