/*
 * Gives Rand its starting seed: the current millisecond clock or the caller's number.
 */
#include "engine/math/Random.h"

#include "engine/core/Platform.h"

namespace Orv2 {

Random::Random() : Rand(static_cast<long long>(Platform::GetMilliseconds()))
{
}

Random::Random(long long seed) : Rand(seed)
{
}

} // namespace Orv2
