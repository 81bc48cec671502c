/*
 * Connects the settings widgets to the stored settings, the sound manager and the game window. The
 * constructor finds the widgets, fills them from the stored settings and then binds the handlers.
 * Moving a slider changes the audible volume but not the stored one; OK copies the dialog into the
 * stored settings before it closes. Both ways out end in OnClose, which applies the stored
 * volumes, so that copy decides whether the new or the old volumes remain.
 */
#include "source/dialogs/DialogSettings.h"

#include "engine/core/Platform.h"
#include "engine/framework/GameWindow.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/SettingsManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Slider.h"
#include "engine/sprite/Switch.h"

#include <cmath>
#include <cstdio>

namespace Varnel5 {

namespace {

Orv2::ObjectInitializer const g_ObjectInitializer("DialogSettings", &DialogSettings::OnData);

// A slider missing from the layout reads as 0, and ShowValue ignores it.
float ValueOf(Orv2::Slider const* slider)
{
    return slider ? slider->GetValue() : 0.0f;
}

void ShowValue(Orv2::Slider* slider, float value)
{
    if (slider)
        slider->SetValue(value);
}

/// The label's area counts as the switch's.
void Caption(Orv2::Dialog* dialog, Orv2::Switch* button, char const* label)
{
    if (button)
        button->SetExtraLabel(Orv2::CheckCast<Orv2::Sprite>(dialog->GetChild(label, true)));
}

// Sets the sound manager back to what is stored, undoing the changes made while the sliders moved.
void RestoreStoredVolumes()
{
    Orv2::SoundManager* const sounds = Orv2::SoundManager::g_Instance;
    Varnel5GameSettings const* const stored = Varnel5GameSettings::Instance();
    if (!sounds || !stored)
        return;
    sounds->SetOverallSampleVolume(stored->GetSoundVolume());
    sounds->SetOverallStreamVolume(stored->GetMusicVolume());
}

} // namespace

DialogSettings::DialogSettings(Orv2::AbstractProperty* description) : DialogVarnel5(description)
{
    // The widgets must be found before CopyFrom, because the setters skip a null widget. Inside
    // this constructor body virtual calls already reach this class's setters.
    m_SoundSlider = Orv2::CheckCast<Orv2::Slider>(GetChild(SLIDER_FXVOL, true));
    m_MusicSlider = Orv2::CheckCast<Orv2::Slider>(GetChild(SLIDER_MUSICVOL, true));
    m_FullscreenSwitch = Orv2::CheckCast<Orv2::Switch>(GetChild(SWITCH_FULLSCREEN, true));
    m_ShareSwitch = Orv2::CheckCast<Orv2::Switch>(GetChild(SWITCH_SHARE_BEST_TIMES, true));
    if (Varnel5GameSettings* const stored = Varnel5GameSettings::Instance())
        CopyFrom(stored);

    // Bound after the widgets have been filled, so these handlers are not yet attached while the
    // initial values are set.
    BindComponent(SLIDER_FXVOL, this, &OnSoundVolumeChange);
    BindComponent(BUTTON_OK, this, &OnOkClick);
    BindComponent(BUTTON_CANCEL, this, &OnClose);
    BindComponent(SLIDER_MUSICVOL, this, &OnMusicVolumeChange);

    Caption(this, m_FullscreenSwitch, LABEL_FULLSCREEN);
    Orv2::GameWindow const* const window = Orv2::GameWindow::g_Instance;
    // Where windowed mode is not allowed, the switch still shows the current mode but cannot be
    // changed.
    if (m_FullscreenSwitch && window && !window->IsWindowedAllowed())
        m_FullscreenSwitch->SetEnabled(false);

    Orv2::SettingsManager const* const manager = Orv2::SettingsManager::g_Instance;
    Orv2::GameSettings const* const settings = manager ? manager->GetGameSettings() : nullptr;
    // Without a settings manager or game settings, scores count as offline and the sharing switch
    // is hidden with its label.
    bool const online = settings && settings->UseOnlineHighscores();
    Caption(this, m_ShareSwitch, LABEL_SHARETIMES);
    for (char const* name : {SWITCH_SHARE_BEST_TIMES, LABEL_SHARETIMES}) {
        if (Orv2::GameNode* const node = GetChild(name, true))
            node->SetVisible(online);
    }
}

DialogSettings::~DialogSettings() = default;

Orv2::BaseObject* DialogSettings::OnData(Orv2::AbstractProperty* data)
{
    return new DialogSettings(data);
}

void DialogSettings::OnActivate()
{
    DialogVarnel5::OnActivate();
    CreateStandardShowAnimation();
}

// Passes on the clock's absolute time rather than the elapsed ms, since the sound interval is
// measured between two clock readings.
void DialogSettings::Tick(int ms)
{
    DialogVarnel5::Tick(ms);
    UpdateSliderSound(Orv2::Platform::GetMilliseconds());
}

void DialogSettings::UpdateSliderSound(unsigned int now)
{
    // Recorded on every call, even when no sample follows; the time of the last sample is kept
    // separately.
    m_LastTickTime = static_cast<int>(now);
    Orv2::Button const* const thumb = m_SoundSlider ? m_SoundSlider->GetThumb() : nullptr;
    if (!thumb || !thumb->IsStateSet(Orv2::SPRITESTATE_PRESSED))
        return;
    // Differences of the 32-bit clock stay right across its wrap.
    if (now - static_cast<unsigned int>(m_LastSliderSoundTime) <= SLIDER_SOUND_INTERVAL_MS)
        return;
    // Set before the sample is looked up, so a missing resource is also retried no sooner than
    // after the interval.
    m_LastSliderSoundTime = m_LastTickTime;
    // Adding 1 to the maximum keeps the top step low. With a maximum of 1, value 0 gives step 1,
    // 0.5 gives floor(1.25) + 1 = 2, and 1 gives floor(2.5) + 1 = 3.
    int const step =
        static_cast<int>(std::floor(5.0f * m_SoundSlider->GetValue() / (m_SoundSlider->GetMaxValue() + 1.0f))) + 1;
    // The 16 extra characters hold the longest int, which needs 11 with its sign.
    char name[sizeof(SOUND_SLIDER_FORMAT) + 16];
    std::snprintf(name, sizeof(name), SOUND_SLIDER_FORMAT, step);
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    if (auto* const sound = resources ? Orv2::CheckCast<Orv2::Sound>(resources->GetResource(name, SOUND_SECTION))
                                      : nullptr)
        sound->PlaySample(1.0f, 0.0f, 1.0f, false);
}

bool DialogSettings::IsFullscreen() const
{
    return m_FullscreenSwitch && m_FullscreenSwitch->IsChecked();
}

float DialogSettings::GetSoundVolume() const
{
    return ValueOf(m_SoundSlider);
}

float DialogSettings::GetMusicVolume() const
{
    return ValueOf(m_MusicSlider);
}

bool DialogSettings::ShareOnline() const
{
    // Reads the switch even while it is hidden, so visibility does not alter the answer.
    return m_ShareSwitch && m_ShareSwitch->IsChecked();
}

void DialogSettings::SetFullscreen(bool)
{
    Orv2::GameWindow const* const window = Orv2::GameWindow::g_Instance;
    // The flag is ignored, so copying stored settings into the dialog cannot make the switch
    // disagree with the window. Without a window it shows unchecked.
    if (m_FullscreenSwitch)
        m_FullscreenSwitch->SetChecked(window && window->IsFullscreen());
}

void DialogSettings::SetSoundVolume(float volume)
{
    ShowValue(m_SoundSlider, volume);
}

void DialogSettings::SetMusicVolume(float volume)
{
    ShowValue(m_MusicSlider, volume);
}

void DialogSettings::SetShareOnline(bool share)
{
    if (m_ShareSwitch)
        m_ShareSwitch->SetChecked(share);
}

void DialogSettings::OnSoundVolumeChange(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    auto const* const dialog = Orv2::CheckCast<DialogSettings>(target);
    // Samples and streams have separate overall volumes: this slider sets the first, the music
    // slider the second.
    if (dialog && Orv2::SoundManager::g_Instance)
        Orv2::SoundManager::g_Instance->SetOverallSampleVolume(dialog->GetSoundVolume());
}

void DialogSettings::OnMusicVolumeChange(Orv2::BaseObject* target, Orv2::BaseObject*)
{
    auto const* const dialog = Orv2::CheckCast<DialogSettings>(target);
    if (dialog && Orv2::SoundManager::g_Instance)
        Orv2::SoundManager::g_Instance->SetOverallStreamVolume(dialog->GetMusicVolume());
}

void DialogSettings::OnOkClick(Orv2::BaseObject* target, Orv2::BaseObject* sender)
{
    auto* const dialog = Orv2::CheckCast<DialogSettings>(target);
    if (!dialog)
        return;
    if (Varnel5GameSettings* const stored = Varnel5GameSettings::Instance()) {
        // Has to come before OnClose, which applies the stored volumes. With 0.8 stored and the
        // slider at 0.3, OK stores 0.3 and OnClose keeps it; Cancel skips this step and returns to
        // 0.8.
        stored->CopyFrom(dialog);
        Orv2::SettingsManager::g_Instance->SaveToRegistry();
    }
    // The screen mode changes here and not while the switch is toggled, so Cancel has no mode to
    // put back.
    if (Orv2::GameWindow* const window = Orv2::GameWindow::g_Instance)
        window->SetFullscreenTo(dialog->IsFullscreen());
    OnClose(target, sender);
}

void DialogSettings::OnClose(Orv2::BaseObject* target, Orv2::BaseObject* sender)
{
    RestoreStoredVolumes();
    // The overload taking a target and a sender also settles where the completion call goes before
    // it starts the fade.
    CreateStandardHideAnimation(target, sender);
}

} // namespace Varnel5
