#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/iInstance.h"
#include "engine/framework/iMessageListener.h"

#include <memory>
#include <string>

namespace Orv2 {

class GameSettings;
class PropertyNode;

/// Keeps the game settings in the user's settings store: loads them when made, saves
/// them on every full-screen change, when asked, and when released. While the game runs
/// the store says "shutdowncorrect" = "false"; only a clean release says "true", so a
/// start after a crash begins in a window. Main thread only.
class SettingsManager : public BaseObject,
                        public iMessageListener,
                        public iInstance<SettingsManager> {
    ORV_RTTI("SettingsManager", &BaseObject::rtti, &iMessageListener::rtti)
public:
    /// Owns settings from here on; null stands for the engine's own settings.
    explicit SettingsManager(GameSettings* settings);
    /// Saves with "shutdowncorrect" = "true".
    ~SettingsManager() override;
    SettingsManager(SettingsManager const&) = delete;
    SettingsManager& operator=(SettingsManager const&) = delete;

    GameSettings* GetGameSettings() const { return m_Settings.get(); }

    /// Every "/" becomes a backslash.
    void SetRegistryRoot(std::string const& root);
    /// Every stored top-level text and integer, as untyped values in decimal text form.
    void ReadRegistryIntoNode(PropertyNode* node);
    void LoadFromRegistry();
    void SaveToRegistry();

    /// The full-screen change (its payload the new state) is stored at once.
    void ProcessMessage(Message const& message) override;

private:
    std::unique_ptr<GameSettings> m_Settings;
    std::string m_RegistryRoot;
    bool m_ShutdownCorrect = true;
};

} // namespace Orv2
