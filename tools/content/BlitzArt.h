#pragma once
// The blitz menu's and the best-times scene's pictures, described in input/blitz.txt; the
// locations' icons are made from their rooms.

namespace Varnel5Content {

class ContentContext;
class Licences;
class ResourceIndex;
class RoomPictures;

bool GenerateBlitzArt(ContentContext const& context, RoomPictures const& rooms, ResourceIndex& resources,
                      Licences& licences);

} // namespace Varnel5Content
