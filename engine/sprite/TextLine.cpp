#include "engine/sprite/TextLine.h"

namespace Orv2 {

// Defined here so that the type's virtual table has one home.
TextLine::~TextLine() = default;

} // namespace Orv2
