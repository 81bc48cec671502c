/*
 * Turns a named position in a box into an offset by scaling the box's width and height with a
 * table of fractions, then flooring the result when rounding is on. The offset fits the size last
 * given, so a named anchor has to be aligned again when its box changes size. A custom anchor
 * passes through both steps with its offset untouched.
 */
#include "engine/math/AnchorPoint.h"

namespace Orv2 {

namespace {

// Offsets as fractions of the box's width and height, by named type.
struct Fraction {
    float x;
    float y;
};
constexpr Fraction g_AnchorFractions[] = {
    {0.0f, 0.0f}, {0.5f, 0.0f}, {1.0f, 0.0f},
    {0.0f, 0.5f}, {0.5f, 0.5f}, {1.0f, 0.5f},
    {0.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f},
};

bool IsNamed(eAnchorPoint type)
{
    // Unsigned, so that a stray negative type is not taken for a named one.
    return static_cast<unsigned int>(type) < static_cast<unsigned int>(ANCHOR_CUSTOM);
}

} // namespace

AnchorPoint::AnchorPoint(eAnchorPoint type_, float width, float height) : type(type_)
{
    AlignToAnchorType(width, height);
}

AnchorPoint::AnchorPoint(float x, float y) : type(ANCHOR_CUSTOM), offset(x, y) {}

AnchorPoint::AnchorPoint(Point_t<float> const& offset_) : type(ANCHOR_CUSTOM), offset(offset_) {}

AnchorPoint& AnchorPoint::operator=(AnchorPoint const& other)
{
    if (this != &other) {
        type = other.type;
        offset = other.offset;
        roundDown = other.roundDown;
    }
    return *this;
}

bool AnchorPoint::operator==(AnchorPoint const& other) const
{
    if (type != other.type)
        return false;
    // Two anchors of the same named type are equal even if they were aligned to boxes of different
    // sizes.
    if (type != ANCHOR_CUSTOM)
        return true;
    return offset.x == other.offset.x && offset.y == other.offset.y;
}

void AnchorPoint::AlignToAnchorType(float width, float height)
{
    if (IsNamed(type)) {
        // The type is the table index: ANCHOR_RIGHT is 5, giving (1, 0.5), so a 101 by 51 box
        // yields (101, 25.5), floored to (101, 25).
        Fraction const& f = g_AnchorFractions[type];
        offset.x = width * f.x;
        offset.y = height * f.y;
    }
    RoundDownCoordinates();
}

void AnchorPoint::RoundDownCoordinates()
{
    if (roundDown && type != ANCHOR_CUSTOM)
        offset.RoundDown();
}

} // namespace Orv2
