#pragma once
// Places a location's findable items in its room: standing on shelves, tables and
// cabinets, hanging on the wall or lying on the floor, inside the play area, overlapping
// each other only a little, with covers put partly in front of some of them. Then it
// measures how hard each item is to see: its size, the share of it left visible and its
// contrast against the room.

#include "tools/content/LocationRecipe.h"
#include "tools/content/Picture.h"

#include <string>
#include <vector>

namespace Varnel5Content {

class Rng;

class ItemPlacer {
public:
    /// The area in which items take clicks: below the round's top bar and above its
    /// request bubbles.
    static constexpr int PLAY_LEFT = 4;
    static constexpr int PLAY_TOP = 34;
    static constexpr int PLAY_RIGHT = 796;
    static constexpr int PLAY_BOTTOM = 524;
    /// The findable-item kinds of covers and of the items that requests ask for.
    static constexpr int TYPE_COVER = 1;
    static constexpr int TYPE_REQUESTED = 2;

    struct Item {
        std::string name;
        Picture const* picture = nullptr;
        /// The findable-item kind the scene data gives it.
        int type = 0;
        int group = -1;
        int x = 0;
        int y = 0;
        /// Hung on the wall rather than standing on something.
        bool onWall = false;
        /// Filled by Measure.
        int visiblePixels = 0;
        double visibleShare = 1.0;
        double contrast = 0.0;

        int Width() const { return picture->Width(); }
        int Height() const { return picture->Height(); }
        /// 0 (plain to see) to 1 (hard to find).
        double Hardness() const;
    };

    ItemPlacer(LocationRecipe const& recipe, Rng& rng);

    /// Finds a free spot for the item; false when the room has none left.
    bool Place(Item item);
    /// Puts a cover partly in front of one of the placed items; false when no item
    /// takes it without being hidden too much.
    bool PlaceCover(Item cover);
    /// Composes the items over the room in drawing order and measures each one.
    void Measure(Picture const& room);

    /// Back to front: items by where they stand, then the covers.
    std::vector<Item> const& Items() const { return m_Items; }

private:
    struct Zone {
        enum eKind { SURFACE, WALL, FLOOR };
        eKind kind;
        int left, right;
        /// The range in which an item's bottom edge may lie.
        int bottomLow, bottomHigh;
        double weight;
    };

    bool TryAt(Item& item, double allowedOverlap) const;
    bool Fits(Item const& item, double allowedOverlap) const;
    void SortForDrawing();

    Rng& m_Rng;
    std::vector<Zone> m_Zones;
    double m_TotalWeight = 0;
    std::vector<Item> m_Items;
};

} // namespace Varnel5Content
