#include "tools/content/ItemPlacer.h"

#include "tools/content/ContentContext.h"
#include "tools/content/RoomLight.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Varnel5Content {

namespace {

using Support = RoomLayout::Support;

constexpr double PI = 3.14159265358979323846;
/// Spots tried per item: supports picked, and places along each.
constexpr int SUPPORT_TRIES = 90;
constexpr int SPOT_TRIES = 10;
constexpr int COVER_TRIES = 160;
/// Pixels count as a node's own where it is at least this opaque.
constexpr int SOLID_ALPHA = 128;
/// What a findable item in front takes from the clicks of what lies behind it: the engine
/// hit-tests findable items at an alpha of 0.01.
constexpr int FINDABLE_CLICK_ALPHA = 3;
/// Items leave room for the covers placed after them to hide a little more; in a room
/// that is filling up, a little less room.
constexpr double ITEM_SHARES[] = {0.74, 0.68};
/// What a cover hides of the item it stands in front of.
constexpr double COVER_MIN_SHARE = 0.12;
constexpr double COVER_MAX_SHARE = 0.36;
/// Covers leave this much more than the least every item keeps, for the difference
/// between placing's quick reading of the pictures and the filtered one of the measures.
constexpr double COVER_MARGIN = 0.05;
/// How much more a support of each kind is chosen per pixel of its width.
constexpr double SUPPORT_WEIGHTS[] = {1.0, 1.2, 0.35, 2.2, 1.6};
constexpr double ANGLE_STEP = 2 * PI / 180;

int Block(ItemPlacer::Item const& node) { return node.IsFindable() ? FINDABLE_CLICK_ALPHA : SOLID_ALPHA; }

/// Drawing order: by base, covers after items on the same base, then by name.
bool Before(ItemPlacer::Item const& a, ItemPlacer::Item const& b)
{
    if (a.base != b.base)
        return a.base < b.base;
    if (a.IsFindable() != b.IsFindable())
        return a.IsFindable();
    return a.name < b.name;
}

/// Where screen points land in a node's picture, as the engine maps them: rotation and
/// scale about the picture's centre, the position at its top left corner.
class ToPicture {
public:
    explicit ToPicture(ItemPlacer::Item const& node)
        : m_Cx(node.Width() / 2.0), m_Cy(node.Height() / 2.0), m_X(node.x + m_Cx), m_Y(node.y + m_Cy),
          m_C(std::cos(node.rotation) / node.scale), m_S(std::sin(node.rotation) / node.scale)
    {
    }
    void operator()(double sx, double sy, double& u, double& v) const
    {
        double const dx = sx - m_X, dy = sy - m_Y;
        u = m_Cx + m_C * dx + m_S * dy;
        v = m_Cy - m_S * dx + m_C * dy;
    }

private:
    double m_Cx, m_Cy, m_X, m_Y, m_C, m_S;
};

/// A picture's pixels, read without going through cairo for each one.
class Pixels {
public:
    explicit Pixels(Picture const& picture)
        : m_Data(cairo_image_surface_get_data(picture.Surface())), m_Stride(cairo_image_surface_get_stride(picture.Surface())),
          m_Width(picture.Width()), m_Height(picture.Height())
    {
    }
    std::uint32_t At(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
            return 0;
        return reinterpret_cast<std::uint32_t const*>(m_Data + static_cast<std::ptrdiff_t>(y) * m_Stride)[x];
    }
    /// The premultiplied colour at (u, v), filtered as a texture is: alpha, red, green, blue.
    void Sample(double u, double v, double out[4]) const
    {
        double const fu = u - 0.5, fv = v - 0.5;
        int const x0 = static_cast<int>(std::floor(fu)), y0 = static_cast<int>(std::floor(fv));
        double const tx = fu - x0, ty = fv - y0;
        out[0] = out[1] = out[2] = out[3] = 0;
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                double const weight = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
                std::uint32_t const p = At(x0 + i, y0 + j);
                if (weight <= 0 || p == 0)
                    continue;
                out[0] += weight * ((p >> 24) & 0xFF);
                out[1] += weight * ((p >> 16) & 0xFF);
                out[2] += weight * ((p >> 8) & 0xFF);
                out[3] += weight * (p & 0xFF);
            }
        }
    }

private:
    unsigned char const* m_Data;
    int m_Stride, m_Width, m_Height;
};

void Bounds(ItemPlacer::Item const& node, double& left, double& top, double& right, double& bottom)
{
    double const cx = node.Width() / 2.0, cy = node.Height() / 2.0;
    double const c = std::cos(node.rotation), s = std::sin(node.rotation);
    left = top = 1e9;
    right = bottom = -1e9;
    for (double const u : {0.0, static_cast<double>(node.Width())}) {
        for (double const v : {0.0, static_cast<double>(node.Height())}) {
            double const x = node.x + cx + (c * (u - cx) - s * (v - cy)) * node.scale;
            double const y = node.y + cy + (s * (u - cx) + c * (v - cy)) * node.scale;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
}

/// Placing tries many spots and reads each picture once per spot: the nearest pixel is
/// enough there; the measures read it filtered, as the engine draws it.
ItemPlacer::Mask MakeMask(ItemPlacer::Item const& node, bool filtered = false)
{
    double l, t, r, b;
    Bounds(node, l, t, r, b);
    int const left = static_cast<int>(std::floor(l)) - 1, top = static_cast<int>(std::floor(t)) - 1;
    int const width = static_cast<int>(std::ceil(r)) + 1 - left, height = static_cast<int>(std::ceil(b)) + 1 - top;
    std::vector<unsigned char> alpha(static_cast<std::size_t>(width) * height, 0);
    int minX = width, minY = height, maxX = -1, maxY = -1;
    ToPicture const toPicture(node);
    cairo_surface_flush(node.picture->Surface());
    Pixels const pixels(*node.picture);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            double u, v, px[4];
            toPicture(left + x + 0.5, top + y + 0.5, u, v);
            if (u < -1 || v < -1 || u > node.Width() + 1 || v > node.Height() + 1)
                continue;
            if (filtered)
                pixels.Sample(u, v, px);
            else
                px[0] = pixels.At(static_cast<int>(std::floor(u)), static_cast<int>(std::floor(v))) >> 24;
            auto const a = static_cast<unsigned char>(std::lround(std::min(255.0, px[0])));
            if (a == 0)
                continue;
            alpha[static_cast<std::size_t>(y) * width + x] = a;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    ItemPlacer::Mask mask;
    if (maxX < 0)
        return mask;
    // Cropped to the pixels that show anything.
    mask.left = left + minX;
    mask.top = top + minY;
    mask.width = maxX - minX + 1;
    mask.height = maxY - minY + 1;
    mask.alpha.resize(static_cast<std::size_t>(mask.width) * mask.height);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = 0; x < mask.width; ++x) {
            unsigned char const a = alpha[static_cast<std::size_t>(y + minY) * width + x + minX];
            mask.alpha[static_cast<std::size_t>(y) * mask.width + x] = a;
            if (a < SOLID_ALPHA)
                continue;
            ++mask.solid;
            mask.solidLeft = mask.solid == 1 ? mask.left + x : std::min(mask.solidLeft, mask.left + x);
            mask.solidRight = std::max(mask.solidRight, mask.left + x);
            mask.solidTop = mask.solid == 1 ? mask.top + y : std::min(mask.solidTop, mask.top + y);
            mask.solidBottom = std::max(mask.solidBottom, mask.top + y);
        }
    }
    return mask;
}

void Shift(ItemPlacer::Item& node, int dx, int dy)
{
    node.x += dx;
    node.y += dy;
    ItemPlacer::Mask& m = node.mask;
    m.left += dx;
    m.solidLeft += dx;
    m.solidRight += dx;
    m.top += dy;
    m.solidTop += dy;
    m.solidBottom += dy;
}

bool Intersect(ItemPlacer::Mask const& a, ItemPlacer::Mask const& b, int& x0, int& y0, int& x1, int& y1)
{
    x0 = std::max(a.left, b.left);
    y0 = std::max(a.top, b.top);
    x1 = std::min(a.left + a.width, b.left + b.width);
    y1 = std::min(a.top + a.height, b.top + b.height);
    return x0 < x1 && y0 < y1;
}

/// The solid pixels of `back` that `front` hides.
int Hidden(ItemPlacer::Item const& back, ItemPlacer::Item const& front)
{
    int x0, y0, x1, y1;
    if (!Intersect(back.mask, front.mask, x0, y0, x1, y1))
        return 0;
    int const block = Block(front);
    ItemPlacer::Mask const& b = back.mask;
    ItemPlacer::Mask const& f = front.mask;
    int hidden = 0;
    for (int y = y0; y < y1; ++y) {
        unsigned char const* const backRow = b.alpha.data() + static_cast<std::ptrdiff_t>(y - b.top) * b.width + (x0 - b.left);
        unsigned char const* const frontRow = f.alpha.data() + static_cast<std::ptrdiff_t>(y - f.top) * f.width + (x0 - f.left);
        for (int x = 0; x < x1 - x0; ++x)
            hidden += backRow[x] >= SOLID_ALPHA && frontRow[x] >= block;
    }
    return hidden;
}

int Keep(ItemPlacer::Item const& node, double share)
{
    return std::max(static_cast<int>(std::ceil(share * node.mask.solid)), ItemPlacer::MIN_VISIBLE_PIXELS);
}

bool InsidePlayArea(ItemPlacer::Mask const& m)
{
    return m.left >= ItemPlacer::PLAY_LEFT && m.top >= ItemPlacer::PLAY_TOP &&
           m.left + m.width <= ItemPlacer::PLAY_RIGHT && m.top + m.height <= ItemPlacer::PLAY_BOTTOM;
}

double Distance(double const a[3], double const b[3])
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2])) /
           (255.0 * std::sqrt(3.0));
}

} // namespace

unsigned char ItemPlacer::Mask::At(int x, int y) const
{
    x -= left;
    y -= top;
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    return alpha[static_cast<std::size_t>(y) * width + x];
}

double ItemPlacer::Item::Hardness() const
{
    double const size = std::clamp((std::sqrt(static_cast<double>(visiblePixels)) - 12.0) / 40.0, 0.0, 1.0);
    double const plain = std::clamp(contrast / 0.3, 0.0, 1.0);
    return 0.5 * (1.0 - size) + 0.3 * (1.0 - visibleShare) + 0.2 * (1.0 - plain);
}

ItemPlacer::ItemPlacer(RoomLayout const& layout, Rng& rng)
    : m_Layout(layout), m_Rng(rng), m_Taken(layout.supports.size(), 0)
{
}

bool ItemPlacer::Fits(Item const& item, bool cover) const
{
    Mask const& m = item.mask;
    if (m.solid == 0 || !InsidePlayArea(m))
        return false;
    // Nothing shows over furniture that stands in front of it.
    for (int y = m.solidTop; y <= m.solidBottom; ++y) {
        unsigned short const* const feet = m_Layout.FeetRow(y);
        if (!feet)
            break;
        unsigned char const* const row = m.alpha.data() + static_cast<std::ptrdiff_t>(y - m.top) * m.width;
        for (int x = m.solidLeft; x <= m.solidRight; ++x) {
            if (feet[x] > item.foot + 2 && row[x - m.left] >= SOLID_ALPHA)
                return false;
        }
    }
    int hidden = 0;
    for (auto const& other : m_Items) {
        int x0, y0, x1, y1;
        if (!Intersect(m, other.mask, x0, y0, x1, y1))
            continue;
        // Covers stand clear of each other.
        if (cover && !other.IsFindable())
            return false;
        if (Before(item, other)) {
            hidden += Hidden(item, other);
        } else if (other.IsFindable()) {
            int const lost = Hidden(other, item);
            double const share = cover ? MIN_VISIBLE_SHARE + COVER_MARGIN : m_ItemShare;
            if (lost > 0 && other.mask.solid - other.hidden - lost < Keep(other, share))
                return false;
        }
    }
    return !item.IsFindable() || m.solid - hidden >= Keep(item, m_ItemShare);
}

void ItemPlacer::Accept(Item item)
{
    for (auto& other : m_Items) {
        if (Before(item, other))
            item.hidden += Hidden(item, other);
        else
            other.hidden += Hidden(other, item);
    }
    m_Items.push_back(std::move(item));
}

bool ItemPlacer::TryOn(Item& item, int supportIndex, MaskCache& masks)
{
    Support const& support = m_Layout.supports[static_cast<std::size_t>(supportIndex)];
    bool const hanging = support.kind == Support::HOOK;
    int const base = m_Rng.Int(support.back, support.front);
    double const depth = support.kind == Support::FLOOR ? m_Layout.FloorDepth(base) : support.depth;
    double const longSide =
        item.centimetres > 0 ? RoomLayout::LongSide(item.centimetres, depth) : item.backSize * depth;
    // Most things sit nearly straight; some lie at an angle.
    double const tilt = support.tilt * (m_Rng.Unit() < 0.5 ? 0.35 : 1.0);
    std::pair<int, int> const key(static_cast<int>(std::lround(100 * longSide / std::max(item.Width(), item.Height()))),
                                  static_cast<int>(std::lround(m_Rng.Range(-tilt, tilt) / ANGLE_STEP)));
    item.scale = key.first / 100.0;
    item.rotation = key.second * ANGLE_STEP;
    item.x = item.y = 0;
    auto found = masks.find(key);
    if (found == masks.end())
        found = masks.emplace(key, MakeMask(item)).first;
    item.mask = found->second;
    if (item.mask.solid == 0)
        return false;
    item.support = supportIndex;
    item.hung = hanging;
    item.base = hanging ? support.foot : base;
    item.foot = support.kind == Support::FLOOR ? base : support.foot;
    int const dy = hanging ? base - item.mask.solidTop : base - item.mask.solidBottom;
    int left = support.left, right = support.right;
    if (support.kind == Support::FLOOR) {
        m_Layout.FloorSpan(base, left, right);
        left = std::max(left, support.left);
        right = std::min(right, support.right);
    }
    int const low = left - item.mask.solidLeft, high = right - item.mask.solidRight;
    if (high < low)
        return false;
    Shift(item, 0, dy);
    bool const withinLimit =
        hanging ? item.mask.solidBottom <= support.limit : item.mask.solidTop >= support.limit;
    if (!withinLimit)
        return false;
    for (int spot = 0; spot < SPOT_TRIES; ++spot) {
        int const dx = m_Rng.Int(low, high);
        Shift(item, dx, 0);
        if (Fits(item, false))
            return true;
        Shift(item, -dx, 0);
    }
    return false;
}

bool ItemPlacer::Place(Item item)
{
    std::vector<double> weights;
    double total = 0;
    for (std::size_t i = 0; i < m_Layout.supports.size(); ++i) {
        Support const& support = m_Layout.supports[i];
        bool const allowed = support.kind != Support::HOOK || item.hangs;
        double const width = support.right - support.left;
        // Supports fill up evenly: one already crowded is chosen less.
        double const free = std::max(0.08, 1.0 - m_Taken[i] / std::max(1.0, width));
        double const weight =
            allowed ? SUPPORT_WEIGHTS[support.kind] * width * free * (support.kind == Support::HOOK ? 3.0 : 1.0) : 0.0;
        weights.push_back(weight);
        total += weight;
    }
    MaskCache masks;
    for (double const share : ITEM_SHARES) {
        m_ItemShare = share;
        for (int attempt = 0; attempt < SUPPORT_TRIES && total > 0; ++attempt) {
            double pick = m_Rng.Range(0, total);
            int chosen = 0;
            while (chosen + 1 < static_cast<int>(weights.size()) && pick >= weights[static_cast<std::size_t>(chosen)]) {
                pick -= weights[static_cast<std::size_t>(chosen)];
                ++chosen;
            }
            if (TryOn(item, chosen, masks)) {
                m_Taken[static_cast<std::size_t>(chosen)] += item.mask.solidRight - item.mask.solidLeft + 1;
                Accept(std::move(item));
                m_ItemShare = ITEM_SHARES[0];
                return true;
            }
        }
    }
    m_ItemShare = ITEM_SHARES[0];
    return false;
}

bool ItemPlacer::PlaceCover(Item cover)
{
    std::vector<std::size_t> targets;
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        Item const& item = m_Items[i];
        Support::eKind const kind = m_Layout.supports[static_cast<std::size_t>(std::max(0, item.support))].kind;
        // A cover stands on what its item stands on.
        if (item.IsFindable() && item.support >= 0 && !item.hung && kind != Support::INSIDE)
            targets.push_back(i);
    }
    cover.rotation = m_Rng.Range(-0.08, 0.08);
    // The cover's picture at each scale it is tried at, by hundredths.
    std::map<int, Mask> masks;
    for (int attempt = 0; attempt < COVER_TRIES && !targets.empty(); ++attempt) {
        std::size_t const t = targets[static_cast<std::size_t>(m_Rng.Int(0, static_cast<int>(targets.size()) - 1))];
        Item const& target = m_Items[t];
        Support const& support = m_Layout.supports[static_cast<std::size_t>(target.support)];
        int const base = target.base + m_Rng.Int(1, 4);
        double const depth = support.kind == Support::FLOOR ? m_Layout.FloorDepth(base) : support.depth;
        double const scale = RoomLayout::LongSide(cover.centimetres, depth) / std::max(cover.Width(), cover.Height());
        int const key = static_cast<int>(std::lround(scale * 100));
        cover.scale = key / 100.0;
        cover.x = cover.y = 0;
        auto found = masks.find(key);
        if (found == masks.end())
            found = masks.emplace(key, MakeMask(cover)).first;
        cover.mask = found->second;
        if (cover.mask.solid == 0)
            continue;
        cover.support = target.support;
        cover.base = base;
        cover.foot = target.foot;
        // Beside the item on the same footing, reaching over part of it.
        double const side = m_Rng.Unit() < 0.5 ? -1.0 : 1.0;
        double const reach = m_Rng.Range(0.45, 0.9);
        double const targetCentre = (target.mask.solidLeft + target.mask.solidRight) / 2.0;
        double const coverHalf = (cover.mask.solidRight - cover.mask.solidLeft) / 2.0;
        double const halfTarget = (target.mask.solidRight - target.mask.solidLeft) / 2.0;
        double const centre = targetCentre + side * reach * (halfTarget + coverHalf);
        int const dx = static_cast<int>(std::lround(centre - (cover.mask.solidLeft + cover.mask.solidRight) / 2.0));
        int const dy = base - cover.mask.solidBottom;
        Shift(cover, dx, dy);
        if (cover.mask.solidTop < support.limit || !Fits(cover, true))
            continue;
        double const hidden = static_cast<double>(Hidden(target, cover)) / target.mask.solid;
        if (hidden < COVER_MIN_SHARE || hidden > COVER_MAX_SHARE)
            continue;
        Accept(std::move(cover));
        return true;
    }
    return false;
}

void ItemPlacer::AddPieces(std::vector<std::string> const& names, std::vector<Picture const*> const& pictures)
{
    for (std::size_t i = 0; i < m_Layout.pieces.size() && i < names.size() && i < pictures.size(); ++i) {
        RoomLayout::Piece const& piece = m_Layout.pieces[i];
        Item node;
        node.name = names[i];
        node.picture = pictures[i];
        node.type = TYPE_COVER;
        node.x = piece.x;
        node.y = piece.y;
        node.base = piece.base;
        node.foot = piece.base;
        node.mask = MakeMask(node);
        Accept(std::move(node));
    }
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

Picture ItemPlacer::Compose(Picture const& room) const
{
    Picture scene(room.Width(), room.Height());
    cairo_t* const cr = cairo_create(scene.Surface());
    cairo_set_source_surface(cr, room.Surface(), 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(scene.Surface());
    unsigned char* const data = cairo_image_surface_get_data(scene.Surface());
    int const stride = cairo_image_surface_get_stride(scene.Surface());
    std::vector<Item const*> order;
    for (auto const& item : m_Items)
        order.push_back(&item);
    std::stable_sort(order.begin(), order.end(), [](Item const* a, Item const* b) { return Before(*a, *b); });
    for (Item const* node : order) {
        ToPicture const toPicture(*node);
        Pixels const pixels(*node->picture);
        double const tint[3] = {((node->colour >> 16) & 0xFF) / 255.0, ((node->colour >> 8) & 0xFF) / 255.0,
                                (node->colour & 0xFF) / 255.0};
        Mask const& m = node->mask;
        for (int y = std::max(0, m.top); y < std::min(scene.Height(), m.top + m.height); ++y) {
            auto* const row = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
            for (int x = std::max(0, m.left); x < std::min(scene.Width(), m.left + m.width); ++x) {
                if (m.At(x, y) == 0)
                    continue;
                double u, v, px[4];
                toPicture(x + 0.5, y + 0.5, u, v);
                pixels.Sample(u, v, px);
                double const a = px[0] / 255.0;
                std::uint32_t const under = row[x];
                auto const over = [&](int shift, double value) {
                    double const below = (under >> shift) & 0xFF;
                    return static_cast<std::uint32_t>(std::clamp(value + below * (1 - a), 0.0, 255.0) + 0.5) << shift;
                };
                row[x] = 0xFF000000u | over(16, px[1] * tint[0]) | over(8, px[2] * tint[1]) | over(0, px[3] * tint[2]);
            }
        }
    }
    cairo_surface_mark_dirty(scene.Surface());
    return scene;
}

Picture ItemPlacer::Measure(Picture const& room)
{
    std::stable_sort(m_Items.begin(), m_Items.end(), Before);
    for (auto& item : m_Items)
        item.mask = MakeMask(item, true);
    int const width = room.Width(), height = room.Height();
    std::vector<int> owner(static_cast<std::size_t>(width) * height, -1);
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        Mask const& m = m_Items[i].mask;
        int const block = Block(m_Items[i]);
        for (int y = std::max(0, m.top); y < std::min(height, m.top + m.height); ++y) {
            for (int x = std::max(0, m.left); x < std::min(width, m.left + m.width); ++x) {
                if (m.At(x, y) >= block)
                    owner[static_cast<std::size_t>(y) * width + x] = static_cast<int>(i);
            }
        }
    }
    Picture scene = Compose(room);
    Pixels const pixels(scene);
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        Item& item = m_Items[i];
        Mask const& m = item.mask;
        // The item's own pixels that show, over its box and a border of two.
        int const left = m.left - 2, top = m.top - 2, w = m.width + 4, h = m.height + 4;
        std::vector<char> shown(static_cast<std::size_t>(w) * h, 0);
        int visible = 0;
        for (int y = std::max(0, m.top); y < std::min(height, m.top + m.height); ++y) {
            for (int x = std::max(0, m.left); x < std::min(width, m.left + m.width); ++x) {
                if (m.At(x, y) >= SOLID_ALPHA && owner[static_cast<std::size_t>(y) * width + x] == static_cast<int>(i)) {
                    shown[static_cast<std::size_t>(y - top) * w + x - left] = 1;
                    ++visible;
                }
            }
        }
        auto const mine = [&](int x, int y) { return shown[static_cast<std::size_t>(y - top) * w + x - left] != 0; };
        int edges = 0;
        double difference = 0;
        for (int y = top + 2; y < top + h - 2; ++y) {
            for (int x = left + 2; x < left + w - 2; ++x) {
                if (!mine(x, y) || (mine(x - 1, y) && mine(x + 1, y) && mine(x, y - 1) && mine(x, y + 1)))
                    continue;
                // An edge pixel against the mean of what lies around it.
                double around[3] = {0, 0, 0};
                int count = 0;
                for (int ny = y - 2; ny <= y + 2; ++ny) {
                    for (int nx = x - 2; nx <= x + 2; ++nx) {
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height || mine(nx, ny))
                            continue;
                        std::uint32_t const p = pixels.At(nx, ny);
                        around[0] += (p >> 16) & 0xFF;
                        around[1] += (p >> 8) & 0xFF;
                        around[2] += p & 0xFF;
                        ++count;
                    }
                }
                if (count == 0)
                    continue;
                std::uint32_t const p = pixels.At(x, y);
                double const own[3] = {static_cast<double>((p >> 16) & 0xFF), static_cast<double>((p >> 8) & 0xFF),
                                       static_cast<double>(p & 0xFF)};
                for (double& c : around)
                    c /= count;
                difference += Distance(own, around);
                ++edges;
            }
        }
        item.visiblePixels = visible;
        item.visibleShare = m.solid ? static_cast<double>(visible) / m.solid : 0.0;
        item.contrast = edges ? difference / edges : 0.0;
    }
    return scene;
}

} // namespace Varnel5Content
