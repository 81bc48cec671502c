#include "source/scenes/SceneAttic.h"

#include "engine/framework/SceneManager.h"

namespace Varnel5 {

void SceneAttic::StartGame(Orv2::UTF8String location, unsigned int, ePlayMode)
{
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    if (!manager || GetLocationNumber(location.GetBytes()) == 0)
        return;
    if (Orv2::Scene* const round = manager->CreateScene(location.GetBytes()))
        manager->EnterScene(round);
}

} // namespace Varnel5
