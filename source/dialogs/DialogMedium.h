#pragma once

#include "engine/core/SmartPtr.h"
#include "source/dialogs/DialogVarnel5.h"

#include <string>

namespace Orv2 {
class Image;
class Label;
class Scene;
class Sprite;
} // namespace Orv2

namespace Varnel5 {

/// The game's message box: a header, a message, an optional picture and either one centre
/// button or a left and a right one. Its look comes from a dialog template; a click on a
/// button sends that button's command to the scene that created the box, which then fades
/// out and closes.
class DialogMedium : public DialogVarnel5 {
    ORV_RTTI("DialogMedium", &DialogVarnel5::rtti)
public:
    explicit DialogMedium(Orv2::AbstractProperty* description);
    ~DialogMedium() override;

    /// Factory function of the type name "DialogMedium".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// On the current main scene: replaces any box named header by a box built from
    /// templateName under that name (the template's name when header is empty, where an
    /// open box of that name is reused) and fills it in. The caller activates it. Null,
    /// with a diagnostic, without a scene or a message-box template of that name.
    static DialogMedium* CreateMediumDialog(std::string const& header, std::string const& message, bool singleButton,
                                            std::string const& centerCommand, std::string const& leftCommand,
                                            std::string const& rightCommand, std::string const& templateName);

    /// Keeps the owner and the commands, drops the buttons (and their holders) that the
    /// layout does not show and sets the texts that are not empty.
    void InitDialog(Orv2::Scene* scene, std::string const& header, std::string const& message, bool singleButton,
                    std::string const& centerCommand, std::string const& leftCommand,
                    std::string const& rightCommand, std::string const& templateName);

    void SetLeftButtonImage(Orv2::Image* image);
    void SetRightButtonImage(Orv2::Image* image);
    void SetCenterButtonImage(Orv2::Image* image);
    /// Shows the picture, fitted into 300 x 100 and never enlarged, centred above the
    /// message, which moves down to make room; frame 0 keeps the first frame.
    void SetGraphic(Orv2::Image* image, int frame);

    /// A button's name selects its command, which goes to the owner; then the box fades
    /// out. Other commands are ignored.
    void HandleCommand(std::string const& command, Orv2::BaseObject* sender) override;

    bool IsSingleButton() const { return m_SingleButton; }
    Orv2::Sprite* GetGraphic() const { return m_Graphic; }

private:
    Orv2::Label* m_Header = nullptr;
    Orv2::Label* m_Message = nullptr;
    Orv2::Sprite* m_CenterButton = nullptr;
    Orv2::Sprite* m_LeftButton = nullptr;
    Orv2::Sprite* m_RightButton = nullptr;
    std::string m_CenterCommand;
    std::string m_LeftCommand;
    std::string m_RightCommand;
    // The scene outlives the boxes it holds.
    Orv2::Scene* m_Owner = nullptr;
    bool m_SingleButton = true;
    Orv2::SmartPtr<Orv2::Sprite> m_Graphic;
};

} // namespace Varnel5
