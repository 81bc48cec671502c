#pragma once

#include "source/dialogs/DialogVarnel5.h"

#include <string>

namespace Orv2 {
class Button;
class LabelInput;
} // namespace Orv2

namespace Varnel5 {

/// Asks for a new player's name and creates the player. A name is the typed text without
/// the blanks around it, never longer than the field allows; a name already taken, in its
/// file-safe form, is refused with a message box and stays for editing. Without any
/// player the dialog cannot be cancelled.
class DialogNameInput : public DialogVarnel5 {
    ORV_RTTI("DialogNameInput", &DialogVarnel5::rtti)
public:
    static constexpr char INPUT_NAME[] = "INPUT_NAME";
    static constexpr char BUTTON_OK[] = "BUTTON_OK";
    static constexpr char BUTTON_CANCEL[] = "BUTTON_CANCEL";
    static constexpr char TEXT_PLAYER_EXISTS_HEADER[] = "PLAYER_EXISTS_HEADER";
    static constexpr char TEXT_PLAYER_EXISTS[] = "PLAYER_EXISTS";
    static constexpr char MESSAGE_BOX_TEMPLATE[] = "DIALOG_SMALL";
    static constexpr char SOUND_TICK[] = "SOUND_TICK";
    static constexpr char SOUND_SECTION[] = "default";
    /// The longest name, in characters, when the field sets no length of its own.
    static constexpr int DEFAULT_MAX_NAME_LENGTH = 20;

    explicit DialogNameInput(Orv2::AbstractProperty* description);
    ~DialogNameInput() override;

    /// Factory function of the type name "DialogNameInput".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// Fades in with the keyboard on the name field.
    void OnActivate() override;
    /// Every press and release on the dialog gives the field the keyboard again.
    bool OnMouseLeftDown(Orv2::MouseMessageData const& mouse) override;
    bool OnMouseLeftUp(Orv2::MouseMessageData const& mouse) override;

    /// The typed text as a player's name: white space trimmed at both ends, cut to at most
    /// maxLength characters (none when maxLength is 0 or less), never inside a character.
    static std::string MakePlayerName(std::string const& typed, int maxLength);

    /// Creates the typed player, makes it current and saves the players; OK and Return.
    static void OnOkClick(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    static void OnCancelClick(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    /// Ticks and enables OK exactly when a name would be left.
    static void OnInputChange(Orv2::BaseObject* target, Orv2::BaseObject* sender);

    Orv2::LabelInput* GetNameInput() const { return m_NameInput; }

private:
    std::string TypedName() const;
    void FocusField();
    void ShowNameTaken();
    void CreatePlayer(std::string const& name);

    Orv2::LabelInput* m_NameInput = nullptr;
    Orv2::Button* m_OkButton = nullptr;
};

} // namespace Varnel5
