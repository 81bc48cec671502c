#pragma once

#include <string>

namespace Orv2 {
class Label;
}

namespace Varnel5 {

/// Shows a player's name as typed, whole and on one line, in a label whose maximum width is
/// the room its layout gives a name: a name that would be drawn wider than the room is drawn
/// smaller, about the label's pivot, never cut.
class PlayerNameLabel {
public:
    static void Show(Orv2::Label* label, std::string const& name);
    /// Words, one space and the name on one line when they fit the room; else the name on a
    /// line of its own below the words, never broken, even at a space it holds. When a line
    /// is still wider than the room, the label is drawn smaller, words and name alike.
    static void ShowAfter(Orv2::Label* label, std::string const& words, std::string const& name);
};

} // namespace Varnel5
