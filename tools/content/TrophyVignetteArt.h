#pragma once
// The trophy room's and the story pages' pictures, described in input/trophyvignette.txt:
// the furnished room with its trophies' places and its sign, the buttons of the room, of the
// story pages and of the replay question, and the seven story pages, each a scene painted
// as the rooms are (StoryScene) with its caption.

namespace Varnel5Content {

class ContentContext;
class Licences;
class ResourceIndex;

bool GenerateTrophyVignetteArt(ContentContext const& context, ResourceIndex& resources, Licences& licences);

} // namespace Varnel5Content
