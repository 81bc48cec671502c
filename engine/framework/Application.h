#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/iInstance.h"

#include <string>

namespace Orv2 {

/// The engine's application object. For now it carries the process-wide
/// statics that the lower layers read: the running flag and the game id.
class Application : public BaseObject, public iInstance<Application> {
    ORV_RTTI("Application", &BaseObject::rtti)
public:
    /// True while the game runs; the main loop ends after the turn that finds it false.
    static bool g_ApplicationRunning;
    /// The game's identifier; the per-user data folder is named after it.
    static std::string g_GameID;
};

} // namespace Orv2
