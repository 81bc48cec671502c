#include "engine/framework/Application.h"

namespace Orv2 {

bool Application::g_ApplicationRunning = true;
std::string Application::g_GameID = "<untitled>";

} // namespace Orv2
