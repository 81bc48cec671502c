/*
 * Supplies the default interface query and the debugging texts; the name printed comes from the
 * virtual GetRTTI, so a subclass returning its own record shows its own name.
 */
#include "engine/core/BaseObject.h"

#include "engine/core/Utils.h"

#include <cstdio>

namespace Orv2 {

Interface* BaseObject::QueryInterface(RTTI const&)
{
    return nullptr;
}

std::string BaseObject::ToString() const
{
    char buffer[1024];
    // snprintf cuts text that would overrun the buffer.
    std::snprintf(buffer, sizeof buffer, "%s: %s; ", GetRTTI().GetName(),
                  Utils::ToPointerString(this).c_str());
    return buffer;
}

std::string BaseObject::ToStringShort() const
{
    char buffer[1024];
    std::snprintf(buffer, sizeof buffer, "%s: %s", GetRTTI().GetName(),
                  Utils::ToPointerString(this).c_str());
    return buffer;
}

} // namespace Orv2
