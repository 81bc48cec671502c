#pragma once
// The drawing pieces the attic's containers share (bodies lit and outlined, brass corners,
// straps, locks, clasps, handles, the dark of an open inside), and the table of the kinds of
// container that the painters of each family fill.

#include "tools/content/AtticContainers.h"
#include "tools/content/PictureKit.h"

#include <cairo.h>

#include <functional>
#include <map>
#include <string>

namespace Varnel5Content::AtticKit {

using Kit::Rgba;

inline constexpr double PI = 3.14159265358979323846;

inline constexpr Rgba BRASS{0.82, 0.64, 0.28, 1};
inline constexpr Rgba IRON{0.26, 0.26, 0.28, 1};
inline constexpr Rgba LEATHER{0.36, 0.20, 0.10, 1};
inline constexpr Rgba INSIDE{0.09, 0.06, 0.04, 1};
inline constexpr Rgba CREAM{0.96, 0.92, 0.80, 1};
inline constexpr Rgba PALE_WOOD{0.76, 0.56, 0.32, 1};
inline constexpr Rgba INK{0.14, 0.08, 0.05, 1};

struct Box {
    double x, y, w, h;
    double Right() const { return x + w; }
    double Bottom() const { return y + h; }
    double Cx() const { return x + w / 2; }
};

/// What a kind's painter knows of its container: its frame's size, its colour and a seed
/// for its grain and stickers.
struct Frame {
    double w, h;
    Rgba colour;
    unsigned seed;
    double Cx() const { return w / 2; }
};

void Fill(cairo_t* cr, Rgba const& fill, Rgba const& line, double width);
/// Fills the current path with a colour lit from the left and outlines it in its dark.
void Shaded(cairo_t* cr, Box const& b, Rgba const& colour, double line = 2);
/// Fills the current path lit from above and outlines it.
void Lit(cairo_t* cr, double top, double bottom, Rgba const& colour, double line = 2);
void Line(cairo_t* cr, double x0, double y0, double x1, double y1, Rgba const& colour, double width);
void EllipsePath(cairo_t* cr, double cx, double cy, double rx, double ry);
/// The light and shade of a round body over its current path, which it keeps.
void Rounding(cairo_t* cr, double left, double right);
/// The front of an upright cylinder as the current path: its sides from top down to its
/// foot, an ellipse of radii rx and ry.
void CylinderPath(cairo_t* cr, double cx, double rx, double ry, double top, double foot);
/// That front filled with its colour, the pattern drawn over it (clipped to it), lit as a
/// round body and outlined.
void RoundBody(cairo_t* cr, double cx, double rx, double ry, double top, double foot, Rgba const& colour,
               std::function<void()> const& pattern);
/// A brass cap over a corner at (x, y), reaching inwards along sx and sy.
void CornerCap(cairo_t* cr, double x, double y, double sx, double sy, double size, Rgba const& metal = BRASS);
/// A leather strap down a body, with its stitching.
void Strap(cairo_t* cr, double cx, double y0, double y1, double width, Rgba const& leather = LEATHER);
void Buckle(cairo_t* cr, double cx, double cy, double w, double h);
/// A brass escutcheon with its keyhole, centred on (cx, cy).
void LockPlate(cairo_t* cr, double cx, double cy, double size, Rgba const& metal = BRASS);
/// A small clasp, a plate with its catch.
void Clasp(cairo_t* cr, double cx, double cy, double w, double h, Rgba const& metal = BRASS);
/// An arched handle from (cx - half, y) over to (cx + half, y), rising by `rise`.
void Arch(cairo_t* cr, double cx, double y, double half, double rise, double thickness, Rgba const& colour);
/// The dark of an open container's inside, seen over its front edge.
void InsideBand(cairo_t* cr, Box const& b);
/// A rounded bundle of cloth or paper, lit from above.
void Bundle(cairo_t* cr, double x, double y, double w, double h, Rgba const& colour);
/// Small stickers of a travelled case: a round one, an oblong one and an oval one.
void Stickers(cairo_t* cr, Box const& area, unsigned seed);
/// A wooden batten nailed across a trunk, with its brass nails.
void Batten(cairo_t* cr, double x, double y, double w, double h);

/// A kind of container: its painter, which draws the closed body at the foot of the frame
/// and the open parts above or beside it, and where its lock hangs.
struct ContainerKind {
    void (*paint)(cairo_t*, Frame const&, bool open);
    LockPoint (*lock)(Frame const&);
};
using ContainerKinds = std::map<std::string, ContainerKind>;

/// Trunks, cases and bags for travelling.
void AddLuggage(ContainerKinds& kinds);
/// Chests, a crate, a hamper and a tool box.
void AddChests(ContainerKinds& kinds);
/// The small boxes and the tin of the shelf.
void AddBoxes(ContainerKinds& kinds);

} // namespace Varnel5Content::AtticKit
