/*
 * Looks up a container's kind in one shared table of painters and lock functions, and hands the
 * entry it finds the same frame for painting and for placing the lock.
 */
#include "tools/content/AtticContainers.h"

#include "tools/content/AtticContainerKit.h"

namespace Varnel5Content {

namespace {

using namespace AtticKit;

ContainerKinds const& Kinds()
{
    // Filled on first use and kept for the whole run.
    static ContainerKinds const kinds = [] {
        ContainerKinds all;
        AddLuggage(all);
        AddChests(all);
        AddBoxes(all);
        return all;
    }();
    return kinds;
}

Frame FrameOf(AtticContainer const& c)
{
    // The seed depends on the number alone: container 3 gets 21 in both of its pictures.
    return {static_cast<double>(c.width), static_cast<double>(c.height), Kit::FromArgb(c.argb),
            static_cast<unsigned>(c.number * 7)};
}

} // namespace

bool IsContainerKind(std::string const& kind) { return Kinds().count(kind) > 0; }

void PaintContainer(cairo_t* cr, AtticContainer const& container, bool open)
{
    auto const kind = Kinds().find(container.kind);
    if (kind == Kinds().end())
        return;
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    kind->second.paint(cr, FrameOf(container), open);
    cairo_restore(cr);
}

LockPoint ContainerLock(AtticContainer const& container)
{
    auto const kind = Kinds().find(container.kind);
    // An unknown kind gets the frame's middle here, while PaintContainer draws nothing for it.
    return kind == Kinds().end() ? LockPoint{container.width / 2.0, container.height / 2.0}
                                 : kind->second.lock(FrameOf(container));
}

} // namespace Varnel5Content
