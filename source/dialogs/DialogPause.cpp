/*
 * Silences the game while a round is paused and gives the sound back when the pause ends.
 * OnActivate starts the fades and queues OnAppearFinished behind them; a press followed by a
 * release then leads to OnDialogClose. Two flags tie these paths together: m_Closing lets the
 * close run once and stops a late mute, and m_Muted records that this dialog's own mute is still
 * in force, which OnDeactivate then undoes.
 */
#include "source/dialogs/DialogPause.h"

#include "engine/framework/SceneManager.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/sound/SoundManager.h"
#include "source/scenes/SceneGameBase.h"

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("DialogPause", &DialogPause::OnData);

} // namespace

DialogPause::DialogPause(Orv2::AbstractProperty* description) : DialogVarnel5(description) {}

DialogPause::~DialogPause() = default;

Orv2::BaseObject* DialogPause::OnData(Orv2::AbstractProperty* data)
{
    return new DialogPause(data);
}

void DialogPause::OnActivate()
{
    DialogVarnel5::OnActivate();
    CreateStandardShowAnimation();
    if (Orv2::SoundManager* const sounds = Orv2::SoundManager::g_Instance)
        sounds->SetStreamVolumeTimed(0.0f, MUSIC_FADE_MS);
    // The order of the queue matters: the blocking delay holds back the function added after it,
    // so the mute waits out the delay instead of running at once.
    auto* const delay = new Orv2::ModifierDelay(MUTE_DELAY_MS);
    delay->SetFlag(Orv2::eModifierFlag::Blocking, true);
    AddModifier(delay, true);
    AddModifier(new Orv2::ModifierFunction(this, &OnAppearFinished, "pause silence"), true);
}

void DialogPause::OnDeactivate()
{
    Unmute();
    DialogVarnel5::OnDeactivate();
}

bool DialogPause::OnMouseLeftDown(Orv2::MouseMessageData const&)
{
    // Its input comes on only once it has faded in: a press that reaches it was pressed with
    // the pause in sight, unlike the press of a release that follows.
    m_Pressed = true;
    return true;
}

bool DialogPause::OnMouseLeftUp(Orv2::MouseMessageData const&)
{
    // A release whose press did not land on this dialog is consumed but closes nothing.
    if (m_Pressed)
        OnDialogClose(this, this);
    return true;
}

void DialogPause::OnAppearFinished(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    auto* const dialog = Orv2::CheckCast<DialogPause>(target);
    // A click within the delay has already brought the sound back; muting now would
    // outlast the dialog.
    if (!dialog || dialog->m_Closing)
        return;
    if (Orv2::SoundManager* const sounds = Orv2::SoundManager::g_Instance) {
        sounds->SetMuted(true);
        // Set only when there was a manager to mute, so Unmute has nothing to undo otherwise.
        dialog->m_Muted = true;
    }
}

void DialogPause::OnDialogClose(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    auto* const dialog = Orv2::CheckCast<DialogPause>(target);
    if (!dialog || dialog->m_Closing)
        return;
    dialog->m_Closing = true;
    if (Orv2::SoundManager* const sounds = Orv2::SoundManager::g_Instance) {
        sounds->SetStreamVolumeTimed(1.0f, MUSIC_FADE_MS);
        sounds->PlayStream(nullptr, false, MUSIC_LOOPED);
        sounds->SetMuted(false);
    }
    // The sound is on again by now, so the later OnDeactivate finds nothing left to unmute.
    dialog->m_Muted = false;
    Orv2::SceneManager* const manager = Orv2::SceneManager::g_Instance;
    // Set before the hide animation starts, so the scene's callback is in place when the fade
    // ends; without a manager the target is null.
    dialog->SetTargetAndMethod(manager ? manager->GetCurrentMainScene() : nullptr,
                               &SceneGameBase::OnDialogMenuOrPauseClosed);
    dialog->CreateStandardHideAnimation();
}

void DialogPause::Unmute()
{
    if (!m_Muted)
        return;
    m_Muted = false;
    if (Orv2::SoundManager* const sounds = Orv2::SoundManager::g_Instance)
        sounds->SetMuted(false);
}

} // namespace Varnel5
