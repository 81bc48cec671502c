/*
 * Builds a question box with two buttons from the scene's dialog template, and can cut it down to
 * a message with one button. CreateYesNoDialog has the scene construct the dialog, then InitDialog
 * looks up the two labels and two buttons that the text setters, the binding and MakeMessageDialog
 * work on. Those pointers are null until InitDialog has run and stay null for a part the template
 * lacks, so they are tested before use. CreateMessageDialog goes through the question form first
 * and then changes its look.
 */
#include "source/dialogs/DialogYesNo.h"

#include "engine/core/Platform.h"
#include "engine/framework/Scene.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileArchive.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/ResourceManager.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "source/utils/GameConstants.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("DialogYesNo", &DialogYesNo::OnData);

char const HEADER[] = "HEADER";
char const MESSAGE[] = "MESSAGE";
char const BUTTON_YES[] = "BUTTON_YES";
char const BUTTON_NO[] = "BUTTON_NO";

void Diagnose(std::string const& text)
{
    Orv2::Platform::OutputDebugString("DialogYesNo: " + text + "\n", std::string());
}

// Takes the null label that InitDialog leaves when a part is not found. SetMessageText measures
// the label right after this returns, so the update has to happen here and not later.
void ShowText(Orv2::Label* label, std::string const& text)
{
    if (!label)
        return;
    label->SetText(text);
    label->Update();
}

} // namespace

DialogYesNo::DialogYesNo(Orv2::AbstractProperty* description) : DialogVarnel5(description) {}

DialogYesNo::~DialogYesNo() = default;

Orv2::BaseObject* DialogYesNo::OnData(Orv2::AbstractProperty* data)
{
    return new DialogYesNo(data);
}

DialogYesNo* DialogYesNo::CreateYesNoDialog(std::string const& messageKey, std::string const& headerKey,
                                            Orv2::BaseObject* yesTarget, Orv2::iGuiMethod::Method yesFunction,
                                            Orv2::BaseObject* noTarget, Orv2::iGuiMethod::Method noFunction,
                                            Orv2::Scene* scene)
{
    if (!scene) {
        Diagnose("no scene for \"" + messageKey + "\"");
        return nullptr;
    }
    // The dialog is named after its message key, so asking the same question twice would meet the
    // earlier box under that name; it goes before the new one is constructed.
    scene->RemoveDialog(messageKey);
    Orv2::Dialog* const built = scene->ConstructDialog(DIALOG_YESNO, messageKey);
    // The cast gives null both when nothing was constructed and when the template builds another
    // type; only the second case is reported here.
    auto* const dialog = Orv2::CheckCast<DialogYesNo>(built);
    if (!dialog) {
        if (built)
            Diagnose(std::string("\"") + DIALOG_YESNO + "\" is not a yes/no dialog");
        return nullptr;
    }
    dialog->InitDialog(Orv2::BasicProperties::GetString(messageKey), Orv2::BasicProperties::GetString(headerKey),
                       yesTarget, yesFunction, noTarget, noFunction);
    return dialog;
}

DialogYesNo* DialogYesNo::CreateMessageDialog(std::string const& messageKey, std::string const& headerKey,
                                              Orv2::BaseObject* target, Orv2::iGuiMethod::Method function,
                                              Orv2::Scene* scene)
{
    // The no button gets neither target nor function, so Bind gives it the closing callback.
    // InitDialog has run inside this call, which MakeMessageDialog depends on.
    DialogYesNo* const dialog = CreateYesNoDialog(messageKey, headerKey, target, function, nullptr, nullptr, scene);
    if (dialog)
        dialog->MakeMessageDialog();
    return dialog;
}

void DialogYesNo::MakeMessageDialog()
{
    if (m_NoButton) {
        m_NoButton->SetVisible(false);
        m_NoButton->SetEnabled(false);
    }
    if (Orv2::GameNode* const holder = GetChild(HOLDER_NO, true))
        holder->SetVisible(false);
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    // Without the OK picture the yes button keeps the one it has and is still centred below.
    Orv2::Image* const ok = resources ? resources->GetImage(IMAGE_OK, Orv2::SECTION_DEFAULT) : nullptr;
    if (m_YesButton && ok)
        m_YesButton->SetImage(ok);
    // In a dialog 400 wide both parts go to x 200.
    float const middle = GetWidth() / 2.0f;
    // The cast gives both entries one type, without which the braced list would not compile.
    for (Orv2::GameNode* const node : {static_cast<Orv2::GameNode*>(m_YesButton), GetChild(HOLDER_YES, true)}) {
        if (!node)
            continue;
        // The centre anchor keeps the part where it stands, so only its x moves.
        if (auto* const sprite = Orv2::CheckCast<Orv2::Sprite>(node))
            sprite->RelocateAnchorPoint(Orv2::ANCHOR_CENTER);
        node->SetX(middle);
    }
}

void DialogYesNo::InitDialog(std::string const& messageText, std::string const& headerText,
                             Orv2::BaseObject* yesTarget, Orv2::iGuiMethod::Method yesFunction,
                             Orv2::BaseObject* noTarget, Orv2::iGuiMethod::Method noFunction)
{
    m_Message = Orv2::CheckCast<Orv2::Label>(GetChild(MESSAGE, true));
    m_Header = Orv2::CheckCast<Orv2::Label>(GetChild(HEADER, true));
    m_YesButton = Orv2::CheckCast<Orv2::Button>(GetChild(BUTTON_YES, true));
    m_NoButton = Orv2::CheckCast<Orv2::Button>(GetChild(BUTTON_NO, true));
    // With both buttons missing only the yes button is named, and the set-up goes on with the
    // parts that were found.
    if (!m_YesButton || !m_NoButton)
        Diagnose("\"" + GetName() + "\" lacks a button " + (m_YesButton ? BUTTON_NO : BUTTON_YES));
    SetYesMethod(yesTarget, yesFunction);
    SetNoMethod(noTarget, noFunction);
    ShowText(m_Header, headerText);
    ShowText(m_Message, messageText);
}

void DialogYesNo::SetYesMethod(Orv2::BaseObject* target, Orv2::iGuiMethod::Method function)
{
    Bind(m_YesButton, target, function);
}

void DialogYesNo::SetNoMethod(Orv2::BaseObject* target, Orv2::iGuiMethod::Method function)
{
    Bind(m_NoButton, target, function);
}

void DialogYesNo::Bind(Orv2::Button* button, Orv2::BaseObject* target, Orv2::iGuiMethod::Method function)
{
    // The two fallbacks are independent; with neither value given, the button closes this dialog.
    if (button)
        button->SetTargetAndMethod(target ? target : this, function ? function : &CloseDialog_Callback);
}

void DialogYesNo::SetHeaderText(std::string const& text)
{
    ShowText(m_Header, text);
}

std::string DialogYesNo::GetHeaderText() const
{
    return m_Header ? m_Header->GetText() : std::string();
}

void DialogYesNo::SetMessageText(std::string const& text)
{
    if (!m_Message)
        return;
    // The old height has to be read before the new text replaces it.
    float const before = m_Message->GetHeight();
    ShowText(m_Message, text);
    float const growth = m_Message->GetHeight() - before;
    // A label growing from 40 to 60 moves a button from y 200 to 220. InitDialog shows its text
    // without this step, so the template's button positions belong to the first message.
    for (Orv2::Button* const button : {m_YesButton, m_NoButton}) {
        if (button)
            button->SetY(button->GetY() + growth);
    }
}

std::string DialogYesNo::GetMessageText() const
{
    return m_Message ? m_Message->GetText() : std::string();
}

} // namespace Varnel5
