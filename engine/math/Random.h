#pragma once

#include "engine/core/iInstance.h"
#include "engine/math/Rand.h"

namespace Orv2 {

/// The global generator (game effects, score submissions); main thread only.
class Random : public Rand, public iInstance<Random> {
public:
    /// Seeded from the millisecond clock, so that CreateInstance() gives each
    /// start of the game different draws.
    Random();
    explicit Random(long long seed);
};

} // namespace Orv2
