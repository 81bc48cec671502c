#pragma once
// The keepsakes of input/keepsakes.txt: each story round's keepsake picture, large for the
// scrapbook and small for the attic's slots and the title card, drawn from the colour emoji
// font, and properties/keepsakes.xml with each round's title and story.

namespace Varnel5Content {

class ContentContext;
class Licences;
class ResourceIndex;

bool GenerateKeepsakes(ContentContext const& context, ResourceIndex& resources, Licences& licences);

} // namespace Varnel5Content
