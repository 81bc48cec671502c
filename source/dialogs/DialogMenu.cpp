/*
 * Maps each menu button's command to a dialog to open, to resuming the round or to a question
 * before leaving it. Help and settings go through Open, and the exits through AskToLeave, which
 * hands the exit command to a DialogMedium; that box sends it to the scene, so this menu never
 * leaves the round itself. The main scene is looked up anew for each action rather than stored.
 */
#include "source/dialogs/DialogMenu.h"

#include "engine/core/Platform.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "source/dialogs/DialogMedium.h"
#include "source/scenes/SceneGameBase.h"
#include "source/utils/GameConstants.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("DialogMenu", &DialogMenu::OnData);

Orv2::Scene* CurrentMainScene()
{
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    return manager ? manager->GetCurrentMainScene() : nullptr;
}

void Open(char const* name)
{
    Orv2::Scene* const scene = CurrentMainScene();
    if (!scene)
        return;
    // Constructing a dialog does not show it; it has to be activated as well.
    if (Orv2::Dialog* const dialog = scene->ConstructDialog(name))
        scene->ActivateDialog(dialog);
    else
        Orv2::Platform::OutputDebugString(std::string("DialogMenu: no dialog \"") + name + "\"\n", std::string());
}

} // namespace

DialogMenu::DialogMenu(Orv2::AbstractProperty* description) : DialogVarnel5(description) {}

DialogMenu::~DialogMenu() = default;

Orv2::BaseObject* DialogMenu::OnData(Orv2::AbstractProperty* data)
{
    return new DialogMenu(data);
}

void DialogMenu::OnActivate()
{
    DialogVarnel5::OnActivate();
    CreateStandardShowAnimation();
}

void DialogMenu::HandleCommand(std::string const& command, Orv2::BaseObject*)
{
    if (command == COMMAND_HOW_TO_PLAY) {
        Open(DIALOG_HELP);
    } else if (command == COMMAND_SETTINGS) {
        Open(DIALOG_SETTINGS);
    } else if (command == COMMAND_CONTINUE) {
        // The scene's callback is set before the closing animation starts, so that it is in place
        // when the menu closes. Only this branch closes the menu.
        SetTargetAndMethod(CurrentMainScene(), &SceneGameBase::OnDialogMenuOrPauseClosed);
        CreateStandardHideAnimation();
    } else if (command == COMMAND_MAIN_MENU) {
        AskToLeave(SceneGameBase::COMMAND_EXIT_TO_MAIN_MENU);
    } else if (command == COMMAND_ATTIC) {
        AskToLeave(SceneGameBase::COMMAND_EXIT_TO_ATTIC);
    } else if (command == COMMAND_BLITZ_MENU) {
        AskToLeave(SceneGameBase::COMMAND_EXIT_TO_BLITZ_MENU);
    }
}

void DialogMenu::AskToLeave(char const* exitCommand)
{
    // A two-button box: the right button carries the exit command, while the left one sends an
    // empty command and so leaves the round running.
    DialogMedium* const box = DialogMedium::CreateMediumDialog(
        Orv2::BasicProperties::GetString(TEXT_EXIT_HEADER), Orv2::BasicProperties::GetString(TEXT_EXIT_MESSAGE),
        false, std::string(), std::string(), exitCommand, DIALOG_SMALL);
    Orv2::Scene* const scene = CurrentMainScene();
    if (box && scene)
        scene->ActivateDialog(box);
}

} // namespace Varnel5
