#pragma once
// The attic's room, the picture under everything the attic shows: the back wall under the
// roof's slopes, a tie beam with a hanging lamp, a shelf and the floorboards, the clutter of
// an attic, and every container standing closed in its place under dust, as the player sees
// those not reached yet (their sprites are hidden until then and cover these when shown);
// below, the console's desk. The clutter lies behind the containers and never over them.

#include "tools/content/AtticContainers.h"

#include <cairo.h>

#include <vector>

namespace Varnel5Content {

/// Where the floor meets the back wall.
inline constexpr double ATTIC_FLOOR_Y = 238;

/// The room, w by h, with the containers under dust in their places.
void PaintAtticRoom(cairo_t* cr, double w, double h, std::vector<AtticContainer> const& containers);
/// The same room without the console, its floor running on down to `bottom` (no higher than
/// where the console stands): the attic as the story's pages show it.
void PaintAtticSpace(cairo_t* cr, double w, double bottom, std::vector<AtticContainer> const& containers);

} // namespace Varnel5Content
