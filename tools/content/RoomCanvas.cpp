/*
 * Draws the basic marks of a painted room on a borrowed cairo context: flat and graded rectangles,
 * soft shadows, wood streaks and outlines. Colours pass through Shade and Source on their way to
 * cairo. Shadow and Grain save and restore the context, while the other drawing steps leave their
 * source, and Outline its line width, set for whatever is drawn next.
 */
#include "tools/content/RoomCanvas.h"

#include "tools/content/ContentContext.h"

#include <algorithm>
#include <cmath>

namespace Varnel5Content {

namespace {

constexpr double PI = 3.14159265358979323846;

} // namespace

// Factors above 1 lighten; the clamp keeps channels in range, so 0.95 at 1.1 becomes 1, not 1.045.
Rgb RoomCanvas::Shade(Rgb const& colour, double factor)
{
    return {std::clamp(colour.r * factor, 0.0, 1.0), std::clamp(colour.g * factor, 0.0, 1.0),
            std::clamp(colour.b * factor, 0.0, 1.0)};
}

// Not clamped: t outside 0 to 1 extrapolates beyond the two colours.
Rgb RoomCanvas::Mix(Rgb const& a, Rgb const& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void RoomCanvas::Source(Rgb const& colour, double alpha) const
{
    cairo_set_source_rgba(m_Cr, colour.r, colour.g, colour.b, alpha);
}

void RoomCanvas::Rect(double x, double y, double w, double h, Rgb const& colour, double alpha) const
{
    Source(colour, alpha);
    cairo_rectangle(m_Cr, x, y, w, h);
    cairo_fill(m_Cr);
}

void RoomCanvas::Gradient(double x, double y, double w, double h, Rgb const& top, Rgb const& bottom) const
{
    cairo_pattern_t* const pattern = cairo_pattern_create_linear(0, y, 0, y + h);
    cairo_pattern_add_color_stop_rgb(pattern, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(pattern, 1, bottom.r, bottom.g, bottom.b);
    cairo_set_source(m_Cr, pattern);
    cairo_rectangle(m_Cr, x, y, w, h);
    cairo_fill(m_Cr);
    // The context holds its own reference to the pattern, so only this one is released.
    cairo_pattern_destroy(pattern);
}

void RoomCanvas::Shadow(double cx, double cy, double rx, double ry, double alpha) const
{
    // A scale of 0 would put the cairo context into an error state and stop all later drawing.
    if (rx <= 0 || ry <= 0)
        return;
    cairo_save(m_Cr);
    cairo_translate(m_Cr, cx, cy);
    // Scaling turns the unit circle into the ellipse, so one radial pattern fits any rx and ry.
    cairo_scale(m_Cr, rx, ry);
    cairo_pattern_t* const pattern = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(pattern, 0, 0, 0, 0, alpha);
    cairo_pattern_add_color_stop_rgba(pattern, 0.6, 0, 0, 0, alpha * 0.6);
    cairo_pattern_add_color_stop_rgba(pattern, 1, 0, 0, 0, 0);
    cairo_set_source(m_Cr, pattern);
    cairo_arc(m_Cr, 0, 0, 1, 0, 2 * PI);
    cairo_fill(m_Cr);
    cairo_pattern_destroy(pattern);
    cairo_restore(m_Cr);
}

void RoomCanvas::Grain(double x, double y, double w, double h, Rgb const& colour, bool vertical) const
{
    cairo_save(m_Cr);
    cairo_rectangle(m_Cr, x, y, w, h);
    cairo_clip(m_Cr);
    cairo_set_line_width(m_Cr, 1);
    double const length = vertical ? h : w;
    double const across = vertical ? w : h;
    // About one streak per 3 pixels of thickness: 60 pixels give 20, and a very thin board still
    // gets one.
    int const streaks = std::max(1, static_cast<int>(across / 3));
    for (int i = 0; i < streaks; ++i) {
        double const offset = m_Rng.Range(0, across);
        // Streaks may begin up to a fifth of the length before the board and run past its end; the
        // clip cuts them off.
        double const start = m_Rng.Range(-0.2, 0.6) * length;
        double const run = m_Rng.Range(0.3, 0.9) * length;
        // Each streak takes five draws from the shared generator in either direction. Changing
        // their number or order changes everything drawn from it afterwards.
        Source(Shade(colour, m_Rng.Unit() < 0.5 ? 0.86 : 1.1), 0.5);
        if (vertical) {
            cairo_move_to(m_Cr, x + offset, y + start);
            cairo_line_to(m_Cr, x + offset + m_Rng.Range(-1, 1), y + start + run);
        } else {
            cairo_move_to(m_Cr, x + start, y + offset);
            cairo_line_to(m_Cr, x + start + run, y + offset + m_Rng.Range(-1, 1));
        }
        cairo_stroke(m_Cr);
    }
    cairo_restore(m_Cr);
}

void RoomCanvas::Outline(Rgb const& colour, double width) const
{
    Source(Shade(colour, 0.6));
    cairo_set_line_width(m_Cr, width);
    cairo_stroke(m_Cr);
}

} // namespace Varnel5Content
