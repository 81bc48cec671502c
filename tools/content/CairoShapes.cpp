#include "tools/content/CairoShapes.h"

#include <algorithm>

namespace Varnel5Content {

void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    double const pi = 3.14159265358979323846;
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

} // namespace Varnel5Content
