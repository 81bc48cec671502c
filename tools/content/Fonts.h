#pragma once
// The bitmap fonts by role: glyphs rendered with FreeType from the fonts of Debian
// packages into the engine's font description and layer pictures (a fill, an optional
// outline and an optional shadow, each a grey mask that the engine tints).

#include <string>

namespace Varnel5Content {

class ContentContext;
class Licences;
class ResourceIndex;

/// The font file of a source written "<folder>/<file>", looked up in the system's font folders.
std::string FontFilePath(std::string const& source);

/// Reads input/fonts.txt and writes fonts/<name>.xml with its layer pictures, one
/// "Font" entry each in the section "default".
bool GenerateFonts(ContentContext const& context, ResourceIndex& resources, Licences& licences);

} // namespace Varnel5Content
