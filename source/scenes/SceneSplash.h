#pragma once

#include "engine/core/SmartPtr.h"
#include "engine/framework/Scene.h"
#include "engine/graphics/Image.h"

namespace Orv2 {
class Sprite;
}

namespace Varnel5 {

/// The first scene: the studio's animation from the scene's data, then the numbered splash
/// pictures, each faded in, held and faded out on a black backdrop. Once they are over and
/// the section "preloading" has loaded, it hands over to the loading scene.
class SceneSplash : public Orv2::Scene {
    ORV_RTTI("SceneSplash", &Orv2::Scene::rtti)
public:
    /// The screen the backdrop covers and the pictures are centred on.
    static constexpr int SCREEN_WIDTH = 800;
    static constexpr int SCREEN_HEIGHT = 600;
    /// How long the scene waits for "preloading" after its last picture before it leaves
    /// all the same, with a diagnostic: a section that never finishes must not hold the
    /// game on a black screen.
    static constexpr int PRELOAD_WAIT_LIMIT_MS = 15000;
    /// The longest display or fade time the branding file may set.
    static constexpr int MAX_TIME_MS = 60000;

    explicit SceneSplash(Orv2::AbstractProperty* description);
    ~SceneSplash() override;

    /// Factory function of the type name "SceneSplash".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// Leaves for the loading scene once the pictures are over and "preloading" has loaded.
    void Tick(int ms) override;
    /// The data's components, the backdrop, the branding settings and the first step.
    void Initialize() override;

    /// Plans the next step of the sequence on the scene `target`: called once by Initialize
    /// and then by the one-shot modifier that ends each step.
    static void OnNewSplashScreen(Orv2::BaseObject* target, Orv2::BaseObject* sender);

    /// Splash picture number `number` as a loose file, the JPEG before the PNG; null when
    /// neither exists or the one found does not load.
    static Orv2::SmartPtr<Orv2::Image> LoadSplashImage(int number);

    bool IsSplashDone() const { return m_SplashDone; }
    bool IsLeaving() const { return m_Leaving; }
    int GetDisplayTime() const { return m_DisplayTime; }
    int GetFadeTime() const { return m_FadeTime; }
    int GetSplashCount() const { return m_SplashCount; }
    /// The game time of the steps planned so far: the waits the branding and pictures set.
    int GetPlannedTime() const { return m_PlannedTime; }
    Orv2::Sprite* GetBackdrop() const { return m_Backdrop; }

private:
    void ReadBranding();
    void PlanNextStep();
    void Leave();

    bool m_ShowAnimation = true;
    bool m_SplashDone = false;
    bool m_Leaving = false;
    int m_DisplayTime = 1700;
    int m_FadeTime = 500;
    int m_SplashCount = 0;
    int m_PlannedTime = 0;
    Orv2::Sprite* m_Backdrop = nullptr;
    int m_PreloadWaitMs = 0;
};

} // namespace Varnel5
