#pragma once
// The main menu's pictures, drawn with cairo: a small cinema (the room, the screen's lit
// surface, the projector's beam and its reels) and the menu's ticket-shaped buttons, all
// in the section "sceneselection".

namespace Varnel5Content {

class ContentContext;
class Licences;
class ResourceIndex;

bool GenerateSelectionArt(ContentContext const& context, ResourceIndex& resources, Licences& licences);

} // namespace Varnel5Content
