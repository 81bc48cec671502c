#pragma once

#include "source/dialogs/DialogVarnel5.h"

namespace Varnel5 {

/// The pause screen of a round: the music fades out and, shortly after the dialog has
/// faded in, all sound falls silent; any click pressed on it once it has faded in resumes
/// the music and the sound and fades the dialog out, after which the round goes on.
class DialogPause : public DialogVarnel5 {
    ORV_RTTI("DialogPause", &DialogVarnel5::rtti)
public:
    /// Silence falls this long after the fade-in; the music fades over MUSIC_FADE_MS.
    static constexpr int MUTE_DELAY_MS = 100;
    static constexpr int MUSIC_FADE_MS = 200;
    static constexpr unsigned int MUSIC_LOOPED = 306;

    explicit DialogPause(Orv2::AbstractProperty* description);
    ~DialogPause() override;

    /// Factory function of the type name "DialogPause".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// The fade-in, the music's fade-out, then the timed mute behind the fade-in.
    void OnActivate() override;
    /// Sound comes back also when the dialog goes without a click.
    void OnDeactivate() override;
    /// A press anywhere, once the dialog takes input, is its own; always consumed.
    bool OnMouseLeftDown(Orv2::MouseMessageData const& mouse) override;
    /// The release of its own press, wherever it is, closes the dialog; always consumed.
    bool OnMouseLeftUp(Orv2::MouseMessageData const& mouse) override;

    /// Mutes all sound, unless the target dialog is already closing.
    static void OnAppearFinished(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    /// Resumes the music and the sound and fades the target dialog out, handing the round
    /// its completion callback; a dialog already closing is left alone.
    static void OnDialogClose(Orv2::BaseObject* target, Orv2::BaseObject* sender);

    bool IsClosing() const { return m_Closing; }
    bool HasMuted() const { return m_Muted; }

private:
    void Unmute();

    bool m_Pressed = false;
    bool m_Closing = false;
    bool m_Muted = false;
};

} // namespace Varnel5
