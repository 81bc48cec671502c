#include "source/scenes/SceneAttic.h"

#include "engine/core/Platform.h"

#include <string>

namespace Varnel5 {

void SceneAttic::StartGame(Orv2::UTF8String location, unsigned int round, ePlayMode mode)
{
    Orv2::Platform::OutputDebugString("SceneAttic: no round of " + location.GetBytes() + ", round " +
                                          std::to_string(round) + ", mode " + std::to_string(mode) +
                                          " can start before the attic exists\n",
                                      std::string());
}

} // namespace Varnel5
