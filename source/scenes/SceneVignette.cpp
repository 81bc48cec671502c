#include "source/scenes/SceneVignette.h"

namespace Varnel5 {

int SceneVignette::g_EndGameType = 1;

} // namespace Varnel5
