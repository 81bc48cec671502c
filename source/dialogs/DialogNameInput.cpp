/*
 * Reads a name from a text field, checks it and turns it into the current player. Field changes
 * reach OnInputChange, which keeps the OK button in step with TypedName; OK and Return both reach
 * OnOkClick, which either shows the name-taken box or calls CreatePlayer. The handlers are static
 * and get the dialog as their target, so they cast it back before using it. Both the button's
 * state and the created name come from MakePlayerName, so they cannot disagree about what counts
 * as a name.
 */
#include "source/dialogs/DialogNameInput.h"

#include "engine/core/Platform.h"
#include "engine/core/UTF8String.h"
#include "engine/framework/MessageData.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/LabelInput.h"
#include "source/dialogs/DialogMedium.h"
#include "source/scenes/SceneSelection.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5Player.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("DialogNameInput", &DialogNameInput::OnData);

// The name-taken box's header is a little smaller and lower than the box's own.
constexpr float TAKEN_HEADER_SCALE = 0.95f;
constexpr float TAKEN_HEADER_DROP = 2.0f;

Orv2::Scene* CurrentScene()
{
    Orv2::SceneManager const* const manager = Orv2::SceneManager::g_Instance;
    return manager ? manager->GetCurrentMainScene() : nullptr;
}

// False as well when there is no player manager, which leaves the dialog without a working cancel
// button.
bool HasPlayers()
{
    Orv2::PlayerManager const* const manager = Orv2::PlayerManager::g_Instance;
    return manager && !manager->GetPlayers().empty();
}

// A missing resource manager or sound only means silence; typing goes on as usual.
void PlayTick()
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    auto* const sound = resources ? Orv2::CheckCast<Orv2::Sound>(resources->GetResource(
                                        DialogNameInput::SOUND_TICK, DialogNameInput::SOUND_SECTION))
                                  : nullptr;
    if (sound)
        sound->PlaySample(1.0f, 0.0f, 1.0f, false);
}

} // namespace

DialogNameInput::DialogNameInput(Orv2::AbstractProperty* description) : DialogVarnel5(description)
{
    m_NameInput = Orv2::CheckCast<Orv2::LabelInput>(BindComponent(INPUT_NAME, this, &OnInputChange));
    // Return calls the handler directly rather than through the OK button, so a disabled button
    // does not stop it and OnOkClick has to test for an empty name itself.
    if (m_NameInput)
        m_NameInput->GetOnReturn().SetTargetAndMethod(this, &OnOkClick);
    else
        Orv2::Platform::OutputDebugString("DialogNameInput: \"" + GetName() + "\" has no text field " + INPUT_NAME +
                                              "\n",
                                          std::string());
    m_OkButton = Orv2::CheckCast<Orv2::Button>(BindComponent(BUTTON_OK, this, &OnOkClick));
    // Set once here because no change has been reported yet; a field that already holds a name
    // starts with OK enabled.
    if (m_OkButton)
        m_OkButton->SetEnabled(!TypedName().empty());
    // The first player can't be skipped: the game needs someone to keep progress for.
    auto* const cancel = Orv2::CheckCast<Orv2::Button>(GetChild(BUTTON_CANCEL, true));
    if (cancel && HasPlayers())
        BindComponent(BUTTON_CANCEL, this, &OnCancelClick);
    else if (cancel)
        cancel->SetEnabled(false);
}

DialogNameInput::~DialogNameInput() = default;

Orv2::BaseObject* DialogNameInput::OnData(Orv2::AbstractProperty* data)
{
    return new DialogNameInput(data);
}

// Length and limit both count characters, not bytes, so an accented letter uses up one place.
std::string DialogNameInput::MakePlayerName(std::string const& typed, int maxLength)
{
    Orv2::UTF8String name(typed);
    name.TrimWhiteSpace(true, true);
    if (maxLength > 0 && name.Length() > maxLength) {
        name.Truncate(maxLength);
        // The cut can leave a blank at the new end: "Anna Bell" with a limit of 5 becomes "Anna "
        // and then "Anna". The front was already trimmed.
        name.TrimWhiteSpace(false, true);
    }
    return name.GetBytes();
}

std::string DialogNameInput::TypedName() const
{
    if (!m_NameInput)
        return std::string();
    int const fieldLength = m_NameInput->GetMaxLength();
    // A field without a limit of its own reports 0 or less, which MakePlayerName would take as
    // unlimited, so the default of 20 is put in its place.
    return MakePlayerName(m_NameInput->GetText(), fieldLength > 0 ? fieldLength : DEFAULT_MAX_NAME_LENGTH);
}

void DialogNameInput::FocusField()
{
    if (m_NameInput)
        m_NameInput->SetFocus(true);
}

void DialogNameInput::OnActivate()
{
    DialogVarnel5::OnActivate();
    CreateStandardShowAnimation();
    FocusField();
}

bool DialogNameInput::OnMouseLeftDown(Orv2::MouseMessageData const& mouse)
{
    // The focus is set before the base class handles the click, and the base's result is returned
    // unchanged.
    FocusField();
    return DialogVarnel5::OnMouseLeftDown(mouse);
}

bool DialogNameInput::OnMouseLeftUp(Orv2::MouseMessageData const& mouse)
{
    FocusField();
    return DialogVarnel5::OnMouseLeftUp(mouse);
}

void DialogNameInput::OnInputChange(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    auto* const dialog = Orv2::CheckCast<DialogNameInput>(target);
    if (!dialog)
        return;
    PlayTick();
    if (dialog->m_OkButton)
        dialog->m_OkButton->SetEnabled(!dialog->TypedName().empty());
}

void DialogNameInput::ShowNameTaken()
{
    // The single button has an empty command, so a click on it just closes the box and the typed
    // name stays in the field.
    DialogMedium* const box = DialogMedium::CreateMediumDialog(
        Orv2::BasicProperties::GetString(TEXT_PLAYER_EXISTS_HEADER),
        Orv2::BasicProperties::GetString(TEXT_PLAYER_EXISTS),
        true, std::string(), std::string(), std::string(), MESSAGE_BOX_TEMPLATE);
    if (!box)
        return;
    // Adjusted before activation, so the box first appears with its final header. The shift is
    // relative to the template's own position, which keeps it valid if the template moves.
    if (auto* const header = Orv2::CheckCast<Orv2::Sprite>(box->GetChild("HEADER", true))) {
        header->SetScale(TAKEN_HEADER_SCALE);
        header->SetY(header->GetY() + TAKEN_HEADER_DROP);
    }
    if (Orv2::Scene* const scene = CurrentScene())
        scene->ActivateDialog(box);
}

void DialogNameInput::CreatePlayer(std::string const& name)
{
    // Used without a null check: OnOkClick has already made sure that the manager exists and that
    // the name is neither empty nor taken.
    Orv2::PlayerManager* const manager = Orv2::PlayerManager::g_Instance;
    manager->AddPlayer(new Varnel5Player(name));
    // Selects by name, so the player must have been added first; saving comes after both, so that
    // it includes the new player and the choice.
    manager->ChangePlayer(name);
    // The name is confirmed on a played frame: the disk's sync must not hold it.
    Orv2::PlayerManager::SaveToDiskInBackground();
    if (Orv2::Scene* const scene = CurrentScene()) {
        // The player selection dialog was built before this player existed, so it is removed
        // rather than left open with an old list.
        scene->RemoveDialog(DIALOG_PLAYERSELECT);
        if (auto* const menu = Orv2::CheckCast<SceneSelection>(scene))
            menu->UpdatePlayerInfo();
    }
    CreateStandardHideAnimation(this, this);
}

void DialogNameInput::OnOkClick(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    auto* const dialog = Orv2::CheckCast<DialogNameInput>(target);
    if (!dialog)
        return;
    // The scene may drop the dialog while the player is made.
    Orv2::SmartPtr<DialogNameInput> const keep(dialog);
    std::string const name = dialog->TypedName();
    Orv2::PlayerManager const* const manager = Orv2::PlayerManager::g_Instance;
    if (!name.empty() && manager) {
        // Names compare as the files they become, so two names never share one file.
        if (manager->HasPlayer(name))
            dialog->ShowNameTaken();
        else
            dialog->CreatePlayer(name);
    }
    // Runs on every path, so after a refusal the name can be edited at once. After a creation it
    // relies on the reference held above.
    dialog->FocusField();
}

void DialogNameInput::OnCancelClick(Orv2::BaseObject* target, Orv2::BaseObject* sender)
{
    CreateStandardHideAnimation(target, sender);
}

} // namespace Varnel5
