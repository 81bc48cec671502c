#pragma once

#include "source/dialogs/DialogVarnel5.h"

#include <string>

namespace Varnel5 {

/// The in-round menu: help, settings and continue, and the three ways out of a round,
/// each asked first in a message box whose answer goes to the round. It stays open under
/// what it opens.
class DialogMenu : public DialogVarnel5 {
    ORV_RTTI("DialogMenu", &DialogVarnel5::rtti)
public:
    // The commands of its buttons.
    static constexpr char COMMAND_HOW_TO_PLAY[] = "MENUHowToPlay";
    static constexpr char COMMAND_SETTINGS[] = "MENUSettings";
    static constexpr char COMMAND_CONTINUE[] = "MENUContinue";
    static constexpr char COMMAND_MAIN_MENU[] = "MENUMainMenu";
    static constexpr char COMMAND_ATTIC[] = "MENUAttic";
    static constexpr char COMMAND_BLITZ_MENU[] = "MENUBlitzMenu";
    // The exit question's texts and template.
    static constexpr char TEXT_EXIT_HEADER[] = "EXIT_HEADER";
    static constexpr char TEXT_EXIT_MESSAGE[] = "EXIT_MESSAGE";
    static constexpr char DIALOG_SMALL[] = "DIALOG_SMALL";

    explicit DialogMenu(Orv2::AbstractProperty* description);
    ~DialogMenu() override;

    /// Factory function of the type name "DialogMenu".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// The base's activation and the standard fade-in.
    void OnActivate() override;
    /// Opens help or the settings, continues the round, or asks the exit question whose
    /// yes sends the round its exit command. Other commands are ignored.
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;

private:
    static void AskToLeave(char const* exitCommand);
};

} // namespace Varnel5
