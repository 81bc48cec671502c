/*
 * Checks whether the things drawn in a room stand on something. The constructor lists the room's
 * surfaces and Add appends more, each a horizontal extent with a band of heights, y growing
 * downwards. SoleOf and Top walk a picture's shown pixels through one shared placement, so the
 * foot of one thing and the top of another come out in the same page coordinates. Touches then
 * compares a sole with the list and puts the nearest miss into words.
 */
#include "tools/content/Footing.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Varnel5Content {

namespace {

// These words end up in the messages of Touches. The constructor passes only the three named
// kinds, so the default does not come up there.
std::string SupportName(RoomLayout::Support::eKind kind)
{
    switch (kind) {
    case RoomLayout::Support::SHELF:
        return "shelf";
    case RoomLayout::Support::TOP:
        return "top";
    case RoomLayout::Support::INSIDE:
        return "inside of a container";
    default:
        return "surface";
    }
}

/// Calls visit with the page position of the middle of each shown pixel's lower and upper
/// edge, as the picture is drawn standing.
template <class Visit>
void ShownEdges(Picture const& picture, double x, double base, double height, double tilt, Visit visit)
{
    double const scale = height / picture.Height();
    // Offsets are taken from the middle of the picture's bottom edge, which makes that point the
    // pivot of the tilt. A picture 10 by 20 drawn 40 tall has scale 2, so without tilt the lower
    // edge of pixel (5, 19) lands at (x + 1, base).
    double const c = std::cos(tilt), s = std::sin(tilt);
    double const left = picture.Width() / 2.0, top = picture.Height();
    auto const place = [&](double px, double py) {
        double const dx = (px - left) * scale, dy = (py - top) * scale;
        return Footing::Point{x + dx * c - dy * s, base + dx * s + dy * c};
    };
    for (int py = 0; py < picture.Height(); ++py) {
        for (int px = 0; px < picture.Width(); ++px) {
            if (Picture::Alpha(picture.At(px, py)) >= Footing::SHOWN_ALPHA)
                visit(place(px + 0.5, py + 1.0), place(px + 0.5, py));
        }
    }
}

} // namespace

Footing::Footing(RoomLayout const& layout, double width, double bottom)
{
    m_Surfaces.push_back({"floor", 0, width, static_cast<double>(layout.floorTop), bottom});
    for (RoomLayout::Support const& support : layout.supports) {
        if (support.kind == RoomLayout::Support::SHELF || support.kind == RoomLayout::Support::TOP ||
            support.kind == RoomLayout::Support::INSIDE)
            m_Surfaces.push_back({SupportName(support.kind), static_cast<double>(support.left),
                                  static_cast<double>(support.right), static_cast<double>(support.back),
                                  static_cast<double>(support.front)});
    }
    for (RoomLayout::Support const& ledge : layout.ledges)
        m_Surfaces.push_back({"window's ledge", static_cast<double>(ledge.left), static_cast<double>(ledge.right),
                              static_cast<double>(ledge.back), static_cast<double>(ledge.front)});
}

void Footing::Add(Surface const& surface)
{
    m_Surfaces.push_back(surface);
}

Footing::Sole Footing::SoleOf(Picture const& picture, double x, double base, double height, double tilt)
{
    std::vector<Point> lowers;
    ShownEdges(picture, x, base, height, tilt, [&](Point const& lower, Point const&) { lowers.push_back(lower); });
    Sole sole{x, x, -std::numeric_limits<double>::max()};
    for (Point const& lower : lowers)
        sole.y = std::max(sole.y, lower.y);
    // The extent starts inverted. If no pixel is shown it stays so, overlaps no surface, and
    // Touches answers that the thing stands on nothing.
    sole.left = std::numeric_limits<double>::max();
    sole.right = -sole.left;
    // This needs a second pass because the lowest point is known only after the first. With the
    // lowest at 400, points from 398 on widen the extent.
    for (Point const& lower : lowers) {
        if (lower.y >= sole.y - TOLERANCE) {
            sole.left = std::min(sole.left, lower.x);
            sole.right = std::max(sole.right, lower.x);
        }
    }
    return sole;
}

Footing::Surface Footing::Top(std::string const& what, Picture const& picture, double x, double base, double height,
                              double tilt)
{
    double top = std::numeric_limits<double>::max(), bottom = -top, left = top, right = -top;
    ShownEdges(picture, x, base, height, tilt, [&](Point const& lower, Point const& upper) {
        top = std::min(top, upper.y);
        bottom = std::max(bottom, lower.y);
        left = std::min({left, lower.x, upper.x});
        right = std::max({right, lower.x, upper.x});
    });
    // A thing shown from 300 down to 390 offers the band 300 to 330.
    return {what, left, right, top, top + (bottom - top) / 3};
}

bool Footing::Touches(Sole const& sole, std::string& why) const
{
    double nearest = std::numeric_limits<double>::max();
    Surface const* closest = nullptr;
    for (Surface const& surface : m_Surfaces) {
        // Extents up to TOLERANCE apart still count as overlapping; surfaces further aside are not
        // even candidates for the nearest miss.
        if (sole.right < surface.left - TOLERANCE || sole.left > surface.right + TOLERANCE)
            continue;
        if (sole.y >= surface.back - TOLERANCE && sole.y <= surface.front + TOLERANCE)
            return true;
        // For a band from 400 to 430, a sole at 390 is 10 off and floats, while one at 435 is 5
        // off and sinks.
        double const off = sole.y < surface.back ? surface.back - sole.y : sole.y - surface.front;
        // The strict comparison keeps the earlier surface on a tie, and the floor is first in the
        // list.
        if (off < nearest) {
            nearest = off;
            closest = &surface;
        }
    }
    if (!closest) {
        why = "stands on nothing";
        return false;
    }
    int const pixels = static_cast<int>(std::lround(nearest));
    why = sole.y < closest->back ? "floats " + std::to_string(pixels) + " px above the " + closest->what
                                 : "sinks " + std::to_string(pixels) + " px below the near edge of the " +
                                       closest->what;
    return false;
}

} // namespace Varnel5Content
