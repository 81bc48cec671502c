#pragma once
// Where things can be in a painted room: the shelves, table tops, floor, container insides
// and pegs on which items rest or hang; how large a thing looks at each depth of the room;
// and the foreground pieces that stand in front of what rests inside or behind them.

#include "tools/content/LocationRecipe.h"
#include "tools/content/Picture.h"

#include <string>
#include <vector>

namespace Varnel5Content {

class RoomLayout {
public:
    /// The room is seen in one-point perspective from above the tables: lines into the
    /// room meet at this point.
    static constexpr int VANISH_X = 400;
    static constexpr int HORIZON = 100;
    /// Things in front of the back wall look at most this much larger than against it.
    static constexpr double NEAREST_DEPTH = 1.5;

    struct Support {
        enum eKind { SHELF, TOP, FLOOR, INSIDE, HOOK };
        eKind kind = SHELF;
        /// The range of a resting thing's horizontal extent.
        int left = 0, right = 0;
        /// The range of a resting thing's base (its lowest point; for a hook, its highest),
        /// from the back of the surface to its front.
        int back = 0, front = 0;
        /// The highest a resting thing's top may reach (the lowest a hanging thing's bottom
        /// may reach).
        int limit = 0;
        /// The scale of things resting here; the floor's grows towards the viewer.
        double depth = 1.0;
        /// Where the furniture offering it stands on the floor.
        int foot = 0;
        /// The largest tilt, in radians, of a thing resting here.
        double tilt = 0.2;
        /// The foreground piece in front of the support's contents, or -1.
        int piece = -1;
    };

    /// A picture drawn in front of the room's background, among the items, by its base.
    struct Piece {
        std::string name;
        Picture picture;
        int x = 0, y = 0;
        int base = 0;
    };

    /// Marks a piece of furniture's area as standing on the floor at `foot`: nothing that
    /// stands further back may show over it.
    void Occupy(Box const& area, int foot);
    /// The feet of the furniture in front along a row of the room (0 where only walls and
    /// floor are), or null when nothing stands in the room.
    unsigned short const* FeetRow(int y) const;

    /// The scale of something standing on the floor with its base at y.
    double FloorDepth(double y) const;
    /// The floor's horizontal extent at y, between the side walls.
    void FloorSpan(double y, int& left, int& right) const;
    /// Adds a support whose furniture stands on the floor at `foot`; its index.
    int AddSupport(Support::eKind kind, int left, int right, int back, int front, int limit, int foot, double tilt,
                   int piece = -1);
    /// The longer side, in pixels, of a thing `centimetres` long in life at `depth`: apparent
    /// size grows with the square root of real size, so a coin stays findable beside a guitar.
    static double LongSide(double centimetres, double depth);

    int floorTop = 420;
    int backLeft = 0;
    int backRight = 800;
    std::vector<Support> supports;
    /// Where a thing may stand that a round's items and clutter leave free: the ledge at the
    /// foot of a window's glass and the top of its sill. The story pictures put things there.
    std::vector<Support> ledges;
    std::vector<Piece> pieces;

private:
    std::vector<unsigned short> m_Feet;
};

} // namespace Varnel5Content
