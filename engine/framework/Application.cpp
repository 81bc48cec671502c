/*
 * Turns a manifest into a running game and takes it down again. Run picks the working directory,
 * executes the manifest's entries in file order, loops over events and frames, then saves and
 * releases. The parts share state through the singletons' g_Instance pointers, so the order of the
 * manifest decides what a command finds, and a missing or repeated singleton stops start-up. A
 * single static flag ends both the command loop and the main loop; faults clear it and set the
 * exit code as well.
 */
#include "engine/framework/Application.h"

#include "engine/core/Platform.h"
#include "engine/framework/AnimTree.h"
#include "engine/framework/CheatManager.h"
#include "engine/framework/GameTree.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/GameWindowMac.h"
#include "engine/framework/InputHandler.h"
#include "engine/framework/Message.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskPurge.h"
#include "engine/framework/TaskRender.h"
#include "engine/framework/TaskTickUpdate.h"
#include "engine/framework/TaskmanagerTimed.h"
#include "engine/graphics/ImageManager.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileArchive.h"
#include "engine/io/FileUtils.h"
#include "engine/io/GameSettings.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyKeywords.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/SettingsManager.h"
#include "engine/math/Random.h"
#include "engine/particles/ParticleManager.h"
#include "engine/script/Lua.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/Tooltip.h"

#include <cstdlib>

namespace Orv2 {

// Static, so it outlasts the object. The members here only clear it; a second game in the same
// process starts with whatever value the first one left.
bool Application::g_ApplicationRunning = true;
std::string Application::g_GameID = "<untitled>";

namespace {

// The manifest's own keys; the others belong to the shared data vocabulary.
constexpr char const* MANIFEST_COMMANDS = "commands";
constexpr char const* MANIFEST_FILES = "files";
constexpr char const* MANIFEST_MAX_FPS = "max_fps";
constexpr char const* MANIFEST_ONLY_EDITOR = "onlyeditor";
constexpr char const* MANIFEST_PLAY_SOUND = "playsound";
constexpr char const* MANIFEST_SCENE = "scene";
constexpr char const* MANIFEST_PRELOAD_SECTIONS = "preloadsections";
constexpr char const* MANIFEST_LOAD_SECTIONS = "loadsections";
constexpr char const* MANIFEST_ARCHIVE_TYPE = "type";

// Used when the "taskmanager" entry has no "max_fps"; it gives a minimum frame time of 1000 / 60 =
// 16 ms.
constexpr int DEFAULT_MAX_FPS = 60;
constexpr unsigned int SOUND_RATE = 44100;
constexpr unsigned int SOUND_CHANNELS = 32;
constexpr unsigned long MINIMISED_SLEEP_MS = 40;
constexpr unsigned long PRELOAD_POLL_MS = 10;

// Names the function of the iInstance base explicitly, so a RemoveInstance that T declares itself
// would be bypassed. Such a class has to be released by calling T::RemoveInstance directly.
template <class T>
void Remove()
{
    iInstance<T>::RemoveInstance();
}

// The two tables run in parallel: the position found in names selects the flag value. "encryptzip"
// is at index 3 and gives 6, which is the "zip" bit 2 together with the "encryptfile" bit 4. The
// index is not checked again, so both tables and the count 4 must change together.
BitFlags_t<eArchiveType> ArchiveTypeOf(PropertyNode const* entry)
{
    static char const* const names[] = {"file", "zip", "encryptfile", "encryptzip"};
    static unsigned int const flags[] = {0, 2, 4, 6};
    int const index = PropertyStore::ParameterToInt(entry, MANIFEST_ARCHIVE_TYPE, names, 4, 0);
    return BitFlags_t<eArchiveType>(static_cast<eArchiveType>(flags[index]));
}

} // namespace

Application::Application(std::string const& manifestPath)
    : m_ManifestPath(manifestPath), m_EventPump(&Platform::DispatchOneSystemEvent)
{
    // The busy cursor stays in use until an "appstartcursor" entry withdraws it; without such an
    // entry it lasts until the destructor.
    m_StartUpCursor.SetUser(this);
    m_StartUpCursor.SetUsed(true);
    std::srand(Platform::GetMilliseconds());
}

// The calls are qualified because a destructor can't reach overrides in derived classes, whose
// part is already destroyed. A derived class that saves or releases more has to do so through Run
// or in its own destructor.
Application::~Application()
{
    Application::SaveData();
    Application::RemoveInstances();
    m_StartUpCursor.SetUsed(false);
}

void Application::Run()
{
    DetermineWorkingDirectory();
    bool const loaded = ParseCommands();
    // Without window and task manager the loop would run over missing singletons.
    if (g_ApplicationRunning && (!loaded || !m_HasWindow || !m_HasTaskManager)) {
        // Reached only while the running flag is still set, so a fault that a command has already
        // reported does not bring up a second message box.
        std::string const manifest = "The application manifest " + m_ManifestPath;
        StopStartUp(loaded ? manifest + " has no \"gamewindow\" or no \"taskmanager\"." : manifest + " does not load.");
    }
    if (g_ApplicationRunning) {
        InitializeBeforeMainLoop();
        RunMainLoop();
        SaveData();
    }
    // Also needed after a stopped start-up, because the commands before the fault have already
    // made their singletons.
    RemoveInstances();
}

void Application::DetermineWorkingDirectory()
{
    // The order is the priority: the first folder in which the manifest is valid XML wins, even if
    // a later one holds a manifest too.
    std::string const candidates[] = {GetApplicationDirectory(), "../data", "../../data"};
    PropertyStore const probe;
    for (std::string const& candidate : candidates) {
        m_WorkingDirectory = candidate;
        // Set before the probe, so that a relative manifest path is tested against this candidate.
        // When no candidate fits, the last one, "../../data", stays set as the working directory.
        SetWorkPath(candidate);
        if (probe.IsValidXMLFile(m_ManifestPath)) {
            Platform::OutputDebugString("Selected working directory: " + PathWithTilde(candidate) + "\n",
                                        std::string());
            return;
        }
    }
    Platform::OutputDebugStringFormat("Error: Couldn't find application manifest file %s\n",
                                      PathWithTilde(m_ManifestPath).c_str());
    g_ApplicationRunning = false;
    // An exit code that was set earlier is kept; only 0 is replaced.
    if (m_ExitCode == 0)
        m_ExitCode = EXIT_BAD_MANIFEST;
}

bool Application::ParseCommands()
{
    SmartPtr<PropertyStore> const manifest(new PropertyStore);
    if (!manifest->Load(m_ManifestPath))
        return false;
    // A manifest without commands still counts as loaded. Run then stops because there is no
    // window, and its message names that cause instead of a failed load.
    if (!manifest->HasProperty(MANIFEST_COMMANDS))
        return true;
    for (AbstractProperty* const element : manifest->GetVector(MANIFEST_COMMANDS)->GetElements()) {
        // Comments are elements of the vector too and have to be skipped before the element is
        // used as a node.
        if (element->IsComment())
            continue;
        PropertyNode* const entry = element->ToNode();
        if (!CheckAllowedBoolean(entry))
            continue;
        ParseCommand(entry);
        // A command reports failure only through the flag. Stopping here keeps later entries from
        // running without the singleton that the failed one should have made.
        if (!g_ApplicationRunning)
            break;
    }
    return true;
}

// Only reports and answers; the caller has to skip its work when the result is false.
bool Application::Require(bool exists, std::string const& command, char const* singleton)
{
    if (!exists)
        StopStartUp("The manifest command \"" + command + "\" needs the " + singleton +
                    ", which no earlier command made.");
    return exists;
}

// Takes an untyped pointer so that one check serves every singleton class. A second "gametree"
// entry, for example, finds the tree of the first, shows the message and makes start-up end with
// exit code 2.
bool Application::Fresh(void const* instance, std::string const& command)
{
    if (instance)
        StopStartUp("The manifest command \"" + command + "\" makes a singleton that an earlier command made.");
    return !instance;
}

// Does not unwind anything: it returns to the caller, which must return in turn. The entries that
// follow are then dropped by the loop in ParseCommands.
void Application::StopStartUp(std::string const& text)
{
    Platform::OrvMessageBox(text, "Start-up failed", MESSAGESTYLE_OK, nullptr);
    g_ApplicationRunning = false;
    m_ExitCode = EXIT_BAD_MANIFEST;
}

// Compares the entry's name with the known commands one after another. A name that matches none
// does nothing and raises no error, so a misspelt command shows up only when something later
// misses its singleton.
void Application::ParseCommand(PropertyNode* entry)
{
    std::string const name = entry->GetPropString(PROP_NAME);
    if (name == "appstartcursor") {
        m_StartUpCursor.SetUsed(false);
    } else if (name == "application" || name == "gameid") {
        // Both names do the same. As the per-user data folder is named after the identifier, this
        // entry belongs before those that read or write there.
        g_GameID = entry->GetPropString(PROP_GAME_ID);
    } else if (name == "basicproperties") {
        if (Fresh(BasicProperties::g_Instance, name))
            BasicProperties::CreateInstance();
    } else if (name == "gametree") {
        if (Fresh(GameTree::g_Instance, name))
            GameTree::CreateInstance();
    } else if (name == "animtree") {
        if (Fresh(AnimTree::g_Instance, name))
            AnimTree::CreateInstance();
    } else if (name == "imagemanager") {
        if (Fresh(ImageManager::g_Instance, name))
            ImageManager::CreateInstance();
    } else if (name == "random") {
        if (Fresh(Random::g_Instance, name))
            Random::CreateInstance();
    } else if (name == "inputhandler") {
        // The short circuit matters: when the tree is missing, Fresh is not asked, so at most one
        // message appears. The handler is bound to the tree that exists at this moment.
        if (Require(GameTree::g_Instance, name, "node tree") && Fresh(InputHandler::g_Instance, name))
            InputHandler::CreateInstance(GameTree::g_Instance);
    } else if (name == "scenemanager") {
        if (Fresh(SceneManager::g_Instance, name))
            SceneManager::CreateInstance();
    } else if (name == "settingsmanager") {
        if (Fresh(SettingsManager::g_Instance, name))
            SettingsManager::CreateInstance(CreateGameSpecificSettings());
    } else if (name == "highscoremanager") {
        if (Fresh(HighScoreManager::g_Instance, name))
            HighScoreManager::CreateInstance(true, entry->GetPropString(PROP_VERSION))->LoadFromDisk();
    } else if (name == "playermanager") {
        if (Fresh(PlayerManager::g_Instance, name))
            PlayerManager::CreateInstance(true, entry->GetPropString(PROP_VERSION))->LoadFromDisk();
    } else if (name == "createscenes") {
        CreateScenes();
    } else if (name == "activatescene") {
        // The scene is entered while the manifest is still being executed, so whatever makes it,
        // such as "createscenes", has to stand earlier.
        if (Require(SceneManager::g_Instance, name, "scene manager"))
            SceneManager::g_Instance->EnterScene(entry->GetPropString(MANIFEST_SCENE));
    } else if (name == "taskmanager") {
        CreateTaskManager(entry);
    } else if (name == "lua") {
        if (Fresh(Lua::g_Instance, name))
            Lua::CreateInstance()->Initialize();
    } else if (name == "hardwarecheck") {
        if (!Platform::IsHardwareSupported())
            g_ApplicationRunning = false;
    } else if (name == "filearchive") {
        if (Fresh(FileArchive::g_Instance, name))
            FileArchive::CreateInstance(entry->GetPropString(PROP_FILE), ArchiveTypeOf(entry));
    } else if (name == "datamanager") {
        if (!Fresh(DataManager::g_Instance, name))
            return;
        DataManager* const data = DataManager::CreateInstance();
        if (entry->HasProperty(MANIFEST_FILES)) {
            for (AbstractProperty* const file : entry->GetVector(MANIFEST_FILES)->GetElements()) {
                if (!file->IsComment() && CheckAllowedBoolean(file->ToNode()))
                    data->AddFile(file->ToNode()->GetPropString(PROP_FILE));
            }
        }
        // Reloads once, after the last file has been added, rather than once per file.
        data->Reload();
    } else if (name == "resourcemanager") {
        CreateResourceManager(entry);
    } else if (name == "gamewindow") {
        CreateGameWindow(entry);
    } else if (name == "renderer") {
        CreateRenderer(entry);
    } else if (name == "soundmanager") {
        if (!Fresh(SoundManager::g_Instance, name))
            return;
        SoundManager* const sound = SoundManager::CreateInstance(0, SOUND_RATE, SOUND_CHANNELS);
        // The stored volumes are applied only if "settingsmanager" came earlier and has settings;
        // otherwise the sound manager keeps its own starting volumes.
        if (SettingsManager::g_Instance && SettingsManager::g_Instance->GetGameSettings()) {
            sound->SetOverallStreamVolume(SettingsManager::g_Instance->GetGameSettings()->GetMusicVolume());
            sound->SetOverallSampleVolume(SettingsManager::g_Instance->GetGameSettings()->GetSoundVolume());
        }
    } else if (name == "particlemanager") {
        if (Fresh(ParticleManager::g_Instance, name))
            ParticleManager::CreateInstance();
    } else if (name == "cheatmanager") {
        if (!Fresh(CheatManager::g_Instance, name))
            return;
        CheatManager* const cheats = CheatManager::CreateInstance();
        if (entry->HasProperty(MANIFEST_PLAY_SOUND))
            cheats->SetPlaySound(entry->GetValue(MANIFEST_PLAY_SOUND)->ToBoolean());
        // Called last, so that an override of AddCheats finds the cheat manager in place.
        AddCheats();
    }
}

void Application::CreateResourceManager(PropertyNode* entry)
{
    if (!Fresh(ResourceManager::g_Instance, "resourcemanager"))
        return;
    ResourceManager* const resources = ResourceManager::CreateInstance();
    if (entry->HasProperty(MANIFEST_FILES)) {
        for (AbstractProperty* const file : entry->GetVector(MANIFEST_FILES)->GetElements()) {
            if (!file->IsComment() && CheckAllowedBoolean(file->ToNode()))
                resources->AddResourceFile(file->ToNode()->GetPropString(PROP_FILE));
        }
    }
    // The order counts: all files are registered first, then parsed, and loading is enabled before
    // the first section is queued. Otherwise the wait below would have nothing to wait for.
    resources->ParseResourceFiles();
    resources->SetLoadingEnabled(true);
    StartLoadingSectionFromVector(entry, MANIFEST_PRELOAD_SECTIONS);
    // A preload section that never finishes must not hang start-up: the wait ends once
    // loading has stalled for the loader's wait limit.
    if (!resources->WaitForLoadingComplete(PRELOAD_POLL_MS))
        Platform::OutputDebugString("Start-up goes on without the preload sections still loading.\n", std::string());
    resources->ClearLoadProgress();
    // These sections are queued but not waited for, so the following commands, and possibly the
    // first frames, run while they are still loading.
    StartLoadingSectionFromVector(entry, MANIFEST_LOAD_SECTIONS);
}

// Does nothing when the key is absent or there is no resource manager, so both section lists are
// optional in the manifest.
void Application::StartLoadingSectionFromVector(PropertyNode* node, std::string const& key)
{
    if (!node->HasProperty(key) || !ResourceManager::g_Instance)
        return;
    for (AbstractProperty* const element : node->GetVector(key)->GetElements()) {
        if (!element->IsComment() && CheckAllowedBoolean(element->ToNode()))
            ResourceManager::g_Instance->WaitingFor(element->ToNode()->GetPropString(PROP_SECTION));
    }
}

void Application::CreateGameWindow(PropertyNode* entry)
{
    if (!Fresh(GameWindow::g_Instance, "gamewindow"))
        return;
    // This check also stands in for a missing "basicproperties" or data command, since the title
    // comes from the texts they provide.
    if (!BasicProperties::HasString(PROP_GAME_TITLE)) {
        StopStartUp(std::string("The game's texts have no \"") + PROP_GAME_TITLE +
                    "\": the files they are read from, or the archive they are packed in, are missing.");
        return;
    }
    int const width = entry->GetValue(PROP_WIDTH)->ToInt();
    int const height = entry->GetValue(PROP_HEIGHT)->ToInt();
    int displayWidth = 0;
    int displayHeight = 0;
    // Measuring and centring would otherwise each connect to the display before the window does.
    Platform::HoldDisplayConnection(true);
    Platform::GetDisplaySize(displayWidth, displayHeight);
    // A display that can't be measured (its connection failed for a moment) says nothing
    // against a window: the settings decide.
    bool const measured = displayWidth > 0 && displayHeight > 0;
    // Both sides must be strictly smaller than the display. On a 1280 x 800 display a 1024 x 768
    // window may run windowed, but 1280 x 720 may not, because 1280 < 1280 is false. An unmeasured
    // 0 x 0 display allows it.
    bool const windowedPossible = !measured || (width < displayWidth && height < displayHeight);
    // Full screen is the fallback. If a window is possible, the player's settings come first, then
    // the manifest's "fullscreen"; with neither, or if no window fits, it stays true.
    m_FullScreen = true;
    if (windowedPossible) {
        if (SettingsManager::g_Instance && SettingsManager::g_Instance->GetGameSettings())
            m_FullScreen = SettingsManager::g_Instance->GetGameSettings()->IsFullscreen();
        else if (entry->HasProperty(PROP_FULLSCREEN))
            m_FullScreen = entry->GetValue(PROP_FULLSCREEN)->ToBoolean();
    }
    GameWindow* const window = GameWindow::CreateInstance(BasicProperties::GetString(PROP_GAME_TITLE), width, height,
                                                          m_FullScreen, windowedPossible, nullptr);
    // Ends the hold begun above. There is no return between the two calls, and an early exit added
    // there would have to release the hold too.
    Platform::HoldDisplayConnection(false);
    // The window object can exist although opening it failed, so the context is tested as well. On
    // failure m_HasWindow stays false, and the object itself is left to RemoveInstances.
    GameWindowMac const* const platformWindow = GameWindowMac::Instance();
    if (!platformWindow || !platformWindow->GetContext()) {
        StopStartUp("The game window couldn't be opened. " +
                    (platformWindow ? platformWindow->GetOpenError() : std::string()));
        return;
    }
    m_HasWindow = true;
    // Only a settings manager made before this command is registered; one made later would not
    // hear the window's messages.
    if (SettingsManager::g_Instance)
        window->GetMessageHandler().AddMessageListener(SettingsManager::g_Instance);
}

void Application::CreateRenderer(PropertyNode* entry)
{
    if (!Fresh(Renderer::g_Instance, "renderer") || !Require(GameWindow::g_Instance, "renderer", "game window"))
        return;
    Renderer* const renderer = Renderer::CreateInstance();
    if (entry->HasProperty(PROP_VERTICES))
        renderer->SetVertexCount(entry->GetValue(PROP_VERTICES)->ToInt());
    int const error = renderer->Initialize();
    if (error != RENDERERROR_NONE) {
        // Shows its own box for the sake of the title, then sets the same flag and exit code as
        // StopStartUp.
        Platform::OrvMessageBox(Renderer::GetRenderError(error) + " [" + std::to_string(error) + "].",
                                "Graphics initialization failed", MESSAGESTYLE_OK, nullptr);
        g_ApplicationRunning = false;
        m_ExitCode = EXIT_BAD_MANIFEST;
    }
}

void Application::CreateTaskManager(PropertyNode* entry)
{
    int const maxFps =
        entry->HasProperty(MANIFEST_MAX_FPS) ? entry->GetValue(MANIFEST_MAX_FPS)->ToInt() : DEFAULT_MAX_FPS;
    // Guards the division below, which would otherwise divide by zero or give a negative frame
    // time.
    if (maxFps <= 0) {
        StopStartUp("The manifest's \"max_fps\" must be above 0, not " + std::to_string(maxFps) + ".");
        return;
    }
    if (!Fresh(TaskManager::g_Instance, "taskmanager"))
        return;
    TaskmanagerTimed* const tasks = TaskmanagerTimed::CreateInstance();
    // Integer division rounds the time down: 60 gives 16 ms, which permits slightly more than 60
    // frames a second, and any value above 1000 gives 0 ms.
    tasks->SetMinimumFrameTime(1000 / maxFps);
    m_HasTaskManager = true;
    // Attaching happens now, not when the loop starts. A manager made by a later entry is not
    // attached, so "taskmanager" belongs after the managers that need updates.
    AddTasks();
}

void Application::AddTasks()
{
    TaskManager* const tasks = TaskManager::g_Instance;
    if (!tasks)
        return;
    if (InputHandler::g_Instance)
        tasks->Attach(InputHandler::g_Instance);
    if (SceneManager::g_Instance)
        tasks->Attach(SceneManager::g_Instance);
    if (ImageManager::g_Instance)
        tasks->Attach(ImageManager::g_Instance);
    if (SoundManager::g_Instance)
        tasks->Attach(SoundManager::g_Instance);
    if (HighScoreManager::g_Instance)
        tasks->Attach(HighScoreManager::g_Instance);
    // The three tasks receive the tree pointers as they are now, so "gametree" and "animtree" must
    // have run already. Ticking is attached before purging, and purging before rendering.
    tasks->Attach(new TaskTickUpdate(GameTree::g_Instance, AnimTree::g_Instance));
    tasks->Attach(new TaskPurge(GameTree::g_Instance, AnimTree::g_Instance));
    tasks->Attach(new TaskRender(GameTree::g_Instance));
}

void Application::RunMainLoop()
{
    while (g_ApplicationRunning) {
        // Pending events go first: each one uses a whole turn, and the flag is tested again after
        // it. With three events waiting, the fourth turn makes the next frame, and an event that
        // ends the game leaves no further frame.
        if (m_EventPump())
            continue;
        // A minimised window gets no task updates, so the game stands still. The 40 ms sleep keeps
        // the loop from spinning while it still looks for events about 25 times a second.
        if (GameWindow::g_Instance && GameWindow::g_Instance->IsMinimized())
            Platform::Sleep(MINIMISED_SLEEP_MS);
        else if (TaskManager::g_Instance)
            TaskManager::g_Instance->Update();
    }
}

// Has to run while the managers still exist. After RemoveInstances it finds neither and writes
// nothing.
void Application::SaveData()
{
    if (HighScoreManager::g_Instance)
        HighScoreManager::SaveToDisk();
    if (PlayerManager::g_Instance)
        PlayerManager::SaveToDisk();
}

void Application::RemoveInstances()
{
    // Otherwise the script animation being built would outlast this game's scenes and keep
    // their nodes and sounds until the next game in the process began an animation.
    Sprite::ForgetLuaAnimation();
    Remove<ParticleManager>();
    Remove<CheatManager>();
    Remove<InputHandler>();
    Remove<PlayerManager>();
    Remove<HighScoreManager>();
    Remove<SettingsManager>();
    Remove<SceneManager>();
    Remove<DataManager>();
    GameWindow::RemoveInstance();
    // Released before the question below, which is a static call and so can still be answered
    // without the instance.
    ResourceManager::RemoveInstance();
    // A loader still inside a load goes on making image data through the renderer, the image
    // manager and the frame clock: released under it, they could crash the exit. They stay
    // until a later call finds its load ended, or the process ends.
    bool const keepForLoader = ResourceManager::IsLoaderLeftInALoad();
    if (keepForLoader)
        Platform::OutputDebugString("Shutdown leaves the renderer, the image manager and the task manager to the "
                                    "resource loader, which is still inside a load.\n",
                                    std::string());
    Remove<BasicProperties>();
    FileArchive::RemoveInstance();
    Remove<AnimTree>();
    Remove<GameTree>();
    Remove<Random>();
    Remove<SoundManager>();
    // The kept task manager loses its tasks, because the trees and managers they work on have been
    // released in this same pass.
    if (!keepForLoader)
        Remove<TaskManager>();
    else if (TaskManager::g_Instance)
        TaskManager::g_Instance->DetachAll();
    Tooltip::RemoveInstance();
    // Cleanup runs even when the loader keeps the renderer; in that case only the object itself
    // stays behind.
    if (Renderer::g_Instance)
        Renderer::g_Instance->Cleanup();
    if (!keepForLoader) {
        Remove<ImageManager>();
        Renderer::RemoveInstance();
    }
    Remove<Lua>();
}

// A missing key counts as allowed, and the value is read only when the key exists. The same rule
// filters commands, file lists and section lists.
bool Application::CheckAllowedBoolean(PropertyNode* node)
{
    return !(node->HasProperty(MANIFEST_ONLY_EDITOR) && node->GetValue(MANIFEST_ONLY_EDITOR)->ToBoolean());
}

// With a window this only sends the request; whether and when the running flag is cleared is up to
// whoever handles the message. Without a window there is no handler to ask, so the flag is cleared
// directly.
void Application::QuitApp_Callback(BaseObject*, BaseObject*)
{
    if (GameWindow::g_Instance)
        GameWindow::g_Instance->GetMessageHandler().ProcessMessage(Message(MSG_QUIT_REQUEST, nullptr));
    else
        g_ApplicationRunning = false;
}

} // namespace Orv2
