/*
 * Works out which picture is seen at each screen pixel and derives from it how well the findable
 * items are hidden. Add clips each picture to the screen and stores it; its place in the order of
 * the calls is both its drawing depth and the number by which the other methods know it. Measure
 * fills the owner map and then the results per picture, which Owner, Shows, Of and Summarise read,
 * so it has to run before them. Summarise condenses the results of the findable items into
 * figures, and Line prints those.
 */
#include "tools/content/HidingMeasure.h"

#include "engine/graphics/PixelSight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace Varnel5Content {

namespace {

constexpr int SCENERY_KIND = 0;
constexpr int COVER_KIND = 1;

// Rounds to the nearest whole percent, halves away from zero: 0.625 becomes 63.
int Percent(double share) { return static_cast<int>(std::lround(share * 100)); }

} // namespace

// Any kind other than 0 and 1 counts as findable, so a new kind enters the figures without a
// change here.
HidingMeasure::eRole HidingMeasure::RoleOf(int findableItemKind)
{
    if (findableItemKind == SCENERY_KIND)
        return CLUTTER;
    return findableItemKind == COVER_KIND ? FOREGROUND : FINDABLE;
}

// Until Measure runs, each pixel is owned by -1, meaning no picture.
HidingMeasure::HidingMeasure(int width, int height)
    : m_Width(width), m_Height(height), m_Owner(static_cast<std::size_t>(width) * height, -1)
{
}

void HidingMeasure::Add(eRole role, int left, int top, int width, int height, std::vector<unsigned char> const& alpha)
{
    // A box 10 wide at left = -3 keeps 7 columns starting at x0 = 0.
    int const x0 = std::max(0, left), y0 = std::max(0, top);
    int const x1 = std::min(m_Width, left + width), y1 = std::min(m_Height, top + height);
    Layer layer{role, x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0), {}};
    layer.alpha.resize(static_cast<std::size_t>(layer.width) * layer.height);
    for (int y = 0; y < layer.height; ++y) {
        // The source is stepped by the full width of the box, not the clipped one, and skips the
        // columns cut off on the left: 3 for a box at left = -3. The alpha therefore has to hold
        // width times height values.
        auto const from = alpha.begin() + static_cast<std::ptrdiff_t>(y + y0 - top) * width + (x0 - left);
        std::copy(from, from + layer.width, layer.alpha.begin() + static_cast<std::ptrdiff_t>(y) * layer.width);
    }
    m_Layers.push_back(std::move(layer));
}

unsigned char HidingMeasure::Alpha(std::size_t picture, int x, int y) const
{
    Layer const& l = m_Layers[picture];
    if (x < l.left || y < l.top || x >= l.left + l.width || y >= l.top + l.height)
        return 0;
    return l.alpha[static_cast<std::size_t>(y - l.top) * l.width + (x - l.left)];
}

int HidingMeasure::Owner(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
        return -1;
    return m_Owner[static_cast<std::size_t>(y) * m_Width + x];
}

bool HidingMeasure::Shows(std::size_t picture, int x, int y) const
{
    // Both tests are needed, because a picture can own a pixel through an alpha below SOLID_ALPHA
    // where nothing stronger lies, and such a pixel is not one of its own.
    return Owner(x, y) == static_cast<int>(picture) && Alpha(picture, x, y) >= SOLID_ALPHA;
}

bool HidingMeasure::Touch(Layer const& a, Layer const& b) const
{
    // Only the part of a's box that lies within b's box grown by one pixel can touch. With a over
    // columns 10 to 14 and b starting at column 15, just column 14 is searched; boxes further
    // apart leave the loops empty.
    int const x0 = std::max(a.left, b.left - 1), y0 = std::max(a.top, b.top - 1);
    int const x1 = std::min(a.left + a.width, b.left + b.width + 1);
    int const y1 = std::min(a.top + a.height, b.top + b.height + 1);
    // The bounds are checked here because the neighbours looked up below can lie outside b's box.
    auto const solid = [](Layer const& l, int x, int y) {
        return x >= l.left && y >= l.top && x < l.left + l.width && y < l.top + l.height &&
               l.alpha[static_cast<std::size_t>(y - l.top) * l.width + (x - l.left)] >= SOLID_ALPHA;
    };
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            if (!solid(a, x, y))
                continue;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    if (solid(b, x + dx, y + dy))
                        return true;
                }
            }
        }
    }
    return false;
}

void HidingMeasure::Measure()
{
    std::vector<Orv2::PixelSight> sights(m_Owner.size());
    for (std::size_t i = 0; i < m_Layers.size(); ++i) {
        Layer const& l = m_Layers[i];
        for (int y = 0; y < l.height; ++y) {
            for (int x = 0; x < l.width; ++x) {
                unsigned char const alpha = l.alpha[static_cast<std::size_t>(y) * l.width + x];
                // Faint pixels are drawn too, since they take part of the colour from what lies
                // beneath; only fully clear ones are skipped.
                if (alpha != 0)
                    sights[static_cast<std::size_t>(y + l.top) * m_Width + x + l.left].DrawOver(
                        static_cast<int>(i), alpha / 255.0f);
            }
        }
    }
    // Owners are settled for the whole screen before any result is counted, as a picture's visible
    // pixels depend on those drawn after it.
    for (std::size_t p = 0; p < sights.size(); ++p)
        m_Owner[p] = sights[p].Seen();
    m_Results.assign(m_Layers.size(), Result{});
    for (std::size_t i = 0; i < m_Layers.size(); ++i) {
        Layer const& l = m_Layers[i];
        Result& result = m_Results[i];
        for (int y = l.top; y < l.top + l.height; ++y) {
            for (int x = l.left; x < l.left + l.width; ++x) {
                if (Alpha(i, x, y) < SOLID_ALPHA)
                    continue;
                ++result.solid;
                result.visible += Owner(x, y) == static_cast<int>(i);
            }
        }
        // A picture without solid pixels gets share 0 instead of a division by zero.
        result.share = result.solid ? static_cast<double>(result.visible) / result.solid : 0.0;
        // Looking only at earlier pictures tests each pair once, and a touch is credited to both
        // sides.
        for (std::size_t j = 0; j < i; ++j) {
            if (Touch(l, m_Layers[j])) {
                ++result.touching;
                ++m_Results[j].touching;
            }
        }
    }
}

HidingMeasure::Figures HidingMeasure::Summarise() const
{
    Figures figures;
    std::vector<double> shares;
    int partly = 0, touching = 0, clutter = 0;
    for (std::size_t i = 0; i < m_Layers.size(); ++i) {
        // Clutter is counted before the role check drops it; foreground pictures enter the figures
        // only through the touches they give findable items.
        clutter += m_Layers[i].role == CLUTTER;
        if (m_Layers[i].role != FINDABLE)
            continue;
        Result const& result = m_Results[i];
        shares.push_back(result.share);
        partly += result.share < PARTLY_HIDDEN_BELOW;
        touching += result.touching >= LEAST_TOUCHED;
    }
    figures.findables = static_cast<int>(shares.size());
    // Without findable items the ratios have no divisor, so they stay 0 even if there is clutter.
    if (shares.empty())
        return figures;
    std::sort(shares.begin(), shares.end());
    std::size_t const middle = shares.size() / 2;
    // An even count takes the mean of the middle two: shares 0.4, 0.6, 0.7 and 0.9 give 0.65.
    figures.medianVisible = shares.size() % 2 ? shares[middle] : (shares[middle - 1] + shares[middle]) / 2;
    double const count = static_cast<double>(shares.size());
    figures.partlyHidden = partly / count;
    figures.touchingEnough = touching / count;
    figures.clutterPerFindable = clutter / count;
    return figures;
}

std::string HidingMeasure::Line(std::string const& location, Figures const& figures)
{
    char text[160];
    // The output is cut to fit the buffer, so a very long location shortens the end of the line.
    std::snprintf(text, sizeof text,
                  "hiding %s: median visible %d %%, under %d %% visible %d %%, touching two or more %d %%, "
                  "clutter per findable %.1f",
                  location.c_str(), Percent(figures.medianVisible), Percent(PARTLY_HIDDEN_BELOW),
                  Percent(figures.partlyHidden), Percent(figures.touchingEnough), figures.clutterPerFindable);
    return text;
}

} // namespace Varnel5Content
