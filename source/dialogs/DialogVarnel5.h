#pragma once

#include "engine/core/iGuiMethod.h"
#include "engine/sprite/Dialog.h"

namespace Varnel5 {

/// The base of the game's dialogs: the standard fade-in and fade-out, during which the
/// dialog takes no input, an optional darkened backdrop ("dodarkenbackground"), a height
/// that follows what the dialog shows ("fittocontent", closing up to "fitgap"), and a
/// completion callback (the callback slot) that runs once the faded-out dialog is closed.
class DialogVarnel5 : public Orv2::Dialog, public Orv2::iGuiMethod {
    ORV_RTTI("DialogVarnel5", &Orv2::Dialog::rtti, &Orv2::iGuiMethod::rtti)
public:
    /// The dialog part, then "dodarkenbackground" and "fittocontent" (false when absent) and
    /// "fitgap" (FIT_GAP when absent).
    explicit DialogVarnel5(Orv2::AbstractProperty* description);
    ~DialogVarnel5() override;

    /// Factory function of the type name "DialogVarnel5".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    Orv2::Interface* QueryInterface(Orv2::RTTI const& record) override;
    Orv2::BaseObject* QueryBaseObject() override { return this; }

    /// Fits the dialog to its content when the data asks for it, then the dialog's activation
    /// (which centres it at its fitted size) and the backdrop when the data asks for one.
    void OnActivate() override;
    void OnDeactivate() override;

    /// Input off, alpha 0, a blocking fade to 1 over "DIALOG_FADE_TIME" ms, then input on.
    void CreateStandardShowAnimation();
    /// Input off, a blocking fade from 1 to 0, then the dialog closes and the completion
    /// callback, when it has a function, runs.
    void CreateStandardHideAnimation();
    /// Pins the dialog in place and fills the screen behind it with half-transparent black,
    /// which fades with the dialog.
    void CreateDarkBackground();

    /// Switches the target dialog's input back on.
    static void OnShowAnimationFinished(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    /// Closes the target dialog.
    static void Varnel5Action(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    /// Fades the target dialog out, with itself as the completion callback's target; the
    /// end of the game's dialog button handlers.
    static void CreateStandardHideAnimation(Orv2::BaseObject* target, Orv2::BaseObject* sender);

    /// Closes up the space between the shown components, top to bottom, to at most the fit
    /// gap, and ends the dialog as far below its last component as its first lies below its
    /// top: a box is as tall as its texts, pictures and buttons need, and a component that is
    /// hidden leaves no band where it stood.
    void FitToContent();

    bool GetDarkenBackground() const { return m_DarkenBackground; }
    bool GetFitToContent() const { return m_FitToContent; }
    float GetFitGap() const { return m_FitGap; }

    /// The most space fitting leaves between two components one above the other, unless the
    /// dialog's data gives its own.
    static constexpr float FIT_GAP = 12.0f;

private:
    bool m_DarkenBackground = false;
    bool m_FitToContent = false;
    float m_FitGap = FIT_GAP;
};

} // namespace Varnel5
