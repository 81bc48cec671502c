#include "tests/content/LocationScene.h"

#include "engine/io/ObjectFactory.h"
#include "engine/io/PropertyVector.h"
#include "source/scenes/SceneGameBase.h"

#include <algorithm>
#include <cmath>
#include <set>

using ContentTest::LocationData;
using ContentTest::LocationScene;
using ContentTest::STORY_LOCATIONS;
using Varnel5Content::HidingMeasure;

namespace {

/// Every findable item keeps this much of its own opaque pixels in view and under the
/// pointer, however well it is hidden.
constexpr double LEAST_VISIBLE_SHARE = HidingMeasure::LEAST_VISIBLE_SHARE;
constexpr int LEAST_VISIBLE_PIXELS = HidingMeasure::LEAST_VISIBLE_PIXELS;
/// A hidden-object room hides: at least this share of its findable items is partly
/// covered, and some of it by the room's foreground.
constexpr double LEAST_PARTLY_COVERED = 0.25;
constexpr double PARTLY_COVERED_BELOW = 0.95;
/// Neighbours: items side by side at one depth of the room, their lowest points this close
/// in height and their centres this close across. A neighbour at least twice as large in
/// life looks larger by at least the ratio to this power and by at most the ratio itself a
/// little exaggerated; neighbours of about one size in life look about one size.
constexpr double NEIGHBOURS_ACROSS = 150;
constexpr double NEIGHBOURS_LEVEL = 12;
constexpr double MUCH_LARGER = 2.0;
constexpr double LEAST_SIZE_POWER = 0.25;
constexpr double MOST_SIZE_POWER = 1.2;
constexpr double ABOUT_ONE_SIZE = 1.25;
constexpr double MOST_SIZE_SPREAD = 1.6;
/// An item's edge stands out from what lies around it by at least this much (a share of
/// the largest colour difference); the room's median item stands out by at most this much,
/// so that items take on the room's light instead of glaring against bare walls.
constexpr double LEAST_CONTRAST = 0.05;
constexpr double MOST_MEDIAN_CONTRAST = 0.3;
/// Items lie at varied angles, and every one takes a light that is not plain white.
constexpr double LEAST_TILTED_SHARE = 0.3;
constexpr double TILTED_FROM = 3 * 3.14159265358979323846 / 180;
/// The round maps a press into a picture in single precision, the composition in double: a
/// few pixels of a room, whose alpha or centre lies on a rounding's edge, may go either way.
constexpr int MOST_ROUNDED_PIXELS = 6;

/// Clutter looks like what is asked for: the median sizes (the square roots of the pictures'
/// own pixels) of clutter and findable items, and their quartiles, lie within these ratios;
/// the median colourfulness (chroma) and lightness of what they show lie this close.
constexpr double MOST_MEDIAN_SIZE_RATIO = 1.4;
constexpr double MOST_QUARTILE_SIZE_RATIO = 1.8;
constexpr double MOST_CHROMA_DIFFERENCE = 0.12;
constexpr double MOST_LIGHTNESS_DIFFERENCE = 0.12;

struct Findable {
    std::size_t node;
    ContentTest::Placed const* placed;
    LocationScene::View const* view;
};

std::vector<Findable> FindableItems(LocationScene const& scene)
{
    std::vector<Findable> items;
    for (std::size_t i = 0; i < scene.Nodes().size(); ++i) {
        if (scene.Nodes()[i].placed.kind >= 2)
            items.push_back({i, &scene.Nodes()[i].placed, &scene.Of(i)});
    }
    return items;
}

/// The value at a fraction of the way through the sorted values.
double Quantile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[static_cast<std::size_t>(fraction * (values.size() - 1) + 0.5)];
}

double Ratio(double a, double b) { return std::max(a, b) / std::max(1e-9, std::min(a, b)); }

/// What a picture shows on screen, on average: its size, chroma and lightness (0..1).
struct Look {
    double size = 0, chroma = 0, lightness = 0;
};

Look LookOf(LocationScene const& scene, std::size_t node)
{
    LocationScene::View const& view = scene.Of(node);
    Look look;
    look.size = std::sqrt(static_cast<double>(view.solid));
    int count = 0;
    for (int y = std::max(0, view.inkTop); y <= view.inkBottom; ++y) {
        for (int x = std::max(0, view.inkLeft); x <= view.inkRight; ++x) {
            if (scene.ClickOwner(x, y) != static_cast<int>(node))
                continue;
            unsigned const p = scene.Pixel(x, y);
            int const r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            look.chroma += (std::max({r, g, b}) - std::min({r, g, b})) / 255.0;
            look.lightness += (std::max({r, g, b}) + std::min({r, g, b})) / 510.0;
            ++count;
        }
    }
    if (count) {
        look.chroma /= count;
        look.lightness /= count;
    }
    return look;
}

/// The location's pictures built from its data as the round builds them, in drawing order:
/// what the round routes its presses among.
class RoundItems {
public:
    RoundItems(char const* location, LocationScene const& scene) : m_Rows(LocationScene::HEIGHT)
    {
        Orv2::PropertyNode* const node = Orv2::DataManager::g_Instance->GetScenes()->GetNode(location);
        for (auto const& element : node->GetVector("scenecomponents")->GetElements()) {
            Orv2::SmartPtr<Orv2::BaseObject> const built(Orv2::ObjectFactory::Instance()->CreateObject(element));
            if (auto* const item = Orv2::CheckCast<Varnel5::FindableItem>(built.Get()))
                m_Items.emplace_back(item);
        }
        if (m_Items.size() != scene.Nodes().size())
            return;
        // A picture draws nothing outside its box; a pixel more each way for the rounding.
        for (std::size_t i = 0; i < m_Items.size(); ++i) {
            LocationScene::View const& view = scene.Of(i);
            Span const span{i, static_cast<int>(std::floor(view.left)) - 1, static_cast<int>(std::ceil(view.right)) + 1};
            int const top = std::max(0, static_cast<int>(std::floor(view.top)) - 1);
            int const bottom = std::min(LocationScene::HEIGHT - 1, static_cast<int>(std::ceil(view.bottom)) + 1);
            for (int y = top; y <= bottom; ++y)
                m_Rows[static_cast<std::size_t>(y)].push_back(span);
        }
    }
    std::size_t Size() const { return m_Items.size(); }

    /// The picture a press at the pixel reaches in the round, or -1: each item drawn there
    /// reports itself, front first, and the round orders them as a player sees them.
    int Reached(int x, int y) const
    {
        float const fx = static_cast<float>(x), fy = static_cast<float>(y);
        Orv2::OrvVector<Orv2::SmartPtr<Varnel5::FindableItem>> pressed;
        std::vector<Span> const& row = m_Rows[static_cast<std::size_t>(y)];
        for (auto span = row.rbegin(); span != row.rend(); ++span) {
            if (x >= span->left && x <= span->right && m_Items[span->item]->GetAlphaAt(fx, fy) > 0.0f)
                pressed.push_back(m_Items[span->item]);
        }
        Varnel5::SceneGameBase::OrderBySight(pressed, fx, fy);
        if (pressed.empty())
            return -1;
        for (std::size_t i = 0; i < m_Items.size(); ++i) {
            if (m_Items[i] == pressed[0])
                return static_cast<int>(i);
        }
        return -1;
    }

private:
    struct Span {
        std::size_t item;
        int left, right;
    };
    std::vector<Orv2::SmartPtr<Varnel5::FindableItem>> m_Items;
    /// Per screen row, the items whose boxes it crosses, in drawing order.
    std::vector<std::vector<Span>> m_Rows;
};

} // namespace

TEST_F(LocationData, APressReachesThePictureAPlayerSeesAtEveryPixelOfTheRoom)
{
    for (char const* location : STORY_LOCATIONS) {
        LocationScene const& scene = ContentTest::ComposeLocation(*manager, location);
        RoundItems const items(location, scene);
        ASSERT_EQ(items.Size(), scene.Nodes().size()) << location;
        int missed = 0;
        std::set<std::string> unreached;
        for (int y = 0; y < LocationScene::HEIGHT; ++y) {
            for (int x = 0; x < LocationScene::WIDTH; ++x) {
                int const seen = scene.ClickOwner(x, y);
                if (items.Reached(x, y) == seen)
                    continue;
                ++missed;
                if (seen >= 0 && scene.Nodes()[static_cast<std::size_t>(seen)].placed.kind >= 2)
                    unreached.insert(scene.Nodes()[static_cast<std::size_t>(seen)].placed.name);
            }
        }
        EXPECT_LE(missed, MOST_ROUNDED_PIXELS) << location << ": " << unreached.size()
                                               << " findable items have pixels a player sees that a press does not reach";
    }
}

TEST_F(LocationData, EveryFindableItemKeepsEnoughOfItselfInViewAndUnderThePointer)
{
    for (char const* location : STORY_LOCATIONS) {
        LocationScene const& scene = ContentTest::ComposeLocation(*manager, location);
        for (auto const& item : FindableItems(scene)) {
            EXPECT_GE(item.view->share, LEAST_VISIBLE_SHARE) << location << " " << item.placed->name;
            EXPECT_GE(item.view->visible, LEAST_VISIBLE_PIXELS) << location << " " << item.placed->name;
            // A click where it shows best reaches the item first.
            ASSERT_GE(item.view->clickX, 0) << location << " " << item.placed->name;
            EXPECT_EQ(scene.ClickOwner(item.view->clickX, item.view->clickY), static_cast<int>(item.node))
                << location << " " << item.placed->name;
        }
    }
}

TEST_F(LocationData, EveryRoomHidesItsItemsPartlyBehindEachOtherAndItsForeground)
{
    for (char const* location : STORY_LOCATIONS) {
        LocationScene const& scene = ContentTest::ComposeLocation(*manager, location);
        std::vector<Findable> const items = FindableItems(scene);
        int covered = 0, behindForeground = 0;
        for (auto const& item : items) {
            covered += item.view->share < PARTLY_COVERED_BELOW;
            LocationScene::View const& view = *item.view;
            bool foreground = false;
            for (int y = std::max(0, static_cast<int>(view.top)); !foreground && y < std::min(600, static_cast<int>(view.bottom)); ++y) {
                for (int x = std::max(0, static_cast<int>(view.left)); x < std::min(800, static_cast<int>(view.right)); ++x) {
                    int const owner = scene.ClickOwner(x, y);
                    if (owner > static_cast<int>(item.node) && scene.Nodes()[static_cast<std::size_t>(owner)].placed.kind <= 1) {
                        foreground = true;
                        break;
                    }
                }
            }
            behindForeground += foreground;
        }
        EXPECT_GE(covered, LEAST_PARTLY_COVERED * items.size()) << location;
        EXPECT_GT(behindForeground, 0) << location;
    }
}

TEST_F(LocationData, ItemsLookTheirSizeBesideTheirNeighbours)
{
    std::map<std::string, double> const sizes = ContentTest::CatalogueSizes();
    ASSERT_FALSE(sizes.empty()) << ContentTest::CATALOGUE_FILE;
    for (char const* location : STORY_LOCATIONS) {
        LocationScene const& scene = ContentTest::ComposeLocation(*manager, location);
        std::vector<Findable> items;
        for (auto const& item : FindableItems(scene)) {
            if (sizes.count(item.placed->sheet))
                items.push_back(item);
        }
        EXPECT_GE(items.size(), 30u) << location;
        int pairs = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            for (std::size_t j = 0; j < items.size(); ++j) {
                LocationScene::View const& a = *items[i].view;
                LocationScene::View const& b = *items[j].view;
                double const lifeRatio = sizes.at(items[i].placed->sheet) / sizes.at(items[j].placed->sheet);
                if (i == j || lifeRatio < 1 || std::abs(a.centreX - b.centreX) > NEIGHBOURS_ACROSS ||
                    std::abs(a.bottom - b.bottom) > NEIGHBOURS_LEVEL)
                    continue;
                double const seenRatio = a.longSide / b.longSide;
                std::string const pair = std::string(location) + " " + items[i].placed->sheet + " (" + items[i].placed->name +
                                         ") beside " + items[j].placed->sheet + " (" + items[j].placed->name + ")";
                if (lifeRatio >= MUCH_LARGER) {
                    EXPECT_GE(seenRatio, std::pow(lifeRatio, LEAST_SIZE_POWER)) << pair;
                    EXPECT_LE(seenRatio, std::pow(lifeRatio, MOST_SIZE_POWER)) << pair;
                    ++pairs;
                } else if (lifeRatio <= ABOUT_ONE_SIZE) {
                    EXPECT_LE(std::max(seenRatio, 1 / seenRatio), MOST_SIZE_SPREAD) << pair;
                    ++pairs;
                }
            }
        }
        EXPECT_GT(pairs, 20) << location << ": too few neighbours to judge";
    }
}

TEST_F(LocationData, ItemsStandOutFromWhatLiesAroundThemYetTakeTheRoomsLight)
{
    for (char const* location : STORY_LOCATIONS) {
        LocationScene const& scene = ContentTest::ComposeLocation(*manager, location);
        std::vector<double> contrasts;
        int tilted = 0;
        for (auto const& item : FindableItems(scene)) {
            EXPECT_GE(item.view->contrast, LEAST_CONTRAST) << location << " " << item.placed->name;
            EXPECT_NE(item.placed->colour & 0xFFFFFFu, 0xFFFFFFu) << location << " " << item.placed->name;
            contrasts.push_back(item.view->contrast);
            tilted += std::abs(item.placed->rotation) >= TILTED_FROM;
        }
        ASSERT_FALSE(contrasts.empty()) << location;
        std::nth_element(contrasts.begin(), contrasts.begin() + contrasts.size() / 2, contrasts.end());
        EXPECT_LE(contrasts[contrasts.size() / 2], MOST_MEDIAN_CONTRAST) << location;
        EXPECT_GE(tilted, LEAST_TILTED_SHARE * contrasts.size()) << location;
    }
}

TEST_F(LocationData, EveryRoomHidesItsItemsAmongOtherPicturesAsTheToolReports)
{
    for (char const* location : STORY_LOCATIONS) {
        LocationScene const& scene = ContentTest::ComposeLocation(*manager, location);
        HidingMeasure::Figures const figures = scene.Hiding();
        std::string const line = HidingMeasure::Line(location, figures);
        EXPECT_GE(figures.medianVisible, HidingMeasure::LEAST_MEDIAN_VISIBLE) << line;
        EXPECT_LE(figures.medianVisible, HidingMeasure::MOST_MEDIAN_VISIBLE) << line;
        EXPECT_GE(figures.partlyHidden, HidingMeasure::LEAST_PARTLY_HIDDEN) << line;
        EXPECT_GE(figures.clutterPerFindable, HidingMeasure::LEAST_CLUTTER_PER_FINDABLE) << line;
        for (auto const& item : FindableItems(scene))
            EXPECT_GE(item.view->touching, HidingMeasure::LEAST_TOUCHED) << location << " " << item.placed->name;
    }
}

TEST_F(LocationData, ClutterLooksLikeTheItemsAskedForInSizeAndColour)
{
    for (char const* location : STORY_LOCATIONS) {
        LocationScene const& scene = ContentTest::ComposeLocation(*manager, location);
        // The findable items' looks, then the clutter's.
        std::vector<double> sizes[2], chromas[2], lightnesses[2];
        for (std::size_t i = 0; i < scene.Nodes().size(); ++i) {
            HidingMeasure::eRole const role = HidingMeasure::RoleOf(scene.Nodes()[i].placed.kind);
            if (role == HidingMeasure::FOREGROUND)
                continue;
            Look const look = LookOf(scene, i);
            std::size_t const side = role == HidingMeasure::CLUTTER ? 1 : 0;
            sizes[side].push_back(look.size);
            chromas[side].push_back(look.chroma);
            lightnesses[side].push_back(look.lightness);
        }
        ASSERT_GE(sizes[1].size(), sizes[0].size()) << location << ": fewer pictures of clutter than findable items";
        EXPECT_LE(Ratio(Quantile(sizes[0], 0.5), Quantile(sizes[1], 0.5)), MOST_MEDIAN_SIZE_RATIO) << location;
        for (double const quartile : {0.25, 0.75})
            EXPECT_LE(Ratio(Quantile(sizes[0], quartile), Quantile(sizes[1], quartile)), MOST_QUARTILE_SIZE_RATIO)
                << location << " " << quartile;
        EXPECT_LE(std::abs(Quantile(chromas[0], 0.5) - Quantile(chromas[1], 0.5)), MOST_CHROMA_DIFFERENCE) << location;
        EXPECT_LE(std::abs(Quantile(lightnesses[0], 0.5) - Quantile(lightnesses[1], 0.5)), MOST_LIGHTNESS_DIFFERENCE)
            << location;
    }
}
