#pragma once

#include "engine/math/Point.h"
#include "engine/math/Rectangle.h"

#include <map>

namespace Orv2 {

class FontLayer;
class PolygonF;

/// One glyph of a bitmap font.
class FontBitmapChar {
public:
    /// The extra advance before next, or 0.
    float GetKerning(unsigned long next) const;
    /// Whether the glyph's cell, grown by the layer's padding, lies inside the
    /// layer's main frame; data may place it anywhere.
    bool FitsLayer(FontLayer const* layer) const;
    /// A new, unreferenced quad of the glyph's cell in the layer, with its
    /// texture coordinates; null when the layer has no frame or the cell does
    /// not fit it.
    PolygonF* CreateCharacterPolygon(FontLayer const* layer) const;

    /// The glyph in a layer image without padding ("sx", "sy", "sw", "sh").
    Rectangle_t<float> source;
    /// The advance ("width").
    float width = 0.0f;
    /// Column and row in the glyph sheet ("ix", "iy"), which locate the cell in padded layers.
    Point_t<int> cell;
    /// Offset of the glyph rectangle from the pen ("bx"), and from the top of the line ("by").
    Point_t<float> bearing;
    /// Extra advance by the code of the character that follows.
    std::map<unsigned long, float> kerning;
};

} // namespace Orv2
