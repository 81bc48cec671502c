#pragma once
// The attic's pictures and its store: the room (its clutter, the containers under dust and
// the console, AtticRoom), the sixteen containers of input/containers.txt (closed and open
// frames, AtticContainers, and the glowing outline the attic shows under the mouse), the
// pictures of input/attic.txt (lock, sparkle, dust, keys, the keepsake slots' buttons, the
// console's buttons), and properties/attic.xml with the containers' names and places and the
// round table of each container. The story's pages show the same attic (AtticStage).

#include "tools/content/AtticContainerTable.h"

#include <cairo.h>

#include <vector>

namespace Varnel5Content {

class ContentContext;
class Licences;
class ResourceIndex;

bool GenerateAtticArt(ContentContext const& context, ResourceIndex& resources, Licences& licences);

/// The attic as the story's pages show it, read from the attic's own inputs and drawn by its
/// own painters: its room, its containers in their places and its lock.
class AtticStage {
public:
    /// Reads input/containers.txt and input/attic.txt; false, logged, when they can't be read.
    bool Load(ContentContext const& context);

    std::vector<AtticContainer> const& Containers() const { return m_Containers; }

    /// The attic in its own pixels, its floor running on down to `bottom` where the console
    /// would stand. Containers 1 to `opened` stand open; the next one stands closed as the attic
    /// shows the container it waits to open, and those after it under their dust as the room
    /// has them; every closed one has the attic's lock on it, as the attic shows the locks.
    void Paint(cairo_t* cr, double w, double bottom, int opened) const;

private:
    std::vector<AtticContainer> m_Containers;
    int m_LockWidth = 0;
    int m_LockHeight = 0;
};

} // namespace Varnel5Content
