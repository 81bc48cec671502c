#pragma once
// Fills a painted room with the clutter that items hide among: rows of books, jars,
// bottles, boxes, plates, papers, towels and tins on its shelves and tops, and props
// (pictures of things no request asks for) on shelves, in containers and along the
// floor, all drawn to the room's scale. Clutter is part of the background: items stand
// in front of it.

#include "tools/content/LocationRecipe.h"
#include "tools/content/Picture.h"
#include "tools/content/RoomLayout.h"

#include <string>
#include <vector>

namespace Varnel5Content {

class RoomCanvas;

class ClutterPainter {
public:
    /// A picture of a thing that is not asked for, its size in life, and whether it may
    /// hang from a peg.
    struct Prop {
        Picture const* picture;
        double centimetres;
        bool hangs;
    };

    ClutterPainter(LocationRecipe const& recipe, RoomLayout const& layout, std::vector<Prop> props);

    /// Fills a support that a piece of furniture has just offered, before anything in
    /// front of it is drawn.
    void PaintSupport(RoomCanvas const& canvas, RoomLayout::Support const& support) const;
    /// Things left along the foot of the back wall, before the furniture stands in front;
    /// none in a room whose recipe names no clutter.
    void PaintWallFoot(RoomCanvas const& canvas) const;

private:
    /// Fills the back of a surface from left to right; `share` of its width gets clutter.
    void FillSurface(RoomCanvas const& canvas, RoomLayout::Support const& support, double share) const;
    /// Draws one run of a clutter kind standing at (x, base); the width it took.
    double Run(RoomCanvas const& canvas, std::string const& kind, double x, double base, double depth,
               double tallest, double room) const;
    /// Towels or props hanging from pegs along a rail or board, between the items' places.
    void HangThings(RoomCanvas const& canvas, RoomLayout::Support const& support) const;
    double DrawProp(RoomCanvas const& canvas, Prop const& prop, double x, double base, double depth,
                    double tallest, double tilt) const;

    LocationRecipe const& m_Recipe;
    RoomLayout const& m_Layout;
    std::vector<Prop> m_Props;
    std::vector<Prop> m_Hanging;
    mutable std::size_t m_NextProp = 0;
    mutable std::size_t m_NextHanging = 0;
};

} // namespace Varnel5Content
