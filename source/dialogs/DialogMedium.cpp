/*
 * Builds a message box from a template, fills it in and passes the clicked button's command to the
 * scene it was created on. CreateMediumDialog constructs the box and calls InitDialog, which looks
 * up the labels and buttons that the later calls use, so the image setters and SetGraphic have an
 * effect only after it. The caller then activates the box, and a click arrives in HandleCommand,
 * which translates the button's name into the stored command, notifies the owner and starts the
 * closing animation.
 */
#include "source/dialogs/DialogMedium.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/math/AnchorPoint.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"

#include <algorithm>
#include <cmath>

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("DialogMedium", &DialogMedium::OnData);

char const HEADER[] = "HEADER";
char const MESSAGE[] = "MESSAGE";
char const BUTTON_CENTER[] = "BUTTON_CENTER";
char const BUTTON_LEFT[] = "BUTTON_LEFT";
char const BUTTON_RIGHT[] = "BUTTON_RIGHT";
char const BUTTONHOLDER_CENTER[] = "BUTTONHOLDER_CENTER";
char const BUTTONHOLDER_LEFT[] = "BUTTONHOLDER_LEFT";
char const BUTTONHOLDER_RIGHT[] = "BUTTONHOLDER_RIGHT";
char const KEEPSAKES[] = "KEEPSAKES";

// Where the picture goes, in the box's own pixels: the message's bottom edge, the widest
// message beside a picture, the picture's centre column and the box it is fitted into.
constexpr float MESSAGE_BOTTOM = 355.0f;
constexpr float MESSAGE_WIDTH_WITH_PICTURE = 519.0f;
constexpr float SHORT_MESSAGE_HEIGHT = 115.0f;
constexpr float SHORT_MESSAGE_EXTRA = 25.0f;
constexpr float PICTURE_X = 314.0f;
constexpr float PICTURE_TOP = 103.0f;
constexpr float PICTURE_OFFSET = 98.0f;
constexpr float PICTURE_BOX_WIDTH = 300.0f;
constexpr float PICTURE_BOX_HEIGHT = 100.0f;
constexpr float SMALLEST_PICTURE_SCALE = 0.1f;

void Diagnose(std::string const& text)
{
    Orv2::Platform::OutputDebugString("DialogMedium: " + text + "\n", std::string());
}

/// The scale that fits side into room without enlarging it; a picture without extent keeps
/// its size.
float FitScale(float room, float side)
{
    // Written as a negated comparison so that zero, negative and NaN sides all end here and never
    // reach the division.
    if (!(side > 0.0f))
        return 1.0f;
    // A side of 600 in a room of 300 gives 0.5, and a side of 150 gives 1 rather than 2. The lower
    // limit wins over the fit: a side of 6000 is scaled by 0.1, not 0.05.
    return std::clamp(room / side, SMALLEST_PICTURE_SCALE, 1.0f);
}

// Only marks the node as obsolete and accepts null, so callers can pass the result of a lookup
// directly.
void Drop(Orv2::GameNode* node)
{
    if (node)
        node->SetObsolete(true);
}

} // namespace

DialogMedium::DialogMedium(Orv2::AbstractProperty* description) : DialogVarnel5(description) {}

DialogMedium::~DialogMedium() = default;

Orv2::BaseObject* DialogMedium::OnData(Orv2::AbstractProperty* data)
{
    return new DialogMedium(data);
}

DialogMedium* DialogMedium::CreateMediumDialog(std::string const& header, std::string const& message,
                                               bool singleButton, std::string const& centerCommand,
                                               std::string const& leftCommand, std::string const& rightCommand,
                                               std::string const& templateName)
{
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    Orv2::Scene* const scene = manager ? manager->GetCurrentMainScene() : nullptr;
    if (!scene) {
        Diagnose("no current scene for \"" + header + "\"");
        return nullptr;
    }
    // The header serves both as the box's text and as its name in the scene, so asking the same
    // question twice leaves one box, not two.
    scene->RemoveDialog(header);
    Orv2::Dialog* const built = scene->ConstructDialog(templateName, header);
    auto* const box = Orv2::CheckCast<DialogMedium>(built);
    // The template decides which type is built. A dialog of another type fails the cast and is
    // reported; when nothing was built, null is returned without a message here.
    if (!box) {
        if (built)
            Diagnose("\"" + templateName + "\" is not a message box");
        return nullptr;
    }
    box->InitDialog(scene, header, message, singleButton, centerCommand, leftCommand, rightCommand, templateName);
    return box;
}

void DialogMedium::InitDialog(Orv2::Scene* scene, std::string const& header, std::string const& message,
                              bool singleButton, std::string const& centerCommand, std::string const& leftCommand,
                              std::string const& rightCommand, std::string const&)
{
    m_Owner = scene;
    m_SingleButton = singleButton;
    m_CenterCommand = centerCommand;
    m_LeftCommand = leftCommand;
    m_RightCommand = rightCommand;
    // A child that is absent or of another type leaves its pointer null; the code that uses these
    // pointers checks for that.
    m_Header = Orv2::CheckCast<Orv2::Label>(GetChild(HEADER, true));
    m_Message = Orv2::CheckCast<Orv2::Label>(GetChild(MESSAGE, true));
    m_CenterButton = Orv2::CheckCast<Orv2::Sprite>(GetChild(BUTTON_CENTER, true));
    m_LeftButton = Orv2::CheckCast<Orv2::Sprite>(GetChild(BUTTON_LEFT, true));
    m_RightButton = Orv2::CheckCast<Orv2::Sprite>(GetChild(BUTTON_RIGHT, true));
    if (singleButton) {
        Drop(m_LeftButton);
        Drop(m_RightButton);
        Drop(GetChild(BUTTONHOLDER_LEFT, true));
        Drop(GetChild(BUTTONHOLDER_RIGHT, true));
        // Cleared because the nodes are now obsolete; the image setters then do nothing for a
        // button that this layout lacks.
        m_LeftButton = nullptr;
        m_RightButton = nullptr;
    } else {
        Drop(m_CenterButton);
        Drop(GetChild(BUTTONHOLDER_CENTER, true));
        m_CenterButton = nullptr;
    }
    if (!header.empty()) {
        if (m_Header)
            m_Header->SetText(header);
        else
            Diagnose("\"" + GetName() + "\" has no label " + HEADER);
    }
    if (!message.empty()) {
        if (m_Message)
            m_Message->SetText(message);
        else
            Diagnose("\"" + GetName() + "\" has no label " + MESSAGE);
    }
}

void DialogMedium::SetLeftButtonImage(Orv2::Image* image)
{
    if (m_LeftButton)
        m_LeftButton->SetImage(image);
}

void DialogMedium::SetRightButtonImage(Orv2::Image* image)
{
    if (m_RightButton)
        m_RightButton->SetImage(image);
}

void DialogMedium::SetCenterButtonImage(Orv2::Image* image)
{
    if (m_CenterButton)
        m_CenterButton->SetImage(image);
}

void DialogMedium::SetGraphic(Orv2::Image* image, int frame)
{
    // Done before the label check, so this node goes even when no picture can be shown.
    Drop(GetChild(KEEPSAKES, true));
    if (!m_Message) {
        Diagnose("\"" + GetName() + "\" has no label " + MESSAGE + " to show a picture above");
        return;
    }
    // The width limit changes how the text wraps, so it has to be set and the label updated before
    // the height is read.
    m_Message->SetMaxWidth(MESSAGE_WIDTH_WITH_PICTURE);
    m_Message->Update();
    float height = m_Message->GetHeight();
    // The message's bottom edge is held at 355. A height of 80 counts as 105 and puts the top at
    // 250, while a height of 115 gets no extra and puts it at 240.
    if (height < SHORT_MESSAGE_HEIGHT)
        height += SHORT_MESSAGE_EXTRA;
    m_Message->SetY(MESSAGE_BOTTOM - height);

    // A second picture replaces the first rather than piling up behind the message.
    Drop(m_Graphic);
    // Uses the message's new position, so it must follow SetY. With the message at 250, half of
    // 147 is rounded down to 73, and adding 98 gives a centre of 171.
    float const y = std::floor((m_Message->GetY() - PICTURE_TOP) * 0.5f) + PICTURE_OFFSET;
    m_Graphic = new Orv2::Sprite(PICTURE_X, y, image);
    Orv2::GameTree::LinkNodeBefore(m_Message, m_Graphic);
    m_Graphic->SetAnchorPoint(Orv2::ANCHOR_CENTER);
    if (frame != 0)
        m_Graphic->SetCurrentFrame(frame);
    // The smaller factor satisfies both sides: a 600 x 150 image gets 0.5 from its width and about
    // 0.67 from its height, so it is shown at 300 x 75. It is measured after the image and frame
    // are set.
    m_Graphic->SetScale(std::min(FitScale(PICTURE_BOX_WIDTH, m_Graphic->GetWidth()),
                                 FitScale(PICTURE_BOX_HEIGHT, m_Graphic->GetHeight())));
}

void DialogMedium::HandleCommand(std::string const& command, Orv2::BaseObject*)
{
    // A known button with an empty command still notifies the owner, with an empty string; only an
    // unknown name returns early and leaves the box open.
    std::string selected;
    if (command == BUTTON_CENTER)
        selected = m_CenterCommand;
    else if (command == BUTTON_LEFT)
        selected = m_LeftCommand;
    else if (command == BUTTON_RIGHT)
        selected = m_RightCommand;
    else
        return;
    // The owner may remove the box while it handles the command.
    Orv2::SmartPtr<DialogMedium> const keep(this);
    if (m_Owner)
        m_Owner->HandleCommand(selected, this);
    // Runs after the owner's handler and still needs this object, which the reference above keeps
    // alive.
    CreateStandardHideAnimation();
}

} // namespace Varnel5
