#pragma once

#include "engine/core/Interface.h"

namespace Orv2 {

class PolygonF;

/// A node that limits what its subtree draws to a polygon.
class iClippable : public Interface {
    ORV_RTTI("iClippable", &Interface::rtti)
public:
    /// The polygon that limits the subtree, or null for none.
    virtual PolygonF* GetClipPolygon() = 0;
};

} // namespace Orv2
