#include "tools/content/ItemPlacer.h"

#include "tools/content/ContentContext.h"

#include <algorithm>
#include <cmath>

namespace Varnel5Content {

namespace {

constexpr int TRIES_PER_STEP = 160;
/// Bounding-box overlap allowed between two items, as a share of the smaller one,
/// loosened step by step when the room fills up.
constexpr double OVERLAP_STEPS[] = {0.06, 0.12, 0.2};
/// What a cover may hide of the item it stands in front of.
constexpr double COVER_MIN_SHARE = 0.2;
constexpr double COVER_MAX_SHARE = 0.5;
/// Pixels count as the item's own where it is at least this opaque.
constexpr int SOLID_ALPHA = 128;

int Overlap(ItemPlacer::Item const& a, ItemPlacer::Item const& b)
{
    int const w = std::min(a.x + a.Width(), b.x + b.Width()) - std::max(a.x, b.x);
    int const h = std::min(a.y + a.Height(), b.y + b.Height()) - std::max(a.y, b.y);
    return w > 0 && h > 0 ? w * h : 0;
}

int Area(ItemPlacer::Item const& item) { return item.Width() * item.Height(); }

bool InsidePlayArea(ItemPlacer::Item const& item)
{
    return item.x >= ItemPlacer::PLAY_LEFT && item.y >= ItemPlacer::PLAY_TOP &&
           item.x + item.Width() <= ItemPlacer::PLAY_RIGHT && item.y + item.Height() <= ItemPlacer::PLAY_BOTTOM;
}

void Unpremultiply(std::uint32_t pixel, double rgb[3])
{
    int const alpha = Picture::Alpha(pixel);
    for (int c = 0; c < 3; ++c) {
        int const value = static_cast<int>((pixel >> (16 - 8 * c)) & 0xFF);
        rgb[c] = alpha ? std::min(255.0, value * 255.0 / alpha) : 0.0;
    }
}

} // namespace

double ItemPlacer::Item::Hardness() const
{
    double const size = std::clamp((std::sqrt(static_cast<double>(visiblePixels)) - 12.0) / 40.0, 0.0, 1.0);
    double const plain = std::clamp(contrast / 0.45, 0.0, 1.0);
    return 0.5 * (1.0 - size) + 0.3 * (1.0 - visibleShare) + 0.2 * (1.0 - plain);
}

ItemPlacer::ItemPlacer(LocationRecipe const& recipe, Rng& rng) : m_Rng(rng)
{
    using Furniture = LocationRecipe::Furniture;
    for (auto const& piece : recipe.furniture) {
        if (piece.kind != Furniture::SHELF && piece.kind != Furniture::TABLE && piece.kind != Furniture::CABINET)
            continue;
        // Items rest on the top edge, sunk a pixel or two so that they don't float.
        m_Zones.push_back({Zone::SURFACE, piece.box.x + 4, piece.box.x + piece.box.width - 4, piece.box.y + 1,
                           piece.box.y + 3, static_cast<double>(piece.box.width)});
    }
    m_Zones.push_back({Zone::WALL, PLAY_LEFT, PLAY_RIGHT, PLAY_TOP + 40, recipe.floorTop - 24, 260.0});
    m_Zones.push_back({Zone::FLOOR, PLAY_LEFT, PLAY_RIGHT, recipe.floorTop + 24, PLAY_BOTTOM, 420.0});
    for (auto const& zone : m_Zones)
        m_TotalWeight += zone.weight;
}

bool ItemPlacer::Fits(Item const& item, double allowedOverlap) const
{
    if (!InsidePlayArea(item))
        return false;
    for (auto const& other : m_Items) {
        if (Overlap(item, other) > allowedOverlap * std::min(Area(item), Area(other)))
            return false;
    }
    return true;
}

bool ItemPlacer::TryAt(Item& item, double allowedOverlap) const
{
    double pick = m_Rng.Range(0, m_TotalWeight);
    Zone const* zone = &m_Zones.back();
    for (auto const& candidate : m_Zones) {
        if (pick < candidate.weight) {
            zone = &candidate;
            break;
        }
        pick -= candidate.weight;
    }
    if (zone->right - zone->left < item.Width())
        return false;
    item.x = m_Rng.Int(zone->left, zone->right - item.Width());
    item.y = m_Rng.Int(zone->bottomLow, zone->bottomHigh) - item.Height();
    item.onWall = zone->kind == Zone::WALL;
    return Fits(item, allowedOverlap);
}

bool ItemPlacer::Place(Item item)
{
    for (double const allowed : OVERLAP_STEPS) {
        for (int attempt = 0; attempt < TRIES_PER_STEP; ++attempt) {
            if (TryAt(item, allowed)) {
                m_Items.push_back(std::move(item));
                return true;
            }
        }
    }
    return false;
}

bool ItemPlacer::PlaceCover(Item cover)
{
    std::vector<std::size_t> targets;
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        // A cover stands on what its item stands on; nothing hangs a plant on the wall.
        if (m_Items[i].type == TYPE_REQUESTED && !m_Items[i].onWall)
            targets.push_back(i);
    }
    for (int attempt = 0; attempt < TRIES_PER_STEP && !targets.empty(); ++attempt) {
        int const pick = m_Rng.Int(0, static_cast<int>(targets.size()) - 1);
        Item const& target = m_Items[targets[static_cast<std::size_t>(pick)]];
        // Stand beside the item on the same footing, reaching over part of it.
        double const side = m_Rng.Unit() < 0.5 ? -1.0 : 1.0;
        double const reach = m_Rng.Range(0.35, 0.75);
        double const centre = target.x + target.Width() / 2.0 + side * reach * (target.Width() + cover.Width()) / 2.0;
        cover.x = static_cast<int>(std::lround(centre - cover.Width() / 2.0));
        cover.y = target.y + target.Height() + m_Rng.Int(0, 6) - cover.Height();
        if (!InsidePlayArea(cover))
            continue;
        bool acceptable = Overlap(cover, target) >= COVER_MIN_SHARE * Area(target);
        for (auto const& other : m_Items) {
            double const hidden = static_cast<double>(Overlap(cover, other)) / Area(other);
            if (hidden > COVER_MAX_SHARE || (other.type == TYPE_COVER && hidden > 0))
                acceptable = false;
        }
        if (acceptable) {
            m_Items.push_back(std::move(cover));
            return true;
        }
    }
    return false;
}

void ItemPlacer::SortForDrawing()
{
    std::stable_sort(m_Items.begin(), m_Items.end(), [](Item const& a, Item const& b) {
        bool const aCover = a.type == TYPE_COVER, bCover = b.type == TYPE_COVER;
        if (aCover != bCover)
            return bCover;
        int const aBottom = a.y + a.Height(), bBottom = b.y + b.Height();
        if (aBottom != bBottom)
            return aBottom < bBottom;
        return a.name < b.name;
    });
}

void ItemPlacer::Measure(Picture const& room)
{
    SortForDrawing();
    int const width = room.Width(), height = room.Height();
    std::vector<int> owner(static_cast<std::size_t>(width) * height, -1);
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        Item const& item = m_Items[i];
        for (int y = 0; y < item.Height(); ++y) {
            for (int x = 0; x < item.Width(); ++x) {
                if (Picture::Alpha(item.picture->At(x, y)) >= SOLID_ALPHA)
                    owner[static_cast<std::size_t>(item.y + y) * width + item.x + x] = static_cast<int>(i);
            }
        }
    }
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        Item& item = m_Items[i];
        int solid = 0, visible = 0;
        double difference = 0;
        for (int y = 0; y < item.Height(); ++y) {
            for (int x = 0; x < item.Width(); ++x) {
                std::uint32_t const pixel = item.picture->At(x, y);
                if (Picture::Alpha(pixel) < SOLID_ALPHA)
                    continue;
                ++solid;
                if (owner[static_cast<std::size_t>(item.y + y) * width + item.x + x] != static_cast<int>(i))
                    continue;
                ++visible;
                double own[3], behind[3];
                Unpremultiply(pixel, own);
                Unpremultiply(room.At(item.x + x, item.y + y), behind);
                double const d = std::sqrt((own[0] - behind[0]) * (own[0] - behind[0]) +
                                           (own[1] - behind[1]) * (own[1] - behind[1]) +
                                           (own[2] - behind[2]) * (own[2] - behind[2]));
                difference += d / (255.0 * std::sqrt(3.0));
            }
        }
        item.visiblePixels = visible;
        item.visibleShare = solid ? static_cast<double>(visible) / solid : 0.0;
        item.contrast = visible ? difference / visible : 0.0;
    }
}

} // namespace Varnel5Content
