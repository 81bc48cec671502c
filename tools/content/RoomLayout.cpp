/*
 * Keeps the geometry of an 800 by 600 room: which furniture covers each pixel, and how position on
 * the floor sets scale and width. Depth is the distance below the horizon relative to that of
 * floorTop, so floorTop must lie below HORIZON.
 */
#include "tools/content/RoomLayout.h"

#include <algorithm>
#include <cmath>

namespace Varnel5Content {

namespace {

/// A thing 8 cm long (a lemon) is drawn about 28 pixels long against the back wall.
constexpr double PIXELS_PER_ROOT_CENTIMETRE = 8.9;
constexpr double SMALLEST_CENTIMETRES = 2.0;
constexpr int WIDTH = 800;
constexpr int HEIGHT = 600;

} // namespace

// The area is clipped to the room. Where areas overlap, the later call wins whatever its foot, so
// the order of calls matters.
void RoomLayout::Occupy(Box const& area, int foot)
{
    if (m_Feet.empty())
        m_Feet.assign(static_cast<std::size_t>(WIDTH) * HEIGHT, 0);
    for (int y = std::max(0, area.y); y < std::min(HEIGHT, area.y + area.height); ++y) {
        for (int x = std::max(0, area.x); x < std::min(WIDTH, area.x + area.width); ++x)
            m_Feet[static_cast<std::size_t>(y) * WIDTH + x] = static_cast<unsigned short>(std::max(0, foot));
    }
}

unsigned short const* RoomLayout::FeetRow(int y) const
{
    if (m_Feet.empty() || y < 0 || y >= HEIGHT)
        return nullptr;
    return &m_Feet[static_cast<std::size_t>(y) * WIDTH];
}

// With floorTop 420, y 420 gives 1 and y 580 gives 480 / 320 = 1.5; anything lower stays at 1.5.
double RoomLayout::FloorDepth(double y) const
{
    return std::clamp((y - HORIZON) / (floorTop - HORIZON), 1.0, NEAREST_DEPTH);
}

void RoomLayout::FloorSpan(double y, int& left, int& right) const
{
    // Unclamped, unlike FloorDepth, so the walls keep spreading: backLeft 100 at y 500 has depth
    // 1.25 and left edge 400 - 375 = 25.
    double const depth = (y - HORIZON) / (floorTop - HORIZON);
    left = std::max(0, static_cast<int>(std::floor(VANISH_X + (backLeft - VANISH_X) * depth)));
    right = std::min(800, static_cast<int>(std::ceil(VANISH_X + (backRight - VANISH_X) * depth)));
}

int RoomLayout::AddSupport(Support::eKind kind, int left, int right, int back, int front, int limit, int foot,
                           double tilt, int piece)
{
    Support support;
    support.kind = kind;
    support.left = left;
    support.right = right;
    support.back = back;
    support.front = front;
    support.limit = limit;
    support.depth = FloorDepth(foot);
    support.foot = foot;
    support.tilt = tilt;
    support.piece = piece;
    supports.push_back(support);
    return static_cast<int>(supports.size()) - 1;
}

// At depth 1, 8 cm gives 8.9 * sqrt(10), about 28 pixels, and 98 cm gives 89.
double RoomLayout::LongSide(double centimetres, double depth)
{
    return PIXELS_PER_ROOT_CENTIMETRE * std::sqrt(centimetres + SMALLEST_CENTIMETRES) * depth;
}

} // namespace Varnel5Content
