#include "source/scenes/SceneAttic.h"

#include "engine/framework/SceneManager.h"

namespace Varnel5 {

bool SceneAttic::g_ClickedReplayButton = false;

void SceneAttic::CloseScrapbook(bool)
{
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    // During a transition the current main scene is the destination, not the attic.
    if (auto* const attic = manager ? Orv2::CheckCast<SceneAttic>(manager->GetCurrentMainScene()) : nullptr)
        attic->UpdateButtons(BUTTONS_PLAY);
}

void SceneAttic::HideDim() {}

void SceneAttic::UpdateButtons(eButtonPresentation) {}

} // namespace Varnel5
