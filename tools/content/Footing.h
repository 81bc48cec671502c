#pragma once
// Where the things of a story picture stand: the surfaces its room offers (the floor, the
// tops and shelves of the furniture, the insides of crates, the windows' ledges and sills),
// those the page adds (a table's top close by) and the tops of the things already standing,
// each a band of bases from its far edge to its near one. A thing that stands touches one
// with the lowest point of what it shows: it neither floats above a surface nor sinks into
// the front of what it stands on.

#include "tools/content/Picture.h"
#include "tools/content/RoomLayout.h"

#include <string>
#include <vector>

namespace Varnel5Content {

class Footing {
public:
    /// How far a thing's foot may lie off a surface's band and still touch it, in pixels.
    static constexpr double TOLERANCE = 2.0;
    /// A pixel of a thing counts for its foot from this alpha: what is fainter is its soft edge.
    static constexpr int SHOWN_ALPHA = 128;

    struct Point {
        double x = 0;
        double y = 0;
    };
    /// What a thing stands on: the lowest point of what it shows, and the extent of what it
    /// shows within TOLERANCE of that point's height.
    struct Sole {
        double left = 0, right = 0;
        double y = 0;
    };
    struct Surface {
        std::string what;
        double left = 0, right = 0;
        /// The band of bases, from the surface's far edge to its near one.
        double back = 0, front = 0;
    };

    /// The room's floor from floorTop down to `bottom`, and what its layout offers to stand on.
    Footing(RoomLayout const& layout, double width, double bottom);

    void Add(Surface const& surface);
    /// The sole of what the picture shows, drawn standing with its base's middle at (x, base),
    /// `height` tall and turned by tilt about that point.
    static Sole SoleOf(Picture const& picture, double x, double base, double height, double tilt);
    /// The top of what the picture shows, drawn so, as a surface for what stands on it: from
    /// its highest point down through its upper third.
    static Surface Top(std::string const& what, Picture const& picture, double x, double base, double height,
                       double tilt);
    /// Whether the sole touches a surface; otherwise, in `why`, how far it floats above or sinks
    /// below the nearest surface, or that none lies under it.
    bool Touches(Sole const& sole, std::string& why) const;

private:
    std::vector<Surface> m_Surfaces;
};

} // namespace Varnel5Content
