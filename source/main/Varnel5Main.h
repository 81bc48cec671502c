#pragma once

#include "engine/framework/Application.h"

namespace Varnel5 {

/// The game's application: the engine's start-up from the game's manifest, with the
/// game's settings, its three scripts before the main loop, its first three scenes and
/// the quit question its scenes offer.
class Varnel5Main : public Orv2::Application {
    ORV_RTTI("Varnel5Main", &Orv2::Application::rtti)
public:
    /// The scripts the game runs before its main loop, in their order.
    static constexpr char const* SCRIPT_FILES[] = {"Varnel.lua", "VarnelGame.lua", "VarnelAmbients.lua"};
    /// How long the quit question waits for its section before it shows anyway.
    static constexpr unsigned int DEFAULT_SECTION_WAIT_MS = 10000;

    /// Makes the application singleton, which holds one reference.
    static Varnel5Main* CreateInstance();

    /// Names the manifest and registers the data type names (RegisterFactoryTypes).
    Varnel5Main();
    ~Varnel5Main() override;

    /// Makes the online best times ask the current player's consent, then runs the three
    /// scripts; one that fails is reported and the next runs all the same.
    void InitializeBeforeMainLoop() override;
    /// The engine's tasks, then the one that tells the player of saves that fail
    /// (SaveFailureNotice).
    void AddTasks() override;
    /// The splash, loading and main-menu scenes, each under its own name.
    void CreateScenes() override;
    Orv2::GameSettings* CreateGameSpecificSettings() override;
    /// The game has no cheats of its own.
    void AddCheats() override;
    void RemoveInstances() override;
    /// Also refuses entries whose "onlydev" is true: the game ships without them.
    bool CheckAllowedBoolean(Orv2::PropertyNode* node) override;

    /// Asks on the current main scene whether to quit, unless it is asking already. A
    /// click callback; both arguments are ignored.
    static void ShowQuitMessage(Orv2::BaseObject* target, Orv2::BaseObject* sender);
    /// The bound of the quit question's wait for its resource section.
    static void SetSectionWaitLimit(unsigned int ms) { s_SectionWaitMs = ms; }

private:
    static inline unsigned int s_SectionWaitMs = DEFAULT_SECTION_WAIT_MS;
};

} // namespace Varnel5
