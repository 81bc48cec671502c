#include "engine/graphics/FontLine.h"

namespace Orv2 {

FontLine::FontLine(std::string const& bytes) : text(bytes) {}

FontLine::FontLine(UTF8String const& text_) : text(text_) {}

} // namespace Orv2
