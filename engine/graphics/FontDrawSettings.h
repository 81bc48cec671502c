#pragma once

#include "engine/core/OrvVector.h"
#include "engine/graphics/Color.h"
#include "engine/graphics/FontLine.h"

namespace Orv2 {

/// What a label hands the font to draw.
class FontDrawSettings {
public:
    OrvVector<FontLine> lines;
    /// Colour k tints layer k when that layer is an alpha mask.
    OrvVector<Color> layerColors;
    float extraSpacing = 0.0f;
};

} // namespace Orv2
