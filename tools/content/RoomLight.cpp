/*
 * Tints and dims a finished room picture as if lit from one point. The constructor reduces the
 * recipe's light to a mild tint, At combines it with the falloff and the darker corners, and
 * ColourAt and Apply use that result for a single packed colour or for the whole picture.
 */
#include "tools/content/RoomLight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Varnel5Content {

namespace {

/// How much of the light's own colour every surface takes on.
constexpr double TINT_SHARE = 0.4;
/// Brightness far from the light, and how quickly it falls off (pixels).
constexpr double DIM = 0.74;
// The spread of a bell curve, not a cut-off: 420 pixels away, exp(-0.5) = 0.61 leaves a level of
// about 0.9 before the corners are darkened.
constexpr double REACH = 420;
/// How much darker the corners are than the middle.
constexpr double CORNERS = 0.16;

} // namespace

RoomLight::RoomLight(LocationRecipe const& recipe) : m_X(recipe.lightX), m_Y(recipe.lightY)
{
    Rgb const& light = recipe.light;
    // Dividing by the strongest channel keeps hue and drops brightness: light (1, 0.8, 0.5) gives
    // tint (1, 0.92, 0.8). The tiny minimum avoids dividing by zero for black.
    double const strongest = std::max({light.r, light.g, light.b, 1e-6});
    m_Tint = {1 - TINT_SHARE + TINT_SHARE * light.r / strongest, 1 - TINT_SHARE + TINT_SHARE * light.g / strongest,
              1 - TINT_SHARE + TINT_SHARE * light.b / strongest};
}

Rgb RoomLight::At(double x, double y) const
{
    double const d2 = (x - m_X) * (x - m_X) + (y - m_Y) * (y - m_Y);
    double const near = std::exp(-d2 / (2 * REACH * REACH));
    double const cx = (x - 400) / 400, cy = (y - 300) / 300;
    // The squares sum to 2 in a corner, giving 1 - 0.16 = 0.84, and to 1 at the middle of an edge,
    // giving 0.92.
    double const level = (DIM + (1 - DIM) * near) * (1 - CORNERS * 0.5 * (cx * cx + cy * cy));
    return {std::clamp(m_Tint.r * level, 0.0, 1.0), std::clamp(m_Tint.g * level, 0.0, 1.0),
            std::clamp(m_Tint.b * level, 0.0, 1.0)};
}

unsigned RoomLight::ColourAt(double x, double y) const
{
    Rgb const light = At(x, y);
    auto const byte = [](double v) { return static_cast<unsigned>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    return 0xFF000000u | byte(light.r) << 16 | byte(light.g) << 8 | byte(light.b);
}

// Multiplies the pixels in place, so a second call darkens the room again.
void RoomLight::Apply(Picture& room) const
{
    cairo_surface_t* const surface = room.Surface();
    cairo_surface_flush(surface);
    unsigned char* const data = cairo_image_surface_get_data(surface);
    int const stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < room.Height(); ++y) {
        auto* const row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        for (int x = 0; x < room.Width(); ++x) {
            // The light changes slowly: once per 4-pixel run is plenty.
            Rgb const light = At((x & ~3) + 2, y);
            std::uint32_t const p = row[x];
            auto const channel = [&](int shift, double factor) {
                // Factors are at most 1, so the rounded value stays within 255 and cannot spill
                // into the next channel.
                return static_cast<std::uint32_t>(((p >> shift) & 0xFF) * factor + 0.5) << shift;
            };
            row[x] = (p & 0xFF000000u) | channel(16, light.r) | channel(8, light.g) | channel(0, light.b);
        }
    }
    // Tells cairo that the memory changed behind its back, so later drawing uses the new pixels.
    cairo_surface_mark_dirty(surface);
}

} // namespace Varnel5Content
