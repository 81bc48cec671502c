#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/framework/SceneTransition.h"

#include <string>

namespace Orv2 {

class Label;

/// Fades to a colour over the source scene, stays there while resources load (showing a
/// loading label with cycling dots when that takes long), then fades out over the
/// destination.
class SceneTransitionFadeBlack : public SceneTransition {
    ORV_RTTI("SceneTransitionFadeBlack", &SceneTransition::rtti)
public:
    enum ePhase : int {
        PHASE_FADING_IN = 0,
        PHASE_BLACK = 1,
        PHASE_FADING_OUT = 2,
    };

    /// A rectangle of the window's game size filled with the colour at alpha 0; reads
    /// "color", "time", "wait", "showdelay" and "showtime" when present.
    explicit SceneTransitionFadeBlack(AbstractProperty* description);
    ~SceneTransitionFadeBlack() override;

    /// Factory function of the type name "FadeBlackTransition".
    static BaseObject* OnData(AbstractProperty* data);

    /// Starts the fade-in and takes the descendant "LOADING_LABEL" as loading label.
    void OnEnter() override;
    void Tick(int ms) override;

    ePhase GetPhase() const { return m_Phase; }
    Label* GetLoadingLabel() const { return m_LoadingLabel; }
    int GetFadeTime() const { return m_FadeTime; }
    int GetShowDelay() const { return m_ShowDelay; }
    int GetShowTime() const { return m_ShowTime; }
    bool GetWaitForLoading() const { return m_WaitForLoading; }

private:
    static void OnBlackened(BaseObject* target, BaseObject* sender);
    void OnBlackenedAndLoaded();
    void TickLoadingLabel(int ms);

    SmartPtr<Label> m_LoadingLabel;
    std::string m_LabelText;
    int m_ShowDelay = 3000;
    int m_ShowTime = 1500;
    int m_DotClock = 0;
    bool m_WaitForLoading = true;
    int m_FadeTime = 1000;
    ePhase m_Phase = PHASE_FADING_IN;
};

} // namespace Orv2
