#pragma once
// The round's pictures, described in input/round.txt: the bar and its buttons, the
// counter, the round's effects, the special items, the trophies, the title card's
// pictures and the locations' collectable photos (made from their rooms).

namespace Varnel5Content {

class ContentContext;
class Licences;
class ResourceIndex;
class RoomPictures;

bool GenerateRoundArt(ContentContext const& context, RoomPictures const& rooms, ResourceIndex& resources,
                      Licences& licences);

} // namespace Varnel5Content
