#include "tests/content/LocationScene.h"

#include <algorithm>
#include <cmath>

using ContentTest::LocationData;
using ContentTest::LocationScene;
using ContentTest::STORY_LOCATIONS;

namespace {

/// Every findable item keeps this much of its own opaque pixels in view and under the
/// pointer, and at least this many of them (about an 11-pixel square).
constexpr double LEAST_VISIBLE_SHARE = 0.6;
constexpr int LEAST_VISIBLE_PIXELS = 120;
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

} // namespace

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
