/*
 * Polls on each update for folders where saving failed and shows them in one message box. OnUpdate
 * first asks cheaply whether there is anything to tell, then lets CanTellOn judge the current main
 * scene, and only then takes the folders and builds the text. A scene that is refused leaves the
 * list untouched, so the notice waits for a later update.
 */
#include "source/dialogs/SaveFailureNotice.h"

#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/SaveFailures.h"
#include "source/dialogs/DialogMedium.h"
#include "source/scenes/SceneGameBase.h"
#include "source/scenes/SceneLoad.h"
#include "source/scenes/SceneSplash.h"

namespace Varnel5 {

namespace {

std::string Text(char const* key)
{
    return Orv2::BasicProperties::GetString(key);
}

/// A round whose clock runs: the box would cost the player time.
bool RunsARound(Orv2::Scene* scene)
{
    // Scenes that are not rounds give null here and count as not running; a paused or finished
    // round does not hold the box back either.
    auto const* const round = Orv2::CheckCast<SceneGameBase>(scene);
    return round && round->IsRoundActive() && !round->IsRoundOver() && !round->IsPaused();
}

} // namespace

void SaveFailureNotice::OnUpdate(int)
{
    Orv2::SaveFailures& failures = Orv2::SaveFailures::Instance();
    Orv2::SceneManager const* const manager = Orv2::SceneManager::g_Instance;
    if (!manager || !failures.HasFoldersToTell())
        return;
    Orv2::Scene* const scene = manager->GetCurrentMainScene();
    if (!CanTellOn(scene))
        return;
    DialogMedium* const box = DialogMedium::CreateMediumDialog(
        Text(TEXT_HEADER), Message(failures.TakeFoldersToTell()), true, std::string(), std::string(), std::string(),
        MESSAGE_BOX_TEMPLATE);
    if (box)
        scene->ActivateDialog(box);
}

bool SaveFailureNotice::CanTellOn(Orv2::Scene* scene)
{
    Orv2::SceneManager const* const manager = Orv2::SceneManager::g_Instance;
    // The splash and the loading screen leave by themselves, the box with them.
    if (!manager || !scene || Orv2::CheckCast<SceneSplash>(scene) || Orv2::CheckCast<SceneLoad>(scene))
        return false;
    // During a transition, or with a next scene already set, the current scene is about to go.
    if (scene != manager->GetCurrentMainScene() || manager->GetTransition() || manager->GetNextScene())
        return false;
    // A second box would replace the one the player is reading.
    return scene->IsInputListenerActive() && !RunsARound(scene) && !scene->GetDialog(Text(TEXT_HEADER));
}

std::string SaveFailureNotice::Message(std::vector<std::string> const& folders)
{
    // For folders A and B this gives the body, an empty line, A, B, another empty line and the
    // closing sentence.
    std::string message = Text(TEXT_BODY) + "\n";
    for (std::string const& folder : folders)
        message += "\n" + folder;
    return message + "\n\n" + Text(TEXT_GOES_ON);
}

} // namespace Varnel5
