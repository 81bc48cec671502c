#pragma once

#include "engine/core/iGuiMethod.h"
#include "source/dialogs/DialogVarnel5.h"

#include <string>

namespace Orv2 {
class Button;
class Label;
class Scene;
} // namespace Orv2

namespace Varnel5 {

/// A question with a yes and a no button, each calling a callback of its own; the game
/// asks whether to quit with it.
class DialogYesNo : public DialogVarnel5 {
    ORV_RTTI("DialogYesNo", &DialogVarnel5::rtti)
public:
    /// The message form's parts: the holders when the template has them, and the yes
    /// button's picture of section "default".
    static constexpr char HOLDER_YES[] = "buttonholderYes";
    static constexpr char HOLDER_NO[] = "buttonholderNo";
    static constexpr char IMAGE_OK[] = "BUTTON_OK";

    explicit DialogYesNo(Orv2::AbstractProperty* description);
    ~DialogYesNo() override;

    /// Factory function of the type name "DialogYesNo".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// Replaces any dialog of the scene named messageKey by a "DIALOG_YESNO" of that name
    /// showing the string table's texts of both keys; the caller activates it. Null, with
    /// a diagnostic, without a scene or a yes/no template.
    static DialogYesNo* CreateYesNoDialog(std::string const& messageKey, std::string const& headerKey,
                                          Orv2::BaseObject* yesTarget, Orv2::iGuiMethod::Method yesFunction,
                                          Orv2::BaseObject* noTarget, Orv2::iGuiMethod::Method noFunction,
                                          Orv2::Scene* scene);

    /// The same question with a single OK button that calls function on target.
    static DialogYesNo* CreateMessageDialog(std::string const& messageKey, std::string const& headerKey,
                                            Orv2::BaseObject* target, Orv2::iGuiMethod::Method function,
                                            Orv2::Scene* scene);

    /// Finds the labels and buttons, binds both buttons and shows both texts.
    void InitDialog(std::string const& messageText, std::string const& headerText, Orv2::BaseObject* yesTarget,
                    Orv2::iGuiMethod::Method yesFunction, Orv2::BaseObject* noTarget,
                    Orv2::iGuiMethod::Method noFunction);
    /// Hides the no button and its holder and turns the yes button, with its holder, into
    /// an OK button centred in the dialog.
    void MakeMessageDialog();
    /// Without a target the button calls on this dialog; without a function it closes the
    /// dialog at once.
    void SetYesMethod(Orv2::BaseObject* target, Orv2::iGuiMethod::Method function);
    void SetNoMethod(Orv2::BaseObject* target, Orv2::iGuiMethod::Method function);

    void SetHeaderText(std::string const& text);
    /// Empty without the label.
    std::string GetHeaderText() const;
    /// The buttons move down by what the message label grew (up when it shrank).
    void SetMessageText(std::string const& text);
    std::string GetMessageText() const;

private:
    void Bind(Orv2::Button* button, Orv2::BaseObject* target, Orv2::iGuiMethod::Method function);

    Orv2::Label* m_Header = nullptr;
    Orv2::Label* m_Message = nullptr;
    Orv2::Button* m_YesButton = nullptr;
    Orv2::Button* m_NoButton = nullptr;
};

} // namespace Varnel5
