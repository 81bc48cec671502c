#include "source/dialogs/DialogVarnel5.h"

#include "engine/graphics/Color.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierFunction.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("DialogVarnel5", &DialogVarnel5::OnData);

char const PROP_DARKEN_BACKGROUND[] = "dodarkenbackground";
char const DIALOG_FADE_TIME[] = "DIALOG_FADE_TIME";

constexpr Orv2::Color BACKDROP_COLOR(0.5f, 0.0f, 0.0f, 0.0f);

/// Appended behind the dialog's running modifiers; read anew so that a changed string
/// table takes effect with the next fade.
void AddFade(Orv2::GameNode* dialog, float from, float to)
{
    auto* const fade = new Orv2::ModifierAlpha(from, to, Orv2::BasicProperties::GetInteger(DIALOG_FADE_TIME));
    fade->SetFlag(Orv2::eModifierFlag::Blocking, true);
    dialog->AddModifier(fade, true);
}

void AddCall(Orv2::GameNode* dialog, Orv2::BaseObject* target, Orv2::iGuiMethod::Method function, char const* name)
{
    dialog->AddModifier(new Orv2::ModifierFunction(target, function, name), true);
}

} // namespace

DialogVarnel5::DialogVarnel5(Orv2::AbstractProperty* description) : Dialog(description)
{
    Orv2::PropertyNode* const definition = GetDefinition();
    if (definition && definition->HasProperty(PROP_DARKEN_BACKGROUND))
        m_DarkenBackground = definition->GetValue(PROP_DARKEN_BACKGROUND)->ToBoolean();
}

DialogVarnel5::~DialogVarnel5() = default;

Orv2::BaseObject* DialogVarnel5::OnData(Orv2::AbstractProperty* data)
{
    return new DialogVarnel5(data);
}

Orv2::Interface* DialogVarnel5::QueryInterface(Orv2::RTTI const& record)
{
    if (&record == &Orv2::iGuiMethod::rtti)
        return static_cast<Orv2::iGuiMethod*>(this);
    return Dialog::QueryInterface(record);
}

void DialogVarnel5::OnActivate()
{
    Dialog::OnActivate();
    if (m_DarkenBackground)
        CreateDarkBackground();
}

void DialogVarnel5::OnDeactivate()
{
    Dialog::OnDeactivate();
}

void DialogVarnel5::CreateDarkBackground()
{
    SetMovable(false);
    SetOverlayColor(BACKDROP_COLOR);
}

void DialogVarnel5::CreateStandardShowAnimation()
{
    SetInputActive(false);
    SetAlpha(0.0f);
    AddFade(this, 0.0f, 1.0f);
    AddCall(this, this, &OnShowAnimationFinished, "dialog shown");
}

void DialogVarnel5::CreateStandardHideAnimation()
{
    SetInputActive(false);
    AddFade(this, 1.0f, 0.0f);
    AddCall(this, this, &Varnel5Action, "dialog closed");
    if (GetMethod())
        AddCall(this, GetTarget(), GetMethod(), "dialog completed");
}

void DialogVarnel5::OnShowAnimationFinished(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    if (auto* const dialog = Orv2::CheckCast<Orv2::Dialog>(target))
        dialog->SetInputActive(true);
}

void DialogVarnel5::Varnel5Action(Orv2::BaseObject* target, Orv2::BaseObject* sender)
{
    CloseDialog_Callback(target, sender);
}

void DialogVarnel5::CreateStandardHideAnimation(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    auto* const dialog = Orv2::CheckCast<DialogVarnel5>(target);
    if (!dialog)
        return;
    dialog->SetTargetAndMethod(dialog, dialog->GetMethod());
    dialog->CreateStandardHideAnimation();
}

} // namespace Varnel5
