#pragma once
// A generated location composed as the engine draws it, from its loaded data: the room,
// then every item's picture moved, turned and scaled about its pivot, tinted by its
// colour and blended over what lies below. With the picture in hand the validator measures
// what a player sees: how much of each findable item shows and takes its clicks, how large
// it looks, and how well it stands out from what lies around it.

#include "tests/content/LocationData.h"

#include "source/scenes/FindableItem.h"
#include "tools/content/HidingMeasure.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace ContentTest {

inline char const* const CATALOGUE_FILE = ORV_SOURCE_DIR "/tools/content/input/catalogue.txt";

/// The sizes in life (centimetres) of the catalogue's pictures, by the picture ids the item
/// sheets use; pictures sized by class only (the special items) are left out.
inline std::map<std::string, double> CatalogueSizes()
{
    std::map<std::string, double> sizes;
    std::ifstream in(CATALOGUE_FILE);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> fields;
        for (std::size_t i = 0; i < line.size();) {
            if (line[i] == ' ' || line[i] == '\t') {
                ++i;
            } else if (line[i] == '"') {
                std::size_t const end = line.find('"', i + 1);
                fields.push_back(line.substr(i + 1, end - i - 1));
                i = end == std::string::npos ? line.size() : end + 1;
            } else {
                std::size_t const end = line.find_first_of(" \t", i);
                fields.push_back(line.substr(i, end - i));
                i = end == std::string::npos ? line.size() : end;
            }
        }
        if (fields.size() < 7 || fields[0][0] == '#')
            continue;
        char* end = nullptr;
        double const centimetres = std::strtod(fields[5].c_str(), &end);
        if (*end == '\0' && centimetres > 0)
            sizes[fields[0]] = centimetres;
    }
    return sizes;
}

class LocationScene {
public:
    static constexpr int WIDTH = 800;
    static constexpr int HEIGHT = 600;
    static constexpr int SOLID_ALPHA = Varnel5Content::HidingMeasure::SOLID_ALPHA;

    struct Node {
        Placed placed;
        /// Null once the scene is composed: the resource manager may be gone by then.
        Orv2::ImageFrame* frame;
    };

    /// What a node shows once composed.
    struct View {
        int solid = 0;
        int visible = 0;
        double share = 0;
        /// How many other pictures it touches or overlaps.
        int touching = 0;
        double contrast = 0;
        /// The screen box of its picture, its centre and its longer side as drawn.
        double left = 0, top = 0, right = 0, bottom = 0;
        /// The box of the pixels it shows anything on, ends included; empty before drawing.
        int inkLeft = WIDTH, inkTop = HEIGHT, inkRight = -1, inkBottom = -1;
        double centreX = 0, centreY = 0;
        double longSide = 0;
        /// A pixel where a click reaches it first, or (-1, -1).
        int clickX = -1, clickY = -1;
    };

    /// Nodes without a picture draw nothing; a room without one is black.
    LocationScene(Orv2::ImageFrame const* background, std::vector<Node> nodes)
        : m_Nodes(std::move(nodes)), m_Pixels(static_cast<std::size_t>(WIDTH) * HEIGHT),
          m_Hiding(WIDTH, HEIGHT), m_Views(m_Nodes.size())
    {
        for (int y = 0; y < HEIGHT; ++y) {
            for (int x = 0; x < WIDTH; ++x)
                m_Pixels[Index(x, y)] = (background ? Texel(*background, x, y) : 0) | 0xFF000000u;
        }
        m_Alpha.resize(m_Nodes.size());
        for (std::size_t i = 0; i < m_Nodes.size(); ++i) {
            if (m_Nodes[i].frame)
                Draw(i);
            Coverage const& alpha = m_Alpha[i];
            m_Hiding.Add(Varnel5Content::HidingMeasure::RoleOf(m_Nodes[i].placed.kind), alpha.left, alpha.top,
                         alpha.width, alpha.height, alpha.alpha);
        }
        m_Hiding.Measure();
        for (std::size_t i = 0; i < m_Nodes.size(); ++i)
            Measure(i);
        for (auto& node : m_Nodes)
            node.frame = nullptr;
        m_Alpha.clear();
    }

    std::vector<Node> const& Nodes() const { return m_Nodes; }
    View const& Of(std::size_t node) const { return m_Views[node]; }
    /// The composed colour, 0xFFRRGGBB.
    unsigned Pixel(int x, int y) const { return m_Pixels[Index(x, y)]; }
    /// The node a player sees at (x, y), which a press there must reach, or -1 where the
    /// room itself is seen.
    int ClickOwner(int x, int y) const { return m_Hiding.Owner(x, y); }
    /// How well the room hides its findable items.
    Varnel5Content::HidingMeasure::Figures Hiding() const { return m_Hiding.Summarise(); }

private:
    static std::size_t Index(int x, int y) { return static_cast<std::size_t>(y) * WIDTH + x; }

    static unsigned Texel(Orv2::ImageFrame const& frame, int x, int y)
    {
        if (x < 0 || y < 0 || x >= frame.GetWidth() || y >= frame.GetHeight())
            return 0;
        unsigned const* const pixel = frame.GetPixelData<unsigned>(x, y);
        return pixel ? *pixel : 0;
    }

    /// The texture filtered at (u, v) as the renderer samples it: alpha, red, green, blue.
    static void Sample(Orv2::ImageFrame const& frame, double u, double v, double out[4])
    {
        double const fu = u - 0.5, fv = v - 0.5;
        int const x0 = static_cast<int>(std::floor(fu)), y0 = static_cast<int>(std::floor(fv));
        double const tx = fu - x0, ty = fv - y0;
        out[0] = out[1] = out[2] = out[3] = 0;
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                double const weight = (i ? tx : 1 - tx) * (j ? ty : 1 - ty);
                unsigned const p = Texel(frame, x0 + i, y0 + j);
                for (int c = 0; c < 4; ++c)
                    out[c] += weight * ((p >> (24 - 8 * c)) & 0xFF);
            }
        }
    }

    /// The node's transformation, as the sprite builds it: its position, then rotation and
    /// scale about the pivot (the picture's centre, or its top left corner).
    void Corners(Node const& node, double& left, double& top, double& right, double& bottom) const
    {
        left = top = 1e9;
        right = bottom = -1e9;
        double const w = node.frame->GetWidth(), h = node.frame->GetHeight();
        for (double const u : {0.0, w}) {
            for (double const v : {0.0, h}) {
                double x, y;
                ToScreen(node, u, v, x, y);
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }

    /// The engine's anchor points round the centre down to whole pixels.
    static void Pivot(Node const& node, double& px, double& py)
    {
        px = node.placed.pivotCentre ? std::floor(node.frame->GetWidth() / 2.0) : 0.0;
        py = node.placed.pivotCentre ? std::floor(node.frame->GetHeight() / 2.0) : 0.0;
    }

    static void ToScreen(Node const& node, double u, double v, double& x, double& y)
    {
        double px, py;
        Pivot(node, px, py);
        double const c = std::cos(node.placed.rotation), s = std::sin(node.placed.rotation);
        double const k = node.placed.scale;
        x = node.placed.x + px + k * (c * (u - px) - s * (v - py));
        y = node.placed.y + py + k * (s * (u - px) + c * (v - py));
    }

    static void ToPicture(Node const& node, double x, double y, double& u, double& v)
    {
        double px, py;
        Pivot(node, px, py);
        double const c = std::cos(node.placed.rotation), s = std::sin(node.placed.rotation);
        double const dx = (x - node.placed.x - px) / node.placed.scale, dy = (y - node.placed.y - py) / node.placed.scale;
        u = px + c * dx + s * dy;
        v = py - s * dx + c * dy;
    }

    void Draw(std::size_t i)
    {
        Node const& node = m_Nodes[i];
        View& view = m_Views[i];
        Corners(node, view.left, view.top, view.right, view.bottom);
        ToScreen(node, node.frame->GetWidth() / 2.0, node.frame->GetHeight() / 2.0, view.centreX, view.centreY);
        view.longSide = std::max(node.frame->GetWidth(), node.frame->GetHeight()) * node.placed.scale;
        double const tint[3] = {((node.placed.colour >> 16) & 0xFF) / 255.0, ((node.placed.colour >> 8) & 0xFF) / 255.0,
                                (node.placed.colour & 0xFF) / 255.0};
        Coverage& alpha = m_Alpha[i];
        alpha.left = std::max(0, static_cast<int>(view.left));
        alpha.top = std::max(0, static_cast<int>(view.top));
        alpha.width = std::max(0, std::min(WIDTH, static_cast<int>(view.right) + 1) - alpha.left);
        alpha.height = std::max(0, std::min(HEIGHT, static_cast<int>(view.bottom) + 1) - alpha.top);
        alpha.alpha.assign(static_cast<std::size_t>(alpha.width) * alpha.height, 0);
        for (int y = alpha.top; y < alpha.top + alpha.height; ++y) {
            for (int x = alpha.left; x < alpha.left + alpha.width; ++x) {
                double u, v, texel[4];
                ToPicture(node, x + 0.5, y + 0.5, u, v);
                // The renderer fills the pixels whose centres the picture's quad covers.
                if (u < 0 || v < 0 || u >= node.frame->GetWidth() || v >= node.frame->GetHeight())
                    continue;
                Sample(*node.frame, u, v, texel);
                auto const a = static_cast<unsigned char>(std::lround(std::min(255.0, texel[0])));
                if (a == 0)
                    continue;
                alpha.At(x, y) = a;
                view.inkLeft = std::min(view.inkLeft, x);
                view.inkRight = std::max(view.inkRight, x);
                view.inkTop = std::min(view.inkTop, y);
                view.inkBottom = std::max(view.inkBottom, y);
                unsigned& pixel = m_Pixels[Index(x, y)];
                double const share = texel[0] / 255.0;
                unsigned out = 0xFF000000u;
                for (int c = 0; c < 3; ++c) {
                    double const below = (pixel >> (16 - 8 * c)) & 0xFF;
                    double const mixed = texel[c + 1] * tint[c] * share + below * (1 - share);
                    out |= static_cast<unsigned>(std::clamp(std::lround(mixed), 0L, 255L)) << (16 - 8 * c);
                }
                pixel = out;
            }
        }
    }

    static double Distance(unsigned a, double const b[3])
    {
        double sum = 0;
        for (int c = 0; c < 3; ++c) {
            double const d = ((a >> (16 - 8 * c)) & 0xFF) - b[c];
            sum += d * d;
        }
        return std::sqrt(sum) / (255.0 * std::sqrt(3.0));
    }

    /// How far an edge pixel's colour lies from the mean of what lies around it, within two
    /// pixels; counts the edge when it has surroundings.
    template <class Shown>
    double EdgeContrast(int x, int y, Shown const& shown, int& edges) const
    {
        double around[3] = {0, 0, 0};
        int count = 0;
        for (int ny = y - 2; ny <= y + 2; ++ny) {
            for (int nx = x - 2; nx <= x + 2; ++nx) {
                if (nx < 0 || ny < 0 || nx >= WIDTH || ny >= HEIGHT || shown(nx, ny))
                    continue;
                for (int c = 0; c < 3; ++c)
                    around[c] += (Pixel(nx, ny) >> (16 - 8 * c)) & 0xFF;
                ++count;
            }
        }
        if (count == 0)
            return 0;
        for (double& c : around)
            c /= count;
        ++edges;
        return Distance(Pixel(x, y), around);
    }

    void Measure(std::size_t i)
    {
        View& view = m_Views[i];
        Coverage const& alpha = m_Alpha[i];
        auto const shown = [&](int x, int y) { return m_Hiding.Shows(i, x, y); };
        Varnel5Content::HidingMeasure::Result const& seen = m_Hiding.Of(i);
        view.solid = seen.solid;
        view.visible = seen.visible;
        view.share = seen.share;
        view.touching = seen.touching;
        int edges = 0;
        double difference = 0;
        double clickDepth = -1;
        for (int y = alpha.top; y < alpha.top + alpha.height; ++y) {
            for (int x = alpha.left; x < alpha.left + alpha.width; ++x) {
                if (!shown(x, y))
                    continue;
                int inside = 0;
                for (int d = 1; d <= 4 && shown(x - d, y) && shown(x + d, y) && shown(x, y - d) && shown(x, y + d); ++d)
                    inside = d;
                // The click point lies as deep inside what shows as any.
                if (inside > clickDepth) {
                    clickDepth = inside;
                    view.clickX = x;
                    view.clickY = y;
                }
                if (inside == 0)
                    difference += EdgeContrast(x, y, shown, edges);
            }
        }
        view.contrast = edges ? difference / edges : 0.0;
    }

    std::vector<Node> m_Nodes;
    std::vector<unsigned> m_Pixels;
    Varnel5Content::HidingMeasure m_Hiding;
    std::vector<View> m_Views;
    /// A node's alpha over the box of pixels it covers.
    struct Coverage {
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<unsigned char> alpha;

        unsigned char& At(int x, int y) { return alpha[static_cast<std::size_t>(y - top) * width + (x - left)]; }
        unsigned char Get(int x, int y) const
        {
            if (x < left || y < top || x >= left + width || y >= top + height)
                return 0;
            return alpha[static_cast<std::size_t>(y - top) * width + (x - left)];
        }
    };
    std::vector<Coverage> m_Alpha;
};

/// The location composed from the data the resource manager holds; composed once for the
/// whole test program, as the data does not change while it runs.
inline LocationScene const& ComposeLocation(Orv2::ResourceManager& manager, char const* location)
{
    static std::map<std::string, LocationScene> composed;
    auto found = composed.find(location);
    if (found != composed.end())
        return found->second;
    std::vector<Placed> const components = LocationComponents(location);
    std::vector<LocationScene::Node> nodes;
    // The round's bar and buttons are drawn over the room too, but they are no part of it.
    for (std::size_t i = 1; i < components.size(); ++i) {
        if (components[i].type == Varnel5::FindableItem::rtti.GetName())
            nodes.push_back({components[i], LocationFrame(manager, components[i])});
    }
    Orv2::ImageFrame const* const background = components.empty() ? nullptr : LocationFrame(manager, components.front());
    return composed.emplace(location, LocationScene(background, std::move(nodes))).first->second;
}

} // namespace ContentTest
