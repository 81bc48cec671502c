#pragma once

#include "engine/core/RTTI.h"
#include "engine/math/Point.h"

namespace Orv2 {

/// Reference positions inside a box; the data keywords "topleft" .. "bottomright"
/// are listed in this order, so a keyword's index is its value.
enum eAnchorPoint : int {
    ANCHOR_TOPLEFT = 0,
    ANCHOR_TOP = 1,
    ANCHOR_TOPRIGHT = 2,
    ANCHOR_LEFT = 3,
    ANCHOR_CENTER = 4,
    ANCHOR_RIGHT = 5,
    ANCHOR_BOTTOMLEFT = 6,
    ANCHOR_BOTTOM = 7,
    ANCHOR_BOTTOMRIGHT = 8,
    ANCHOR_CUSTOM = 9,
};

/// A named position inside a box, or a free offset; the offset is relative to
/// the box's top-left corner.
class AnchorPoint {
public:
    static constexpr RTTI const* rttis[] = {nullptr};
    static constexpr RTTI rtti{"AnchorPoint", rttis};

    AnchorPoint(eAnchorPoint type, float width, float height);
    /// A custom anchor at that offset.
    AnchorPoint(float x, float y);
    explicit AnchorPoint(Point_t<float> const& offset);
    AnchorPoint(AnchorPoint const& other) = default;
    AnchorPoint& operator=(AnchorPoint const& other);
    virtual ~AnchorPoint() = default;

    virtual RTTI const& GetRTTI() const { return rtti; }

    /// Named anchors compare by type alone; custom anchors by their exact offsets.
    bool operator==(AnchorPoint const& other) const;
    bool operator!=(AnchorPoint const& other) const { return !(*this == other); }

    /// Places a named anchor in a box of that size; a custom anchor keeps its offset.
    void AlignToAnchorType(float width, float height);
    /// Floors the offset of a named anchor when rounding is on.
    void RoundDownCoordinates();

    eAnchorPoint type;
    Point_t<float> offset;
    bool roundDown = true;
};

} // namespace Orv2
