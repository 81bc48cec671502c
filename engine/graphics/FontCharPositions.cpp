#include "engine/graphics/FontCharPositions.h"

namespace Orv2 {

void FontCharPositions::Add(FontCharPosition const& position)
{
    bool const first = empty();
    push_back(position);
    for (int k = 0; k < EXTENT_COUNT; ++k) {
        if (first || position.extents[k] > extents[k])
            extents[k] = position.extents[k];
    }
}

} // namespace Orv2
