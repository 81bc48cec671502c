#pragma once

#include "source/dialogs/DialogVarnel5.h"

#include <string>

namespace Orv2 {
class Button;
class Label;
class Switch;
} // namespace Orv2

namespace Varnel5 {

/// The list of up to five players: a click on a name makes that player current, a click on
/// an empty line or on the add button asks for a new name, and the remove button removes
/// the current player after a question. Changes take effect at the click; OK only closes.
class DialogPlayerSelect : public DialogVarnel5 {
    ORV_RTTI("DialogPlayerSelect", &DialogVarnel5::rtti)
public:
    static constexpr int MAX_PLAYERS = 5;
    static constexpr char COMMAND_REMOVE_PLAYER_YES[] = "REMOVE_PLAYER_YES";
    static constexpr char PROP_NAMEBUTTON[] = "namebutton";
    static constexpr char PROP_NAMELABEL[] = "namelabel";
    static constexpr char PROP_SPACING[] = "spacing";
    static constexpr char BUTTON_ADD[] = "BUTTON_ADD";
    static constexpr char BUTTON_REMOVE[] = "BUTTON_REMOVE";
    static constexpr char BUTTON_OK[] = "BUTTON_OK";
    static constexpr char TEXT_REMOVE_PLAYER_HEADER[] = "REMOVE_PLAYER_HEADER";
    static constexpr char TEXT_REMOVE_PLAYER[] = "REMOVE_PLAYER";
    static constexpr char MESSAGE_BOX_TEMPLATE[] = "DIALOG_SMALL";

    /// The data's components, then the five name lines, each a switch from "namebutton"
    /// moved down by its "spacing" with a label from "namelabel" under it.
    explicit DialogPlayerSelect(Orv2::AbstractProperty* description);
    ~DialogPlayerSelect() override;

    /// Factory function of the type name "DialogPlayerSelect".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// Centres the lines on the dialog, then fades in.
    void OnActivate() override;
    /// Removes the current player on "REMOVE_PLAYER_YES"; ignores everything else.
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;

    /// Fills the lines from the player manager: the current player's line checked and
    /// disabled, the rest enabled; adding only below five players, removing only above none.
    void UpdatePlayers();

    static void OnOkClick(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    static void OnAddClick(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    static void OnRemoveClick(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    /// The sender is the clicked line.
    static void OnNameClick(Orv2::BaseObject* target, Orv2::BaseObject* sender);

    Orv2::Switch* GetNameButton(int index) const;
    Orv2::Label* GetNameLabel(int index) const;
    int GetSelectedIndex() const { return m_SelectedIndex; }

private:
    void BuildNameLines();
    void OpenNameInput();

    Orv2::Switch* m_NameButtons[MAX_PLAYERS] = {};
    Orv2::Label* m_NameLabels[MAX_PLAYERS] = {};
    int m_SelectedIndex = -1;
    Orv2::Button* m_AddButton = nullptr;
    Orv2::Button* m_RemoveButton = nullptr;
};

} // namespace Varnel5
