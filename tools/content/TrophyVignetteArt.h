#pragma once
// The trophy room's and the story pages' pictures, described in input/trophyvignette.txt:
// the room's panelled wall with its shelves, the buttons of the room, of the story pages
// and of the replay question, and the seven story pages, each a scene with its caption.

namespace Varnel5Content {

class ContentContext;
class Licences;
class ResourceIndex;

bool GenerateTrophyVignetteArt(ContentContext const& context, ResourceIndex& resources, Licences& licences);

} // namespace Varnel5Content
