#pragma once
// Drawing pieces that the round's and the blitz scenes' pictures share: colours, fills,
// shapes and lettering, all with cairo.

#include <cairo.h>

#include <string>

namespace Varnel5Content::Kit {

struct Rgba {
    double r = 0, g = 0, b = 0, a = 1;
};

/// 0xAARRGGBB.
Rgba FromArgb(unsigned argb);
Rgba Mix(Rgba const& a, Rgba const& b, double t);
Rgba Lighter(Rgba const& c, double amount);
Rgba Darker(Rgba const& c, double amount);
Rgba WithAlpha(Rgba c, double alpha);

void Source(cairo_t* cr, Rgba const& c);
/// A linear gradient from one colour to another as the source.
void LinearSource(cairo_t* cr, double x0, double y0, double x1, double y1, Rgba const& from, Rgba const& to);
/// A radial gradient around (cx, cy) from the centre's colour to the rim's as the source.
void RadialSource(cairo_t* cr, double cx, double cy, double radius, Rgba const& centre, Rgba const& rim);

/// A star of `points` points as the current path.
void StarPath(cairo_t* cr, double cx, double cy, double outer, double inner, int points, double turn);
/// A five-pointed star lit from the top left, outlined in the metal's dark.
void ShinyStar(cairo_t* cr, double cx, double cy, double radius, Rgba const& metal);
/// A brass screw head.
void Rivet(cairo_t* cr, double cx, double cy, double radius);
/// Wood grain across a rectangle, from a seeded sequence of the caller's.
void WoodGrain(cairo_t* cr, double x, double y, double w, double h, Rgba const& wood, unsigned seed);

/// The largest size up to `size` at which the text is at most `width` wide.
double FittedSize(cairo_t* cr, cairo_font_face_t* font, std::string const& text, double size, double width);
/// Text centred on cx with its baseline at y, filled, with an outline when its width is
/// above 0 (drawn under the fill).
void CentredText(cairo_t* cr, cairo_font_face_t* font, std::string const& text, double size, double cx, double y,
                 Rgba const& fill, Rgba const& outline, double outlineWidth);

/// Named drawings of the round's things, fitted into a box of side `size` around (cx, cy).
/// Kinds: "hint" (a light bulb), "thermometer", "camera", "can", "photo", "magnet",
/// "watch" (a stopwatch), "star". False for an unknown kind, which draws nothing.
bool Emblem(cairo_t* cr, std::string const& kind, double cx, double cy, double size);

} // namespace Varnel5Content::Kit
