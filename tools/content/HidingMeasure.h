#pragma once
// How well a room hides its findable items, measured on the scene as the engine draws it:
// the share of each findable item's own pixels that no picture drawn in front of it covers,
// the other pictures each one touches, and how many pictures of things nobody asks for lie
// among them. The content tool measures the rooms it makes with it and the validator the
// rooms it loads, so that both hold one definition.
//
// A picture's own pixels are those at least SOLID_ALPHA opaque: where it alone would be
// seen. Two pictures touch when an own pixel of one lies on or next to (one of the eight
// neighbours of) an own pixel of the other. At each pixel the picture seen there is the one
// that gives the pixel the largest part of its colour (Orv2::PixelSight), whatever its role:
// the round hands a press to that picture, so an item shows, and takes the clicks, at its
// own pixels where it is seen.

#include <string>
#include <vector>

namespace Varnel5Content {

class HidingMeasure {
public:
    static constexpr int SOLID_ALPHA = 128;

    /// What every room keeps: the median findable item shows between these shares of
    /// itself; at least this share of them shows less than PARTLY_HIDDEN_BELOW; every one
    /// touches at least LEAST_TOUCHED other pictures; and there are at least as many
    /// pictures of clutter as findable items. However well it is hidden, each findable item
    /// still shows this share of itself and this many pixels (about an 11-pixel square), so
    /// that it can be told and clicked.
    static constexpr double LEAST_MEDIAN_VISIBLE = 0.55;
    static constexpr double MOST_MEDIAN_VISIBLE = 0.8;
    static constexpr double PARTLY_HIDDEN_BELOW = 0.75;
    static constexpr double LEAST_PARTLY_HIDDEN = 1.0 / 3;
    static constexpr int LEAST_TOUCHED = 2;
    static constexpr double LEAST_CLUTTER_PER_FINDABLE = 1.0;
    static constexpr double LEAST_VISIBLE_SHARE = 0.35;
    static constexpr int LEAST_VISIBLE_PIXELS = 120;

    /// Findable items (kinds 2 and above) are asked for or clicked for their effect;
    /// clutter (kind 0) is a picture of a thing nobody asks for; the foreground (kind 1)
    /// is the room's own furniture standing in front of what lies in or behind it.
    enum eRole { FINDABLE, CLUTTER, FOREGROUND };
    static eRole RoleOf(int findableItemKind);

    struct Result {
        int solid = 0;
        int visible = 0;
        double share = 0;
        int touching = 0;
    };

    struct Figures {
        int findables = 0;
        double medianVisible = 0;
        double partlyHidden = 0;
        double touchingEnough = 0;
        double clutterPerFindable = 0;
    };

    HidingMeasure(int width, int height);

    /// Adds the next picture in drawing order: its role and its alpha over the box of the
    /// given size at (left, top), row by row; what lies off the screen is dropped.
    void Add(eRole role, int left, int top, int width, int height, std::vector<unsigned char> const& alpha);
    /// Measures every picture added; call once, after the last Add.
    void Measure();

    std::size_t Count() const { return m_Layers.size(); }
    eRole RoleOf(std::size_t picture) const { return m_Layers[picture].role; }
    Result const& Of(std::size_t picture) const { return m_Results[picture]; }
    /// The picture's alpha at a screen pixel, 0 outside its box.
    unsigned char Alpha(std::size_t picture, int x, int y) const;
    /// The picture seen at the pixel, which takes a click there, or -1.
    int Owner(int x, int y) const;
    /// Whether the pixel is one of the picture's own that shows.
    bool Shows(std::size_t picture, int x, int y) const;

    Figures Summarise() const;
    /// The figures as the content tool prints them for the location with the identifier.
    static std::string Line(std::string const& location, Figures const& figures);

private:
    struct Layer {
        eRole role;
        int left, top, width, height;
        std::vector<unsigned char> alpha;
    };

    bool Touch(Layer const& a, Layer const& b) const;

    int m_Width, m_Height;
    std::vector<Layer> m_Layers;
    std::vector<Result> m_Results;
    std::vector<int> m_Owner;
};

} // namespace Varnel5Content
