#pragma once
// The light of a room: a colour that everything in the room takes on, brightest where the
// light falls from (a window, a lamp) and dimmer towards the corners. The background is
// multiplied by it, and each item is tinted with its value where the item stands, so that
// items take the same light as the room around them.

#include "tools/content/LocationRecipe.h"
#include "tools/content/Picture.h"

namespace Varnel5Content {

class RoomLight {
public:
    explicit RoomLight(LocationRecipe const& recipe);

    /// What the light multiplies a colour by at (x, y); every channel in 0..1.
    Rgb At(double x, double y) const;
    /// The tint as the engine's 32-bit colour (opaque), for an item centred at (x, y).
    unsigned ColourAt(double x, double y) const;
    /// Multiplies every pixel of the room by the light where it lies.
    void Apply(Picture& room) const;

private:
    Rgb m_Tint;
    double m_X;
    double m_Y;
};

} // namespace Varnel5Content
