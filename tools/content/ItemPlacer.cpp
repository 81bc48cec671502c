#include "tools/content/ItemPlacer.h"

#include "tools/content/ContentContext.h"
#include "tools/content/HidingMeasure.h"
#include "tools/content/RoomLight.h"

#include "engine/graphics/PixelSight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>

namespace Varnel5Content {

namespace {

using Support = RoomLayout::Support;

constexpr double PI = 3.14159265358979323846;
/// Spots tried per picture, more for a findable item, which must find one; and how many of
/// those that fit are compared, fewer for clutter.
constexpr int SPOT_TRIES = 120;
constexpr int FINDABLE_SPOT_TRIES = 2000;
constexpr int SUPPORT_SPOT_TRIES = 40;
constexpr int FITTING_SPOTS = 4;
constexpr int FITTING_CLUTTER_SPOTS = 3;
constexpr int SOLID_ALPHA = HidingMeasure::SOLID_ALPHA;
/// The share of spots tried beside a picture already placed rather than anywhere; and how
/// far nearer or further back than that picture a spot beside it may rest, on the floor and
/// on furniture.
constexpr double BESIDE_SHARE = 0.8;
constexpr int FLOOR_LINE_SPREAD = 18;
constexpr int LINE_SPREAD = 6;
/// What each findable item is meant to keep in view, drawn between these shares: most are
/// partly hidden, some hardly at all; and how much less it may keep. Clutter is meant to
/// keep this much, and keeps at least the least, so that it shows what it is.
constexpr double AIM_LOWEST = 0.4;
constexpr double AIM_HIGHEST = 0.86;
constexpr double AIM_SLACK = 0.12;
constexpr double CLUTTER_AIM = 0.75;
constexpr double CLUTTER_KEEP = 0.3;
/// Own pixels of one picture on or next to another's for the two to touch while placing: a
/// margin for the filtered reading of the measures.
constexpr int TOUCH_PIXELS = 12;
/// Findable items whose lowest points lie this close on the screen, and their centres this
/// close across, look as if they stood side by side: their depths in the room differ by at
/// most this ratio, so that neither looks the wrong size beside the other.
constexpr double LEVEL_SPREAD = 14;
constexpr double LEVEL_ACROSS = 160;
constexpr double MOST_DEPTH_RATIO_AT_ONE_LEVEL = 1.02;
/// How a spot is judged: what it hides of findable items that show more than they are
/// meant to, against what it hides past that and of clutter, per share of each picture;
/// and what touching counts for, most where a findable item touches too few pictures.
constexpr double HIDING_WORTH = 4.0;
constexpr double HIDING_PAST_AIM_COST = 10.0;
constexpr double CLUTTER_HIDING_COST = 1.0;
constexpr double NEEDED_TOUCH_WORTH = 1.0;
constexpr double TOUCH_WORTH = 0.15;
/// How much more a support of each kind is chosen per pixel of its width.
constexpr double SUPPORT_WEIGHTS[] = {1.0, 1.2, 0.35, 2.2, 1.6};
constexpr double ANGLE_STEP = 2 * PI / 180;
/// A thing's tilt, as a share of the most its support allows: straight, askew, at an angle.
constexpr double TILTS[] = {0.0, 0.35, 1.0};
constexpr double DEPTH_STEP = 0.05;
/// How often a picture takes a tilt it has already been tried at, at the same size.
constexpr double TILT_REUSE = 0.7;

/// Whether a picture drawn at the alpha `front` over a pixel of another at the alpha `back`
/// is the one a player sees there (Orv2::PixelSight), for every pair of bytes: what the
/// measures decide per pixel, read pair by pair while placing.
class FrontSeen {
public:
    FrontSeen()
    {
        for (int back = 0; back < 256; ++back) {
            for (int front = 0; front < 256; ++front) {
                Orv2::PixelSight sight;
                sight.DrawOver(0, back / 255.0f);
                sight.DrawOver(1, front / 255.0f);
                m_Seen[back][front] = static_cast<unsigned char>(sight.Seen() == 1);
            }
        }
    }
    unsigned char const* Over(unsigned char back) const { return m_Seen[back]; }

private:
    unsigned char m_Seen[256][256];
};

FrontSeen const& Sight()
{
    static FrontSeen const table;
    return table;
}

} // namespace

bool ItemPlacer::Before(Item const& a, Item const& b)
{
    if (a.base != b.base)
        return a.base < b.base;
    if (a.IsFindable() != b.IsFindable())
        return a.IsFindable();
    return a.name < b.name;
}

namespace {

/// The point a picture turns and scales about: its centre, as the engine's anchor points
/// place it, rounded down to whole pixels.
double PivotX(ItemPlacer::Item const& node) { return std::floor(node.Width() / 2.0); }
double PivotY(ItemPlacer::Item const& node) { return std::floor(node.Height() / 2.0); }

/// Where screen points land in a node's picture, as the engine maps them: rotation and
/// scale about the picture's centre, the position at its top left corner.
class ToPicture {
public:
    explicit ToPicture(ItemPlacer::Item const& node)
        : m_Cx(PivotX(node)), m_Cy(PivotY(node)), m_X(node.x + m_Cx), m_Y(node.y + m_Cy),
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
    double const cx = PivotX(node), cy = PivotY(node);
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

/// The mask of the alpha over a box, cropped to the pixels that show anything: those
/// between (minX, minY) and (maxX, maxY) of the box at (left, top).
ItemPlacer::Mask Cropped(std::vector<unsigned char> const& alpha, int left, int top, int width, int minX, int minY,
                         int maxX, int maxY)
{
    ItemPlacer::Mask mask;
    if (maxX < 0)
        return mask;
    mask.left = left + minX;
    mask.top = top + minY;
    mask.width = maxX - minX + 1;
    mask.height = maxY - minY + 1;
    mask.alpha.resize(static_cast<std::size_t>(mask.width) * mask.height);
    for (int y = 0; y < mask.height; ++y) {
        unsigned char const* const row = alpha.data() + static_cast<std::ptrdiff_t>(y + minY) * width + minX;
        std::copy_n(row, mask.width, mask.alpha.begin() + static_cast<std::ptrdiff_t>(y) * mask.width);
        int solid = 0;
        for (int x = 0; x < mask.width; ++x)
            solid += static_cast<int>(row[x] >= SOLID_ALPHA);
        if (solid == 0)
            continue;
        int first = 0, last = mask.width - 1;
        while (row[first] < SOLID_ALPHA)
            ++first;
        while (row[last] < SOLID_ALPHA)
            --last;
        mask.solidLeft = mask.solid == 0 ? mask.left + first : std::min(mask.solidLeft, mask.left + first);
        mask.solidTop = mask.solid == 0 ? mask.top + y : std::min(mask.solidTop, mask.top + y);
        mask.solidRight = std::max(mask.solidRight, mask.left + last);
        mask.solidBottom = std::max(mask.solidBottom, mask.top + y);
        mask.solid += solid;
    }
    return mask;
}

/// The box, with a border of one, that the node's picture lands in.
void PictureBox(ItemPlacer::Item const& node, int& left, int& top, int& width, int& height)
{
    double l, t, r, b;
    Bounds(node, l, t, r, b);
    left = static_cast<int>(std::floor(l)) - 1;
    top = static_cast<int>(std::floor(t)) - 1;
    width = static_cast<int>(std::ceil(r)) + 1 - left;
    height = static_cast<int>(std::ceil(b)) + 1 - top;
}

/// Narrows [first, last] to the steps x, a step wider each way, at which start + x * step
/// may lie in [0, size).
bool Within(double start, double step, double size, int& first, int& last)
{
    if (step == 0)
        return start >= 0 && start < size;
    double const a = -start / step, b = (size - start) / step;
    double const low = std::min(a, b) - 1, high = std::max(a, b) + 1;
    if (high < first || low > last)
        return false;
    if (low > first)
        first = static_cast<int>(std::floor(low));
    if (high < last)
        last = static_cast<int>(std::ceil(high));
    return first <= last;
}

} // namespace

ItemPlacer::Mask ItemPlacer::MakeMask(Item const& node)
{
    int left, top, width, height;
    PictureBox(node, left, top, width, height);
    std::vector<unsigned char> alpha(static_cast<std::size_t>(width) * height, 0);
    int minX = width, minY = height, maxX = -1, maxY = -1;
    ToPicture const toPicture(node);
    cairo_surface_flush(node.picture->Surface());
    unsigned char const* const data = cairo_image_surface_get_data(node.picture->Surface());
    int const stride = cairo_image_surface_get_stride(node.picture->Surface());
    double const w = node.Width(), h = node.Height();
    for (int y = 0; y < height; ++y) {
        // Along a row the picture's point moves by one step per pixel: only the stretch of
        // the row, a pixel wider, where it lies within the picture is read.
        double u0, v0, u1, v1;
        toPicture(left + 0.5, top + y + 0.5, u0, v0);
        toPicture(left + 1.5, top + y + 0.5, u1, v1);
        double const du = u1 - u0, dv = v1 - v0;
        int first = 0, last = width - 1;
        if (!Within(u0, du, w, first, last) || !Within(v0, dv, h, first, last))
            continue;
        unsigned char* const out = alpha.data() + static_cast<std::ptrdiff_t>(y) * width;
        int rowFirst = -1, rowLast = -1;
        for (int x = first; x <= last; ++x) {
            double const u = u0 + x * du, v = v0 + x * dv;
            if (u < 0 || v < 0 || u >= w || v >= h)
                continue;
            auto const a =
                data[static_cast<std::ptrdiff_t>(static_cast<int>(v)) * stride + static_cast<int>(u) * 4 + 3];
            if (a == 0)
                continue;
            out[x] = a;
            if (rowFirst < 0)
                rowFirst = x;
            rowLast = x;
        }
        if (rowFirst >= 0) {
            minX = std::min(minX, rowFirst);
            maxX = std::max(maxX, rowLast);
            minY = std::min(minY, y);
            maxY = y;
        }
    }
    return Cropped(alpha, left, top, width, minX, minY, maxX, maxY);
}

ItemPlacer::Mask ItemPlacer::Draw(Item const& node, Picture& scene)
{
    int left, top, width, height;
    PictureBox(node, left, top, width, height);
    std::vector<unsigned char> alpha(static_cast<std::size_t>(width) * height, 0);
    int minX = width, minY = height, maxX = -1, maxY = -1;
    ToPicture const toPicture(node);
    cairo_surface_flush(node.picture->Surface());
    Pixels const pixels(*node.picture);
    double const w = node.Width(), h = node.Height();
    double const tint[3] = {((node.colour >> 16) & 0xFF) / 255.0, ((node.colour >> 8) & 0xFF) / 255.0,
                            (node.colour & 0xFF) / 255.0};
    unsigned char* const data = cairo_image_surface_get_data(scene.Surface());
    int const stride = cairo_image_surface_get_stride(scene.Surface());
    for (int y = 0; y < height; ++y) {
        int const sy = top + y;
        auto* const row = sy >= 0 && sy < scene.Height()
                              ? reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(sy) * stride)
                              : nullptr;
        for (int x = 0; x < width; ++x) {
            double u, v, px[4];
            toPicture(left + x + 0.5, sy + 0.5, u, v);
            // The engine fills the pixels whose centres its picture's quad covers.
            if (u < 0 || v < 0 || u >= w || v >= h)
                continue;
            pixels.Sample(u, v, px);
            auto const a = static_cast<unsigned char>(std::lround(std::min(255.0, px[0])));
            if (a == 0)
                continue;
            alpha[static_cast<std::size_t>(y) * width + x] = a;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            int const sx = left + x;
            if (!row || sx < 0 || sx >= scene.Width())
                continue;
            // Tinted and blended over what lies below, as the engine draws it.
            double const share = px[0] / 255.0;
            std::uint32_t const under = row[sx];
            auto const over = [&](int shift, double value) {
                double const below = (under >> shift) & 0xFF;
                return static_cast<std::uint32_t>(std::clamp(value + below * (1 - share), 0.0, 255.0) + 0.5) << shift;
            };
            row[sx] = 0xFF000000u | over(16, px[1] * tint[0]) | over(8, px[2] * tint[1]) | over(0, px[3] * tint[2]);
        }
    }
    return Cropped(alpha, left, top, width, minX, minY, maxX, maxY);
}

namespace {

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

/// Whether the boxes of two masks lie within a pixel of each other.
bool Near(ItemPlacer::Mask const& a, ItemPlacer::Mask const& b)
{
    return a.left <= b.left + b.width && b.left <= a.left + a.width && a.top <= b.top + b.height &&
           b.top <= a.top + a.height;
}

/// Calls visit(backPixel, frontPixel, count) for each row of pixels where the masks of
/// `back` and `front` meet: placing tries so many spots that these rows are read whole,
/// without a branch per pixel.
template <class Visit>
void Overlap(ItemPlacer::Mask const& back, ItemPlacer::Mask const& front, Visit const& visit)
{
    int x0, y0, x1, y1;
    if (!Intersect(back, front, x0, y0, x1, y1))
        return;
    for (int y = y0; y < y1; ++y) {
        std::size_t const backRow = static_cast<std::size_t>(y - back.top) * back.width + (x0 - back.left);
        std::size_t const frontRow = static_cast<std::size_t>(y - front.top) * front.width + (x0 - front.left);
        visit(backRow, frontRow, x1 - x0);
    }
}

/// The solid pixels of `back`, not yet hidden, that `front` hides.
int Lost(ItemPlacer::Item const& back, ItemPlacer::Item const& front)
{
    FrontSeen const& sight = Sight();
    int lost = 0;
    Overlap(back.mask, front.mask, [&](std::size_t b, std::size_t f, int count) {
        unsigned char const* const solid = back.mask.alpha.data() + b;
        unsigned char const* const covered = back.covered.data() + b;
        unsigned char const* const over = front.mask.alpha.data() + f;
        for (int x = 0; x < count; ++x)
            lost += static_cast<int>(solid[x] >= SOLID_ALPHA) & static_cast<int>(covered[x] == 0) &
                    static_cast<int>(sight.Over(solid[x])[over[x]]);
    });
    return lost;
}

/// Marks in `covered` (over the mask of `back`) what `front` hides of it.
void Cover(std::vector<unsigned char>& covered, ItemPlacer::Item const& back, ItemPlacer::Item const& front)
{
    FrontSeen const& sight = Sight();
    Overlap(back.mask, front.mask, [&](std::size_t b, std::size_t f, int count) {
        unsigned char* const hidden = covered.data() + b;
        unsigned char const* const under = back.mask.alpha.data() + b;
        unsigned char const* const over = front.mask.alpha.data() + f;
        for (int x = 0; x < count; ++x)
            hidden[x] |= sight.Over(under[x])[over[x]];
    });
}

int CountHidden(ItemPlacer::Mask const& m, std::vector<unsigned char> const& covered)
{
    int hidden = 0;
    for (std::size_t i = 0; i < covered.size(); ++i)
        hidden += static_cast<int>(covered[i] != 0) & static_cast<int>(m.alpha[i] >= SOLID_ALPHA);
    return hidden;
}

/// The mask's solid pixels grown by one pixel every way, over its box grown by one.
std::vector<unsigned char> Reach(ItemPlacer::Mask const& m)
{
    int const w = m.width + 2, h = m.height + 2;
    std::vector<unsigned char> reach(static_cast<std::size_t>(w) * h, 0);
    for (int y = 0; y < m.height; ++y) {
        for (int x = 0; x < m.width; ++x) {
            if (m.alpha[static_cast<std::size_t>(y) * m.width + x] < SOLID_ALPHA)
                continue;
            for (int dy = 0; dy < 3; ++dy)
                std::fill_n(reach.begin() + static_cast<std::ptrdiff_t>(y + dy) * w + x, 3, 1);
        }
    }
    return reach;
}

bool Touches(ItemPlacer::Item const& item, ItemPlacer::Item const& other)
{
    ItemPlacer::Mask reach;
    reach.left = other.mask.left - 1;
    reach.top = other.mask.top - 1;
    reach.width = other.mask.width + 2;
    reach.height = other.mask.height + 2;
    int touching = 0;
    Overlap(item.mask, reach, [&](std::size_t i, std::size_t r, int count) {
        unsigned char const* const solid = item.mask.alpha.data() + i;
        unsigned char const* const near = other.reach.data() + r;
        for (int x = 0; x < count; ++x)
            touching += static_cast<int>(solid[x] >= SOLID_ALPHA) & static_cast<int>(near[x] != 0);
    });
    return touching >= TOUCH_PIXELS;
}

bool InsidePlayArea(ItemPlacer::Mask const& m)
{
    return m.left >= ItemPlacer::PLAY_LEFT && m.top >= ItemPlacer::PLAY_TOP &&
           m.left + m.width <= ItemPlacer::PLAY_RIGHT && m.top + m.height <= ItemPlacer::PLAY_BOTTOM;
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

ItemPlacer::ItemPlacer(RoomLayout const& layout, Rng& rng)
    : m_Layout(layout), m_Rng(rng), m_Taken(layout.supports.size(), 0)
{
}

int ItemPlacer::Keep(Item const& item) const
{
    if (item.IsFindable()) {
        double const share = std::max(MIN_VISIBLE_SHARE, item.aim - AIM_SLACK);
        return std::max(static_cast<int>(std::ceil(share * item.mask.solid)), MIN_VISIBLE_PIXELS);
    }
    return item.IsClutter() ? static_cast<int>(std::ceil(CLUTTER_KEEP * item.mask.solid)) : 0;
}

bool ItemPlacer::Fits(Item const& item) const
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
        int const front = item.foot + 2;
        int over = 0;
        for (int x = m.solidLeft; x <= m.solidRight; ++x)
            over |= static_cast<int>(feet[x] > front) & static_cast<int>(row[x - m.left] >= SOLID_ALPHA);
        if (over)
            return false;
    }
    return true;
}

ItemPlacer::Spot ItemPlacer::Judge(Item const& item, int leastTouches) const
{
    Spot spot;
    if (!Fits(item))
        return spot;
    // What hiding `lost` more pixels of a picture that already hides `hidden` is worth.
    auto const worth = [](Item const& picture, int hidden, int lost) {
        double const solid = picture.mask.solid;
        if (!picture.IsFindable())
            return picture.IsClutter() ? -CLUTTER_HIDING_COST * lost / solid : 0.0;
        double const wanted = std::max(0.0, solid - hidden - picture.aim * solid);
        double const useful = std::min(static_cast<double>(lost), wanted);
        return (HIDING_WORTH * useful - HIDING_PAST_AIM_COST * (lost - useful)) / solid;
    };
    if (ClashesInSize(item))
        return spot;
    // What the spot hides first, which rules most spots out; what hides it and what it
    // touches only for the spots left.
    std::vector<Item const*>& near = m_Near;
    near.clear();
    double hiding = 0;
    for (auto const& other : m_Items) {
        if (!Near(item.mask, other.mask))
            continue;
        near.push_back(&other);
        if (Before(item, other))
            continue;
        int const lost = Lost(other, item);
        if (lost == 0)
            continue;
        if (other.mask.solid - other.hidden - lost < Keep(other))
            return spot;
        hiding += worth(other, other.hidden, lost);
    }
    std::vector<unsigned char>& covered = m_Covered;
    covered.assign(item.mask.alpha.size(), 0);
    for (Item const* other : near) {
        if (Before(item, *other))
            Cover(covered, item, *other);
    }
    int const hidden = CountHidden(item.mask, covered);
    if (item.mask.solid - hidden < Keep(item))
        return spot;
    int touches = 0;
    for (Item const* other : near) {
        if (!Touches(item, *other))
            continue;
        ++touches;
        if (other->IsFindable() && other->touching < HidingMeasure::LEAST_TOUCHED)
            spot.score += NEEDED_TOUCH_WORTH;
    }
    if (touches < leastTouches)
        return spot;
    spot.score += hiding + worth(item, 0, hidden) + TOUCH_WORTH * touches;
    if (item.IsFindable())
        spot.score += NEEDED_TOUCH_WORTH * std::min(touches, HidingMeasure::LEAST_TOUCHED);
    spot.fits = true;
    return spot;
}

bool ItemPlacer::ClashesInSize(Item const& item) const
{
    if (!item.IsFindable())
        return false;
    double left, top, right, bottom;
    Bounds(item, left, top, right, bottom);
    double const centre = (left + right) / 2;
    for (auto const& other : m_Items) {
        if (other.IsFindable() && std::abs(other.bottom - bottom) <= LEVEL_SPREAD &&
            std::abs(other.centre - centre) <= LEVEL_ACROSS &&
            std::max(item.depth, other.depth) > MOST_DEPTH_RATIO_AT_ONE_LEVEL * std::min(item.depth, other.depth))
            return true;
    }
    return false;
}

void ItemPlacer::Accept(Item item)
{
    double left, top, right;
    Bounds(item, left, top, right, item.bottom);
    item.centre = (left + right) / 2;
    Mask const& m = item.mask;
    item.covered.assign(m.alpha.size(), 0);
    item.reach = Reach(m);
    item.touching = 0;
    for (auto& other : m_Items) {
        if (!Near(m, other.mask))
            continue;
        if (Touches(item, other)) {
            ++item.touching;
            ++other.touching;
        }
        if (Before(item, other)) {
            Cover(item.covered, item, other);
        } else {
            Cover(other.covered, other, item);
            other.hidden = CountHidden(other.mask, other.covered);
        }
    }
    item.hidden = CountHidden(m, item.covered);
    m_Items.push_back(std::move(item));
}

int ItemPlacer::PickSupport(Item const& item, std::vector<char> const& barred)
{
    std::vector<double> weights;
    double total = 0;
    for (std::size_t i = 0; i < m_Layout.supports.size(); ++i) {
        Support const& support = m_Layout.supports[i];
        bool const allowed = !barred[i] && (support.kind != Support::HOOK || item.hangs);
        double const width = support.right - support.left;
        // Supports fill up evenly: one already crowded is chosen less.
        double const free = std::max(0.08, 1.0 - m_Taken[i] / std::max(1.0, width));
        double const weight =
            allowed ? SUPPORT_WEIGHTS[support.kind] * width * free * (support.kind == Support::HOOK ? 3.0 : 1.0) : 0.0;
        weights.push_back(weight);
        total += weight;
    }
    if (total <= 0)
        return -1;
    double pick = m_Rng.Range(0, total);
    int chosen = 0;
    while (chosen + 1 < static_cast<int>(weights.size()) && pick >= weights[static_cast<std::size_t>(chosen)]) {
        pick -= weights[static_cast<std::size_t>(chosen)];
        ++chosen;
    }
    return chosen;
}

bool ItemPlacer::OnSupport(Item& item, int supportIndex, int line, MaskCache& masks, int& low, int& high)
{
    Support const& support = m_Layout.supports[static_cast<std::size_t>(supportIndex)];
    bool const hanging = support.kind == Support::HOOK;
    // Steps of depth, a few tilts for each picture: placing tries many spots, but few
    // different sizes and angles.
    double const exact = support.kind == Support::FLOOR ? m_Layout.FloorDepth(line) : support.depth;
    double const depth = std::round(exact / DEPTH_STEP) * DEPTH_STEP;
    double const longSide =
        item.centimetres > 0 ? RoomLayout::LongSide(item.centimetres, depth) : item.backSize * depth;
    // Things sit straight, a little askew or at an angle.
    int const tilt = m_Rng.Int(-2, 2);
    double const angle = (tilt < 0 ? -1 : 1) * support.tilt * TILTS[std::abs(tilt)];
    std::pair<int, int> const key(static_cast<int>(std::lround(100 * longSide / std::max(item.Width(), item.Height()))),
                                  static_cast<int>(std::lround(angle / ANGLE_STEP)));
    item.scale = key.first / 100.0;
    item.rotation = key.second * ANGLE_STEP;
    item.depth = depth;
    item.x = item.y = 0;
    auto found = masks.find(key);
    if (found == masks.end()) {
        // Mostly at a tilt it has already been tried at, at this size.
        auto const first = masks.lower_bound({key.first, std::numeric_limits<int>::min()});
        auto const last = masks.lower_bound({key.first + 1, std::numeric_limits<int>::min()});
        int const tried = static_cast<int>(std::distance(first, last));
        if (tried > 0 && m_Rng.Unit() < TILT_REUSE)
            found = std::next(first, m_Rng.Int(0, tried - 1));
        else
            found = masks.emplace(key, MakeMask(item)).first;
        item.rotation = found->first.second * ANGLE_STEP;
    }
    item.mask = found->second;
    if (item.mask.solid == 0)
        return false;
    item.support = supportIndex;
    item.hung = hanging;
    item.line = line;
    item.base = hanging ? support.foot : line;
    item.foot = support.kind == Support::FLOOR ? line : support.foot;
    int left = support.left, right = support.right;
    if (support.kind == Support::FLOOR) {
        m_Layout.FloorSpan(line, left, right);
        left = std::max(left, support.left);
        right = std::min(right, support.right);
    }
    low = left - item.mask.solidLeft;
    high = right - item.mask.solidRight;
    Shift(item, 0, hanging ? line - item.mask.solidTop : line - item.mask.solidBottom);
    bool const withinLimit = hanging ? item.mask.solidBottom <= support.limit : item.mask.solidTop >= support.limit;
    return withinLimit && low <= high;
}

bool ItemPlacer::Beside(Item& item, Item const& neighbour, MaskCache& masks)
{
    Support const& support = m_Layout.supports[static_cast<std::size_t>(neighbour.support)];
    if (support.kind == Support::HOOK && !item.hangs)
        return false;
    int const spread = support.kind == Support::FLOOR ? FLOOR_LINE_SPREAD : LINE_SPREAD;
    int const line = std::clamp(neighbour.line + m_Rng.Int(-spread, spread), support.back, support.front);
    int low = 0, high = 0;
    if (!OnSupport(item, neighbour.support, line, masks, low, high))
        return false;
    // Reaching over part of it, or tucked partly behind it.
    double const side = m_Rng.Unit() < 0.5 ? -1.0 : 1.0;
    double const reach = m_Rng.Range(0.3, 0.95);
    Mask const& n = neighbour.mask;
    Mask const& m = item.mask;
    double const centre = (n.solidLeft + n.solidRight) / 2.0 +
                          side * reach * ((n.solidRight - n.solidLeft) + (m.solidRight - m.solidLeft)) / 2.0;
    int const dx = static_cast<int>(std::lround(centre - (m.solidLeft + m.solidRight) / 2.0));
    if (dx < low || dx > high)
        return false;
    Shift(item, dx, 0);
    return true;
}

bool ItemPlacer::Place(Item item, std::string const& beside)
{
    if (item.aim >= 1)
        item.aim = item.IsFindable() ? m_Rng.Range(AIM_LOWEST, AIM_HIGHEST) : CLUTTER_AIM;
    if (Settle(item, beside, 0))
        return true;
    // A findable item must find a spot: if need be one where it is hidden more.
    if (!item.IsFindable() || item.aim <= AIM_LOWEST)
        return false;
    item.aim = AIM_LOWEST;
    return Settle(std::move(item), beside, 0);
}

bool ItemPlacer::Replace(std::string const& name)
{
    auto const found =
        std::find_if(m_Items.begin(), m_Items.end(), [&](Item const& item) { return item.name == name; });
    if (found == m_Items.end() || found->support < 0)
        return false;
    Item const item = std::move(*found);
    m_Items.erase(found);
    m_Taken[static_cast<std::size_t>(item.support)] -= item.mask.solidRight - item.mask.solidLeft + 1;
    // What it hid and touched is counted again without it.
    for (auto& other : m_Items) {
        if (!Near(item.mask, other.mask))
            continue;
        other.touching = 0;
        std::fill(other.covered.begin(), other.covered.end(), 0);
        for (auto const& next : m_Items) {
            if (&next == &other || !Near(other.mask, next.mask))
                continue;
            other.touching += Touches(other, next);
            if (Before(other, next))
                Cover(other.covered, other, next);
        }
        other.hidden = CountHidden(other.mask, other.covered);
    }
    Item lower = item;
    lower.aim = AIM_LOWEST;
    if (Settle(item, std::string(), HidingMeasure::LEAST_TOUCHED) ||
        Settle(lower, std::string(), HidingMeasure::LEAST_TOUCHED))
        return true;
    m_Taken[static_cast<std::size_t>(item.support)] += item.mask.solidRight - item.mask.solidLeft + 1;
    Accept(item);
    return false;
}

bool ItemPlacer::Settle(Item item, std::string const& beside, int leastTouches)
{
    // The pictures on each support, or the one named.
    std::vector<std::vector<std::size_t>> onSupport(m_Layout.supports.size());
    for (std::size_t i = 0; i < m_Items.size(); ++i) {
        if (m_Items[i].support >= 0 && (beside.empty() || m_Items[i].name == beside))
            onSupport[static_cast<std::size_t>(m_Items[i].support)].push_back(i);
    }
    int named = -1;
    for (std::size_t i = 0; !beside.empty() && i < onSupport.size(); ++i) {
        if (!onSupport[i].empty())
            named = static_cast<int>(i);
    }
    if (!beside.empty() &&
        (named < 0 || (m_Layout.supports[static_cast<std::size_t>(named)].kind == Support::HOOK && !item.hangs)))
        return false;
    int const tries = item.IsFindable() ? FINDABLE_SPOT_TRIES : SPOT_TRIES;
    int const compared = item.IsFindable() ? FITTING_SPOTS : FITTING_CLUTTER_SPOTS;
    MaskCache& masks = m_Masks[item.picture];
    Item best;
    double bestScore = 0;
    int fitting = 0;
    int support = -1;
    std::vector<char> barred(m_Layout.supports.size(), 0);
    for (int attempt = 0; attempt < tries && fitting < compared; ++attempt) {
        // Each support takes its share of the room's pictures, whatever spots the others
        // offer; on it, most lie against others. One that has no spot for it is tried no more.
        if (attempt % SUPPORT_SPOT_TRIES == 0) {
            if (fitting > 0)
                break;
            if (support >= 0 && !item.IsFindable())
                barred[static_cast<std::size_t>(support)] = 1;
            support = named >= 0 ? named : PickSupport(item, barred);
        }
        if (support < 0)
            break;
        std::vector<std::size_t> const& neighbours = onSupport[static_cast<std::size_t>(support)];
        Item spot = item;
        bool placed = false;
        if (!neighbours.empty() && (named >= 0 || m_Rng.Unit() < BESIDE_SHARE)) {
            std::size_t const n = neighbours[static_cast<std::size_t>(m_Rng.Int(0, static_cast<int>(neighbours.size()) - 1))];
            placed = Beside(spot, m_Items[n], masks);
        } else {
            Support const& s = m_Layout.supports[static_cast<std::size_t>(support)];
            int low = 0, high = 0;
            placed = OnSupport(spot, support, m_Rng.Int(s.back, s.front), masks, low, high);
            if (placed)
                Shift(spot, m_Rng.Int(low, high), 0);
        }
        if (!placed)
            continue;
        Spot const judged = Judge(spot, leastTouches);
        if (!judged.fits)
            continue;
        if (fitting++ == 0 || judged.score > bestScore) {
            bestScore = judged.score;
            best = std::move(spot);
        }
    }
    if (fitting == 0)
        return false;
    m_Taken[static_cast<std::size_t>(best.support)] += best.mask.solidRight - best.mask.solidLeft + 1;
    Accept(std::move(best));
    return true;
}

std::vector<std::string> ItemPlacer::Lonely() const
{
    std::vector<std::string> lonely;
    for (auto const& item : m_Items) {
        if (item.IsFindable() && item.touching < HidingMeasure::LEAST_TOUCHED)
            lonely.push_back(item.name);
    }
    return lonely;
}

void ItemPlacer::AddPieces(std::vector<std::string> const& names, std::vector<Picture const*> const& pictures)
{
    for (std::size_t i = 0; i < m_Layout.pieces.size() && i < names.size() && i < pictures.size(); ++i) {
        RoomLayout::Piece const& piece = m_Layout.pieces[i];
        Item node;
        node.name = names[i];
        node.picture = pictures[i];
        node.type = TYPE_FOREGROUND;
        node.x = piece.x;
        node.y = piece.y;
        node.base = piece.base;
        node.foot = piece.base;
        node.mask = MakeMask(node);
        Accept(std::move(node));
    }
}

} // namespace Varnel5Content
