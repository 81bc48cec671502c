#pragma once
// The trophy room's and the story pages' pictures, described in input/trophyvignette.txt:
// the furnished room with its trophies' places and its sign, the buttons of the room, of the
// story pages and of the replay question, and the seven story pages, each a scene painted
// as the rooms are or the game's attic (StoryScene), with its caption, which names the attic's
// containers as their table does (StoryCaption).

namespace Varnel5Content {

class ContentContext;
class Licences;
class ResourceIndex;

bool GenerateTrophyVignetteArt(ContentContext const& context, ResourceIndex& resources, Licences& licences);

} // namespace Varnel5Content
