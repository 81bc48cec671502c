#pragma once
// The engine-wide interface pictures, drawn with cairo from input/interface.txt:
// buttons (4 frames), switches (6 or 8 frames), slider parts, dialog panels, the
// request bubble (10 frames), the star overlays and the hint sparkle.

namespace Varnel5Content {

class ContentContext;
class Licences;
class ResourceIndex;

bool GenerateInterfaceArt(ContentContext const& context, ResourceIndex& resources, Licences& licences);

} // namespace Varnel5Content
