#pragma once

#include "engine/core/BaseObject.h"
#include "engine/core/iInstance.h"
#include "engine/framework/MouseCursorCounter.h"

#include <string>

namespace Orv2 {

class GameSettings;
class PropertyNode;

/// The engine's application object: finds the folder that holds its manifest, executes the
/// manifest's commands (which create the singletons, the first scenes and the task
/// manager), runs the main loop, saves and releases the singletons in a fixed order.
class Application : public BaseObject, public iInstance<Application> {
    ORV_RTTI("Application", &BaseObject::rtti)
public:
    /// The exit status of a start-up that a faulty manifest stopped.
    static constexpr int EXIT_BAD_MANIFEST = 2;

    /// True while the game runs; the main loop ends after the turn that finds it false.
    static bool g_ApplicationRunning;
    /// The game's identifier; the per-user data folder is named after it.
    static std::string g_GameID;

    /// Raises the busy cursor until the manifest withdraws it and seeds the C generator.
    explicit Application(std::string const& manifestPath);
    Application(Application const&) = delete;
    Application& operator=(Application const&) = delete;
    /// Saves and releases whatever is left; both do nothing a second time.
    ~Application() override;

    /// Working directory, commands, then (still running) the main loop and saving;
    /// the singletons are released in every case.
    virtual void Run();
    /// The first of the resource folder, "../data" and "../../data" holding the manifest.
    virtual void DetermineWorkingDirectory();
    /// Loads the manifest and executes its allowed commands until one clears the running
    /// flag; false when the manifest does not load.
    virtual bool ParseCommands();
    virtual void ParseCommand(PropertyNode* entry);
    virtual void InitializeBeforeMainLoop() {}
    /// One pending event or one frame per turn while the running flag is set.
    virtual void RunMainLoop();
    virtual void CreateScenes() {}
    /// The settings object the settings manager will own; null for the engine's own.
    virtual GameSettings* CreateGameSpecificSettings() { return nullptr; }
    /// Attaches the existing managers and the tick, purge and render tasks.
    virtual void AddTasks();
    virtual void AddCheats() {}
    /// High scores, then players.
    virtual void SaveData();
    /// Releases the singletons in their fixed order; each missing one is skipped. What a
    /// resource loader still inside a load uses (renderer, image manager, task manager, its
    /// tasks detached) stays until a later call finds that load ended.
    virtual void RemoveInstances();
    /// False for an entry whose "onlyeditor" is true.
    virtual bool CheckAllowedBoolean(PropertyNode* node);

    /// Queues the "section" of each allowed element of the vector `key` for loading.
    void StartLoadingSectionFromVector(PropertyNode* node, std::string const& key);

    /// Ends the game as the window's close box does.
    static void QuitApp_Callback(BaseObject* target, BaseObject* sender);

    /// Takes one pending platform event and dispatches it; false when none is pending.
    using EventPump = bool (*)();
    /// The main loop's source of events; the platform's by default.
    void SetEventPump(EventPump pump) { m_EventPump = pump; }

    std::string const& GetManifestPath() const { return m_ManifestPath; }
    std::string const& GetWorkingDirectory() const { return m_WorkingDirectory; }
    bool IsFullScreen() const { return m_FullScreen; }
    /// 0 unless start-up was stopped by a fault of the manifest or the machine.
    int GetExitCode() const { return m_ExitCode; }

protected:
    /// Shows the fault in a message box, stops start-up and sets a failing exit code.
    void StopStartUp(std::string const& text);

private:
    void CreateResourceManager(PropertyNode* entry);
    void CreateGameWindow(PropertyNode* entry);
    void CreateRenderer(PropertyNode* entry);
    void CreateTaskManager(PropertyNode* entry);
    /// Stops start-up when the singleton a command needs was not made before it.
    bool Require(bool exists, std::string const& command, char const* singleton);
    /// Stops start-up when the singleton a command makes exists already.
    bool Fresh(void const* instance, std::string const& command);

    std::string m_ManifestPath;
    MouseCursorCounter m_StartUpCursor{CURSOR_BUSY};
    std::string m_WorkingDirectory;
    bool m_FullScreen = true;
    bool m_HasWindow = false;
    bool m_HasTaskManager = false;
    int m_ExitCode = 0;
    EventPump m_EventPump;
};

} // namespace Orv2
