#pragma once
// The drawing steps the room painters share, on a cairo context that the canvas does not
// own: fills in the recipe's colours, soft shadows, gradients and wood grain.

#include "tools/content/LocationRecipe.h"

#include <cairo.h>

namespace Varnel5Content {

class Rng;

class RoomCanvas {
public:
    RoomCanvas(cairo_t* cr, Rng& rng) : m_Cr(cr), m_Rng(rng) {}

    cairo_t* Cr() const { return m_Cr; }
    Rng& Random() const { return m_Rng; }

    static Rgb Shade(Rgb const& colour, double factor);
    static Rgb Mix(Rgb const& a, Rgb const& b, double t);

    void Source(Rgb const& colour, double alpha = 1.0) const;
    void Rect(double x, double y, double w, double h, Rgb const& colour, double alpha = 1.0) const;
    /// A rectangle lit from above: `top` at its upper edge to `bottom` at its lower.
    void Gradient(double x, double y, double w, double h, Rgb const& top, Rgb const& bottom) const;
    /// A blurred ellipse of black, darkest at its centre.
    void Shadow(double cx, double cy, double rx, double ry, double alpha) const;
    /// Fine streaks along a wooden rectangle, horizontal or vertical.
    void Grain(double x, double y, double w, double h, Rgb const& colour, bool vertical) const;
    /// Outlines the current path in a darker shade of the colour and keeps nothing.
    void Outline(Rgb const& colour, double width) const;

private:
    cairo_t* m_Cr;
    Rng& m_Rng;
};

} // namespace Varnel5Content
