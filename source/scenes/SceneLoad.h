#pragma once

#include "engine/framework/MouseCursorCounter.h"
#include "source/scenes/SceneVarnel5.h"

namespace Orv2 {
class Sprite;
} // namespace Orv2

namespace Varnel5 {

/// The second scene: starts the menu music, shows the partners' logos and a progress bar
/// that grows with the resource manager's load progress, and holds the main thread back
/// between frames so that the loader gets the processor. After at least three seconds and
/// once every awaited section has loaded (or loading has stalled), it goes on to the main menu.
class SceneLoad : public SceneVarnel5 {
    ORV_RTTI("SceneLoad", &SceneVarnel5::rtti)
public:
    /// The scene stays at least this long, so that its logos can be seen.
    static constexpr int MINIMUM_TIME_MS = 3000;
    /// What each frame sleeps while sections load.
    static constexpr unsigned long LOADING_SLEEP_MS = 100;
    /// How long loading may show no progress before the scene goes on without the sections
    /// it still waits for, with a diagnostic: a section that never finishes must not hold
    /// the game on the loading screen.
    static constexpr unsigned int LOADING_STALL_LIMIT_MS = 15000;

    explicit SceneLoad(Orv2::AbstractProperty* description);
    ~SceneLoad() override;

    /// Factory function of the type name "SceneLoad".
    static Orv2::BaseObject* OnData(Orv2::AbstractProperty* data);

    /// Draws the progress, or schedules the change to the main menu once loading is over.
    void Tick(int ms) override;
    /// Withdraws the wait cursor; the scene stays as it is until the main menu removes it.
    void OnDeactivate() override;
    /// Music, the splash's leftovers removed, the partners' logos, the empty bar, the wait cursor.
    void Initialize() override;

    /// Makes a main menu that stays in reserve and enters the first one the manager holds.
    void GotoSelection();

    int GetElapsed() const { return m_Elapsed; }
    bool IsLeaving() const { return m_Leaving; }
    float GetStartProgress() const { return m_StartProgress; }
    Orv2::Sprite* GetProgressBar() const { return m_ProgressBar; }
    Orv2::MouseCursorCounter const& GetBusyCursor() const { return m_BusyCursor; }

private:
    void AddPartners();
    /// Shows that share of the bar's width, held to 0..1.
    void ClipProgressBar(float share);

    int m_Elapsed = 0;
    bool m_Leaving = false;
    float m_StartProgress = -1.0f;
    Orv2::Sprite* m_ProgressBar = nullptr;
    Orv2::MouseCursorCounter m_BusyCursor{Orv2::CURSOR_LOADING};
};

} // namespace Varnel5
