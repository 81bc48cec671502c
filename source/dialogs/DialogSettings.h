#pragma once

#include "source/dialogs/DialogVarnel5.h"
#include "source/utils/Varnel5GameSettings.h"

namespace Orv2 {
class Slider;
class Switch;
} // namespace Orv2

namespace Varnel5 {

/// The settings dialog, itself a settings object whose settings are its widgets: the sound
/// and music sliders (heard at once while they move), the full-screen switch and the
/// consent to share best times, shown only with online scores. OK stores everything and
/// switches the screen mode; Cancel puts the stored volumes back.
class DialogSettings : public DialogVarnel5, public Varnel5GameSettings {
    ORV_RTTI("DialogSettings", &DialogVarnel5::rtti, &Varnel5GameSettings::rtti)
public:
    static constexpr char SLIDER_FXVOL[] = "SLIDER_FXVOL";
    static constexpr char SLIDER_MUSICVOL[] = "SLIDER_MUSICVOL";
    static constexpr char SWITCH_FULLSCREEN[] = "SWITCH_FULLSCREEN";
    static constexpr char LABEL_FULLSCREEN[] = "LABEL_FULLSCREEN";
    static constexpr char SWITCH_SHARE_BEST_TIMES[] = "SWITCH_SHARE_BEST_TIMES";
    static constexpr char LABEL_SHARETIMES[] = "LABEL_SHARETIMES";
    static constexpr char BUTTON_OK[] = "BUTTON_OK";
    static constexpr char BUTTON_CANCEL[] = "BUTTON_CANCEL";
    /// The slider sample's name, %d its step from 1 up.
    static constexpr char SOUND_SLIDER_FORMAT[] = "SOUND_SLIDER_%d";
    static constexpr char SOUND_SECTION[] = "default";
    /// The steps a slider from 0 to 1 reaches: SOUND_SLIDER_1 to SOUND_SLIDER_3.
    static constexpr int SLIDER_SOUND_STEPS = 3;
    static constexpr unsigned int SLIDER_SOUND_INTERVAL_MS = 500;

    /// The widgets show the stored settings and the window's current mode.
    explicit DialogSettings(Orv2::AbstractProperty* description);
    ~DialogSettings() override;

    /// Factory function of the type name "DialogSettings".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    void OnActivate() override;
    /// The platform clock's time to UpdateSliderSound.
    void Tick(int ms) override;
    /// While the sound slider's thumb is held, a sample of its height at most every 500 ms.
    void UpdateSliderSound(unsigned int now);

    bool IsFullscreen() const override;
    float GetSoundVolume() const override;
    float GetMusicVolume() const override;
    bool ShareOnline() const override;
    /// Shows the window's current mode, whatever the flag.
    void SetFullscreen(bool fullscreen) override;
    void SetSoundVolume(float volume) override;
    void SetMusicVolume(float volume) override;
    void SetShareOnline(bool share) override;

    static void OnSoundVolumeChange(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    static void OnMusicVolumeChange(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    static void OnOkClick(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    /// Cancel: the stored volumes are heard again; then the dialog fades out.
    static void OnClose(Orv2::BaseObject* target, Orv2::BaseObject* sender);

private:
    Orv2::Slider* m_SoundSlider = nullptr;
    Orv2::Slider* m_MusicSlider = nullptr;
    Orv2::Switch* m_FullscreenSwitch = nullptr;
    Orv2::Switch* m_ShareSwitch = nullptr;
    int m_LastTickTime = 0;
    int m_LastSliderSoundTime = 0;
};

} // namespace Varnel5
