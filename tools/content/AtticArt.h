#pragma once
// The attic's pictures and its store: the room (its clutter, the containers under dust and
// the console, AtticRoom), the sixteen containers of input/containers.txt (closed and open
// frames, AtticContainers, and the glowing outline the attic shows under the mouse), the
// pictures of input/attic.txt (lock, sparkle, dust, keys, the keepsake slots' buttons, the
// console's buttons), and properties/attic.xml with the containers' names and places and the
// round table of each container.

namespace Varnel5Content {

class ContentContext;
class Licences;
class ResourceIndex;

bool GenerateAtticArt(ContentContext const& context, ResourceIndex& resources, Licences& licences);

} // namespace Varnel5Content
