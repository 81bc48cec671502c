#pragma once

#include "engine/core/OrvVector.h"
#include "engine/graphics/FontCharPosition.h"

namespace Orv2 {

/// The positions of a laid-out text; its own position part holds the largest
/// value of each edge over all positions added (0 while empty).
class FontCharPositions : public OrvVector<FontCharPosition>, public FontCharPosition {
public:
    FontCharPositions() = default;
    FontCharPositions(FontCharPositions const&) = default;
    FontCharPositions& operator=(FontCharPositions const&) = default;

    /// Appends the position and raises the maxima.
    void Add(FontCharPosition const& position);
};

} // namespace Orv2
