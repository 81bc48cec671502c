/*
 * Builds a rounded rectangle path and paints a picture's frames side by side on one sheet, in the
 * layout that LayOutFrames computes.
 */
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

FrameSheet LayOutFrames(int width, int frames, int maxWidth)
{
    int const perRow = std::max(1, maxWidth / width);
    int const rows = (frames + perRow - 1) / perRow;
    // Nine frames at eight to a row need 2 rows, and the sheet then narrows to 5 columns. At least
    // one frame is needed, as rows is a divisor.
    return {(frames + rows - 1) / rows, rows};
}

CairoSurfacePtr DrawFrames(int width, int height, int frames, FrameSheet const& sheet, FramePainter const& paint)
{
    CairoSurfacePtr surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * sheet.columns, height * sheet.rows));
    for (int frame = 0; frame < frames; ++frame) {
        // A new context for each frame keeps its translation and clip from reaching the next.
        CairoPtr const cr(cairo_create(surface.get()));
        cairo_translate(cr.get(), (frame % sheet.columns) * width, (frame / sheet.columns) * height);
        cairo_rectangle(cr.get(), 0, 0, width, height);
        cairo_clip(cr.get());
        paint(cr.get(), frame);
    }
    return surface;
}

} // namespace Varnel5Content
