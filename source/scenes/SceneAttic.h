#pragma once

#include "engine/core/UTF8String.h"
#include "source/utils/GameConstants.h"

namespace Varnel5 {

/// The attic hub. For now only the start of a round, which every round's start goes
/// through; the hub itself comes later.
class SceneAttic {
public:
    /// Builds and enters the round of that location (a location identifier), round (1 to 5;
    /// 0 for bonus and blitz rounds) and play mode.
    static void StartGame(Orv2::UTF8String location, unsigned int round, ePlayMode mode);
};

} // namespace Varnel5
