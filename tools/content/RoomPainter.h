#pragma once
// Draws a location's room with cairo from its recipe: the back and side walls and the
// floor in perspective, what hangs on the walls, and the furniture that items rest on,
// in or hang from. The room becomes the location's background picture; what it offers
// to rest things on, and the container fronts that stand before their contents, go into
// the room's layout.

#include "tools/content/LocationRecipe.h"
#include "tools/content/Picture.h"
#include "tools/content/RoomLayout.h"

namespace Varnel5Content {

class CaptionFont;
class ClutterPainter;
class Rng;
class RoomCanvas;

class RoomPainter {
public:
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 600;

    /// The room without its light, with the clutter on each piece painted right after the
    /// piece; the random stream varies grain, pictures, wear and clutter.
    static Picture Paint(LocationRecipe const& recipe, Rng& rng, RoomLayout& layout, ClutterPainter const& clutter,
                         CaptionFont const& signFont);
    /// The font of the room's signs, as CaptionFont takes it.
    static char const* const SIGN_FONT;
    /// Where the floor offers itself to things lying on it: below the room's far edge, down
    /// to the lowest base that leaves the items above the round's request bubbles.
    static constexpr int FLOOR_MARGIN = 18;
    static constexpr int LOWEST_BASE = 522;

    /// What the painters of the room's pieces share.
    struct Context {
        RoomCanvas& canvas;
        LocationRecipe const& recipe;
        RoomLayout& layout;
        CaptionFont const& signFont;
    };

private:
    using Furniture = LocationRecipe::Furniture;

    static void PaintShell(Context const& context);
    /// Each draws the kinds of its own concern and answers false for any other kind.
    static bool PaintWallPiece(Context const& context, Furniture const& piece);
    static bool PaintFurniture(Context const& context, Furniture const& piece);
    static bool PaintContainer(Context const& context, Furniture const& piece);
};

} // namespace Varnel5Content
