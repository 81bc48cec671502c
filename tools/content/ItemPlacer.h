#pragma once
// Places a location's pictures in its room: the findable items and the clutter they hide
// among, resting on shelves, tops, the floor and inside containers, or hanging from pegs,
// each drawn to the room's scale at its depth and tilted a little, never showing over
// furniture that stands in front of it. Each picture goes where it best hides what is
// asked for and lies against what is already there: every findable item is meant to keep
// a share of itself in view, drawn for it, and never keeps less than enough to be found and
// clicked. Finally it composes the scene as the engine draws it and measures how well it
// hides its items and how hard each one is to see: its size, the share of it left visible
// and its contrast against what lies around it.

#include "tools/content/HidingMeasure.h"
#include "tools/content/Picture.h"
#include "tools/content/RoomLayout.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Varnel5Content {

class RoomLight;
class Rng;

class ItemPlacer {
public:
    /// The area in which items take clicks: below the round's top bar and above its
    /// request bubbles.
    static constexpr int PLAY_LEFT = 4;
    static constexpr int PLAY_TOP = 34;
    static constexpr int PLAY_RIGHT = 796;
    static constexpr int PLAY_BOTTOM = 524;
    /// The findable-item kinds of clutter (things nobody asks for), of the room's
    /// foreground pieces and of the items that requests ask for.
    static constexpr int TYPE_CLUTTER = 0;
    static constexpr int TYPE_FOREGROUND = 1;
    static constexpr int TYPE_REQUESTED = 2;
    /// What every findable item keeps in view while placing: a little more than the
    /// measures ask, for the difference between placing's quick reading of the pictures and
    /// the filtered one of the measures.
    static constexpr double MIN_VISIBLE_SHARE = HidingMeasure::LEAST_VISIBLE_SHARE + 0.07;
    static constexpr int MIN_VISIBLE_PIXELS = HidingMeasure::LEAST_VISIBLE_PIXELS + 20;

    /// Where a node's picture lands on the screen: the alpha of each pixel of its box.
    struct Mask {
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<unsigned char> alpha;
        /// The box of its pixels at or above the solid alpha.
        int solidLeft = 0, solidTop = 0, solidRight = -1, solidBottom = -1;
        int solid = 0;

        unsigned char At(int x, int y) const;
    };

    struct Item {
        std::string name;
        /// The picture, shared by a group's items; drawn scaled by `scale`.
        Picture const* picture = nullptr;
        /// The findable-item kind the scene data gives it.
        int type = 0;
        int group = -1;
        /// The thing's size in life, or 0 for a picture whose size at the back wall is
        /// `backSize` pixels on its longer side.
        double centimetres = 0;
        double backSize = 0;
        bool hangs = false;
        /// The share of its own pixels it is meant to keep in view as pictures come in front
        /// of it, drawn by Place while it is 1; a findable item keeps a little less at the
        /// most, and never less than MIN_VISIBLE_SHARE.
        double aim = 1.0;
        /// The node's position (the unscaled picture's top left corner), rotation (radians,
        /// about the picture's centre), scale and colour (0xAARRGGBB).
        int x = 0;
        int y = 0;
        double rotation = 0;
        double scale = 1;
        /// How much larger than against the back wall it is drawn, where it stands; and,
        /// once placed, the lowest point and the centre across of its picture's box.
        double depth = 1;
        double bottom = 0;
        double centre = 0;
        unsigned colour = 0xFFFFFFFFu;
        /// Drawing order: nodes with a lower base are drawn first.
        int base = 0;
        /// The floor line of what it stands on: it never shows over furniture further front.
        int foot = 0;
        /// Where it rests (its lowest point) or hangs from (its highest).
        int line = 0;
        bool hung = false;
        int support = -1;
        Mask mask;
        /// While placing: which of its mask's pixels pictures in front hide, how many of its
        /// solid ones that is, and its solid pixels grown by one, over its mask's box grown by one.
        std::vector<unsigned char> covered;
        int hidden = 0;
        std::vector<unsigned char> reach;
        /// The other pictures it touches: as counted while placing, then as measured.
        int touching = 0;
        /// Filled by Measure.
        int visiblePixels = 0;
        double visibleShare = 1.0;
        double contrast = 0.0;

        int Width() const { return picture->Width(); }
        int Height() const { return picture->Height(); }
        bool IsFindable() const { return type > TYPE_FOREGROUND; }
        bool IsClutter() const { return type == TYPE_CLUTTER; }
        /// 0 (plain to see) to 1 (hard to find).
        double Hardness() const;
    };

    ItemPlacer(RoomLayout const& layout, Rng& rng);

    /// Finds a spot for a findable item or a piece of clutter, where it best hides findable
    /// items still showing more than they are meant to and best lies against the pictures
    /// placed before it, among many tried; beside the picture `beside` when one is named.
    /// False when the room has no spot left for it.
    bool Place(Item item, std::string const& beside = std::string());
    /// The findable items placed so far that touch fewer pictures than every one must.
    std::vector<std::string> Lonely() const;
    /// Moves the findable item to a spot where it touches enough pictures; false, and it
    /// stays, when it finds none.
    bool Replace(std::string const& name);
    /// Adds the layout's foreground pieces; `pictures` names each piece's picture.
    void AddPieces(std::vector<std::string> const& names, std::vector<Picture const*> const& pictures);
    /// Paints a contact shadow under every resting item and a peg above every hanging one.
    void PaintSupports(Picture& room) const;
    /// Tints every node with the room's light where it stands.
    void Light(RoomLight const& light);
    /// Sorts the nodes into drawing order, composes them over the room as the engine draws
    /// them and measures each one; the composed scene.
    Picture Measure(Picture const& room);

    /// In drawing order after Measure.
    std::vector<Item> const& Items() const { return m_Items; }
    /// How well the room hides its findable items, after Measure.
    HidingMeasure::Figures const& Hiding() const { return m_Hiding; }

private:
    /// A picture at each scale and tilt tried, by hundredths and by steps of 2 degrees:
    /// placing tries many spots, but few different sizes and angles.
    using MaskCache = std::map<std::pair<int, int>, Mask>;

    /// Drawing order: by base, clutter and foreground after findable items on the same base,
    /// then by name.
    static bool Before(Item const& a, Item const& b);
    /// Where the node's picture lands on the screen, read quickly for placing, which tries
    /// many spots: the nearest pixel of the picture, and its faint edge grown by one.
    static Mask MakeMask(Item const& node);
    /// Draws the node onto the scene as the engine draws it, filtered, tinted and blended;
    /// where its picture landed, as the measures read it.
    static Mask Draw(Item const& node, Picture& scene);

    /// How a picture placed at a spot would do: whether it fits, and how well.
    struct Spot {
        bool fits = false;
        double score = 0;
    };

    /// A support for the item, by the free width of each, but none of those barred; or -1.
    int PickSupport(Item const& item, std::vector<char> const& barred);
    /// Puts the item on the support, resting on (or hanging from) the line at the support's
    /// scale; `low` and `high` bound the shifts across that keep it on the support.
    bool OnSupport(Item& item, int supportIndex, int line, MaskCache& masks, int& low, int& high);
    /// Puts the item on the neighbour's support, near its line, reaching over part of it or
    /// partly behind it.
    bool Beside(Item& item, Item const& neighbour, MaskCache& masks);
    /// Places the item at the best of the spots tried that touch at least `leastTouches`
    /// pictures; false when none fits.
    bool Settle(Item item, std::string const& beside, int leastTouches);
    Spot Judge(Item const& item, int leastTouches) const;
    /// Whether a findable item would stand at one level of the screen with another drawn
    /// at a quite different depth.
    bool ClashesInSize(Item const& item) const;
    /// Whether the picture lies in the play area and shows over no furniture in front of it.
    bool Fits(Item const& item) const;
    /// How many of its own pixels the picture keeps in view at the least.
    int Keep(Item const& item) const;
    void Accept(Item item);

    RoomLayout const& m_Layout;
    Rng& m_Rng;
    std::vector<Item> m_Items;
    /// Each picture's masks as placed so far; copies of a thing share them.
    std::map<Picture const*, MaskCache> m_Masks;
    /// The width that pictures already take on each support.
    std::vector<int> m_Taken;
    HidingMeasure::Figures m_Hiding;
    /// Judging's own buffers, kept from spot to spot.
    mutable std::vector<Item const*> m_Near;
    mutable std::vector<unsigned char> m_Covered;
};

} // namespace Varnel5Content
