/*
 * Fits the game to the engine's Application: it makes the singleton, names the manifest and fills
 * in the start-up hooks for settings, tasks, scenes and scripts. OrvMain creates the instance,
 * runs it and then removes it, so the type names registered in the constructor are in place before
 * Run. The hooks reach the engine through global instances that may be null, and skip the work
 * that needs a missing one. During play, the quit question may block for a limited time on a
 * resource section before its dialog opens.
 */
#include "source/main/Varnel5Main.h"

#include "engine/core/Platform.h"
#include "engine/framework/Scene.h"
#include "engine/framework/SceneManager.h"
#include "engine/framework/TaskManager.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/ResourceManager.h"
#include "engine/io/SaveFailures.h"
#include "engine/script/Lua.h"
#include "source/dialogs/DialogYesNo.h"
#include "source/dialogs/SaveFailureNotice.h"
#include "source/main/FactoryTypes.h"
#include "source/utils/GameConstants.h"
#include "source/utils/Varnel5GameSettings.h"
#include "source/utils/Varnel5Player.h"

#include <string>

namespace Varnel5 {

namespace {

constexpr char MANIFEST_PATH[] = "properties/application.xml";
constexpr char MANIFEST_ONLY_DEV[] = "onlydev";
constexpr char QUIT_HEADER[] = "QUIT_HEADER";
/// The section that holds the pictures and fonts of the game's dialogs.
constexpr char SECTION_DEFAULT[] = "default";
constexpr unsigned long SECTION_POLL_MS = 10;

void Diagnose(std::string const& text)
{
    Orv2::Platform::OutputDebugString("Varnel5Main: " + text + "\n", std::string());
}

/// Queues the section and waits, polling, until every awaited section has loaded; a
/// section that never finishes (its file is damaged, say) must not hang the game.
void AwaitSection(std::string const& name, unsigned int limitMs)
{
    Orv2::ResourceManager* const resources = Orv2::ResourceManager::g_Instance;
    if (!resources)
        return;
    resources->WaitingFor(name);
    // With a 32-bit start of 4294967290 and a clock now at 10, the difference is 16 ms. A limit of
    // 0 gives up on the first pass unless loading is already complete.
    unsigned int const start = Orv2::Platform::GetMilliseconds();
    while (!resources->IsComplete()) {
        // Unsigned difference: a wrap of the millisecond clock is no early end.
        if (Orv2::Platform::GetMilliseconds() - start >= limitMs) {
            Diagnose("the resource sections awaited with \"" + name + "\" did not load within " +
                     std::to_string(limitMs) + " ms; going on without them");
            return;
        }
        Orv2::Platform::Sleep(SECTION_POLL_MS);
    }
}

} // namespace

Varnel5Main* Varnel5Main::CreateInstance()
{
    auto* const application = new Varnel5Main;
    g_Instance = application;
    // This reference keeps the application alive while the caller runs it; the object goes through
    // RemoveInstance, not by deleting the returned pointer.
    application->AddRef();
    return application;
}

Varnel5Main::Varnel5Main() : Application(MANIFEST_PATH)
{
    RegisterFactoryTypes();
    // What an earlier game in the same process failed to save is none of this one's telling.
    Orv2::SaveFailures::Instance().Forget();
}

Varnel5Main::~Varnel5Main()
{
    Application::RemoveInstances();
}

void Varnel5Main::InitializeBeforeMainLoop()
{
    // Set before the script engine is looked for, so that the consent query is in place even when
    // the function returns early, and before any script runs.
    if (Orv2::HighScoreManager* const scores = Orv2::HighScoreManager::g_Instance)
        scores->SetPlayerConsentQuery(&Varnel5Player::PlayerSharesOnline);
    Orv2::Lua* const lua = Orv2::Lua::g_Instance;
    if (!lua) {
        Diagnose("no script engine: the game's scripts do not run");
        return;
    }
    // Folder and file name are joined with nothing between, so the folder must end in its own
    // separator.
    for (char const* const file : SCRIPT_FILES)
        lua->ParseScriptFile(lua->GetScriptFolder() + file, true);
}

void Varnel5Main::AddTasks()
{
    Application::AddTasks();
    if (Orv2::TaskManager* const tasks = Orv2::TaskManager::g_Instance)
        tasks->Attach(new SaveFailureNotice);
}

void Varnel5Main::CreateScenes()
{
    Orv2::SceneManager* const scenes = Orv2::SceneManager::g_Instance;
    if (!scenes) {
        Diagnose("\"createscenes\" comes before \"scenemanager\": no scene is created");
        return;
    }
    for (char const* const name : {SCENE_SPLASH, SCENE_LOAD, SCENE_SELECTION})
        scenes->CreateScene(name);
}

Orv2::GameSettings* Varnel5Main::CreateGameSpecificSettings()
{
    return new Varnel5GameSettings;
}

void Varnel5Main::AddCheats() {}

void Varnel5Main::RemoveInstances()
{
    Application::RemoveInstances();
}

bool Varnel5Main::CheckAllowedBoolean(Orv2::PropertyNode* node)
{
    if (!node)
        return false;
    // A true "onlydev" refuses the entry before the engine's conditions are asked; when it is
    // false or absent, the engine's check alone decides.
    if (node->HasProperty(MANIFEST_ONLY_DEV) && node->GetValue(MANIFEST_ONLY_DEV)->ToBoolean())
        return false;
    return Application::CheckAllowedBoolean(node);
}

void Varnel5Main::ShowQuitMessage(Orv2::BaseObject*, Orv2::BaseObject*)
{
    Orv2::SceneManager* const scenes = Orv2::SceneManager::g_Instance;
    Orv2::Scene* const scene = scenes ? scenes->GetCurrentMainScene() : nullptr;
    if (!scene) {
        Diagnose("no current scene to ask on whether to quit");
        return;
    }
    // A second click while the question is open ends here, before the wait and without another
    // dialog of the same name.
    if (scene->GetDialog(DIALOG_QUIT_GAME))
        return;
    // The dialog draws on this section, so the wait comes before its creation; after a timeout it
    // is created all the same.
    AwaitSection(SECTION_DEFAULT, s_SectionWaitMs);
    DialogYesNo* const dialog = DialogYesNo::CreateYesNoDialog(
        DIALOG_QUIT_GAME, QUIT_HEADER, g_Instance, &Application::QuitApp_Callback, nullptr, nullptr, scene);
    if (dialog)
        scene->ActivateDialog(dialog);
}

} // namespace Varnel5
