#pragma once

#include "engine/core/UTF8String.h"
#include "source/utils/GameConstants.h"

namespace Varnel5 {

/// The attic hub, through which every round of the game starts.
class SceneAttic {
public:
    /// Creates the round scene of the location, whose data name is the location's
    /// identifier, and enters it. An identifier outside the location table does nothing.
    static void StartGame(Orv2::UTF8String location, unsigned int round, ePlayMode mode);
};

} // namespace Varnel5
