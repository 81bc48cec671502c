/*
 * Answers type tests by a depth-first walk up the base records, starting with the record itself.
 */
#include "engine/core/RTTI.h"

namespace Orv2 {

bool RTTI::DerivesFrom(RTTI const& other) const
{
    if (this == &other)
        return true;
    for (RTTI const* const* base = m_Bases; base && *base; ++base) {
        if ((*base)->DerivesFrom(other))
            return true;
    }
    return false;
}

} // namespace Orv2
