#include "source/scenes/SceneGame.h"

namespace Varnel5 {

void SceneGame::UpdateThermometerBubble(RequestBubble*) {}

} // namespace Varnel5
