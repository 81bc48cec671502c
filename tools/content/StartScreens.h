#pragma once
// The pictures of the game's first two scenes, drawn with cairo: the studio's animation
// (section "splash"), the loose splash picture that follows it, and the loading screen's
// background, progress bar and partner badges (section "preloading").

namespace Varnel5Content {

class ContentContext;
class Licences;
class ResourceIndex;

bool GenerateStartScreens(ContentContext const& context, ResourceIndex& resources, Licences& licences);

} // namespace Varnel5Content
