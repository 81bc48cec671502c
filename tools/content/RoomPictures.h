#pragma once
// The story locations' rooms as the location generator wrote them into the data, with the
// locations' names from their recipes: the pictures that show a location elsewhere (its
// photo, its blitz window, its best-times page) are made from them.

#include "tools/content/Picture.h"

#include <string>
#include <vector>

namespace Varnel5Content {

class ContentContext;

class RoomPictures {
public:
    /// Reads each location's room (the picture of its scene's first component) and name;
    /// false, logged, when one can't be read.
    bool Load(ContentContext const& context);

    /// Location index 0..11 in the game's order.
    Picture const& Room(int index) const { return m_Rooms.at(static_cast<std::size_t>(index)); }
    /// The room at half its size, filtered once: the small pictures are made from it, which
    /// spares a costly filter over the whole room for each of them.
    Picture const& HalfRoom(int index) const { return m_HalfRooms.at(static_cast<std::size_t>(index)); }
    std::string const& Name(int index) const { return m_Names.at(static_cast<std::size_t>(index)); }
    int Count() const { return static_cast<int>(m_Rooms.size()); }

private:
    std::vector<Picture> m_Rooms;
    std::vector<Picture> m_HalfRooms;
    std::vector<std::string> m_Names;
};

} // namespace Varnel5Content
