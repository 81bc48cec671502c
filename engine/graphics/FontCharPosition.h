#pragma once

#include "engine/graphics/Font.h"
#include "engine/math/Point.h"

namespace Orv2 {

/// Where one laid-out character goes: the top-left of its base-layer glyph
/// rectangle relative to the line, and its right edges by eFontWidth.
class FontCharPosition : public Point_t<float> {
public:
    FontCharPosition() = default;
    FontCharPosition(float x_, float y_) : Point_t<float>(x_, y_) {}
    FontCharPosition(FontCharPosition const&) = default;
    FontCharPosition& operator=(FontCharPosition const&) = default;

    /// The edge of that kind; 0 for a kind that does not exist.
    float GetExtent(int which) const
    {
        return which >= 0 && which < EXTENT_COUNT ? extents[which] : 0.0f;
    }

    static constexpr int EXTENT_COUNT = 3;
    float extents[EXTENT_COUNT] = {0.0f, 0.0f, 0.0f};
};

} // namespace Orv2
