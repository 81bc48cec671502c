/*
 * Shows the player manager's list as a column of switches and turns clicks on them into changes of
 * that list. The constructor builds the lines from the dialog's description, binds the buttons and
 * fills both through UpdatePlayers, which is run again after a switch or a removal. The manager
 * holds the real state; m_SelectedIndex only mirrors the current player's place in it. Removal
 * takes two steps: OnRemoveClick opens a question box carrying a command, and HandleCommand does
 * the work when that command arrives.
 */
#include "source/dialogs/DialogPlayerSelect.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectFactory.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Switch.h"
#include "source/dialogs/DialogMedium.h"
#include "source/scenes/SceneSelection.h"
#include "source/utils/GameConstants.h"
#include "source/utils/PlayerNameLabel.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("DialogPlayerSelect", &DialogPlayerSelect::OnData);

// The remove question's header is a little smaller and lower than the box's own.
constexpr float REMOVE_HEADER_SCALE = 0.85f;
constexpr float REMOVE_HEADER_DROP = 4.0f;

void Diagnose(std::string const& text)
{
    Orv2::Platform::OutputDebugString("DialogPlayerSelect: " + text + "\n", std::string());
}

Orv2::PlayerManager::PlayerList const* Players()
{
    Orv2::PlayerManager const* const manager = Orv2::PlayerManager::g_Instance;
    return manager ? &manager->GetPlayers() : nullptr;
}

// A missing manager counts as no players, so an index below this count also proves that the
// manager exists; OnNameClick and UpdatePlayers rely on that.
int PlayerCount()
{
    Orv2::PlayerManager::PlayerList const* const players = Players();
    return players ? players->size() : 0;
}

// Returns an empty string for an index outside the list, so callers need no range check of their
// own.
std::string PlayerName(int index)
{
    Orv2::PlayerManager::PlayerList const* const players = Players();
    if (!players || index < 0 || index >= players->size())
        return std::string();
    return (*players)[index]->GetName().GetBytes();
}

/// Frees an object that was built but never linked.
void Discard(Orv2::BaseObject* object)
{
    if (object) {
        // Nobody owns an unlinked object, so no one would release it; taking one reference and
        // giving it back lets the count itself free it.
        object->AddRef();
        object->Release();
    }
}

/// A component of the kind built from the description, owned by whoever links it; null,
/// and nothing kept, for anything else.
template <class Kind>
Kind* Build(Orv2::PropertyNode* description)
{
    Orv2::BaseObject* const object = Orv2::ObjectFactory::Instance()->CreateObject(description);
    // The cast comes before anything is linked, so a description that names another kind of object
    // leaves no trace in the dialog.
    if (auto* const built = Orv2::CheckCast<Kind>(object))
        return built;
    Discard(object);
    return nullptr;
}

void OpenIn(Orv2::Scene* scene, char const* name)
{
    if (!scene)
        return;
    if (Orv2::Dialog* const dialog = scene->ConstructDialog(name))
        scene->ActivateDialog(dialog);
}

Orv2::Scene* CurrentScene()
{
    Orv2::SceneManager const* const manager = Orv2::SceneManager::g_Instance;
    return manager ? manager->GetCurrentMainScene() : nullptr;
}

} // namespace

DialogPlayerSelect::DialogPlayerSelect(Orv2::AbstractProperty* description) : DialogVarnel5(description)
{
    // The lines and both buttons must be in place before UpdatePlayers, which sets their checked
    // and enabled states. A button that is missing or of another type leaves a null pointer, which
    // UpdatePlayers skips.
    Update();
    BuildNameLines();
    m_AddButton = Orv2::CheckCast<Orv2::Button>(BindComponent(BUTTON_ADD, this, &OnAddClick));
    m_RemoveButton = Orv2::CheckCast<Orv2::Button>(BindComponent(BUTTON_REMOVE, this, &OnRemoveClick));
    BindComponent(BUTTON_OK, this, &OnOkClick);
    UpdatePlayers();
}

DialogPlayerSelect::~DialogPlayerSelect() = default;

Orv2::BaseObject* DialogPlayerSelect::OnData(Orv2::AbstractProperty* data)
{
    return new DialogPlayerSelect(data);
}

// Fills m_NameButtons and m_NameLabels from the top down. A missing line description or a line
// that is no switch ends the work with a diagnostic and leaves the remaining entries null, so
// users of the arrays must check for null; labels are optional.
void DialogPlayerSelect::BuildNameLines()
{
    Orv2::PropertyNode* const definition = GetDefinition();
    if (!definition || !definition->HasProperty(PROP_NAMEBUTTON)) {
        Diagnose("\"" + GetName() + "\" describes no " + PROP_NAMEBUTTON);
        return;
    }
    Orv2::PropertyNode* const line = definition->GetNode(PROP_NAMEBUTTON);
    float const spacing = line->HasProperty(PROP_SPACING) ? line->GetValue(PROP_SPACING)->ToFloat() : 0.0f;
    bool const labelled = definition->HasProperty(PROP_NAMELABEL);
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        auto* const button = Build<Orv2::Switch>(line);
        if (!button) {
            Diagnose(std::string(PROP_NAMEBUTTON) + " of \"" + GetName() + "\" is no switch");
            return;
        }
        AddComponent(button, true);
        // The lines share one description and differ only by this offset: with y 100 and a spacing
        // of 30 they lie at 100, 130, 160, 190 and 220.
        button->SetY(button->GetY() + static_cast<float>(i) * spacing);
        // Keeps the target the switch already has and replaces only the method. OnNameClick casts
        // that target to this dialog and does nothing if it is something else.
        button->SetTargetAndMethod(button->GetTarget(), &OnNameClick);
        m_NameButtons[i] = button;
        if (!labelled)
            continue;
        if (auto* const label = Build<Orv2::Label>(definition->GetNode(PROP_NAMELABEL))) {
            Orv2::GameTree::LinkNodeUnder(button, label);
            m_NameLabels[i] = label;
        }
    }
}

// Null for an index out of range as well as for a line that could not be built.
Orv2::Switch* DialogPlayerSelect::GetNameButton(int index) const
{
    return index >= 0 && index < MAX_PLAYERS ? m_NameButtons[index] : nullptr;
}

Orv2::Label* DialogPlayerSelect::GetNameLabel(int index) const
{
    return index >= 0 && index < MAX_PLAYERS ? m_NameLabels[index] : nullptr;
}

void DialogPlayerSelect::UpdatePlayers()
{
    int const count = PlayerCount();
    Orv2::PlayerManager const* const manager = Orv2::PlayerManager::g_Instance;
    Orv2::AbstractPlayer const* const current = manager ? manager->GetCurrentPlayer() : nullptr;
    // Start from no selection; it stays at -1 when there is no current player or that player is
    // not among the lines shown.
    m_SelectedIndex = -1;
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        bool const used = i < count;
        // Compares the objects themselves, not their names. Players() is dereferenced only for a
        // used line, where the count has already shown that a list exists.
        bool const isCurrent = used && current && (*Players())[i].Get() == current;
        if (m_NameButtons[i]) {
            m_NameButtons[i]->SetChecked(isCurrent);
            m_NameButtons[i]->SetEnabled(!isCurrent);
        }
        if (m_NameLabels[i])
            PlayerNameLabel::Show(m_NameLabels[i], used ? PlayerName(i) : std::string());
        if (isCurrent)
            m_SelectedIndex = i;
    }
    if (m_AddButton)
        m_AddButton->SetEnabled(count < MAX_PLAYERS);
    if (m_RemoveButton)
        m_RemoveButton->SetEnabled(count > 0);
}

void DialogPlayerSelect::OnActivate()
{
    DialogVarnel5::OnActivate();
    if (GetDefinition()) {
        for (Orv2::Switch* const line : m_NameButtons) {
            if (line)
                line->SetX(GetWidth() * 0.5f);
        }
    }
    CreateStandardShowAnimation();
}

void DialogPlayerSelect::OpenNameInput()
{
    OpenIn(CurrentScene(), DIALOG_NEWPLAYER);
}

void DialogPlayerSelect::OnNameClick(Orv2::BaseObject* target, Orv2::BaseObject* sender)
{
    auto* const dialog = Orv2::CheckCast<DialogPlayerSelect>(target);
    if (!dialog)
        return;
    int index = -1;
    for (int i = 0; i < MAX_PLAYERS; ++i) {
        // The null check keeps a line that was never built from matching a null sender.
        if (dialog->m_NameButtons[i] && dialog->m_NameButtons[i] == sender)
            index = i;
    }
    if (index < 0)
        return;
    if (index < PlayerCount()) {
        dialog->m_SelectedIndex = index;
        // The manager needs no check here: an index below PlayerCount() means there is one.
        Orv2::PlayerManager::g_Instance->ChangePlayer(PlayerName(index));
    } else {
        OnAddClick(dialog, sender);
    }
    // Runs after both branches, so the check marks follow the manager's current player again,
    // whatever the click did to the switch.
    dialog->UpdatePlayers();
}

void DialogPlayerSelect::OnAddClick(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    auto* const dialog = Orv2::CheckCast<DialogPlayerSelect>(target);
    if (dialog && PlayerCount() < MAX_PLAYERS)
        dialog->OpenNameInput();
}

// Only asks; nothing is removed until the box's command comes back to HandleCommand.
void DialogPlayerSelect::OnRemoveClick(Orv2::BaseObject*, Orv2::BaseObject*)
{
    DialogMedium* const box = DialogMedium::CreateMediumDialog(
        Orv2::BasicProperties::GetString(TEXT_REMOVE_PLAYER_HEADER),
        Orv2::BasicProperties::GetString(TEXT_REMOVE_PLAYER),
        false, std::string(), std::string(), COMMAND_REMOVE_PLAYER_YES, MESSAGE_BOX_TEMPLATE);
    if (!box)
        return;
    if (auto* const header = Orv2::CheckCast<Orv2::Sprite>(box->GetChild("HEADER", true))) {
        header->SetScale(REMOVE_HEADER_SCALE);
        header->SetY(header->GetY() + REMOVE_HEADER_DROP);
    }
    if (Orv2::Scene* const scene = CurrentScene())
        scene->ActivateDialog(box);
}

void DialogPlayerSelect::HandleCommand(std::string const& command, Orv2::BaseObject*)
{
    if (command != COMMAND_REMOVE_PLAYER_YES)
        return;
    Orv2::PlayerManager* const manager = Orv2::PlayerManager::g_Instance;
    if (!manager || m_SelectedIndex < 0 || m_SelectedIndex >= PlayerCount())
        return;
    // Copied before m_SelectedIndex moves on, since the removal below still needs the old name.
    std::string const name = PlayerName(m_SelectedIndex);
    Orv2::AbstractPlayer const* const current = manager->GetCurrentPlayer();
    if (current && current->GetName().GetBytes() == name) {
        // The next player in the list takes over, or the previous one after the last.
        m_SelectedIndex += 1;
        // The count still includes the player being removed. Of four players, removing index 1
        // selects 2, while removing index 3 gives 4, which is past the end, and so selects 2. With
        // a single player the result is -1 and no change is made.
        if (m_SelectedIndex >= PlayerCount())
            m_SelectedIndex = PlayerCount() - 2;
        if (m_SelectedIndex >= 0)
            manager->ChangePlayer(PlayerName(m_SelectedIndex));
    }
    // Comes after the change of player, because the indices above refer to the list before the
    // removal; UpdatePlayers then works out m_SelectedIndex afresh.
    manager->RemovePlayer(name);
    UpdatePlayers();
    if (PlayerCount() == 0)
        OpenNameInput();
}

void DialogPlayerSelect::OnOkClick(Orv2::BaseObject* target, Orv2::BaseObject* sender)
{
    // The menu shows player details of its own, so it is refreshed before the dialog fades; in
    // another scene the cast yields null and the step is skipped.
    if (auto* const menu = Orv2::CheckCast<SceneSelection>(CurrentScene()))
        menu->UpdatePlayerInfo();
    CreateStandardHideAnimation(target, sender);
}

} // namespace Varnel5
