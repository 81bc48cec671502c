#pragma once
// The sixteen containers of the attic, each drawn as a container of its own kind (trunks,
// chests, cases, boxes, a basket, a tin, a wardrobe trunk) in one frame closed and in
// another open. The open picture covers every pixel of the closed one, so that the
// container's sprite, once shown, hides whatever the room painted at its place.

#include "tools/content/AtticContainerTable.h"

#include <cairo.h>

#include <string>

namespace Varnel5Content {

/// Whether a container of that kind can be drawn.
bool IsContainerKind(std::string const& kind);

/// The container in its frame, closed or open, cairo at the frame's top-left corner.
void PaintContainer(cairo_t* cr, AtticContainer const& container, bool open);

/// Where the lock hangs over the closed container, in its frame: over its lock plate or
/// its fastening.
struct LockPoint {
    double x, y;
};
LockPoint ContainerLock(AtticContainer const& container);

} // namespace Varnel5Content
