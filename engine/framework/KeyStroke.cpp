/*
 * Derives a key's text by lower-casing its code, so 'A' and 'a' compare equal under the same type.
 */
#include "engine/framework/KeyStroke.h"

#include "engine/core/CaseMapping.h"

namespace Orv2 {

KeyStroke::KeyStroke(unsigned int code_) : KeyStroke(code_, eSysKey(0)) {}

KeyStroke::KeyStroke(unsigned int code_, eSysKey type_)
    : code(code_), text(ToLowercase(static_cast<unsigned long>(code_))), type(type_)
{
}

} // namespace Orv2
