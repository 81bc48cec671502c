#pragma once
// Places a location's findable items in its room: resting on shelves, tops, the floor and
// inside containers, or hanging from pegs, each drawn to the room's scale at its depth and
// tilted a little, never showing over furniture that stands in front of it; then covers
// partly in front of some of them. Every findable item keeps enough of itself in view to
// be found and clicked. Finally it composes the scene as the engine draws it and measures
// how hard each item is to see: its size, the share of it left visible and its contrast
// against what lies around it.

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
    /// The findable-item kinds of covers and of the items that requests ask for.
    static constexpr int TYPE_COVER = 1;
    static constexpr int TYPE_REQUESTED = 2;
    /// What every findable item keeps in view: a share of its own opaque pixels, and a
    /// number of them (about a 12-pixel square).
    static constexpr double MIN_VISIBLE_SHARE = 0.6;
    static constexpr int MIN_VISIBLE_PIXELS = 140;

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
        /// The node's position (the unscaled picture's top left corner), rotation (radians,
        /// about the picture's centre), scale and colour (0xAARRGGBB).
        int x = 0;
        int y = 0;
        double rotation = 0;
        double scale = 1;
        unsigned colour = 0xFFFFFFFFu;
        /// Drawing order: nodes with a lower base are drawn first.
        int base = 0;
        /// The floor line of what it stands on: it never shows over furniture further front.
        int foot = 0;
        bool hung = false;
        int support = -1;
        Mask mask;
        /// Solid pixels hidden by nodes in front, as counted while placing.
        int hidden = 0;
        /// Filled by Measure.
        int visiblePixels = 0;
        double visibleShare = 1.0;
        double contrast = 0.0;

        int Width() const { return picture->Width(); }
        int Height() const { return picture->Height(); }
        bool IsFindable() const { return type > TYPE_COVER; }
        /// 0 (plain to see) to 1 (hard to find).
        double Hardness() const;
    };

    ItemPlacer(RoomLayout const& layout, Rng& rng);

    /// Finds a spot for the item; false when the room has none left.
    bool Place(Item item);
    /// Puts a cover partly in front of one of the placed items; false when no item takes it
    /// without being hidden too much.
    bool PlaceCover(Item cover);
    /// Adds the layout's foreground pieces as covers; `pictures` names each piece's picture.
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

private:
    /// The item's picture at each scale and tilt tried, by hundredths and by steps of 2
    /// degrees: placing tries many spots, but few different sizes and angles.
    using MaskCache = std::map<std::pair<int, int>, Mask>;

    bool TryOn(Item& item, int supportIndex, MaskCache& masks);
    Picture Compose(Picture const& room) const;
    bool Fits(Item const& item, bool cover) const;
    void Accept(Item item);

    RoomLayout const& m_Layout;
    Rng& m_Rng;
    std::vector<Item> m_Items;
    /// The width that items already take on each support.
    std::vector<int> m_Taken;
    /// What an item being placed and those behind it keep in view.
    double m_ItemShare = 0.74;
};

} // namespace Varnel5Content
