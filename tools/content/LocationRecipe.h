#pragma once
// One story location as its hand-written recipe describes it (input/locations/<id>.txt):
// the room's palette and furniture, where items may stand, how many item groups and
// covers it holds, and the themes its items are chosen by. A recipe is an input table,
// one setting a line:
//   id LEM / number 1 / name "Lemonade Stand" / groups 32 / covers 6 / themes <role>...
//   wood #RRGGBB                      the default colour of the furniture after it
//   wall #base <pattern> #accent      plain, stripes, dots, bricks, planks, diamonds, tiles
//   floor <top y> #colour <pattern>   boards, tiles, carpet or plain
//   shelf|table|cabinet|clock|lamp x y width [#colour]
//   window|frame|rug x y width height [#colour]
// Shelves, tables and cabinets are drawn in order, and items stand on their tops.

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
    /// A piece of furniture; shelves, tables and cabinets offer their top as a surface.
    struct Furniture {
        enum eKind { SHELF, TABLE, CABINET, WINDOW, FRAME, RUG, CLOCK, LAMP };
        eKind kind = SHELF;
        Box box;
        Rgb colour;
    };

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
    std::string floorPattern = "boards";
    Rgb wood{0.55, 0.36, 0.2};
    std::vector<Furniture> furniture;
};

} // namespace Varnel5Content
