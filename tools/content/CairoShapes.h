#pragma once
// Small pieces of cairo drawing that the picture generators share.

#include <cairo.h>

#include <functional>
#include <memory>

namespace Varnel5Content {

struct CairoSurfaceCloser {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct CairoCloser {
    void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceCloser>;
using CairoPtr = std::unique_ptr<cairo_t, CairoCloser>;

/// Adds a closed rectangle with corners rounded by r (at most half the shorter side)
/// to the current path.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, double r);

/// How a picture's frames lie on its sheet: in as few rows as a texture of maxWidth allows,
/// in as many columns as the engine cuts a sheet of that many rows into.
struct FrameSheet {
    int columns;
    int rows;
};
FrameSheet LayOutFrames(int width, int frames, int maxWidth);

/// Paints one frame: cairo at the frame's top-left corner, clipped to it.
using FramePainter = std::function<void(cairo_t*, int frame)>;

/// The frames, each width by height, painted on a sheet of that layout.
CairoSurfacePtr DrawFrames(int width, int height, int frames, FrameSheet const& sheet, FramePainter const& paint);

} // namespace Varnel5Content
