#pragma once
// Draws a location's room with cairo from its recipe: wall, floor, windows, pictures and
// the furniture the items stand on. The room becomes the location's background picture.

#include "tools/content/LocationRecipe.h"
#include "tools/content/Picture.h"

namespace Varnel5Content {

class Rng;

class RoomPainter {
public:
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 600;

    /// The room; the random stream varies grain, pictures and wear only.
    static Picture Paint(LocationRecipe const& recipe, Rng& rng);
    /// Where a piece of furniture's legs or body reach the floor.
    static int FurnitureBottom(LocationRecipe const& recipe, LocationRecipe::Furniture const& piece);
};

} // namespace Varnel5Content
