#pragma once
// Small pieces of cairo drawing that the picture generators share.

#include <cairo.h>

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

} // namespace Varnel5Content
