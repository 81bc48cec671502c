/*
 * Paints the pegs and shadows of the placed items into the room, tints the items, then composes
 * the scene and takes each item's figures from the finished pixels. The first two steps read the
 * masks that the items hold at the time, while measuring redraws every item and replaces its mask.
 * Supports and tints therefore have to come before measuring if the scene and its contrasts are to
 * include them. An item's hardness rests on the figures that measuring fills in.
 */
#include "tools/content/ItemPlacer.h"

#include "tools/content/RoomLight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Varnel5Content {

namespace {

constexpr double PI = 3.14159265358979323846;

// Dividing by the black-to-white distance brings the result to 0 to 1: colours 100 apart in one
// channel alone give 100 / 441.7, about 0.23.
double Distance(double const a[3], double const b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2])) /
           (255.0 * std::sqrt(3.0));
}

/// The colour of a pixel of the composed scene, 0xAARRGGBB.
std::uint32_t PixelAt(Picture const& scene, int x, int y)
{
    // The stride counts bytes and may exceed four per pixel, so the row is found in bytes before
    // it is read as 32-bit pixels; x and y must lie within the scene.
    unsigned char const* const row =
        cairo_image_surface_get_data(scene.Surface()) + static_cast<std::ptrdiff_t>(y) * cairo_image_surface_get_stride(scene.Surface());
    return reinterpret_cast<std::uint32_t const*>(row)[x];
}

} // namespace

// With 1024 visible pixels, a share of 0.8 and a contrast of 0.15, size and plain both come to
// 0.5, giving 0.25 + 0.06 + 0.1 = 0.41. Size makes no further difference below 144 pixels or above
// 2704.
double ItemPlacer::Item::Hardness() const
{
    double const size = std::clamp((std::sqrt(static_cast<double>(visiblePixels)) - 12.0) / 40.0, 0.0, 1.0);
    double const plain = std::clamp(contrast / 0.3, 0.0, 1.0);
    return 0.5 * (1.0 - size) + 0.3 * (1.0 - visibleShare) + 0.2 * (1.0 - plain);
}

void ItemPlacer::PaintSupports(Picture& room) const
{
    cairo_t* const cr = cairo_create(room.Surface());
    for (auto const& item : m_Items) {
        Mask const& m = item.mask;
        if (item.support < 0 || m.solid == 0)
            continue;
        double const width = m.solidRight - m.solidLeft + 1.0;
        if (item.hung) {
            // The peg or hook it hangs from, just inside its top.
            double const x = (m.solidLeft + m.solidRight) / 2.0;
            cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
            cairo_arc(cr, x + 2, m.solidTop + 3, 3, 0, 2 * PI);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0.35, 0.33, 0.3);
            cairo_rectangle(cr, x - 1.5, m.solidTop - 4, 3, 8);
            cairo_fill(cr);
            cairo_set_source_rgb(cr, 0.55, 0.52, 0.48);
            cairo_arc(cr, x, m.solidTop - 4, 2.5, 0, 2 * PI);
            cairo_fill(cr);
            continue;
        }
        // A soft shadow where it touches what it rests on.
        cairo_save(cr);
        cairo_translate(cr, (m.solidLeft + m.solidRight) / 2.0, m.solidBottom);
        // Turns the unit circle into a flat ellipse: an item 50 pixels wide gets 24 to either side
        // and 4 up and down, and a narrow one keeps at least 2.
        cairo_scale(cr, width * 0.48, std::max(2.0, width * 0.08));
        cairo_pattern_t* const shadow = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
        cairo_pattern_add_color_stop_rgba(shadow, 0, 0, 0, 0, 0.4);
        cairo_pattern_add_color_stop_rgba(shadow, 1, 0, 0, 0, 0);
        cairo_set_source(cr, shadow);
        cairo_arc(cr, 0, 0, 1, 0, 2 * PI);
        cairo_fill(cr);
        cairo_pattern_destroy(shadow);
        cairo_restore(cr);
    }
    cairo_destroy(cr);
    cairo_surface_flush(room.Surface());
}

void ItemPlacer::Light(RoomLight const& light)
{
    for (auto& item : m_Items) {
        Mask const& m = item.mask;
        item.colour = light.ColourAt((m.solidLeft + m.solidRight) / 2.0, (m.solidTop + m.solidBottom) / 2.0);
    }
}

Picture ItemPlacer::Measure(Picture const& room)
{
    // The order must be settled first, because the index given to the hiding measure below is the
    // item's place in this order.
    std::stable_sort(m_Items.begin(), m_Items.end(), Before);
    int const width = room.Width(), height = room.Height();
    Picture scene(width, height);
    cairo_t* const cr = cairo_create(scene.Surface());
    cairo_set_source_surface(cr, room.Surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(scene.Surface());
    HidingMeasure hiding(width, height);
    for (auto& item : m_Items) {
        item.mask = Draw(item, scene);
        Mask const& m = item.mask;
        hiding.Add(HidingMeasure::RoleOf(item.type), m.left, m.top, m.width, m.height, m.alpha);
    }
    cairo_surface_mark_dirty(scene.Surface());
    hiding.Measure();
    m_Hiding = hiding.Summarise();
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        Item& item = m_Items[i];
        Mask const& m = item.mask;
        // The item's own pixels that show, over its box and a border of two.
        int const left = m.left - 2, top = m.top - 2, w = m.width + 4, h = m.height + 4;
        // The border of two keeps the 5 by 5 lookups below inside this array, even from a pixel on
        // the edge of the box.
        std::vector<char> shown(static_cast<std::size_t>(w) * h, 0);
        for (int y = m.top; y < m.top + m.height; ++y) {
            for (int x = m.left; x < m.left + m.width; ++x)
                shown[static_cast<std::size_t>(y - top) * w + x - left] = hiding.Shows(i, x, y);
        }
        auto const mine = [&](int x, int y) { return shown[static_cast<std::size_t>(y - top) * w + x - left] != 0; };
        int edges = 0;
        double difference = 0;
        for (int y = top + 2; y < top + h - 2; ++y) {
            for (int x = left + 2; x < left + w - 2; ++x) {
                // Only a shown pixel with at least one of its four direct neighbours not shown
                // counts as an edge.
                if (!mine(x, y) || (mine(x - 1, y) && mine(x + 1, y) && mine(x, y - 1) && mine(x, y + 1)))
                    continue;
                // An edge pixel against the mean of what lies around it.
                double around[3] = {0, 0, 0};
                int count = 0;
                for (int ny = y - 2; ny <= y + 2; ++ny) {
                    for (int nx = x - 2; nx <= x + 2; ++nx) {
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height || mine(nx, ny))
                            continue;
                        std::uint32_t const p = PixelAt(scene, nx, ny);
                        around[0] += (p >> 16) & 0xFF;
                        around[1] += (p >> 8) & 0xFF;
                        around[2] += p & 0xFF;
                        ++count;
                    }
                }
                // Happens at the screen's border, where the missing neighbour lies off the scene
                // and all pixels in reach are the item's own.
                if (count == 0)
                    continue;
                std::uint32_t const p = PixelAt(scene, x, y);
                double const own[3] = {static_cast<double>((p >> 16) & 0xFF), static_cast<double>((p >> 8) & 0xFF),
                                       static_cast<double>(p & 0xFF)};
                for (double& c : around)
                    c /= count;
                difference += Distance(own, around);
                ++edges;
            }
        }
        HidingMeasure::Result const& seen = hiding.Of(i);
        item.visiblePixels = seen.visible;
        item.visibleShare = seen.share;
        item.touching = seen.touching;
        // An item with no edge to compare gets 0, which Hardness counts as the hardest contrast.
        item.contrast = edges ? difference / edges : 0.0;
    }
    return scene;
}

} // namespace Varnel5Content
